// The tool as the game runs it: "init" takes stock of the game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/gamefolder.h"

namespace fs = std::filesystem;
using testing_support::GameFolder;

namespace {

// The items expected at the front when there was no nastav.txt before. Cases that start from a
// file, even an empty one, do not get them.
const std::string head = "vysl=1&styl=1&jzk=cz&hlasky=1&graf=0&zvuk=1";

// Names ending in "/" are made as folders.
void fill(const GameFolder& game, const std::vector<std::string>& entries) {
    // An entry must not be empty, since back() reads its last character. Files are written without
    // content: the inventory expected here rests on names and kinds alone.
    for (const std::string& e : entries) {
        if (e.back() == '/')
            fs::create_directories(game.path(e));
        else
            game.write(e, "");
    }
}

// Given out of order on purpose, as the result must be sorted. The folder has no potisky.swf, the
// skin an empty folder ends up with, so potisk becomes the first skin of the sorted list,
// cervene.swf.
const std::vector<std::string> exampleFolder = {"b.mjo", "A.mjo", "potisky/modre.swf", "potisky/cervene.swf"};
const std::string exampleResult =
    head + "&potisk=cervene.swf&upo=1&mah=A,b,&ptsk=cervene,modre,&odm=";

TEST(FolderInventory, ExampleFolderAndStableOnSecondRun) {
    GameFolder game;
    fill(game, exampleFolder);
    ASSERT_EQ(game.run({"init"}), 0) << game.lastError();
    EXPECT_EQ(game.read("nastav.txt"), exampleResult);
    // The second run starts from the file the first one wrote, so items must be replaced where
    // they stand and not added again.
    ASSERT_EQ(game.run({"init"}), 0) << game.lastError();
    EXPECT_EQ(game.read("nastav.txt"), exampleResult);
}

struct InventoryCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> entries;
    // An empty string is not the same as no value: it makes an empty file, which is expected to
    // gain the lists but none of the items in head.
    std::optional<std::string> before;  // no value: no nastav.txt
    std::string after;
};

