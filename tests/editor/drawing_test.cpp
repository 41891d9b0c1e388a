/*
 * Compares the editor's picture with one computed a second way, pixel by pixel. Expected paints
 * tile outlines and the inverted cursor square into its own buffer of 393 by 233 pixels, row after
 * row. Each test sets up a board and brings the form to redraw or blink, then reads the same area
 * of plocha in the same row order. Expected has no notion of layers on top of each other: what is
 * painted later wins, so tiles go in from the lowest layer up and the inversion comes last.
 */
#include <gtest/gtest.h>

#include "tests/editor/editor_fixture.h"

using namespace editor_test;

namespace {

// The board as the corner formulas give it, painted independently of the editor.
class Expected {
public:
    Expected() : pixels_(393 * 233, gui::clBlack) {}

    void square(int x1, int y1, int x2, int y2, int thickness, gui::TColor c) {  // inclusive frame
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                // A pixel belongs to the frame when it is within the thickness of a side; the
                // inside is not touched, so what lies below shows through.
                const bool edge = x < x1 + thickness || x > x2 - thickness || y < y1 + thickness || y > y2 - thickness;
                if (edge) set(x, y, c);
            }
    }
    // Cells are 13 pixels wide, a tile spans two each way, and each layer shifts it 2 pixels right
    // and up. Tile (5, 3) on layer 1 has L = 4 * 13 + 2 = 54 and T = 2 * 13 - 2 = 24. As current
    // it is framed from (54, 24) to (78, 48), two pixels thick; otherwise from (53, 23) to the
    // same corner, one thick.
    void tile(int x, int y, int layer, bool current, gui::TColor c) {
        const int s = 2 * layer, L = (x - 1) * 13 + s, T = (y - 1) * 13 - s, R = (x + 1) * 13 + s, B = (y + 1) * 13 - s;
        if (current)
            square(L, T, R - 2, B - 2, 2, c);
        else
            square(L - 1, T - 1, R - 2, B - 2, 1, c);
    }
    void invert(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (inside(x, y)) at(x, y) = ~at(x, y) & 0xFFFFFFu;
    }
    const std::vector<gui::TColor>& pixels() const { return pixels_; }

private:
    // at does no check of its own, so each write has to ask this first; that is also what clips
    // tiles at the edges.
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < 393 && y < 233; }
    gui::TColor& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * 393 + x)]; }
    void set(int x, int y, gui::TColor c) {
        if (inside(x, y)) at(x, y) = c;
    }
    std::vector<gui::TColor> pixels_;
};

// Turns the index back into a position: 400 is x 7, y 1. Both pictures must have the same size, as
// the loop runs over the first one.
std::string firstDifference(const std::vector<gui::TColor>& got, const std::vector<gui::TColor>& want) {
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "first difference at x " + std::to_string(i % 393) + ", y " + std::to_string(i / 393);
    return "same";
}

const gui::TColor colours[] = {gui::clYellow, gui::clAqua, gui::clBlue, gui::clRed,
                               gui::clSilver, gui::clLime, gui::clFuchsia};

}  // namespace

