// The editor's real window under a virtual display of its own, driven from
// outside by xdotool as an author would: clicks, a drag out of the window, and
// the save dialog. Skips only when no virtual display can be had.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gui/headless.h"
#include "platform/gui/render.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"
#include "tests/support/xdisplay.h"

namespace fs = std::filesystem;
using testing_support::GameFolder;
using testing_support::pause;
using testing_support::readFile;
using testing_support::WindowBox;
using testing_support::XDisplay;

namespace {

const std::string workedExample = testing_support::twoTileLayout;

bool have(const std::string& program) { return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0; }

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// A scratch folder beside the game folder, and the processes started from it.
class Background {
public:
    explicit Background(const fs::path& scratch) : dir_(scratch) { fs::create_directories(dir_); }
    ~Background() {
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
    static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

    fs::path dir_;

private:
    std::vector<std::string> pids_;
};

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

// The editor opened by its access word in a game folder, on a display of its own.
struct Session {
    GameFolder game;
    Background background{game.dir().string() + ".x"};
    XDisplay x{XDisplay::Typing::intoFocus};
    std::string window;
    int left = -1, top = -1, width = 0, height = 0;

    void open() {
        background.start("exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp", "xvfb");
        for (int i = 0; i < 100 && background.output("xvfb").find('\n') == std::string::npos; ++i) pause(100);
        const std::string number = trim(background.output("xvfb"));
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        x.name = ":" + number;
        x.run({"xdotool", "mousemove", "5", "5"});  // away from where the window will appear

        background.start("cd " + Background::q(game.dir()) + " && DISPLAY=" + x.name + " exec ./" +
                             testing_support::tool().name + " " + RIDTOOL_ACCESS_CODE,
                         "tool");
        window = x.waitForWindow("Rid Oruvu", std::chrono::seconds(60));
        ASSERT_FALSE(window.empty()) << "the editor window did not appear";
        const WindowBox g = x.geometry(window);
        left = g.left, top = g.top, width = g.width, height = g.height;
    }

    void clickAt(int cx, int cy) const {
        x.run({"xdotool", "mousemove", "--window", window, std::to_string(cx), std::to_string(cy)});
        pause(300);
        x.run({"xdotool", "click", "1"});
        pause(700);
    }

    // The window of that title, once it is there; empty when it never comes.
    std::string waitFor(const std::string& title) const { return x.waitForWindow(title, std::chrono::seconds(30)); }

    // Clicks a file button and answers its dialog: text typed over the
    // offered name (none keeps it), then Return.
    void answerDialog(int buttonY, const std::string& title, const std::string& typed) const {
        clickAt(12, buttonY);
        const std::string dialog = waitFor(title);
        ASSERT_FALSE(dialog.empty()) << "no dialog " << title;
        x.answer(dialog, typed);
    }

    // A part of the screen, as the window shows it.
    gui::TBitmap shot(int atLeft, int atTop, int w, int h) const {
        const fs::path file = background.dir_ / "part.ppm";
        capture(atLeft, atTop, w, h, file);
        return fs::exists(file) ? readPpm(file) : gui::TBitmap();
    }

    // The client area now, as the window shows it.
    gui::TBitmap screen() const {
        const fs::path file = background.dir_ / "shot.ppm";
        capture(left, top, 425, 233, file);
        return fs::exists(file) ? readPpm(file) : gui::TBitmap();
    }

