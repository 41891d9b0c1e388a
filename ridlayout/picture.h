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
// The same with the tiles of `marked` (one flag per tile) hatched in black
// inside a black and white outline, and a legend line of `legend` (capitals,
// digits, spaces and . , : ( ) -) under the picture, beside a hatched sample.
Image drawLayout(const std::vector<PictureTile>& tiles, const std::vector<char>& marked, const std::string& legend);
// The height of the legend band that the marked picture adds at its foot.
constexpr int pictureLegend = 30;

// Where the face of a tile starts in the picture of those tiles (for tests).
void faceOrigin(const std::vector<PictureTile>& tiles, const PictureTile& t, int& left, int& top);

std::string encodePng(const Image& image);

}  // namespace ridlayout
