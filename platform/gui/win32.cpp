// The Windows window of the editor: one fixed-size window that blits the
// pixels renderForm draws from a DIB section, and hands pointer input and
// timer ticks to the form. Everything inside the client area is our drawing.
#include <windows.h>
#include <windowsx.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/render.h"
#include "platform/os/utf16_win32.h"

namespace gui {

namespace {

const char windowClassName[] = "ridtoolForm";
constexpr UINT_PTR tickTimerId = 1;

// A millisecond clock from GetTickCount, carried past its 49-day wrap.
std::uint64_t tickClock() {
    static DWORD last = ::GetTickCount();
    static std::uint64_t high = 0;
    static const std::uint64_t start = last;
    const DWORD t = ::GetTickCount();
    if (t < last) high += std::uint64_t{1} << 32;
    last = t;
    return high + t - start;
}

// "Name (*.a)|*.a|Other|*.b" becomes "Name (*.a)\0*.a\0Other\0*.b\0\0".
std::string dialogFilter(const std::string& filter) {
    std::string out = filter;
    for (char& c : out)
        if (c == '|') c = '\0';
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

// The buttons still held, as WM_*BUTTON* messages report them in wParam.
bool anyButtonHeld(WPARAM keys) { return (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0; }

class Win32Backend : public Backend {
public:
    std::uint64_t now() override { return tickClock(); }

    bool executeDialog(TOpenDialog& dialog) override {
        const Busy busy(*this);
        const std::string filter = dialogFilter(dialog.Filter);
        std::vector<char> file(32768, '\0');
        const DialogStart start = dialogStart(dialog);
        std::memcpy(file.data(), start.name.data(), std::min(start.name.size(), file.size() - 1));

        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = window_;
        ofn.lpstrFilter = filter.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
        ofn.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
        ofn.lpstrTitle = dialog.isSaveDialog() ? "Ulozit" : "Nacist";
        // No question before a file is replaced: the save checks the target itself.
        ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
        const BOOL chosen = dialog.isSaveDialog() ? ::GetSaveFileNameA(&ofn) : ::GetOpenFileNameA(&ofn);
        if (!chosen) return false;
        dialog.FileName = file.data();
        return true;
    }

    void showError(const std::string& message) override {
        const Busy busy(*this);
        ::MessageBoxA(window_, message.c_str(), "Chyba", MB_OK | MB_ICONERROR | (window_ ? 0 : MB_TASKMODAL));
    }

    // The text is UTF-8, with its Czech letters: the wide call shows them whatever the code page.
    void showMessage(const std::string& title, const std::string& message) override {
        const Busy busy(*this);
        ::MessageBoxW(window_, platform::toUtf16(message).c_str(), platform::toUtf16(title).c_str(),
                      MB_OK | MB_ICONINFORMATION | (window_ ? 0 : MB_TASKMODAL));
    }

    void runMessageLoop(TForm& form) override {
        form_ = &form;
        createWindow();
        ::ShowWindow(window_, form.WindowState == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
        ::UpdateWindow(window_);
        MSG msg;
        while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (window_) ::DestroyWindow(window_);
        window_ = nullptr;
        if (!form.closed()) form.Close();
        releaseFrame();
        form_ = nullptr;
    }

private:
    // Marks the time inside a handler of the form: a tick that comes through
    // a nested loop (a dialog, a message box) waits until the handler is done.
    struct Busy {
        explicit Busy(Win32Backend& b) : backend(b) { ++backend.busy_; }
        ~Busy() { --backend.busy_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        Win32Backend& backend;
    };

    void createWindow() {
        HINSTANCE instance = ::GetModuleHandleA(nullptr);
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = windowProc;
            wc.hInstance = instance;
            wc.hIcon = ::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
            wc.lpszClassName = windowClassName;
            if (!::RegisterClassA(&wc)) throw std::runtime_error("cannot register the window class");
            registered = true;
        }
        const bool tool = form_->BorderStyle == bsToolWindow;
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (tool ? 0 : WS_MINIMIZEBOX);
        const DWORD exStyle = tool ? WS_EX_TOOLWINDOW : 0;
        RECT r{0, 0, form_->ClientWidth, form_->ClientHeight};
        ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
        const int w = r.right - r.left, h = r.bottom - r.top;
        int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
        if (form_->Position == poScreenCenter) {
            RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
            x = work.left + (work.right - work.left - w) / 2;
            y = work.top + (work.bottom - work.top - h) / 2;
        }
        title_ = form_->shownCaption();
        scale_ = 1;
        window_ = ::CreateWindowExA(exStyle, windowClassName, title_.c_str(), style, x, y, w, h, nullptr, nullptr,
                                    instance, this);
        if (!window_) throw std::runtime_error("cannot create the editor window");
        refresh();
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE) {
            auto* self = static_cast<Win32Backend*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            self->window_ = hwnd;
            ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<Win32Backend*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (msg == WM_NCDESTROY) ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (!self || !self->form_ || msg == WM_NCDESTROY) return ::DefWindowProcA(hwnd, msg, wParam, lParam);
        // No error may cross back into Windows' code; those of the handlers
        // are shown by Application.dispatch already.
        try {
            return self->handle(hwnd, msg, wParam, lParam);
        } catch (const std::exception& e) {
            self->showError(e.what());
        } catch (...) {
            self->showError("unexpected error");
        }
        return 0;
    }

    // Each message to its handler. A handler that gave the form an event
    // refreshes the window after it, once the form is no longer busy.
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        switch (msg) {
            case WM_PAINT: return paint(hwnd);
            case WM_ERASEBKGND: return 1;  // the picture covers the whole client area
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN: return buttonDown(msg, lParam);
            case WM_MOUSEMOVE: return mouseMove(lParam);
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP: return buttonUp(msg, wParam, lParam);
            case WM_CAPTURECHANGED: return captureChanged(hwnd, lParam);
            case WM_KEYDOWN: return keyDown(hwnd, msg, wParam, lParam);
            case WM_SETCURSOR: return setCursor(hwnd, msg, wParam, lParam);
            case WM_TIMER: return tick(hwnd, wParam);
            case WM_CLOSE: return close(hwnd);
            case WM_DESTROY: return destroyed();
            default: return ::DefWindowProcA(hwnd, msg, wParam, lParam);
        }
    }

    LRESULT paint(HWND hwnd) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        if (frameDc_) ::BitBlt(dc, 0, 0, frameWidth_, frameHeight_, frameDc_, 0, 0, SRCCOPY);
        ::EndPaint(hwnd, &ps);
        return 0;
    }

    // Signed: while captured, positions left of or above the client area are negative.
    void notePointer(LPARAM lParam) {
        lastX_ = clientPixel(GET_X_LPARAM(lParam), scale_);
        lastY_ = clientPixel(GET_Y_LPARAM(lParam), scale_);
    }

    LRESULT buttonDown(UINT msg, LPARAM lParam) {
        {
            const Busy busy(*this);
            notePointer(lParam);
            if (!holding_) {
                holding_ = true;
                ::SetCapture(window_);
            }
            form_->pointerDown(lastX_, lastY_, buttonOf(msg));
        }
        refresh();
        return 0;
    }

    LRESULT mouseMove(LPARAM lParam) {
        {
            const Busy busy(*this);
            notePointer(lParam);
            form_->pointerMove(lastX_, lastY_);
            showCursorFor(lastX_, lastY_);
        }
        refresh();
        return 0;
    }

    LRESULT buttonUp(UINT msg, WPARAM wParam, LPARAM lParam) {
        {
            const Busy busy(*this);
            notePointer(lParam);
            if (!holding_) return 0;
            // Every release reaches the form; only the last one ends the hold.
            if (!anyButtonHeld(wParam)) {
                holding_ = false;
                ::ReleaseCapture();
            }
            form_->pointerUp(lastX_, lastY_, buttonOf(msg));
            if (!holding_) releaseAll();  // a release that never came ends with the hold
            showCursorFor(lastX_, lastY_);
        }
        refresh();
        return 0;
    }

    // Another window took the mouse (a menu, a message box): the hold ends
    // where the pointer was last seen, button by button.
    LRESULT captureChanged(HWND hwnd, LPARAM lParam) {
        if (!holding_ || reinterpret_cast<HWND>(lParam) == hwnd) return 0;
        {
            const Busy busy(*this);
            holding_ = false;
            releaseAll();
        }
        refresh();
        return 0;
    }

    // A key the form does not take goes on to Windows.
    LRESULT keyDown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        {
            const Busy busy(*this);
            TShiftState shift = 0;
            if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
            if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
            if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
            if (!form_->keyDown(keyOf(wParam, shift), shift)) return ::DefWindowProcA(hwnd, msg, wParam, lParam);
        }
        refresh();
        return 0;
    }

    // Over the client area the form's cursor, set again whatever Windows showed before.
    LRESULT setCursor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (LOWORD(lParam) != HTCLIENT) return ::DefWindowProcA(hwnd, msg, wParam, lParam);
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(hwnd, &p);
        shownCursor_ = -1;
        showCursorFor(clientPixel(p.x, scale_), clientPixel(p.y, scale_));
        return TRUE;
    }

