// Symmetric placement, the keyboard and the enlarged window, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/render.h"
#include "platform/os/os.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/fixtures.h"

using namespace editor_test;

namespace {

using Symmetry = TForm1::Symmetry;

class KeysTest : public EditorTest {
public:
    bool key(std::uint16_t k, gui::TShiftState shift = 0) { return f().keyDown(k, shift); }
    bool undo() { return key('Z', gui::ssCtrl); }
    bool redo() { return key('Y', gui::ssCtrl); }
    // The symmetry key pressed until the mode is the one wanted.
    void symmetry(Symmetry wanted) {
        for (int i = 0; i < 4 && f().symmetry != wanted; ++i) key('S');
        ASSERT_EQ(f().symmetry, wanted);
    }
    // The cursor onto a tile in remove mode, so that the blink turns fast.
    void ontoTile(int column, int row) {
        moveTo(column, row + 1);
        moveTo(column, row);
        ASSERT_EQ(f().casovani->Interval(), 63u) << "no tile at " << column << "," << row;
    }
    std::string savedPath(const std::string& name) const {
        return platform::exeFolder() + "ridtool-keys-" + std::to_string(platform::processId()) + "-" + name;
    }
};

}  // namespace

// A click with symmetry on, through the mouse: the tiles of the layer after
// it, then an undo gives the board before the click and a redo the board after.
TEST_F(KeysTest, SymmetricPlacementsAndRemovals) {
    struct Case {
        const char* name;
        Symmetry mode;
        std::vector<Tile> before;
        int layer;
        TCell axisAt;  // the axis key at this cell; {0, 0}: the default
        bool remove;
        TCell click;
        std::vector<Tile> after;
    };
    const Case cases[] = {
        {"left-right, the middle of the tiles between two cells (3 + 12)", Symmetry::leftRight,
         {{1, 3, 5}, {1, 12, 5}}, 1, {0, 0}, false, {5, 2}, {{1, 3, 5}, {1, 12, 5}, {1, 5, 2}, {1, 10, 2}}},
        {"left-right, the middle of the tiles on a cell (3 + 13)", Symmetry::leftRight, {{1, 3, 5}, {1, 13, 5}}, 1,
         {0, 0}, false, {5, 2}, {{1, 3, 5}, {1, 13, 5}, {1, 5, 2}, {1, 11, 2}}},
        {"top-bottom, the middle of the tiles on a cell (2 + 12)", Symmetry::topBottom, {{1, 3, 2}, {1, 3, 12}}, 1,
         {0, 0}, false, {8, 3}, {{1, 3, 2}, {1, 3, 12}, {1, 8, 3}, {1, 8, 11}}},
        {"top-bottom, between two cells (2 + 11)", Symmetry::topBottom, {{1, 3, 2}, {1, 3, 11}}, 1, {0, 0}, false,
         {8, 3}, {{1, 3, 2}, {1, 3, 11}, {1, 8, 3}, {1, 8, 10}}},
        {"both, the axes through the cursor", Symmetry::both, {}, 1, {10, 8}, false, {6, 5},
         {{1, 6, 5}, {1, 14, 5}, {1, 6, 11}, {1, 14, 11}}},
        {"an empty board: the middle of the window (columns 1 to 29, rows 1 to 17)", Symmetry::both, {}, 1, {0, 0},
         false, {10, 4}, {{1, 10, 4}, {1, 20, 4}, {1, 10, 14}, {1, 20, 14}}},
        {"a tile on the axis is its own image", Symmetry::leftRight, {}, 1, {10, 8}, false, {10, 3}, {{1, 10, 3}}},
        {"both, a tile on the vertical axis: one image", Symmetry::both, {}, 1, {10, 8}, false, {10, 4},
         {{1, 10, 4}, {1, 10, 12}}},
        {"both, the tile in the centre: none", Symmetry::both, {}, 1, {10, 8}, false, {10, 8}, {{1, 10, 8}}},
        {"an image over a tile is left out", Symmetry::leftRight, {{1, 15, 3}}, 1, {10, 8}, false, {6, 3},
         {{1, 15, 3}, {1, 6, 3}}},
        {"an image over its own tile, beside an axis between cells, is left out", Symmetry::leftRight,
         {{1, 2, 9}, {1, 11, 9}}, 1, {0, 0}, false, {6, 3}, {{1, 2, 9}, {1, 11, 9}, {1, 6, 3}}},
        {"an image off the grid is left out, the other images stay", Symmetry::both, {}, 1, {3, 8}, false, {8, 3},
         {{1, 8, 3}, {1, 8, 13}}},
        {"an image that would lie on row 0 is left out", Symmetry::topBottom, {}, 1, {5, 2}, false, {5, 4},
         {{1, 5, 4}}},
        {"on the current layer only, about the middle of every layer's tiles", Symmetry::leftRight,
         {{1, 2, 5}, {1, 14, 5}, {3, 7, 7}}, 2, {0, 0}, false, {4, 3},
         {{1, 2, 5}, {1, 14, 5}, {2, 4, 3}, {2, 12, 3}, {3, 7, 7}}},
        {"a refused click places no images", Symmetry::leftRight, {{1, 6, 3}}, 1, {10, 8}, false, {6, 3},
         {{1, 6, 3}}},
        {"removal: all four go", Symmetry::both, {{1, 5, 2}, {1, 11, 2}, {1, 5, 10}, {1, 11, 10}, {1, 8, 6}}, 1,
         {0, 0}, true, {5, 2}, {{1, 8, 6}}},
        {"removal: an image cell without a tile of its own changes nothing", Symmetry::leftRight,
         {{1, 5, 2}, {1, 12, 2}, {1, 11, 7}, {1, 8, 9}}, 1, {8, 1}, true, {5, 2},
         {{1, 12, 2}, {1, 11, 7}, {1, 8, 9}}},
        {"removal on the axis takes the one tile", Symmetry::topBottom, {{1, 4, 6}, {1, 4, 10}}, 1, {4, 6}, true,
         {4, 6}, {{1, 4, 10}}},
        {"removal on layer 2 takes its image there, the tile under it stays", Symmetry::leftRight,
         {{1, 3, 3}, {1, 9, 3}, {2, 3, 3}, {2, 9, 3}}, 2, {6, 6}, true, {3, 3}, {{1, 3, 3}, {1, 9, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<TForm1>();
        for (auto [layer, x, y] : c.before) ASSERT_NE(place(board(), layer, x, y), nullptr);
        selectLayer(c.layer);
        ASSERT_NO_FATAL_FAILURE(symmetry(c.mode));
        if (c.axisAt.x != 0) {
            removeMode();  // the cursor goes anywhere
            moveTo(c.axisAt.x, c.axisAt.y);
            key('O');
            addMode();
        }
        removeMode();
        if (c.remove) {
            ASSERT_NO_FATAL_FAILURE(ontoTile(c.click.x, c.click.y));
        } else {
            // Moved in remove mode, the cursor may stand where a tile overlaps.
            moveTo(c.click.x, c.click.y);
            addMode();
        }
        ASSERT_EQ(board().cursorCell, c.click);
        const std::string caption = f().Caption;
        click();
        EXPECT_EQ(tiles(board()), c.after);
        EXPECT_EQ(f().Caption, caption) << "a click sets no status";
        expectCursorConsistent("after the click");
        // One step, undone and redone whole.
        if (c.before != c.after) {
            EXPECT_TRUE(undo());
            EXPECT_EQ(tiles(board()), c.before);
            EXPECT_TRUE(redo());
            EXPECT_EQ(tiles(board()), c.after);
        }
    }
}

// The mode shows itself in the title bar and as dotted axes through the
// middle of a cursor square on the axis; switched off, everything is as
// before it was switched on.
TEST_F(KeysTest, TheModeShowsInTheCaptionAndAsAxes) {
    place(board(), 1, 4, 4);
    place(board(), 1, 12, 8);  // the middle: column 8, row 6
    selectLayer(2);
    const std::vector<gui::TColor> plain = visible();
    const Symmetry order[] = {Symmetry::leftRight, Symmetry::topBottom, Symmetry::both, Symmetry::off};
    const char* notes[] = {"Rid Oruvu - zrcadleni: svisla osa", "Rid Oruvu - zrcadleni: vodorovna osa",
                           "Rid Oruvu - zrcadleni: obe osy", "Rid Oruvu"};
    // Layer 2 (shift 4): column 8's middle at x = 8 * 13 + 4 - 1, row 6's at y = 6 * 13 - 4 - 1.
    const int axisX = 107, axisY = 73;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(notes[i]);
        EXPECT_TRUE(key('S'));
        EXPECT_EQ(f().symmetry, order[i]);
        EXPECT_EQ(f().shownCaption(), notes[i]);
        EXPECT_EQ(f().Caption, "Rid Oruvu") << "the status line itself stays";
        const bool vertical = order[i] == Symmetry::leftRight || order[i] == Symmetry::both;
        const bool horizontal = order[i] == Symmetry::topBottom || order[i] == Symmetry::both;
        EXPECT_EQ(pixel(axisX, 30), vertical ? gui::clGray : gui::clBlack);
        EXPECT_EQ(pixel(axisX, 31), gui::clBlack) << "dotted";
        EXPECT_EQ(pixel(200, axisY), horizontal ? gui::clGray : gui::clBlack);
        EXPECT_EQ(pixel(201, axisY), gui::clBlack);
        expectCursorConsistent("after the switch");
    }
    EXPECT_TRUE(visible() == plain) << "switched off, the picture is the plain board";

    // A status set while the mode is on keeps the note after it.
    key('S');
    f().Caption = "Vse probehlo vporadku";
    EXPECT_EQ(f().shownCaption(), "Vse probehlo vporadku - zrcadleni: svisla osa");
    // The axis key moves the line through the cursor; again there, back to the middle.
    removeMode();
    moveTo(20, 3);
    key('O');
    EXPECT_EQ(pixel(20 * 13 + 4 - 1, 30), gui::clGray);
    EXPECT_EQ(pixel(axisX, 30), gui::clBlack);
    key('O');
    EXPECT_EQ(pixel(axisX, 30), gui::clGray);
    for (int i = 0; i < 3; ++i) key('S');
    EXPECT_FALSE(f().axisCell.has_value());
    key('O');
    EXPECT_FALSE(f().axisCell.has_value()) << "the axis key does nothing while the mode is off";
}

// Each arrow on a keyed form and the same move of the mouse on a second form:
// the same cursor, blink and picture, with the cursor held back in add mode.
TEST_F(KeysTest, ArrowsMoveTheCursorAsThePointerWould) {
    TForm1 mouse;
    for (TForm1* form : {&f(), &mouse}) {
        place(form->board, 1, 6, 2);
        place(form->board, 1, 9, 5);
        form->board.layer(1)->layerButton->Click();
    }
    struct Step {
        std::uint16_t key;
        TCell pointer;  // where the mouse goes on the other form
        TCell cursor;
    };
    const Step steps[] = {
        {gui::vkLeft, {1, 1}, {1, 1}},  {gui::vkUp, {1, 1}, {1, 1}},   {gui::vkDown, {1, 2}, {1, 2}},
        {gui::vkRight, {2, 2}, {2, 2}}, {gui::vkRight, {3, 2}, {3, 2}}, {gui::vkRight, {4, 2}, {4, 2}},
        {gui::vkRight, {5, 2}, {4, 2}}, {gui::vkRight, {6, 2}, {4, 2}}, {gui::vkRight, {7, 2}, {4, 2}},
        {gui::vkRight, {8, 2}, {8, 2}}, {gui::vkDown, {8, 3}, {8, 3}},  {gui::vkDown, {8, 4}, {8, 3}},
        {gui::vkLeft, {7, 4}, {7, 4}},  {gui::vkDown, {7, 5}, {7, 5}},  {gui::vkRight, {8, 5}, {7, 5}},
    };
    auto mouseTo = [&](TCell c) { mouse.plochaMouseMove(mouse.plocha, 0, pointerX(c.x, 1), pointerY(c.y)); };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "to " << s.pointer.x << "," << s.pointer.y);
        EXPECT_TRUE(key(s.key));
        mouseTo(s.pointer);
        EXPECT_EQ(board().cursorCell, s.cursor);
        EXPECT_EQ(mouse.board.cursorCell, s.cursor);
        gui::TBitmap keyed, moused;
        gui::renderForm(f(), keyed);
        gui::renderForm(mouse, moused);
        EXPECT_EQ(f().keyPointer, s.pointer);
        bool same = true;
        for (int y = 0; y < keyed.Height() && same; ++y)
            for (int x = 0; x < keyed.Width() && same; ++x) same = keyed.pixel(x, y) == moused.pixel(x, y);
        EXPECT_TRUE(same) << "the pictures differ";
    }
    // Remove mode: onto a tile the blink turns fast, as under the pointer.
    removeMode();
    key(gui::vkRight);
    EXPECT_EQ(board().cursorCell, (TCell{9, 5}));
    EXPECT_EQ(f().casovani->Interval(), 63u);
    key(gui::vkRight);
    EXPECT_EQ(f().casovani->Interval(), 255u);

    // The arrows stop at the board's last cells (column 31 and row 18 on layer 1).
    for (int i = 0; i < 40; ++i) key(gui::vkRight), key(gui::vkDown);
    EXPECT_EQ(board().cursorCell, (TCell{31, 18}));
    selectLayer(7);  // shift 14: column 30 is the last
    key(gui::vkLeft);
    key(gui::vkRight);
    key(gui::vkRight);
    EXPECT_EQ(board().cursorCell, (TCell{30, 18}));
}

