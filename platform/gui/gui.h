// The small GUI class library the editor window is written against: form,
// speed button, image with a bitmap canvas, timer, file dialogs and the
// application object. Each target supplies a Backend that owns the event loop
// and shows the pixels drawn here; the headless one runs without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

using TColor = std::uint32_t;  // 0x00BBGGRR

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clGray = 0x808080;
constexpr TColor clBtnFace = 0xC0C0C0;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
using TMouseEvent = std::function<void(TObject*, TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject*, TShiftState, int x, int y)>;
// key: a Windows virtual-key code (a letter is its upper-case ASCII code); a
// handler that takes the key sets it to 0.
using TKeyEvent = std::function<void(TObject*, std::uint16_t& key, TShiftState)>;

// Windows virtual-key codes of the keys that are not letters or top-row digits.
constexpr std::uint16_t vkSpace = 0x20;
constexpr std::uint16_t vkLeft = 0x25;
constexpr std::uint16_t vkUp = 0x26;
constexpr std::uint16_t vkRight = 0x27;
constexpr std::uint16_t vkDown = 0x28;
constexpr std::uint16_t vkNumpad0 = 0x60;  // to 0x69 for 9, with Num Lock on
constexpr std::uint16_t vkAdd = 0x6B;       // the keypad's + and -
constexpr std::uint16_t vkSubtract = 0x6D;
constexpr std::uint16_t vkOemPlus = 0xBB;   // the keys Windows names plus and minus in the
constexpr std::uint16_t vkOemMinus = 0xBD;  // main block (on the English layout = and -)

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 11;  // character height in pixels
    TColor Color = clBlack;
};

enum TPenMode { pmCopy, pmNotXor };
enum TPenStyle { psSolid, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TBitmap;

class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}

    TPen Pen;
    TBrush Brush;

    // With a clear pen the brush fills x1 .. x2-2 and y1 .. y2-2; with a
    // visible pen the frame covers x1 .. x2-1 and y1 .. y2-1.
    void Rectangle(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y);
    // Covers its start point and leaves out its end point. A pen wider than
    // one pixel grows to the right of the direction of travel, so a closed
    // clockwise path keeps its whole width inside the path.
    void LineTo(int x, int y);

private:
    friend class TBitmap;
    void plot(int x, int y, TColor colour);
    void fill(int x1, int y1, int x2, int y2, TColor colour);  // inclusive
    TBitmap* bitmap_;
    int penX_ = 0;
    int penY_ = 0;
};

class TBitmap {
public:
    TBitmap(int width = 0, int height = 0);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps what stands in the part common to both sizes; new pixels are white.
    void SetSize(int width, int height);
    TCanvas& Canvas() { return canvas_; }

    TColor pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]; }
    void setPixel(int x, int y, TColor c) { pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    TColor* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
    TCanvas canvas_;
};

class TForm;

class TControl : public TObject {
public:
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Enabled = true;
    bool Visible = true;
    TForm* Owner = nullptr;

    void SetBounds(int left, int top, int width, int height) {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }
};

class TSpeedButton : public TControl {
public:
    std::string Caption;
    TFont Font;
    bool Flat = false;
    int Tag = 0;
    TNotifyEvent OnClick;
    // Shown pushed in while the pointer holds it; set by the form's pointer routing.
    bool Pushed = false;

    // Runs the handler at once, whether or not the button is enabled.
    void Click() {
        if (OnClick) OnClick(this);
    }
};

enum TCursor { crDefault, crCross };

class TImage : public TControl {
public:
    TBitmap Picture;
    TCursor Cursor = crDefault;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
};

class TTimer : public TObject {
public:
    explicit TTimer(TForm* owner);
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    unsigned Interval() const { return interval_; }
    // Setting the interval it already has leaves the running period alone.
    void SetInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    TNotifyEvent OnTimer;

    // For the backends: the clock time of the next tick.
    std::uint64_t due() const { return due_; }
    void fire(std::uint64_t now);

private:
    TForm* owner_;
    unsigned interval_ = 1000;
    bool enabled_ = true;
    std::uint64_t due_ = 0;
};

class TOpenDialog : public TObject {
public:
    std::string FileName;
    std::string Filter;
    std::string InitialDir;
    // Asks the backend; false when the author cancels.
    virtual bool Execute();
    virtual bool isSaveDialog() const { return false; }
};

class TSaveDialog : public TOpenDialog {
public:
    bool isSaveDialog() const override { return true; }
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TBorderStyle { bsSizeable, bsToolWindow };
enum TPosition { poDesigned, poScreenCenter };

class TForm : public TObject {
public:
    TForm();
    ~TForm() override;

