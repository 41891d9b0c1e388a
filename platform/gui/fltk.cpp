// The Linux window of the editor, on FLTK 1.3, built as a module the tool
// loads only when the editor opens: one fixed-size window that shows the
// pixels the host draws and hands pointer input and timer ticks back to it.
// Everything the author sees inside the window is drawn by the host.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/filename.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/XKBlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/window_module.h"

namespace {

int buttonOf(int fltkButton) {
    switch (fltkButton) {
        case FL_RIGHT_MOUSE: return RID_BUTTON_RIGHT;
        case FL_MIDDLE_MOUSE: return RID_BUTTON_MIDDLE;
        default: return RID_BUTTON_LEFT;
    }
}

// The digit a key of the main block types with Shift, for a layout whose top
// row types other characters without it (the Czech one): Windows reports those
// keys by their digits.
int shiftedDigit() {
    if (!fl_xevent || (fl_xevent->type != KeyPress && fl_xevent->type != KeyRelease)) return 0;
    const XKeyEvent& key = fl_xevent->xkey;
    const KeySym shifted = XkbKeycodeToKeysym(fl_display, static_cast<KeyCode>(key.keycode),
                                              static_cast<int>((key.state >> 13) & 3u), 1);
    return shifted >= '0' && shifted <= '9' ? static_cast<int>(shifted) : 0;
}

// The form's code of a key, as on Windows (its virtual-key code); 0 for a key
// it is never given. With Ctrl alone, a key that types + or - is the form's
// plus or minus wherever the layout has it.
int keyOf(int fltkKey, int state) {
    if ((state & FL_CTRL) && !(state & FL_ALT)) {
        if (fltkKey == '+' || fltkKey == '=') return 0xBB;
        if (fltkKey == '-') return 0xBD;
    }
    if (fltkKey >= 'a' && fltkKey <= 'z') return fltkKey - 'a' + 'A';
    if (fltkKey >= '0' && fltkKey <= '9') return fltkKey;
    if (fltkKey >= FL_KP + '0' && fltkKey <= FL_KP + '9') return 0x60 + fltkKey - (FL_KP + '0');
    switch (fltkKey) {
        case ' ': return 0x20;
        case FL_Left: return 0x25;
        case FL_Up: return 0x26;
        case FL_Right: return 0x27;
        case FL_Down: return 0x28;
        case FL_KP + '+': return 0x6B;
        case FL_KP + '-': return 0x6D;
        default: return shiftedDigit();
    }
}

int modifiersOf(int state) {
    return (state & FL_SHIFT ? RID_KEY_SHIFT : 0) | (state & FL_ALT ? RID_KEY_ALT : 0) | (state & FL_CTRL ? RID_KEY_CTRL : 0);
}

std::uint64_t millis() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

struct FilterEntry {
    std::string name, pattern;
};

// "Name (*.a)|*.a|Other|*.b": pairs of a shown name and a pattern.
std::vector<FilterEntry> parseFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<FilterEntry> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
    if (out.empty()) out.push_back({"*", "*"});
    return out;
}

std::string withSlash(const std::string& folder) {
    if (folder.empty()) return std::string("./");
    return folder.back() == '/' ? folder : folder + '/';
}

void centreOver(Fl_Window& w, int x, int y, int width, int height) {
    w.position(x + (width - w.w()) / 2, y + (height - w.h()) / 2);
}

void centreOnScreen(Fl_Window& w) {
    int x = 0, y = 0, width = 0, height = 0;
    Fl::screen_work_area(x, y, width, height);
    centreOver(w, x, y, width, height);
}

