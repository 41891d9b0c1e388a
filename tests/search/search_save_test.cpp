// The save's answer when the search gives up: its own caption, and the file
// left as it was, in the editor and in the generator mode alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/search.h"
#include "editor/Unit1.h"
#include "platform/gui/headless.h"
#include "platform/os/os.h"
#include "platform/os/random.h"
#include "tests/search/search_boards.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"

namespace fs = std::filesystem;
using namespace searchboards;
using testing_support::TempFile;

namespace {

// Swaps the global node budget for the life of one object. The old value is copied to saved before
// the constructor body overwrites it, and the destructor puts it back however the scope ends, so
// later tests see the usual budget.
struct Budget {
    explicit Budget(std::int64_t nodes) : saved(searchNodeBudget) { searchNodeBudget = nodes; }
    ~Budget() { searchNodeBudget = saved; }
    std::int64_t saved;
};

}  // namespace

TEST(SearchSave, GivingUpKeepsTheFileAndSaysSo) {
    gui::headless().dialogAnswers.clear();
    struct Case {
        const char* name;
        Tiles tiles;
        std::int64_t budget;
        const char* caption;
    };
    // Each board comes twice, so the budget alone decides its caption: the eight dead tiles give
    // up at 3 nodes, but are proven unclearable at the default.
    const Case cases[] = {
        {"clearable, budget too small", revisitingFourteen(), 5, "Reseni nenalezeno vcas"},
        {"unclearable, budget too small", deadCoreOfEight(), 3, "Reseni nenalezeno vcas"},
        {"unclearable, proven", deadCoreOfEight(), defaultSearchNodeBudget, "Neexistuje reseni"},
        {"clearable, budget enough", revisitingFourteen(), defaultSearchNodeBudget, "Vse probehlo vporadku"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1 form(TForm1::Mode::generator);
        build(form.board, c.tiles);
        TempFile file("old content");
        form.zapsat.FileName = file.path;
        // The seed fixes the random draws, so how far the search gets in 5 nodes is the same on
        // each run.
        form.random.seed = 0;
        {
            Budget budget(c.budget);
            form.ulozit->Click();
        }
        EXPECT_EQ(form.Caption, c.caption);
        // The std::string makes this compare text; two bare char pointers would compare addresses.
        if (std::string(c.caption) == "Vse probehlo vporadku")
            EXPECT_NE(testing_support::readFile(file.path), "old content");
        else
            EXPECT_EQ(testing_support::readFile(file.path), "old content");
    }
}

TEST(SearchSave, TheGeneratorAnswersEveryRealLayoutAsAProcess) {
    // The tool as the game runs it, on each real layout: written, exit 0.
    for (const auto& f : corpusFiles(RIDTOOL_LAYOUTS)) {
        SCOPED_TRACE(f.filename().string());
        std::string file = layoutFileOf(readCorpusLayout(f.string()));
        testing_support::GameFolder game;
        game.write("a.mjo", file);
        ASSERT_EQ(game.run({"generator", game.path("a.mjo").string()}), 0) << game.lastError();
        // The input begins with "manual=1&", also nine characters, so a file left unwritten fails
        // here even after exit 0.
        EXPECT_EQ(game.read("a.mjo").substr(0, 9), "manual=0&");
    }
}