TEST_F(KeysTest, SpaceIsAClickAtTheCursor) {
    moveTo(3, 3);
    EXPECT_TRUE(key(gui::vkSpace));
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}}));
    // At once again at the same cell: a refused click, never a double click
    // that would take the tile away.
    EXPECT_TRUE(key(gui::vkSpace));
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}}));
    EXPECT_TRUE(f().addMode());
    key(gui::vkRight), key(gui::vkRight), key(gui::vkRight);
    key(gui::vkSpace);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}, {1, 6, 3}}));
    EXPECT_TRUE(f().ulozit->Enabled) << "<< as after a release";
    // Each one step; a mouse press right after one is a first press.
    press();
    EXPECT_FALSE(f().doublePress);
    release();
    undo();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}}));
    redo();

    // Remove mode: only where the blink is fast.
    removeMode();
    key(gui::vkSpace);
    EXPECT_EQ(board().tileCount, 2) << "the blink is not fast after the switch";
    key(gui::vkLeft), key(gui::vkRight);
    key(gui::vkSpace);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}}));
    EXPECT_FALSE(f().ulozit->Enabled);

    // A hidden current layer takes no click.
    addMode();
    hideLayer(1);
    key(gui::vkDown), key(gui::vkDown), key(gui::vkDown);
    key(gui::vkSpace);
    EXPECT_EQ(board().tileCount, 1);
    hideLayer(1);

    // With symmetry on, Space places the images as a click does.
    symmetry(Symmetry::leftRight);
    key('O');  // the axis through (6, 6)
    key(gui::vkLeft), key(gui::vkLeft);
    key(gui::vkSpace);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}, {1, 4, 6}, {1, 8, 6}}));
    undo();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}}));
}

