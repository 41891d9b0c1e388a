/*
 * Drives windows on an X display by running xdotool in child processes, and repeats pointer
 * actions on a form inside this process. Commands pass through execute(), which captures their
 * output; output() turns a failure into an absent value, while run() throws. MirroredPointer gives
 * the display and the form the same steps and lets the same time pass for both, so that their
 * states can be compared.
 */
#include "tests/support/xdisplay.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/gui/headless.h"
#include "platform/os/os.h"
#include "tests/support/gamefolder.h"

namespace fs = std::filesystem;

namespace testing_support {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {

struct Result {
    int code = -1;
    std::string out;
};

// The program's standard output goes through a file of this process's own; a
// failing query's complaints on standard error are no news.
Result execute(const std::string& display, const std::vector<std::string>& argv, bool quiet) {
    static int serial = 0;
    const fs::path out = fs::temp_directory_path() / ("ridtool-x-" + std::to_string(platform::processId()) + "-" +
                                                      std::to_string(serial++) + ".out");
    // The second "sh" is the script's $0 and the file's path its $1; after the shift, $@ is the
    // command alone. Passing it as arguments spares quoting its words.
    std::vector<std::string> shell = {"sh", "-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", out.string()};
    // DISPLAY is set for the command only. With an empty name the command inherits the display of
    // this process.
    if (!display.empty()) shell.insert(shell.end(), {"env", "DISPLAY=" + display});
    shell.insert(shell.end(), argv.begin(), argv.end());
    Result r;
    r.code = platform::runProgram(shell, quiet ? "/dev/null" : "");
    r.out = fs::exists(out) ? readFile(out) : std::string();
    fs::remove(out);
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
    return r;
}

}  // namespace

// A command that succeeds but prints nothing gives an empty string, which is not the same as the
// absent value of a failed one.
std::optional<std::string> XDisplay::output(const std::vector<std::string>& argv) const {
    Result r = execute(name, argv, true);
    if (r.code != 0) return std::nullopt;
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(r.out);
}

std::string XDisplay::run(const std::vector<std::string>& argv) const {
    Result r = execute(name, argv, false);
    if (r.code != 0) throw std::runtime_error(argv.front() + " failed with " + std::to_string(r.code));
    return std::move(r.out);
}

WindowBox XDisplay::geometry(const std::string& window) const {
    // A failed query yields no lines, so the caller gets a WindowBox with its initial values.
    std::istringstream lines(output({"xdotool", "getwindowgeometry", "--shell", window}).value_or(""));
    WindowBox g;
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The line WIDTH=640 splits into WIDTH and 640; keys not named below are ignored.
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "X") g.left = std::stoi(value);
        if (key == "Y") g.top = std::stoi(value);
        if (key == "WIDTH") g.width = std::stoi(value);
        if (key == "HEIGHT") g.height = std::stoi(value);
    }
    return g;
}

std::string XDisplay::waitForWindow(const std::string& title, std::chrono::seconds within) const {
    // The deadline is checked only after a search, so at least one is made, and a search may run
    // up to 10 seconds past it. The title becomes part of a regular expression, so special
    // characters in it act as a pattern.
    const auto end = std::chrono::steady_clock::now() + within;
    for (;;) {
        const std::optional<std::string> id =
            output({"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
        // Several matches come back one to a line; the search is then repeated until exactly one
        // window is left.
        if (id && !id->empty() && id->find('\n') == std::string::npos) return *id;
        if (std::chrono::steady_clock::now() > end) return {};
        pause(200);
    }
}

void XDisplay::answer(const std::string& window, const std::string& typed) const {
    run({"xdotool", "windowfocus", "--sync", window});
    // Keys go either to whatever holds the focus or to the window by its id. An empty text sends
    // Return alone.
    if (typing_ == Typing::intoFocus) {
        if (!typed.empty()) run({"xdotool", "type", "--delay", "30", typed});
        run({"xdotool", "key", "Return"});
    } else {
        if (!typed.empty()) run({"xdotool", "type", "--window", window, typed});
        run({"xdotool", "key", "--window", window, "Return"});
    }
}

void XDisplay::press(const std::string& window, const std::vector<std::string>& keys, int pauseAfterEach) const {
    run({"xdotool", "windowfocus", "--sync", window});
    for (const std::string& key : keys) {
        run({"xdotool", "key", key});
        if (pauseAfterEach > 0) pause(pauseAfterEach);
    }
}

void MirroredPointer::wait(int ms) const {
    pause(ms);
    // The form's clock moves on by the time really waited, so its timers keep pace with the
    // program on the display.
    gui::headless().advance(form_, static_cast<std::uint64_t>(ms));
}

void MirroredPointer::move(int x, int y) const {
    pointTo_(x, y);
    form_.pointerMove(x, y);
    wait(300);
}

void MirroredPointer::button(bool down, int number, int x, int y) const {
    // The display's button acts where its pointer already stands, so move() must come first; x and
    // y reach only the form.
    display_.run({"xdotool", down ? "mousedown" : "mouseup", std::to_string(number)});
    // The form knows two buttons here: 1 is left and other numbers count as right, while the
    // display gets the number itself.
    const gui::TMouseButton b = number == 1 ? gui::TMouseButton::mbLeft : gui::TMouseButton::mbRight;
    down ? form_.pointerDown(x, y, b) : form_.pointerUp(x, y, b);
    wait(150);
}

// The waits add up to 300 + 150 + 150 + 600 = 1200 ms for one click, on the display and in the
// form alike.
void MirroredPointer::click(int x, int y) const {
    move(x, y);
    button(true, 1, x, y);
    button(false, 1, x, y);
    wait(600);
}

}  // namespace testing_support
