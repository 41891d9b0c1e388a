// The keys that tell of the board: P why it cannot be cleared, its stuck
// tiles hatched; N how hard it plays. Headless, with the messages they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/random.h"
#include "ridlayout/translation.h"
#include "tests/editor/editor_fixture.h"

using namespace editor_test;

namespace {

// Messages pile up in the one headless backend, so they are cleared before each test and the
// counts below start from zero.
class BoardKeysTest : public EditorTest {
public:
    BoardKeysTest() { gui::headless().messages.clear(); }
    void key(std::uint16_t k) { f().keyDown(k, 0); }
    // Puts the tiles straight on the board, not through the mouse, then selects layer 1 so that
    // the picture shows them. A refused tile ends this helper, but the test that called it goes
    // on.
    void lay(std::initializer_list<Tile> tiles) {
        for (const auto& [layer, x, y] : tiles) ASSERT_NE(place(board(), layer, x, y), nullptr);
        selectLayer(1);
    }
    // Needs at least one message, so callers assert the number of messages first.
    const gui::HeadlessBackend::Message& lastMessage() const { return gui::headless().messages.back(); }
    // A point of the stripe x + y = 12 across the tile at cell (5, 5) of layer 2.
    gui::TColor stripeOfTile255() const { return pixel(2 * 2 + 4 * 13 + 3 + 6, 4 * 13 - 2 * 2 + 3 + 6); }
};

}  // namespace

TEST_F(BoardKeysTest, AStackedPairIsHatchedUntilTheBoardChanges) {
    // Only the upper tile is free, so there is no pair to take and both tiles remain.
    lay({{1, 5, 5}, {2, 5, 5}});
    // layerColours counts from 0, so entry 1 is layer 2. The point looked at is (65, 57): cell 5
    // starts at 4 * 13 = 52, layer 2 shifts it 4 pixels right and up, and 9 more reach into the
    // tile.
    const gui::TColor layer2 = board().layerColours[1];
    ASSERT_EQ(stripeOfTile255(), gui::clBlack);
    // Drawing a number would move the seed, so an equal seed shows that the key left the form's
    // generator alone.
    const std::uint32_t seed = form->random.seed;
    key('P');
    EXPECT_EQ(form->random.seed, seed) << "a save after the key deals as one without it";
    ASSERT_EQ(gui::headless().messages.size(), 1u);
    EXPECT_EQ(lastMessage().title, "Proč rozložení nejde dohrát");
    EXPECT_TRUE(lastMessage().text.starts_with("nejde dohrát po dvojicích volných kamenů; nejde vzít ani jednu dvojici\n"
                                               "zbude (vrstva sloupec řádek): 2 5 5, 1 5 5\n"))
        << lastMessage().text;
    EXPECT_EQ(stripeOfTile255(), layer2);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 5, 5}, {2, 5, 5}}));

    // Pressed again: the hatching goes, and no message.
    key('P');
    EXPECT_EQ(stripeOfTile255(), gui::clBlack);
    EXPECT_EQ(gui::headless().messages.size(), 1u);

    // A tile placed ends it too.
    key('P');
    ASSERT_EQ(stripeOfTile255(), layer2);
    // Cell (12, 5) is clear of the pair, so the click adds a third tile, and a changed board must
    // end the hatching.
    moveTo(12, 5);
    click();
    EXPECT_EQ(tiles(board()).size(), 3u);
    EXPECT_EQ(stripeOfTile255(), gui::clBlack);
    expectCursorConsistent("after the hatching went");
}

TEST_F(BoardKeysTest, AnOddCountAndAClearableBoardAreSaidSo) {
    lay({{1, 2, 2}, {1, 4, 2}, {1, 6, 2}});
    key('P');
    ASSERT_EQ(gui::headless().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "nejde dohrát: 3 kameny, lichý počet, takže jeden vždy zbude");

    // The fourth tile makes a row that clears from its ends: columns 2 and 8 first, then 4 and 6.
    ASSERT_NE(place(board(), 1, 8, 2), nullptr);
    // The tile was put in past the editor, so the layer is selected again before the picture is
    // kept for comparison.
    selectLayer(1);
    const std::vector<gui::TColor> before = visible();
    key('P');
    ASSERT_EQ(gui::headless().messages.size(), 2u);
    EXPECT_EQ(lastMessage().text, "jde dohrát po dvojicích volných kamenů");
    EXPECT_TRUE(before == visible()) << "a clearable board hatches nothing";
}

// More tiles than the game takes (the editor lets an author place them):
// said so, with no search, which has room for no more than the game's count.
TEST_F(BoardKeysTest, MoreTilesThanTheGameTakesAreSaidSo) {
    // 146 is even, so the odd-count reason cannot be the one given. Each layer takes 80 tiles in
    // 10 columns by 8 rows, two cells apart. The last, k = 145, has i = 65 and lands on layer 2 at
    // (11, 13).
    for (int k = 0; k < maxTiles + 2; ++k) {
        const int layer = 1 + k / 80, i = k % 80;
        ASSERT_NE(place(board(), layer, 1 + 2 * (i % 10), 1 + 2 * (i / 10)), nullptr) << k;
    }
    selectLayer(1);
    const std::vector<gui::TColor> before = visible();
    key('P');
    ASSERT_EQ(gui::headless().messages.size(), 1u);
    EXPECT_EQ(lastMessage().title, "Proč rozložení nejde dohrát");
    EXPECT_EQ(lastMessage().text, "146 kamenů\npočet kamenů, který hra nebere") << lastMessage().text;
    EXPECT_TRUE(before == visible()) << "nothing is hatched";
}

