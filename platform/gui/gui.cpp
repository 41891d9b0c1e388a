// The window classes themselves, the same on every target: canvas, timers and the form's routing
// of pointer and keys. They stay out of the backends so that the headless tests run what a window runs.
#include "platform/gui/gui.h"

#include <algorithm>
#include <cstdlib>

#include "platform/os/paths.h"

namespace gui {

namespace {

// Under pmNotXor, black inverts and white changes nothing: black over white gives ~(0 ^ FFFFFF),
// masked to 0, and black again gives FFFFFF back. Drawing the same pixels twice restores the
// screen, so callers must touch each pixel just once. The mask keeps the unused top byte zero.
TColor mix(TPenMode mode, TColor colour, TColor screen) {
    return mode == pmNotXor ? (~(colour ^ screen) & 0xFFFFFFu) : colour;
}

// Not owned; while null, backend() falls back to the headless one.
Backend* current = nullptr;

}  // namespace

// ---- canvas ---------------------------------------------------------------

void TCanvas::plot(int x, int y, TColor colour) {
    if (!bitmap_->contains(x, y)) return;
    bitmap_->setPixel(x, y, mix(Pen.Mode, colour, bitmap_->pixel(x, y)));
}

// Clips to the bitmap, so callers may pass ranges that are empty or partly outside. Brush fills
// come through here too, so Pen.Mode also applies to them.
void TCanvas::fill(int x1, int y1, int x2, int y2, TColor colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, bitmap_->Width() - 1);
    y2 = std::min(y2, bitmap_->Height() - 1);
    // A reversed row range would break std::fill; a reversed y range needs no test, as the loop
    // then never starts.
    if (x1 > x2) return;
    // Row by row with the mix chosen once: the board is cleared and inverted
    // often, also unseen in the generator mode.
    for (int y = y1; y <= y2; ++y) {
        TColor* row = bitmap_->row(y);
        if (Pen.Mode == pmNotXor)
            for (int x = x1; x <= x2; ++x) row[x] = mix(pmNotXor, colour, row[x]);
        else
            std::fill(row + x1, row + x2 + 1, colour);
    }
}

