// The import inside the test process, where the search's budget can be lowered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/search.h"
#include "editor/Unit1.h"
#include "platform/gui/headless.h"
#include "platform/os/os.h"
#include "platform/os/random.h"
#include "ridlayout/commands.h"
#include "ridlayout/sources.h"
#include "tests/ridlayout/run.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"

using ridlayout_test::Folder;

TEST(RidlayoutImportInProcess, WritesTheBytesOfTheEditorsSave) {
    // The turtle's smallest column and row are 1 already, so no shift tells
    // the two apart: the import of its text and the game's re-deal of the same
    // tiles, placed in the same order, from the same seed.
    std::ifstream in(std::string(RIDTOOL_LAYOUTS) + "/turtle.txt");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto tiles = ridlayout_test::tilesOfText(text);
    ASSERT_EQ(tiles.size(), 144u);
    std::string minimal = "manual=1&v=87,36,16,4,1,0,0", p = "&p=", x = "&x=", y = "&y=";
    for (const auto& t : tiles) {
        p += std::to_string(t.layer) + ",";
        x += std::to_string(t.x) + ",";
        y += std::to_string(t.y) + ",";
    }
    p.pop_back(), x.pop_back(), y.pop_back();
    minimal += p + x + y;
    for (bool deal : {false, true}) {
        SCOPED_TRACE(deal ? "dealt" : "not dealt");
        Folder dir;
        dir.write("turtle.txt", text);
        testing::internal::CaptureStdout();
        ASSERT_EQ(ridlayout::importLayouts({dir.path("turtle.txt")}, {dir.dir.string(), deal, 77u}), 0);
        testing::internal::GetCapturedStdout();

        // The game's re-deal, or the editor's save through its dialog into
        // the program's folder.
        TForm1 form(deal ? TForm1::Mode::generator : TForm1::Mode::editor);
        testing_support::TempFile source(minimal);
        if (deal)
            form.otevrit.FileName = source.path;
        else
            gui::headless().dialogAnswers.push_back(source.path);
        form.nacist->Click();
        ASSERT_EQ(form.board.tileCount, 144);
        const std::string target =
            deal ? source.path : platform::exeFolder() + "same-bytes-" + std::to_string(platform::processId()) + ".mjo";
        if (!deal) gui::headless().dialogAnswers.push_back(target);
        form.random.seed = 77u;
        form.ulozit->Click();
        EXPECT_EQ(form.Caption, "Vse probehlo vporadku");
        EXPECT_EQ(dir.read("turtle.mjo"), testing_support::readFile(target));
        if (!deal) std::filesystem::remove(target);
    }
}

TEST(RidlayoutImportInProcess, ASearchThatGivesUpRefusesTheLayout) {
    Folder in;
    in.write("row.txt", "1 1 1\n1 3 1\n1 5 1\n1 7 1\n");
    in.write("pair.txt", "1 1 1\n1 3 1\n");
    const std::int64_t saved = searchNodeBudget;
    searchNodeBudget = 0;
    testing::internal::CaptureStderr();
    const int code = ridlayout::importLayouts({in.path("row.txt")}, {in.dir.string(), false, 1u});
    const std::string err = testing::internal::GetCapturedStderr();
    searchNodeBudget = saved;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "ridlayout: " + in.path("row.txt") +
                       ": refused: the search gave up before it found an order of removal or proved there is none\n");
    EXPECT_EQ(in.listing(), (std::vector<std::string>{"pair.txt", "row.txt"}));
    // With the budget back the same layout is written.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ridlayout::importLayouts({in.path("row.txt")}, {in.dir.string(), false, 1u}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("wrote"), std::string::npos);
    EXPECT_EQ(in.listing(), (std::vector<std::string>{"pair.txt", "row.mjo", "row.txt"}));
}

// A small map of wide elements: expanded only up to the first tile past the
// game's limits, so what it costs does not grow with what it spans.
TEST(RidlayoutImportInProcess, AMapIsExpandedOnlyUpToItsLimits) {
    std::string wide = "<mahjongg><map name=\"wide\">";
    for (int k = 0; k < 10; ++k)
        wide += "<block left=\"-1000\" right=\"1000\" top=\"-1000\" bottom=\"1000\" z=\"" + std::to_string(k % 7) +
                "\"/>";
    wide += "</map><map name=\"high\"><tile x=\"0\" y=\"0\" z=\"7\"/><tile x=\"1\" y=\"0\"/></map>";
    wide += "<map name=\"full\"><block left=\"0\" right=\"11\" top=\"0\" bottom=\"11\"/></map></mahjongg>";
    const ridlayout::SourceFile file = ridlayout::parseSource(wide);
    ASSERT_EQ(file.layouts.size(), 3u) << file.fault;
    EXPECT_EQ(file.layouts[0].fault, "more than the game's 144 tiles");
    EXPECT_LE(file.layouts[0].tiles.size(), ridlayout::expandLimit);
    EXPECT_EQ(file.layouts[1].fault, "<tile> lies on layer 8, out of the game's layers 1 to 7");
    EXPECT_EQ(file.layouts[2].fault, "");
    EXPECT_EQ(file.layouts[2].tiles.size(), 144u) << "exactly the limit is a layout";
}
