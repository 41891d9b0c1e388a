// ridlayout where a check, an open or a read fails: it says which and why in
// one line and writes nothing, never taking the failure for "nothing there".
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/ridlayout/run.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;
using namespace ridlayout_test;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string& twoTiles = testing_support::twoTileLayout;
const std::string pair = "1 2 2\n1 4 2\n";

// A socket stands at its name but cannot be opened as a file, also by root.
void makeSocket(const std::string& path) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(s);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What stands at a name, links not followed: its kind, mode and bytes.
std::string state(const fs::path& p) {
    const fs::file_status s = fs::symlink_status(p);
    std::string seen = std::to_string(static_cast<int>(s.type())) + " " + std::to_string(static_cast<int>(s.permissions()));
    if (s.type() == fs::file_type::symlink) return seen + " -> " + fs::read_symlink(p).string();
    if (s.type() == fs::file_type::regular)
        seen += " " + std::to_string(fs::file_size(p)) + " " + readFile(p);  // root reads a file of mode 0222
    return seen;
}

const auto writeOnly = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
const auto readAndSearch = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
// A folder of the tests whose files every user reads: the unprivileged runs' inputs.
const auto shared = readAndSearch | fs::perms::owner_write;

enum class Way { plain, unprivileged, firstReadFails };

// The number of the first read the command makes of a file, from the
// seam's log of a run without faults.
std::size_t firstRead(const std::vector<std::string>& args) {
    Folder log;
    runWithFaults("log:" + log.path("calls"), args);
    const std::vector<std::string> calls = lines(readFile(log.path("calls")));
    const auto read = std::find(calls.begin(), calls.end(), underWindows() ? "ReadFile" : "read");
    return read == calls.end() ? 0 : static_cast<std::size_t>(read - calls.begin()) + 1;
}

Outcome runAs(Way how, const std::vector<std::string>& args) {
    if (how == Way::unprivileged) return runUnprivileged(args);
    if (how == Way::plain) return runCommand(args);
    const std::size_t n = firstRead(args);
    EXPECT_GT(n, 0u) << "no read in the seam's log";
    // EIO; on Windows ERROR_READ_FAULT.
    return runWithFaults(std::to_string(n) + ":" + (underWindows() ? "30" : "5"), args);
}

}  // namespace

