/*
 * Runs the generator mode on layout files in a scratch game folder and judges it from outside, by
 * exit code, error text, file contents and folder listing. The layouts come from the corpus or
 * from short strings in the game's own format, and replay::checkDealtFile compares a dealt file
 * with the tiles it was made from. The tests hold one rule in common: after a run the named file
 * is either its old text or a complete deal. Extra files in the folder count as failures, apart
 * from the one temporary a killed run may leave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "tests/core/layout_replay.h"
#include "tests/support/gamefolder.h"

namespace fs = std::filesystem;
using testing_support::GameFolder;

namespace {

// Sorted because a directory is listed in no fixed order; front() in the kill test then picks the
// same layout each time.
std::vector<fs::path> corpus() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(RIDTOOL_LAYOUTS))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

const std::string twoTiles = "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2";

}  // namespace

TEST(Generator, DealsEveryRealLayoutSoundly) {
    auto files = corpus();
    // Checked before the loop's results count for anything: with an empty folder the loop would
    // pass without dealing once.
    ASSERT_EQ(files.size(), 10u) << "the shared layouts are missing";
    for (const fs::path& source : files) {
        SCOPED_TRACE(source.filename().string());
        auto tiles = replay::readCorpusLayout(source.string());
        ASSERT_EQ(tiles.size(), 144u);
        GameFolder game;
        game.write("layout.mjo", replay::minimalLayoutFile(tiles));
        ASSERT_EQ(game.run({"generator", game.path("layout.mjo").string()}), 0) << game.lastError();
        const std::string first = game.read("layout.mjo");
        EXPECT_EQ(replay::checkDealtFile(first, tiles), std::vector<std::string>{}) << first;
        // A dealt file deals again, differently.
        ASSERT_EQ(game.run({"generator", game.path("layout.mjo").string()}), 0) << game.lastError();
        const std::string second = game.read("layout.mjo");
        EXPECT_EQ(replay::checkDealtFile(second, tiles), std::vector<std::string>{});
        EXPECT_NE(first, second);
        EXPECT_EQ(game.listing(), std::vector<std::string>{"layout.mjo"});
    }
}

TEST(Generator, ReplacesTheFileWholeInsteadOfRewritingIt) {
    GameFolder game;
    game.write("a.mjo", twoTiles);
    // The hard link is a second name for the same data. Writing into a.mjo in place would change
    // what old-link reads; putting a new file under the name a.mjo leaves the old text there.
    fs::create_hard_link(game.path("a.mjo"), game.path("old-link"));
    ASSERT_EQ(game.run({"generator", game.path("a.mjo").string()}), 0) << game.lastError();
    EXPECT_EQ(game.read("old-link"), twoTiles);
    EXPECT_EQ(game.read("a.mjo").substr(0, 8), "manual=0");
    EXPECT_EQ(game.listing(), (std::vector<std::string>{"a.mjo", "old-link"}));
}

TEST(Generator, ErrorsEndTheProcessAndKeepTheFile) {
    struct Case {
        const char* name;
        std::string content;  // empty: no file at all
        bool readOnly;
    };
    const Case cases[] = {
        {"missing file", "", false},
        {"not a number", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,x&y=2,2", false},
        {"line break in the rows", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2\n", false},
        {"read-only file", twoTiles, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        if (!c.content.empty()) game.write("a.mjo", c.content);
        if (c.readOnly)
            fs::permissions(game.path("a.mjo"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        EXPECT_NE(game.run({"generator", game.path("a.mjo").string()}), 0);
        const std::string& err = game.lastError();
        EXPECT_FALSE(err.empty());
        // The first line break must be the last character, so the message is exactly one line. For
        // an empty text both sides would be the largest size_t and agree, which is why emptiness
        // has its own check above.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        if (!c.content.empty()) {
            EXPECT_EQ(game.read("a.mjo"), c.content);
        }
        // A failed run must not create the missing file either, nor leave a temporary beside an
        // existing one.
        EXPECT_EQ(game.listing(), c.content.empty() ? std::vector<std::string>{} : std::vector<std::string>{"a.mjo"});
    }
}

// A refusal is no error: the exit code is 0, where the cases above end with another one, and a
// further argument after the path doesn't change that.
TEST(Generator, FilesItRefusesStayAsTheyWere) {
    const char* cases[] = {
        "Manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2",  // unreadable
        "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4",        // cut short
        "manual=1&v=3,0,0,0,0,0,0&p=1,1,1&x=2,4,6&y=2,2,2",  // no order clears it
        "manual=1&v=1,0,0,0,0,0,0&p=1&x=2&y=2",        // too few tiles
    };
    for (const char* content : cases) {
        GameFolder game;
        game.write("a.mjo", content);
        EXPECT_EQ(game.run({"generator", game.path("a.mjo").string(), "extra"}), 0) << game.lastError();
        EXPECT_EQ(game.read("a.mjo"), content);
        EXPECT_EQ(game.listing(), std::vector<std::string>{"a.mjo"});
    }
}

// The game counts the tiles of "v" in 8 bits: 255 and 3 are 2 tiles, dealt as
// the plain file of 2 is.
TEST(Generator, CountsTheTilesOfVInEightBits) {
    // 128 + 128 + 2 is 258 as well, which leaves 2 in 8 bits; that case also gives fewer than
    // seven numbers.
    for (const char* v : {"2,0,0,0,0,0,0", "255,3,0,0,0,0,0", "128,128,2"}) {
        SCOPED_TRACE(v);
        GameFolder game;
        game.write("a.mjo", std::string("manual=1&v=") + v + "&p=1,1&x=2,4&y=2,2");
        ASSERT_EQ(game.run({"generator", game.path("a.mjo").string()}), 0) << game.lastError();
        const std::string dealt = game.read("a.mjo");
        // Both tiles are expected on layer 1, as p says, however v spreads its count over the
        // layers.
        EXPECT_EQ(replay::checkDealtFile(dealt, {{1, 2, 2}, {1, 4, 2}}), std::vector<std::string>{}) << dealt;
    }
}

// Mode words are compared whole, so another case or a stray space makes them unknown. An unknown
// word, like a missing or empty path, ends with exit code 0 and changes nothing.
TEST(Modes, OnlyAnExactModeWordDoesAnything) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {}, {"Generator", "a.mjo"}, {" generator", "a.mjo"}, {"generator ", "a.mjo"}, {"GENERATOR", "a.mjo"},
             {"generator", ""}, {"generator"}, {"K7tWe4ra8"}, {"Init"}, {"zmena "}}) {
        GameFolder game;
        game.write("a.mjo", twoTiles);
        EXPECT_EQ(game.run(args), 0) << game.lastError();
        EXPECT_EQ(game.read("a.mjo"), twoTiles);
        EXPECT_EQ(game.listing(), std::vector<std::string>{"a.mjo"});
    }
}

// Killed at any instant, as by a power cut, a run leaves the layout whole: the
// old file or a complete new one. The one temporary name it may leave is
// taken over by the next run, so none pile up. Most kills fall late in the
// run, where the file is written and renamed.
TEST(GeneratorKilled, LeavesTheFileWholeAndNoTemporaryBehind) {
    const auto tiles = replay::readCorpusLayout(corpus().front().string());
    const std::string original = replay::minimalLayoutFile(tiles);
    GameFolder game;
    game.write("t.mjo", original);
    const std::vector<std::string> args = {"generator", game.path("t.mjo").string()};

    // The time of a run once the runner is warm: a first run of wine starts its server.
    ASSERT_EQ(game.run(args), 0) << game.lastError();
    // The middle one of three timed runs is the measure, so a single slow or fast run doesn't
    // shift the kill times.
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(game.run(args), 0) << game.lastError();
        runs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    const double runMicroseconds = runs[1];

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Kill times as fractions of a normal run: with a run of 40000 microseconds, 0.9 kills at
    // 36000. Both ranges go past 1 so that some runs end before their kill.
    std::uniform_real_distribution<double> anywhere(0.0, 1.2), late(0.8, 1.15);
    const int kills = 300;
    int temporariesLeft = 0, replaced = 0;
    std::string before = original;
    for (int i = 0; i < kills; ++i) {
        const double at = (i % 3 == 0 ? anywhere : late)(random);
        game.runKilledAfter(args, static_cast<long>(runMicroseconds * at));
        ASSERT_TRUE(game.exists("t.mjo")) << "kill " << i << " at " << at << " of the run left no layout file";
        const std::string now = game.read("t.mjo");
        // exchange stores the new text in before and returns the previous one, so a file is
        // checked only when this run replaced it.
        if (now != std::exchange(before, now)) {
            ASSERT_EQ(replay::checkDealtFile(now, tiles), std::vector<std::string>{}) << "kill " << i;
            ++replaced;
        }
        const auto listing = game.listing();
        if (listing.size() == 2) {
            // Three or more names go to the else branch and fail there, so leftovers can't pile up
            // unnoticed.
            ASSERT_EQ(listing, (std::vector<std::string>{"t.mjo", "t.mj~"})) << "kill " << i;
            ++temporariesLeft;
        } else {
            ASSERT_EQ(listing, std::vector<std::string>{"t.mjo"}) << "kill " << i;
        }
    }
    // One undisturbed run at the end must succeed over whatever the last kill left and clear it
    // away.
    ASSERT_EQ(game.run(args), 0) << game.lastError();
    EXPECT_EQ(game.listing(), std::vector<std::string>{"t.mjo"}) << temporariesLeft << " kills left a temporary";
    // Kills that never reached the rename, and runs that ended first, both happened.
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, kills);
}
