// Layouts in the formats authors bring: the plain "layer column row" text,
// GNOME Mahjongg's XML maps and KMahjongg's .layout files.
#pragma once

#include <string>
#include <vector>

namespace ridlayout {

struct Tile {
    int layer = 0;  // 1 at the bottom
    int column = 0;
    int row = 0;
    bool operator==(const Tile&) const = default;
};

struct SourceLayout {
    std::string name;  // the map's name, or empty for a file of one layout
    std::vector<Tile> tiles;
    std::string fault;  // why it cannot be read, empty when it can
};

struct SourceFile {
    std::string format;  // "text", "xml", "kmahjongg"; empty when unknown
    std::vector<SourceLayout> layouts;
    std::string fault;  // for the whole file
};

// Chooses the format by the content, never by the file's name.
SourceFile parseSource(const std::string& text);

}  // namespace ridlayout