    // A part of the screen into a PPM file, left as it was when the screen cannot be read.
    void capture(int atLeft, int atTop, int w, int h, const fs::path& file) const {
        x.output({"sh", "-c",
                  "xwd -root -silent | convert xwd:- -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                      std::to_string(atLeft) + "+" + std::to_string(atTop) + " +repage ppm:" + file.string()});
    }
};

// The window's title now, for a failure's message.
std::string caption(const Session& session) {
    return session.x.output({"xdotool", "getwindowname", session.window}).value_or("");
}

constexpr int saveY = 8;
constexpr int loadY = 24;

std::string skipReason() {
    if (!RIDTOOL_HAS_WINDOW) return "this build has no window backend";
    for (const char* p : {"Xvfb", "xdotool", "xwd", "convert"})
        if (!have(p)) return std::string(p) + " is not installed (./dev test installs it)";
    return {};
}

// The two phases of the blinking cursor of a headless form.
std::pair<gui::TBitmap, gui::TBitmap> phasesOf(TForm1& form) {
    std::pair<gui::TBitmap, gui::TBitmap> out;
    gui::renderForm(form, out.first);
    form.casovaniTimer(form.casovani.get());
    gui::renderForm(form, out.second);
    form.casovaniTimer(form.casovani.get());
    return out;
}

// The fewest pixels by which the window's client area differs from either
// phase of the form's blink, looked at until it shows one of them.
int screenDifference(const Session& session, TForm1& form) {
    const auto [one, other] = phasesOf(form);
    int best = -1;
    for (int attempt = 0; attempt < 10 && best != 0; ++attempt) {
        const gui::TBitmap screen = session.screen();
        best = std::min(differences(screen, one), differences(screen, other));
        if (best != 0) pause(100);
    }
    return best;
}

}  // namespace

TEST(EditorWindow, PlaceTwoTilesSaveThemAndShowWhatTheHeadlessFormShows) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    GameFolder& game = session.game;
    const XDisplay& x = session.x;
    const std::string& window = session.window;
    const int left = session.left, top = session.top, width = session.width, height = session.height;
    EXPECT_EQ(width, 425);
    EXPECT_EQ(height, 233);
    EXPECT_EQ(left, (1024 - 425) / 2) << "centred";
    EXPECT_EQ(top, (768 - 233) / 2);

    // Two clicks side by side: cells (2, 2) and (4, 2) of layer 1.
    auto clickAt = [&](int cx, int cy) { session.clickAt(cx, cy); };
    clickAt(32 + 20, 18);
    clickAt(32 + 47, 18);

    // The same gestures on a headless form: the window must show its pixels,
    // with the blinking cursor in either of its two states.
    const fs::path shot = session.background.dir_ / "shot.ppm";
    session.capture(left, top, 425, 233, shot);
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
        const std::string dialog = session.waitFor("Ulozit");
        ASSERT_FALSE(dialog.empty()) << "no save dialog";
        x.answer(dialog, name);
        for (int i = 0; i < 300 && !game.exists(name + ".mjo"); ++i) pause(100);
    };
    saveAs("zkouska");
    ASSERT_TRUE(game.exists("zkouska.mjo"));
    EXPECT_EQ(session.waitFor("Vse probehlo vporadku"), window)
        << "the caption is the window's title";
    EXPECT_EQ(game.read("zkouska.mjo"), workedExample);

    // A drag out past the window's top left corner: the pointer stays with the
    // board, and the layer follows to cell (1, 1) from (4, 2).
    x.run({"xdotool", "mousemove", "--window", window, "79", "18"});
    pause(300);
    x.run({"xdotool", "mousedown", "1"});
    pause(200);
    x.run({"xdotool", "mousemove", std::to_string(left - 20), std::to_string(top - 20)});
    pause(300);
    x.run({"xdotool", "mouseup", "1"});
    pause(700);
    saveAs("posun");
    ASSERT_TRUE(game.exists("posun.mjo"));
    const std::string moved = game.read("posun.mjo");
    EXPECT_TRUE(moved.find("&x=-1,1&y=1,1&") != std::string::npos || moved.find("&x=1,-1&y=1,1&") != std::string::npos)
        << moved;
}

TEST(EditorWindow, ASaveAfterALoadOffersTheLoadedFileInItsOwnFolder) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    const GameFolder& game = session.game;
    const std::string own = "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2";
    const std::string backup = "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=6,8&y=2,2";
    game.write("pyramida.mjo", own);
    fs::create_directory(game.path("zaloha"));
    game.write("zaloha/pyramida.mjo", backup);