// Interior and frame strips are disjoint, so pmNotXor inverts each pixel once. Rectangle(0, 0, 10,
// 10) with a visible pen fills 1..8 and frames 0 and 9. The frame is one pixel thick whatever
// Pen.Width says.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (Pen.Style == psClear) {
        if (Brush.Style == bsSolid) fill(x1, y1, x2 - 2, y2 - 2, Brush.Color);
        return;
    }
    if (Brush.Style == bsSolid) fill(x1 + 1, y1 + 1, x2 - 2, y2 - 2, Brush.Color);
    fill(x1, y1, x2 - 1, y1, Pen.Color);
    // At height 1 the bottom row is the top row, and a second pass would cancel it under pmNotXor.
    // The side strips leave the corners to the rows for the same reason.
    if (y2 - 1 > y1) fill(x1, y2 - 1, x2 - 1, y2 - 1, Pen.Color);
    fill(x1, y1 + 1, x1, y2 - 2, Pen.Color);
    if (x2 - 1 > x1) fill(x2 - 1, y1 + 1, x2 - 1, y2 - 2, Pen.Color);
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
    if (Pen.Style != psClear) {
        const int width = std::max(Pen.Width, 1);
        // The extra pixels of a wide pen stand on the right-hand side of the
        // travel (screen y grows downwards), across the line's main axis.
        const bool mostlyAcross = std::abs(x - penX_) >= std::abs(y - penY_);
        // Travelling down, the extra pixels go left; travelling right, they go below.
        const int sideX = mostlyAcross ? 0 : (y > penY_ ? -1 : 1);
        const int sideY = mostlyAcross ? (x >= penX_ ? 1 : -1) : 0;
        // Every outline is upright: the same pixels, each once, as a block.
        if (y == penY_ && x != penX_) {
            // Going left from 5 to 2 fills 3..5: the start is covered and the end left for the
            // next segment, so joined lines don't overlap at the joint.
            const int from = x > penX_ ? penX_ : x + 1, to = x > penX_ ? x - 1 : penX_;
            // With width 3 at y = 10, going right covers rows 10..12 and going left rows 8..10.
            const int edge = y + (width - 1) * sideY;
            fill(from, std::min(y, edge), to, std::max(y, edge), Pen.Color);
            penX_ = x;
            return;
        }
        if (x == penX_ && y != penY_) {
            const int from = y > penY_ ? penY_ : y + 1, to = y > penY_ ? y - 1 : penY_;
            const int edge = x + (width - 1) * sideX;
            fill(std::min(x, edge), from, std::max(x, edge), to, Pen.Color);
            penY_ = y;
            return;
        }
        int x0 = penX_, y0 = penY_;
        const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
        const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
        // Bresenham's error term, with dy kept negative. From (0,0) to (3,1) err starts at 2 and
        // the loop plots (0,0), (1,0) and (2,1), stopping before the end point. A line of zero
        // length plots nothing.
        int err = dx + dy;
        while (x0 != x || y0 != y) {
            for (int k = 0; k < width; ++k) plot(x0 + k * sideX, y0 + k * sideY, Pen.Color);
            // Taken once before both tests, so one pass can step in x and y together for a
            // diagonal move.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // The position moves even when a clear pen drew nothing.
    penX_ = x;
    penY_ = y;
}

// ---- bitmap ---------------------------------------------------------------

TBitmap::TBitmap(int width, int height) : canvas_(*this) { SetSize(width, height); }

// The canvas points at its bitmap, so it is built on this one and only pen and brush are copied; a
// plain member copy would draw into the other bitmap.
TBitmap::TBitmap(const TBitmap& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), canvas_(*this) {
    canvas_.Pen = other.canvas_.Pen;
    canvas_.Brush = other.canvas_.Brush;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    canvas_.Pen = other.canvas_.Pen;
    canvas_.Brush = other.canvas_.Brush;
    return *this;
}

// pixel() indexes by the old width_, so the copy must finish before the new sizes are stored.
void TBitmap::SetSize(int width, int height) {
    std::vector<TColor> next(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), clWhite);
    for (int y = 0; y < std::min(height, height_); ++y)
        for (int x = 0; x < std::min(width, width_); ++x)
            next[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = pixel(x, y);
    pixels_ = std::move(next);
    width_ = width;
    height_ = height;
}

// ---- timer ----------------------------------------------------------------

TTimer::TTimer(TForm* owner) : owner_(owner) {
    if (owner_) owner_->timers_.push_back(this);
    due_ = backend().now() + interval_;
}

// The form holds a bare pointer to the timer. This line reaches into the form, so a timer with an
// owner must go before its form does.
TTimer::~TTimer() {
    if (owner_) std::erase(owner_->timers_, this);
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    due_ = backend().now() + interval_;
}

// Switching on starts a full period. Switching off leaves due_ stale, which is harmless because
// the form's scans skip disabled timers.
void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) due_ = backend().now() + interval_;
}

void TTimer::fire(std::uint64_t now) {
    // Set before the handler, so a change of interval made there wins. Missed ticks are dropped:
    // due at 1000 with interval 100, fired at 1350, the next is due at 1450.
    due_ = now + interval_;
    if (OnTimer) OnTimer(this);
}

// ---- dialogs, form, application -----------------------------------------

bool TOpenDialog::Execute() { return backend().executeDialog(*this); }

DialogStart dialogStart(const TOpenDialog& dialog) {
    std::string folder = platform::extractFilePath(dialog.FileName);
    std::string name = platform::extractFileName(dialog.FileName);
    return {folder.empty() ? dialog.InitialDir : std::move(folder), std::move(name)};
}

TForm::TForm() = default;

TForm::~TForm() = default;

void TForm::Close() {
    if (closed_) return;
    // Set before OnClose runs, so a handler that calls Close again returns at once.
    closed_ = true;
    captured_ = nullptr;
    heldButtons_ = 0;
    TCloseAction action = caFree;
    if (OnClose) OnClose(this, action);
}

namespace {

bool takesPointer(const TControl* c) {
    if (auto* b = dynamic_cast<const TSpeedButton*>(c)) return b->Enabled;
    if (auto* i = dynamic_cast<const TImage*>(c)) return i->Enabled && (i->OnMouseDown || i->OnMouseMove || i->OnMouseUp);
    return false;
}

unsigned buttonBit(TMouseButton b) { return 1u << static_cast<unsigned>(b); }

bool inside(const TControl* c, int x, int y) {
    return x >= c->Left && y >= c->Top && x < c->Left + c->Width && y < c->Top + c->Height;
}

}  // namespace

