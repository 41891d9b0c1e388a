/*
 * Draws in software into a bitmap's pixels and keeps the timers, dialogs and error display of a
 * small form toolkit. Canvas shapes end in plot or fill, which clip to the bitmap and blend by pen
 * mode. Clock, dialogs and error boxes go through the current backend, so a backend should be set
 * before timers are created, as they take their first due time from it.
 */
#include "platform/gui.h"

#include <algorithm>
#include <cstdlib>

namespace gui {

namespace {

// With pmNotXor, drawing the same colour twice restores the screen, which lets a shape be erased
// by redrawing it. The mask keeps the result to 24 bits.
TColor mix(TPenMode mode, TColor colour, TColor screen) {
    return mode == pmNotXor ? (~(colour ^ screen) & 0xFFFFFFu) : colour;
}

Backend* current = nullptr;

}  // namespace

// ---- canvas ---------------------------------------------------------------

void TCanvas::plot(int x, int y, TColor colour) {
    if (!bitmap_->contains(x, y)) return;
    bitmap_->setPixel(x, y, mix(Pen.Mode, colour, bitmap_->pixel(x, y)));
}

// Both corners are included. A range that is empty, or lies wholly outside the bitmap, leaves the
// loops with nothing to do.
void TCanvas::fill(int x1, int y1, int x2, int y2, TColor colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, bitmap_->Width() - 1);
    y2 = std::min(y2, bitmap_->Height() - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) bitmap_->setPixel(x, y, mix(Pen.Mode, colour, bitmap_->pixel(x, y)));
}

// The right and bottom edges are exclusive: Rectangle(0, 0, 10, 10) draws its border on 0 and 9
// and fills 1 to 8. With a clear pen the fill covers 0 to 8.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (Pen.Style == psClear) {
        if (Brush.Style == bsSolid) fill(x1, y1, x2 - 2, y2 - 2, Brush.Color);
        return;
    }
    if (Brush.Style == bsSolid) fill(x1 + 1, y1 + 1, x2 - 2, y2 - 2, Brush.Color);
    // The four sides share no pixel, and the two checks skip a side that would fall on its
    // opposite. Under pmNotXor a pixel painted twice would vanish.
    fill(x1, y1, x2 - 1, y1, Pen.Color);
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
        // A wide pen covers a square around each point, reaching up and left
        // from the path first.
        int width = std::max(Pen.Width, 1);
        // Width 3 covers offsets -1 to 1, width 2 covers -1 to 0.
        int lo = -(width / 2);
        int x0 = penX_, y0 = penY_;
        int dx = std::abs(x - x0), dy = -std::abs(y - y0);
        int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
        int err = dx + dy;
        // Bresenham's line, stopping before the end point: from (0,0) to (3,0) it paints x 0, 1
        // and 2. Joined lines thus don't paint their shared point twice, and a line of no length
        // paints nothing.
        while (x0 != x || y0 != y) {
            if (width == 1) {
                plot(x0, y0, Pen.Color);
            } else {
                for (int oy = lo; oy < lo + width; ++oy)
                    for (int ox = lo; ox < lo + width; ++ox) plot(x0 + ox, y0 + oy, Pen.Color);
            }
            int e2 = 2 * err;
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
    // The pen moves even when its style is psClear.
    penX_ = x;
    penY_ = y;
}

// ---- bitmap ---------------------------------------------------------------

TBitmap::TBitmap(int width, int height) : canvas_(*this) { SetSize(width, height); }

// The canvas is bound to this bitmap, not copied, or it would draw into the other one. Only its
// pen and brush carry over, not the pen position.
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

// Keeps the top left part that fits and makes new area white. The old width must stay in place
// until the copy is done, because pixel() still reads the old layout.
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

TTimer::~TTimer() {
    if (owner_) std::erase(owner_->timers_, this);
}

// Setting the same interval again does not restart the wait; a new one counts from now.
void TTimer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    due_ = backend().now() + interval_;
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) due_ = backend().now() + interval_;
}

void TTimer::fire(std::uint64_t now) {
    // Set before the handler runs, so an interval changed inside it takes effect. Counting from
    // now means late ticks are not made up.
    due_ = now + interval_;
    if (OnTimer) OnTimer(this);
}

// ---- dialogs, form, application -----------------------------------------

bool TOpenDialog::Execute() { return backend().executeDialog(*this); }

TForm::TForm() = default;

TForm::~TForm() = default;

void TForm::Close() {
    TCloseAction action = caFree;
    if (OnClose) OnClose(this, action);
}

Backend& backend() { return current ? *current : headlessBackend(); }

// Only the pointer is kept, so the backend must outlive its use; null returns to the headless one.
void setBackend(Backend* b) { current = b; }

// A std::exception from a handler ends here as an error message, so the caller carries on.
void TApplication::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        backend().showError(e.what());
    }
}

TApplication Application;

}  // namespace gui
