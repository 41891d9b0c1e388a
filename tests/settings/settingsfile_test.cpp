// The tool as the game runs it: "zmena" key value on the game folder's nastav.txt.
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

const std::string defaults = "vysl=1&styl=1&jzk=cz&hlasky=1&graf=0&zvuk=1&potisk=potisky.swf&upo=1";

struct SetCase {
    const char* name;
    std::optional<std::string> before;  // no value: no file
    std::vector<std::string> args;
    std::string after;
};

const SetCase setCases[] = {
    {"MissingFileStartsFromDefaults", std::nullopt, {"zmena", "zvuk", "0"},
     "vysl=1&styl=1&jzk=cz&hlasky=1&graf=0&zvuk=0&potisk=potisky.swf&upo=1"},
    {"MissingFileNewKeyAfterDefaults", std::nullopt, {"zmena", "mah", "a,b,"}, defaults + "&mah=a,b,"},
    {"NewKeyAppended", "a=1", {"zmena", "b", "2"}, "a=1&b=2"},
    {"EmptyFileGetsOneItem", "", {"zmena", "b", "2"}, "b=2"},
    {"KeysCompareWithCase", "Zvuk=1", {"zmena", "zvuk", "0"}, "Zvuk=1&zvuk=0"},
    {"FirstOfTwoChangedSecondKept", "a=1&b=2&a=3", {"zmena", "a", "9"}, "a=9&b=2&a=3"},
    {"SameValueWrittenBack", "a=1&b=2", {"zmena", "b", "2"}, "a=1&b=2"},
    {"EmptyValue", "a=1&b=2", {"zmena", "a", ""}, "a=&b=2"},
    {"LineBreakStaysInLastValue", "a=1&b=2\r\n", {"zmena", "a", "5"}, "a=5&b=2\r\n"},
    {"AmpersandInValueWrittenAsGiven", "a=1", {"zmena", "a", "x&y"}, "a=x&y"},
    {"EqualsInValueWrittenAsGiven", "a=1", {"zmena", "a", "x=y"}, "a=x=y"},
    {"StrayTextAtEndDropped", "a=x&y", {"zmena", "b", "1"}, "a=x&b=1"},
    {"StrayTextBetweenAmpersandsEmptiesItemBefore", "a=1&y&b=2", {"zmena", "c", "3"}, "a=&b=2&c=3"},
    {"EqualsInValueStartsItemUnderSameKey", "a=1=2&b=3", {"zmena", "b", "4"}, "a=&a=12&b=4"},
    {"EqualsInValueFirstItemChanged", "a=1=2&b=3", {"zmena", "a", "7"}, "a=7&a=12&b=3"},
    {"DoubleAmpersandEmptiesItemBefore", "a=1&&b=2", {"zmena", "b", "2"}, "a=&b=2"},
    {"Char26EndsText", "a=1&b=2\x1a&c=3", {"zmena", "c", "4"}, "a=1&b=2&c=4"},
    {"Char26InsideKey", "a=1&bb\x1a=2", {"zmena", "d", "4"}, "a=1&d=4"},
    {"EightBitBytesKept", "jzk=\xe8\x65&x=\xff", {"zmena", "x", "\xfe\x0a"}, "jzk=\xe8\x65&x=\xfe\x0a"},
    {"NoArgumentsSetEmptyKey", "a=1", {"zmena"}, "a=1&="},
    {"EmptyKeyMatchesEmptyKey", "=x&a=1", {"zmena", "", "y"}, "=y&a=1"},
    {"ExtraArgumentsIgnored", "a=1", {"zmena", "a", "2", "3"}, "a=2"},
    // An "&" before any "=" has no item to give a value to: the text before it
    // is dropped, as text without "=" is elsewhere, and reading goes on.
    {"AmpersandFirst", "&a=1", {"zmena", "b", "2"}, "a=1&b=2"},
    {"TextAndAmpersandBeforeFirstEquals", "x&a=1", {"zmena", "a", "2"}, "a=2"},
    {"OnlyTextAndAmpersand", "junk&&", {"zmena", "k", "v"}, "k=v"},
    {"NoEqualsAtAll", "junk", {"zmena", "k", "v"}, "k=v"},
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetSettingTable : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetSettingTable, FileAfterwards) {
    const SetCase& c = GetParam();
    GameFolder game;
    if (c.before) game.write("nastav.txt", *c.before);
    ASSERT_EQ(game.run(c.args), 0) << game.lastError();
    EXPECT_EQ(game.read("nastav.txt"), c.after);
    EXPECT_EQ(game.listing(), std::vector<std::string>{"nastav.txt"});
}