// Searches from the last added, which lies on top. Enabled is not looked at, so a disabled control
// still hides those under it from the pointer.
TControl* TForm::controlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Visible && inside(it->get(), x, y)) return it->get();
    return nullptr;
}

void TForm::pointerDown(int x, int y, TMouseButton button) {
    if (closed_) return;
    const unsigned bit = buttonBit(button);
    if (captured_) {
        if (heldButtons_ & bit) return;
        heldButtons_ |= bit;
        if (auto* i = dynamic_cast<TImage*>(captured_); i && i->OnMouseDown)
            Application.dispatch([&] { i->OnMouseDown(i, button, 0, x - i->Left, y - i->Top); });
        return;
    }
    TControl* c = controlAt(x, y);
    if (!c || !takesPointer(c)) return;
    // Stored before the handler runs, so that a Close inside it can clear the capture again.
    captured_ = c;
    heldButtons_ = bit;
    if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
        b->Pushed = true;
    } else if (auto* i = dynamic_cast<TImage*>(c); i && i->OnMouseDown) {
        Application.dispatch([&] { i->OnMouseDown(i, button, 0, x - i->Left, y - i->Top); });
    }
}

void TForm::pointerMove(int x, int y) {
    if (closed_) return;
    TControl* c = captured_ ? captured_ : controlAt(x, y);
    if (!c) return;
    if (auto* b = dynamic_cast<TSpeedButton*>(c); b && c == captured_) {
        b->Pushed = inside(b, x, y);
    } else if (auto* i = dynamic_cast<TImage*>(c); i && i->OnMouseMove && (c == captured_ || takesPointer(c))) {
        Application.dispatch([&] { i->OnMouseMove(i, 0, x - i->Left, y - i->Top); });
    }
}

void TForm::pointerUp(int x, int y, TMouseButton button) {
    TControl* c = captured_;
    const unsigned bit = buttonBit(button);
    if (!c || !(heldButtons_ & bit)) return;
    heldButtons_ &= ~bit;
    const bool last = heldButtons_ == 0;
    // Released before the handler runs, so a handler that opens a dialog or closes the form leaves
    // no capture behind; c keeps the target.
    if (last) captured_ = nullptr;
    if (closed_) return;
    if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
        if (!last) return;
        b->Pushed = false;
        // Enabled is tested again because it may have changed during the hold.
        if (inside(b, x, y) && b->Enabled) Application.dispatch([&] { b->Click(); });
    } else if (auto* i = dynamic_cast<TImage*>(c); i && i->OnMouseUp) {
        Application.dispatch([&] { i->OnMouseUp(i, button, 0, x - i->Left, y - i->Top); });
    }
}

bool TForm::keyDown(std::uint16_t key, TShiftState shift) {
    if (closed_ || !OnKeyDown) return false;
    Application.dispatch([&] { OnKeyDown(this, key, shift); });
    // The handler gets this local key by reference, so zero here means it took the key.
    return key == 0;
}

TCursor TForm::cursorAt(int x, int y) const {
    const TControl* c = captured_ ? captured_ : controlAt(x, y);
    auto* i = dynamic_cast<const TImage*>(c);
    return i ? i->Cursor : crDefault;
}

std::uint64_t TForm::nextTimerDue() const {
    std::uint64_t next = UINT64_MAX;
    for (const TTimer* t : timers_)
        if (t->Enabled()) next = std::min(next, t->due());
    return next;
}

void TForm::fireTimers(std::uint64_t now) {
    // A tick may start, stop or re-time any timer, so look again after each.
    for (int guard = 0; guard < 1000 && !closed_; ++guard) {
        TTimer* next = nullptr;
        // Picks the earliest due timer; on a tie the one registered first wins. The guard above
        // bounds an interval of 0, which stays due at the same now.
        for (TTimer* t : timers_)
            if (t->Enabled() && t->due() <= now && (!next || t->due() < next->due())) next = t;
        if (!next) return;
        Application.dispatch([&] { next->fire(now); });
    }
}

Backend& backend() { return current ? *current : headlessBackend(); }

// Timers compute their due time from the backend's clock, so choose the backend before creating
// them.
void setBackend(Backend* b) { current = b; }

// Catches only what derives from std::exception; anything else passes on to the caller.
void TApplication::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        backend().showError(e.what());
    }
}

TApplication Application;

}  // namespace gui