TEST_F(BoardKeysTest, DoNothingWhileAButtonIsHeldOrInTheGenerator) {
    lay({{1, 5, 5}, {2, 5, 5}});
    moveTo(9, 9);
    // The button goes down on an empty cell and stays down while both keys are sent.
    press();
    key('P');
    key('N');
    release();
    EXPECT_TRUE(gui::headless().messages.empty());
    // The new form starts with an empty board, so the pair is laid again before the keys are tried
    // in generator mode.
    form = std::make_unique<TForm1>(TForm1::Mode::generator);
    lay({{1, 5, 5}, {2, 5, 5}});
    key('P');
    key('N');
    EXPECT_TRUE(gui::headless().messages.empty());
}

TEST_F(BoardKeysTest, HowHardABoardPlaysIsToldWithTheFiguresOfStats) {
    // Every deal of two tiles side by side clears.
    lay({{1, 2, 2}, {1, 4, 2}});
    const std::vector<gui::TColor> before = visible();
    // The figures come from a run with a seed of its own, 1 as the message says. That keeps the
    // text the same on each run and the form's generator where it was.
    const std::uint32_t seed = form->random.seed;
    key('N');
    EXPECT_EQ(form->random.seed, seed);
    ASSERT_EQ(gui::headless().messages.size(), 1u);
    EXPECT_EQ(lastMessage().title, "Jak těžké je rozložení");
    EXPECT_EQ(lastMessage().text,
              "2 kameny\n"
              "kameny ve vrstvách (1 až 7): 2 0 0 0 0 0 0\n"
              "volné na začátku: 2\n"
              "dohráno náhodnou hrou: 50 rozdání, jak je rozdává hra, každé zahrané 200krát (semínko 1):\n"
              "  medián 100,0 % (rozsah 95 %: 100,0 % až 100,0 %)\n"
              "  10. percentil 100,0 % (rozsah 95 %: 100,0 % až 100,0 %)\n"
              "  90. percentil 100,0 % (rozsah 95 %: 100,0 % až 100,0 %)\n"
              "  podíl jednoho rozdání je změřen s přesností na 0,9 procentního bodu (95 %)\n"
              "Náhodný hráč není člověk: podle těchto čísel rozložení porovnávejte, nečtěte je jako šanci hráče.");
    EXPECT_TRUE(before == visible()) << "the key leaves the board as it was";

    // A board that cannot be dealt says why.
    ASSERT_NE(place(board(), 2, 2, 2), nullptr);
    // The new tile covers (2, 2), which leaves two free ones: itself and (4, 2). Three tiles
    // cannot be dealt, and the message ends with the same reason the P key gives for an odd count.
    key('N');
    ASSERT_EQ(gui::headless().messages.size(), 2u);
    EXPECT_TRUE(lastMessage().text.ends_with("\nvolné na začátku: 2\n"
                                             "dohráno náhodnou hrou: bez čísla, hra rozložení nedokáže rozdat: plochu "
                                             "nejde dohrát: 3 kameny, lichý počet, takže jeden vždy zbude"))
        << lastMessage().text;
}

// A real layout of 144 tiles: the figures of its deals, below every deal clearing.
TEST_F(BoardKeysTest, HowHardARealLayoutPlays) {
    std::ifstream in(std::string(RIDTOOL_LAYOUTS) + "/turtle.txt");
    ASSERT_TRUE(in) << "no turtle.txt in " << RIDTOOL_LAYOUTS;
    std::vector<Tile> layout;
    int minColumn = 1000, minRow = 1000;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int layer = 0, column = 0, row = 0;
        // A line that does not begin with three numbers is passed over without an error. A tile
        // lost that way would show in the total of 144 below.
        if (line.empty() || line[0] == '#' || !(fields >> layer >> column >> row)) continue;
        layout.emplace_back(layer, column, row);
        minColumn = std::min(minColumn, column), minRow = std::min(minRow, row);
    }
    // Moves the layout so that its smallest column and row become 1. With a smallest column of 4,
    // for example, column 6 becomes 6 - 4 + 1 = 3.
    for (const auto& [layer, column, row] : layout)
        ASSERT_NE(place(board(), layer, column - minColumn + 1, row - minRow + 1), nullptr);
    selectLayer(1);
    key('N');
    ASSERT_EQ(gui::headless().messages.size(), 1u);
    const std::string& text = lastMessage().text;
    // The layers add up to the total: 87 + 36 + 16 + 4 + 1 = 144.
    EXPECT_TRUE(text.starts_with("144 kamenů\nkameny ve vrstvách (1 až 7): 87 36 16 4 1 0 0\n")) << text;
    EXPECT_NE(text.find("\n  medián "), std::string::npos) << text;
    // The percentages themselves are not pinned down. A tenth percentile below 100 is enough to
    // show that some deals are not cleared in every play.
    EXPECT_EQ(text.find("\n  10. percentil 100,0 %"), std::string::npos) << "a figure, not every deal clearing: " << text;
    EXPECT_TRUE(text.ends_with("nečtěte je jako šanci hráče.")) << text;
}
