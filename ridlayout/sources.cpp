// Reading the formats authors bring, each into the same layer column row tiles,
// and the game's limits that import holds each layout read to (refusal).
#include "ridlayout/sources.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include <pugixml.hpp>

#include "board/board.h"
#include "layoutfile/reader.h"
#include "ridlayout/shared.h"
#include "ridlayout/stats.h"
#include "ridlayout/translation.h"

namespace ridlayout {

namespace {

// A byte order mark of UTF-16, little-endian (Notepad's) or big-endian.
bool isUtf16(const std::string& bytes) {
    // Both sides are plain char, so the comparison holds whether char is signed or not.
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

// The text after the mark, as UTF-8; a lone half of a pair becomes U+FFFD.
std::string utf8FromUtf16(const std::string& bytes) {
    // Expects a text that isUtf16 accepted: the first byte of the mark alone tells the byte order.
    const bool little = bytes[0] == '\xFF';
    auto unit = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
        // The bytes 41 00 in little-endian order and 00 41 in big-endian order both give 0x41.
        return little ? static_cast<char32_t>(a | b << 8) : static_cast<char32_t>(b | a << 8);
    };
    std::string out;
    // Starts behind the mark; an odd byte at the end makes no whole unit and is dropped.
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        char32_t c = unit(at);
        // A high half counts only with a whole low half right after it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            // The pair took two units; without this step its low half would be read again as a
            // lone one.
            at += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        // One to four bytes by the size of the code point: the first byte carries the top bits and
        // the length, each later one six bits behind 10.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // 0x1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A layout file's tiles, as the game's load places them.
SourceFile readLayoutFileSource(const std::string& bytes) {
    LayoutFile file;
    // An empty reason means the file was read; otherwise the reason becomes the fault of the whole
    // file and no layout is returned.
    if (const std::string why = unreadable(readLayoutFile(LayoutReader(bytes), file)); !why.empty())
        return {"mjo", {}, why};
    SourceLayout layout;
    for (const PlacedTile& t : placedTilesOf(file)) layout.tiles.push_back({t.layer, t.x, t.y});
    // These coordinates are already the ones the file stores, so refusal checks them but leaves
    // them unshifted.
    layout.onGrid = true;
    return {"mjo", {std::move(layout)}, {}};
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Nothing but blanks: without this return, npos would go to substr as a start and throw.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at the line feed only, so the carriage return of a Windows line end is
        // taken off here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// A line of the file as a message quotes it: short enough for one line.
std::string quoted(const std::string& line) {
    // Up to 60 bytes stay whole; a longer line keeps 57 and gets three dots, 60 again.
    return "\"" + (line.size() > 60 ? line.substr(0, 57) + "..." : line) + "\"";
}

// Why a field is not a usable number is kept apart, so that readText can name the exact fault.
enum class Number { whole, notNumber, fraction, beyond };

// Whole numbers only, with an optional sign; nothing else on the field. Read
// digit by digit, so no value, however long, overflows.
Number readNumber(const std::string& field, int& value) {
    std::size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    // One sign at most; a second one stops the digit loop at once and makes the field notNumber.
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) ++i;
    long long v = 0;
    bool big = false;
    const std::size_t first = i;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        v = v * 10 + (field[i] - '0');
        // The negative side reaches one further, so -2147483648 is whole while 2147483648 is
        // beyond.
        big = big || v > INT_MAX + (negative ? 1LL : 0LL);
        // `big` stays set, so the value no longer matters; resetting it keeps v from overflowing
        // while the remaining digits are still checked.
        if (big) v = 0;
    }
    const std::size_t digits = i - first;
    if (i < field.size()) {
        if (field[i] != '.' && field[i] != ',') return Number::notNumber;
        const std::size_t after = field.find_first_not_of("0123456789", i + 1);
        // A fraction is a point or comma with digits on at least one side and nothing else: "1.5",
        // "1." and ".5" are, "." and "1.5x" are not.
        return after == std::string::npos && digits + field.size() - i - 1 > 0 ? Number::fraction
                                                                                : Number::notNumber;
    }
    // An empty field or a sign alone.
    if (digits == 0) return Number::notNumber;
    if (big) return Number::beyond;
    // `value` is written only for a whole number; for the other results the caller's variable
    // stays as it was.
    value = static_cast<int>(negative ? -v : v);
    return Number::whole;
}

bool parseInt(const std::string& field, int& value) { return readNumber(field, value) == Number::whole; }

// The part of a line before its "#" comment.
std::string uncommented(const std::string& line) { return trimmed(line.substr(0, line.find('#'))); }

// Whether the file reads as "layer column row" lines at all: some line
// begins with a number.
bool looksLikeText(const std::vector<std::string>& text) {
    for (const std::string& raw : text) {
        std::istringstream fields(uncommented(raw));
        std::string first;
        int v = 0;
        // A fraction or a number beyond int counts too, so that the file is taken as text and
        // readText can report the line, instead of the format being called unknown.
        if (fields >> first && readNumber(first, v) != Number::notNumber) return true;
    }
    return false;
}

// "layer column row" lines; the first line that is anything else is the fault.
void readText(const std::vector<std::string>& text, SourceLayout& layout) {
    // Whole sentences for each field, so that a translation words each as it must.
    const std::string notNumber[] = {tr("the layer is not a number"), tr("the column is not a number"),
                                     tr("the row is not a number")};
    // Indexed by field like notNumber: 0 layer, 1 column, 2 row.
    const std::string fraction[] = {tr("the layer is not a whole number"), tr("the column is not a whole number"),
                                    tr("the row is not a whole number")};
    const std::string beyond[] = {tr("the layer is beyond the grid"), tr("the column is beyond the grid"),
                                  tr("the row is beyond the grid")};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string line = uncommented(text[i]);
        if (line.empty()) continue;
        // Prepared before the checks as every fault of this line starts with it; it quotes the
        // line with its comment, as the author wrote it.
        const std::string at = tr("line {1}: {2}: ", {std::to_string(i + 1), quoted(trimmed(text[i]))});
        std::istringstream in(line);
        std::vector<std::string> fields;
        for (std::string f; in >> f;) fields.push_back(f);
        if (fields.empty()) continue;  // blanks of other kinds
        if (fields.size() < 3) {
            layout.fault = at + tr("a tile's line holds three numbers, layer column row; this one holds {1}",
                                   {std::to_string(fields.size())});
            return;
        }
        if (fields.size() > 3) {
            layout.fault = at + tr("a fourth field {1} after layer column row", {quoted(fields[3])});
            return;
        }
        int values[3] = {};
        for (int f = 0; f < 3; ++f) {
            switch (readNumber(fields[f], values[f])) {
                // Inside the switch, continue goes on to the next field of the for loop; the other
                // cases leave the function at the first fault.
                case Number::whole: continue;
                case Number::notNumber: layout.fault = at + notNumber[f]; return;
                case Number::fraction: layout.fault = at + fraction[f]; return;
                case Number::beyond: layout.fault = at + beyond[f]; return;
            }
        }
        // tiles and lines grow together, so lines[k] is the line of tile k; lineOf and the overlap
        // message rely on that.
        layout.tiles.push_back({values[0], values[1], values[2]});
        layout.lines.push_back(static_cast<int>(i + 1));
    }
}

// Levels of quarter-tile characters, a "1" marking a tile's top-left quarter.
// `i` is the line after the version line.
SourceFile readKMahjongg(const std::vector<std::string>& text, const std::string& version, std::size_t i) {
    SourceFile file{"kmahjongg", {}, {}};
    SourceLayout layout;
    // The board size of version 1.0, which has no size lines; version 1.1 overwrites all three.
    int width = 32, height = 16, depth = 5;
    // Moves the shared `i` past blank lines and past lines with "#" in the very first column; it
    // may end at text.size(), so the callers test that before they read a line.
    auto skipComments = [&] {
        while (i < text.size() && (trimmed(text[i]).empty() || text[i][0] == '#')) ++i;
    };
    if (version == "1.1") {
        // The order is fixed: a height line before the width line counts as a missing width.
        for (char key : {'w', 'h', 'd'}) {
            skipComments();
            if (i >= text.size() || text[i].empty() || text[i][0] != key) {
                file.fault = tr("no board size line \"{1}\" where version 1.1 has it", {std::string(1, key)});
                return file;
            }
            int value = 0;
            // Blanks around the number are allowed, so "w32" and "w 32" both give 32; 0 and
            // negative sizes are refused.
            if (!parseInt(trimmed(text[i].substr(1)), value) || value < 1) {
                const std::string at = tr("line {1}: {2}: ", {std::to_string(i + 1), quoted(text[i])});
                file.fault = at + (key == 'w'   ? tr("the board's width is wrong (a whole number from 1 up)")
                                   : key == 'h' ? tr("the board's height is wrong (a whole number from 1 up)")
                                                : tr("the board's depth is wrong (a whole number from 1 up)"));
                return file;
            }
            (key == 'w' ? width : key == 'h' ? height : depth) = value;
            ++i;
        }
    }
    // Each pass uses up one line or returns, so however large a size the file claims, the loops
    // end with the file.
    for (int z = 0; z < depth; ++z)
        for (int r = 0; r < height; ++r) {
            // Blank lines are skipped here as well, so a row without tiles must hold some
            // character to count as a row.
            skipComments();
            if (i >= text.size()) {
                file.fault = trn(static_cast<std::size_t>(height), "the file ends in level {2} before its {1} line",
                                 "the file ends in level {2} before its {1} lines", {std::to_string(z)});
                return file;
            }
            // After the step `i` is the number of this line counted from 1, which the message and
            // `lines` below use.
            const std::string& line = text[i++];
            // A shorter line is accepted; the quarters it lacks hold no tile.
            if (static_cast<int>(line.size()) > width) {
                file.fault = trn(static_cast<std::size_t>(width), "line {2} is wider than the board's {1} quarter",
                                 "line {2} is wider than the board's {1} quarters", {std::to_string(i)});
                return file;
            }
            for (int c = 0; c < static_cast<int>(line.size()); ++c)
                if (line[static_cast<std::size_t>(c)] == '1') {
                    // Levels and characters count from 0 here, layers and grid points from 1: a
                    // "1" at the start of the first line of level 0 is layer 1, column 1, row 1.
                    layout.tiles.push_back({z + 1, c + 1, r + 1});
                    layout.lines.push_back(static_cast<int>(i));
                }
        }
    // Reached only when every level was read; a fault returns earlier, without any layout.
    file.layouts.push_back(std::move(layout));
    return file;
}

// A coordinate in tiles, whole or half, as a grid point: 2v + 1.
bool gridPoint(const pugi::xml_node& node, const char* name, int& out, std::string& fault) {
    const pugi::xml_attribute a = node.attribute(name);
    const std::string text = a.value();
    char* end = nullptr;
    const double v = a ? std::strtod(text.c_str(), &end) : 0;
    // The order matters: `end` is null for a missing attribute, so !a must come before *end. The
    // limit of 1000 keeps the result well within int and shuts out infinity, and the last test
    // refuses 0.25 and also NaN, which equals nothing.
    if (!a || text.empty() || *end != '\0' || std::abs(v) > 1000 || 2 * v != std::floor(2 * v)) {
        fault = a ? tr("<{1}> has an unusable {2} {3} (whole or half tiles)", {node.name(), name, quoted(text)})
                  : tr("<{1}> has no {2} (whole or half tiles)", {node.name(), name});
        return false;
    }
    // 2 * v is whole by now, so the cast loses nothing: 0 gives 1, 2.5 gives 6.
    out = static_cast<int>(2 * v) + 1;
    return true;
}

bool layerOf(const pugi::xml_node& node, int inherited, int& layer, std::string& fault) {
    // Without a z of its own an element lies on the layer around it.
    if (!node.attribute("z")) {
        layer = inherited;
        return true;
    }
    int z = 0;
    // gridPoint returns 2z + 1, so a whole z leaves an even z - 1 here: z 2 comes back as 5 and
    // gives layer 3, while z 0.5 comes back as 2 and is refused.
    if (!gridPoint(node, "z", z, fault) || (z - 1) % 2 != 0) {
        // gridPoint has already set its own reason if it was the one that failed; this relies on
        // `fault` being empty on entry.
        if (fault.empty()) fault = tr("<{1}> has a z that is not a whole number", {node.name()});
        return false;
    }
    layer = (z - 1) / 2 + 1;
    return true;
}

// One tile element of a map, expanded into tiles in the order it names them;
// it stops at the first tile that no layout file can hold.
bool expand(const pugi::xml_node& node, int layer, SourceLayout& out, std::string& fault) {
    const std::string kind = node.name();
    // The inherited layer goes in by value, so the same variable can take the result.
    if (!layerOf(node, layer, layer, fault)) return false;
    int x0, x1, y0, y1;
    // Each kind is brought to the same rectangle of first and last tile, both included; a tile is
    // one whose ends are equal.
    if (kind == "tile") {
        if (!gridPoint(node, "x", x0, fault) || !gridPoint(node, "y", y0, fault)) return false;
        x1 = x0;
        y1 = y0;
    } else if (kind == "row") {
        if (!gridPoint(node, "y", y0, fault) || !gridPoint(node, "left", x0, fault) ||
            !gridPoint(node, "right", x1, fault))
            return false;
        y1 = y0;
    } else if (kind == "column") {
        if (!gridPoint(node, "x", x0, fault) || !gridPoint(node, "top", y0, fault) ||
            !gridPoint(node, "bottom", y1, fault))
            return false;
        x1 = x0;
    } else if (kind == "block") {
        if (!gridPoint(node, "left", x0, fault) || !gridPoint(node, "right", x1, fault) ||
            !gridPoint(node, "top", y0, fault) || !gridPoint(node, "bottom", y1, fault))
            return false;
    } else {
        fault = tr("unknown element <{1}>", {kind});
        return false;
    }
    // Tiles lie two grid points apart, so an odd distance ends in half a tile: left 0 and right
    // 1.5 become 1 and 4, a distance of 3.
    if (x1 < x0 || y1 < y0 || (x1 - x0) % 2 || (y1 - y0) % 2) {
        fault = tr("<{1}> does not span whole tiles from its first to its last", {kind});
        return false;
    }
    // A negative z gets through layerOf, z -1 as layer 0, and is refused here.
    if (layer < 1 || layer > 7) {
        fault = tr("<{1}> lies on layer {2}, out of the game's layers 1 to 7", {kind, std::to_string(layer)});
        return false;
    }
    for (int x = x0; x <= x1; x += 2)
        for (int y = y0; y <= y1; y += 2) {
            // Checked before each tile is added, so a huge block stops at expandLimit - 1 tiles
            // instead of filling memory.
            if (out.tiles.size() + 1 >= expandLimit) {
                fault = tr("more than the game's {1} tiles", {std::to_string(expandLimit - 1)});
                return false;
            }
            out.tiles.push_back({layer, x, y});
        }
    return true;
}

SourceFile readXml(const std::string& text) {
    SourceFile file{"xml", {}, {}};
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        file.fault =
            tr("not well-formed XML: {1} at byte {2}", {parsed.description(), std::to_string(parsed.offset)});
        return file;
    }
    // Finds maps at any depth, in the order of the document.
    for (const pugi::xpath_node& m : doc.select_nodes("//map")) {
        const pugi::xml_node map = m.node();
        SourceLayout layout;
        layout.name = map.attribute("name").value();
        for (const pugi::xml_node& child : map.children()) {
            // Comments and the text between elements are no tiles.
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) == "layer") {
                int layer = 1;
                // Leaves the loop over the children, not the map: the layout is still stored
                // below, with its fault.
                if (!layerOf(child, 1, layer, layout.fault)) break;
                for (const pugi::xml_node& t : child.children())
                    if (t.type() == pugi::node_element && !expand(t, layer, layout, layout.fault)) break;
            } else {
                // The result is not needed, as a failure shows in layout.fault, tested just below.
                expand(child, 1, layout, layout.fault);
            }
            if (!layout.fault.empty()) break;
        }
        // A map with a fault stays in the list with its name and reason but without the tiles read
        // so far, so the other maps of the file remain usable.
        if (!layout.fault.empty()) layout.tiles.clear();
        file.layouts.push_back(std::move(layout));
    }
    if (file.layouts.empty()) file.fault = tr("an XML file without any <map>");
    return file;
}

