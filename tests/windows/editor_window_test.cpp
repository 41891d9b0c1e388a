// The editor of the Windows executable, run under wine on a virtual X
// display: opened by the access word, worked with two clicks, and looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/Unit1.h"
#include "platform/gui/headless.h"
#include "platform/gui/render.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"
#include "tests/support/xdisplay.h"

namespace fs = std::filesystem;
using testing_support::GameFolder;
using testing_support::pause;
using testing_support::WindowBox;
using testing_support::XDisplay;

namespace {

// The display xvfb-run gives the test, where wine shows the editor; text for a
// dialog is sent to the dialog's window.
const XDisplay display{XDisplay::Typing::toWindow};

// An X window dump (xwd, ZPixmap of 24 or 32 bits per pixel) as form colours.
gui::TBitmap readXwd(const std::string& bytes) {
    auto u32 = [&](std::size_t at) {
        if (at + 4 > bytes.size()) throw std::runtime_error("window dump cut short");
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    const std::uint32_t headerSize = u32(0), format = u32(8), width = u32(16), height = u32(20);
    const std::uint32_t byteOrder = u32(28), bitsPerPixel = u32(44), bytesPerLine = u32(48);
    const std::uint32_t redMask = u32(56), greenMask = u32(60), blueMask = u32(64), colours = u32(76);
    if (u32(4) != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24))
        throw std::runtime_error("not a true-colour window dump");
    auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
        if (mask == 0) return 0u;
        while (!(mask & 1u)) {
            mask >>= 1;
            pixel >>= 1;
        }
        return pixel & mask;
    };
    const std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
    const std::size_t step = bitsPerPixel / 8;
    if (data + static_cast<std::size_t>(bytesPerLine) * height > bytes.size()) throw std::runtime_error("window dump cut short");
    gui::TBitmap image(static_cast<int>(width), static_cast<int>(height));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = data + static_cast<std::size_t>(y) * bytesPerLine + x * step;
            std::uint32_t pixel = 0;
            for (std::size_t k = 0; k < step; ++k) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k]));
                pixel |= byteOrder == 0 ? byte << (8 * k) : byte << (8 * (step - 1 - k));
            }
            image.setPixel(static_cast<int>(x), static_cast<int>(y),
                           channel(pixel, redMask) | channel(pixel, greenMask) << 8 | channel(pixel, blueMask) << 16);
        }
    return image;
}

// The number of pixels that differ between a part of the window and a rendering.
int differences(const gui::TBitmap& window, int left, int top, const gui::TBitmap& rendering) {
    int count = 0;
    for (int y = 0; y < rendering.Height(); ++y)
        for (int x = 0; x < rendering.Width(); ++x)
            if (!window.contains(left + x, top + y) || window.pixel(left + x, top + y) != rendering.pixel(x, y)) ++count;
    return count;
}

gui::TBitmap part(const gui::TBitmap& from, int left, int top, int width, int height) {
    gui::TBitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.setPixel(x, y, from.pixel(left + x, top + y));
    return out;
}

// The editor started by the access word in a game folder, its window found.
class WineEditor {
public:
    WineEditor(const GameFolder& game, const std::string& title) : game_(game), exitFile_(game.path("exit-code").string()) {
        display.run({"sh", "-c", "( \"$@\" k7tWe4ra8 >/dev/null 2>&1; echo $? > \"$0.tmp\"; mv \"$0.tmp\" \"$0\" ) &",
                     exitFile_, testing_support::tool().runner.at(0), game.path(testing_support::tool().name).string()});
        // Waits for the window to appear; the test's time limit guards it.
        window = waitForWindow(title);
        // Wine draws the frame itself: a border all round and the caption bar on top.
        geometry = display.geometry(window);
    }

    // The window of that title, within a minute.
    std::string waitForWindow(const std::string& title) const {
        std::string id = display.waitForWindow(title, std::chrono::seconds(60));
        if (id.empty()) throw std::runtime_error("no window " + title);
        return id;
    }

    void clickClient(const TForm1& form, int x, int y) const {
        moveClient(form, x, y);
        display.run({"xdotool", "click", "1"});
    }