TEST_F(KeysTest, DigitsHideAndTheFileButtons) {
    // The top row's digits with and without Shift (the Czech layout types
    // them with it), and the keypad's.
    const std::pair<std::uint16_t, gui::TShiftState> layers[] = {
        {'3', 0}, {'5', gui::ssShift}, {gui::vkNumpad0 + 7, 0}, {gui::vkNumpad0 + 1, 0}, {'2', 0}};
    for (auto [k, shift] : layers) {
        EXPECT_TRUE(key(k, shift));
        const int n = k >= gui::vkNumpad0 ? k - gui::vkNumpad0 : k - '0';
        EXPECT_EQ(board().currentLayer->number, n);
        EXPECT_FALSE(board().layer(n)->layerButton->Enabled);
        EXPECT_TRUE(board().layer(n)->layerButton->Flat);
    }
    const std::pair<std::uint16_t, gui::TShiftState> others[] = {
        {'8', 0}, {'0', 0}, {gui::vkNumpad0, 0}, {gui::vkNumpad0 + 8, 0}, {'3', gui::ssCtrl}, {'3', gui::ssAlt},
        {'H', gui::ssCtrl}, {'S', gui::ssCtrl | gui::ssShift}, {'O', gui::ssAlt}, {'Q', 0}};
    for (auto [k, shift] : others) {
        EXPECT_FALSE(key(k, shift)) << k << " " << shift;
        EXPECT_EQ(board().currentLayer->number, 2);
    }

    // H hides the current layer and shows it again, as its toggle.
    place(board(), 2, 4, 4);
    selectLayer(2);
    const std::vector<gui::TColor> shown = visible();
    EXPECT_TRUE(key('H'));
    EXPECT_TRUE(form->hidden(*board().layer(2)));
    EXPECT_FALSE(visible() == shown);
    key('H', gui::ssShift);
    EXPECT_FALSE(form->hidden(*board().layer(2)));
    EXPECT_TRUE(visible() == shown);

    // Ctrl+S only while "<<" is enabled: no dialog is asked before.
    const std::string path = savedPath("ulozit.mjo");
    gui::headless().dialogAnswers.push_back(path);
    EXPECT_TRUE(key('S', gui::ssCtrl));
    EXPECT_EQ(gui::headless().dialogAnswers.size(), 1u);
    moveTo(2, 2);
    click();
    ASSERT_TRUE(f().ulozit->Enabled);
    EXPECT_TRUE(key('S', gui::ssCtrl));
    EXPECT_TRUE(gui::headless().dialogAnswers.empty());
    EXPECT_EQ(f().Caption, "Vse probehlo vporadku");
    ASSERT_TRUE(platform::fileExists(path));
    // Ctrl+O loads it back over a changed board.
    moveTo(8, 8);
    click();
    ASSERT_EQ(board().tileCount, 3);
    gui::headless().dialogAnswers.push_back(path);
    EXPECT_TRUE(key('O', gui::ssCtrl));
    EXPECT_TRUE(gui::headless().dialogAnswers.empty());
    auto loaded = tiles(board());
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<Tile>{{2, 2, 2}, {2, 4, 4}}));
    std::remove(path.c_str());

    // Nothing while a press on the board is held, nor in the unseen window.
    const int current = board().currentLayer->number;
    const TCell cursor = board().cursorCell;
    advance(600);
    press();
    for (std::uint16_t k : {std::uint16_t{'5'}, std::uint16_t{'H'}, std::uint16_t{'S'}, gui::vkSpace, gui::vkRight})
        EXPECT_TRUE(key(k)) << "taken, and left alone: " << k;
    EXPECT_TRUE(key(gui::vkOemPlus, gui::ssCtrl));
    release();
    EXPECT_EQ(board().currentLayer->number, current);
    EXPECT_FALSE(form->hidden(*board().currentLayer));
    EXPECT_EQ(f().symmetry, Symmetry::off);
    EXPECT_EQ(f().PixelScale, 1);
    EXPECT_EQ(board().cursorCell, cursor);
    const auto before = tiles(board());
    form = std::make_unique<TForm1>(TForm1::Mode::generator);
    for (auto [layer, x, y] : before) place(board(), layer, x, y);
    selectLayer(current);
    EXPECT_TRUE(key('4'));
    EXPECT_TRUE(key(gui::vkSpace));
    EXPECT_EQ(board().currentLayer->number, current);
    EXPECT_EQ(tiles(board()), before);
}