// Items already in the file keep their place and the missing ones follow as mah, ptsk, upo, odm:
// "jzk=en&mah=old,&vlastni=1" has mah changed in the middle and the other three added at the end.
// A skin that is not there gives way to the first one listed, and stays when the list is empty.
// Any entry fitting *.lnk, even a folder, turns upo to 0.
const InventoryCase inventoryCases[] = {
    {"ShortcutClearsUpo", {"b.mjo", "A.mjo", "potisky/modre.swf", "potisky/cervene.swf", "hra.lnk"}, std::nullopt,
     head + "&potisk=cervene.swf&upo=0&mah=A,b,&ptsk=cervene,modre,&odm="},
    {"FolderNamedLikeLayoutIsListed", {"b.mjo", "A.mjo", "x.mjo/", "potisky/modre.swf"}, std::nullopt,
     head + "&potisk=modre.swf&upo=1&mah=A,b,x,&ptsk=modre,&odm="},
    {"FolderNamedLikeShortcutCounts", {"x.lnk/"}, std::nullopt, head + "&potisk=potisky.swf&upo=0&mah=&ptsk=&odm="},
    {"NoSkinsKeepsMissingSkin", {"b.mjo"}, "potisk=zelene.swf", "potisk=zelene.swf&mah=b,&ptsk=&upo=1&odm="},
    {"EmptyFolderKeepsDefaultSkin", {}, std::nullopt, head + "&potisk=potisky.swf&upo=1&mah=&ptsk=&odm="},
    {"SkinFoundWhateverItsCaseInSettings", {"potisky/modre.swf", "potisky/cervene.swf"}, "potisk=MODRE.swf",
     "potisk=MODRE.swf&mah=&ptsk=cervene,modre,&upo=1&odm="},
    {"SkinFoundWhateverItsCaseOnDisk", {"potisky/Modre.swf", "potisky/cervene.swf"}, "potisk=modre.swf",
     "potisk=modre.swf&mah=&ptsk=cervene,Modre,&upo=1&odm="},
    {"EmptySkinNameReplaced", {"potisky/modre.swf"}, "potisk=", "potisk=modre.swf&mah=&ptsk=modre,&upo=1&odm="},
    {"SkinThatIsAFolderReplaced", {"potisky/modre.swf/", "potisky/cervene.swf"}, "potisk=modre.swf",
     "potisk=cervene.swf&mah=&ptsk=cervene,modre,&upo=1&odm="},
    {"WildcardSkinNameReplaced", {"potisky/modre.swf"}, "potisk=*.swf", "potisk=modre.swf&mah=&ptsk=modre,&upo=1&odm="},
    {"ReplacementKeepsCaseOfFirstSkin", {"potisky/Zelene.swf", "potisky/Modre.swf"}, "potisk=cerne.swf",
     "potisk=Modre.swf&mah=&ptsk=Modre,Zelene,&upo=1&odm="},
    {"RewardsListedFromTheirFolder", {"odmeny/z.swf", "odmeny/A.swf", "odmeny/pozn.txt", "z.swf"}, "a=1",
     "a=1&mah=&ptsk=&upo=1&odm=A,z,"},
    {"SortIgnoresCaseThenBytesDecide", {"b.mjo", "a.mjo", "A.mjo", "C2.mjo", "c1.mjo"}, "",
     "mah=A,a,b,c1,C2,&ptsk=&upo=1&odm="},
    {"PatternIgnoresCase", {"C.MJO", "d.Mjo", "e.mjo.bak", "mjo", "f.mj"}, "", "mah=C,d,&ptsk=&upo=1&odm="},
    {"HiddenEntriesListed", {".h.mjo", "potisky/.s.swf/"}, "", "mah=.h,&ptsk=.s,&upo=1&odm=&potisk=.s.swf"},
    {"OtherItemsKept", {"b.mjo"}, "jzk=en&mah=old,&vlastni=1", "jzk=en&mah=b,&vlastni=1&ptsk=&upo=1&odm="},
    {"SubFolderThatIsAFileGivesEmptyList", {"potisky", "odmeny"}, "", "mah=&ptsk=&upo=1&odm="},
    // getSetting sees keys whatever their case and takes the first; setSetting
    // wrote a key of its own beside the one in capitals.
    // A name the settings line cannot carry is left out of every list; the
    // others stay as they were, in their order.
    {"NamesTheSettingsLineCannotCarryLeftOut",
     {"b.mjo", "a&b.mjo", "A.mjo", "x=y.mjo", "c,d.mjo", "e\x1a" "f.mjo", "potisky/m&n.swf", "potisky/modre.swf",
      "odmeny/o=p.swf", "odmeny/z.swf", "q,r.lnk"},
     std::nullopt, head + "&potisk=modre.swf&upo=1&mah=A,b,&ptsk=modre,&odm=z,"},
    {"OnlyNamesTheSettingsLineCannotCarry", {"a&b.mjo", "potisky/,.swf"}, "potisk=x.swf",
     "potisk=x.swf&mah=&ptsk=&upo=1&odm="},
    {"RepairReadsFirstSkinListWhateverItsCase", {"potisky/modre.swf"}, "PTSK=x,&potisk=nic.swf",
     "PTSK=x,&potisk=x.swf&mah=&ptsk=modre,&upo=1&odm="},
};

// GoogleTest finds this by argument type and prints the case's name in messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const InventoryCase& c, std::ostream* os) { *os << c.name; }

class InventoryTable : public ::testing::TestWithParam<InventoryCase> {};

