// The form's pixels, drawn here rather than by a toolkit, so that every backend shows the same
// picture and the headless tests can look at exactly what a window shows.
#include "platform/gui/render.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gui {

namespace {

constexpr TColor clHighlight = clWhite;
constexpr TColor clShadow = clGray;

// 5 x 7 glyphs for the characters that captions use; bit 4 is the left column.
struct Glyph {
    char c;
    std::array<unsigned char, 7> rows;
};

constexpr Glyph glyphs[] = {
    {'<', {0x01, 0x02, 0x04, 0x08, 0x04, 0x02, 0x01}}, {'>', {0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;

const Glyph* glyphFor(char c) {
    for (const Glyph& g : glyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Whole multiples keep the glyphs crisp: 11 and 13 pixel fonts at 1, 27 at 3.
int scaleOf(const TFont& font) { return std::max(1, font.Height / 9); }

struct Target {
    TBitmap& out;
    void put(int x, int y, TColor c) {
        if (out.contains(x, y)) out.setPixel(x, y, c);
    }
    void fill(int x1, int y1, int x2, int y2, TColor c) {  // inclusive
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) put(x, y, c);
    }
};

bool inGlyph(const Glyph& g, int row, int col) {
    return row >= 0 && row < glyphHeight && col >= 0 && col < glyphWidth &&
           (g.rows[static_cast<std::size_t>(row)] & (0x10 >> col)) != 0;
}

// With a rim, each cell around the glyph that touches it is drawn in the rim
// colour.
void drawCaption(Target& t, const std::string& caption, const TFont& font, int left, int top, TColor colour,
                 const TColor* rim = nullptr) {
    const int scale = scaleOf(font);
    auto cell = [&](int x, int row, int col, TColor c) {
        t.fill(x + col * scale, top + row * scale, x + (col + 1) * scale - 1, top + (row + 1) * scale - 1, c);
    };
    int x = left;
    for (char ch : caption) {
        if (const Glyph* g = glyphFor(ch))
            for (int row = -1; row <= glyphHeight; ++row)
                for (int col = -1; col <= glyphWidth; ++col) {
                    if (inGlyph(*g, row, col)) {
                        cell(x, row, col, colour);
                        continue;
                    }
                    if (!rim) continue;
                    bool touches = false;
                    for (int dr = -1; dr <= 1 && !touches; ++dr)
                        for (int dc = -1; dc <= 1 && !touches; ++dc) touches = inGlyph(*g, row + dr, col + dc);
                    if (touches) cell(x, row, col, *rim);
                }
        x += (glyphWidth + 1) * scale;
    }
}

// Relative luminance of a colour, 0 for black to 1 for white.
double luminance(TColor c) {
    auto linear = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c & 0xFF) + 0.7152 * linear((c >> 8) & 0xFF) + 0.0722 * linear((c >> 16) & 0xFF);
}

// A caption colour that stands out less than 3 : 1 from the face gets a dark
// rim, so that light layer colours stay readable on the grey buttons.
bool needsRim(TColor colour) {
    const double a = luminance(colour) + 0.05, b = luminance(clBtnFace) + 0.05;
    return std::max(a, b) / std::min(a, b) < 3.0;
}

void drawButton(Target& t, const TSpeedButton& b) {
    const int x1 = b.Left, y1 = b.Top, x2 = b.Left + b.Width - 1, y2 = b.Top + b.Height - 1;
    // A flat button that can still be clicked is a toggle held down: sunken,
    // its inside dark, so that it never vanishes into the panel.
    const bool down = b.Flat && b.Enabled;
    t.fill(x1, y1, x2, y2, down ? clShadow : clBtnFace);
    const bool pushed = b.Pushed && b.Enabled;
    if (pushed || down || !b.Flat) {
        const TColor lit = pushed || down ? clShadow : clHighlight;
        const TColor dark = pushed || down ? clHighlight : clShadow;
        t.fill(x1, y1, x2, y1, lit);
        t.fill(x1, y1, x1, y2, lit);
        t.fill(x1, y2, x2, y2, dark);
        t.fill(x2, y1, x2, y2, dark);
    }
    if (b.Caption.empty()) return;
    const int w = captionWidth(b.Caption, b.Font);
    const int h = glyphHeight * scaleOf(b.Font);
    const int left = x1 + (b.Width - w) / 2 + (pushed ? 1 : 0);
    const int top = y1 + (b.Height - h) / 2 + (pushed ? 1 : 0);
    if (b.Enabled) {
        const TColor rim = clBlack;
        drawCaption(t, b.Caption, b.Font, left, top, b.Font.Color, needsRim(b.Font.Color) ? &rim : nullptr);
    } else {
        drawCaption(t, b.Caption, b.Font, left + 1, top + 1, clHighlight);
        drawCaption(t, b.Caption, b.Font, left, top, clShadow);
    }
}

void drawImage(Target& t, const TImage& image) {
    const TBitmap& p = image.Picture;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            t.put(image.Left + x, image.Top + y, p.contains(x, y) ? p.pixel(x, y) : clBtnFace);
}

}  // namespace

int captionWidth(const std::string& caption, const TFont& font) {
    if (caption.empty()) return 0;
    return (static_cast<int>(caption.size()) * (glyphWidth + 1) - 1) * scaleOf(font);
}

void renderForm(const TForm& form, TBitmap& out) {
    if (out.Width() != form.ClientWidth || out.Height() != form.ClientHeight)
        out.SetSize(form.ClientWidth, form.ClientHeight);
    Target t{out};
    t.fill(0, 0, form.ClientWidth - 1, form.ClientHeight - 1, clBtnFace);
    for (const auto& c : form.controls()) {
        if (!c->Visible) continue;
        if (auto* b = dynamic_cast<const TSpeedButton*>(c.get()))
            drawButton(t, *b);
        else if (auto* i = dynamic_cast<const TImage*>(c.get()))
            drawImage(t, *i);
    }
}

void enlarge(const TBitmap& in, int factor, TBitmap& out) {
    factor = std::max(factor, 1);
    const int w = in.Width() * factor, h = in.Height() * factor;
    if (out.Width() != w || out.Height() != h) out.SetSize(w, h);
    for (int y = 0; y < in.Height(); ++y) {
        TColor* row = out.row(y * factor);
        for (int x = 0; x < in.Width(); ++x) std::fill(row + x * factor, row + (x + 1) * factor, in.pixel(x, y));
        for (int k = 1; k < factor; ++k) std::copy(row, row + w, out.row(y * factor + k));
    }
}

void toRgb(const TBitmap& bitmap, std::vector<unsigned char>& rgb) {
    rgb.resize(static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height()) * 3);
    std::size_t k = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.pixel(x, y);
            rgb[k++] = static_cast<unsigned char>(c & 0xFF);
            rgb[k++] = static_cast<unsigned char>((c >> 8) & 0xFF);
            rgb[k++] = static_cast<unsigned char>((c >> 16) & 0xFF);
        }
}

}  // namespace gui
