// The layout as a picture: tiles as blocks stacked from the bottom layer up.
#pragma once

#include <string>
#include <vector>

namespace ridlayout {

struct PictureTile {
    int layer, x, y;
    int label;  // drawn on the face when above 0
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top, 3 bytes a pixel
};

// Pixels per grid unit, and the height of one layer's block.
constexpr int pictureCell = 20;
constexpr int pictureDepth = 5;
constexpr int pictureMargin = 10;

Image drawLayout(const std::vector<PictureTile>& tiles);

// Where the face of a tile starts in the picture of those tiles (for tests).
void faceOrigin(const std::vector<PictureTile>& tiles, const PictureTile& t, int& left, int& top);

std::string encodePng(const Image& image);

}  // namespace ridlayout