TEST_P(InventoryTable, FileAfterwards) {
    const InventoryCase& c = GetParam();
    GameFolder game;
    fill(game, c.entries);
    // Without a value no file is made, so the tool has to start one itself.
    if (c.before) game.write("nastav.txt", *c.before);
    ASSERT_EQ(game.run({"init"}), 0) << game.lastError();
    EXPECT_EQ(game.read("nastav.txt"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Init, InventoryTable, ::testing::ValuesIn(inventoryCases),
                         [](const ::testing::TestParamInfo<InventoryCase>& info) { return std::string(info.param.name); });

TEST(FolderInventory, FolderInPlaceOfSettingsFileIsAnError) {
    GameFolder game;
    fill(game, {"b.mjo", "nastav.txt/"});
    EXPECT_NE(game.run({"init"}), 0);
    const std::string& err = game.lastError();
    // One line break means the error is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The folder must be as it was, with no half-written file left beside the one in the way.
    EXPECT_EQ(game.listing(), (std::vector<std::string>{"b.mjo", "nastav.txt/"}));
}

// A folder that cannot be listed holds no match: the inventory goes on to the
// end, skins repaired. Each case spoils one folder in its own way.
struct UnlistableCase {
    // Also part of a test name, under the same rule as in InventoryCase.
    const char* name;
    std::vector<std::string> entries;
    std::string folder;  // the folder spoilt
    bool linkLoop;       // a link to itself, else a folder without the right to read it
    std::string after;
};

// In the link cases the spoilt folder must not be among the entries, because the link takes its
// name. With the skins out of reach ptsk is empty and potisk stays potisky.swf; with only the
// rewards out of reach the skin is still replaced by modre.swf.
const UnlistableCase unlistableCases[] = {
    {"SkinFolderLinkLoop", {"b.mjo"}, "potisky", true, head + "&potisk=potisky.swf&upo=1&mah=b,&ptsk=&odm="},
    {"SkinFolderUnreadable", {"b.mjo", "potisky/modre.swf"}, "potisky", false,
     head + "&potisk=potisky.swf&upo=1&mah=b,&ptsk=&odm="},
    {"RewardFolderLinkLoopSkinStillRepaired", {"b.mjo", "potisky/modre.swf"}, "odmeny", true,
     head + "&potisk=modre.swf&upo=1&mah=b,&ptsk=modre,&odm="},
    {"RewardFolderUnreadableSkinStillRepaired", {"b.mjo", "potisky/modre.swf", "odmeny/a.swf"}, "odmeny", false,
     head + "&potisk=modre.swf&upo=1&mah=b,&ptsk=modre,&odm="},
};

void PrintTo(const UnlistableCase& c, std::ostream* os) { *os << c.name; }

class UnlistableFolder : public ::testing::TestWithParam<UnlistableCase> {};

TEST_P(UnlistableFolder, CountsAsEmpty) {
    const UnlistableCase& c = GetParam();
    // Stays empty for a link loop, which no user can open; only the case without rights needs the
    // tool run through a wrapper.
    std::vector<std::string> wrapper;
    GameFolder game;
    fill(game, c.entries);
    if (c.linkLoop) {
        // The target is the link's own name, read relative to the folder it lies in, so following
        // it never ends.
        fs::create_directory_symlink(c.folder, game.path(c.folder));
    } else {
        // A privileged tool would read the folder in spite of its rights, and the case would prove
        // nothing. Where privileges cannot be dropped the test is skipped.
        const auto asUser = testing_support::unprivileged();
        if (!asUser) GTEST_SKIP() << "privileges cannot be dropped for this tool";
        wrapper = *asUser;
        // The tool may now run as another user, who still has to list the game folder and write
        // nastav.txt in it.
        fs::permissions(game.dir(), fs::perms::all);
        fs::permissions(game.path(c.folder), fs::perms::none);
    }
    // A failed check here does not end the test, so the next line still gives the folder its
    // rights back.
    EXPECT_EQ(game.run({"init"}, wrapper), 0) << game.lastError();
    // Left out for a link loop: permissions follows links and would throw on this one.
    if (!c.linkLoop) fs::permissions(game.path(c.folder), fs::perms::owner_all);
    EXPECT_EQ(game.read("nastav.txt"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Init, UnlistableFolder, ::testing::ValuesIn(unlistableCases),
                         [](const ::testing::TestParamInfo<UnlistableCase>& info) { return std::string(info.param.name); });

// Windows matches names whatever their case, accented letters included, and
// so must the test whether the chosen skin is there.
TEST(FolderInventory, SkinFoundWhateverTheCaseOfItsAccentedLetters) {
    if (!testing_support::tool().windowsPaths) GTEST_SKIP() << "names beyond A to Z keep their case here";
    GameFolder game;
    // E acute in capitals and in small letters, in the code page of the tests' Windows.
    fill(game, {"potisky/\xC9" "clair.swf", "potisky/modre.swf"});
    // The bytes E9 and C9 differ, so the skin is found only if case is ignored beyond A to Z. If
    // it were missed, potisk would be replaced by the first skin in the list.
    game.write("nastav.txt", "potisk=\xE9" "clair.swf");
    ASSERT_EQ(game.run({"init"}), 0) << game.lastError();
    // The setting keeps its own small letter while ptsk shows the capital from the disk. The
    // accented name also sorts before modre, although its first byte, C9, is greater than that of
    // m, 6D.
    EXPECT_EQ(game.read("nastav.txt"), "potisk=\xE9" "clair.swf&mah=&ptsk=\xC9" "clair,modre,&upo=1&odm=");
}

}  // namespace
