#include "ridlayout/sources.h"

#include <cmath>
#include <sstream>

#include <pugixml.hpp>

namespace ridlayout {

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Whole numbers only, with an optional sign; nothing else on the field.
bool parseInt(const std::string& field, int& value) {
    std::size_t used = 0;
    try {
        value = std::stoi(field, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == field.size();
}

// "layer column row" lines; false when a line is anything else.
bool readText(const std::vector<std::string>& text, SourceLayout& layout) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string line = trimmed(text[i]);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string a, b, c, extra;
        Tile t;
        if (!(fields >> a >> b >> c) || (fields >> extra) || !parseInt(a, t.layer) || !parseInt(b, t.column) ||
            !parseInt(c, t.row))
            return false;
        layout.tiles.push_back(t);
    }
    return true;
}

// Levels of quarter-tile characters, a "1" marking a tile's top-left quarter.
SourceFile readKMahjongg(const std::vector<std::string>& text, const std::string& version) {
    SourceFile file{"kmahjongg", {}, {}};
    SourceLayout layout;
    int width = 32, height = 16, depth = 5;
    std::size_t i = 1;
    auto skipComments = [&] {
        while (i < text.size() && (trimmed(text[i]).empty() || text[i][0] == '#')) ++i;
    };
    if (version == "1.1") {
        for (char key : {'w', 'h', 'd'}) {
            skipComments();
            int value = 0;
            if (i >= text.size() || text[i].empty() || text[i][0] != key ||
                !parseInt(trimmed(text[i].substr(1)), value) || value < 1) {
                file.fault = std::string("no board size line \"") + key + "\" where version 1.1 has it";
                return file;
            }
            (key == 'w' ? width : key == 'h' ? height : depth) = value;
            ++i;
        }
    }
    for (int z = 0; z < depth; ++z)
        for (int r = 0; r < height; ++r) {
            skipComments();
            if (i >= text.size()) {
                file.fault =
                    "the file ends in level " + std::to_string(z) + " before its " + std::to_string(height) + " lines";
                return file;
            }
            const std::string& line = text[i++];
            if (static_cast<int>(line.size()) > width) {
                file.fault =
                    "line " + std::to_string(i) + " is wider than the board's " + std::to_string(width) + " quarters";
                return file;
            }
            for (int c = 0; c < static_cast<int>(line.size()); ++c)
                if (line[static_cast<std::size_t>(c)] == '1') layout.tiles.push_back({z + 1, c + 1, r + 1});
        }
    file.layouts.push_back(std::move(layout));
    return file;
}

// A coordinate in tiles, whole or half, as a grid point: 2v + 1.
bool gridPoint(const pugi::xml_node& node, const char* name, int& out, std::string& fault) {
    const pugi::xml_attribute a = node.attribute(name);
    const std::string text = a.value();
    char* end = nullptr;
    const double v = a ? std::strtod(text.c_str(), &end) : 0;
    if (!a || text.empty() || *end != '\0' || std::abs(v) > 1000 || 2 * v != std::floor(2 * v)) {
        fault = "<" + std::string(node.name()) + "> has " + (a ? "an unusable " : "no ") + name +
                (a ? " \"" + text + "\"" : "") + " (whole or half tiles)";
        return false;
    }
    out = static_cast<int>(2 * v) + 1;
    return true;
}

bool layerOf(const pugi::xml_node& node, int inherited, int& layer, std::string& fault) {
    if (!node.attribute("z")) {
        layer = inherited;
        return true;
    }
    int z = 0;
    if (!gridPoint(node, "z", z, fault) || (z - 1) % 2 != 0) {
        if (fault.empty()) fault = "<" + std::string(node.name()) + "> has a z that is not a whole number";
        return false;
    }
    layer = (z - 1) / 2 + 1;
    return true;
}

// One tile element of a map, expanded into tiles in the order it names them.
bool expand(const pugi::xml_node& node, int layer, SourceLayout& out, std::string& fault) {
    const std::string kind = node.name();
    if (!layerOf(node, layer, layer, fault)) return false;
    int x0, x1, y0, y1;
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
        fault = "unknown element <" + kind + ">";
        return false;
    }
    if (x1 < x0 || y1 < y0 || (x1 - x0) % 2 || (y1 - y0) % 2) {
        fault = "<" + kind + "> does not span whole tiles from its first to its last";
        return false;
    }
    for (int x = x0; x <= x1; x += 2)
        for (int y = y0; y <= y1; y += 2) out.tiles.push_back({layer, x, y});
    return true;
}

SourceFile readXml(const std::string& text) {
    SourceFile file{"xml", {}, {}};
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        file.fault =
            std::string("not well-formed XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return file;
    }
    for (const pugi::xpath_node& m : doc.select_nodes("//map")) {
        const pugi::xml_node map = m.node();
        SourceLayout layout;
        layout.name = map.attribute("name").value();
        for (const pugi::xml_node& child : map.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) == "layer") {
                int layer = 1;
                if (!layerOf(child, 1, layer, layout.fault)) break;
                for (const pugi::xml_node& t : child.children())
                    if (t.type() == pugi::node_element && !expand(t, layer, layout, layout.fault)) break;
            } else {
                expand(child, 1, layout, layout.fault);
            }
            if (!layout.fault.empty()) break;
        }
        file.layouts.push_back(std::move(layout));
    }
    if (file.layouts.empty()) file.fault = "an XML file without any <map>";
    return file;
}

}  // namespace

SourceFile parseSource(const std::string& text) {
    const std::vector<std::string> all = lines(text);
    const std::string start = trimmed(text);
    if (start.rfind("kmahjongg-layout-v", 0) == 0) {
        const std::string version = trimmed(all.empty() ? std::string() : all[0]).substr(18);
        if (version != "1.0" && version != "1.1")
            return {"kmahjongg", {}, "KMahjongg layout version \"" + version + "\" is not known (1.0 and 1.1 are)"};
        return readKMahjongg(all, version);
    }
    if (!start.empty() && start[0] == '<') return readXml(text);
    SourceLayout layout;
    if (!readText(all, layout) || layout.tiles.empty()) return {"", {}, "not a layout file of a known format"};
    return {"text", {std::move(layout)}, {}};
}

}  // namespace ridlayout
