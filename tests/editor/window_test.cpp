// The editor's real window under a virtual display of its own, driven from
// outside by xdotool as an author would: clicks, a drag out of the window, and
// the save dialog. Skips only when no virtual display can be had.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/gui_render.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"

namespace fs = std::filesystem;
using testing_support::GameFolder;
using testing_support::readFile;

namespace {

const std::string workedExample = testing_support::twoTileLayout;

bool have(const std::string& program) { return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0; }

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// A scratch folder beside the game folder, and the processes started from it.
class Display {
public:
    explicit Display(const fs::path& scratch) : dir_(scratch) { fs::create_directories(dir_); }
    ~Display() {
        for (const std::string& pid : pids_) std::system(("kill " + pid + " 2>/dev/null").c_str());
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Starts a command in the background, keeping its process id to end it.
    void start(const std::string& command, const std::string& name) {
        const std::string pidFile = (dir_ / (name + ".pid")).string();
        std::system(("(" + command + ") > " + q(dir_ / (name + ".out")) + " 2> " + q(dir_ / (name + ".err")) +
                     " & echo $! > " + q(pidFile))
                        .c_str());
        pids_.push_back(trim(readFile(pidFile)));
    }
    std::string output(const std::string& name) const {
        const fs::path p = dir_ / (name + ".out");
        return fs::exists(p) ? readFile(p) : std::string();
    }
    // Runs a command on this display and returns its standard output.
    std::string run(const std::string& command) const {
        const fs::path out = dir_ / "run.out";
        std::system(("DISPLAY=" + display + " " + command + " > " + q(out) + " 2>/dev/null").c_str());
        return fs::exists(out) ? trim(readFile(out)) : std::string();
    }
    static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

    std::string display;
    fs::path dir_;

private:
    std::vector<std::string> pids_;
};

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A binary PPM as 0x00BBGGRR colours.
gui::TBitmap readPpm(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    auto field = [&] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        std::string token;
        in >> token;
        return token;
    };
    const std::string magic = field();
    const int w = std::stoi(field()), h = std::stoi(field());
    field();  // the largest value, 255
    in.get();
    gui::TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char rgb[3] = {};
            in.read(reinterpret_cast<char*>(rgb), 3);
            b.setPixel(x, y, static_cast<gui::TColor>(rgb[0] | rgb[1] << 8 | rgb[2] << 16));
        }
    return b;
}

int differences(const gui::TBitmap& a, const gui::TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

TEST(EditorWindow, PlaceTwoTilesSaveThemAndShowWhatTheHeadlessFormShows) {
    if (!RIDTOOL_HAS_WINDOW) GTEST_SKIP() << "this build has no window backend";
    for (const char* p : {"Xvfb", "xdotool", "xwd", "convert"})
        if (!have(p)) GTEST_SKIP() << p << " is not installed (./dev test installs it)";

    GameFolder game;
    Display x(game.dir().string() + ".x");
    x.start("exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp", "xvfb");
    for (int i = 0; i < 100 && x.output("xvfb").find('\n') == std::string::npos; ++i) pause(100);
    const std::string number = trim(x.output("xvfb"));
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    x.display = ":" + number;
    x.run("xdotool mousemove 5 5");  // away from where the window will appear

    x.start("cd " + Display::q(game.dir()) + " && DISPLAY=" + x.display + " exec ./" +
                testing_support::tool().name + " " + RIDTOOL_ACCESS_CODE,
            "tool");
    const std::string window = x.run("timeout 60 xdotool search --sync --name '^Rid Oruvu$'");
    ASSERT_FALSE(window.empty()) << "the editor window did not appear";
    std::istringstream geometry(x.run("xdotool getwindowgeometry --shell " + window));
    int left = -1, top = -1, width = 0, height = 0;
    for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("X=", 0) == 0) left = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) top = std::stoi(line.substr(2));
        if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    EXPECT_EQ(width, 425);
    EXPECT_EQ(height, 233);
    EXPECT_EQ(left, (1024 - 425) / 2) << "centred";
    EXPECT_EQ(top, (768 - 233) / 2);

    // Two clicks side by side: cells (2, 2) and (4, 2) of layer 1.
    auto clickAt = [&](int cx, int cy) {
        x.run("xdotool mousemove --window " + window + " " + std::to_string(cx) + " " + std::to_string(cy));
        pause(300);
        x.run("xdotool click 1");
        pause(700);
    };
    clickAt(32 + 20, 18);
    clickAt(32 + 47, 18);

    // The same gestures on a headless form: the window must show its pixels,
    // with the blinking cursor in either of its two states.
    const fs::path shot = x.dir_ / "shot.ppm";
    x.run("sh -c \"xwd -root -silent | convert xwd:- -crop 425x233+" + std::to_string(left) + "+" +
          std::to_string(top) + " +repage ppm:" + shot.string() + "\"");
    ASSERT_TRUE(fs::exists(shot));
    {
        TForm1 form;
        for (int cx : {32 + 20, 32 + 47}) {
            form.pointerMove(cx, 18);
            form.pointerDown(cx, 18, gui::TMouseButton::mbLeft);
            form.pointerUp(cx, 18, gui::TMouseButton::mbLeft);
        }
        gui::TBitmap one, other;
        gui::renderForm(form, one);
        form.casovaniTimer(form.casovani.get());
        gui::renderForm(form, other);
        const gui::TBitmap screen = readPpm(shot);
        const int a = differences(screen, one), b = differences(screen, other);
        EXPECT_TRUE(a == 0 || b == 0) << "pixels differing from the headless form: " << a << " and " << b;
    }

    // Save through the dialog under a new name.
    auto saveAs = [&](const std::string& name) {
        clickAt(12, 8);
        const std::string dialog = x.run("timeout 30 xdotool search --sync --name '^Ulozit$'");
        ASSERT_FALSE(dialog.empty()) << "no save dialog";
        x.run("xdotool windowfocus --sync " + dialog);
        x.run("xdotool type --delay 30 " + name);
        x.run("xdotool key Return");
        for (int i = 0; i < 300 && !game.exists(name + ".mjo"); ++i) pause(100);
    };
    saveAs("zkouska");
    ASSERT_TRUE(game.exists("zkouska.mjo"));
    EXPECT_EQ(x.run("timeout 30 xdotool search --sync --name '^Vse probehlo vporadku$'"), window)
        << "the caption is the window's title";
    EXPECT_EQ(game.read("zkouska.mjo"), workedExample);

    // A drag out past the window's top left corner: the pointer stays with the
    // board, and the layer follows to cell (1, 1) from (4, 2).
    x.run("xdotool mousemove --window " + window + " 79 18");
    pause(300);
    x.run("xdotool mousedown 1");
    pause(200);
    x.run("xdotool mousemove " + std::to_string(left - 20) + " " + std::to_string(top - 20));
    pause(300);
    x.run("xdotool mouseup 1");
    pause(700);
    saveAs("posun");
    ASSERT_TRUE(game.exists("posun.mjo"));
    const std::string moved = game.read("posun.mjo");
    EXPECT_TRUE(moved.find("&x=-1,1&y=1,1&") != std::string::npos || moved.find("&x=1,-1&y=1,1&") != std::string::npos)
        << moved;
}
