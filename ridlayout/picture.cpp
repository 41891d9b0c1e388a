#include "ridlayout/picture.h"

#include <algorithm>
#include <array>
#include <climits>

#include "board/board.h"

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

struct Rgb {
    unsigned char r, g, b;
};

// The editor's layer colours, from its 0x00BBGGRR values.
Rgb layerColour(int layer) {
    static const TBoard board;
    const std::uint32_t c = board.layerColours[static_cast<std::size_t>(std::clamp(layer, 1, 7) - 1)];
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
constexpr int digitScale = 3;

struct Bounds {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
};

Bounds boundsOf(const std::vector<PictureTile>& tiles) {
    Bounds b;
    for (const PictureTile& t : tiles) {
        b.minX = std::min(b.minX, t.x);
        b.minY = std::min(b.minY, t.y);
        b.maxX = std::max(b.maxX, t.x);
        b.maxY = std::max(b.maxY, t.y);
    }
    if (tiles.empty()) b = {1, 1, 1, 1};
    return b;
}

class Canvas {
public:
    explicit Canvas(Image& image) : image_(image) {}
    void fill(int left, int top, int width, int height, Rgb c) {
        for (int y = std::max(top, 0); y < std::min(top + height, image_.height); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, image_.width); ++x) {
                unsigned char* p = &image_.rgb[(static_cast<std::size_t>(y) * image_.width + x) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
    }

private:
    Image& image_;
};

}  // namespace

void faceOrigin(const std::vector<PictureTile>& tiles, const PictureTile& t, int& left, int& top) {
    const Bounds b = boundsOf(tiles);
    left = pictureMargin + pictureDepth + (t.x - b.minX) * pictureCell + t.layer * pictureDepth;
    top = pictureMargin + 7 * pictureDepth + (t.y - b.minY) * pictureCell - t.layer * pictureDepth;
}

Image drawLayout(const std::vector<PictureTile>& tiles) {
    const Bounds b = boundsOf(tiles);
    Image image;
    image.width = 2 * pictureMargin + (b.maxX - b.minX + 2) * pictureCell + 8 * pictureDepth;
    image.height = 2 * pictureMargin + (b.maxY - b.minY + 2) * pictureCell + 8 * pictureDepth;
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    Canvas canvas(image);

    // Bottom layer first; in a layer the blocks' edges fall left and down, so
    // right-hand and upper tiles go first and their neighbours cover them.
    std::vector<PictureTile> order = tiles;
    std::stable_sort(order.begin(), order.end(), [](const PictureTile& a, const PictureTile& c) {
        if (a.layer != c.layer) return a.layer < c.layer;
        if (a.x != c.x) return a.x > c.x;
        return a.y < c.y;
    });
    const int size = 2 * pictureCell - 2;
    for (const PictureTile& t : order) {
        int left, top;
        faceOrigin(tiles, t, left, top);
        const Rgb face = layerColour(t.layer), edge = darker(face);
        for (int d = pictureDepth; d >= 1; --d) canvas.fill(left - d, top + d, size, size, edge);
        canvas.fill(left, top, size, size, edge);
        canvas.fill(left + 1, top + 1, size - 2, size - 2, face);
        if (t.label <= 0) continue;
        const std::string text = std::to_string(t.label);
        const int w = static_cast<int>(text.size()) * 4 * digitScale - digitScale, h = 5 * digitScale;
        const bool light = face.r * 3 + face.g * 6 + face.b > 1000;
        const Rgb ink = light ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
        int x0 = left + (size - w) / 2;
        const int y0 = top + (size - h) / 2;
        for (char ch : text) {
            const auto& glyph = digits[static_cast<std::size_t>(ch - '0')];
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 3; ++c)
                    if (glyph[static_cast<std::size_t>(r)] & (4 >> c))
                        canvas.fill(x0 + c * digitScale, y0 + r * digitScale, digitScale, digitScale, ink);
            x0 += 4 * digitScale;
        }
    }
    return image;
}

std::string encodePng(const Image& image) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, image.width, image.height, 3, image.rgb.data(), image.width * 3);
    return out;
}

}  // namespace ridlayout