    // Loaded from another folder, the file is offered there: accepting the
    // dialog is refused, and neither file changes.
    ASSERT_NO_FATAL_FAILURE(session.answerDialog(loadY, "Nacist", "zaloha/pyramida.mjo"));
    ASSERT_EQ(session.waitFor("Vse probehlo vporadku"), session.window);
    ASSERT_NO_FATAL_FAILURE(session.answerDialog(saveY, "Ulozit", ""));
    EXPECT_EQ(session.waitFor("Zapisujete do adresare, ze ktereho nemuze Flash cist"), session.window);
    EXPECT_EQ(game.read("pyramida.mjo"), own);
    EXPECT_EQ(game.read("zaloha/pyramida.mjo"), backup);

    // A file of the game folder is offered in the game folder, and saved there.
    ASSERT_NO_FATAL_FAILURE(session.answerDialog(loadY, "Nacist", game.path("pyramida.mjo").string()));
    ASSERT_EQ(session.waitFor("Vse probehlo vporadku"), session.window);
    ASSERT_NO_FATAL_FAILURE(session.answerDialog(saveY, "Ulozit", ""));
    for (int i = 0; i < 300 && game.read("pyramida.mjo") == own; ++i) pause(100);
    EXPECT_EQ(game.read("pyramida.mjo"), workedExample);
    EXPECT_EQ(game.read("zaloha/pyramida.mjo"), backup);
}

TEST(EditorWindow, AFailedSaveIsToldInABoxCentredOverTheEditor) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    session.clickAt(32 + 20, 18);
    session.clickAt(32 + 47, 18);
    // A folder of that name passes the checks; writing over it fails.
    fs::create_directory(session.game.path("adresar.mjo"));
    ASSERT_NO_FATAL_FAILURE(session.answerDialog(saveY, "Ulozit", "adresar"));
    const std::string box = session.waitFor("Chyba");
    ASSERT_FALSE(box.empty()) << "no error box titled Chyba";
    const WindowBox g = session.x.geometry(box);
    EXPECT_NEAR(g.left + g.width / 2, session.left + session.width / 2, 1) << "centred over the editor";
    EXPECT_NEAR(g.top + g.height / 2, session.top + session.height / 2, 1);
    session.x.answer(box);
    EXPECT_EQ(session.waitFor("Soubor nebyl zapsan"), session.window);
    EXPECT_TRUE(fs::is_directory(session.game.path("adresar.mjo")));
}

TEST(EditorWindow, ASecondButtonHeldWithTheFirstIsASecondPress) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    // Every step on the window and on a headless form alike, whose clock
    // goes on with the pauses.
    TForm1 form;
    const XDisplay& x = session.x;
    const testing_support::MirroredPointer pointer(x, form, [&](int cx, int cy) {
        x.run({"xdotool", "mousemove", "--window", session.window, std::to_string(cx), std::to_string(cy)});
    });
    // A tile at (2, 2), remove mode, the cursor onto it: the fast blink.
    pointer.click(32 + 20, 18);
    pointer.click(12, 72);
    pointer.move(32 + 20, 5);
    pointer.move(32 + 20, 18);
    ASSERT_EQ(form.casovani->Interval(), 63u);
    // Left, then right held with it: a double press, which in remove mode
    // removes nothing; its end brings add mode.
    pointer.button(true, 1, 32 + 20, 18);
    pointer.button(true, 3, 32 + 20, 18);
    pointer.button(false, 3, 32 + 20, 18);
    pointer.button(false, 1, 32 + 20, 18);
    ASSERT_EQ(form.board.tileCount, 1);
    ASSERT_TRUE(form.addMode());
    // Nothing holds the pointer any more: "-" takes the next click.
    pointer.click(12, 72);
    ASSERT_FALSE(form.addMode());

    EXPECT_EQ(screenDifference(session, form), 0) << "pixels differing from the headless form";
}

TEST(EditorWindow, CtrlZUndoesAndCtrlYRedoesClicksOfTheMouse) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    // Cells (2, 2), (4, 2), (8, 2) and (10, 2) of layer 1; three undone, one redone.
    for (int cx : {32 + 20, 32 + 47, 32 + 99, 32 + 125}) session.clickAt(cx, 18);
    session.x.press(session.window, {"ctrl+z", "ctrl+z", "ctrl+z", "ctrl+y"}, 300);
    // A save holds the two tiles left: the worked example's.
    ASSERT_NO_FATAL_FAILURE(session.answerDialog(saveY, "Ulozit", "zpet"));
    for (int i = 0; i < 300 && !session.game.exists("zpet.mjo"); ++i) pause(100);
    ASSERT_TRUE(session.game.exists("zpet.mjo")) << "caption: " << caption(session);
    EXPECT_EQ(session.game.read("zpet.mjo"), workedExample);
}

