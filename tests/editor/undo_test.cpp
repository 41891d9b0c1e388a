/*
 * Checks undo and redo in the editor by driving a headless form with gestures and keys, then
 * comparing the whole board with what it was. Two views are compared: describe() turns the inner
 * state into text, lists and links included, while expectLayout() checks what can be seen, down to
 * the pixels of a second form built directly. A table of gestures runs through one shared loop,
 * and separate tests cover the offered file name, dropped redos, the length of the history and
 * keys that must do nothing. A random run at the end mixes gestures with both keys. Dialogs are
 * answered from a queue, so files must be offered before the click that opens the dialog.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"

using namespace editor_test;

namespace {

// What the author sees of a board, and "<<" as its rule sets it.
struct Layout {
    std::vector<Tile> tiles;  // layer by layer, each in list order
    unsigned hidden = 0;      // bit n - 1 for layer n
    int current = 1;
    // Whether "<<" is enabled. It is compared only where expectLayout() is asked for the picture
    // too.
    bool save = false;
};

// Row by row over the 393 x 233 board picture. The size is fixed, so two results are equal just
// when every pixel is.
std::vector<gui::TColor> visibleOf(const TForm1& form) {
    std::vector<gui::TColor> out;
    out.reserve(393 * 233);
    for (int y = 0; y < 233; ++y)
        for (int x = 0; x < 393; ++x) out.push_back(form.plocha->Picture.pixel(x, y));
    return out;
}

// The picture of a board built directly in a layout, drawn by a layer click.
std::vector<gui::TColor> pictureOf(const Layout& layout) {
    TForm1 direct;
    // The order of placing matters: it decides the order in the layer's list, which is how
    // want.tiles is written down.
    for (auto [layer, x, y] : layout.tiles) place(direct.board, layer, x, y);
    for (int n = 1; n <= 7; ++n) direct.setHidden(*direct.board.layer(n), (layout.hidden >> (n - 1)) & 1u);
    // The click comes last, so that the picture it draws already has all the tiles and hidden
    // flags.
    direct.board.layer(layout.current)->layerButton->Click();
    return visibleOf(direct);
}

// Gives "(layer,x,y)", for example "(2,7,5)". The tile must belong to a layer, since the number is
// read through it.
std::string at(const TTile* t) {
    return "(" + std::to_string(t->layer->number) + "," + std::to_string(t->x) + "," + std::to_string(t->y) + ")";
}

// Everything a step must bring back: each layer's tiles in order with their
// numbers and the places of their neighbours, its free list in order, its
// hidden flag and the layer buttons' states; the current layer.
std::string describe(const TForm1& form) {
    // Tiles are named by their places and not by their addresses, so an undo that makes new tile
    // objects still compares equal if the lists, numbers and links agree.
    std::ostringstream out;
    for (const TLayer* l = form.board.firstLayer; l; l = l->above) {
        out << "layer " << l->number << " count " << l->tileCount << (form.hidden(*l) ? " hidden" : "") << (l->hideButton->Flat ? " sunken" : "")
            << (l->layerButton->Enabled ? "" : " disabled") << (l->layerButton->Flat ? " flat" : "") << ":";
        for (const TTile* t = l->tiles; t; t = t->next) {
            out << ' ' << at(t) << '#' << t->order << '[';
            // Slots 1 to 12 are read and index 0 is left out. Empty slots print nothing, and a
            // filled one prints its slot number first: "3(1,5,5)" is the neighbour in slot 3.
            for (int k = 1; k <= 12; ++k)
                if (const TTile* n = t->neighbours[static_cast<std::size_t>(k)]) out << k << at(n);
            out << ']';
        }
        out << " free";
        for (const TFreeNode* f = l->freeTiles; f; f = f->next) out << ' ' << at(f->tile);
        out << '\n';
    }
    out << "current " << form.board.currentLayer->number << " total " << form.board.tileCount;
    return out.str();
}

// Walks from the head of the list without sorting, so a comparison with the result also checks the
// order of the free tiles.
std::vector<Tile> freeList(const TBoard& b, int layer) {
    std::vector<Tile> out;
    for (const TFreeNode* f = b.layer(layer)->freeTiles; f; f = f->next) out.emplace_back(layer, f->tile->x, f->tile->y);
    return out;
}

class UndoTest : public EditorTest {
public:
    ~UndoTest() override {
        for (const std::string& p : files) std::remove(p.c_str());
    }

    // The result tells whether the form took the key, not whether the board changed: it is true
    // with an empty history and while a press is held. Tests must compare the board to see an
    // effect.
    bool undo() { return f().keyDown('Z', gui::ssCtrl); }
    bool redo() { return f().keyDown('Y', gui::ssCtrl); }

    // A file in the game folder, which the next dialog answers with.
    void offer(const std::string& name, const std::string& content) {
        // The process id keeps test programs running at the same time from writing over each
        // other's files. The full path is kept for the destructor to remove.
        const std::string path = platform::exeFolder() + "ridtool-undo-" + std::to_string(platform::processId()) + "-" + name;
        platform::replaceFile(path, content);
        files.push_back(path);
        gui::headless().dialogAnswers.push_back(path);
    }

    // With picture false only the tiles, the hidden mask and the current layer are checked. The
    // table asks for the picture only when at least one undo or redo has had the chance to draw
    // it.
    void expectLayout(const Layout& want, bool picture) {
        EXPECT_EQ(tiles(board()), want.tiles);
        unsigned hidden = 0;
        // Layer n gives bit n - 1, as in Layout: layers 2 and 4 hidden give 2 + 8 = 10.
        for (int n = 1; n <= 7; ++n) hidden |= form->hidden(*board().layer(n)) ? 1u << (n - 1) : 0u;
        EXPECT_EQ(hidden, want.hidden) << "hidden layers";
        EXPECT_EQ(board().currentLayer->number, want.current);
        if (!picture) return;
        EXPECT_EQ(f().ulozit->Enabled, want.save) << "<<";
        // Compared inside EXPECT_TRUE so that a failure does not print the two lists of colours.
        EXPECT_TRUE(visible() == pictureOf(want)) << "the picture differs from that of the board built directly";
    }

    std::vector<std::string> files;
};

}  // namespace

// Each gesture, then as many undos as it made steps and as many redos: the
// board comes back exactly, drawn as a board built directly in that state.
TEST_F(UndoTest, EachGestureIsUndoneAndRedoneWhole) {
    using Action = std::function<void(UndoTest&)>;
    struct Case {
        const char* name;
        Action setup;  // makes no step that counts: the history is cleared after it
        Action gestures;
        // The entries expected in the history and also the number of key presses that go back and
        // forth. With 0, before and after must describe the same board.
        int steps;
        Layout before, after;
    };
    // A Layout reads as tiles, hidden mask, current layer, "<<" enabled. {{{1, 10, 5}}, 0, 1,
    // false} is one tile on layer 1, nothing hidden, layer 1 current and "<<" disabled. In these
    // rows the last value is true just where the number of tiles is even and not zero.
    const Case cases[] = {
        {"a click places a tile",
         [](UndoTest& t) {
             place(t.board(), 1, 10, 5);
             t.selectLayer(1);
             t.moveTo(3, 3);
         },
         [](UndoTest& t) { t.click(); }, 1, {{{1, 10, 5}}, 0, 1, false}, {{{1, 10, 5}, {1, 3, 3}}, 0, 1, true}},
        {"a click in remove mode takes a tile from the middle of its layer",
         [](UndoTest& t) {
             for (int x : {3, 5, 7}) place(t.board(), 1, x, 5);
             t.selectLayer(1);
             t.removeMode();
             // The cursor goes to the cell above first, so that the move onto the tile is a change
             // of cell wherever it stood before.
             t.moveTo(5, 4);
             t.moveTo(5, 5);
         },
         [](UndoTest& t) { t.click(); }, 1, {{{1, 3, 5}, {1, 5, 5}, {1, 7, 5}}, 0, 1, false},
         {{{1, 3, 5}, {1, 7, 5}}, 0, 1, true}},
        {"numbers and free lists come back as they were, not as placing alone builds them",
         [](UndoTest& t) {
             for (int x : {3, 5, 7}) place(t.board(), 1, x, 5);
             // Taken off through the board and not by a gesture. Without (3, 5) the tile (5, 5)
             // becomes free and is listed behind (7, 5), and it keeps its number 2 though it is
             // now first.
             t.board().cursorCell = {3, 5};
             removeTileAtCursor(t.board());
             t.addMode();
             // Placing (5, 5) and (7, 5) anew would list [(5, 5), (7, 5)] and number them 1 and 2.
             ASSERT_EQ(freeList(t.board(), 1), (std::vector<Tile>{{1, 7, 5}, {1, 5, 5}}));
             ASSERT_EQ(t.board().firstLayer->tiles->order, 2);
             t.moveTo(5, 9);
         },
         [](UndoTest& t) { t.click(); }, 1, {{{1, 5, 5}, {1, 7, 5}}, 0, 1, true},
         {{{1, 5, 5}, {1, 7, 5}, {1, 5, 9}}, 0, 1, false}},
        {"a drag is one step however far it goes",
         [](UndoTest& t) {
             place(t.board(), 2, 4, 4);
             place(t.board(), 2, 6, 4);
             place(t.board(), 1, 5, 5);
             place(t.board(), 1, 20, 8);
             t.selectLayer(2);
             t.moveTo(5, 8);
         },
         [](UndoTest& t) {
             // From (5, 8) to (8, 9) the pointer goes 3 columns right and 1 row down, so (4, 4)
             // ends at (7, 5) and (6, 4) at (9, 5). Layer 1 is not current and stays where it is.
             t.press();
             t.moveTo(6, 8);
             t.moveTo(7, 9);
             t.moveTo(8, 9);
             t.release();
         },
         1, {{{1, 5, 5}, {1, 20, 8}, {2, 4, 4}, {2, 6, 4}}, 0, 2, true},
         {{{1, 5, 5}, {1, 20, 8}, {2, 7, 5}, {2, 9, 5}}, 0, 2, true}},
        {"a drag that ends where it began, or is refused, is no step",
         [](UndoTest& t) {
             place(t.board(), 1, 127, 5);
             place(t.board(), 1, 20, 5);
             t.selectLayer(1);
             t.moveTo(10, 10);
         },
         [](UndoTest& t) {
             // Column 127 cannot go one further, so both moves to 11 leave the tiles alone and the
             // one back to 10 asks for no shift. The release therefore has nothing to keep as a
             // step.
             t.press();
             t.moveTo(11, 10);  // 128: refused
             t.moveTo(10, 10);
             t.moveTo(11, 10);
             t.release();
         },
         0, {{{1, 127, 5}, {1, 20, 5}}, 0, 1, true}, {{{1, 127, 5}, {1, 20, 5}}, 0, 1, true}},
        {"a double click in add mode is two steps: the tile placed and the tile taken back",
         [](UndoTest& t) {
             place(t.board(), 1, 10, 10);
             t.moveTo(3, 3);
         },
         [](UndoTest& t) {
             // No time passes between the clicks, so the second press is a double one and takes
             // (3, 3) off again. The board ends as it began, yet both steps stay in the history.
             t.click();
             t.click();
         },
         2, {{{1, 10, 10}}, 0, 1, false}, {{{1, 10, 10}}, 0, 1, false}},
        {"a double press carries layer 5 down to layer 2: its removal and exchanges are one step",
         [](UndoTest& t) {
             place(t.board(), 5, 10, 10);
             place(t.board(), 5, 12, 10);
             place(t.board(), 4, 11, 11);
             place(t.board(), 3, 4, 4);
             t.hideLayer(4);
             t.selectLayer(5);
             t.moveTo(8, 3);
         },
         [](UndoTest& t) {
             // This click places a tile at (8, 3), the first step. The press after it is a double
             // one and removes that tile, which opens the second step.
             t.click();
             t.press();
             // Each row down exchanges the carried layer with the one below: 5 with 4, 4 with 3, 3
             // with 2. So (11, 11) moves up to layer 5, (4, 4) to layer 4, and the pair lands on
             // layer 2. The hidden flag travels with its tiles, from bit 3 to bit 4.
             for (int row = 4; row <= 6; ++row) t.moveTo(8, row);
             t.release();
         },
         2, {{{3, 4, 4}, {4, 11, 11}, {5, 10, 10}, {5, 12, 10}}, 1u << 3, 5, true},
         {{{2, 10, 10}, {2, 12, 10}, {4, 4, 4}, {5, 11, 11}}, 1u << 4, 2, true}},
        {"the hidden layers and the current layer go back with a step and forward again",
         [](UndoTest& t) {
             place(t.board(), 1, 10, 10);
             t.selectLayer(1);
             t.moveTo(3, 3);
         },
         [](UndoTest& t) {
             t.click();
             // Choosing and hiding a layer add no steps of their own. The single undo still brings
             // back layer 1 shown and current, and the redo must return to layer 4 with layer 1
             // hidden, the state when undo was pressed and not the one right after the click.
             t.selectLayer(4);
             t.hideLayer(1);
         },
         1, {{{1, 10, 10}}, 0, 1, false}, {{{1, 10, 10}, {1, 3, 3}}, 1u, 4, true}},
        {"a complete load over a board",
         [](UndoTest& t) {
             place(t.board(), 3, 5, 5);
             place(t.board(), 1, 9, 9);
             place(t.board(), 1, 20, 3);
             t.hideLayer(2);
             t.selectLayer(3);
             // The load shows all layers and makes layer 1 current, so its undo has to restore the
             // hidden layer 2 and the current layer 3 along with the three tiles.
             t.offer("complete.mjo", testing_support::twoTileLayout);
         },
         [](UndoTest& t) { t.f().nacist->Click(); }, 1, {{{1, 9, 9}, {1, 20, 3}, {3, 5, 5}}, 1u << 1, 3, false},
         {{{1, 2, 2}, {1, 4, 2}}, 0, 1, true}},
        {"a load cut short",
         [](UndoTest& t) {
             place(t.board(), 3, 5, 5);
             place(t.board(), 1, 9, 9);
             t.hideLayer(2);
             t.selectLayer(3);
             // The text stops after one x value and has no y values. The load leaves an empty
             // board with nothing hidden and layer 3 still current, and since the old tiles are
             // gone it counts as a step.
             t.offer("cut.mjo", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2");
         },
         [](UndoTest& t) { t.f().nacist->Click(); }, 1, {{{1, 9, 9}, {3, 5, 5}}, 1u << 1, 3, true},
         {{}, 0, 3, false}},
        {"a file that is no layout is no step, nor is a save",
         [](UndoTest& t) {
             place(t.board(), 1, 2, 2);
             place(t.board(), 1, 4, 2);
             t.hideLayer(3);
             // Apart from the capital M this has the form of a text that loads, and it is refused
             // without touching the board. The answers are used in the order offered: this one for
             // the load, the next for the save.
             t.offer("unreadable.mjo", "Manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2");
             t.offer("saved.mjo", "");
         },
         [](UndoTest& t) {
             t.f().nacist->Click();
             ASSERT_EQ(t.f().Caption, "Necitelny soubor");
             t.f().ulozit->Click();
             ASSERT_EQ(t.f().Caption, "Vse probehlo vporadku");
         },
         0, {{{1, 2, 2}, {1, 4, 2}}, 1u << 2, 1, true}, {{{1, 2, 2}, {1, 4, 2}}, 1u << 2, 1, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run inside one test, so the fixture does not start afresh between them. The
        // form is replaced and unused dialog answers are dropped here instead.
        form = std::make_unique<TForm1>();
        gui::headless().dialogAnswers.clear();
        c.setup(*this);
        // A failed ASSERT inside a case's lambda only leaves the lambda, so the loop has to stop
        // by itself.
        if (HasFatalFailure()) return;
        // Steps made by the setup must not count, or the size check below would fail and an extra
        // undo would go back into the setup.
        f().history = {};
        const std::string before = describe(f());
        // The file "<<" offers goes back and forth with a load's step, and
        // stays with every other.
        const std::string offeredBefore = f().zapsat.FileName;
        expectLayout(c.before, false);
        c.gestures(*this);
        if (HasFatalFailure()) return;
        const std::string after = describe(f());
        const std::string offeredAfter = f().zapsat.FileName;
        expectLayout(c.after, false);

        // Neither key touches the mode or the caption.
        const bool addMode = f().addMode();
        const std::string caption = f().Caption;
        EXPECT_EQ(f().history.undo.size(), static_cast<std::size_t>(c.steps)) << "steps kept";
        for (int i = 0; i < c.steps; ++i) EXPECT_TRUE(undo());
        EXPECT_EQ(describe(f()), before);
        // With no step the undo keys have nothing to do, so a name that the gestures changed stays
        // as they left it.
        EXPECT_EQ(f().zapsat.FileName, c.steps > 0 ? offeredBefore : offeredAfter) << "the file offered";
        expectLayout(c.before, c.steps > 0);
        EXPECT_EQ(f().addMode(), addMode);
        EXPECT_EQ(f().Caption, caption);
        EXPECT_TRUE(undo()) << "the key is taken even with nothing left to undo";
        EXPECT_EQ(describe(f()), before) << "more undos than steps";

        for (int i = 0; i < c.steps; ++i) redo();
        EXPECT_EQ(describe(f()), after);
        EXPECT_EQ(f().zapsat.FileName, offeredAfter) << "the file offered";
        expectLayout(c.after, c.steps > 0);
        EXPECT_EQ(f().addMode(), addMode);
        EXPECT_EQ(f().Caption, caption);
        redo();
        EXPECT_EQ(describe(f()), after) << "more redos than steps";
        expectCursorConsistent("after the redos");
    }
}

// The save dialog offers the loaded file: going back over a load offers again
// what was offered before it, so a save after the undo cannot silently go
// over the file whose board was just undone.
TEST_F(UndoTest, ALoadUndoneOffersTheFileOfferedBeforeIt) {
    offer("first.mjo", testing_support::twoTileLayout);
    f().nacist->Click();
    const std::string first = f().zapsat.FileName;
    for (int column : {10, 14}) {
        moveTo(column, 10);
        click();
        // Moves the clock past the double-press time, so that each click places a tile and makes a
        // step of its own.
        advance(511);
    }
    const std::string nova = "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=6,8&y=2,2";
    offer("nova.mjo", nova);
    f().nacist->Click();
    const std::string second = f().zapsat.FileName;
    ASSERT_NE(first, second);

    // Back over the second load, the two clicks, the first load; and forward again.
    const std::string offered[] = {second, first, first, first, ""};
    // offered[i] is the name expected i undos back from the end. The first undo takes back the
    // second load, so the name is first; the next two take back clicks, which do not touch it; the
    // fourth returns to before the first load.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(undo());
        EXPECT_EQ(f().zapsat.FileName, offered[i]) << i << " back";
    }
    // Redo reads the same list backwards, from offered[3] to offered[0], so only the last redo,
    // the second load, changes the name to second.
    for (int i = 3; i >= 0; --i) {
        ASSERT_TRUE(redo());
        EXPECT_EQ(f().zapsat.FileName, offered[i]) << i << " forward";
    }

    // Undone again, "<<" and the offered name accepted save the board that
    // now shows into the first file; the file loaded last stays as it was.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(f().ulozit->Enabled);
    gui::headless().dialogAnswers.push_back(f().zapsat.FileName);
    f().ulozit->Click();
    ASSERT_EQ(f().Caption, "Vse probehlo vporadku");
    EXPECT_EQ(testing_support::readFile(second), nova);
    // The first file now holds the two loaded tiles and the two clicked ones, so it can no longer
    // equal the layout of two.
    EXPECT_NE(testing_support::readFile(first), testing_support::twoTileLayout);
}

TEST_F(UndoTest, BothRedoKeysRedoAndANewChangeDropsWhatCouldBeRedone) {
    for (auto [x, y] : {std::pair{3, 3}, {6, 3}, {9, 3}}) {
        moveTo(x, y);
        click();
    }
    EXPECT_TRUE(undo());
    EXPECT_TRUE(undo());
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}}));
    EXPECT_TRUE(f().keyDown('Z', gui::ssCtrl | gui::ssShift));
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}, {1, 6, 3}}));

    // At this point (9, 3) could still be redone. The new click adds a step, and the redo after it
    // must find nothing, though its key is still taken.
    moveTo(3, 8);
    click();
    EXPECT_TRUE(redo());
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}, {1, 6, 3}, {1, 3, 8}})) << "(9, 3) cannot come back";
    undo();
    undo();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}}));
    redo();
    redo();
    // Two steps were undone, so this third redo is one too many and must change nothing.
    redo();
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 3, 3}, {1, 6, 3}, {1, 3, 8}}));
}

TEST_F(UndoTest, TheHistoryKeepsTheLast200StepsAndDropsTheOldest) {
    const int clicks = 205;
    std::string afterFive;
    for (int i = 0; i < clicks; ++i) {
        // Fifty tiles to a row, two cells apart both ways so that none overlap: click 0 goes to
        // (1, 1), 49 to (99, 1), 50 to (1, 3) and 204 to (9, 9).
        board().cursorCell = {1 + 2 * (i % 50), 1 + 2 * (i / 50)};
        advance(511);  // no double press
        click();
        // The state after the fifth click, which is as far back as 200 of the 205 steps can reach.
        if (i == 4) afterFive = describe(f());
    }
    ASSERT_EQ(board().tileCount, clicks);
    const std::string full = describe(f());
    for (int i = 0; i < 200; ++i) undo();
    EXPECT_EQ(board().tileCount, 5);
    EXPECT_EQ(describe(f()), afterFive);
    undo();
    EXPECT_EQ(board().tileCount, 5) << "the five oldest steps are gone";
    // One redo more than there are steps, so the last must leave the full board alone.
    for (int i = 0; i < 201; ++i) redo();
    EXPECT_EQ(describe(f()), full);
}

TEST_F(UndoTest, KeysThatDoNothing) {
    moveTo(3, 3);
    click();
    moveTo(6, 3);
    click();
    const std::string two = describe(f());

    // Other keys and other modifiers are not taken.
    const std::pair<std::uint16_t, gui::TShiftState> others[] = {
        {'Z', 0}, {'Z', gui::ssShift}, {'Z', gui::ssCtrl | gui::ssAlt}, {'Y', gui::ssCtrl | gui::ssAlt},
        {'Y', gui::ssCtrl | gui::ssShift}, {'X', gui::ssCtrl}, {'Z', gui::ssAlt}, {'Y', 0}};
    for (auto [key, shift] : others) {
        EXPECT_FALSE(f().keyDown(key, shift)) << key << " " << shift;
        EXPECT_EQ(describe(f()), two);
    }

    // While a press on the board is held, and while "-" holds the pointer.
    advance(600);
    press();
    EXPECT_TRUE(undo());
    EXPECT_EQ(describe(f()), two) << "undo while the board's button is held";
    // The press began on (6, 3), which already holds a tile, so letting go places nothing and the
    // text in two still holds below.
    release();
    f().pointerDown(f().uberKostku->Left + 5, f().uberKostku->Top + 5, gui::TMouseButton::mbLeft);
    EXPECT_TRUE(f().pointerHeld());
    undo();
    EXPECT_EQ(describe(f()), two) << "undo while a button holds the pointer";
    f().pointerUp(-50, -50, gui::TMouseButton::mbLeft);  // off the button: no click
    ASSERT_TRUE(f().addMode());

    // An undo closes the double-press window: the next press is a first one.
    advance(600);
    moveTo(9, 3);
    click();
    undo();
    EXPECT_EQ(describe(f()), two);
    // No time has passed since the click, so without the undo this press would come within the
    // double-press time.
    press();
    EXPECT_FALSE(f().doublePress);
    release();
    EXPECT_EQ(board().tileCount, 3) << "an ordinary click placed the tile again";

    // The generator mode's unseen window takes no keys.
    form = std::make_unique<TForm1>(TForm1::Mode::generator);
    moveTo(3, 3);
    click();
    ASSERT_EQ(f().history.undo.size(), 1u);
    const std::string placed = describe(f());
    // The click was kept as a step and the key is still reported as taken; what must not happen is
    // a change of the board.
    EXPECT_TRUE(undo());
    EXPECT_EQ(describe(f()), placed);
}

// Gestures, clicks, ticks and both keys at random: every key that changed the
// board is undone by the other one to the exact board, and back again, drawn
// afresh.
TEST_F(UndoTest, KeysInTheMidstOfGesturesAlwaysGoExactlyBackAndForth) {
    // A fixed seed makes a failing step number repeatable.
    std::uint32_t state = 2024;
    auto next = [&](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after short periods. The result lies in 0 to n - 1, and n must not be 0.
        return (state >> 16) % n;
    };
    int changes = 0;
    for (int step = 0; step < 500; ++step) {
        const auto kind = next(16);
        switch (kind) {
            case 0: case 1: case 2:
                // Pixels in the top left corner of the board, so that gestures often meet the same
                // few tiles.
                f().plochaMouseMove(f().plocha, 0, static_cast<int>(next(130)), static_cast<int>(next(90)));
                break;
            case 3: press(); break;
            case 4: release(); break;
            case 5: advance(next(600)); break;
            case 6: next(2) ? addMode() : removeMode(); break;
            case 7: if (!f().buttonHeld) selectLayer(1 + static_cast<int>(next(3))); break;
            case 8: if (!f().buttonHeld && next(4) == 0) hideLayer(1 + static_cast<int>(next(3))); break;
            case 9: case 10:
                // A whole click would break into a gesture still held, so it is left out until the
                // button is released.
                if (f().buttonHeld) break;
                addMode();
                moveTo(1 + static_cast<int>(next(10)), 1 + static_cast<int>(next(7)));
                advance(600);
                click();
                break;
            case 11: {
                // A removal from anywhere in a layer, which placing again alone would not rebuild.
                const std::vector<Tile> layer = tilesOf(board(), board().currentLayer->number);
                // An empty layer must be skipped before the draw below, since next(0) would divide
                // by zero.
                if (f().buttonHeld || layer.empty()) break;
                const auto [n, x, y] = layer[next(static_cast<std::uint32_t>(layer.size()))];
                // Drags can carry tiles beyond the first column or row. The approach from the cell
                // above needs a row of at least 1, hence y of at least 2.
                if (x < 1 || y < 2) break;
                removeMode();
                moveTo(x, y - 1);
                moveTo(x, y);
                advance(600);
                click();
                break;
            }
            default: {
                // Undo is pressed about twice as often as redo, so the run keeps going back into
                // older steps.
                const bool back = next(3) != 0;
                const std::string before = describe(f());
                back ? undo() : redo();
                const std::string after = describe(f());
                // Nothing to go back to, or a gesture holds the keys off: there is no change to
                // reverse.
                if (after == before) break;
                ++changes;
                // The opposite key must give the earlier text exactly, and the first key again the
                // later one. The run then goes on from the state the first press reached.
                back ? redo() : undo();
                ASSERT_EQ(describe(f()), before) << "step " << step;
                back ? undo() : redo();
                ASSERT_EQ(describe(f()), after) << "step " << step;
                expectCursorConsistent("step " + std::to_string(step));
                // The cursor check may fail without stopping the test, so the run ends here rather
                // than repeat the failure on later steps.
                if (HasFailure()) return;
            }
        }
    }
    // Guards the test itself: if the keys hardly ever changed the board, the comparisons above
    // would have passed without proving anything.
    EXPECT_GT(changes, 20) << "the run went back and forth";
}
