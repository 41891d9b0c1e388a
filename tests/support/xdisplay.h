// Windows on an X display worked from outside with xdotool, as an author works them: the one way
// the Linux window's test and the Windows window's test under wine find, measure and answer them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/gui.h"

namespace testing_support {

// The windows take their events in their own time: the tests wait for them.
void pause(int ms);

// A window's place on the screen and its size, frame included.
struct WindowBox {
    int left = 0, top = 0, width = 0, height = 0;
};

class XDisplay {
public:
    // How text reaches a dialog: typed on the keyboard into the focus, a key at a time, or
    // sent to the dialog's window itself.
    enum class Typing { intoFocus, toWindow };

    explicit XDisplay(Typing typing) : typing_(typing) {}

    // Runs a program on this display; its standard output without the line ends after it.
    // output() gives nothing when the program fails, run() throws.
    std::optional<std::string> output(const std::vector<std::string>& argv) const;
    std::string run(const std::vector<std::string>& argv) const;

    // All zero when the window cannot be measured (gone, or not yet there).
    WindowBox geometry(const std::string& window) const;

    // The one shown window whose title matches the pattern, once it is there; empty when it is
    // not within the time. A search fails at once when a window closes under it: it is made again.
    std::string waitForWindow(const std::string& title, std::chrono::seconds within) const;

    // Gives a dialog or a message box the focus and answers it: the text typed (none keeps
    // what it offers), then Return.
    void answer(const std::string& window, const std::string& typed = {}) const;

    // Gives the window the focus and presses the keys into it, one after another, with a pause
    // after each for the window to take it.
    void press(const std::string& window, const std::vector<std::string>& keys, int pauseAfterEach = 0) const;

    // ":N" for a display of the test's own; empty for the DISPLAY this process has.
    std::string name;

private:
    Typing typing_;
};

// The pointer on a window and on a headless form alike, step for step. The form's clock goes on
// with the pauses, so that its timers fall due, and its double presses end, as the window's do.
class MirroredPointer {
public:
    // How the pointer is put over a point of the form's client area on the window: the window's
    // own way of being pointed at is what the tests differ in.
    using PointTo = std::function<void(int x, int y)>;

    MirroredPointer(const XDisplay& display, gui::TForm& form, PointTo pointTo)
        : display_(display), form_(form), pointTo_(std::move(pointTo)) {}

    void wait(int ms) const;
    void move(int x, int y) const;
    // Button 1 is the left one, any other the right.
    void button(bool down, int number, int x, int y) const;
    void click(int x, int y) const;

private:
    const XDisplay& display_;
    gui::TForm& form_;
    PointTo pointTo_;
};

}  // namespace testing_support
