// The whole client area of a form drawn by our own code: every backend shows
// exactly these pixels, and the headless tests look at the same ones.
#pragma once

#include <vector>

#include "platform/gui/gui.h"

namespace gui {

// The form's client area: face colour, then each visible control in z-order:
// images show their picture unscaled from its top-left corner; speed buttons
// show a raised, flat or pushed-in frame and their caption, greyed when disabled.
void renderForm(const TForm& form, TBitmap& out);

// Every pixel of a bitmap as a square of factor x factor pixels, no blending.
void enlarge(const TBitmap& in, int factor, TBitmap& out);

// Packs a bitmap as 8-bit red, green, blue triples, row by row, for a blit.
void toRgb(const TBitmap& bitmap, std::vector<unsigned char>& rgb);

// The width in pixels that a caption takes in a font.
int captionWidth(const std::string& caption, const TFont& font);

}  // namespace gui
