/*
 * Runs arbitrary bytes through the layout importer and compares the result with a second, simpler
 * reading of the same bytes. modelOf chooses one of three formats by how the text begins, gathers
 * the tiles of each layout, and then puts all formats through the same naming, limits and shift to
 * column and row 1. checkImport reads back the files the importer left, pairs them with the
 * model's layouts by file stem and compares sorted tile lists. Both sides must therefore use the
 * same origin and the same order, or equal boards would be reported as different.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "fuzz/checks.h"
#include "fuzz/workspace.h"
#include "platform/os/os.h"
#include "ridlayout/check.h"
#include "ridlayout/commands.h"
#include "tests/core/layout_replay.h"
#include "tests/support/brute_force.h"

#include <pugixml.hpp>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// The import's rules told again from the formats' own descriptions, without
// its code: what each layout of a file is, and whether it must be taken.
struct ModelTile {
    // The member order is also the sort order: layer, then column, then row. modelOf and
    // writtenTiles both sort by it, so two boards can be compared as plain vectors.
    long long layer, column, row;
    auto operator<=>(const ModelTile&) const = default;
};

// Until modelOf finishes with it, name is the raw name from the file or empty, and tiles are in
// the file's own order and coordinates. A refused layout may hold only part of its tiles; they are
// not compared with anything.
struct ModelLayout {
    std::string name;  // as the file's name will be; empty when refused for it
    std::vector<ModelTile> tiles;
    bool refused = false;  // by the rules, whatever the search finds
};

// A refused file has no layouts, so the import must end with 1 and leave no file. A single refused
// layout does not stop its neighbours from being written.
struct Model {
    bool wholeFileRefused = false;
    std::vector<ModelLayout> layouts;
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Text made up of blanks alone gives an empty string, because b then stops at e.
std::string stripped(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A final line break adds no empty line: "a\r\nb\n" gives "a" and "b". Only one carriage return is
// dropped from the end of a line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

// A whole number within 32 bits, "+" or "-" allowed before it.
std::optional<long long> wholeNumber(const std::string& s) {
    // Starts at 1 when there is a sign, so that a lone "+" or "-" reaches the end at once and is
    // refused.
    std::size_t i = s.empty() ? 0 : (s[0] == '+' || s[0] == '-');
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (i == s.size() || !std::all_of(s.begin() + static_cast<long>(i), s.end(), digit)) return std::nullopt;
    // Leading zeros are skipped before the length is judged, so a long "000000000012" still counts
    // as 12. At most ten digits are left, which std::stoll can always hold.
    std::size_t first = s.find_first_not_of('0', i);
    if (first == std::string::npos) return 0;
    if (s.size() - first > 10) return std::nullopt;
    // The sign goes on before the range test, so -2147483648 passes while 2147483648 does not.
    const long long v = std::stoll(s.substr(first)) * (s[0] == '-' ? -1 : 1);
    if (v < -2147483648LL || v > 2147483647LL) return std::nullopt;
    return v;
}

// Looser than wholeNumber: one '.' or ',' may stand anywhere among the digits, so "1.5" and "3,"
// both pass here although wholeNumber refuses them.
bool numberLike(const std::string& s) {
    std::size_t i = s.empty() ? 0 : (s[0] == '+' || s[0] == '-');
    int digits = 0, marks = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if ((s[i] == '.' || s[i] == ',') && marks == 0)
            ++marks;
        else
            return false;
    }
    return digits > 0;
}

// Everything from '#' on is a remark: "3 4 5 # top" gives three fields. Without a '#', find
// returns npos and substr takes the whole line.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> out;
    std::string f;
    for (char c : line.substr(0, line.find('#'))) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!f.empty()) out.push_back(f);
            f.clear();
        } else {
            f += c;
        }
    }
    // The last field has no space after it to push it out.
    if (!f.empty()) out.push_back(f);
    return out;
}

// Each line with content is a layer, a column and a row. One bad line refuses the whole file, and
// the layout stays unnamed so that modelOf names it after the file.
void modelText(const std::vector<std::string>& lines, Model& model) {
    bool text = false;
    for (const std::string& line : lines) {
        const auto f = fieldsOf(line);
        text = text || (!f.empty() && numberLike(f[0]));
    }
    ModelLayout layout;
    for (const std::string& line : lines) {
        const auto f = fieldsOf(line);
        if (f.empty()) continue;
        if (f.size() != 3) return void(model.wholeFileRefused = true);
        std::optional<long long> v[3] = {wholeNumber(f[0]), wholeNumber(f[1]), wholeNumber(f[2])};
        if (!v[0] || !v[1] || !v[2]) return void(model.wholeFileRefused = true);
        layout.tiles.push_back({*v[0], *v[1], *v[2]});
    }
    // Lines of three whole numbers also pass numberLike, so this point is reached with text still
    // false only when no line had a field, as in a file of remarks alone.
    if (!text) return void(model.wholeFileRefused = true);
    model.layouts.push_back(std::move(layout));
}

void modelKMahjongg(const std::vector<std::string>& lines, Model& model) {
    std::size_t i = 0;
    while (stripped(lines[i]).empty()) ++i;
    // modelOf has already seen the 18 characters of the format's mark, so the search for the first
    // line that is not blank must succeed and the cut stays within it.
    const std::string version = stripped(lines[i]).substr(18);
    ++i;
    if (version != "1.0" && version != "1.1") return void(model.wholeFileRefused = true);
    // Gives the next line that is neither blank nor a remark, or null at the end. A row of spaces
    // alone is skipped too, so it does not count as an empty row of the board.
    auto next = [&]() -> const std::string* {
        while (i < lines.size() && (stripped(lines[i]).empty() || lines[i][0] == '#')) ++i;
        return i < lines.size() ? &lines[i++] : nullptr;
    };
    // Width, height and depth, in the order of the letters "whd". Version 1.0 keeps these values;
    // version 1.1 must give all three, in that order.
    long long size[3] = {32, 16, 5};
    if (version == "1.1")
        for (int k = 0; k < 3; ++k) {
            const std::string* line = next();
            if (!line || line->empty() || (*line)[0] != "whd"[k]) return void(model.wholeFileRefused = true);
            const auto v = wholeNumber(stripped(line->substr(1)));
            if (!v || *v < 1) return void(model.wholeFileRefused = true);
            size[k] = *v;
        }
    ModelLayout layout;
    for (long long z = 0; z < size[2]; ++z)
        for (long long r = 0; r < size[1]; ++r) {
            // Every turn uses up a line, so a huge height or depth in the header ends as soon as
            // the lines run out, and the file is refused. A row may be shorter than the width but
            // not longer.
            const std::string* line = next();
            if (!line || static_cast<long long>(line->size()) > size[0]) return void(model.wholeFileRefused = true);
            // Only '1' sets a tile, at the column and row of its upper left corner. A '1' as third
            // character of the very first row gives layer 1, column 3, row 1.
            for (std::size_t c = 0; c < line->size(); ++c)
                if ((*line)[c] == '1') layout.tiles.push_back({z + 1, static_cast<long long>(c) + 1, r + 1});
        }
    model.layouts.push_back(std::move(layout));
}

// Half tiles on a grid of whole numbers: twice the value.
std::optional<long long> halves(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a || !*a.value()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(a.value(), &end);
    // The bound is written as a negation so that NaN, which strtod can return, is refused as well.
    // It also keeps the cast below in range. "2.5" becomes 5; "1.25" is refused because its double
    // is not whole.
    if (*end || !(std::abs(v) <= 1000) || std::floor(2 * v) != 2 * v) return std::nullopt;
    return static_cast<long long>(2 * v);
}

// The layer of an element: its own z, a whole number, or the one it inherits.
std::optional<long long> layerOf(const pugi::xml_node& node, long long inherited) {
    if (!node.attribute("z")) return inherited;
    const auto z = halves(node, "z");
    // The doubled value must be even, so z="1.5" is refused. z counts from 0 and layers from 1:
    // z="2" is doubled to 4 and gives layer 3.
    if (!z || *z % 2) return std::nullopt;
    return *z / 2 + 1;
}

// False when the element is refused or the map holds more than 144 tiles.
bool addElement(const pugi::xml_node& e, long long inherited, ModelLayout& layout) {
    const std::string kind = e.name();
    const auto layer = layerOf(e, inherited);
    if (!layer) return false;
    std::optional<long long> l, r, t, b;
    // A row spans columns, a column spans rows, a block does both and a tile neither. An axis that
    // is not spanned gets equal ends, so one pair of loops serves all four kinds.
    const bool across = kind == "row" || kind == "block", down = kind == "column" || kind == "block";
    if (kind != "tile" && !across && !down) return false;
    l = halves(e, across ? "left" : "x");
    r = across ? halves(e, "right") : l;
    t = halves(e, down ? "top" : "y");
    b = down ? halves(e, "bottom") : t;
    // Both ends are positions of tiles, so they must lie a whole number of tiles apart: left="1"
    // right="3.5" is 2 to 7 in halves, an odd distance, and is refused.
    if (!l || !r || !t || !b || *r < *l || *b < *t || (*r - *l) % 2 || (*b - *t) % 2) return false;
    if (*layer < 1 || *layer > 7) return false;
    // Both ends are included: left="0" right="2" visits 0, 2 and 4 and sets three tiles, at
    // columns 1, 3 and 5.
    for (long long x = *l; x <= *r; x += 2)
        for (long long y = *t; y <= *b; y += 2) {
            // Stops before the 145th tile is stored. Within the bounds of halves a single block
            // could otherwise describe about four million.
            if (layout.tiles.size() == 144) return false;
            layout.tiles.push_back({*layer, x + 1, y + 1});
        }
    return true;
}

// Maps come in document order, an outer one before those inside it. That order decides the numbers
// in generated names and which layout claims a shared name first. A map inside another is judged
// by itself, while the outer one is refused because addElement does not know "map".
void collectMaps(const pugi::xml_node& node, std::vector<pugi::xml_node>& maps) {
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string(c.name()) == "map") maps.push_back(c);
        collectMaps(c, maps);
    }
}

void modelXml(const std::string& text, Model& model) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return void(model.wholeFileRefused = true);
    std::vector<pugi::xml_node> maps;
    collectMaps(doc, maps);
    if (maps.empty()) return void(model.wholeFileRefused = true);
    for (const pugi::xml_node& map : maps) {
        ModelLayout layout;
        // A missing attribute reads as an empty string, which modelOf replaces with a name made
        // from the file's.
        layout.name = map.attribute("name").value();
        bool sound = true;
        for (const pugi::xml_node& c : map.children()) {
            if (!sound) break;
            if (c.type() != pugi::node_element) continue;
            // Elements directly under the map lie on layer 1 unless they have their own z. Those
            // inside a "layer" element inherit its layer instead, and their own z still overrides
            // it.
            if (std::string(c.name()) != "layer") {
                sound = addElement(c, 1, layout);
                continue;
            }
            const auto layer = layerOf(c, 1);
            sound = layer.has_value();
            for (const pugi::xml_node& t : c.children())
                if (sound && t.type() == pugi::node_element) sound = addElement(t, *layer, layout);
        }
        layout.refused = !sound;
        model.layouts.push_back(std::move(layout));
    }
}

// The name rule: characters the settings line, its lists or Windows cannot
// carry left out, then trailing dots and spaces; no device names.
std::string fileNameFor(const std::string& raw) {
    // Characters are dropped before the end is trimmed, because dropping can bring a dot to the
    // end: "a.?" becomes "a." and then "a".
    std::string name;
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 32 && c != 127 && std::string("&=,\\/:*?\"<>|").find(c) == std::string::npos)
            name += c;
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    // A device name is refused with an extension and in any case too: "Con .txt" is reduced to
    // "con" for the lookup.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::set<std::string> devices = [] {
        std::set<std::string> d = {"con", "prn", "aux", "nul"};
        for (const char* p : {"com", "lpt"})
            for (const char* n : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xB9", "\xB2", "\xB3", "\xC2\xB9",
                                  "\xC2\xB2", "\xC2\xB3"})
                d.insert(std::string(p) + n);
        return d;
    }();
    return devices.count(base) ? std::string() : name;
}

Model modelOf(const std::string& bytes, const std::string& stem) {
    // The byte order mark goes first; otherwise it would hide the characters that the format is
    // recognised by.
    const std::string text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    const std::vector<std::string> lines = linesOf(text);
    const std::string start = stripped(text);
    Model model;
    if (start.starts_with("kmahjongg-layout-v"))
        modelKMahjongg(lines, model);
    else if (start.starts_with("<"))
        modelXml(text, model);
    else
        modelText(lines, model);
    if (model.wholeFileRefused) model.layouts.clear();
    for (std::size_t k = 0; k < model.layouts.size(); ++k) {
        ModelLayout& l = model.layouts[k];
        // The number is the place among all layouts of the file, named or refused ones included:
        // if only the third of three maps has no name, it gets the stem and "-3". A lone layout
        // gets the stem unchanged.
        l.name = fileNameFor(!l.name.empty() ? l.name
                                             : stem + (model.layouts.size() > 1 ? "-" + std::to_string(k + 1) : ""));
        l.refused = l.refused || l.name.empty();
        // The game's limits: 2 to 144 tiles on layers 1 to 7, none overlapping,
        // within 127 columns and rows once moved to start at 1.
        auto& t = l.tiles;
        // Tested before t[0] is read below, and it also keeps the comparison of all pairs small.
        l.refused = l.refused || t.size() < 2 || t.size() > 144;
        if (l.refused) continue;
        long long minC = t[0].column, maxC = minC, minR = t[0].row, maxR = minR;
        for (const ModelTile& a : t) {
            l.refused = l.refused || a.layer < 1 || a.layer > 7;
            minC = std::min(minC, a.column), maxC = std::max(maxC, a.column);
            minR = std::min(minR, a.row), maxR = std::max(maxR, a.row);
            // A tile covers two columns and two rows, so (5,5) and (6,4) on one layer overlap
            // while (5,5) and (7,5) only touch. Comparing addresses skips the tile itself but
            // still catches a second tile at the same position.
            for (const ModelTile& b : t)
                l.refused = l.refused || (&a != &b && a.layer == b.layer && std::llabs(a.column - b.column) <= 1 &&
                                          std::llabs(a.row - b.row) <= 1);
        }
        l.refused = l.refused || maxC - minC + 1 > 127 || maxR - minR + 1 > 127;
        // With the smallest column at 10, 9 is taken from each, so columns 10 to 136 become 1 to
        // 127, the widest board allowed.
        for (ModelTile& a : t) a.column -= minC - 1, a.row -= minR - 1;
        std::sort(t.begin(), t.end());
    }
    return model;
}

// Whether the search may have said "cannot be cleared": proved here for
// boards small enough, taken on trust above them.
bool mayBeUnclearable(const std::vector<ModelTile>& tiles) {
    // Tiles leave in pairs, so an odd count can never be cleared.
    if (tiles.size() % 2) return true;
    if (tiles.size() > 24) return true;
    std::vector<brute_force::Piece> pieces;
    for (const ModelTile& t : tiles)
        pieces.push_back({static_cast<int>(t.layer), static_cast<int>(t.column), static_cast<int>(t.row)});
    return !brute_force::Solver(pieces).clearable();
}

// The positions of a written file, from its p, x and y sections.
std::vector<ModelTile> writtenTiles(const std::string& mjo) {
    // A section that is missing counts as empty, and lists of unequal length are read up to the
    // shortest. Such a file then differs from the model and does not crash the check.
    std::map<std::string, std::vector<int>> lists;
    for (auto& [key, values] : replay::parseSections(mjo)) lists[key] = values;
    std::vector<ModelTile> tiles;
    for (std::size_t k = 0; k < lists["p"].size() && k < lists["x"].size() && k < lists["y"].size(); ++k)
        tiles.push_back({lists["p"][k], lists["x"][k], lists["y"][k]});
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

}  // namespace

// The bytes as a file an author brings, imported as ridlayout imports it, and
// held against the model: each layout that the rules refuse leaves no file;
// each that they take is written with exactly its tiles, moved to start at
// column and row 1, unless the board truly cannot be cleared; a file written
// passes the independent check; success only when every layout is written.
void checkImport(std::string_view bytes) {
    const std::string source = workFile("import-source");
    const fs::path out = workFile("import-out");
    platform::replaceFile(source, bytes);
    // Files left from an earlier input would be taken for results of this one.
    fs::remove_all(out);

    const Model model = modelOf(std::string(bytes), fs::path(source).stem().string());
    ridlayout::ImportOptions options;
    options.outDir = out.string();
    options.seed = seedOf(bytes);
    // The lowest bit of the seed chooses whether to deal, so both settings get tried and the same
    // bytes always repeat the same run.
    options.deal = *options.seed & 1;
    const int rc = ridlayout::importLayouts({source}, options);
    require(rc == 0 || rc == 1, "import ended with " + std::to_string(rc));

    std::map<std::string, std::string> files;
    if (fs::is_directory(out))
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            require(entry.is_regular_file() && entry.path().extension() == ".mjo", "import left " + name + " behind");
            const auto faults = ridlayout::checkLayoutFile(entry.path().string());
            // The message is built even when the requirement holds, so front() must not be called
            // on an empty list.
            require(faults.empty(), name + ": " + (faults.empty() ? "" : ridlayout::describe(faults.front())));
            files[entry.path().stem().string()] = readWhole(entry.path().string());
        }

    // Layouts that would land on one file: the first that can be cleared takes it.
    bool allWritten = !model.wholeFileRefused && !model.layouts.empty();
    // Names whose file has been matched to a layout. One file can account for only one layout.
    std::set<std::string> explained;
    for (std::size_t k = 0; k < model.layouts.size(); ++k) {
        const ModelLayout& l = model.layouts[k];
        const std::string which = "layout " + std::to_string(k + 1) + " (\"" + l.name + "\")";
        if (l.refused) {
            allWritten = false;
            continue;
        }
        const auto file = files.find(l.name);
        // Take two maps named "a", the first unclearable: the file differs from the first, which
        // must be excusable, and then matches the second. If the first claims the file, the second
        // needs no excuse, but the import still may not report success.
        if (explained.count(l.name) || file == files.end() || writtenTiles(file->second) != l.tiles) {
            allWritten = false;
            if (!explained.count(l.name))
                require(mayBeUnclearable(l.tiles), which + " must be taken with its " +
                                                       std::to_string(l.tiles.size()) + " tiles, and " +
                                                       (file == files.end() ? "no file" : "other tiles") + " came of it");
            continue;
        }
        explained.insert(l.name);
    }
    // Catches a file from a refused layout, and one with wrong tiles that was let pass above
    // because its board might be unclearable.
    for (const auto& [name, text] : files)
        require(explained.count(name), name + ".mjo was written for no layout that the rules take");
    require((rc == 0) == allWritten, "import ended with " + std::to_string(rc) + " where the model " +
                                         (allWritten ? "takes every layout" : "refuses one"));
    fs::remove_all(out);
}

}  // namespace fuzz