// Ctrl+plus and Ctrl+minus, of the main block and the keypad, step the scale
// between 1 and 4; the board's own pixels stay as they are.
TEST_F(KeysTest, CtrlPlusAndMinusScaleTheWindow) {
    place(board(), 1, 3, 3);
    selectLayer(1);
    const std::vector<gui::TColor> board1 = visible();
    EXPECT_EQ(f().PixelScale, 1);
    const std::pair<std::uint16_t, gui::TShiftState> presses[] = {
        {gui::vkOemPlus, gui::ssCtrl},  {gui::vkAdd, gui::ssCtrl},        {gui::vkOemPlus, gui::ssCtrl | gui::ssShift},
        {gui::vkOemPlus, gui::ssCtrl},  {gui::vkOemMinus, gui::ssCtrl},   {gui::vkSubtract, gui::ssCtrl},
        {gui::vkOemMinus, gui::ssCtrl}, {gui::vkOemMinus, gui::ssCtrl}};
    const int scales[] = {2, 3, 4, 4, 3, 2, 1, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(key(presses[i].first, presses[i].second));
        EXPECT_EQ(f().PixelScale, scales[i]) << "press " << i;
    }
    EXPECT_FALSE(key(gui::vkOemPlus, 0));
    EXPECT_FALSE(key(gui::vkAdd, gui::ssCtrl | gui::ssAlt)) << "AltGr";
    EXPECT_EQ(f().PixelScale, 1);
    EXPECT_TRUE(visible() == board1);
}

// The enlarged picture is the form's with every pixel a square, and a window
// pixel goes back to the client pixel it shows, also left of the window.
TEST_F(KeysTest, TheScaledPictureRepeatsEveryPixel) {
    place(board(), 1, 3, 3);
    place(board(), 2, 6, 4);
    selectLayer(2);
    gui::TBitmap plain;
    gui::renderForm(f(), plain);
    for (int factor : {1, 2, 3, 4}) {
        SCOPED_TRACE(factor);
        gui::TBitmap big;
        gui::enlarge(plain, factor, big);
        ASSERT_EQ(big.Width(), 425 * factor);
        ASSERT_EQ(big.Height(), 233 * factor);
        int wrong = 0;
        for (int y = 0; y < big.Height(); ++y)
            for (int x = 0; x < big.Width(); ++x) wrong += big.pixel(x, y) != plain.pixel(x / factor, y / factor);
        EXPECT_EQ(wrong, 0);
    }
    const std::pair<int, int> mapped[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {-1, -1}, {-3, -1}, {-4, -2}, {-6, -2}};
    for (auto [window, client] : mapped) EXPECT_EQ(gui::clientPixel(window, 3), client) << window;
    EXPECT_EQ(gui::clientPixel(-1, 1), -1);
}