// The open and save dialog: a folder, its files that match the filter, and a
// name. The name is plain text: nothing completes or rewrites it while typed.
class FileDialog {
public:
    FileDialog(const std::string& title, const std::vector<FilterEntry>& filters, const std::string& folder,
               const std::string& name)
        : window_(440, 320), filters_(filters) {
        window_.copy_label(title.c_str());
        folderLabel_ = new Fl_Box(10, 10, 420, 20);
        folderLabel_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        list_ = new Fl_File_Browser(10, 35, 420, 180);
        list_->type(FL_HOLD_BROWSER);
        list_->callback(listChanged, this);
        kind_ = new Fl_Choice(80, 225, 350, 25, "Typ:");
        for (const FilterEntry& f : filters_) kind_->add(escapeMenu(f.name).c_str());
        kind_->value(0);
        kind_->callback(kindChanged, this);
        input_ = new Fl_Input(80, 255, 350, 25, "Soubor:");
        auto* ok = new Fl_Return_Button(250, 288, 85, 25, "OK");
        ok->callback(okPressed, this);
        auto* cancel = new Fl_Button(345, 288, 85, 25, "Zrusit");
        cancel->callback(cancelPressed, this);
        window_.callback(cancelPressed, this);
        window_.end();
        window_.set_modal();
        centreOnScreen(window_);
        input_->value(name.c_str());
        enter(withSlash(folder));
    }

    // The chosen path, or empty when cancelled.
    std::string run() {
        window_.show();
        input_->take_focus();
        input_->position(input_->size(), 0);
        while (window_.shown()) Fl::wait();
        return chosen_;
    }

private:
    static std::string escapeMenu(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '/' || c == '\\' || c == '&' || c == '_') out += '\\';
            out += c;
        }
        return out;
    }

    void enter(const std::string& folder) {
        folder_ = folder;
        folderLabel_->copy_label(folder_.c_str());
        list_->filter(filters_[static_cast<std::size_t>(std::max(0, kind_->value()))].pattern.c_str());
        list_->load(folder_.c_str());
    }

    static void listChanged(Fl_Widget*, void* self) {
        auto* d = static_cast<FileDialog*>(self);
        const int line = d->list_->value();
        if (line <= 0) return;
        const std::string item = d->list_->text(line);
        if (!item.empty() && item.back() == '/') {
            if (Fl::event_clicks()) {
                char resolved[FL_PATH_MAX];
                fl_filename_absolute(resolved, sizeof resolved, (d->folder_ + item).c_str());
                std::string next = withSlash(resolved);
                if (item == "../") next = parentOf(d->folder_);
                d->enter(next);
            }
            return;
        }
        d->input_->value(item.c_str());
        if (Fl::event_clicks()) okPressed(nullptr, self);
    }

    static std::string parentOf(const std::string& folder) {
        std::string f = folder.substr(0, folder.size() - 1);
        std::size_t slash = f.find_last_of('/');
        return slash == std::string::npos ? std::string("/") : f.substr(0, slash + 1);
    }

    static void kindChanged(Fl_Widget*, void* self) {
        auto* d = static_cast<FileDialog*>(self);
        d->enter(d->folder_);
    }

    static void okPressed(Fl_Widget*, void* self) {
        auto* d = static_cast<FileDialog*>(self);
        const std::string name = d->input_->value();
        if (name.empty()) return;
        d->chosen_ = name.front() == '/' ? name : d->folder_ + name;
        d->window_.hide();
    }

    static void cancelPressed(Fl_Widget*, void* self) {
        auto* d = static_cast<FileDialog*>(self);
        d->chosen_.clear();
        d->window_.hide();
    }

    Fl_Double_Window window_;
    std::vector<FilterEntry> filters_;
    Fl_Box* folderLabel_ = nullptr;
    Fl_File_Browser* list_ = nullptr;
    Fl_Choice* kind_ = nullptr;
    Fl_Input* input_ = nullptr;
    std::string folder_;
    std::string chosen_;
};

// The editor's window while it is shown; the error box stands centred over it.
Fl_Window* shownEditor = nullptr;