    void moveClient(const TForm1& form, int x, int y) const {
        const int border = (geometry.width - form.ClientWidth) / 2;
        const int top = geometry.height - form.ClientHeight - border;
        display.run({"xdotool", "mousemove", std::to_string(geometry.left + border + x),
                     std::to_string(geometry.top + top + y)});
    }

    // Clicks a file button and answers its dialog: text typed over the
    // offered name (none keeps it), then Return.
    void answerDialog(const TForm1& form, const gui::TSpeedButton& button, const std::string& title,
                      const std::string& typed) const {
        clickClient(form, button.Left + button.Width / 2, button.Top + button.Height / 2);
        display.answer(waitForWindow(title), typed);
    }

    // Closes the window as the author does; the exit code of the editor.
    std::string close() const {
        display.run({"xdotool", "windowfocus", "--sync", window});
        display.run({"xdotool", "key", "--window", window, "alt+F4"});
        for (int attempt = 0; attempt < 300 && !fs::exists(exitFile_); ++attempt) pause(100);
        return fs::exists(exitFile_) ? testing_support::readFile(exitFile_) : "still running";
    }

    // The fewest pixels by which the client area differs from either phase of
    // the form's blink, looked at until it shows one of them or the attempts end.
    int differenceFrom(const TForm1& form, const gui::TBitmap (&phases)[2], int attempts) const {
        const int clientLeft = (geometry.width - form.ClientWidth) / 2;
        const int clientTop = geometry.height - form.ClientHeight - clientLeft;
        const std::string dump = game_.path("window.xwd").string();
        int best = -1;
        for (int attempt = 0; attempt < attempts && best != 0; ++attempt) {
            display.run({"xwd", "-silent", "-id", window, "-out", dump});
            const gui::TBitmap shot = readXwd(testing_support::readFile(dump));
            best = std::min(differences(shot, clientLeft, clientTop, phases[0]),
                            differences(shot, clientLeft, clientTop, phases[1]));
            if (best != 0) pause(100);
        }
        return best;
    }

    std::string window;
    WindowBox geometry;

private:
    const GameFolder& game_;
    std::string exitFile_;
};

TEST(EditorUnderWine, AccessWordOpensTheWindowAndTwoClicksPlaceTwoTiles) {
    // The same state, headless: the form as the access word creates it,
    // then the two clicks at the same client positions.
    gui::setBackend(&gui::headless());
    TForm1 expected;
    Form1 = &expected;
    const std::string title = expected.Caption;
    const int boardLeft = expected.plocha->Left, boardTop = expected.plocha->Top;
    // Cells (5, 5) and (10, 5) of layer 1, far enough apart not to overlap.
    const std::pair<int, int> clicks[] = {{boardLeft + 2 + 13 * 4 + 6, boardTop + 13 * 4 + 6},
                                          {boardLeft + 2 + 13 * 9 + 6, boardTop + 13 * 4 + 6}};
    for (auto [x, y] : clicks) {
        expected.pointerMove(x, y);
        expected.pointerDown(x, y, gui::TMouseButton::mbLeft);
        expected.pointerUp(x, y, gui::TMouseButton::mbLeft);
    }
    ASSERT_EQ(expected.board.tileCount, 2);
    // The cursor blinks: the window may be caught in either phase.
    gui::TBitmap phases[2];
    gui::renderForm(expected, phases[0]);
    gui::headless().advance(expected, expected.casovani->Interval());
    gui::renderForm(expected, phases[1]);
    ASSERT_GT(differences(phases[0], 0, 0, phases[1]), 0) << "the blink changed nothing";
    Form1 = nullptr;

    GameFolder game;
    const WineEditor editor(game, title);
    EXPECT_EQ(display.run({"xdotool", "getwindowname", editor.window}), title);
    const WindowBox& g = editor.geometry;
    ASSERT_GE(g.width, expected.ClientWidth);
    ASSERT_GE(g.height, expected.ClientHeight);
    const int clientLeft = (g.width - expected.ClientWidth) / 2;
    const int clientTop = g.height - expected.ClientHeight - clientLeft;
    for (auto [x, y] : clicks) editor.clickClient(expected, x, y);

    // The window takes the events in its own time; look until it shows them.
    const std::string dump = game.path("window.xwd").string();
    gui::TBitmap shot;
    int best = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        display.run({"xwd", "-silent", "-id", editor.window, "-out", dump});
        shot = readXwd(testing_support::readFile(dump));
        best = std::min(differences(shot, clientLeft, clientTop, phases[0]),
                        differences(shot, clientLeft, clientTop, phases[1]));
        if (best == 0) break;
        pause(100);
    }
    EXPECT_EQ(best, 0) << "the window's client area differs from the headless rendering";
    if (best != 0) {
        // What the window showed, for a look at the failure.
        const gui::TBitmap client = part(shot, clientLeft, clientTop, expected.ClientWidth, expected.ClientHeight);
        std::ofstream ppm(fs::temp_directory_path() / "ridtool-editor-window.ppm", std::ios::binary);
        ppm << "P6\n" << client.Width() << ' ' << client.Height() << "\n255\n";
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x) {
                const gui::TColor c = client.pixel(x, y);
                ppm << static_cast<char>(c & 0xFF) << static_cast<char>((c >> 8) & 0xFF) << static_cast<char>((c >> 16) & 0xFF);
            }
    }

    // Closing the window ends the editor with exit code 0.
    EXPECT_EQ(editor.close(), "0\n");
}