TEST_F(EditorTest, BoardPicturesToThePixel) {
    struct Case {
        const char* name;
        std::vector<Tile> placed;
        int current;
        std::vector<int> hidden;
    };
    const Case cases[] = {
        {"empty board", {}, 1, {}},
        {"(5, 3) on the current layer 1", {{1, 5, 3}}, 1, {}},
        {"(5, 3) on layer 1, layer 2 current", {{1, 5, 3}}, 2, {}},
        {"(5, 3) on the current layer 2", {{2, 5, 3}}, 2, {}},
        {"(1, 1) on layer 1: no top edge", {{1, 1, 1}}, 1, {}},
        {"(1, 1) on layer 7", {{7, 1, 1}}, 7, {}},
        {"neighbours at x and x + 2, current", {{3, 4, 6}, {3, 6, 6}}, 3, {}},
        {"neighbours at x and x + 2, not current", {{3, 4, 6}, {3, 6, 6}}, 1, {}},
        {"crossing layers, the higher on top", {{1, 6, 6}, {2, 7, 7}, {4, 6, 7}}, 2, {}},
        {"hidden layers are not drawn", {{1, 6, 6}, {2, 7, 7}, {4, 6, 7}}, 2, {1, 2}},
        {"far edges clipped", {{1, 30, 18}, {5, 29, 17}}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1 form;
        for (auto [layer, x, y] : c.placed) ASSERT_NE(place(form.board, layer, x, y), nullptr);
        // Hiding comes before the click on the layer button, as the click makes the layer current
        // and draws the board in its final state.
        for (int n : c.hidden) form.setHidden(*form.board.layer(n), true);
        form.board.layer(c.current)->layerButton->Click();
        Expected want;
        // Paints in the order of the case's list, so crossing tiles must be listed from the lowest
        // layer up.
        for (auto [layer, x, y] : c.placed)
            if (std::find(c.hidden.begin(), c.hidden.end(), layer) == c.hidden.end())
                want.tile(x, y, layer, layer == c.current, colours[layer - 1]);
        std::vector<gui::TColor> got;
        for (int y = 0; y < 233; ++y)
            for (int x = 0; x < 393; ++x) got.push_back(form.plocha->Picture.pixel(x, y));
        EXPECT_TRUE(got == want.pixels()) << firstDifference(got, want.pixels());
        EXPECT_FALSE(form.cursorShown) << "a redraw wipes the cursor";
        EXPECT_EQ(form.layerShift, 2 * c.current);
        EXPECT_EQ(form.plocha->Picture.pixel(400, 250), gui::clWhite) << "the unseen part is left alone";
    }
}

TEST_F(EditorTest, WorkedExampleCursorSquaresAndBlink) {
    struct Case {
        int layer;
        int x1, y1, x2, y2;  // the square's pixels
    };
    for (const Case& c : {Case{1, 54, 24, 78, 48}, Case{2, 56, 22, 80, 46}}) {
        SCOPED_TRACE(c.layer);
        TForm1 form;
        place(form.board, c.layer, 5, 3);
        form.board.cursorCell = {5, 3};
        form.board.layer(c.layer)->layerButton->Click();
        Expected plain;
        plain.tile(5, 3, c.layer, true, colours[c.layer - 1]);
        // The cursor is an inversion over the finished tile, so the square takes in the outline as
        // well as the black inside.
        Expected inverted = plain;
        inverted.invert(c.x1, c.y1, c.x2, c.y2);
        auto picture = [&] {
            std::vector<gui::TColor> got;
            for (int y = 0; y < 233; ++y)
                for (int x = 0; x < 393; ++x) got.push_back(form.plocha->Picture.pixel(x, y));
            return got;
        };
        EXPECT_EQ(picture(), plain.pixels());
        for (int tick = 1; tick <= 4; ++tick) {
            // 127 ms is one blink period. The cursor starts hidden after the redraw, so it is
            // shown on odd ticks and gone on even ones.
            gui::headless().advance(form, 127);
            EXPECT_EQ(form.cursorShown, tick % 2 == 1);
            EXPECT_TRUE(picture() == (tick % 2 ? inverted : plain).pixels()) << "tick " << tick;
        }
        // The square's border runs along the thick outline: inverted yellow or aqua.
        gui::headless().advance(form, 127);
        // The square's corner falls on the outline, which is two pixels thick, so the point two
        // further in is plain background and turns from black to white.
        EXPECT_EQ(form.plocha->Picture.pixel(c.x1, c.y1), ~colours[c.layer - 1] & 0xFFFFFFu);
        EXPECT_EQ(form.plocha->Picture.pixel(c.x1 + 2, c.y1 + 2), gui::clWhite);
    }
}

TEST_F(EditorTest, PlacingAtTheShownCursorLeavesTheCursorShown) {
    moveTo(5, 3);
    showCursor();
    click();
    ASSERT_EQ(tiles(board()), (std::vector<Tile>{{1, 5, 3}}));
    EXPECT_TRUE(f().cursorShown);
    Expected want;
    want.tile(5, 3, 1, true, gui::clYellow);
    // The tile appears under a cursor already inverted on the screen. The result must equal the
    // tile drawn first and inverted after; otherwise the next blink would leave traces of the
    // square instead of the bare tile.
    want.invert(54, 24, 78, 48);
    EXPECT_TRUE(visible() == want.pixels()) << firstDifference(visible(), want.pixels());
    advance(f().casovani->Interval());
    EXPECT_FALSE(f().cursorShown);
    Expected hidden;
    hidden.tile(5, 3, 1, true, gui::clYellow);
    EXPECT_TRUE(visible() == hidden.pixels());
}

TEST_F(EditorTest, AHiddenCurrentLayerStillBlinksWithItsShift) {
    selectLayer(3);
    place(board(), 3, 4, 4);
    hideLayer(3);
    board().cursorCell = {4, 4};
    advance(127);
    ASSERT_TRUE(f().cursorShown);
    Expected want;
    // Layer 3 shifts by 6, so cell (4, 4) starts at 39 + 6 = 45 across and 39 - 6 = 33 down. The
    // hidden tile is not drawn, which leaves a plain white square of 25 by 25 pixels.
    const int s = 6, L = 3 * 13 + s, T = 3 * 13 - s;
    want.invert(L, T, L + 24, T + 24);
    EXPECT_TRUE(visible() == want.pixels()) << firstDifference(visible(), want.pixels());
}
