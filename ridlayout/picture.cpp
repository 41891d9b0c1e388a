// ridlayout show's picture: the editor's layer colours, blocks drawn bottom
// layer first, faces numbered, stuck tiles hatched, written as PNG by stb.
#include "ridlayout/picture.h"

#include <algorithm>
#include <array>

#include "board/board.h"
#include "ridlayout/sources.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ridlayout {

namespace {

// Paints the tiles into a flat RGB buffer and packs that as PNG. drawLayout first fixes the
// picture's size from the tiles' extent, then allocates the pixels, and only then draws through
// Canvas, which writes straight into that buffer. Blocks are painted over one another without any
// depth test, so the sorted drawing order alone decides what hides what. faceOrigin holds the
// projection from grid to pixels, and the margins in drawLayout's size formula must stay in step
// with it.
struct Rgb {
    unsigned char r, g, b;
};

// The editor's layer colours, from its 0x00BBGGRR values.
Rgb layerColour(int layer) {
    // Built once, on the first call, and only read after that.
    static const TBoard board;
    // A layer outside 1 to 7 takes the colour of the nearest one, so the index stays within 0 to
    // 6.
    const std::uint32_t c = board.layerColours[static_cast<std::size_t>(std::clamp(layer, 1, 7) - 1)];
    // Red is the low byte: 0x00102030 gives r 0x30, g 0x20, b 0x10.
    return {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
            static_cast<unsigned char>((c >> 16) & 0xFF)};
}

Rgb darker(Rgb c) {
    return {static_cast<unsigned char>(c.r / 2), static_cast<unsigned char>(c.g / 2),
            static_cast<unsigned char>(c.b / 2)};
}

// Digits 0 to 9 in 3 x 5 cells, one row of three bits a line, top first.
constexpr std::array<std::array<unsigned char, 5>, 10> digits = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};
// At 3 pixels a cell a digit is 9 wide and 15 high.
constexpr int digitScale = 3;

// Capitals and signs for the legend, 3 x 5 like the digits.
struct Letter {
    char c;
    std::array<unsigned char, 5> rows;
};
constexpr Letter letters[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'.', {0, 0, 0, 0, 2}}, {',', {0, 0, 0, 2, 4}},
    {':', {0, 2, 0, 2, 0}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}}, {'-', {0, 0, 7, 0, 0}},
};

// Null for a character without a glyph, such as a space or a small letter; text() then draws
// nothing but still moves on one place.
const std::array<unsigned char, 5>* glyphOf(char c) {
    if (c >= '0' && c <= '9') return &digits[static_cast<std::size_t>(c - '0')];
    for (const Letter& l : letters)
        if (l.c == c) return &l.rows;
    return nullptr;
}

// Turns the tiles into Tile positions so that the same extent rule serves both; the qualified call
// picks the overload for Tile, not this one.
Extent extentOf(const std::vector<PictureTile>& tiles) {
    std::vector<Tile> positions;
    for (const PictureTile& t : tiles) positions.push_back({t.layer, t.x, t.y});
    return ridlayout::extentOf(positions);
}

// Keeps a reference, so the image must outlive the canvas, and its rgb must already have its full
// size before anything is drawn.
class Canvas {
public:
    explicit Canvas(Image& image) : image_(image) {}
    void fill(int left, int top, int width, int height, Rgb c) {
        // Clipped to the image on all four sides, so a rectangle that hangs over an edge loses
        // that part instead of writing outside rgb.
        for (int y = std::max(top, 0); y < std::min(top + height, image_.height); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, image_.width); ++x) {
                unsigned char* p = &image_.rgb[(static_cast<std::size_t>(y) * image_.width + x) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
    }

    void text(int left, int top, const std::string& s, int scale, Rgb ink) {
        for (char ch : s) {
            // The highest of a row's three bits is the left cell: 4 >> c tests 4, 2, 1, so a row
            // of 6 fills the left and middle cells.
            if (const auto* glyph = glyphOf(ch))
                for (int r = 0; r < 5; ++r)
                    for (int c = 0; c < 3; ++c)
                        if ((*glyph)[static_cast<std::size_t>(r)] & (4 >> c))
                            fill(left + c * scale, top + r * scale, scale, scale, ink);
            // Three cells of glyph and one of gap.
            left += 4 * scale;
        }
    }
    // A stuck tile's mark: black stripes across its face, inside a black and
    // a white ring, so that it shows on every layer's colour.
    void hatch(int left, int top, int size) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // With the face size of 38 the black ring covers pixels 0 to 2 and 35 to 37, the
                // white one 3 and 34.
                const bool ring = x < 3 || y < 3 || x >= size - 3 || y >= size - 3;
                const bool inner = x == 3 || y == 3 || x == size - 4 || y == size - 4;
                if (ring) fill(left + x, top + y, 1, 1, Rgb{0, 0, 0});
                else if (inner) fill(left + x, top + y, 1, 1, Rgb{255, 255, 255});
                else if ((x + y) % 6 < 2) fill(left + x, top + y, 1, 1, Rgb{0, 0, 0});
            }
    }

private:
    Image& image_;
};

}  // namespace

