/*
 * Builds a throwaway folder with a copy of the tool in it, runs that copy as a child process and
 * hands back its exit code, its standard error and the files it left. The description of the tool
 * is worked out once and shapes the folder's name, the command line and the form of the paths. A
 * command line grows from the outside in: wrapper, runner, tool, arguments. The helpers at the end
 * make wrappers that run() puts in front.
 */
#include "tests/support/gamefolder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/os/os.h"
#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace testing_support {

const ToolUnderTest& tool() {
    static const ToolUnderTest t = [] {
        ToolUnderTest u;
        u.binary = RIDTOOL_BINARY;
        u.name = fs::path(u.binary).filename().string();
        // The environment overrides the built-in binary, and the name is taken again because the
        // suffix test below depends on it. The result is static, so later changes to the
        // environment have no effect.
        if (const char* exe = std::getenv("RIDTOOL_UNDER_TEST")) {
            u.binary = exe;
            u.name = fs::path(u.binary).filename().string();
        }
        if (const char* runner = std::getenv("RIDTOOL_RUNNER"); runner && *runner) u.runner = {runner};
        u.windowsPaths = platform::lowerAscii(fs::path(u.name).extension().string()) == ".exe";
        return u;
    }();
    return t;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("missing file " + p.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GameFolder::GameFolder(std::size_t toolPathLength) {
    static std::atomic<unsigned> serial{0};
    std::random_device rd;
    dir_ = fs::temp_directory_path() /
           ("ridtool-test-" + std::to_string(rd()) + "-" + std::to_string(serial++));
    // Under wine the path gains its drive, "Z:".
    const std::size_t seen = dir_.string().size() + 1 + tool().name.size() + (tool().windowsPaths ? 2 : 0);
    // Padding only lengthens. With a length of 259 and 54 characters already seen, 205 are added;
    // a path that is already long enough stays as it is.
    if (toolPathLength > seen) dir_ += std::string(toolPathLength - seen, 'x');
    fs::create_directories(dir_);
    fs::copy_file(tool().binary, dir_ / tool().name);
}

GameFolder::~GameFolder() {
    std::error_code ec;
    // Tests take rights away from the folder, and without them its entries could not be removed.
    // Errors go into ec because a destructor must not throw.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}

void GameFolder::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = path(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string GameFolder::read(const std::string& relative) const { return readFile(path(relative)); }

bool GameFolder::exists(const std::string& relative) const { return fs::exists(path(relative)); }

std::vector<std::string> GameFolder::listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
        std::string name = e.path().lexically_relative(dir_).generic_string();
        // Names are relative to the folder, so only the copy at the top level is left out.
        if (name == tool().name) continue;
        names.push_back(e.is_directory() ? name + "/" : name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Paths into the game folder as the tool under test names them.
std::string toolPath(const std::string& arg, const fs::path& dir) {
    const std::string root = dir.string() + "/";
    // Only arguments that start with the folder's own path are rewritten: /tmp/g/a.mjo becomes
    // Z:\tmp\g\a.mjo, while a word such as zmena passes unchanged.
    if (!tool().windowsPaths || arg.compare(0, root.size(), root) != 0) return arg;
    std::string out = "Z:" + arg;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

}  // namespace

std::vector<std::string> GameFolder::commandLine(const std::vector<std::string>& args,
                                                 const std::vector<std::string>& wrapper) const {
    std::vector<std::string> argv = wrapper;
    argv.insert(argv.end(), tool().runner.begin(), tool().runner.end());
    argv.push_back((dir_ / tool().name).string());
    for (const std::string& a : args) argv.push_back(toolPath(a, dir_));
    return argv;
}

int GameFolder::run(const std::vector<std::string>& args, const std::vector<std::string>& wrapper) {
    // The error file lies beside the folder, so it never shows up in listing() and does not depend
    // on the rights a test leaves on the folder.
    fs::path err = dir_.parent_path() / (dir_.filename().string() + ".stderr");
    int rc = platform::runProgram(commandLine(args, wrapper), err.string());
    lastError_ = fs::exists(err) ? readFile(err) : std::string();
    fs::remove(err);
    return rc;
}

void GameFolder::runKilledAfter(const std::vector<std::string>& args, long microseconds) {
    // Standard error is discarded here, so lastError() still holds the text of the previous run().
    platform::runProgram(commandLine(args, {}), "/dev/null", microseconds);
}

bool privileged() {
    static const bool result = [] {
        GameFolder probe;
        fs::permissions(probe.dir(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // The stream converts to true only if the file could be created although the write bits
        // are gone.
        return static_cast<bool>(std::ofstream(probe.path("probe")));
    }();
    return result;
}

std::optional<std::vector<std::string>> unprivileged() {
    // An empty wrapper means the tool can run as it is; nullopt, further down, means the test has
    // to be skipped.
    if (!privileged()) return std::vector<std::string>{};
    std::vector<std::string> wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    if (tool().runner.empty()) return wrapper;
    // Wine runs only in a prefix of the user's own.
    const char* home = std::getenv("RIDTOOL_UNPRIVILEGED_WINEHOME");
    if (!home || !fs::exists(fs::path(home) / "prefix")) return std::nullopt;
    wrapper.insert(wrapper.end(), {"env", "HOME=" + std::string(home), "WINEPREFIX=" + std::string(home) + "/prefix"});
    return wrapper;
}

std::vector<std::string> withUmask(const std::string& mask) {
    // The shell takes the first word appended after the script as $0 and the rest as $@, so
    // together they are the tool's whole command line.
    return {"sh", "-c", "umask " + mask + " && exec \"$0\" \"$@\""};
}

}  // namespace testing_support