// The error box and the editor's messages: a title, a text and OK, placed as on Windows.
class MessageBox {
public:
    MessageBox(const std::string& title, const std::string& message) : title_(title), window_(1, 1, title_.c_str()) {
        // A label would take "@" for a symbol and "&" for a shortcut.
        std::string label;
        for (char c : message) {
            if (c == '@' || c == '&') label += c;
            label += c;
        }
        fl_open_display();
        fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
        int textW = 360, textH = 0;
        fl_measure(label.c_str(), textW, textH);
        textW = std::max(textW, 120);
        window_.size(textW + 40, textH + 70);
        auto* text = new Fl_Box(20, 15, textW, textH);
        text->copy_label(label.c_str());
        text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        auto* ok = new Fl_Return_Button((window_.w() - 85) / 2, textH + 30, 85, 25, "OK");
        ok->callback(closePressed, this);
        window_.callback(closePressed, this);
        window_.end();
        window_.set_modal();
        if (shownEditor)
            centreOver(window_, shownEditor->x(), shownEditor->y(), shownEditor->w(), shownEditor->h());
        else
            centreOnScreen(window_);
    }

    void run() {
        window_.show();
        while (window_.shown()) Fl::wait();
    }

private:
    static void closePressed(Fl_Widget*, void* self) { static_cast<MessageBox*>(self)->window_.hide(); }

    std::string title_;
    Fl_Double_Window window_;
};

class FormWindow : public Fl_Double_Window {
public:
    explicit FormWindow(const RidWindowHost& host)
        : Fl_Double_Window(host.clientWidth, host.clientHeight),
          host_(host),
          rgb_(static_cast<std::size_t>(std::max(0, host.clientWidth)) *
               static_cast<std::size_t>(std::max(0, host.clientHeight)) * 3) {
        size_range(host.clientWidth, host.clientHeight, host.clientWidth, host.clientHeight);
        xclass("ridtool");
        callback(closeRequested, this);
        end();
        if (host.centred) centreOnScreen(*this);
        refresh();
    }

    ~FormWindow() override { Fl::remove_timeout(tick, this); }

    // After anything that may have changed the form: new pixels, size, title and timer.
    void refresh() {
        if (host_.closed(host_.ctx)) return;
        const int wanted = std::clamp(host_.scale(host_.ctx), 1, 4);
        if (wanted != scale_) rescale(wanted);
        host_.render(host_.ctx, rgb_.data(), scale_);
        const char* caption = host_.caption(host_.ctx);
        if (caption && title_ != caption) {
            title_ = caption;
            copy_label(title_.c_str());
        }
        redraw();
        schedule();
    }

    void draw() override {
        fl_draw_image(rgb_.data(), 0, 0, host_.clientWidth * scale_, host_.clientHeight * scale_, 3);
    }

    int handle(int event) override {
        // Nothing may unwind into FLTK or past the module's edge.
        try {
            return handleEvent(event);
        } catch (...) {
            return 1;
        }
    }

private:
    // The window keeps its centre, and its top left corner stays on the screen.
    // The centre is the one it had before a scale held it at the screen's
    // corner, unless it was moved since: so a way back down ends where it began.
    void rescale(int factor) {
        if (x() != placedX_ || y() != placedY_) centreX_ = x() + w() / 2, centreY_ = y() + h() / 2;
        scale_ = factor;
        const int width = host_.clientWidth * factor, height = host_.clientHeight * factor;
        rgb_.assign(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 3, 0);
        int sx = 0, sy = 0, sw = 0, sh = 0;
        Fl::screen_work_area(sx, sy, sw, sh, centreX_, centreY_);
        size_range(width, height, width, height);
        resize(std::max(sx, centreX_ - width / 2), std::max(sy, centreY_ - height / 2), width, height);
        placedX_ = x();
        placedY_ = y();
    }