// show and export: a target that cannot be checked might be a layout file.
TEST(RidlayoutFailedCheck, ShowAndExportKeepATargetTheyCannotRead) {
    struct Case {
        const char* name;
        std::vector<std::string> command;  // the target follows -o
        const char* target;
        std::function<void(const Folder&, const std::string&)> make;
        Way run;           // unprivileged: the target's mode must bind the user
        const char* said;  // the reason, as Linux gives it
    };
    const Case cases[] = {
        {"a text layout of mode 0222",
         {"show"},
         "turtle.txt",
         [](const Folder& dir, const std::string& name) {
             dir.write(name, pair);
             fs::permissions(dir.dir / name, writeOnly);
         },
         Way::unprivileged,
         "Permission denied"},
        {"a GNOME map of mode 0222",
         {"export", "--format", "gnome"},
         "mahjongg.map",
         [](const Folder& dir, const std::string& name) {
             dir.write(name, "<mahjongg><map name=\"a\"><tile x=\"0\" y=\"0\"/><tile x=\"1\" y=\"0\"/></map></mahjongg>");
             fs::permissions(dir.dir / name, writeOnly);
         },
         Way::unprivileged,
         "Permission denied"},
        {"a socket", {"export"}, "socket.txt", [](const Folder& dir, const std::string& name) { makeSocket(dir.path(name)); },
         Way::plain, "No such device or address"},
        {"a link to itself",
         {"show"},
         "loop.png",
         [](const Folder& dir, const std::string& name) { fs::create_symlink(name, dir.dir / name); },
         Way::plain,
         "Too many levels of symbolic links"},
        {"a KMahjongg layout whose read fails",
         {"show"},
         "clubs.layout",
         [](const Folder& dir, const std::string& name) { dir.write(name, "kmahjongg-layout-v1.0\n"); },
         Way::firstReadFails,
         "cannot read "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.run == Way::unprivileged && !canRunUnprivileged()) continue;
        Folder dir;
        fs::permissions(dir.dir, shared);
        dir.write("pair.mjo", twoTiles);
        c.make(dir, c.target);
        const std::string before = state(dir.dir / c.target);
        const std::vector<std::string> names = dir.listing();
        std::vector<std::string> args = c.command;
        args.insert(args.begin() + 1, dir.path("pair.mjo"));
        args.insert(args.end(), {"-o", dir.path(c.target)});
        const Outcome r = runAs(c.run, args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(contains(r.err, asSeen(dir.path(c.target)) + ": refused: ")) << r.err;
        EXPECT_TRUE(contains(r.err, "never writes over")) << r.err;
        if (!underWindows()) {
            EXPECT_TRUE(contains(r.err, c.said)) << r.err;
        }
        EXPECT_TRUE(state(dir.dir / c.target) == before) << "changed";
        EXPECT_EQ(dir.listing(), names) << "nothing beside it";
    }
}

// import: an existing DIR/<name>.mjo is whatever stands at that name, a
// dangling link too, and one that cannot be checked is not taken for none.
TEST(RidlayoutFailedCheck, ImportKeepsWhatStandsAtTheNameAndWhatItCannotCheck) {
    Folder in;
    in.write("pair.txt", pair);
    fs::permissions(in.dir, shared);
    // A link to a file that does not exist: the write would go through it,
    // outside the folder. Wine follows a link that Linux made, where Windows
    // sees a link of its own as what bears the name.
    if (!underWindows()) {
        Folder out, elsewhere;
        fs::create_symlink(elsewhere.dir / "made.mjo", out.dir / "pair.mjo");
        const Outcome r = runCommand({"import", in.path("pair.txt"), "-o", out.dir.string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(contains(r.err, "pair.mjo exists already and is kept (--force replaces it)")) << r.err;
        EXPECT_TRUE(fs::is_symlink(out.dir / "pair.mjo"));
        EXPECT_EQ(elsewhere.listing(), std::vector<std::string>{});
    }
    if (canRunUnprivileged()) {
        // A folder its user may list but not search: what a name in it is cannot be told.
        Folder out;
        fs::permissions(out.dir, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        const Outcome r = runUnprivileged({"import", in.path("pair.txt"), "-o", out.dir.string()});
        fs::permissions(out.dir, fs::perms::owner_all);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(contains(r.err, "refused: cannot check " + asSeen(out.path("pair.mjo")) + ": ")) << r.err;
        if (!underWindows()) {
            EXPECT_TRUE(contains(r.err, "Permission denied")) << r.err;
        }
        EXPECT_EQ(out.listing(), std::vector<std::string>{});
    }
}

// The reason of the system, not only that it failed.
TEST(RidlayoutFailedCheck, AFileThatCannotBeOpenedIsToldWithTheReason) {
    Folder dir;
    const std::string missing = dir.path("missing.mjo");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"check", missing}, {"why", missing}, {"show", missing, "-o", dir.path("a.png")},
             {"export", missing}, {"stats", missing}, {"import", missing, "-o", dir.dir.string()}}) {
        SCOPED_TRACE(args[0]);
        const Outcome r = runCommand(args);
        EXPECT_EQ(r.code, 1);
        const std::string said = args[0] == "check" ? r.out : r.err;
        EXPECT_EQ(lines(said).size(), 1u) << said;
        const std::string opening = "cannot open " + asSeen(missing) + ": ";
        ASSERT_TRUE(contains(said, opening)) << said;
        EXPECT_GT(said.size(), said.find(opening) + opening.size() + 1) << "no reason given: " << said;
        if (!underWindows()) {
            EXPECT_TRUE(contains(said, "No such file or directory")) << said;
        }
    }
    EXPECT_EQ(dir.listing(), std::vector<std::string>{});
}

// A folder import cannot make is told as such, before any layout is read,
// and its name as every message shows a name: no control character raw.
TEST(RidlayoutFailedCheck, ImportSaysWhenItCannotMakeItsFolder) {
    Folder in, dir;
    in.write("pair.txt", pair);
    fs::permissions(in.dir, shared);
    in.write("file", "");
    in.write("fi\x1b[2Jle", "");
    struct Case {
        const char* name;
        std::string folder;
        std::string made;  // the folder it could not make: there or above it
        bool unprivileged;
        const char* said;  // as Linux gives it
        bool controlCharacter = false;  // which no name on Windows may hold
    };
    fs::permissions(dir.dir, readAndSearch);
    const Case cases[] = {
        {"under a file", in.path("file") + "/out", in.path("file"), false, "File exists"},
        {"under a file named with an escape", in.path("fi\x1b[2Jle") + "/out", in.path("fi\\x1B[2Jle"), false,
         "File exists", true},
        {"in a folder closed to its user", dir.path("out"), dir.path("out"), true, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.unprivileged && !canRunUnprivileged()) || (c.controlCharacter && underWindows())) continue;
        const std::vector<std::string> args = {"import", in.path("pair.txt"), in.path("pair.txt"), "-o", c.folder};
        const Outcome r = c.unprivileged ? runUnprivileged(args) : runCommand(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(r.err.starts_with("ridlayout: cannot create folder " + asSeen(c.made) + ": ")) << r.err;
        if (!underWindows()) {
            EXPECT_TRUE(r.err.ends_with(std::string(": ") + c.said + "\n")) << r.err;
        }
        EXPECT_FALSE(fs::exists(c.folder));
    }
    EXPECT_EQ(dir.listing(), std::vector<std::string>{});
}