// The keyboard alone: symmetry on, the cursor walked by the arrows, Space for
// the click, and Ctrl+S for the dialog, answered from the keyboard too.
TEST(EditorWindow, ASymmetricPlacementMadeWithTheKeyboardAndSaved) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    const XDisplay& x = session.x;
    // The pointer may stand over the window, where the arrows would start from:
    // it goes over cell (1, 1), then off the window, and the mouse is done.
    x.run({"xdotool", "mousemove", "--window", session.window, "34", "0"});
    pause(300);
    x.run({"xdotool", "mousemove", "5", "5"});
    pause(300);
    x.press(session.window, {"s"});
    ASSERT_EQ(session.waitFor("Rid Oruvu - zrcadleni: svisla osa"), session.window) << "the mode in the title";
    // From (1, 1) to (12, 2); on the empty board the axis is column 15, the
    // middle of the window, so the image stands at (18, 2).
    x.run({"xdotool", "key", "--delay", "60", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
           "Right", "Right", "Right", "Down", "space"});
    pause(500);
    x.run({"xdotool", "key", "ctrl+s"});
    const std::string dialog = session.waitFor("Ulozit");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+S opened no save dialog";
    x.answer(dialog, "zrcadlo");
    for (int i = 0; i < 300 && !session.game.exists("zrcadlo.mjo"); ++i) pause(100);
    ASSERT_TRUE(session.game.exists("zrcadlo.mjo")) << caption(session);
    const std::string saved = session.game.read("zrcadlo.mjo");
    EXPECT_TRUE(saved.find("&x=12,18&y=2,2&") != std::string::npos || saved.find("&x=18,12&y=2,2&") != std::string::npos)
        << saved;
    EXPECT_EQ(session.waitFor("Vse probehlo vporadku - zrcadleni: svisla osa"), session.window);
}

// Ctrl+plus doubles the window; a click lands on the cell under the pointer,
// and the window shows the headless form's pixels, each a 2 x 2 square.
TEST(EditorWindow, AClickOnTheScaledWindowLandsOnTheCellItShows) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    const XDisplay& x = session.x;
    x.press(session.window, {"ctrl+plus"});
    WindowBox g;
    for (int i = 0; i < 50 && g.width != 850; ++i) {
        pause(100);
        g = x.geometry(session.window);
    }
    ASSERT_EQ(g.width, 850);
    ASSERT_EQ(g.height, 466);
    EXPECT_NEAR(g.left + g.width / 2, session.left + session.width / 2, 1) << "the window keeps its centre";
    EXPECT_NEAR(g.top + g.height / 2, session.top + session.height / 2, 1);

    // Cell (5, 5) of layer 1 is client pixel (32 + 2 + 52 + 6, 52 + 6).
    const int cx = 92, cy = 58;
    session.clickAt(2 * cx + 1, 2 * cy + 1);
    TForm1 form;
    form.keyDown(gui::vkOemPlus, gui::ssCtrl | gui::ssShift);
    ASSERT_EQ(form.PixelScale, 2);
    form.pointerMove(cx, cy);
    form.pointerDown(cx, cy, gui::TMouseButton::mbLeft);
    form.pointerUp(cx, cy, gui::TMouseButton::mbLeft);
    ASSERT_EQ(form.board.tileCount, 1);
    auto [one, other] = phasesOf(form);
    gui::TBitmap bigOne, bigOther;
    gui::enlarge(one, 2, bigOne);
    gui::enlarge(other, 2, bigOther);
    int a = -1, b = -1;
    for (int attempt = 0; attempt < 10 && a != 0 && b != 0; ++attempt) {
        const gui::TBitmap screen = session.shot(g.left, g.top, g.width, g.height);
        a = differences(screen, bigOne), b = differences(screen, bigOther);
        if (a != 0 && b != 0) pause(100);
    }
    EXPECT_TRUE(a == 0 || b == 0) << "pixels differing from the headless form enlarged: " << a << " and " << b;

    // Ctrl+minus brings the window's own size back.
    x.press(session.window, {"ctrl+minus"});
    for (int i = 0; i < 50 && g.width != 425; ++i) {
        pause(100);
        g = x.geometry(session.window);
    }
    EXPECT_EQ(g.width, 425);
    EXPECT_EQ(g.height, 233);
}