INSTANTIATE_TEST_SUITE_P(Zmena, SetSettingTable, ::testing::ValuesIn(setCases),
                         [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// The message of a failed run: one line, not empty.
void expectOneLineError(const GameFolder& game) {
    const std::string& err = game.lastError();
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n') << err;
}

TEST(SettingsFileWrite, NewFileTakesThePlaceOfTheOld) {
    // A file rewritten in place would show the new text through a second name
    // of the same file; one renamed over it leaves the old text there.
    GameFolder game;
    game.write("nastav.txt", "a=1&b=2");
    fs::create_hard_link(game.path("nastav.txt"), game.path("old"));
    ASSERT_EQ(game.run({"zmena", "b", "2"}), 0) << game.lastError();
    EXPECT_FALSE(fs::equivalent(game.path("nastav.txt"), game.path("old")));
    EXPECT_EQ(game.read("old"), "a=1&b=2");
    EXPECT_EQ(game.read("nastav.txt"), "a=1&b=2");
    EXPECT_EQ(game.listing(), (std::vector<std::string>{"nastav.txt", "old"}));
}

TEST(SettingsFileWrite, ReadOnlyFileRefusedAndKept) {
    GameFolder game;
    game.write("nastav.txt", "a=1&b=2");
    fs::permissions(game.path("nastav.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_NE(game.run({"zmena", "a", "2"}), 0);
    expectOneLineError(game);
    EXPECT_EQ(game.read("nastav.txt"), "a=1&b=2");
    EXPECT_EQ(game.listing(), std::vector<std::string>{"nastav.txt"});
}

TEST(SettingsFileWrite, UnreadableFileKept) {
    const auto asUser = testing_support::unprivileged();
    if (!asUser) GTEST_SKIP() << "privileges cannot be dropped for this tool";
    GameFolder game;
    game.write("nastav.txt", "a=1&b=2");
    fs::permissions(game.path("nastav.txt"), fs::perms::none);
    EXPECT_NE(game.run({"zmena", "a", "2"}, *asUser), 0);
    expectOneLineError(game);
    fs::permissions(game.path("nastav.txt"), fs::perms::owner_read);
    EXPECT_EQ(game.read("nastav.txt"), "a=1&b=2");
}

TEST(SettingsFileWrite, NewFileHonoursTheUmaskReplacedFileKeepsItsMode) {
    if (testing_support::tool().windowsPaths) GTEST_SKIP() << "Windows files have no modes";
    GameFolder game;
    ASSERT_EQ(game.run({"zmena", "a", "1"}, testing_support::withUmask("027")), 0) << game.lastError();
    EXPECT_EQ(fs::status(game.path("nastav.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::perms unusual = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(game.path("nastav.txt"), unusual);
    ASSERT_EQ(game.run({"zmena", "a", "2"}, testing_support::withUmask("077")), 0) << game.lastError();
    EXPECT_EQ(fs::status(game.path("nastav.txt")).permissions(), unusual);
    EXPECT_EQ(game.read("nastav.txt"), defaults + "&a=2");
}

// A settings file kept elsewhere through a link stays linked: the file it
// names gets the new text.
TEST(SettingsFileWrite, LinkKeptAndItsTargetReplaced) {
    if (testing_support::tool().windowsPaths) GTEST_SKIP() << "links are not followed on Windows";
    GameFolder game;
    game.write("data/settings", "a=1&b=2");
    fs::create_symlink("data/settings", game.path("nastav.txt"));
    ASSERT_EQ(game.run({"zmena", "b", "3"}), 0) << game.lastError();
    EXPECT_TRUE(fs::is_symlink(game.path("nastav.txt")));
    EXPECT_EQ(game.read("data/settings"), "a=1&b=3");
    EXPECT_EQ(game.listing(), (std::vector<std::string>{"data/", "data/settings", "nastav.txt"}));
}

// Windows takes paths of at most 259 characters; the temporary file must fit
// wherever the settings file does.
TEST(SettingsFileWrite, PathNearTheLengthLimit) {
    GameFolder game(259);
    game.write("nastav.txt", "a=1");
    ASSERT_EQ(game.run({"zmena", "a", "2"}), 0) << game.lastError();
    EXPECT_EQ(game.read("nastav.txt"), "a=2");
    EXPECT_EQ(game.listing(), std::vector<std::string>{"nastav.txt"});
}

// What the folder's rights and the entries that stand in it make of a write.
// Installers leave folders where the user may write the game's files but not
// create new ones; there, and wherever the temporary cannot be made, the file
// is written over in place, as it always was. Once the new file is renamed
// over the old one the write has succeeded, even where the folder cannot be
// read to flush the rename.
struct FolderCase {
    const char* name;
    bool asUser;  // the rights bind only a user without privileges
    std::vector<std::pair<std::string, std::string>> entries;  // "name/" is a folder; "=name" a hard link to the file
    fs::perms folder;
    std::vector<std::string> args;  // "@" stands for the file's path
    bool succeeds;
    std::string after;              // the whole file, or with a "*" at the end its beginning
    std::vector<std::pair<std::string, std::string>> alsoAfter;  // other files and their content
    std::vector<std::string> listing;
};

constexpr fs::perms noNewFiles = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms writeButNotList = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                      fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
const std::string twoTiles = "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2";

const FolderCase folderCases[] = {
    {"FolderThatTakesNoNewFilesGetsTheFileRewrittenInPlace", true, {{"nastav.txt", "a=1&b=2"}, {"=old", ""}},
     noNewFiles, {"zmena", "a", "22"}, true, "a=22&b=2", {{"old", "a=22&b=2"}}, {"nastav.txt", "old"}},
    {"ReadOnlyFolderWithoutFileCreatesNothing", true, {}, noNewFiles, {"zmena", "a", "2"}, false, "", {}, {}},
    {"TemporaryLeftByAnInterruptedRunIsTakenOver", false, {{"nastav.txt", "a=1"}, {"nastav.tx~", "a=half of a"}},
     fs::perms::all, {"zmena", "a", "2"}, true, "a=2", {}, {"nastav.txt"}},
    {"TemporaryLeftInAFolderThatTakesNoNewFiles", true,
     {{"nastav.txt", "a=1&b=2"}, {"nastav.tx~", "a=half of a"}}, noNewFiles, {"zmena", "a", "22"}, true, "a=22&b=2",
     {{"nastav.tx~", "a=half of a"}}, {"nastav.txt", "nastav.tx~"}},
    {"FolderWhereTheTemporaryGoes", false, {{"nastav.txt", "a=1&b=2"}, {"nastav.tx~/", ""}}, fs::perms::all,
     {"zmena", "a", "22"}, true, "a=22&b=2", {}, {"nastav.txt", "nastav.tx~/"}},
    {"FolderInPlaceOfFileIsAnError", false, {{"nastav.txt/", ""}}, fs::perms::all, {"zmena", "a", "2"}, false, "",
     {}, {"nastav.txt/"}},
    {"FolderThatCannotBeListedTakesTheNewFile", true, {{"nastav.txt", "a=1&b=2"}}, writeButNotList,
     {"zmena", "a", "22"}, true, "a=22&b=2", {}, {"nastav.txt"}},
    {"FolderThatCannotBeListedTakesTheNewLayout", true, {{"a.mjo", twoTiles}}, writeButNotList, {"generator", "@"},
     true, "manual=0&*", {}, {"a.mjo"}},
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class FolderRights : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderRights, FileAfterwards) {
    const FolderCase& c = GetParam();
    std::vector<std::string> wrapper;
    if (c.asUser) {
        const auto asUser = testing_support::unprivileged();
        if (!asUser) GTEST_SKIP() << "privileges cannot be dropped for this tool";
        wrapper = *asUser;
    }
    GameFolder game;
    const std::string file = c.args.front() == "generator" ? "a.mjo" : "nastav.txt";
    for (const auto& [name, content] : c.entries) {
        if (name.back() == '/') {
            fs::create_directory(game.path(name));
        } else if (name.front() == '=') {
            fs::create_hard_link(game.path(file), game.path(name.substr(1)));
        } else {
            game.write(name, content);
            fs::permissions(game.path(name), fs::perms::all);
        }
    }
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "@") a = game.path(file).string();
    fs::permissions(game.dir(), c.folder);
    const int rc = game.run(args, wrapper);
    fs::permissions(game.dir(), fs::perms::owner_all);

    if (c.succeeds) {
        ASSERT_EQ(rc, 0) << game.lastError();
        EXPECT_EQ(game.lastError(), "");
        const std::string now = game.read(file);
        if (c.after.back() == '*')
            EXPECT_EQ(now.substr(0, c.after.size() - 1), c.after.substr(0, c.after.size() - 1)) << now;
        else
            EXPECT_EQ(now, c.after);
    } else {
        EXPECT_NE(rc, 0);
        expectOneLineError(game);
    }
    for (const auto& [name, content] : c.alsoAfter) EXPECT_EQ(game.read(name), content) << name;
    EXPECT_EQ(game.listing(), c.listing);
}

INSTANTIATE_TEST_SUITE_P(SettingsFileWrite, FolderRights, ::testing::ValuesIn(folderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
