// TForm1's load, `nacistClick` (">>"): the file read as the game reads it and
// the board replaced as one undo step; a handler of the form, over the
// reader that layoutfile/ keeps for the authors' command too.
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "editor/Unit1.h"
#include "layoutfile/reader.h"
#include "platform/os/textfile.h"

namespace {

// The game takes a file that ends before its "y" section (placing nothing)
// unless a list ran overlong.
bool accepted(LayoutRead status, const LayoutFile& file) {
    return status == LayoutRead::read || (status == LayoutRead::endsEarly && !file.overlong);
}

// In the file's order, the order its writer found for removal; a tile that
// would overlap one placed before it in its layer is refused.
void placeTiles(TBoard& board, const LayoutFile& file) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(file.tilesToPlace); ++k) {
        const FileTile t = file.tile(k);
        addTile(board, t.x, t.y, *board.layer(t.layer));
    }
}

}  // namespace

void TForm1::nacistClick(gui::TObject*) {
    // In the "generator" mode the file is named already and no dialog is shown.
    if (generator() ? otevrit.FileName.empty() : !otevrit.Execute()) return;  // no file named: nothing to read
    platform::TextReader in(otevrit.FileName);
    std::string offeredBefore = std::exchange(zapsat.FileName, otevrit.FileName);  // the next save offers the loaded file

    // After a load "<<" is offered exactly when the file was complete,
    // whatever its number of tiles, and also where a list that is not
    // numbers ends the reading; a file refused leaves it as it was.
    LayoutFile file;
    const LayoutRead status = readLayoutFile(LayoutReader(in), file);
    if (status == LayoutRead::notANumber) {
        offerSave(file.complete);
        std::rethrow_exception(file.conversionError);
    }
    if (!accepted(status, file)) {
        Caption = "Necitelny soubor";
        return;
    }
    offerSave(file.complete);

    // From here on the board is replaced: one step, undone whole.
    BoardState before = captureState();
    before.offeredFile = std::move(offeredBefore);
    // Every layer empty and shown, and no layer button marked.
    emptyLayers(board);
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) {
        showSelected(*layer, false);
        setHidden(*layer, false);
    }
    pridejKostku->Click();
    if (file.complete) {
        placeTiles(board, file);
        board.currentLayer = board.firstLayer;
        boardChanged(BoardChange::layout, *board.firstLayer);
        Caption = "Vse probehlo vporadku";
    } else {
        // Mark the current layer again and show the emptied board.
        boardChanged(BoardChange::layout, *board.currentLayer);
        Caption = "Nenadaly konec souboru";
    }
    endStep(std::move(before));
}
