// TForm1's mouse on the board: plochaMouseDown, -Move, -Up and dvojklikTimer,
// which place, remove and carry layers; the pointer's whole vocabulary is here.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "editor/Unit1.h"

void TForm1::wireBoardMouse() {
    plocha->OnMouseDown = [this](gui::TObject* s, gui::TMouseButton b, gui::TShiftState sh, int x, int y) {
        plochaMouseDown(s, b, sh, x, y);
    };
    plocha->OnMouseMove = [this](gui::TObject* s, gui::TShiftState sh, int x, int y) { plochaMouseMove(s, sh, x, y); };
    plocha->OnMouseUp = [this](gui::TObject* s, gui::TMouseButton b, gui::TShiftState sh, int x, int y) {
        plochaMouseUp(s, b, sh, x, y);
    };
}

namespace {

bool fitsTileCoordinate(int v) { return v >= INT8_MIN && v <= INT8_MAX; }

// A drag that would carry a tile past the signed 8-bit grid is refused whole:
// wrapping would throw the tile to the far side of the grid.
bool layerFitsAfterMove(const TLayer& layer, int dx, int dy) {
    for (const TTile* t = layer.tiles; t; t = t->next)
        if (!fitsTileCoordinate(t->x + dx) || !fitsTileCoordinate(t->y + dy)) return false;
    return true;
}

// Whether a tile of the layer lies within d cells of the cell both ways.
bool tileNear(const TLayer& layer, TCell cell, int d) {
    for (const TTile* t = layer.tiles; t; t = t->next)
        if (std::abs(cell.x - t->x) <= d && std::abs(cell.y - t->y) <= d) return true;
    return false;
}

// Places the tiles of a lifted chain on the layer again, in the chain's order
// and moved by (dx, dy), and frees their records.
void placeLifted(TBoard& board, TTile* chain, TLayer& layer, int dx = 0, int dy = 0) {
    for (TTile* t = chain; t;) {
        TTile* next = t->next;
        addTile(board, static_cast<std::int8_t>(t->x + dx), static_cast<std::int8_t>(t->y + dy), layer);
        delete t;
        t = next;
    }
}

}  // namespace

TCell TForm1::pointerCell(int x, int y) const {
    const int s = layerShift;
    return {(std::max(x, s) - s) / cellSize + 1, std::max(y, 0) / cellSize + 1};
}

void TForm1::plochaMouseMove(gui::TObject*, gui::TShiftState, int x, int y) {
    const TCell cell = pointerCell(x, y);
    keyPointer = cell;
    if (cell == board.cursorCell) return;
    const TCell old = std::exchange(board.cursorCell, cell);
    if (!buttonHeld) {
        hover(old);
    } else if (!doublePress) {
        moveLayer(old);
    } else {
        exchangeLayer(old);
    }
}

// No button held. In add mode the cursor does not enter a cell where a new
// tile would overlap one of the current layer; in remove mode the blink turns
// fast where a click would remove a tile.
void TForm1::hover(TCell old) {
    dvojklik->SetEnabled(false);  // a move closes the double-press window
    const TLayer& layer = *board.currentLayer;
    const bool overTile = !hidden(layer) && tileNear(layer, board.cursorCell, addMode() ? 1 : 0);
    if (addMode()) {
        if (overTile) board.cursorCell = old;
    } else if (overTile) {
        setClickMode(ClickMode::removeOnTile);
    } else {
        uberKostku->Click();
    }
    moveCursorDrawing(old);
}

// A button held: every tile of the current layer goes along with the pointer.
void TForm1::moveLayer(TCell old) {
    dragMoved = true;
    dvojklik->SetEnabled(false);
    TLayer& layer = *board.currentLayer;
    const int dx = board.cursorCell.x - old.x;
    const int dy = board.cursorCell.y - old.y;
    if (!layerFitsAfterMove(layer, dx, dy)) {
        // The layer stays where it is; the cursor square follows the cell.
        moveCursorDrawing(old);
        return;
    }
    placeLifted(board, liftLayer(board, layer), layer, dx, dy);
    boardChanged(BoardChange::layout, layer);
}

// A button held after a double press: a change of row exchanges the current
// layer's content with the layer below or above, the hidden state goes with
// it, and the selection follows the content.
void TForm1::exchangeLayer(TCell old) {
    TLayer& layer = *board.currentLayer;
    const int row = board.cursorCell.y;
    TLayer* other = row == old.y ? nullptr : row > old.y ? layer.below : layer.above;
    if (!other) {
        // Without an exchange nothing redraws, and the blink is stopped: move the
        // square along so that it is never left standing at a cell it has left.
        moveCursorDrawing(old);
        return;
    }
    TTile* content = liftLayer(board, layer);
    TTile* otherContent = liftLayer(board, *other);
    placeLifted(board, content, *other);
    placeLifted(board, otherContent, layer);
    if (hidden(layer) != hidden(*other)) {
        layer.hideButton->Click();
        other->hideButton->Click();
    }
    boardChanged(BoardChange::layout, *other);
}

void TForm1::plochaMouseDown(gui::TObject*, gui::TMouseButton, gui::TShiftState, int, int) {
    if (hidden(*board.currentLayer)) return;
    if (!boardAtPress) boardAtPress = captureState();
    buttonHeld = true;
    if (!dvojklik->Enabled()) {
        dvojklik->SetEnabled(true);
        return;
    }
    doublePress = true;
    dvojklik->SetEnabled(false);
    casovani->SetEnabled(false);
    if (addMode()) removeAtCursor();
}

// A release ends one step: all that the press, the moves and the release itself changed.
void TForm1::plochaMouseUp(gui::TObject*, gui::TMouseButton, gui::TShiftState, int, int) {
    BoardState before = boardAtPress ? std::move(*boardAtPress) : captureState();
    boardAtPress.reset();
    buttonHeld = false;
    if (dragMoved) {
        dragMoved = false;
    } else if (doublePress) {
        doublePress = false;
        casovani->SetEnabled(true);
        pridejKostku->Click();
    } else if (!hidden(*board.currentLayer)) {
        clickAction();
    }
    offerSave(wholePairs());
    endStep(std::move(before));
}

// A click on a shown current layer: place a tile at the cursor, or remove
// the one standing there; with symmetry on, its mirror images too.
void TForm1::clickAction() {
    const TCell at = board.cursorCell;
    const bool mirrored = symmetry != Symmetry::off;
    const Axes axes = mirrored ? symmetryAxes() : Axes{};
    TLayer& layer = *board.currentLayer;
    const int before = layer.tileCount;
    if (!addMode()) {
        if (onTile()) removeAtCursor();
        if (mirrored && layer.tileCount < before) removeImages(at, axes);
    } else if (fitsTileCoordinate(at.x) && fitsTileCoordinate(at.y)) {
        addTile(board, static_cast<std::int8_t>(at.x), static_cast<std::int8_t>(at.y), layer);
        if (mirrored && layer.tileCount > before) placeImages(at, axes);
    }
}

// With no tile of the current layer at the cursor the board stays as it is,
// but the layer is selected again and remove mode set, as after a removal: a
// fast blink set on another layer must not outlive the click.
void TForm1::removeAtCursor() {
    const auto before = board.tileCount;
    removeTileAtCursor(board);
    if (board.tileCount != before) return;
    showAsAfterRemoval();
}

void TForm1::dvojklikTimer(gui::TObject*) { dvojklik->SetEnabled(false); }