void faceOrigin(const std::vector<PictureTile>& tiles, const PictureTile& t, int& left, int& top) {
    const Extent e = extentOf(tiles);
    // Going up one layer moves a face 5 pixels right and 5 up. In the leftmost column and top row,
    // layer 1 starts at left 10 + 5 + 5 = 20 and top 10 + 35 - 5 = 40, layer 7 at top 10, just on
    // the margin.
    left = pictureMargin + pictureDepth + (t.x - e.minColumn) * pictureCell + t.layer * pictureDepth;
    top = pictureMargin + 7 * pictureDepth + (t.y - e.minRow) * pictureCell - t.layer * pictureDepth;
}

Image drawLayout(const std::vector<PictureTile>& tiles) { return drawLayout(tiles, {}, {}); }

Image drawLayout(const std::vector<PictureTile>& tiles, const std::vector<char>& marked, const std::string& legend) {
    const Extent e = extentOf(tiles);
    Image image;
    // The extent runs between top-left corners and a tile covers two grid units, hence the + 2. A
    // single tile gives 20 + 40 + 40 = 100 pixels.
    image.width = 2 * pictureMargin + (e.maxColumn - e.minColumn + 2) * pictureCell + 8 * pictureDepth;
    image.height = 2 * pictureMargin + (e.maxRow - e.minRow + 2) * pictureCell + 8 * pictureDepth;
    // Neighbours stand 40 pixels apart, so a face of 38 leaves 2 between them.
    const int size = 2 * pictureCell - 2;
    const int legendTop = image.height;
    if (!legend.empty()) {
        image.height += pictureLegend;
        // Legend characters take 8 pixels each at scale 2; a legend of 20 asks for 20 + 38 + 8 +
        // 160 = 226 pixels, which may widen a narrow board's picture.
        image.width = std::max(image.width, 2 * pictureMargin + size + 8 + static_cast<int>(legend.size()) * 4 * 2);
    }
    // Zeros make the background black.
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    Canvas canvas(image);

    // Bottom layer first; in a layer the blocks' edges fall left and down, so
    // right-hand and upper tiles go first and their neighbours cover them.
    std::vector<std::size_t> order(tiles.size());
    // Indices are sorted, not tiles, so that k still finds the tile's flag in `marked`.
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const PictureTile &a = tiles[i], &c = tiles[j];
        if (a.layer != c.layer) return a.layer < c.layer;
        if (a.x != c.x) return a.x > c.x;
        return a.y < c.y;
    });
    for (std::size_t k : order) {
        const PictureTile& t = tiles[k];
        int left, top;
        faceOrigin(tiles, t, left, top);
        const Rgb face = layerColour(t.layer), edge = darker(face);
        // The face's square, drawn shifted left and down from 5 pixels to 1, builds the sides of
        // the block.
        for (int d = pictureDepth; d >= 1; --d) canvas.fill(left - d, top + d, size, size, edge);
        // The darker square stays visible as a frame one pixel wide around the face.
        canvas.fill(left, top, size, size, edge);
        canvas.fill(left + 1, top + 1, size - 2, size - 2, face);
        // A list shorter than the tiles leaves the rest unmarked; the hatch comes before the
        // number so that the number stays on top.
        if (k < marked.size() && marked[k]) canvas.hatch(left, top, size);
        if (t.label <= 0) continue;
        const std::string text = std::to_string(t.label);
        // The last digit needs no gap after it: three digits take 3 * 12 - 3 = 33 of the face's 38
        // pixels.
        const int w = static_cast<int>(text.size()) * 4 * digitScale - digitScale, h = 5 * digitScale;
        // Brightness weighted 3, 6, 1 for red, green and blue, 2550 at most. A grey of 100 gives
        // 1000 and white ink, one of 101 gives 1010 and black ink.
        const bool light = face.r * 3 + face.g * 6 + face.b > 1000;
        const Rgb ink = light ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
        int x0 = left + (size - w) / 2;
        const int y0 = top + (size - h) / 2;
        for (char ch : text) {
            // The label is above 0 here, so the text holds digits only, without a sign, and the
            // index stays within 0 to 9.
            const auto& glyph = digits[static_cast<std::size_t>(ch - '0')];
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 3; ++c)
                    if (glyph[static_cast<std::size_t>(r)] & (4 >> c))
                        canvas.fill(x0 + c * digitScale, y0 + r * digitScale, digitScale, digitScale, ink);
            x0 += 4 * digitScale;
        }
    }
    if (!legend.empty()) {
        const int sample = pictureLegend - 8;
        canvas.fill(pictureMargin, legendTop, sample, sample, Rgb{255, 255, 255});
        canvas.hatch(pictureMargin, legendTop, sample);
        // The text is 10 pixels high at scale 2, which centres it beside the sample of 22.
        canvas.text(pictureMargin + sample + 8, legendTop + (sample - 10) / 2, legend, 2, Rgb{255, 255, 255});
    }
    return image;
}

std::string encodePng(const Image& image) {
    std::string out;
    // stb hands over the encoded bytes through the callback, with `out` as its context; appending
    // copes with any number of pieces. Rows are packed without padding, so the stride is width *
    // 3.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, image.width, image.height, 3, image.rgb.data(), image.width * 3);
    return out;
}

}  // namespace ridlayout