// Where a tile stands in its file, for a message: "line 5: ", or nothing.
std::string lineOf(const SourceLayout& layout, std::size_t k) {
    // Only the line-based formats fill `lines`; for an XML map or a game layout file it is empty
    // and the message gets no line.
    return k < layout.lines.size() ? tr("line {1}: ", {std::to_string(layout.lines[k])}) : "";
}

// The text as UTF-8: Notepad begins its UTF-8 files with a byte order mark,
// and its "Unicode" ones are UTF-16.
std::string textOf(const std::string& bytes) {
    // Searching from position 0 backwards can match only at the start; the mark is three bytes
    // long.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
    return isUtf16(bytes) ? utf8FromUtf16(bytes) : bytes;
}

}  // namespace

Extent extentOf(const std::vector<Tile>& tiles) {
    // Without tiles the starting bounds below would come out reversed, the least above the
    // greatest.
    if (tiles.empty()) return {};
    // The first tile replaces all four bounds; maxLayer starts at 1 and never falls below it.
    Extent e{INT_MAX, INT_MAX, INT_MIN, INT_MIN, 1};
    for (const Tile& t : tiles) {
        e.minColumn = std::min(e.minColumn, t.column);
        e.minRow = std::min(e.minRow, t.row);
        e.maxColumn = std::max(e.maxColumn, t.column);
        e.maxRow = std::max(e.maxRow, t.row);
        e.maxLayer = std::max(e.maxLayer, t.layer);
    }
    return e;
}