    int handleEvent(int event) {
        const int x = rid_client_pixel(Fl::event_x(), scale_), y = rid_client_pixel(Fl::event_y(), scale_);
        switch (event) {
            case FL_PUSH:
                host_.pointer(host_.ctx, RID_POINTER_DOWN, x, y, buttonOf(Fl::event_button()));
                break;
            case FL_ENTER:  // a window that appears under the pointer sees it there
            case FL_DRAG:
            case FL_MOVE:
                host_.pointer(host_.ctx, RID_POINTER_MOVE, x, y, RID_BUTTON_LEFT);
                showCursorFor(x, y);
                break;
            case FL_RELEASE:
                // Every release reaches the host, which keeps the pointer until
                // the last one; so do the drags in between.
                if (Fl::event_buttons() != 0) Fl::pushed(this);
                host_.pointer(host_.ctx, RID_POINTER_UP, x, y, buttonOf(Fl::event_button()));
                showCursorFor(x, y);
                break;
            case FL_LEAVE:
                return 1;
            // With nothing to take the focus, a key comes as a shortcut.
            case FL_KEYBOARD:
            case FL_SHORTCUT: {
                const int key = keyOf(Fl::event_key(), Fl::event_state());
                if (!key || !host_.key(host_.ctx, key, modifiersOf(Fl::event_state())))
                    return Fl_Double_Window::handle(event);
                break;
            }
            default:
                return Fl_Double_Window::handle(event);
        }
        refresh();
        return 1;
    }

    void showCursorFor(int x, int y) {
        const bool cross = host_.cursorIsCross(host_.ctx, x, y) != 0;
        if (cross == crossShown_) return;
        crossShown_ = cross;
        cursor(cross ? FL_CURSOR_CROSS : FL_CURSOR_DEFAULT);
    }

    void schedule() {
        Fl::remove_timeout(tick, this);
        unsigned long long due = 0;
        if (!host_.nextTimerDue(host_.ctx, &due)) return;
        const std::uint64_t now = millis();
        Fl::add_timeout(due > now ? static_cast<double>(due - now) / 1000.0 : 0.0, tick, this);
    }

    static void tick(void* self) {
        try {
            auto* w = static_cast<FormWindow*>(self);
            w->host_.fireTimers(w->host_.ctx, millis());
            w->refresh();
        } catch (...) {
        }
    }

    static void closeRequested(Fl_Widget*, void* self) {
        // A tool window does not close on Escape; only the close box closes it.
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
        auto* w = static_cast<FormWindow*>(self);
        w->host_.close(w->host_.ctx);
        Fl::remove_timeout(tick, w);
        w->hide();
    }

    const RidWindowHost& host_;
    std::vector<unsigned char> rgb_;
    std::string title_;
    int scale_ = 1;
    // Where the last scale put the window, and the centre it was to keep.
    int placedX_ = -1, placedY_ = -1, centreX_ = 0, centreY_ = 0;
    bool crossShown_ = false;
};

unsigned long long moduleNow() { return millis(); }

int moduleRunDialog(int save, const char* filter, const char* initialDir, const char* presetName, char* out,
                    int outSize) {
    try {
        const std::string dir = initialDir ? initialDir : "";
        FileDialog box(save ? "Ulozit" : "Nacist", parseFilter(filter ? filter : ""), dir.empty() ? std::string(".") : dir,
                       presetName ? presetName : "");
        const std::string chosen = box.run();
        if (chosen.empty() || outSize <= 0 || chosen.size() >= static_cast<std::size_t>(outSize)) return 0;
        std::memcpy(out, chosen.c_str(), chosen.size() + 1);
        return 1;
    } catch (...) {
        return 0;
    }
}

void moduleShowError(const char* message) {
    try {
        MessageBox box("Chyba", message ? message : "");
        box.run();
    } catch (...) {
    }
}

void moduleShowMessage(const char* title, const char* message) {
    try {
        MessageBox box(title ? title : "", message ? message : "");
        box.run();
    } catch (...) {
    }
}

void moduleRun(const RidWindowHost* host) {
    try {
        Fl::visual(FL_DOUBLE | FL_RGB);
        FormWindow window(*host);
        window.show();
        shownEditor = &window;
        Fl::run();
        shownEditor = nullptr;
    } catch (...) {
        shownEditor = nullptr;
    }
}

const RidWindowModule table = {RID_WINDOW_MODULE_VERSION, moduleNow,        moduleRunDialog, moduleShowError,
                               moduleShowMessage,         moduleRun};

}  // namespace

extern "C" __attribute__((visibility("default"))) const RidWindowModule* ridtoolWindowModule(void) { return &table; }
