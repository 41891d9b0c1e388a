// ridlayout as Explorer starts it: the dropped files alone, from whatever
// current folder, the game folder being the one that holds ridlayout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/ridlayout/run.h"

using ridlayout_test::Folder;
using ridlayout_test::Outcome;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RidlayoutDropped, LayoutsGoIntoTheFolderOfTheProgramWhateverTheCurrentFolder) {
    Folder game, elsewhere, brought, dropped;
    brought.write("brana.txt", "1 2 2\n1 4 2\n2 3 2\n1 6 2\n");
    brought.write("vez.txt", "1 11 7\n2 11 7\n");  // a pile: cannot be cleared
    brought.write("hotova.mjo", "manual=1&v=3,0,0,0,0,0,0&p=1,1,1&x=2,4,6&y=2,2,2");
    dropped.write("a.txt", "1 2 2\n1 4 2\n");
    dropped.write("poznamky.md", "not a layout\n");
    // Notepad's "Unicode": UTF-16 with its mark, a NUL in nearly every character.
    dropped.write("unicode.txt", std::string("\xFF\xFE" "1\0 \0" "2\0 \0" "2\0\n\0" "1\0 \0" "4\0 \0" "2\0\n\0", 26));
    // A picture's bytes may begin like lines of tiles; its NUL bytes say it is none.
    dropped.write("obrazek.png", std::string("1 2 2\n1 4 2\n\0\x89PNG", 17));
    const Outcome o = ridlayout_test::runCopy(game.dir.string(), elsewhere.dir.string(),
                                              {brought.path("brana.txt"), brought.path("vez.txt"),
                                               brought.path("hotova.mjo"), dropped.dir.string()});
    EXPECT_EQ(o.code, 1) << o.out << o.err;  // the pile is refused, the odd file faulty
    EXPECT_TRUE(contains(game.read("brana.mjo"), "manual=1&v=3,1,0,0,0,0,0&")) << game.read("brana.mjo");
    EXPECT_TRUE(contains(game.read("a.mjo"), "manual=1&v=2,0,0,0,0,0,0&"));
    EXPECT_TRUE(contains(game.read("unicode.mjo"), "manual=1&v=2,0,0,0,0,0,0&"));
    EXPECT_TRUE(elsewhere.listing().empty());
    EXPECT_TRUE(contains(o.out, ridlayout_test::asSeen(game.path("brana.mjo")))) << o.out;
    EXPECT_TRUE(contains(o.err, "vez.txt: refused: the board cannot be cleared")) << o.err;
    EXPECT_TRUE(contains(o.out, "hotova.mjo: FAULTY: ")) << o.out;
    EXPECT_TRUE(contains(o.out, "3 tiles, an odd number")) << o.out;
    EXPECT_FALSE(contains(o.out + o.err, "poznamky")) << "a note in a dropped folder is no layout";
    EXPECT_FALSE(contains(o.out + o.err, "obrazek")) << "nor is a picture";
}

// Started with nothing, as a double click does: a short help, and no wait
// when the output goes to a file (only a window of its own waits).
TEST(RidlayoutDropped, NothingGivenShowsHowToUseIt) {
    Folder game, elsewhere;
    const Outcome o = ridlayout_test::runCopy(game.dir.string(), elsewhere.dir.string(), {});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(contains(o.out, "Drop files onto ridlayout.exe")) << o.out;
    EXPECT_FALSE(contains(o.out, "Press a key"));
}

// --lang may follow the paths, as it may follow a command; it is no file to import.
TEST(RidlayoutDropped, ALanguageAfterThePathsIsNoPath) {
    Folder game, elsewhere, brought;
    brought.write("brana.txt", "1 2 2\n1 4 2\n");
    const Outcome o =
        ridlayout_test::runCopy(game.dir.string(), elsewhere.dir.string(), {brought.path("brana.txt"), "--lang", "cs"});
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    EXPECT_TRUE(contains(game.read("brana.mjo"), "manual=1&v=2,0,0,0,0,0,0&"));
    EXPECT_TRUE(contains(o.out, "zapsáno")) << o.out;
    EXPECT_EQ(o.err, "");
}

// A file in the current folder that bears a command's name leaves the command a command.
TEST(RidlayoutDropped, ACommandIsACommandBesideAFileOfItsName) {
    for (const char* command : {"import", "export", "check", "why", "show", "stats"}) {
        Folder game, elsewhere;
        elsewhere.write(command, "1 2 2\n1 4 2\n");
        const Outcome o = ridlayout_test::runCopy(game.dir.string(), elsewhere.dir.string(), {command, "--help"});
        EXPECT_EQ(o.code, 0) << command << ": " << o.err;
        EXPECT_TRUE(contains(o.out, std::string(" ") + command + " [OPTIONS]")) << command << ": " << o.out;
        EXPECT_FALSE(std::filesystem::exists(game.dir / (std::string(command) + ".mjo"))) << command << ": nothing imported";
    }
}

}  // namespace