SourceFile parseSource(const std::string& bytes) {
    // The formats are tried from the most distinct to the loosest: the game's own on the raw
    // bytes, then the KMahjongg heading, then "<", and plain lines of numbers last.
    if (readsAsLayoutFile(bytes)) return readLayoutFileSource(bytes);
    const std::string text = textOf(bytes);
    const std::vector<std::string> all = lines(text);
    const std::string start = trimmed(text);
    if (start.rfind("kmahjongg-layout-v", 0) == 0) {
        // `start` is not empty, so a line that is not blank exists and the search for it ends
        // within `all`.
        std::size_t first = 0;
        while (first < all.size() && trimmed(all[first]).empty()) ++first;
        // The heading is 18 characters long; what follows it, as in "kmahjongg-layout-v1.1", is
        // the version.
        const std::string version = trimmed(all[first]).substr(18);
        if (version != "1.0" && version != "1.1")
            return {"kmahjongg", {}, tr("KMahjongg layout version {1} is not known (1.0 and 1.1 are)", {quoted(version)})};
        return readKMahjongg(all, version, first + 1);
    }
    if (!start.empty() && start[0] == '<') return readXml(text);
    // The empty format marks an unknown file; isLayoutFile tests for exactly that.
    if (!looksLikeText(all)) return {"", {}, tr("not a layout file of a known format")};
    SourceLayout layout;
    readText(all, layout);
    // One wrong line refuses the whole file, with the tiles before it dropped.
    if (!layout.fault.empty()) return {"text", {}, layout.fault};
    return {"text", {std::move(layout)}, {}};
}

