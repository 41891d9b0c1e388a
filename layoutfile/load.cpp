// TForm1's load, `nacistClick` (">>"): the file read as the game reads it and
// the board replaced as one undo step; it lives beside the reader it drives.
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "editor/Unit1.h"
#include "layoutfile/reader.h"
#include "platform/os/params.h"
#include "platform/os/textfile.h"

namespace {

// In the "generator" mode the file is named already and no dialog is shown.
bool chooseFile(gui::TOpenDialog& dialog) {
    if (platform::paramStr(1) == "generator") return !dialog.FileName.empty();  // no file named: nothing to read
    return dialog.Execute();
}

// After a load "<<" is enabled exactly when the file was complete, whatever
// its number of tiles, and also where a list that is not numbers ends the
// reading; a file refused leaves it as it was. The game takes a file that
// ends before its "y" section (placing nothing) unless a list ran overlong.
bool readMarkingComplete(platform::TextReader& in, LayoutFile& file, gui::TSpeedButton& save) {
    const LayoutRead status = readLayoutFile(LayoutReader(in), file);
    if (status == LayoutRead::notANumber) {
        save.Enabled = file.complete;
        std::rethrow_exception(file.conversionError);
    }
    const bool accepted = status == LayoutRead::read || (status == LayoutRead::endsEarly && !file.overlong);
    if (accepted) save.Enabled = file.complete;
    return accepted;
}

// Every layer empty and shown, and no layer button marked.
void emptyBoard(TBoard& board) {
    emptyLayers(board);
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) {
        layer->layerButton->Enabled = true;
        layer->layerButton->Flat = false;
        layer->hideButton->Flat = false;
    }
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
    if (!chooseFile(otevrit)) return;
    platform::TextReader in(otevrit.FileName);
    std::string offeredBefore = std::exchange(zapsat.FileName, otevrit.FileName);  // the next save offers the loaded file

    LayoutFile file;
    if (!readMarkingComplete(in, file, *ulozit)) {
        Caption = "Necitelny soubor";
        return;
    }

    // From here on the board is replaced: one step, undone whole.
    BoardState before = captureBoard(board);
    before.offeredFile = std::move(offeredBefore);
    emptyBoard(board);
    pridejKostku->Click();
    if (file.complete) {
        placeTiles(board, file);
        board.currentLayer = board.firstLayer;
        board.firstLayer->layerButton->Click();
        Caption = "Vse probehlo vporadku";
    } else {
        // Mark the current layer again and show the emptied board.
        board.currentLayer->layerButton->Click();
        Caption = "Nenadaly konec souboru";
    }
    recordChange(history, std::move(before), board);
}
