/*
 * Checks the text form of a layout in both directions, and the deal of faces that such a text can
 * carry. Boards are built tile by tile and written with formatLayout, or a text goes into a
 * temporary file and the form's nacist button loads it. The form tests follow one path: set
 * otevrit.FileName or zapsat.FileName, click, then compare Caption, the board and the file on
 * disk. A save in an editor mode takes its target from the shared queue dialogAnswers instead, so
 * an answer has to be queued before the click.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "analysis/numbering.h"
#include "analysis/search.h"
#include "editor/Unit1.h"
#include "layoutfile/writer.h"
#include "platform/os/convert.h"
#include "platform/gui/headless.h"
#include "platform/os/os.h"
#include "platform/os/random.h"
#include "tests/core/boards.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"

namespace fs = std::filesystem;
using boards::place;
using testing_support::readFile;
using testing_support::TempFile;

namespace {

const std::string workedExample = testing_support::twoTileLayout;
// Each k list starts with the number of empty neighbour slots before the first filled one, then
// gives the orders of the neighbours. k11=2,2 skips slots 1 and 2 and names tile 2 in slot 3;
// k12=0,1 names tile 1 in slot 1. One side contact scores 2, and 2 / 3 in whole numbers makes
// slozit 0.
const std::string workedExampleDealt =
    "manual=0&v=2,0,0,0,0,0,0&o=17,17&i=1,2&p=1,1&x=2,4&y=2,2&l=1,2&e=1,1&k11=2,2&k12=0,1&ok=1&slozit=0";

// Takes the two steps the writer tests need before formatLayout: number the tiles of each layer,
// then find an order of removal. The ASSERT returns from this helper alone, so the calling test
// runs on after a failed search.
void prepare(TBoard& b) {
    for (TLayer* l = b.firstLayer; l; l = l->above) numberTiles(*l);
    platform::Random random;
    ASSERT_EQ(findRemovalOrder(b, random), SearchResult::found);
}

// Walks the layers from the lowest up and each layer's list in its own order, so the comparisons
// below also pin down the order of tiles within a layer.
std::vector<std::tuple<int, int, int>> positions(const TBoard& b) {
    std::vector<std::tuple<int, int, int>> out;
    for (TLayer* l = b.firstLayer; l; l = l->above)
        for (TTile* t = l->tiles; t; t = t->next) out.emplace_back(l->number, t->x, t->y);
    return out;
}

}  // namespace

TEST(LayoutWriter, WorkedExampleWithoutAndWithADeal) {
    TBoard b;
    place(b, 1, 2, 2);
    place(b, 1, 4, 2);
    prepare(b);
    EXPECT_EQ(formatLayout(b, nullptr), workedExample);
    FaceTable deal{};
    // Pairs are counted from 1. Entry 1 goes to the only pair of this board and gives both tiles
    // face 17, hence o=17,17.
    deal[1] = {17, 17};
    EXPECT_EQ(formatLayout(b, &deal), workedExampleDealt);
}

TEST(LayoutWriter, NeighbourListsAndScore) {
    // t on layer 2 with tiles in its slots 9 and 12 only, and a row of three below.
    TBoard b;
    place(b, 1, 1, 9);
    place(b, 1, 3, 9);
    place(b, 1, 5, 9);
    place(b, 1, 7, 9);
    TTile* t = place(b, 2, 10, 5);
    place(b, 3, 9, 4);
    place(b, 3, 11, 6);
    // A tile with no neighbours, which also brings the count to an even 8 so that a removal order
    // can exist. It is placed last and yet is the one written as k11, so a tile's order is not its
    // order of placing.
    place(b, 1, 20, 20);
    ASSERT_EQ(b.tileCount, 8);
    prepare(b);
    std::string text = formatLayout(b, nullptr);
    const std::string key = "&k2" + std::to_string(t->order) + "=";
    auto at = text.find(key);
    ASSERT_NE(at, std::string::npos) << text;
    auto end = text.find('&', at + 1);
    // The 8 stands for the empty slots 1 to 8. Slot 9 holds the head of layer 3's list, 10 and 11
    // are written as zeros, and 12 holds the next tile. Empty slots after the last filled one are
    // left out.
    auto above1 = b.layer(3)->tiles, above2 = b.layer(3)->tiles->next;
    EXPECT_EQ(text.substr(at + key.size(), end - at - key.size()),
              "8," + std::to_string(above1->order) + ",0,0," + std::to_string(above2->order));
    // Three side contacts: A = 6; two stacks: B = 4.
    EXPECT_TRUE(text.ends_with("&ok=1&slozit=" + std::to_string(6 / 3 + 4 / 2))) << text;
    EXPECT_NE(text.find("&k11=&"), std::string::npos) << "a lone tile writes an empty list: " << text;
}

// The 72 pairs make 144 tiles: faces 1 to 34 four times each give 136, and 35 to 42 once each give
// the other 8.
TEST(Deal, EveryFaceOnceOrFourTimesPairedWithinItsGroup) {
    for (std::uint32_t seed : {0u, 1u, 777u, 0x9e3779b9u}) {
        platform::Random random{seed};
        FaceTable t = dealFaces(random);
        std::map<int, int> count;
        for (int d = 1; d <= 72; ++d) {
            int a = t[static_cast<std::size_t>(d)][0], b = t[static_cast<std::size_t>(d)][1];
            ++count[a];
            ++count[b];
            // Testing both sides catches a mixed pair such as 34 with 35. Above 34 the groups are
            // 35 to 38 and 39 to 42, and a difference of 2 leaves only 35-37, 36-38, 39-41 and
            // 40-42.
            if (a <= 34 || b <= 34) {
                EXPECT_EQ(a, b) << seed;
            } else {
                EXPECT_EQ((a - 35) / 4, (b - 35) / 4) << seed;
                EXPECT_EQ(std::abs(a - b), 2) << "35 with 37, 36 with 38 ...";
            }
        }
        for (int f = 1; f <= 42; ++f) EXPECT_EQ(count[f], f <= 34 ? 4 : 1) << f;
    }
    platform::Random random{42};
    FaceTable first = dealFaces(random);
    // Putting the seed back rewinds the generator, so the second deal must repeat the first.
    random.seed = 42;
    EXPECT_EQ(dealFaces(random), first) << "the deal follows the generator's seed";
}

class FormTest : public ::testing::Test {
protected:
    // The headless backend outlives a single test, so an answer left in the queue would be taken
    // by a later save. The form below is in generator mode, where both buttons use the FileName
    // set beforehand and ask nothing.
    void SetUp() override { gui::headless().dialogAnswers.clear(); }
    TForm1 form{TForm1::Mode::generator};
};

TEST_F(FormTest, LoadsTheWorkedExampleOverOtherTiles) {
    // A tile and a hidden layer that the file knows nothing of: the load has to drop the one and
    // show the other again.
    place(form.board, 3, 9, 9);
    form.setHidden(*form.board.layer(4), true);
    TempFile file(workedExampleDealt);
    form.otevrit.FileName = file.path;
    form.nacist->Click();
    EXPECT_EQ(form.Caption, "Vse probehlo vporadku");
    EXPECT_EQ(positions(form.board), (std::vector<std::tuple<int, int, int>>{{1, 2, 2}, {1, 4, 2}}));
    TTile* t1 = form.board.firstLayer->tiles;
    // The load links neighbours too: slot 3 of the left tile is the tile two columns to its right.
    // Each of the two has one side open, so both are free.
    EXPECT_EQ(t1->neighbours[3], t1->next);
    EXPECT_EQ(boards::freeList(form.board, 1).size(), 2u);
    EXPECT_EQ(form.board.currentLayer, form.board.firstLayer);
    EXPECT_TRUE(form.ulozit->Enabled);
    EXPECT_FALSE(form.hidden(*form.board.layer(4)));
    // The loaded path becomes the save target, so in this mode the next save goes back to the same
    // file.
    EXPECT_EQ(form.zapsat.FileName, file.path);
}

// The two failures differ in what they leave behind. "Necitelny soubor" keeps the old board and
// the save button, while "Nenadaly konec souboru" comes with the board already emptied and saving
// turned off.
TEST_F(FormTest, LoadOutcomes) {
    struct Case {
        const char* name;
        std::string file;
        const char* caption;  // null: left as it was
        bool boardKept;
        bool canSave;
    };
    const std::string many = [] {
        std::string s;
        for (int i = 0; i < 145; ++i) s += (i ? ",1" : "1");
        return s;
    }();
    // The \x1a ends the text for the reader, so the y list behind it is not seen and the file
    // counts as cut short. A header of fewer than the eight characters of manual=1 is unreadable
    // instead. In the case with v=3, p names a layer for only two of the three tiles.
    const Case cases[] = {
        {"cut short", "manual=1", "Nenadaly konec souboru", false, false},
        {"empty", "", "Necitelny soubor", true, true},
        {"short header", "manua", "Necitelny soubor", true, true},
        {"capital M", "Manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2", "Necitelny soubor", true, true},
        {"end of text before y", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4\x1a&y=2,2", "Nenadaly konec souboru", false, false},
        {"no tiles but complete", "manual=1&v=0,0,0,0,0,0,0&y=", "Vse probehlo vporadku", false, true},
        {"list of 145 values", "manual=1&v=2,0,0,0,0,0,0&o=" + many + "&p=1,1&x=2,4&y=2,2", "Necitelny soubor", true, true},
        {"fewer rows than tiles", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2", "Necitelny soubor", true, true},
        {"fewer layers than tiles", "manual=1&v=3&p=1,1&x=2,4,6&y=2,2,2", "Necitelny soubor", true, true},
        {"layer 0", "manual=1&v=2,0,0,0,0,0,0&p=0,1&x=2,4&y=2,2", "Necitelny soubor", true, true},
        {"layer 8", "manual=1&v=2,0,0,0,0,0,0&p=1,8&x=2,4&y=2,2", "Necitelny soubor", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1 f(TForm1::Mode::generator);
        place(f.board, 2, 9, 9);
        // Saving is switched on first, so a disabled button afterwards is the work of the load.
        f.offerSave(true);
        f.Caption = "before";
        TempFile file(c.file);
        f.otevrit.FileName = file.path;
        f.nacist->Click();
        EXPECT_EQ(f.Caption, c.caption);
        EXPECT_EQ(positions(f.board).size(), c.boardKept ? 1u : 0u);
        EXPECT_EQ(f.board.tileCount, c.boardKept ? 1 : 0);
        EXPECT_EQ(f.ulozit->Enabled, c.canSave);
    }
}

TEST_F(FormTest, ReadsTokensAsTheirFirstFourCharactersInEightBits) {
    // 12345 is cut to 1234, and 1234 - 4 * 256 = 210 reads as -46 in a signed byte. A sign and
    // leading blanks are accepted: +7 gives 7, and 9 after two blanks gives 9.
    TempFile file("manual=1&v=3,0,0,0,0,0,0&o=1,2,3&p=1,1,2&x=12345,-3,5&y=3,+7,  9");
    form.otevrit.FileName = file.path;
    form.nacist->Click();
    ASSERT_EQ(form.Caption, "Vse probehlo vporadku");
    EXPECT_EQ(positions(form.board), (std::vector<std::tuple<int, int, int>>{{1, -46, 3}, {1, -3, 7}, {2, 5, 9}}));
}

// The tiles to place are the 8-bit sum of the first seven "v" values: what a
// sum past 255 leaves is the count, and an eighth value is not counted.
TEST_F(FormTest, TheTilesToPlaceAreTheEightBitSumOfV) {
    // 255 + 3 and 128 + 128 + 2 are both 258, which leaves 2. In the last case the 2 stands in the
    // seventh place, yet both tiles go to layer 1, because p decides the layer.
    for (const char* v : {"2,0,0,0,0,0,0", "255,3,0,0,0,0,0", "128,128,2", "0,0,0,0,0,0,2,7"}) {
        SCOPED_TRACE(v);
        TForm1 f(TForm1::Mode::generator);
        TempFile file(std::string("manual=1&v=") + v + "&p=1,1&x=2,4&y=2,2");
        f.otevrit.FileName = file.path;
        f.nacist->Click();
        EXPECT_EQ(f.Caption, "Vse probehlo vporadku");
        EXPECT_EQ(positions(f.board), (std::vector<std::tuple<int, int, int>>{{1, 2, 2}, {1, 4, 2}}));
    }
}

TEST_F(FormTest, ATileAtAnOccupiedPositionIsRefused) {
    TempFile file("manual=1&v=2,0,0,0,0,0,0&p=1,1&x=4,4&y=2,2");
    form.otevrit.FileName = file.path;
    form.nacist->Click();
    EXPECT_EQ(form.board.tileCount, 1);
}

TEST_F(FormTest, ABadNumberAbandonsTheLoad) {
    place(form.board, 1, 9, 9);
    // Unlike the faults told in Caption, a token that is no number throws out of Click, and so
    // does a missing file.
    TempFile file("manual=1&v=1,0,0,0,0,0,0&p=1&x=a&y=1");
    form.otevrit.FileName = file.path;
    EXPECT_THROW(form.nacist->Click(), platform::ConvertError);
    EXPECT_EQ(form.board.tileCount, 1);
    form.otevrit.FileName = file.path + ".missing";
    EXPECT_THROW(form.nacist->Click(), platform::IoError);
}

TEST_F(FormTest, SavesWithADealOnlyWhenAsked) {
    // The mode as ridtool gives it for the word after the access word.
    struct Case {
        TForm1::Mode mode;
        const char* manual;
    };
    const Case cases[] = {{TForm1::editorMode(""), "manual=1"},
                          {TForm1::editorMode("LOKAL"), "manual=0"},
                          {TForm1::editorMode("Lokal"), "manual=0"},
                          {TForm1::Mode::generator, "manual=0"}};
    for (const Case& c : cases) {
        TForm1 f(c.mode);
        const bool generator = c.mode == TForm1::Mode::generator;
        place(f.board, 1, 2, 2);
        place(f.board, 1, 4, 2);
        // The process id keeps runs side by side from sharing a file. The name lies in the
        // program's folder because the editor refuses to save elsewhere.
        const std::string target = platform::exeFolder() + "saved-" + std::to_string(platform::processId()) + ".mjo";
        f.zapsat.FileName = target;
        if (!generator) gui::headless().dialogAnswers.push_back(target);
        f.ulozit->Click();
        EXPECT_EQ(f.Caption, "Vse probehlo vporadku");
        std::string written = readFile(target);
        fs::remove(target);
        EXPECT_EQ(written.substr(0, 8), c.manual);
        if (!generator && std::string(c.manual) == "manual=1") {
            EXPECT_EQ(written, workedExample);
        }
        // The faces are random, so only the place of the o list is checked: manual=0 takes 8
        // characters, &v= takes 3 and the seven counts 13, which puts &o= at offset 24. From &i=
        // on, the text equals that of a save without a deal.
        if (std::string(c.manual) == "manual=0") {
            EXPECT_EQ(written.substr(24, 3), "&o=");
            EXPECT_EQ(written.substr(written.find("&i=")), workedExample.substr(workedExample.find("&i=")));
        }
    }
}

TEST_F(FormTest, SaveTargetChecks) {
    TForm1 editor;  // the author's window: the save asks its dialog
    place(editor.board, 1, 2, 2);
    place(editor.board, 1, 4, 2);
    const std::string stem = platform::exeFolder() + "check-" + std::to_string(platform::processId());
    const char* outside = "Zapisujete do adresare, ze ktereho nemuze Flash cist";
    struct Case {
        std::string answer;
        std::string written;  // empty: nothing written
        const char* caption;
    };
    TempFile elsewhere("", "x.mjo");
    // The extension is matched without regard to case and kept as typed, while c.txt keeps its
    // ending and gets .mjo after it. Even a subfolder of the program's folder counts as outside.
    const Case cases[] = {
        {stem + "a", stem + "a.mjo", "Vse probehlo vporadku"},
        {stem + "b.MJO", stem + "b.MJO", "Vse probehlo vporadku"},
        {stem + "c.txt", stem + "c.txt.mjo", "Vse probehlo vporadku"},
        {elsewhere.path, "", outside},
        {platform::exeFolder() + "sub/d.mjo", "", outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        editor.Caption = "before";
        // A successful save clears the open name and a refused one leaves it, so a preset value
        // tells the two apart.
        editor.otevrit.FileName = "preset";
        gui::headless().dialogAnswers.push_back(c.answer);
        editor.ulozit->Click();
        EXPECT_EQ(editor.Caption, c.caption);
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(c.written));
            EXPECT_EQ(editor.zapsat.FileName, c.written);
            EXPECT_EQ(editor.otevrit.FileName, "");
            fs::remove(c.written);
        } else {
            EXPECT_EQ(editor.otevrit.FileName, "preset");
        }
    }
    EXPECT_FALSE(fs::exists(elsewhere.path));

    // Cancelled: nothing at all.
    editor.Caption = "before";
    gui::headless().dialogAnswers.push_back(std::nullopt);
    editor.ulozit->Click();
    EXPECT_EQ(editor.Caption, "before");

    // Read-only target: refused, file kept.
    const std::string locked = stem + "locked.mjo";
    platform::replaceFile(locked, "old");
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    gui::headless().dialogAnswers.push_back(locked);
    editor.ulozit->Click();
    EXPECT_EQ(editor.Caption, "Chybne atributy souboru");
    EXPECT_EQ(readFile(locked), "old");
    fs::remove(locked);
}

TEST_F(FormTest, RefusedBoardsLeaveTheFileAlone) {
    struct Case {
        int tiles;
        const char* caption;
    };
    // 0, 1 and 146 are refused for their count. 3 passes that check, but an odd number cannot be
    // removed in pairs.
    for (Case c : {Case{0, "Nepovoleny pocet kostek"}, Case{1, "Nepovoleny pocet kostek"},
                   Case{3, "Neexistuje reseni"}, Case{146, "Nepovoleny pocet kostek"}}) {
        TForm1 f(TForm1::Mode::generator);
        // Fills 12 columns by 6 rows two cells apart, 72 tiles a layer, so no tile takes another's
        // place and the count is exact. The last of 146, i = 145, falls on layer 3 at (3, 1).
        for (int i = 0; i < c.tiles; ++i) place(f.board, 1 + i / 72, 1 + 2 * (i % 12), 1 + 2 * ((i / 12) % 6));
        ASSERT_EQ(f.board.tileCount, c.tiles);
        TempFile file("old content");
        f.zapsat.FileName = file.path;
        f.ulozit->Click();
        EXPECT_EQ(f.Caption, c.caption) << c.tiles;
        EXPECT_EQ(readFile(file.path), "old content") << c.tiles;
    }
}

TEST_F(FormTest, AFailedWriteIsNotReportedAsSaved) {
    place(form.board, 1, 2, 2);
    place(form.board, 1, 4, 2);
    form.Caption = "before";
    // The folder does not exist, so the write throws out of Click. The caption must be set only
    // after the write, or it would tell of a save that never happened.
    form.zapsat.FileName = (fs::temp_directory_path() / "no-such-folder-ridtool" / "x.mjo").string();
    EXPECT_THROW(form.ulozit->Click(), platform::IoError);
    EXPECT_EQ(form.Caption, "before");
}
