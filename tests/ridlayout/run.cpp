/*
 * Starts the executable under test as a child process, hands back its exit code and captured
 * output, and parses layout data for comparison. Each of the public run functions ends in one
 * spawn helper, which builds the command line from the outermost wrapper inwards, redirects the
 * three standard streams, waits, and reads the captures back from a temporary folder. Whether the
 * executable's name ends in .exe decides both how paths are rewritten and whether a runner is put
 * in front.
 */
#include "tests/ridlayout/run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace ridlayout_test {

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("missing file " + p.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty variable counts as unset, so the built-in path is then used.
std::string binary() {
    const char* exe = std::getenv("RIDLAYOUT_UNDER_TEST");
    return exe && *exe ? exe : RIDLAYOUT_BINARY;
}

}  // namespace

bool underWindows() { return fs::path(binary()).extension() == ".exe"; }

// For a Windows executable "/tmp/a.mjo" becomes "Z:\tmp\a.mjo", Z: being Wine's usual drive for
// the root. Relative paths, options and patterns without a leading slash pass unchanged.
std::string asSeen(const std::string& path) {
    if (!underWindows() || path.empty() || path[0] != '/') return path;
    std::string seen = "Z:" + path;
    std::replace(seen.begin(), seen.end(), '/', '\\');
    return seen;
}

namespace {

// locale: LC_ALL for the run, the language then the user's; empty: English
// asked for, as the tests expect it whatever the machine's language.
Outcome spawn(const std::vector<std::string>& args, const std::string* input, bool unprivileged,
              const std::string& faults = {}, const std::string& exe = binary(), const std::string& cwd = {},
              const std::string& locale = {}) {
    std::vector<std::string> argv;
    // The folder arrives as $0 and the rest as "$@", so neither needs quoting. exec puts the
    // program in the shell's place, and the exit status is then its own.
    if (!cwd.empty()) argv = {"sh", "-c", "cd \"$0\" && exec \"$@\"", cwd};
    // This assigns rather than appends, so it would drop the cd wrapper above; no caller asks for
    // both. A user other than root is already bound by file modes and needs no wrapper.
    if (unprivileged && geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    if (!faults.empty()) argv.insert(argv.end(), {"env", "RIDTOOL_FAULTS=" + faults});
    if (!locale.empty()) argv.insert(argv.end(), {"env", "LC_ALL=" + locale});
    // The runner stands directly before the executable, after the wrappers, which are native
    // programs.
    if (const char* runner = std::getenv("RIDTOOL_RUNNER"); runner && *runner && underWindows()) argv.push_back(runner);
    argv.push_back(exe);
    if (locale.empty() && std::find(args.begin(), args.end(), "--lang") == args.end())
        argv.insert(argv.end(), {"--lang", "en"});
    for (const std::string& a : args) argv.push_back(asSeen(a));
    Folder capture;
    const std::string out = capture.path("out"), err = capture.path("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A pipe, not a file: what it carries can be read only once.
    int pipeEnds[2] = {-1, -1};
    if (input) {
        // The whole input is written before a reader exists, so it must fit the pipe's buffer (64
        // KiB by default on Linux) or write would block for good.
        if (input->size() > 60000 || pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for the input");
        if (write(pipeEnds[1], input->data(), input->size()) != static_cast<ssize_t>(input->size()))
            throw std::runtime_error("the input did not fit the pipe");
        // Closed before the spawn, so that the child does not inherit a write end; otherwise it
        // would never see the end of its input.
        close(pipeEnds[1]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // These pointers lead into argv's strings, so argv must stay unchanged until the spawn.
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    Outcome run;
    if (posix_spawnp(&pid, cargs[0], &actions, nullptr, cargs.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // -1 stands for a child ended by a signal, and stays the code when the spawn itself fails.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (input) close(pipeEnds[0]);
    run.out = slurp(out);
    run.err = slurp(err);
    // Windows' console ends lines with CR LF.
    for (std::string* s : {&run.out, &run.err}) s->erase(std::remove(s->begin(), s->end(), '\r'), s->end());
    return run;
}

}  // namespace

Outcome runCommand(const std::vector<std::string>& args, const std::string* input) { return spawn(args, input, false); }

Outcome runUnprivileged(const std::vector<std::string>& args) { return spawn(args, nullptr, true); }

Outcome runWithFaults(const std::string& plan, const std::vector<std::string>& args) {
    return spawn(args, nullptr, false, plan);
}

Outcome runInLocale(const std::string& locale, const std::vector<std::string>& args) {
    return spawn(args, nullptr, false, {}, binary(), {}, locale);
}

// Explorer's start is the files alone, without --lang: English then comes
// from the environment.
Outcome runCopy(const std::string& folder, const std::string& cwd, const std::vector<std::string>& args) {
    const fs::path copy = fs::path(folder) / fs::path(binary()).filename();
    fs::copy_file(binary(), copy, fs::copy_options::overwrite_existing);
    // A non-empty locale also keeps spawn from adding --lang en.
    return spawn(args, nullptr, false, {}, copy.string(), cwd, "C.UTF-8");
}

// Wine's prefix belongs to the user who made it: root's cannot be run as nobody.
bool canRunUnprivileged() { return geteuid() != 0 || !underWindows(); }

Folder::Folder() {
    // The serial separates folders within one process, the random number those of processes
    // running side by side.
    static std::atomic<unsigned> serial{0};
    std::random_device rd;
    dir = fs::temp_directory_path() / ("ridlayout-test-" + std::to_string(rd()) + "-" + std::to_string(serial++));
    fs::create_directories(dir);
}

Folder::~Folder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void Folder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path(name));
}

std::string Folder::read(const std::string& name) const { return slurp(dir / name); }

std::vector<std::string> Folder::listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// "p=1,2&x=1,1&y=3,5" gives {1,1,3} and {2,1,5}. The '=' must be the second character, which
// passes over keys such as "manual". The length of p sets the count: a shorter x or y throws
// through at().
std::vector<Tile> tilesOf(const std::string& mjo) {
    std::map<char, std::vector<int>> lists;
    std::istringstream items(mjo);
    for (std::string item; std::getline(items, item, '&');) {
        if (item.size() < 2 || item[1] != '=' || !std::strchr("pxy", item[0])) continue;
        std::istringstream values(item.substr(2));
        for (std::string v; std::getline(values, v, ',');) lists[item[0]].push_back(std::stoi(v));
    }
    std::vector<Tile> tiles;
    for (std::size_t k = 0; k < lists['p'].size(); ++k)
        tiles.push_back({lists['p'][k], lists['x'].at(k), lists['y'].at(k)});
    return tiles;
}

std::vector<Tile> tilesOfText(const std::string& text) {
    std::vector<Tile> tiles;
    for (const std::string& line : lines(text)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Tile t{};
        fields >> t.layer >> t.x >> t.y;
        tiles.push_back(t);
    }
    return tiles;
}

// Layers stay as they are. {1,2,2} and {1,4,2} have minima 2 and 2, so 1 comes off each column and
// row, giving {1,1,1} and {1,3,1}.
std::vector<Tile> shifted(std::vector<Tile> tiles) {
    int minX = 1 << 20, minY = 1 << 20;
    for (const Tile& t : tiles) minX = std::min(minX, t.x), minY = std::min(minY, t.y);
    for (Tile& t : tiles) t.x -= minX - 1, t.y -= minY - 1;
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

}  // namespace ridlayout_test
