#include <array>
#include <utility>

#include "editor/Unit1.h"
#include "layoutfile/format.h"
#include "layoutfile/sections.h"
#include "platform/os/params.h"
#include "platform/os/textfile.h"

void TForm1::nacistClick(gui::TObject*) {
    if (platform::paramStr(1) == "generator") {
        if (otevrit.FileName.empty()) return;  // no file named: nothing to read
    } else if (!otevrit.Execute()) {
        return;
    }
    platform::TextReader in(otevrit.FileName);
    zapsat.FileName = otevrit.FileName;

    LayoutReader reader(in);
    if (reader.readHeader() != "manual=") {
        Caption = "Necitelny soubor";
        return;
    }
    reader.readChar();
    const bool couldSave = ulozit->Enabled;
    ulozit->Enabled = false;
    LayoutSections file;
    readLayoutSections(reader, file, [this] { ulozit->Enabled = true; });
    const bool complete = ulozit->Enabled;
    if (file.overlong || (complete && !file.usable())) {
        ulozit->Enabled = couldSave;
        Caption = "Necitelny soubor";
        return;
    }

    // From here on the board is replaced: one step, undone whole.
    BoardState before = captureBoard(board);
    std::array<TLayer*, layerCount + 1> byNumber{};
    board.tileCount = 0;
    int i = 1;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above, ++i) {
        byNumber[static_cast<std::size_t>(i)] = layer;
        freeLayerLists(*layer);
        layer->tiles = nullptr;
        layer->freeTiles = nullptr;
        layer->tileCount = 0;
        layer->layerButton->Enabled = true;
        layer->layerButton->Flat = false;
        layer->hideButton->Flat = false;
    }
    pridejKostku->Click();
    if (complete) {
        for (std::size_t k = 0; k < static_cast<std::size_t>(file.tilesToPlace); ++k)
            addTile(board, static_cast<std::int8_t>(file.columns[k]), static_cast<std::int8_t>(file.rows[k]),
                    *byNumber[file.layers[k]]);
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
