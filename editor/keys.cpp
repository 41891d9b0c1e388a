// TForm1's keys, FormKeyDown: each key of the table in editor/keytable.h does
// what its gesture or button does; kept apart so each key reads as the gesture it copies.
#include <algorithm>
#include <utility>

#include "editor/Unit1.h"
#include "editor/keytable.h"

void TForm1::FormKeyDown(gui::TObject*, std::uint16_t& key, gui::TShiftState shift) {
    int index = 0;
    const EditorKey* bound = editorKeyOf(key, shift & (gui::ssShift | gui::ssAlt | gui::ssCtrl), &index);
    if (!bound) return;
    // Undo and redo are taken before they act, the other keys once they have
    // acted: an error in one of those leaves the key untaken.
    const bool undoKey = bound->action == KeyAction::undo || bound->action == KeyAction::redo;
    if (undoKey) key = 0;
    // A gesture in progress goes on undisturbed and ends as one step; the
    // unseen window has no author.
    if (buttonHeld || pointerHeld() || generator()) {
        key = 0;
        return;
    }
    pressKey(*bound, index);
    key = 0;
}

void TForm1::pressKey(const EditorKey& pressed, int index) {
    switch (pressed.action) {
        case KeyAction::left: stepPointer(-1, 0); break;
        case KeyAction::right: stepPointer(1, 0); break;
        case KeyAction::up: stepPointer(0, -1); break;
        case KeyAction::down: stepPointer(0, 1); break;
        case KeyAction::click: keyClick(); break;
        case KeyAction::layer:
            if (TLayer* layer = board.layer(index + 1); layer != board.currentLayer) layer->layerButton->Click();
            break;
        case KeyAction::hide: board.currentLayer->hideButton->Click(); break;
        case KeyAction::symmetry: switchSymmetry(); break;
        case KeyAction::axis: setAxisAtCursor(); break;
        case KeyAction::why: explainBoard(); break;
        case KeyAction::difficulty: rateBoard(); break;
        case KeyAction::save:
            if (saveOffered()) ulozit->Click();
            break;
        case KeyAction::load:
            if (nacist->Enabled) nacist->Click();
            break;
        case KeyAction::larger: PixelScale = std::min(PixelScale + 1, 4); break;
        case KeyAction::smaller: PixelScale = std::max(PixelScale - 1, 1); break;
        case KeyAction::undo: goTo(true); break;
        case KeyAction::redo: goTo(false); break;
    }
}

// The pointer one cell on, over the board, and the cursor after it as a move
// of the mouse takes it: in add mode it waits at the last allowed cell.
void TForm1::stepPointer(int dx, int dy) {
    const int shift = 2 * board.currentLayer->number;
    // The cells of the board's first and last pixels.
    const int lastColumn = (plocha->Width - 1 - shift) / cellSize + 1, lastRow = (plocha->Height - 1) / cellSize + 1;
    const TCell to{keyPointer.x + dx, keyPointer.y + dy};
    if (to.x < 1 || to.y < 1 || (dx > 0 && to.x > lastColumn) || (dy > 0 && to.y > lastRow)) return;
    plochaMouseMove(plocha, 0, shift + (to.x - 1) * cellSize, (to.y - 1) * cellSize);
}

// A click at the cursor, one step: never the first press of a double press.
void TForm1::keyClick() {
    dvojklik->SetEnabled(false);
    BoardState before = captureState();
    if (!hidden(*board.currentLayer)) clickAction();
    offerSave(wholePairs());
    endStep(std::move(before));
}