    LRESULT tick(HWND hwnd, WPARAM timerId) {
        if (timerId != tickTimerId) return 0;
        ::KillTimer(hwnd, tickTimerId);
        timerSet_ = false;
        // refresh() after the handler in progress sets it again.
        if (busy_ > 0) return 0;
        {
            const Busy busy(*this);
            form_->fireTimers(now());
        }
        refresh();
        return 0;
    }

    // The form closes first, then the window: nothing is left to refresh.
    LRESULT close(HWND hwnd) {
        {
            const Busy busy(*this);
            TForm& form = *form_;
            Application.dispatch([&form] { form.Close(); });
        }
        ::KillTimer(hwnd, tickTimerId);
        timerSet_ = false;
        window_ = nullptr;
        ::DestroyWindow(hwnd);
        return 0;
    }

    // The window is gone: runMessageLoop's loop ends.
    LRESULT destroyed() {
        ::PostQuitMessage(0);
        return 0;
    }

    // Every button the form still holds is released where the pointer was last seen.
    void releaseAll() {
        for (TMouseButton b : {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle})
            form_->pointerUp(lastX_, lastY_, b);  // the form ignores a button it does not hold
    }

    // With Ctrl alone, a key that types + or - in the keyboard layout is the
    // form's plus or minus: on the Czech layout + is the top row's 1 key.
    static std::uint16_t keyOf(WPARAM vk, TShiftState shift) {
        if ((shift & (ssCtrl | ssAlt)) == ssCtrl) {
            const UINT typed = ::MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_CHAR) & 0x7FFFFFFFu;
            if (typed == '+') return vkOemPlus;
            if (typed == '-') return vkOemMinus;
        }
        return static_cast<std::uint16_t>(vk);
    }

