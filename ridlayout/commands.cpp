#include "ridlayout/commands.h"

#include <cstdio>
#include <set>

#include "board/board.h"
#include "layoutfile/sections.h"
#include "platform/os/convert.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/random.h"
#include "platform/os/textfile.h"
#include "ridlayout/check.h"
#include "ridlayout/picture.h"
#include "ridlayout/sources.h"
#include "ridlayout/stats.h"

namespace ridlayout {

namespace {

// One line, whatever the text holds.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

void error(const std::string& message) { std::fprintf(stderr, "ridlayout: %s\n", oneLine(message).c_str()); }

std::string stem(const std::string& path) {
    std::string name = platform::extractFileName(path);
    const std::string ext = platform::extractFileExt(name);
    return name.substr(0, name.size() - ext.size());
}

// A map's name as a file name: no folder parts, nothing the file systems or
// the game's settings line ("&", "=") would take for something else.
std::string fileNameOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name)
        out += (c < 32 || std::string("\\/:*?\"<>|&=%").find(static_cast<char>(c)) != std::string::npos)
                   ? '_'
                   : static_cast<char>(c);
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    return out;
}

// The editor's board shows the top-left 393 x 233 pixels of its picture, a
// grid unit 13 pixels, layer k drawn 2k pixels right and up.
bool outsideEditorWindow(const Tile& t) {
    return (t.column + 1) * 13 + 2 * t.layer > 393 || (t.row + 1) * 13 - 2 * t.layer > 233;
}

// Why a layout cannot become a layout file; empty when it can. Shifts it so
// that its smallest column and row are 1.
std::string refusal(std::vector<Tile>& tiles) {
    const std::size_t n = tiles.size();
    if (n > maxTiles) return std::to_string(n) + " tiles, more than the game's " + std::to_string(maxTiles);
    if (n < 2) return std::to_string(n) + " tile" + (n == 1 ? "" : "s") + ", fewer than 2";
    int minColumn = tiles[0].column, minRow = tiles[0].row;
    for (const Tile& t : tiles) {
        if (t.layer > layerCount) return "a tile on layer " + std::to_string(t.layer) + ", more than 7 layers";
        if (t.layer < 1) return "layer " + std::to_string(t.layer) + " is out of range (1 to 7)";
        minColumn = std::min(minColumn, t.column);
        minRow = std::min(minRow, t.row);
    }
    for (Tile& t : tiles) {
        t.column -= minColumn - 1;
        t.row -= minRow - 1;
        // Columns and rows are signed 8-bit in the file.
        if (t.column > 127)
            return "column " + std::to_string(t.column) + " is out of range (at most 127 after the shift)";
        if (t.row > 127) return "row " + std::to_string(t.row) + " is out of range (at most 127 after the shift)";
    }
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            if (tiles[a].layer == tiles[b].layer && std::abs(tiles[a].column - tiles[b].column) <= 1 &&
                std::abs(tiles[a].row - tiles[b].row) <= 1)
                return "two tiles of layer " + std::to_string(tiles[a].layer) + " overlap, at column " +
                       std::to_string(tiles[a].column) + " row " + std::to_string(tiles[a].row) + " and column " +
                       std::to_string(tiles[b].column) + " row " + std::to_string(tiles[b].row);
    return {};
}

struct MjoFile {
    std::vector<PlacedTile> tiles;  // in the file's order, the removal order
    bool dealt = false;
};

// Reads as the game does; on failure says why.
bool readMjo(const std::string& path, MjoFile& out) {
    try {
        platform::TextReader in(path);
        LayoutReader reader(in);
        if (reader.readHeader() != "manual=") {
            error(path + ": not a layout file (it does not begin with \"manual=\")");
            return false;
        }
        reader.readChar();
        LayoutSections file;
        readLayoutSections(reader, file);
        if (!file.complete) {
            error(path + ": the file ends before its \"y\" section");
            return false;
        }
        if (!file.usable()) {
            error(path + ": its lists do not hold the tiles that its \"v\" section counts, on layers 1 to 7");
            return false;
        }
        const std::size_t n = static_cast<std::size_t>(file.tilesToPlace);
        out.dealt = file.faces.size() == n && n > 0;
        for (std::size_t k = 0; k < n; ++k)
            out.tiles.push_back({file.layers[k], static_cast<std::int8_t>(file.columns[k]),
                                 static_cast<std::int8_t>(file.rows[k]), out.dealt ? file.faces[k] : 0});
        return true;
    } catch (const platform::ConvertError&) {
        error(path + ": a list holds a value that is not a number");
    } catch (const std::exception& e) {
        error(path + ": " + e.what());
    }
    return false;
}

}  // namespace

