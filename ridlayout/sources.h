// Layouts in the formats authors bring: the plain "layer column row" text,
// GNOME Mahjongg's XML maps and KMahjongg's .layout files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ridlayout {

struct Tile {
    int layer = 0;  // 1 at the bottom
    int column = 0;
    int row = 0;
    bool operator==(const Tile&) const = default;
};

// The box the tiles span: their smallest and largest column and row, and the
// top layer; 1 throughout when there are none.
struct Extent {
    int minColumn = 1, minRow = 1, maxColumn = 1, maxRow = 1, maxLayer = 1;
};
Extent extentOf(const std::vector<Tile>& tiles);

// How far import moves a layout onto the game's grid (the smallest column and
// row become 1): what was taken from each column and row.
struct Shift {
    long long columns = 0, rows = 0;
};

struct SourceLayout {
    std::string name;  // the map's name, or empty for a file of one layout
    std::vector<Tile> tiles;
    Shift shift;  // what import moved the tiles by
    // The game's own positions, from a layout file: import keeps them where they are.
    bool onGrid = false;
    std::vector<int> lines;  // the line of the file each tile stands on; empty where the format has none
    std::string fault;       // why it cannot be read, empty when it can
};

struct SourceFile {
    std::string format;  // "text", "xml", "kmahjongg", "mjo"; empty when unknown
    std::vector<SourceLayout> layouts;
    std::string fault;  // for the whole file
};

// The most tiles a map is expanded to: one past the game's limit tells that
// it holds too many, whatever its elements span.
constexpr std::size_t expandLimit = 145;

// Whether the game's reader takes the bytes for a layout file (.mjo): they
// begin with "manual=". Whether it can place its tiles is the reader's to say.
inline bool readsAsLayoutFile(const std::string& bytes) { return bytes.rfind("manual=", 0) == 0; }

// Chooses the format by the content, never by the file's name: also a layout
// file (.mjo), whose tiles are those the game places. A UTF-8 byte order mark
// before it is skipped, and a text saved as UTF-16 with its mark (Notepad's
// "Unicode") is read as the same text.
SourceFile parseSource(const std::string& text);

// Why import does not take a layout it read: the fault the reading found in
// it, or a limit of the game's that it breaks; empty when it takes it. A
// layout taken is moved so that its smallest column and row are 1, unless
// they are the game's own. Whether its board can be cleared is not asked.
std::string refusal(SourceLayout& layout);

// Whether the bytes are a layout an author would lose: a file the game reads
// as one, or one that parseSource reads in one of its formats, sound or not;
// a text with a NUL byte, as a picture holds, is none.
bool isLayoutFile(const std::string& bytes);

}  // namespace ridlayout
