// TForm1's FormKeyDown, undo and redo (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z) over the
// history of history.h; the window's side of going back, the history's in its own file.
#include <utility>

#include "editor/Unit1.h"
#include "platform/os/params.h"

void TForm1::FormKeyDown(gui::TObject*, std::uint16_t& key, gui::TShiftState shift) {
    const gui::TShiftState held = shift & (gui::ssShift | gui::ssAlt | gui::ssCtrl);
    const bool back = key == 'Z' && held == gui::ssCtrl;
    const bool forward = (key == 'Y' && held == gui::ssCtrl) || (key == 'Z' && held == (gui::ssCtrl | gui::ssShift));
    if (!back && !forward) {
        if (editorKey(key, held)) key = 0;
        return;
    }
    key = 0;
    // A gesture in progress ends as one step; the unseen window has no author.
    if (buttonHeld || pointerHeld() || platform::paramStr(1) == "generator") return;
    goTo(back);
}

// The board goes back to a step as after any change: drawn afresh through the
// current layer's button, "<<" by its rule. The mode and the caption stay.
void TForm1::goTo(bool back) {
    BoardState state = captureBoard(board);
    if (!(back ? stepBack(history, state) : stepForward(history, state))) return;
    if (state.offeredFile) {
        // A load's step: the save offers again what it offered on this side,
        // and the way back offers what it offers now.
        BoardState& otherSide = back ? history.redo.back() : history.undo.back();
        otherSide.offeredFile = std::exchange(zapsat.FileName, *state.offeredFile);
    }
    // A press right after this is a first press: the tile a double press
    // would take back may be gone.
    dvojklik->SetEnabled(false);
    rebuildBoard(board, state);
    board.layer(state.currentLayer)->layerButton->Click();
    ulozit->Enabled = wholePairs();
}
