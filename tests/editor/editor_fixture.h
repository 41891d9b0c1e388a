// An editor window on the headless backend, driven through its handlers with
// a clock that the test moves on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "board/board.h"
#include "editor/Unit1.h"
#include "platform/gui/headless.h"

namespace editor_test {

using Tile = std::tuple<int, int, int>;  // layer, x, y

inline TTile* place(TBoard& b, int layer, int x, int y) {
    TLayer& l = *b.layer(layer);
    const int before = l.tileCount;
    addTile(b, static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), l);
    if (l.tileCount == before) return nullptr;
    TTile* t = l.tiles;
    while (t->next) t = t->next;
    return t;
}

inline std::vector<Tile> tiles(const TBoard& b) {
    std::vector<Tile> out;
    for (TLayer* l = b.firstLayer; l; l = l->above)
        for (TTile* t = l->tiles; t; t = t->next) out.emplace_back(l->number, t->x, t->y);
    return out;
}

inline std::vector<Tile> tilesOf(const TBoard& b, int layer) {
    std::vector<Tile> out;
    for (TTile* t = b.layer(layer)->tiles; t; t = t->next) out.emplace_back(layer, t->x, t->y);
    return out;
}

class EditorTest : public ::testing::Test {
public:
    EditorTest() {
        gui::headless().dialogAnswers.clear();
        gui::headless().errors.clear();
        form = std::make_unique<TForm1>();
    }

    TForm1& f() { return *form; }
    TBoard& board() { return form->board; }

    // The pointer over a cell of the current layer (the board's own pixels).
    static int pointerX(int column, int layer) { return 2 * layer + (column - 1) * 13; }
    static int pointerY(int row) { return (row - 1) * 13; }
    void moveTo(int column, int row) {
        f().plochaMouseMove(f().plocha, 0, pointerX(column, board().currentLayer->number), pointerY(row));
    }
    void press() { f().plochaMouseDown(f().plocha, gui::TMouseButton::mbLeft, 0, 0, 0); }
    void release() { f().plochaMouseUp(f().plocha, gui::TMouseButton::mbLeft, 0, 0, 0); }
    void click() {
        press();
        release();
    }
    void advance(std::uint64_t ms) { gui::headless().advance(*form, ms); }
    void selectLayer(int n) { board().layer(n)->layerButton->Click(); }
    void hideLayer(int n) { board().layer(n)->hideButton->Click(); }
    void removeMode() { f().uberKostku->Click(); }
    void addMode() { f().pridejKostku->Click(); }
    // Lets the blink run until the cursor square is on the board.
    void showCursor() {
        for (int i = 0; i < 2 && !f().cursorShown; ++i) advance(f().casovani->Interval());
        ASSERT_TRUE(f().cursorShown);
    }

    gui::TColor pixel(int x, int y) const { return form->plocha->Picture.pixel(x, y); }
    std::vector<gui::TColor> visible() const {
        std::vector<gui::TColor> out;
        out.reserve(393 * 233);
        for (int y = 0; y < 233; ++y)
            for (int x = 0; x < 393; ++x) out.push_back(pixel(x, y));
        return out;
    }

    // The picture must be the board drawn afresh plus, exactly when the form
    // says it is shown, one cursor square at the cursor cell.
    void expectCursorConsistent(const std::string& where) {
        SCOPED_TRACE(where);
        const std::vector<gui::TColor> before = visible();
        const bool shown = f().cursorShown;
        f().redrawBoard();
        if (shown) {
            f().invertCursor(board().cursorCell);
            f().cursorShown = true;
        }
        EXPECT_TRUE(before == visible()) << "a cursor square was left behind or is missing";
    }

    std::unique_ptr<TForm1> form;
};

}  // namespace editor_test