TEST(EditorUnderWine, ErrorOfALoadIsShownAndTheEditorGoesOn) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    const std::string title = form.Caption;
    const int loadX = form.nacist->Left + form.nacist->Width / 2, loadY = form.nacist->Top + form.nacist->Height / 2;

    GameFolder game;
    game.write("zly.mjo", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,x&y=2,2");
    const WineEditor editor(game, title);
    editor.clickClient(form, loadX, loadY);
    // The open dialog; its name field has the focus.
    const std::string dialog = editor.waitForWindow("Nacist");
    display.answer(dialog, "zly.mjo");
    // The number that is none is reported in a message box.
    const std::string box = editor.waitForWindow("Chyba");
    display.answer(box);
    // The editor goes on: it loads a good layout from the same dialog.
    game.write("dobry.mjo", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2");
    editor.clickClient(form, loadX, loadY);
    const std::string again = editor.waitForWindow("Nacist");
    display.answer(again, "dobry.mjo");
    EXPECT_EQ(editor.waitForWindow("Vse probehlo vporadku"), editor.window);
    EXPECT_EQ(editor.close(), "0\n");
    EXPECT_EQ(game.read("zly.mjo"), "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,x&y=2,2");
}

TEST(EditorUnderWine, ASaveAfterALoadOffersTheLoadedFileInItsOwnFolder) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    GameFolder game;
    const std::string own = "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4&y=2,2";
    const std::string backup = "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=6,8&y=2,2";
    game.write("pyramida.mjo", own);
    fs::create_directory(game.path("zaloha"));
    game.write("zaloha/pyramida.mjo", backup);
    const WineEditor editor(game, form.Caption);

    // Loaded from another folder, the file is offered there: accepting the
    // dialog is refused, and neither file changes.
    editor.answerDialog(form, *form.nacist, "Nacist", "zaloha\\pyramida.mjo");
    ASSERT_EQ(editor.waitForWindow("Vse probehlo vporadku"), editor.window);
    editor.answerDialog(form, *form.ulozit, "Ulozit", "");
    EXPECT_EQ(editor.waitForWindow("Zapisujete do adresare, ze ktereho nemuze Flash cist"), editor.window);
    EXPECT_EQ(game.read("pyramida.mjo"), own);
    EXPECT_EQ(game.read("zaloha/pyramida.mjo"), backup);

    // A file of the game folder is offered in the game folder, and saved there.
    std::string gamePath = "Z:" + game.path("pyramida.mjo").string();
    std::replace(gamePath.begin(), gamePath.end(), '/', '\\');
    editor.answerDialog(form, *form.nacist, "Nacist", gamePath);
    ASSERT_EQ(editor.waitForWindow("Vse probehlo vporadku"), editor.window);
    editor.answerDialog(form, *form.ulozit, "Ulozit", "");
    for (int i = 0; i < 300 && game.read("pyramida.mjo") == own; ++i) pause(100);
    EXPECT_EQ(game.read("pyramida.mjo"), testing_support::twoTileLayout);
    EXPECT_EQ(game.read("zaloha/pyramida.mjo"), backup);
    EXPECT_EQ(editor.close(), "0\n");
}

