// The editor's window on Linux lives in a module loaded only when the editor
// opens, so that the modes without a window never load the toolkit and the
// X libraries. Only the C table of window_module.h crosses into it.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/render.h"
#include "platform/os/os.h"
#include "platform/gui/window_module.h"

namespace gui {

namespace {

constexpr const char* moduleName = "ridtool-window.so";

// Tries the program's own folder first, then the one named at build time if there is one, and
// returns the first table that has the right version. Reasons for failure gather in `why` and are
// printed only when no folder served, so a miss in the first folder stays silent if the second
// works.
const RidWindowModule* loadModule() {
    std::vector<std::string> folders = {platform::exeFolder()};
#ifdef RIDTOOL_WINDOW_MODULE_DIR
    folders.push_back(RIDTOOL_WINDOW_MODULE_DIR);
#endif
    std::string why;
    for (std::string folder : folders) {
        // An empty folder gets no slash: the bare module name then makes dlopen go through the
        // system's library search path instead of the root folder.
        if (!folder.empty() && folder.back() != '/') folder += '/';
        // Never unloaded: the toolkit keeps handlers registered until exit.
        void* handle = ::dlopen((folder + moduleName).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            why += std::string(why.empty() ? "" : "; ") + (error ? error : folder + moduleName);
            continue;
        }
        auto entry = reinterpret_cast<RidWindowModuleEntry>(::dlsym(handle, RID_WINDOW_MODULE_ENTRY));
        const RidWindowModule* table = entry ? entry() : nullptr;
        // The version is compared before any other member is used, because a table of another
        // version may be laid out differently.
        if (table && table->version == RID_WINDOW_MODULE_VERSION) return table;
        why += std::string(why.empty() ? "" : "; ") + folder + moduleName + ": not a window module of this version";
    }
    // The entry reports only that the window is missing; this says why.
    std::fprintf(stderr, "ridtool: %s\n", why.c_str());
    return nullptr;
}

// Any value other than right or middle counts as the left button.
TMouseButton buttonOf(int button) {
    switch (button) {
        case RID_BUTTON_RIGHT: return TMouseButton::mbRight;
        case RID_BUTTON_MIDDLE: return TMouseButton::mbMiddle;
        default: return TMouseButton::mbLeft;
    }
}

// One form behind the host table; every callback stops every exception here.
struct HostForm {
    TForm& form;
    int width;  // the size of the module's buffer, fixed at the start
    int height;
    // The working buffers stay with the form between paints: frame holds the form at its own size,
    // enlarged the scaled copy, rgb the packed triples of whichever is shown.
    TBitmap frame;
    TBitmap enlarged;
    std::vector<unsigned char> rgb;
    // Owns the text that caption hands out, so the pointer stays good after that callback returns.
    std::string title;

    static HostForm& of(void* ctx) { return *static_cast<HostForm*>(ctx); }

    // Runs f through Application.dispatch and drops whatever still escapes, since no exception may
    // cross into the module. Callbacks with a result set a default first and let f overwrite it,
    // so a throw leaves that default.
    template <class F>
    static void guarded(F&& f) {
        try {
            Application.dispatch(f);
        } catch (...) {
        }
    }

    // Keeps the factor within what the table promises: a PixelScale of 0 gives 1, one of 7 gives
    // 4.
    static int scale(void* ctx) { return std::clamp(of(ctx).form.PixelScale, 1, 4); }

    static void render(void* ctx, unsigned char* out, int scale) {
        guarded([&] {
            HostForm& h = of(ctx);
            renderForm(h.form, h.frame);
            const TBitmap* shown = &h.frame;
            if (scale > 1) {
                enlarge(h.frame, scale, h.enlarged);
                shown = &h.enlarged;
            }
            toRgb(*shown, h.rgb);
            // The module's buffer keeps its starting size while the drawn bitmap may differ, so
            // only the overlap is copied, each side stepping by its own row width. With a buffer
            // width of 100 at scale 2 and a bitmap 240 wide, w is 200: each row copies 600 bytes,
            // the source advancing 720 and the target 600. Where the bitmap is smaller, the rest
            // of the buffer is left as it was.
            const int w = std::max(0, h.width) * std::max(scale, 1);
            const int rows = std::min(std::max(0, h.height) * std::max(scale, 1), shown->Height());
            const std::size_t rowBytes = static_cast<std::size_t>(std::min(w, shown->Width())) * 3;
            for (int y = 0; y < rows; ++y)
                std::memcpy(out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3,
                            h.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(shown->Width()) * 3,
                            rowBytes);
        });
    }