int importLayouts(const std::vector<std::string>& files, const ImportOptions& options) {
    platform::randSeed = options.seed
                             ? *options.seed
                             : (platform::processId() | (platform::utcMillisecondOfDay() << 8)) ^ platform::tickCount();
    bool refused = false;
    platform::createFolders(options.outDir);
    std::set<std::string> written;
    for (const std::string& path : files) {
        std::string bytes;
        try {
            bytes = platform::readWholeFile(path);
        } catch (const platform::IoError&) {
            error(path + ": cannot open the file");
            refused = true;
            continue;
        }
        const SourceFile source = parseSource(bytes);
        if (!source.fault.empty()) {
            error(path + ": refused: " + source.fault);
            refused = true;
            continue;
        }
        for (std::size_t m = 0; m < source.layouts.size(); ++m) {
            SourceLayout layout = source.layouts[m];
            const std::string label = source.format == "xml" ? path + " (map \"" + layout.name + "\")" : path;
            std::string name = fileNameOf(layout.name);
            if (name.empty()) name = stem(path) + (source.layouts.size() > 1 ? "-" + std::to_string(m + 1) : "");
            std::string why = layout.fault.empty() ? refusal(layout.tiles) : layout.fault;
            std::string text;
            if (why.empty()) {
                TBoard board;
                for (const Tile& t : layout.tiles)
                    addTile(board, static_cast<std::int8_t>(t.column), static_cast<std::int8_t>(t.row),
                            *board.layer(t.layer));
                switch (composeLayout(board, options.deal, text)) {
                    case LayoutProblem::none: break;
                    case LayoutProblem::tileCount: why = "a tile count the game does not take"; break;
                    case LayoutProblem::unclearable: why = "the board cannot be cleared in pairs of free tiles"; break;
                    case LayoutProblem::gaveUp:
                        why = "the search gave up before it found an order of removal or proved there is none";
                        break;
                }
            }
            if (!why.empty()) {
                error(label + ": refused: " + why);
                refused = true;
                continue;
            }
            std::string target = options.outDir;
            if (!target.empty() && !platform::isPathDelimiter(target.back())) target += platform::pathSeparator();
            target += name + ".mjo";
            if (!written.insert(target).second) {
                error(label + ": refused: " + target + " was already written by this import");
                refused = true;
                continue;
            }
            try {
                platform::replaceFile(target, text);
            } catch (const std::exception& e) {
                error(label + ": " + e.what());
                refused = true;
                continue;
            }
            std::size_t outside = 0;
            for (const Tile& t : layout.tiles) outside += outsideEditorWindow(t);
            if (outside)
                error(label + ": warning: wider or taller than the editor's board shows; " + std::to_string(outside) +
                      " tiles lie outside its window");
            std::printf("%s: wrote %s, %zu tiles%s\n", oneLine(label).c_str(), oneLine(target).c_str(),
                        layout.tiles.size(), options.deal ? ", dealt" : "");
        }
    }
    return refused ? 1 : 0;
}

int exportLayout(const std::string& file) {
    MjoFile mjo;
    if (!readMjo(file, mjo)) return 1;
    std::string out = "# " + oneLine(platform::extractFileName(file)) + ": " + std::to_string(mjo.tiles.size()) +
                      " tiles; one tile a line: layer column row\n";
    for (const PlacedTile& t : mjo.tiles)
        out += std::to_string(t.layer) + " " + std::to_string(t.x) + " " + std::to_string(t.y) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int checkLayouts(const std::vector<std::string>& files) {
    bool faulty = false;
    for (const std::string& path : files) {
        std::vector<Fault> faults;
        try {
            faults = checkLayoutFile(path);
        } catch (const std::exception& e) {
            faults.push_back({"file", "opening it", "a readable file", e.what()});
        }
        if (faults.empty()) {
            std::printf("%s: OK\n", oneLine(path).c_str());
            continue;
        }
        faulty = true;
        std::string line = path + ": FAULTY: " + describe(faults[0]);
        for (std::size_t i = 1; i < faults.size() && i < 3; ++i) line += "; " + describe(faults[i]);
        if (faults.size() > 3) line += "; and " + std::to_string(faults.size() - 3) + " more";
        std::printf("%s\n", oneLine(line).c_str());
    }
    return faulty ? 1 : 0;
}

int showLayout(const std::string& file, const std::string& png, bool order) {
    MjoFile mjo;
    if (!readMjo(file, mjo)) return 1;
    std::vector<PictureTile> tiles;
    for (std::size_t k = 0; k < mjo.tiles.size(); ++k) {
        const PlacedTile& t = mjo.tiles[k];
        tiles.push_back({t.layer, t.x, t.y, order ? static_cast<int>(k / 2 + 1) : t.face});
    }
    const std::string target =
        png.empty() ? file.substr(0, file.size() - platform::extractFileExt(file).size()) + ".png" : png;
    try {
        platform::replaceFile(target, encodePng(drawLayout(tiles)));
    } catch (const std::exception& e) {
        error(target + ": " + e.what());
        return 1;
    }
    std::printf("%s: wrote %s\n", oneLine(file).c_str(), oneLine(target).c_str());
    return 0;
}

int layoutStats(const std::string& file) {
    MjoFile mjo;
    if (!readMjo(file, mjo)) return 1;
    int perLayer[layerCount + 1] = {};
    for (const PlacedTile& t : mjo.tiles) ++perLayer[t.layer];
    std::string layers;
    for (int l = 1; l <= layerCount; ++l) layers += (l > 1 ? " " : "") + std::to_string(perLayer[l]);
    std::printf("%s: %zu tiles\n", oneLine(file).c_str(), mjo.tiles.size());
    std::printf("tiles per layer (1 to 7): %s\n", layers.c_str());
    std::printf("free at the start: %d\n", freeAtStart(mjo.tiles));
    if (mjo.dealt) {
        const double share = clearedShare(mjo.tiles);
        std::printf("cleared by random play: %.1f%% of %d plays\n", share * 100, difficultyPlays);
    } else {
        std::printf("cleared by random play: no deal in the file\n");
    }
    return 0;
}

}  // namespace ridlayout
