// TForm1's mirrored placing and removing (S and O keys) and the axes drawn
// over the board; apart from gestures.cpp, which calls it after each change.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "editor/Unit1.h"

namespace {

constexpr gui::TColor axisColour = gui::clGray;

// Cells a click can reach: the cursor never goes below (1, 1), and a tile's
// coordinates are signed 8-bit.
bool onGrid(TCell c) { return c.x >= 1 && c.y >= 1 && c.x <= INT8_MAX && c.y <= INT8_MAX; }

bool mirrorsColumns(TForm1::Symmetry s) {
    return s == TForm1::Symmetry::leftRight || s == TForm1::Symmetry::both;
}
bool mirrorsRows(TForm1::Symmetry s) {
    return s == TForm1::Symmetry::topBottom || s == TForm1::Symmetry::both;
}

// The images of a cell, without the cell itself and without repeats: a tile
// on an axis is its own image there.
std::vector<TCell> imagesOf(TCell cell, TForm1::Symmetry s, TForm1::Axes a) {
    std::vector<TCell> out;
    auto add = [&](TCell c) {
        if (c != cell && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    if (mirrorsColumns(s)) add({a.doubledColumn - cell.x, cell.y});
    if (mirrorsRows(s)) add({cell.x, a.doubledRow - cell.y});
    if (s == TForm1::Symmetry::both) add({a.doubledColumn - cell.x, a.doubledRow - cell.y});
    return out;
}

const char* noteOf(TForm1::Symmetry s) {
    switch (s) {
        case TForm1::Symmetry::leftRight: return "zrcadleni: svisla osa";
        case TForm1::Symmetry::topBottom: return "zrcadleni: vodorovna osa";
        case TForm1::Symmetry::both: return "zrcadleni: obe osy";
        case TForm1::Symmetry::off: break;
    }
    return "";
}

}  // namespace

TForm1::Axes TForm1::symmetryAxes() const {
    if (axisCell) return {2 * axisCell->x, 2 * axisCell->y};
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (const TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (const TTile* t = layer->tiles; t; t = t->next) {
            left = std::min<int>(left, t->x);
            right = std::max<int>(right, t->x);
            top = std::min<int>(top, t->y);
            bottom = std::max<int>(bottom, t->y);
        }
    if (left <= right) return {left + right, top + bottom};
    // The cells from 1 to those whose whole tile the window shows on layer 1.
    return {(plocha->Width - 2) / cellSize, (plocha->Height + 2) / cellSize};
}

// Placed unseen, as a load places: the redraw after them draws every outline
// and the axes, which a tile more may have moved.
void TForm1::placeImages(TCell cell, Axes axes) {
    TLayer& layer = *board.currentLayer;
    {
        struct Unseen {
            bool& placing;
            explicit Unseen(bool& p) : placing(p) { placing = true; }
            ~Unseen() { placing = false; }
        } unseen{placingUnseen_};
        for (TCell c : imagesOf(cell, symmetry, axes))
            if (onGrid(c)) addTile(board, static_cast<std::int8_t>(c.x), static_cast<std::int8_t>(c.y), layer);
    }
    boardChanged(BoardChange::layout, layer);
}

// Each image's tile goes as the cursor's does, the cursor standing there for
// the while; a cell with no tile of its own changes nothing.
void TForm1::removeImages(TCell cell, Axes axes) {
    struct Back {
        TCell& cursor;
        TCell kept = cursor;
        ~Back() { cursor = kept; }
    } back{board.cursorCell};
    for (TCell c : imagesOf(cell, symmetry, axes)) {
        if (!onGrid(c)) continue;
        board.cursorCell = c;
        removeTileAtCursor(board);
    }
}

void TForm1::drawAxes() {
    if (symmetry == Symmetry::off) return;
    const Axes a = symmetryAxes();
    gui::TBitmap& picture = plocha->Picture;
    const int width = std::min(plocha->Width, picture.Width()), height = std::min(plocha->Height, picture.Height());
    const int shift = 2 * board.currentLayer->number;
    // Through the middle of the cursor square of a cell on the axis, dotted
    // so that it is not taken for an outline.
    if (mirrorsColumns(symmetry)) {
        const int x = a.doubledColumn * cellSize / 2 + shift - 1;
        if (x >= 0 && x < width)
            for (int y = 0; y < height; y += 2) picture.setPixel(x, y, axisColour);
    }
    if (mirrorsRows(symmetry)) {
        const int y = a.doubledRow * cellSize / 2 - shift - 1;
        if (y >= 0 && y < height)
            for (int x = 0; x < width; x += 2) picture.setPixel(x, y, axisColour);
    }
}

void TForm1::switchSymmetry() {
    symmetry = static_cast<Symmetry>((static_cast<int>(symmetry) + 1) % 4);
    setCaptionNote(NoteSource::symmetry, noteOf(symmetry));
    board.currentLayer->layerButton->Click();
}

// Through the cursor; pressed again where the axes already pass, back to the
// middle of the tiles.
void TForm1::setAxisAtCursor() {
    if (symmetry == Symmetry::off) return;
    if (axisCell == board.cursorCell)
        axisCell.reset();
    else
        axisCell = board.cursorCell;
    board.currentLayer->layerButton->Click();
}