    static TMouseButton buttonOf(UINT msg) {
        switch (msg) {
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP: return TMouseButton::mbRight;
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP: return TMouseButton::mbMiddle;
            default: return TMouseButton::mbLeft;
        }
    }

    void showCursorFor(int x, int y) {
        const int wanted = form_->cursorAt(x, y) == crCross ? 1 : 0;
        if (wanted == shownCursor_) return;
        shownCursor_ = wanted;
        ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(wanted ? IDC_CROSS : IDC_ARROW)));
    }

    // After anything that may have changed the form: new pixels, size, title and timer.
    void refresh() {
        if (!window_ || !form_ || form_->closed()) return;
        const int wanted = std::clamp(form_->PixelScale, 1, 4);
        if (wanted != scale_) rescale(wanted);
        renderForm(*form_, frame_);
        if (scale_ > 1) {
            enlarge(frame_, scale_, enlarged_);
            blitIntoFrame(enlarged_);
        } else {
            blitIntoFrame(frame_);
        }
        if (const std::string title = form_->shownCaption(); title_ != title) {
            title_ = title;
            ::SetWindowTextA(window_, title_.c_str());
        }
        ::InvalidateRect(window_, nullptr, FALSE);
        schedule();
    }

    // The window keeps its centre, and its top left corner stays in the work
    // area. The centre is the one it had before a scale held it at the work
    // area's corner, unless it was moved since: a way back down ends where it began.
    void rescale(int factor) {
        scale_ = factor;
        RECT now{};
        ::GetWindowRect(window_, &now);
        if (now.left != placed_.x || now.top != placed_.y) centre_ = {(now.left + now.right) / 2, (now.top + now.bottom) / 2};
        const DWORD style = static_cast<DWORD>(::GetWindowLongA(window_, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(window_, GWL_EXSTYLE));
        RECT r{0, 0, form_->ClientWidth * factor, form_->ClientHeight * factor};
        ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
        const int w = r.right - r.left, h = r.bottom - r.top;
        RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        const int x = std::max<int>(work.left, centre_.x - w / 2);
        const int y = std::max<int>(work.top, centre_.y - h / 2);
        ::SetWindowPos(window_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT placed{};
        ::GetWindowRect(window_, &placed);
        placed_ = {placed.left, placed.top};
    }

    void blitIntoFrame(const TBitmap& frame) {
        const int w = frame.Width(), h = frame.Height();
        if (!frameBits_ || w != frameWidth_ || h != frameHeight_) {
            releaseFrame();
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = w;
            info.bmiHeader.biHeight = -h;  // top row first, as the form's pixels are
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            frameBitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (!frameBitmap_ || !bits) throw std::runtime_error("cannot make the window's picture");
            frameDc_ = ::CreateCompatibleDC(nullptr);
            previousBitmap_ = ::SelectObject(frameDc_, frameBitmap_);
            frameBits_ = static_cast<std::uint32_t*>(bits);
            frameWidth_ = w;
            frameHeight_ = h;
        }
        ::GdiFlush();
        // TColor is 0x00BBGGRR; a 32-bit DIB pixel is 0x00RRGGBB.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const TColor c = frame.pixel(x, y);
                frameBits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
            }
    }

    void releaseFrame() {
        if (frameDc_) {
            ::SelectObject(frameDc_, previousBitmap_);
            ::DeleteDC(frameDc_);
        }
        if (frameBitmap_) ::DeleteObject(frameBitmap_);
        frameDc_ = nullptr;
        frameBitmap_ = nullptr;
        previousBitmap_ = nullptr;
        frameBits_ = nullptr;
        frameWidth_ = frameHeight_ = 0;
    }

    // One Windows timer stands for the form's timers: it is due when the
    // first of them is, so their periods stay as the form keeps them.
    void schedule() {
        if (timerSet_) ::KillTimer(window_, tickTimerId);
        timerSet_ = false;
        const std::uint64_t due = form_->nextTimerDue();
        if (due == UINT64_MAX) return;
        const std::uint64_t at = now();
        const UINT delay = due > at ? static_cast<UINT>(std::min<std::uint64_t>(due - at, 0x7FFFFFFF)) : 0;
        timerSet_ = ::SetTimer(window_, tickTimerId, delay, nullptr) != 0;
    }

    TForm* form_ = nullptr;
    HWND window_ = nullptr;
    std::string title_;
    TBitmap frame_;
    TBitmap enlarged_;
    int scale_ = 1;
    // Where the last scale put the window, and the centre it was to keep.
    POINT placed_{-32768, -32768}, centre_{0, 0};
    HBITMAP frameBitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    HDC frameDc_ = nullptr;
    std::uint32_t* frameBits_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool holding_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    int shownCursor_ = -1;
    bool timerSet_ = false;
    int busy_ = 0;
};

}  // namespace

Backend* windowBackend() {
    static Win32Backend instance;
    return &instance;
}

}  // namespace gui