    std::string Caption;
    TWindowState WindowState = wsNormal;
    TBorderStyle BorderStyle = bsSizeable;
    TPosition Position = poDesigned;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TFont Font;
    // Shown after the Caption in the title bar while some state of the form
    // lasts; empty for none.
    std::string CaptionNote;
    // Each client pixel is shown as a square of PixelScale x PixelScale
    // screen pixels, 1 to 4; the pointer comes back in client pixels.
    int PixelScale = 1;
    TNotifyEvent OnCreate;
    std::function<void(TObject*, TCloseAction&)> OnClose;
    TKeyEvent OnKeyDown;

    // Controls belong to the form and go with it; the list keeps their z-order.
    template <class T>
    T* add() {
        auto control = std::make_unique<T>();
        T* raw = control.get();
        raw->Owner = this;
        controls_.push_back(std::move(control));
        return raw;
    }
    const std::vector<std::unique_ptr<TControl>>& controls() const { return controls_; }
    const std::vector<TTimer*>& timers() const { return timers_; }

    // What the title bar shows: the Caption, with the note after it.
    std::string shownCaption() const { return CaptionNote.empty() ? Caption : Caption + " - " + CaptionNote; }

    // Runs the close handler, as closing the window does; once only.
    void Close();
    bool closed() const { return closed_; }

    // ---- what a window backend calls --------------------------------------
    // Pointer input in client pixels, one call per button pressed or released.
    // A press on an enabled button or on an image with handlers keeps the
    // pointer until the last button held is released: the moves in between,
    // also outside the client area and at negative positions, go to that
    // control, and so does every further press and release, each to the
    // image's handlers. A button clicks when the last release is over itself.
    // Every handler runs through Application.dispatch, so an error in one is
    // shown and the window goes on.
    void pointerDown(int x, int y, TMouseButton button);
    void pointerMove(int x, int y);
    void pointerUp(int x, int y, TMouseButton button);
    // A key pressed while the window has the focus, with the Shift, Alt and
    // Ctrl state; true when the form took it. Runs through Application.dispatch.
    bool keyDown(std::uint16_t key, TShiftState shift);
    // A press is held: some control keeps the pointer until the last release.
    bool pointerHeld() const { return captured_ != nullptr; }
    // The mouse cursor to show at a client position.
    TCursor cursorAt(int x, int y) const;
    // Fires, in the order they fall due, the timers due at or before `now`;
    // the backend's clock must already read `now`.
    void fireTimers(std::uint64_t now);
    // The clock time of the next tick of an enabled timer; UINT64_MAX when none runs.
    std::uint64_t nextTimerDue() const;

private:
    friend class TTimer;
    TControl* controlAt(int x, int y) const;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<TTimer*> timers_;
    TControl* captured_ = nullptr;
    unsigned heldButtons_ = 0;  // one bit per TMouseButton, while captured_
    bool closed_ = false;
};

// Where a dialog opens: the folder of the file it offers, so that accepting
// it names that very file, or InitialDir for a bare name or none.
struct DialogStart {
    std::string folder;
    std::string name;
};
DialogStart dialogStart(const TOpenDialog& dialog);

// What a target supplies. A window backend shows one form: it blits the
// form's pixels (renderForm in render.h) after every event it delivers,
// PixelScale times enlarged (enlarge in render.h), shows shownCaption() as
// the window title, feeds pointer input (divided by the scale it shows, with
// clientPixel) and timer ticks through the form's pointer and timer methods,
// and runs the dialogs. It holds no state of the editor's own.
class Backend {
public:
    virtual ~Backend() = default;
    // A millisecond clock that never goes back; timers are due by it.
    virtual std::uint64_t now() = 0;
    // Shows a modal open or save dialog (dialog.isSaveDialog()) with the
    // dialog's Filter ("description|pattern|..."), starting as dialogStart
    // says; no question before an existing file is replaced.
    // On success stores the chosen path in FileName; false when cancelled.
    virtual bool executeDialog(TOpenDialog& dialog) = 0;
    // Tells the author of an error raised inside a handler.
    virtual void showError(const std::string& message) = 0;
    // A modal box with a title, a UTF-8 text and OK, over the window.
    virtual void showMessage(const std::string& title, const std::string& message) = 0;
    // Shows the form and runs until the author closes it; closing runs
    // form.Close() before this returns.
    virtual void runMessageLoop(TForm& form) = 0;
};

// A window pixel as a client pixel at a scale: rounded down, also left of
// and above the client area, where a held pointer goes.
constexpr int clientPixel(int windowPixel, int scale) {
    return windowPixel >= 0 ? windowPixel / scale : -((-windowPixel + scale - 1) / scale);
}

Backend& backend();
void setBackend(Backend* b);

// The backend that needs no display; the modes without a window run on it.
Backend& headlessBackend();
// The platform's window backend, or null in a build without one.
Backend* windowBackend();

class TApplication {
public:
    void Initialize() {}
    void Run(TForm& mainForm) { backend().runMessageLoop(mainForm); }
    // Runs an event handler; an error inside it is shown and the loop goes on.
    void dispatch(const std::function<void()>& handler);
};

extern TApplication Application;

}  // namespace gui
