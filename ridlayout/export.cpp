// ridlayout export: a layout file's tiles written for other games, each in a
// form that import reads back as the same board.
#include "ridlayout/export.h"

#include <algorithm>

namespace ridlayout {

namespace {

// A name within a comment line: one line, nothing a reader could take for more.
std::string oneLine(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += c < 32 || c == 127 ? '?' : static_cast<char>(c);
    return out;
}

std::string xmlEscaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c < 32 || c == 127 ? '?' : static_cast<char>(c);
        }
    }
    return out;
}

// Grid units from the smallest one as tiles, whole or half: 0, 0.5, 1, ...
std::string inTiles(int units) { return std::to_string(units / 2) + (units % 2 ? ".5" : ""); }

}  // namespace

std::string kmahjonggLayout(const std::vector<Tile>& tiles, const std::string& name) {
    const Extent e = extentOf(tiles);
    // A tile at column c covers quarters c - 1 and c; the shift puts the
    // smallest column's tile at quarters 0 and 1.
    const int width = e.maxColumn - e.minColumn + 2, height = e.maxRow - e.minRow + 2, depth = e.maxLayer;
    std::vector<std::string> levels(static_cast<std::size_t>(depth * height), std::string(static_cast<std::size_t>(width), '.'));
    for (const Tile& t : tiles) {
        const auto c = static_cast<std::size_t>(t.column - e.minColumn);
        const auto r = static_cast<std::size_t>((t.layer - 1) * height + t.row - e.minRow);
        levels[r].replace(c, 2, "12");
        levels[r + 1].replace(c, 2, "43");
    }
    std::string out = "kmahjongg-layout-v1.1\n# " + oneLine(name) + ": " + std::to_string(tiles.size()) +
                      " tiles, written by ridlayout\n# Board size in quarter tiles\nw" + std::to_string(width) +
                      "\nh" + std::to_string(height) + "\n# Board depth\nd" + std::to_string(depth) + "\n";
    for (int z = 0; z < depth; ++z) {
        out += "# Level " + std::to_string(z) + " -------------------------\n";
        for (int r = 0; r < height; ++r) out += levels[static_cast<std::size_t>(z * height + r)] + "\n";
    }
    return out;
}

std::string gnomeMap(const std::vector<Tile>& tiles, const std::string& name) {
    const Extent e = extentOf(tiles);
    std::vector<Tile> sorted = tiles;
    std::sort(sorted.begin(), sorted.end(), [](const Tile& a, const Tile& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.row != b.row) return a.row < b.row;
        return a.column < b.column;
    });
    const std::string n = xmlEscaped(name);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + std::to_string(tiles.size()) +
                      " tiles, written by ridlayout -->\n<mahjongg>\n  <map name=\"" + n + "\" scorename=\"" + n +
                      "\">\n";
    for (std::size_t k = 0; k < sorted.size();) {
        const int layer = sorted[k].layer;
        out += "    <layer z=\"" + std::to_string(layer - 1) + "\">\n";
        while (k < sorted.size() && sorted[k].layer == layer) {
            // A run of tiles side by side, each one tile right of the one before.
            std::size_t end = k + 1;
            while (end < sorted.size() && sorted[end].layer == layer && sorted[end].row == sorted[k].row &&
                   sorted[end].column == sorted[end - 1].column + 2)
                ++end;
            const std::string y = inTiles(sorted[k].row - e.minRow);
            const std::string x = inTiles(sorted[k].column - e.minColumn);
            if (end - k == 1)
                out += "      <tile x=\"" + x + "\" y=\"" + y + "\"/>\n";
            else
                out += "      <row y=\"" + y + "\" left=\"" + x + "\" right=\"" +
                       inTiles(sorted[end - 1].column - e.minColumn) + "\"/>\n";
            k = end;
        }
        out += "    </layer>\n";
    }
    out += "  </map>\n</mahjongg>\n";
    return out;
}

}  // namespace ridlayout
