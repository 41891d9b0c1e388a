// TForm1's undo and redo (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, dispatched in
// editor/keys.cpp) over the history of history.h: the window's side of going
// back, the history's in its own file.
#include <utility>

#include "editor/Unit1.h"

// The board goes back to a step as after any change: drawn afresh through the
// current layer's button, "<<" by its rule. The mode and the caption stay.
void TForm1::goTo(bool back) {
    BoardState state = captureState();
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
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        setHidden(*layer, (state.hidden >> (layer->number - 1)) & 1u);
    boardChanged(BoardChange::layout, *board.layer(state.currentLayer));
    offerSave(wholePairs());
}
