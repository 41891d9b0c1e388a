// Every file the tools write, with each call they make to the system failing
// in turn: a run either puts the whole new file in place and says so with
// exit 0, or says why in one line and leaves the old bytes exactly; beside
// the file nothing is left but its one fixed temporary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "tests/core/layout_replay.h"

namespace fs = std::filesystem;

namespace {

bool underWindows() { return std::getenv("RIDTOOL_UNDER_TEST") != nullptr; }

// Each call's failures that the system can give, in the seam's numbers; a
// read or a write may also be short. Codes that answer the question asked
// ("no such file" of a check) are no failures and are left out; an
// interruption (EINTR, 4) must be no failure at all.
const std::map<std::string, std::vector<std::string>>& posixFaults() {
    static const std::map<std::string, std::vector<std::string>> faults = {
        {"stat", {"13", "5", "40", "12", "75", "4"}},      // EACCES EIO ELOOP ENOMEM EOVERFLOW EINTR
        {"lstat", {"13", "5", "40", "12", "4"}},
        {"fstat", {"5", "12", "75"}},
        {"fstatat", {"13", "5", "12"}},
        {"open", {"13", "5", "24", "23", "28", "30", "4", "122"}},  // EMFILE ENFILE ENOSPC EROFS EDQUOT
        {"read", {"5", "4", "short"}},
        {"write", {"5", "28", "28+", "122", "27", "4", "short"}},  // EFBIG; "+": the disk stays full
        {"pwrite", {"5", "28", "28+", "122", "4", "short"}},
        {"fsync", {"5", "28", "122", "4"}},
        {"close", {"5", "4", "28"}},
        {"rename", {"13", "16", "5", "28", "30", "18", "1", "4"}},  // EBUSY EXDEV EPERM
        {"unlink", {"13", "16", "5", "1", "30"}},
        {"fchmod", {"1", "5", "30"}},
        {"ftruncate", {"5", "27", "1", "4"}},
        {"mkdir", {"13", "5", "28", "30", "17"}},  // EEXIST
        {"readlink", {"13", "5", "2", "12"}},  // ENOENT: /proc/self/exe where /proc is not mounted
        {"access", {"13", "5", "30", "26"}},  // ETXTBSY
        {"opendir", {"13", "5", "40", "24", "12"}},
        {"readdir", {"5", "2"}},
    };
    return faults;
}

const std::map<std::string, std::vector<std::string>>& windowsFaults() {
    // ACCESS_DENIED 5, SHARING_VIOLATION 32, LOCK_VIOLATION 33, NOT_READY 21,
    // WRITE_FAULT 29, READ_FAULT 30, DISK_FULL 112, NETNAME_DELETED 64, GEN_FAILURE 31
    static const std::map<std::string, std::vector<std::string>> faults = {
        {"GetFileAttributes", {"5", "32", "21"}},
        {"GetFileAttributesEx", {"5", "32"}},
        {"CreateFile", {"5", "32", "112"}},
        {"ReadFile", {"30", "33", "short"}},
        {"WriteFile", {"112", "112+", "29", "short"}},
        {"SetFilePointerEx", {"29"}},
        {"SetEndOfFile", {"112", "29"}},
        {"GetFileSizeEx", {"30"}},
        {"FlushFileBuffers", {"29", "112"}},
        {"CloseHandle", {"29"}},
        {"SetFileTime", {"5"}},
        {"MoveFileEx", {"5", "32", "112"}},
        {"DeleteFile", {"5", "32"}},
        {"CreateDirectory", {"5", "112"}},
        {"FindFirstFile", {"5", "21", "64"}},
        {"FindNextFile", {"64", "31"}},
        {"GetModuleFileName", {"122", "31"}},  // INSUFFICIENT_BUFFER
    };
    return faults;
}

enum class Tool { ridtool, ridlayout };
enum class NewContent { asClean, soundDeal };

struct Scenario {
    std::string name;
    Tool tool;
    std::map<std::string, std::string> files;  // relative to the folder; a name ending in "/" is a folder
    std::vector<std::string> args;             // "@name" is that file's path
    std::string watched;                       // the file the run replaces
    NewContent check = NewContent::asClean;
    // Contents of the watched file, other than the clean one, that a run may
    // rightly write: a sub-folder that cannot be listed counts as empty.
    std::vector<std::map<std::string, std::string>> variants = {};
};

std::ostream& operator<<(std::ostream& out, const Scenario& s) { return out << s.name; }

const std::string settings = "vysl=1&styl=1&jzk=en&hlasky=0&graf=0&zvuk=1&potisk=cervene.swf&upo=1&mah=a,&x=y";
const std::string layout = "manual=1&v=4,0,0,0,0,0,0&p=1,1,1,1&x=2,4,6,8&y=2,2,2,2";
const std::string textLayout = "1 2 2\n1 4 2\n1 6 2\n1 8 2\n";

std::vector<Scenario> scenarios() {
    std::map<std::string, std::string> gameFolder = {{"nastav.txt", settings},
                                                     {"b.mjo", layout},
                                                     {"A.mjo", layout},
                                                     {"potisky/cervene.swf", "s"},
                                                     {"potisky/modre.swf", "s"},
                                                     {"odmeny/zlato.swf", "s"}};
    auto without = [&](const std::string& prefix) {
        std::map<std::string, std::string> folder;
        for (const auto& [name, bytes] : gameFolder)
            if (name.rfind(prefix, 0) != 0) folder[name] = bytes;
        folder[prefix] = "";
        return folder;
    };
    auto withFile = [](std::map<std::string, std::string> folder, const std::string& name, const std::string& bytes) {
        folder[name] = bytes;
        return folder;
    };
    return {
        {"zmena", Tool::ridtool, {{"nastav.txt", settings}}, {"zmena", "zvuk", "0"}, "nastav.txt"},
        {"zmena_new_file", Tool::ridtool, {}, {"zmena", "zvuk", "0"}, "nastav.txt"},
        // A folder where the temporary would be: the file is written over in place.
        {"zmena_in_place", Tool::ridtool, {{"nastav.txt", settings}, {"nastav.tx~/", ""}}, {"zmena", "jzk", "cz-long-value"},
         "nastav.txt"},
        {"zmena_in_place_shorter", Tool::ridtool, {{"nastav.txt", settings}, {"nastav.tx~/", ""}}, {"zmena", "x", ""},
         "nastav.txt"},
        {"init", Tool::ridtool, gameFolder, {"init"}, "nastav.txt", NewContent::asClean,
         {without("potisky/"), without("odmeny/")}},
        {"generator", Tool::ridtool, {{"t.mjo", layout}}, {"generator", "@t.mjo"}, "t.mjo", NewContent::soundDeal},
        {"generator_in_place", Tool::ridtool, {{"t.mjo", layout}, {"t.mj~/", ""}}, {"generator", "@t.mjo"}, "t.mjo",
         NewContent::soundDeal},
        {"import", Tool::ridlayout, {{"in/vez.txt", textLayout}, {"out/", ""}},
         {"import", "@in/vez.txt", "-o", "@out", "--seed", "1"}, "out/vez.mjo"},
        {"import_force", Tool::ridlayout, {{"in/vez.txt", textLayout}, {"out/vez.mjo", "old"}},
         {"import", "--force", "@in/vez.txt", "-o", "@out", "--seed", "1"}, "out/vez.mjo"},
        {"export", Tool::ridlayout, withFile({}, "t.mjo", layout), {"export", "@t.mjo", "-o", "@t.txt"}, "t.txt"},
        {"show", Tool::ridlayout, {{"t.mjo", layout}, {"t.png", "old picture"}}, {"show", "@t.mjo", "-o", "@t.png"}, "t.png"},
    };
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string binaryOf(Tool tool) {
    const char* name = tool == Tool::ridtool ? "RIDTOOL_UNDER_TEST" : "RIDLAYOUT_UNDER_TEST";
    if (const char* exe = std::getenv(name); exe && *exe) return exe;
    return tool == Tool::ridtool ? RIDTOOL_BINARY : RIDLAYOUT_BINARY;
}

struct Outcome {
    int code;
    std::string err;
};

class ToolRun {
public:
    explicit ToolRun(const Scenario& s) : s_(s) {
        dir_ = fs::temp_directory_path() / ("ridtool-faults-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        for (const auto& [name, bytes] : s.files) {
            if (name.back() == '/') {
                fs::create_directories(dir_ / name);
                continue;
            }
            fs::create_directories((dir_ / name).parent_path());
            std::ofstream(dir_ / name, std::ios::binary) << bytes;
        }
        // The game's tool works in the folder that holds it.
        exe_ = s.tool == Tool::ridtool ? dir_ / fs::path(binaryOf(s.tool)).filename() : fs::path(binaryOf(s.tool));
        if (s.tool == Tool::ridtool) {
            std::error_code linked;
            fs::create_hard_link(binaryOf(s.tool), exe_, linked);
            if (linked) fs::copy_file(binaryOf(s.tool), exe_);
        }
    }
    ~ToolRun() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::remove(errorFile(), ec);
    }

    Outcome operator()(const std::string& plan) {
        std::vector<std::string> argv = {"sh", "-c", "exec \"$@\" >/dev/null", "sh", "env", "RIDTOOL_FAULTS=" + plan};
        if (const char* runner = std::getenv("RIDTOOL_RUNNER"); runner && *runner) argv.push_back(runner);
        argv.push_back(exe_.string());
        for (const std::string& a : s_.args) argv.push_back(a[0] == '@' ? seen(dir_ / a.substr(1)) : a);
        Outcome o{platform::runProgram(argv, errorFile().string()), slurp(errorFile())};
        return o;
    }

    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            const std::string name = e.path().lexically_relative(dir_).generic_string();
            if (e.path() == exe_) continue;
            names.push_back(e.is_directory() ? name + "/" : name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool has(const std::string& name) const { return fs::exists(dir_ / name); }
    std::string read(const std::string& name) const { return slurp(dir_ / name); }
    const fs::path& dir() const { return dir_; }

private:
    static std::string seen(const fs::path& p) {
        if (!underWindows()) return p.string();
        std::string s = "Z:" + p.string();
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
    fs::path errorFile() const { return dir_.string() + ".stderr"; }

    const Scenario& s_;
    fs::path dir_, exe_;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string temporaryOf(std::string name) {
    name.back() = name.back() == '~' ? '#' : '~';
    return name;
}

std::vector<replay::Position> layoutTiles() { return {{1, 2, 2}, {1, 4, 2}, {1, 6, 2}, {1, 8, 2}}; }

class EveryCall : public testing::TestWithParam<Scenario> {};

TEST_P(EveryCall, FailsCleanlyOrSucceedsWhole) {
    const Scenario& s = GetParam();
    const auto& table = underWindows() ? windowsFaults() : posixFaults();

    // A clean run: what it writes, and the calls it makes on the way.
    const fs::path log = fs::temp_directory_path() / ("ridtool-faults-log-" + std::to_string(std::random_device{}()));
    std::string clean;
    std::vector<std::string> cleanListing, calls;
    {
        ToolRun run(s);
        const Outcome o = run("log:" + log.string());
        ASSERT_EQ(o.code, 0) << o.err;
        clean = run.read(s.watched);
        cleanListing = run.listing();
        calls = linesOf(slurp(log));
        fs::remove(log);
    }
    ASSERT_FALSE(calls.empty()) << "the seam saw no call: is the tool built without it?";
    std::set<std::string> accepted = {clean};
    for (const auto& variant : s.variants) {
        Scenario other = s;
        other.files = variant;
        ToolRun run(other);
        ASSERT_EQ(run("").code, 0);
        accepted.insert(run.read(s.watched));
    }
    const bool existed = s.files.count(s.watched) != 0;
    const std::string old = existed ? s.files.at(s.watched) : "";

    int failures = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto codes = table.find(calls[i]);
        ASSERT_NE(codes, table.end()) << "no failures listed for the call " << calls[i];
        for (const std::string& code : codes->second) {
            const std::string plan = std::to_string(i + 1) + ":" + code;
            SCOPED_TRACE("call " + std::to_string(i + 1) + " (" + calls[i] + ") failing with " + code);
            ToolRun run(s);
            const Outcome o = run(plan);
            ASSERT_TRUE(o.code == 0 || o.code == 1) << "exit " << o.code << ": " << o.err;
            // An interrupted call is tried again and a short transfer goes on: neither is a failure.
            if (code == "short" || (!underWindows() && code == "4")) {
                EXPECT_EQ(o.code, 0) << o.err;
            }
            std::vector<std::string> listing = run.listing(), expected = o.code == 0 ? cleanListing : ToolRun(s).listing();
            // The fixed temporary may stay when it could not be removed.
            const std::string temp = temporaryOf(s.watched);
            if (std::find(listing.begin(), listing.end(), temp) != listing.end() &&
                std::find(expected.begin(), expected.end(), temp) == expected.end())
                listing.erase(std::find(listing.begin(), listing.end(), temp));
            EXPECT_EQ(listing, expected);
            if (o.code == 0) {
                ASSERT_TRUE(run.has(s.watched));
                const std::string now = run.read(s.watched);
                if (s.check == NewContent::soundDeal)
                    EXPECT_EQ(replay::checkDealtFile(now, layoutTiles()), std::vector<std::string>{});
                else
                    EXPECT_TRUE(accepted.count(now)) << "exit 0 with " << now;
            } else {
                ++failures;
                const auto lines = linesOf(o.err);
                EXPECT_EQ(lines.size(), 1u) << o.err;
                EXPECT_EQ(o.err.back(), '\n');
                if (existed)
                    EXPECT_EQ(run.read(s.watched), old);
                else
                    EXPECT_FALSE(run.has(s.watched));
            }
            if (HasFatalFailure() || testing::Test::HasFailure()) return;
        }
    }
    // The seam reached the calls that matter: some failures must show.
    EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, EveryCall, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