// A folder where the saved file would go stays a folder with its files: the
// save is refused with the error report.
TEST(EditorUnderWine, ASaveOverAFolderIsRefused) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    GameFolder game;
    game.write("dobry.mjo", testing_support::twoTileLayout);
    game.write("adresar.mjo/uvnitr.txt", "obsah");
    const WineEditor editor(game, form.Caption);
    editor.answerDialog(form, *form.nacist, "Nacist", "dobry.mjo");
    ASSERT_EQ(editor.waitForWindow("Vse probehlo vporadku"), editor.window);
    // The name without its extension, which the save adds.
    editor.answerDialog(form, *form.ulozit, "Ulozit", "adresar");
    const std::string box = editor.waitForWindow("Chyba");
    display.answer(box);
    EXPECT_EQ(editor.waitForWindow("Soubor nebyl zapsan"), editor.window);
    EXPECT_EQ(editor.close(), "0\n");
    EXPECT_EQ(game.read("adresar.mjo/uvnitr.txt"), "obsah");
    EXPECT_EQ(game.listing(), (std::vector<std::string>{"adresar.mjo/", "adresar.mjo/uvnitr.txt", "dobry.mjo", "exit-code"}));
}

TEST(EditorUnderWine, ASecondButtonHeldWithTheFirstIsASecondPress) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    GameFolder game;
    const WineEditor editor(game, form.Caption);
    // Every step on the window and on the headless form alike, whose clock
    // goes on with the pauses.
    const testing_support::MirroredPointer pointer(display, form, [&](int x, int y) { editor.moveClient(form, x, y); });
    const int tileX = form.plocha->Left + 2 + 13 * 4 + 6, tileY = form.plocha->Top + 13 * 4 + 6;  // cell (5, 5)
    const int minusX = form.uberKostku->Left + 12, minusY = form.uberKostku->Top + 12;
    // A tile, remove mode, the cursor onto the tile: the fast blink.
    pointer.click(tileX, tileY);
    pointer.click(minusX, minusY);
    pointer.move(tileX, tileY - 13);
    pointer.move(tileX, tileY);
    ASSERT_EQ(form.casovani->Interval(), 63u);
    // Left, then right held with it: a double press, which in remove mode
    // removes nothing; its end brings add mode.
    pointer.button(true, 1, tileX, tileY);
    pointer.button(true, 3, tileX, tileY);
    pointer.button(false, 3, tileX, tileY);
    pointer.button(false, 1, tileX, tileY);
    ASSERT_EQ(form.board.tileCount, 1);
    ASSERT_TRUE(form.addMode());
    // Nothing holds the pointer any more: "-" takes the next click.
    pointer.click(minusX, minusY);
    ASSERT_FALSE(form.addMode());

    gui::TBitmap phases[2];
    gui::renderForm(form, phases[0]);
    form.casovaniTimer(form.casovani.get());
    gui::renderForm(form, phases[1]);
    EXPECT_EQ(editor.differenceFrom(form, phases, 50), 0) << "the window's client area differs from the headless form";
    EXPECT_EQ(editor.close(), "0\n");
}

TEST(EditorUnderWine, CtrlZUndoesAndCtrlShiftZRedoesClicksOfTheMouse) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    GameFolder game;
    const WineEditor editor(game, form.Caption);
    // Cells (2, 2), (4, 2), (8, 2) and (10, 2) of layer 1; three undone, one redone.
    for (int column : {2, 4, 8, 10}) {
        editor.clickClient(form, form.plocha->Left + 2 + 13 * (column - 1) + 6, form.plocha->Top + 13 + 6);
        pause(300);
    }
    display.press(editor.window, {"ctrl+z", "ctrl+z", "ctrl+z", "ctrl+shift+z"}, 300);
    // A save holds the two tiles left.
    editor.answerDialog(form, *form.ulozit, "Ulozit", "zpet");
    for (int i = 0; i < 300 && !game.exists("zpet.mjo"); ++i) pause(100);
    ASSERT_TRUE(game.exists("zpet.mjo")) << display.run({"xdotool", "getwindowname", editor.window});
    EXPECT_EQ(game.read("zpet.mjo"), testing_support::twoTileLayout);
    EXPECT_EQ(editor.close(), "0\n");
}