    // If fetching the caption throws, the previous title is returned.
    static const char* caption(void* ctx) {
        HostForm& h = of(ctx);
        guarded([&] { h.title = h.form.shownCaption(); });
        return h.title.c_str();
    }

    static void pointer(void* ctx, int kind, int x, int y, int button) {
        guarded([&] {
            TForm& f = of(ctx).form;
            if (kind == RID_POINTER_DOWN)
                f.pointerDown(x, y, buttonOf(button));
            else if (kind == RID_POINTER_UP)
                f.pointerUp(x, y, buttonOf(button));
            else
                f.pointerMove(x, y);
        });
    }

    // Translates the module's modifier bits into the form's shift set; a key whose handler throws
    // is reported as not taken.
    static int key(void* ctx, int code, int modifiers) {
        int taken = 0;
        guarded([&] {
            TShiftState shift = 0;
            if (modifiers & RID_KEY_SHIFT) shift |= ssShift;
            if (modifiers & RID_KEY_ALT) shift |= ssAlt;
            if (modifiers & RID_KEY_CTRL) shift |= ssCtrl;
            taken = of(ctx).form.keyDown(static_cast<std::uint16_t>(code), shift) ? 1 : 0;
        });
        return taken;
    }

    static int cursorIsCross(void* ctx, int x, int y) {
        int cross = 0;
        guarded([&] { cross = of(ctx).form.cursorAt(x, y) == crCross; });
        return cross;
    }

    static int nextTimerDue(void* ctx, unsigned long long* due) {
        const std::uint64_t next = of(ctx).form.nextTimerDue();
        // UINT64_MAX is the form's sign that no timer runs; *due is then left unwritten.
        if (next == UINT64_MAX) return 0;
        *due = next;
        return 1;
    }

    static void fireTimers(void* ctx, unsigned long long now) {
        guarded([&] { of(ctx).form.fireTimers(now); });
    }

    static void close(void* ctx) {
        guarded([&] { of(ctx).form.Close(); });
    }

    static int closed(void* ctx) { return of(ctx).form.closed() ? 1 : 0; }
};

class ModuleBackend : public Backend {
public:
    explicit ModuleBackend(const RidWindowModule& module) : module_(module) {}

    std::uint64_t now() override { return module_.now(); }

    bool executeDialog(TOpenDialog& dialog) override {
        // The chosen path must fit in 8192 bytes with its ending NUL. A longer one comes back as
        // 0, the same as a cancelled dialog, and FileName keeps its old value.
        std::vector<char> out(8192, '\0');
        const DialogStart start = dialogStart(dialog);
        if (!module_.runDialog(dialog.isSaveDialog() ? 1 : 0, dialog.Filter.c_str(), start.folder.c_str(),
                               start.name.c_str(), out.data(), static_cast<int>(out.size())))
            return false;
        dialog.FileName = out.data();
        return true;
    }

    void showError(const std::string& message) override { module_.showError(message.c_str()); }
    void showMessage(const std::string& title, const std::string& message) override {
        module_.showMessage(title.c_str(), message.c_str());
    }

    // The form state and the table live on this stack frame, which suffices because run returns
    // only once the window is closed. The client size is read once here and fixes the size of the
    // module's buffer.
    void runMessageLoop(TForm& form) override {
        HostForm h{form, form.ClientWidth, form.ClientHeight, TBitmap(), TBitmap(), {}, {}};
        RidWindowHost host{};
        host.ctx = &h;
        host.clientWidth = form.ClientWidth;
        host.clientHeight = form.ClientHeight;
        host.centred = form.Position == poScreenCenter ? 1 : 0;
        host.scale = HostForm::scale;
        host.render = HostForm::render;
        host.caption = HostForm::caption;
        host.pointer = HostForm::pointer;
        host.cursorIsCross = HostForm::cursorIsCross;
        host.key = HostForm::key;
        host.nextTimerDue = HostForm::nextTimerDue;
        host.fireTimers = HostForm::fireTimers;
        host.close = HostForm::close;
        host.closed = HostForm::closed;
        module_.run(&host);
        // The module may return without having closed the form through the table; the caller gets
        // a closed form either way.
        if (!form.closed()) form.Close();
    }

private:
    const RidWindowModule& module_;
};

}  // namespace

Backend* windowBackend() {
    // Loading is tried once per process and its outcome kept, a failure too: later calls return
    // nullptr without searching or printing again.
    static const RidWindowModule* module = loadModule();
    if (!module) return nullptr;
    static ModuleBackend instance(*module);
    return &instance;
}

}  // namespace gui
