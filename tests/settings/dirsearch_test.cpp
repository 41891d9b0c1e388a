// Wildcard search of a folder, on a scratch folder of this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/os/dirsearch.h"
#include "platform/os/os.h"

namespace fs = std::filesystem;

namespace {

class FolderSearch : public ::testing::Test {
protected:
    // Gives every test a fresh folder; the random number in its name keeps test processes running
    // side by side apart.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ridtool-search-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        for (const char* name : {"b.mjo", "A.MJO", ".hidden.mjo", "x.lnk", "a.mjo.bak", "mjo", "ab.swf", "abc.swf"})
            std::ofstream(dir_ / name) << "x";
        // A folder whose name fits *.mjo, so the patterns meet a folder among the files.
        fs::create_directory(dir_ / "sub.mjo");
    }
    void TearDown() override {
        // With an error code these calls report failure instead of throwing, so a failed clean-up
        // does not fail the test. remove_all deletes a symbolic link itself and does not follow
        // it, which matters for the link loop made below.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::vector<std::string> names(const std::string& pattern,
                                   platform::Unlistable unlistable = platform::Unlistable::fails) const {
        std::vector<std::string> out;
        for (const platform::FoundEntry& e : platform::findEntries((dir_ / pattern).string(), unlistable))
            out.push_back(e.name);
        // Sorted by bytes, so the tests do not depend on the order of the search; expected lists
        // must be written that way, "A.MJO" before "a.mjo.bak".
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

TEST_F(FolderSearch, Patterns) {
    using Names = std::vector<std::string>;
    // A star may stand for nothing and a question mark for exactly one character. "*.*.*" needs
    // two dots, and ".hidden.mjo" has them with an empty first star. "*.mj" finds nothing because
    // a pattern must reach the end of the name.
    const std::pair<std::string, Names> cases[] = {
        {"*.mjo", {".hidden.mjo", "A.MJO", "b.mjo", "sub.mjo"}},
        {"*.MjO", {".hidden.mjo", "A.MJO", "b.mjo", "sub.mjo"}},
        {"?.mjo", {"A.MJO", "b.mjo"}},
        {"B.MJO", {"b.mjo"}},
        {"a?.swf", {"ab.swf"}},
        {"a*.swf", {"ab.swf", "abc.swf"}},
        {"a*b*", {"a.mjo.bak", "ab.swf", "abc.swf"}},
        {"*m*o", {".hidden.mjo", "A.MJO", "b.mjo", "mjo", "sub.mjo"}},
        {"*.*.*", {".hidden.mjo", "a.mjo.bak"}},
        {"*", {".hidden.mjo", "A.MJO", "a.mjo.bak", "ab.swf", "abc.swf", "b.mjo", "mjo", "sub.mjo", "x.lnk"}},
        {"**.lnk", {"x.lnk"}},
        {"*.mj", {}},
        {"???", {"mjo"}},
        {"", {}},
    };
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(names(pattern), expected) << pattern;
}

TEST_F(FolderSearch, TellsFoldersFromFiles) {
    auto found = platform::findEntries((dir_ / "*.mjo").string());
    // Stops here on a wrong count, since the loop below would pass on an empty result.
    ASSERT_EQ(found.size(), 4u);
    for (const platform::FoundEntry& e : found) EXPECT_EQ(e.isFolder, e.name == "sub.mjo") << e.name;
}

TEST_F(FolderSearch, MissingFolderOrFileAsFolderGivesNothing) {
    EXPECT_TRUE(names("nic/*.swf").empty());
    EXPECT_TRUE(names("b.mjo/*").empty());
}

// Only where asked (the game's sub-folders) does a folder that cannot be
// listed count as empty; elsewhere that is a failure, never "no files".
TEST_F(FolderSearch, FolderThatCannotBeListedFailsUnlessItMayCountAsEmpty) {
    // The target is relative to the link's own folder, so the link leads back to itself and cannot
    // be opened as a folder.
    fs::create_directory_symlink("loop", dir_ / "loop");
    EXPECT_TRUE(names("loop/*", platform::Unlistable::empty).empty());
    EXPECT_THROW(names("loop/*"), platform::IoError);
    fs::create_directory(dir_ / "closed");
    std::ofstream(dir_ / "closed" / "a.swf") << "x";
    fs::permissions(dir_ / "closed", fs::perms::none);
    std::error_code ec;
    // A privileged user can list the folder even without rights to it. The probe finds that out,
    // and the two checks run only when listing is really refused.
    fs::directory_iterator probe(dir_ / "closed", ec);
    if (ec) {
        EXPECT_TRUE(names("closed/*.swf", platform::Unlistable::empty).empty());
        EXPECT_THROW(names("closed/*.swf"), platform::IoError);
    }
    // The rights must be back before TearDown, which has to list this folder to delete the file in
    // it.
    fs::permissions(dir_ / "closed", fs::perms::owner_all);
    // A folder that is not there has no entries, whichever the rule.
    EXPECT_TRUE(names("missing/*").empty());
}

}  // namespace
