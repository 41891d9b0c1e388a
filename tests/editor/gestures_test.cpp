/*
 * Checks what presses, moves, releases and elapsed time do to the board. Most tests call the
 * board's mouse handlers through the fixture, which leaves out the form's hit testing, and move
 * the clock by hand, so blink and double-press times are exact. A press opens a window of 511 ms;
 * a second press inside it is a double press, a move with the button held shifts the current
 * layer, and a plain release places or removes a tile. Tests wait 600 ms where two clicks must not
 * join. After many steps the picture is compared with a fresh redraw, to catch cursor squares left
 * behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/os/convert.h"
#include "platform/os/os.h"
#include "tests/editor/editor_fixture.h"

using namespace editor_test;

// The column is (x - 2 * layer) / 13 + 1 and the row y / 13 + 1, rounded down and never below 1.
// On layer 3, x = 18 gives 12 / 13 and so column 1, while x = 19 gives column 2. There is no upper
// limit, as the last case shows.
TEST_F(EditorTest, PointerToCell) {
    struct Case {
        int layer, x, y;
        TCell cell;
    };
    const Case cases[] = {
        {1, 0, 0, {1, 1}},   {1, 14, 12, {1, 1}},  {1, 15, 13, {2, 2}},  {1, 27, 25, {2, 2}},
        {1, 28, 26, {3, 3}}, {3, 18, 0, {1, 1}},   {3, 19, 0, {2, 1}},   {3, 31, 0, {2, 1}},
        {3, 32, 0, {3, 1}},  {7, 13, 0, {1, 1}},   {1, -40, -40, {1, 1}}, {2, 3, -1, {1, 1}},
        {1, 2 + 13 * 199, 13 * 299, {200, 300}},
    };
    removeMode();  // no hold-back on an empty board either way
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layer " << c.layer << " at " << c.x << "," << c.y);
        selectLayer(c.layer);
        // A cell that none of the cases expects, so a move that fails to set the cursor cannot
        // pass by luck.
        board().cursorCell = {50, 50};
        f().plochaMouseMove(f().plocha, 0, c.x, c.y);
        EXPECT_EQ(board().cursorCell, c.cell);
    }
}

TEST_F(EditorTest, AddModeHoldsTheCursorBackFromOverlaps) {
    place(board(), 1, 6, 5);
    selectLayer(1);
    moveTo(3, 5);
    // Tiles are two columns wide, so next to a tile at column 6 the cursor may not stand at 5, 6
    // or 7. It waits at 4 and jumps to 8 once the pointer is clear.
    const std::pair<int, TCell> walk[] = {{4, {4, 5}}, {5, {4, 5}}, {6, {4, 5}}, {7, {4, 5}}, {8, {8, 5}}};
    for (auto [column, expected] : walk) {
        moveTo(column, 5);
        EXPECT_EQ(board().cursorCell, expected) << "pointer at column " << column;
        expectCursorConsistent("after a held-back move");
    }
    moveTo(6, 7);
    EXPECT_EQ(board().cursorCell, (TCell{6, 7})) << "two rows off: no overlap";
    hideLayer(1);
    moveTo(6, 5);
    EXPECT_EQ(board().cursorCell, (TCell{6, 5})) << "no hold-back on a hidden layer";
}

TEST_F(EditorTest, RemoveModeBlinksFastOnlyExactlyOnATile) {
    place(board(), 1, 6, 5);
    selectLayer(1);
    removeMode();
    // One row above the tile still overlaps it, but only the tile's own cell counts, so the blink
    // stays slow.
    moveTo(6, 4);
    EXPECT_EQ(f().casovani->Interval(), 255u);
    click();
    EXPECT_EQ(board().tileCount, 1) << "a click without the fast blink removes nothing";
    moveTo(6, 5);
    // The 63 ms blink is more than a signal: it tells the user that a click will remove the tile,
    // and without it the click above removed nothing.
    EXPECT_EQ(f().casovani->Interval(), 63u);
    moveTo(7, 5);
    EXPECT_EQ(f().casovani->Interval(), 255u);
    moveTo(6, 5);
    advance(600);  // the window of the first press is long gone
    click();
    EXPECT_TRUE(tiles(board()).empty());
    EXPECT_FALSE(f().addMode());
    // The tile under the cursor is gone, so the blink falls back to slow, while remove mode stays
    // on for the next tile.
    EXPECT_EQ(f().casovani->Interval(), 255u);

    place(board(), 1, 6, 5);
    hideLayer(1);
    moveTo(7, 5);
    moveTo(6, 5);
    EXPECT_EQ(f().casovani->Interval(), 255u) << "a hidden layer gets no fast blink";
}

// The gesture state machine: every row of its table from a reached state.
TEST_F(EditorTest, GestureStateMachine) {
    // The form has no such enum. Its state is spread over three flags and the double-press timer,
    // and the test puts names to the combinations.
    enum State { Idle, Pressed, Held, Window, Moving, Exchanging };
    enum Event { Press, Release, Move, Timeout };
    using Check = std::function<void(EditorTest&)>;
    // One transition: the state to reach, the event to send, the state expected after it, and a
    // check of the effect on the board. The action text only labels failures.
    struct Row {
        State from;
        Event event;
        State to;
        const char* action;
        Check check;
    };
    // Order of the flags: button held, layer dragged, double press, window timer running. Six of
    // the sixteen combinations are valid. Any other fails the test, and Idle is returned merely so
    // that the function has a result.
    auto stateOf = [](TForm1& f) {
        const auto flags = std::make_tuple(f.buttonHeld, f.dragMoved, f.doublePress, f.dvojklik->Enabled());
        if (flags == std::make_tuple(false, false, false, false)) return Idle;
        if (flags == std::make_tuple(true, false, false, true)) return Pressed;
        if (flags == std::make_tuple(true, false, false, false)) return Held;
        if (flags == std::make_tuple(false, false, false, true)) return Window;
        if (flags == std::make_tuple(true, true, false, false)) return Moving;
        if (flags == std::make_tuple(true, false, true, false)) return Exchanging;
        ADD_FAILURE() << "not a state of the machine";
        return Idle;
    };
    // Layer 3 current holding (10, 10), layer 2 holding (20, 5); cursor at (3, 3) in add mode.
    auto reach = [&](EditorTest& t, State s) {
        // Two layers are filled because the exchange needs a neighbour below the current one with
        // content that can be told apart.
        place(t.board(), 3, 10, 10);
        place(t.board(), 2, 20, 5);
        t.selectLayer(3);
        t.moveTo(3, 3);
        if (s == Idle) return;
        t.press();
        // Letting the whole window run out with the button still down is the only difference
        // between Held and Pressed.
        if (s == Held) t.advance(511);
        if (s == Moving) t.moveTo(4, 3);
        if (s == Window || s == Exchanging) t.release();
        // The first click has placed a tile at (3, 3) and this second press takes it away again,
        // so layer 3 is back to its single tile.
        if (s == Exchanging) t.press();
    };
    // The wanted tiles are captured by value, since the inner function is stored in the table and
    // runs long after this call has returned.
    auto layer3 = [](std::vector<Tile> want) {
        return [want](EditorTest& t) { EXPECT_EQ(tilesOf(t.board(), 3), want); };
    };
    // A Move goes two columns and two rows on from the cursor. From Pressed at (3, 3) that takes
    // the tile at (10, 10) to (12, 12). Moving has already gone one column right, so its tile goes
    // from (11, 10) to (13, 12). In Exchanging only the downward part counts: layers 3 and 2 swap
    // their contents.
    const Row rows[] = {
        {Idle, Press, Pressed, "start the window", [](EditorTest& t) { EXPECT_EQ(t.board().tileCount, 2); }},
        {Idle, Move, Idle, "branch A", [](EditorTest& t) { EXPECT_EQ(t.board().cursorCell, (TCell{5, 5})); }},
        {Pressed, Move, Moving, "branch B", layer3({{3, 12, 12}})},
        {Pressed, Timeout, Held, "-", layer3({{3, 10, 10}})},
        {Pressed, Release, Window, "click action", layer3({{3, 10, 10}, {3, 3, 3}})},
        {Held, Move, Moving, "branch B", layer3({{3, 12, 12}})},
        {Held, Release, Idle, "click action", layer3({{3, 10, 10}, {3, 3, 3}})},
        {Window, Press, Exchanging, "double press: removal in add mode",
         [](EditorTest& t) {
             // The tile placed by the first click is gone again, and the blink stands still for as
             // long as the button is held.
             EXPECT_EQ(tilesOf(t.board(), 3), (std::vector<Tile>{{3, 10, 10}}));
             EXPECT_FALSE(t.f().casovani->Enabled());
         }},
        {Window, Move, Idle, "branch A", [](EditorTest& t) { EXPECT_EQ(t.board().cursorCell, (TCell{5, 5})); }},
        {Window, Timeout, Idle, "-", layer3({{3, 10, 10}, {3, 3, 3}})},
        {Moving, Move, Moving, "branch B", layer3({{3, 13, 12}})},
        {Moving, Release, Idle, "no click action", layer3({{3, 11, 10}})},
        {Exchanging, Move, Exchanging, "branch C",
         [](EditorTest& t) {
             EXPECT_EQ(tilesOf(t.board(), 2), (std::vector<Tile>{{2, 10, 10}}));
             EXPECT_EQ(tilesOf(t.board(), 3), (std::vector<Tile>{{3, 20, 5}}));
             EXPECT_EQ(t.board().currentLayer->number, 2);
         }},
        {Exchanging, Release, Idle, "blink started, add mode",
         [](EditorTest& t) {
             EXPECT_TRUE(t.f().casovani->Enabled());
             EXPECT_TRUE(t.f().addMode());
             EXPECT_EQ(t.f().casovani->Interval(), 127u);
         }},
    };
    // Indexed by the enum values, so both lists must keep the order of the enums above.
    const char* stateNames[] = {"Idle", "Pressed", "Held", "Window", "Moving", "Exchanging"};
    const char* eventNames[] = {"Press", "Release", "Move", "Timeout"};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << stateNames[r.from] << " + " << eventNames[r.event] << " -> " << r.action);
        EditorTest& t = *this;
        // A new form for each row, as the rows run in one test and would otherwise start from the
        // state the last one left.
        form = std::make_unique<TForm1>();
        reach(t, r.from);
        ASSERT_EQ(stateOf(f()), r.from) << "could not reach the state";
        switch (r.event) {
            case Press: press(); break;
            case Release: release(); break;
            // Relative to the cursor, not to a fixed cell, because Moving begins one column
            // further right. Two cells are also enough to clear a tile just placed at the cursor,
            // which would hold it back in add mode.
            case Move: moveTo(board().cursorCell.x + 2, board().cursorCell.y + 2); break;
            case Timeout: advance(511); break;
        }
        EXPECT_EQ(stateOf(f()), r.to) << stateNames[stateOf(f())];
        r.check(t);
        // Every release ends with the save-button rule.
        if (r.event == Release) {
            EXPECT_EQ(f().ulozit->Enabled, board().tileCount >= 2 && board().tileCount % 2 == 0);
        }
        expectCursorConsistent("after the event");
    }
}

// The window runs from press to press. The release comes halfway through the gap and must not
// start the time again: a gap of 510 is a double press, 511 is not, as the timer has fired by
// then.
TEST_F(EditorTest, DoublePressWindowIs511Milliseconds) {
    for (std::uint64_t gap : {0u, 200u, 510u, 511u, 800u}) {
        SCOPED_TRACE(gap);
        form = std::make_unique<TForm1>();
        moveTo(3, 3);
        press();
        advance(gap / 2);
        release();
        advance(gap - gap / 2);
        press();
        EXPECT_EQ(f().doublePress, gap < 511);
        release();
    }
}

TEST_F(EditorTest, DoubleClicks) {
    // Add mode on a free cell: placed and taken away again, add mode after.
    place(board(), 1, 10, 10);
    // The cursor stays on this cell for the next clicks too, so they meet the tile that an earlier
    // click placed there.
    moveTo(3, 3);
    click();
    click();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 10, 10}}));
    EXPECT_TRUE(f().addMode());

    // Add mode on the cell of a tile placed there just before: that tile goes.
    advance(600);
    click();
    ASSERT_EQ(tiles(board()).size(), 2u);
    // Without this wait the next press would join the last click and count as a double press
    // already.
    advance(600);
    click();
    click();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 10, 10}}));
    EXPECT_TRUE(f().addMode());

    // Remove mode on a tile: the first click removes it, the release of the second brings add mode.
    removeMode();
    // Approaches from the cell above, so that the arrival on the tile is a move that can set the
    // fast blink.
    moveTo(10, 9);
    moveTo(10, 10);
    ASSERT_EQ(f().casovani->Interval(), 63u);
    press();
    release();
    EXPECT_TRUE(tiles(board()).empty());
    press();
    EXPECT_TRUE(f().doublePress);
    // The switch to add mode belongs to the release. Until then the mode buttons must still show
    // remove mode.
    EXPECT_FALSE(f().addMode()) << "still remove mode while held";
    release();
    EXPECT_TRUE(f().addMode());
    EXPECT_EQ(f().casovani->Interval(), 127u);
}

// Being near a tile is not enough for a removal. The handlers go through the same steps as after a
// real one, but no tile, count or pixel may change.
TEST_F(EditorTest, ARemovalWithoutATileExactlyAtTheCursorChangesNothing) {
    // The cursor next to a tile after a mode switch, then a double press in add mode.
    place(board(), 1, 6, 5);
    selectLayer(1);
    removeMode();
    moveTo(6, 6);
    addMode();
    const std::vector<gui::TColor> picture = visible();
    // At (6, 6) a new tile would overlap the one at (6, 5), so this click places nothing and
    // serves only to open the window for the press after it.
    click();
    press();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 6, 5}}));
    EXPECT_EQ(board().tileCount, 1);
    // The free list must hold exactly one entry. A tile handed over to it by the failed search
    // would make a second.
    ASSERT_NE(board().firstLayer->freeTiles, nullptr);
    EXPECT_EQ(board().firstLayer->freeTiles->next, nullptr);
    EXPECT_TRUE(visible() == picture) << "the board drawn again as it was";
    EXPECT_FALSE(f().addMode()) << "the layer selected again and remove mode, as after a removal";
    EXPECT_EQ(board().currentLayer->number, 1);
    release();
    EXPECT_TRUE(f().addMode());

    // A fast blink set on another layer: the click on layer 2 finds nothing
    // there, and the blink goes back to 255 ms instead of staying fast.
    removeMode();
    moveTo(6, 4);
    moveTo(6, 5);
    ASSERT_EQ(f().casovani->Interval(), 63u);
    selectLayer(2);
    advance(600);
    const std::vector<gui::TColor> layer2 = visible();
    // Taken after the 600 ms, since the blink has switched the square on and off in that time. The
    // reselect draws the board without it, so it is painted back before the pictures are compared.
    const bool shown = f().cursorShown;
    click();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 6, 5}}));
    EXPECT_EQ(f().casovani->Interval(), 255u);
    EXPECT_FALSE(f().addMode());
    EXPECT_EQ(board().currentLayer->number, 2);
    EXPECT_FALSE(f().cursorShown) << "the reselect redrew the board";
    if (shown) f().invertCursor(board().cursorCell);
    EXPECT_TRUE(visible() == layer2) << "the board as it was";
}

// Each row moved down during a held double press swaps the current layer's content with the layer
// below. From 5 to 2 that is three swaps, and every layer passed on the way moves up by one.
TEST_F(EditorTest, ExchangeCarriesLayerFiveDownToLayerTwo) {
    place(board(), 5, 10, 10);
    place(board(), 5, 12, 10);
    place(board(), 4, 11, 11);
    place(board(), 3, 4, 4);
    // Layer 2 stays empty; layer 4's hidden state travels with its content.
    hideLayer(4);
    selectLayer(5);
    moveTo(8, 3);
    click();  // places (8, 3) on layer 5
    // The removal leaves the four tiles placed at the start, which is why the count further down
    // must be 4 again.
    press();  // and the double press takes it back
    ASSERT_TRUE(f().doublePress);
    // One row at a time, as each move event swaps at most once: row 4 brings the content to layer
    // 4, row 5 to layer 3 and row 6 to layer 2.
    for (int row = 4; row <= 6; ++row) moveTo(8, row);
    release();
    EXPECT_EQ(board().currentLayer->number, 2);
    EXPECT_EQ(tilesOf(board(), 2), (std::vector<Tile>{{2, 10, 10}, {2, 12, 10}}));
    EXPECT_EQ(tilesOf(board(), 3), std::vector<Tile>{}) << "layer 2's content moved up";
    EXPECT_EQ(tilesOf(board(), 4), (std::vector<Tile>{{4, 4, 4}}));
    EXPECT_EQ(tilesOf(board(), 5), (std::vector<Tile>{{5, 11, 11}}));
    EXPECT_TRUE(form->hidden(*board().layer(5))) << "the hidden content went up with its state";
    EXPECT_FALSE(form->hidden(*board().layer(4)));
    EXPECT_FALSE(board().layer(2)->layerButton->Enabled);
    EXPECT_TRUE(board().layer(5)->layerButton->Enabled);
    EXPECT_EQ(board().tileCount, 4);
    // Links follow the new content: layer 2's pair rests on nothing, lies side by side.
    TTile* left = board().layer(2)->tiles;
    // The tiles at columns 10 and 12 touch, since a tile is two columns wide. The links must be
    // worked out again after the swaps, or they would still point at tiles of the former
    // neighbours.
    EXPECT_EQ(left->neighbours[3], left->next);
    for (int k = 5; k <= 12; ++k) EXPECT_EQ(left->neighbours[static_cast<std::size_t>(k)], nullptr) << k;
    expectCursorConsistent("after the exchange");

    // One move that jumps several rows exchanges once.
    advance(600);
    click();
    press();
    // Three rows up from row 6 in a single event. It moves the content from layer 2 to layer 3 and
    // not to 5, so the direction counts and the distance does not.
    moveTo(board().cursorCell.x, board().cursorCell.y - 3);
    release();
    EXPECT_EQ(board().currentLayer->number, 3);
    EXPECT_EQ(tilesOf(board(), 3), (std::vector<Tile>{{3, 10, 10}, {3, 12, 10}}));
}

// The cursor square is never left behind: the picture always equals a fresh
// redraw plus the square when the form says it is shown.
TEST_F(EditorTest, NoCursorSquareIsLeftBehind) {
    place(board(), 1, 10, 6);
    selectLayer(1);
    removeMode();
    moveTo(10, 5);
    moveTo(10, 6);
    // The phase of the blink decides what could be left behind, so each part of the test starts
    // with the square on the board.
    showCursor();
    // A double press in remove mode: the first click removes the tile, the blink stops shown.
    click();
    moveTo(4, 4);
    showCursor();
    // The move has closed the window of the earlier click, so this one is a first click again. It
    // finds no tile, and the press after it makes the double press.
    click();
    press();
    ASSERT_TRUE(f().doublePress);
    // The blink has stopped with the square showing, the case in which each held move must take it
    // from the old cell and draw it at the new one.
    ASSERT_TRUE(f().cursorShown);
    expectCursorConsistent("held double press");
    // Row 4 stays the same in both moves, so no layers are exchanged and only the square travels.
    moveTo(5, 4);
    moveTo(9, 4);
    expectCursorConsistent("sideways while held");
    // One row down would exchange with the layer below, but layer 1 is the lowest. The square must
    // follow the pointer all the same.
    moveTo(9, 5);
    expectCursorConsistent("down past layer 1");
    release();
    // Five ticks at the add-mode interval cover both the shown and the hidden phase more than
    // once.
    for (int i = 0; i < 5; ++i) {
        advance(127);
        expectCursorConsistent("blinking after the release");
    }

    selectLayer(7);
    place(board(), 7, 3, 3);
    // The second selection redraws the board, so the tile placed after the first one gets into the
    // picture.
    selectLayer(7);
    moveTo(8, 8);
    showCursor();
    click();
    press();
    moveTo(8, 6);
    EXPECT_EQ(board().currentLayer->number, 7) << "nothing above layer 7";
    expectCursorConsistent("up past layer 7");
    release();
    advance(127);
    expectCursorConsistent("after the release at the top");
}

// Tile coordinates are signed 8-bit numbers, from -128 to 127, while the cursor cell can go beyond
// them. A drag that would take even one tile out of range is refused for the whole layer, so tiles
// never shift against each other.
TEST_F(EditorTest, LayerMovesNeverWrapTileCoordinates) {
    place(board(), 1, 120, 5);
    place(board(), 1, 4, 5);
    selectLayer(1);
    moveTo(10, 10);
    showCursor();
    press();
    // Seven columns right: 120 becomes 127, the last valid value, and 4 becomes 11.
    moveTo(17, 10);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 127, 5}, {1, 11, 5}})) << "up to 127 is allowed";
    moveTo(18, 10);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 127, 5}, {1, 11, 5}})) << "128 would wrap: refused";
    expectCursorConsistent("after a refused move");
    moveTo(200, 10);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 127, 5}, {1, 11, 5}}));
    // The refused moves still carried the cursor to column 200. From there it is 10 back and 2
    // down, so 127 becomes 117, 11 becomes 1, and row 5 becomes 7.
    moveTo(190, 12);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 117, 7}, {1, 1, 7}})) << "measured from the refused cell";
    release();
    EXPECT_EQ(board().tileCount, 2) << "a drag's release places nothing";

    // Far out without a button: a click there places nothing rather than a wrapped tile.
    board().cursorCell = {300, 4};
    advance(600);
    click();
    EXPECT_EQ(board().tileCount, 2);

    // Downwards past -128 is refused too.
    form = std::make_unique<TForm1>();
    place(board(), 1, -125, 5);
    selectLayer(1);
    moveTo(6, 200);
    press();
    // Five columns left would take -125 to -130, so the drag is refused. The next move counts from
    // column 1 and adds 2, which gives -123.
    moveTo(1, 200);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, -125, 5}}));
    moveTo(3, 200);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, -123, 5}}));
    release();
}

// The button may be used only with an even number of tiles and at least two. Each release applies
// this, whether or not it changed the board.
TEST_F(EditorTest, SaveButtonAfterEachRelease) {
    for (int count : {0, 1, 2, 3, 4, 5, 6, 143, 144}) {
        SCOPED_TRACE(count);
        form = std::make_unique<TForm1>();
        // Fills 24 tiles per layer, 12 in each of two rows, with steps of two so that none
        // overlap. Tile 143 lands on layer 6 at column 25, row 5.
        for (int i = 0; i < count; ++i) place(board(), 1 + i / 24, 3 + 2 * (i % 12), 3 + 2 * (i / 12 % 2));
        ASSERT_EQ(board().tileCount, count);
        f().offerSave(count % 2 == 1);  // the opposite of the rule
        removeMode();  // a release whose click action does nothing
        // Clear of the tiles, which end at column 25 and row 5, so the blink stays slow and the
        // click removes nothing.
        moveTo(28, 17);
        click();
        EXPECT_EQ(f().ulozit->Enabled, count >= 2 && count % 2 == 0);
    }
    // Presses on a hidden layer are ignored, yet their release sets the button.
    form = std::make_unique<TForm1>();
    place(board(), 1, 3, 3);
    place(board(), 1, 5, 3);
    hideLayer(1);
    moveTo(9, 9);
    press();
    // The press must leave no trace at all: a held flag would make the next move drag a hidden
    // layer.
    EXPECT_FALSE(f().buttonHeld);
    EXPECT_FALSE(f().dvojklik->Enabled());
    release();
    EXPECT_EQ(board().tileCount, 2) << "no click action on a hidden layer";
    EXPECT_TRUE(f().ulozit->Enabled);
}

// The load fails after the old board has been given up. The window must then show an empty board
// that can be used, not a mix of the old picture and the new data.
TEST_F(EditorTest, ALoadCutShortShowsTheEmptyBoardAndMarksTheCurrentLayer) {
    place(board(), 3, 5, 5);
    place(board(), 1, 9, 9);
    hideLayer(2);
    selectLayer(3);
    const std::string path = platform::exeFolder() + "ridtool-editor-cut-" + std::to_string(platform::processId()) + ".mjo";
    platform::replaceFile(path, "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2");
    gui::headless().dialogAnswers.push_back(path);
    f().nacist->Click();
    std::remove(path.c_str());
    EXPECT_EQ(f().Caption, "Nenadaly konec souboru");
    EXPECT_TRUE(tiles(board()).empty());
    // The selection outlives the failed load, so the button marks below must agree with layer 3
    // and not with the layer 1 of a new form.
    EXPECT_EQ(board().currentLayer->number, 3);
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(board().layer(n)->layerButton->Enabled, n != 3);
        EXPECT_EQ(board().layer(n)->layerButton->Flat, n == 3);
        // Layer 2 was hidden before the load, so this also shows that the hidden states are reset.
        EXPECT_FALSE(form->hidden(*board().layer(n)));
    }
    EXPECT_EQ(visible(), std::vector<gui::TColor>(393 * 233, gui::clBlack)) << "the old outlines are gone";
    EXPECT_FALSE(f().cursorShown);
    EXPECT_TRUE(f().addMode());
    EXPECT_FALSE(f().ulozit->Enabled);
    expectCursorConsistent("after the load");
}

// A long run of gestures, clicks and ticks: the picture and the board stay consistent throughout.
TEST_F(EditorTest, GestureSoakKeepsPictureAndBoardConsistent) {
    // A fixed start value, so a step number in a failure message leads to the same gesture when
    // the same build runs again.
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        // Uses the upper bits, because the low bits of such a generator repeat after very few
        // steps.
        return (state >> 16) % n;
    };
    for (int step = 0; step < 400; ++step) {
        const int countBefore = board().tileCount;
        // Read before the event, since a release clears both flags. Only a release that ends
        // neither a drag nor a double press can place a tile.
        const bool clickAction = !f().dragMoved && !f().doublePress;
        const auto kind = next(12);
        switch (kind) {
            case 0: case 1: case 2: case 3:
                // The range goes about ten pixels past the visible board on each side, so the
                // clamping at the edges and cells out of view are covered too.
                f().plochaMouseMove(f().plocha, 0, static_cast<int>(next(420)) - 10, static_cast<int>(next(250)) - 10);
                break;
            case 4: case 5: press(); break;
            case 6: case 7: release(); break;
            case 8: advance(next(300)); break;
            case 9: next(2) ? addMode() : removeMode(); break;
            // Layers are selected and hidden only with the button up, so a drag or an exchange
            // never loses its layer halfway.
            case 10: if (!f().buttonHeld) selectLayer(1 + static_cast<int>(next(7))); break;
            case 11: if (!f().buttonHeld && next(4) == 0) hideLayer(1 + static_cast<int>(next(7))); break;
        }
        int total = 0;
        // Every list is counted by hand against its layer's own count, and the sum against the
        // board's. A tile lost or linked twice during a swap shows up here.
        for (TLayer* l = board().firstLayer; l; l = l->above) {
            int count = 0;
            for (TTile* t = l->tiles; t; t = t->next) ++count;
            ASSERT_EQ(count, l->tileCount) << "step " << step;
            total += count;
        }
        ASSERT_EQ(total, board().tileCount) << "step " << step;
        if ((kind == 6 || kind == 7) && clickAction && board().tileCount > countBefore) {
            // A placed outline lies over higher layers' lines until the next
            // redraw, as placing draws only the new tile: start afresh from here.
            const bool shown = f().cursorShown;
            f().redrawBoard();
            // The redraw took the square away, so it is put back to match what the form showed
            // before.
            if (shown) f().invertCursor(board().cursorCell), f().cursorShown = true;
            continue;
        }
        expectCursorConsistent("step " + std::to_string(step));
        // Stops at the first bad step, as the steps after it would only repeat the same failure.
        if (HasFailure()) return;
    }
    // Guards the test itself: a run that ends with an empty board would say little about the
    // checks above.
    EXPECT_GT(board().tileCount, 0) << "the run placed tiles";
}