// At 3x and 4x the window is larger than the 1024 x 768 screen and held at its
// corner; back at 1x it stands where it began, not where the held window's centre says.
TEST(EditorWindow, TheScaleLargerThanTheScreenAndBackKeepsThePlace) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    const XDisplay& x = session.x;
    auto scaleTo = [&](const char* key, int width) {
        x.press(session.window, {key});
        WindowBox g;
        for (int i = 0; i < 50 && g.width != width; ++i) {
            pause(100);
            g = x.geometry(session.window);
        }
        return g;
    };
    for (int factor = 2; factor <= 4; ++factor) ASSERT_EQ(scaleTo("ctrl+plus", 425 * factor).width, 425 * factor);
    WindowBox g;
    for (int factor = 3; factor >= 1; --factor) ASSERT_EQ((g = scaleTo("ctrl+minus", 425 * factor)).width, 425 * factor);
    EXPECT_EQ(g.left, session.left);
    EXPECT_EQ(g.top, session.top);
}

// P over a stacked pair: a box titled as the key's message, and once it is
// closed the board shows the pair hatched, as the headless form draws it;
// N's box, closed, leaves it so.
TEST(EditorWindow, TheWhyKeyShowsItsBoxAndClosingItLeavesTheBoardHatched) {
    if (const std::string why = skipReason(); !why.empty()) GTEST_SKIP() << why;
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.open());
    const XDisplay& x = session.x;
    TForm1 form;
    // Cell (5, 5) of layer 1, then of layer 2.
    const int cx1 = 32 + 2 + 4 * 13 + 6, cx2 = 32 + 4 + 4 * 13 + 6, cy = 4 * 13 + 6;
    session.clickAt(cx1, cy);
    x.run({"xdotool", "key", "2"});
    pause(300);
    session.clickAt(cx2, cy - 4);
    // A key, its box by the title (a pattern), closed with Return.
    auto answerBox = [&](const std::string& key, const std::string& title) {
        x.press(session.window, {key});
        const std::string box = session.waitFor(title);
        if (box.empty()) return false;
        x.answer(box);
        auto shown = [&] { return !x.output({"xdotool", "search", "--name", "^" + title + "$"}).value_or("").empty(); };
        for (int i = 0; i < 50 && shown(); ++i) pause(100);
        return true;
    };
    ASSERT_TRUE(answerBox("p", "Pro.* nejde dohr.*t")) << "no box for the why key";
    // N, and its box closed too: the board stays as P left it.
    ASSERT_TRUE(answerBox("n", "Jak t.*k.* je rozlo.*en.*")) << "no box for the difficulty key";

    form.pointerMove(cx1, cy);
    form.pointerDown(cx1, cy, gui::TMouseButton::mbLeft);
    form.pointerUp(cx1, cy, gui::TMouseButton::mbLeft);
    gui::setBackend(&gui::headless());
    gui::headless().advance(form, 1000);  // past the double-click window, as the pauses are
    form.keyDown('2', 0);
    form.pointerMove(cx2, cy - 4);
    form.pointerDown(cx2, cy - 4, gui::TMouseButton::mbLeft);
    form.pointerUp(cx2, cy - 4, gui::TMouseButton::mbLeft);
    ASSERT_EQ(form.board.tileCount, 2);
    gui::headless().messages.clear();
    form.keyDown('P', 0);
    ASSERT_EQ(gui::headless().messages.size(), 1u);
    ASSERT_FALSE(form.hatched.empty());
    EXPECT_EQ(screenDifference(session, form), 0) << "pixels differing from the headless form";
}