// The keyboard alone: symmetry on, the cursor walked by the arrows, Space for
// the click, and Ctrl+S for the dialog, answered from the keyboard too.
TEST(EditorUnderWine, ASymmetricPlacementMadeWithTheKeyboardAndSaved) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    GameFolder game;
    const WineEditor editor(game, form.Caption);
    // The arrows start where the pointer last was: over cell (1, 1), then off the window.
    editor.moveClient(form, form.plocha->Left + 2, form.plocha->Top);
    pause(300);
    display.run({"xdotool", "mousemove", "0", "0"});
    pause(300);
    display.press(editor.window, {"s"});
    EXPECT_EQ(editor.waitForWindow("Rid Oruvu - zrcadleni: svisla osa"), editor.window) << "the mode in the title";
    // From (1, 1) to (12, 2); on the empty board the axis is column 15, the
    // middle of the window, so the image stands at (18, 2).
    display.run({"xdotool", "key", "--delay", "60", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
                 "Right", "Right", "Right", "Right", "Down", "space"});
    pause(500);
    display.run({"xdotool", "key", "ctrl+s"});
    const std::string dialog = editor.waitForWindow("Ulozit");
    display.answer(dialog, "zrcadlo");
    for (int i = 0; i < 300 && !game.exists("zrcadlo.mjo"); ++i) pause(100);
    ASSERT_TRUE(game.exists("zrcadlo.mjo")) << display.run({"xdotool", "getwindowname", editor.window});
    const std::string saved = game.read("zrcadlo.mjo");
    EXPECT_TRUE(saved.find("&x=12,18&y=2,2&") != std::string::npos || saved.find("&x=18,12&y=2,2&") != std::string::npos)
        << saved;
    EXPECT_EQ(editor.waitForWindow("Vse probehlo vporadku - zrcadleni: svisla osa"), editor.window);
    EXPECT_EQ(editor.close(), "0\n");
}

// Ctrl+plus doubles the client area; a click lands on the cell under the
// pointer, and the window shows the headless form's pixels, each a 2 x 2 square.
TEST(EditorUnderWine, AClickOnTheScaledWindowLandsOnTheCellItShows) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    GameFolder game;
    const WineEditor editor(game, form.Caption);
    display.press(editor.window, {"ctrl+plus"});
    const int width = 2 * form.ClientWidth, height = 2 * form.ClientHeight;
    WindowBox g = editor.geometry;
    for (int attempt = 0; attempt < 100 && g.width < width; ++attempt) {
        pause(100);
        g = display.geometry(editor.window);
    }
    ASSERT_GE(g.width, width);
    ASSERT_GE(g.height, height);
    const int border = (g.width - width) / 2, top = g.height - height - border;

    // Cell (5, 5) of layer 1.
    const int cx = form.plocha->Left + 2 + 13 * 4 + 6, cy = form.plocha->Top + 13 * 4 + 6;
    display.run({"xdotool", "mousemove", std::to_string(g.left + border + 2 * cx + 1),
                 std::to_string(g.top + top + 2 * cy + 1)});
    display.run({"xdotool", "click", "1"});
    form.keyDown(gui::vkOemPlus, gui::ssCtrl | gui::ssShift);
    ASSERT_EQ(form.PixelScale, 2);
    form.pointerMove(cx, cy);
    form.pointerDown(cx, cy, gui::TMouseButton::mbLeft);
    form.pointerUp(cx, cy, gui::TMouseButton::mbLeft);
    ASSERT_EQ(form.board.tileCount, 1);
    gui::TBitmap phases[2], big[2];
    gui::renderForm(form, phases[0]);
    form.casovaniTimer(form.casovani.get());
    gui::renderForm(form, phases[1]);
    for (int k = 0; k < 2; ++k) gui::enlarge(phases[k], 2, big[k]);
    const std::string dump = game.path("window.xwd").string();
    int best = -1;
    for (int attempt = 0; attempt < 50 && best != 0; ++attempt) {
        display.run({"xwd", "-silent", "-id", editor.window, "-out", dump});
        const gui::TBitmap shot = readXwd(testing_support::readFile(dump));
        best = std::min(differences(shot, border, top, big[0]), differences(shot, border, top, big[1]));
        if (best != 0) pause(100);
    }
    EXPECT_EQ(best, 0) << "the window's client area differs from the headless form enlarged";
    EXPECT_EQ(editor.close(), "0\n");
}