bool isLayoutFile(const std::string& bytes) {
    if (readsAsLayoutFile(bytes)) return true;
    // Only the format counts: a file of a known format that has a fault is still a layout file.
    const SourceFile source = parseSource(bytes);
    // A NUL in the text, not in its bytes: UTF-16 has one in nearly every character.
    return source.format == "text" ? textOf(bytes).find('\0') == std::string::npos : !source.format.empty();
}

// Returns the reason against the layout, or an empty string once it meets every limit. The tiles
// are changed only at the very end, so a refused layout keeps the coordinates its message names.
std::string refusal(SourceLayout& layout) {
    // First, because a faulty map has no tiles and would otherwise be refused for their number.
    if (!layout.fault.empty()) return layout.fault;
    std::vector<Tile>& tiles = layout.tiles;
    const std::size_t n = tiles.size();
    // Checking the count here also bounds the comparison of pairs below, which grows with its
    // square.
    if (n > maxTiles)
        return trn(n, "{1} tile, more than the game's {2}", "{1} tiles, more than the game's {2}",
                   {std::to_string(maxTiles)});
    // Must come before tiles[0] is read.
    if (n < 2) return trn(n, "{1} tile, fewer than 2", "{1} tiles, fewer than 2");
    // Wide, so that the differences taken from these further down cannot overflow int.
    long long minColumn = tiles[0].column, minRow = tiles[0].row;
    for (std::size_t k = 0; k < n; ++k) {
        const Tile& t = tiles[k];
        if (t.layer > layerCount)
            return lineOf(layout, k) + tr("a tile on layer {1}, more than 7 layers", {std::to_string(t.layer)});
        if (t.layer < 1)
            return lineOf(layout, k) + tr("layer {1} is out of range (1 to 7)", {std::to_string(t.layer)});
        minColumn = std::min<long long>(minColumn, t.column);
        minRow = std::min<long long>(minRow, t.row);
    }
    // Each pair is compared once, the earlier tile first, so the message names the lines in file
    // order.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) {
            const Tile &s = tiles[a], &t = tiles[b];
            if (s.layer == t.layer &&
                tilesOverlap(static_cast<long long>(s.column) - t.column, static_cast<long long>(s.row) - t.row))
                return (b < layout.lines.size() ? tr("lines {1} and {2}: ", {std::to_string(layout.lines[a]),
                                                                             std::to_string(layout.lines[b])})
                                                : std::string()) +
                       tr("two tiles of layer {1} overlap, at column {2} row {3} and column {4} row {5}",
                          {std::to_string(s.layer), std::to_string(s.column), std::to_string(s.row),
                           std::to_string(t.column), std::to_string(t.row)});
        }
    // Columns and rows are signed 8-bit in the file; the shift is worked out
    // wide, so no coordinate wraps on its way.
    for (std::size_t k = 0; k < n; ++k) {
        // The least column becomes 1: columns -3 to 5 turn into 1 to 9. Only the spread counts, so
        // a layout far from the origin passes as long as it spans at most 127 columns and 127
        // rows.
        const long long column = tiles[k].column - minColumn + 1, row = tiles[k].row - minRow + 1;
        if (column > 127)
            return lineOf(layout, k) +
                   tr("column {1} is out of range (at most 127 after the shift)", {std::to_string(column)});
        if (row > 127)
            return lineOf(layout, k) +
                   tr("row {1} is out of range (at most 127 after the shift)", {std::to_string(row)});
    }
    // Already on the game's grid: its tiles pass unchanged and no shift is recorded.
    if (layout.onGrid) return {};
    for (Tile& t : tiles) {
        // Fits int, as the result was found to lie between 1 and 127 above.
        t.column = static_cast<int>(t.column - minColumn + 1);
        t.row = static_cast<int>(t.row - minRow + 1);
    }
    // What was subtracted from every tile: with a least column of -3 the shift is -4, and -3 -
    // (-4) = 1. Adding it gives back the author's coordinates.
    layout.shift = {minColumn - 1, minRow - 1};
    return {};
}

}  // namespace ridlayout
