// TForm1's drawing on the board picture: outlines, the blinking cursor
// (casovaniTimer) and a full redraw; the one place that paints tiles.
#include "editor/Unit1.h"

namespace {

struct Edges {
    int left, top, right, bottom;
};

// A tile covers two cells each way around the corner its cell names, and the shift moves it right
// and up. Cell (3, 2) with shift 4 gives left 2 * cellSize + 4 and top cellSize - 4.
Edges edges(TCell cell, int cellSize, int shift) {
    return {(cell.x - 1) * cellSize + shift, (cell.y - 1) * cellSize - shift, (cell.x + 1) * cellSize + shift,
            (cell.y + 1) * cellSize - shift};
}

}  // namespace

// Relies on the pen being left in pmNotXor: a second call with the same cell and the same
// layerShift then restores the pixels under the square.
void TForm1::invertCursor(TCell cell) {
    Edges e = edges(cell, cellSize, layerShift);
    plocha->Picture.Canvas().Rectangle(e.left, e.top, e.right, e.bottom);
}

void TForm1::drawTileOutline(TCell cell, gui::TColor colour, bool onCurrentLayer) {
    if (cursorShown) invertCursor(cell);
    gui::TCanvas& c = plocha->Picture.Canvas();
    c.Pen.Mode = gui::pmCopy;
    c.Pen.Width = onCurrentLayer ? 2 : 1;
    c.Pen.Color = colour;
    c.Pen.Style = gui::psSolid;
    Edges e = edges(cell, cellSize, layerShift);
    // A thin outline runs from left - 1 to right - 2. A tile two cells to the right begins at
    // right - 1, so neighbours touch without sharing a line.
    const int d = onCurrentLayer ? 0 : -1;
    c.MoveTo(e.left + d, e.top + d);
    c.LineTo(e.right - 2, e.top + d);
    c.LineTo(e.right - 2, e.bottom - 2);
    c.LineTo(e.left + d, e.bottom - 2);
    c.LineTo(e.left + d, e.top + d);
    c.Pen.Style = gui::psClear;
    c.Pen.Mode = gui::pmNotXor;
    if (cursorShown) invertCursor(cell);
}

void TForm1::redrawBoard() {
    gui::TCanvas& c = plocha->Picture.Canvas();
    c.Pen.Mode = gui::pmCopy;
    c.Pen.Style = gui::psClear;
    c.Brush.Style = gui::bsSolid;
    c.Brush.Color = gui::clBlack;
    c.Rectangle(0, 0, plocha->Width + 1, plocha->Height + 1);
    // The fill has wiped the cursor square, so the flag must drop before the tiles are drawn, or
    // drawTileOutline would invert squares that are not there.
    cursorShown = false;
    drawAxes();
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) {
        if (hidden(*layer)) continue;
        layerShift = 2 * layer->number;
        for (TTile* t = layer->tiles; t; t = t->next)
            drawTileOutline({t->x, t->y}, board.layerColours[static_cast<std::size_t>(layer->number - 1)],
                            layer == board.currentLayer);
    }
    drawHatching();
    // The loop leaves the shift of the last layer shown, while the cursor is drawn at the current
    // layer's.
    layerShift = 2 * board.currentLayer->number;
    c.Pen.Mode = gui::pmNotXor;
}

void TForm1::casovaniTimer(gui::TObject*) {
    cursorShown = !cursorShown;
    invertCursor(board.cursorCell);
}

// The old square must be inverted under the shift it was drawn with, so layerShift changes only
// between the two calls.
void TForm1::moveCursorDrawing(TCell old) {
    if (!cursorShown) return;
    invertCursor(old);
    layerShift = 2 * board.currentLayer->number;
    invertCursor(board.cursorCell);
}