// At 3x and 4x the window is larger than the 1024 x 768 screen and held at its
// corner; back at 1x it stands where it began.
TEST(EditorUnderWine, TheScaleLargerThanTheScreenAndBackKeepsThePlace) {
    gui::setBackend(&gui::headless());
    TForm1 form;
    GameFolder game;
    const WineEditor editor(game, form.Caption);
    // The screen may cut what the window shows of itself: each step waits for a new size.
    WindowBox g = editor.geometry;
    auto press = [&](const char* key) {
        const int before = g.width;
        display.press(editor.window, {key});
        for (int attempt = 0; attempt < 50 && g.width == before; ++attempt) {
            pause(100);
            g = display.geometry(editor.window);
        }
    };
    for (int factor = 2; factor <= 4; ++factor) press("ctrl+plus");
    for (int factor = 3; factor >= 1; --factor) press("ctrl+minus");
    for (int attempt = 0; attempt < 50 && g.width != editor.geometry.width; ++attempt) {
        pause(100);
        g = display.geometry(editor.window);
    }
    ASSERT_EQ(g.width, editor.geometry.width);
    EXPECT_EQ(g.left, editor.geometry.left);
    EXPECT_EQ(g.top, editor.geometry.top);
    EXPECT_EQ(editor.close(), "0\n");
}

}  // namespace

namespace {

// P over a stacked pair: a message box of the key's title, and once it is
// closed the window shows the pair hatched, as the headless form draws it;
// N's box, closed, leaves it so.
TEST(EditorUnderWine, TheWhyKeyShowsItsBoxAndClosingItLeavesTheBoardHatched) {
    gui::setBackend(&gui::headless());
    TForm1 expected;
    Form1 = &expected;
    const std::string title = expected.Caption;
    // Cell (5, 5) of layer 1, then of layer 2.
    const int x1 = expected.plocha->Left + 2 + 13 * 4 + 6, x2 = expected.plocha->Left + 4 + 13 * 4 + 6;
    const int y1 = expected.plocha->Top + 13 * 4 + 6, y2 = y1 - 4;
    expected.pointerMove(x1, y1);
    expected.pointerDown(x1, y1, gui::TMouseButton::mbLeft);
    expected.pointerUp(x1, y1, gui::TMouseButton::mbLeft);
    gui::headless().advance(expected, 1000);
    expected.keyDown('2', 0);
    expected.pointerMove(x2, y2);
    expected.pointerDown(x2, y2, gui::TMouseButton::mbLeft);
    expected.pointerUp(x2, y2, gui::TMouseButton::mbLeft);
    ASSERT_EQ(expected.board.tileCount, 2);
    gui::headless().messages.clear();
    expected.keyDown('P', 0);
    ASSERT_EQ(gui::headless().messages.size(), 1u);
    gui::TBitmap phases[2];
    gui::renderForm(expected, phases[0]);
    gui::headless().advance(expected, expected.casovani->Interval());
    gui::renderForm(expected, phases[1]);
    Form1 = nullptr;

    GameFolder game;
    const WineEditor editor(game, title);
    editor.clickClient(expected, x1, y1);
    pause(800);
    display.run({"xdotool", "key", "--window", editor.window, "2"});
    pause(300);
    editor.clickClient(expected, x2, y2);
    pause(500);
    display.run({"xdotool", "windowfocus", "--sync", editor.window});
    display.run({"xdotool", "key", "--window", editor.window, "p"});
    const std::string box = editor.waitForWindow("Pro.* nejde dohr.*t");
    display.answer(box);
    // N, and its box closed too: the board stays as P left it.
    pause(500);
    display.run({"xdotool", "windowfocus", "--sync", editor.window});
    display.run({"xdotool", "key", "--window", editor.window, "n"});
    const std::string figures = editor.waitForWindow("Jak t.*k.* je rozlo.*en.*");
    display.answer(figures);

    EXPECT_EQ(editor.differenceFrom(expected, phases, 100), 0)
        << "the window's client area differs from the headless form with the pair hatched";
    EXPECT_EQ(editor.close(), "0\n");
}

}  // namespace
