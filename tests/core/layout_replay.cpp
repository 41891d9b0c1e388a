/*
 * Carries layouts between the corpus text, with a line of layer, x and y for each tile, a list of
 * positions, and the game's own items joined by "&". A test reads a corpus layout, writes it as an
 * undealt file for the generator, and passes the result to checkDealtFile with the same positions.
 */
#include "tests/core/layout_replay.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ridlayout/check.h"
#include "tests/support/fixtures.h"

namespace replay {

std::vector<Position> readCorpusLayout(const std::string& path) {
    std::ifstream in(path);
    std::vector<Position> tiles;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Position p{};
        fields >> p.layer >> p.x >> p.y;
        tiles.push_back(p);
    }
    return tiles;
}

std::string minimalLayoutFile(const std::vector<Position>& tiles) {
    // Indexed by the layer number itself, 1 to 7; place 0 stays out of v.
    int perLayer[8] = {};
    for (const Position& p : tiles) ++perLayer[p.layer];
    auto join = [&](auto field) {
        std::string s;
        for (const Position& p : tiles) s += (s.empty() ? "" : ",") + std::to_string(field(p));
        return s;
    };
    std::string v;
    for (int l = 1; l <= 7; ++l) v += (l > 1 ? "," : "") + std::to_string(perLayer[l]);
    return "manual=1&v=" + v + "&p=" + join([](const Position& p) { return p.layer; }) +
           "&x=" + join([](const Position& p) { return p.x; }) + "&y=" + join([](const Position& p) { return p.y; });
}

// "x=2,4&y=2,2" gives x with 2 and 4, then y with 2 and 2, in file order.
std::vector<std::pair<std::string, std::vector<int>>> parseSections(const std::string& text) {
    std::vector<std::pair<std::string, std::vector<int>>> sections;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, '&')) {
        auto eq = item.find('=');
        std::vector<int> values;
        std::istringstream list(item.substr(eq + 1));
        std::string token;
        while (std::getline(list, token, ',')) values.push_back(std::stoi(token));
        sections.emplace_back(item.substr(0, eq), values);
    }
    return sections;
}

std::vector<std::string> checkDealtFile(const std::string& text, const std::vector<Position>& expected) {
    testing_support::TempFile file(text);
    std::vector<std::string> faults;
    for (const ridlayout::Fault& f : ridlayout::checkLayoutFile(file.path)) faults.push_back(ridlayout::describe(f));
    // Only a file the checker accepts is parsed, since std::stoi throws on text that is no number.
    if (!faults.empty()) return faults;
    std::map<std::string, std::vector<int>> byKey;
    for (auto& [k, v] : parseSections(text)) byKey[k] = v;
    // A missing key yields an empty list here, which fails the comparison too.
    if (byKey["manual"] != std::vector<int>{0}) faults.push_back("not a dealt file");
    // A multiset ignores the order of the tiles in the file but still notices one that appears
    // twice.
    std::multiset<Position> tiles;
    for (std::size_t k = 0; k < byKey["p"].size(); ++k) tiles.insert({byKey["p"][k], byKey["x"][k], byKey["y"][k]});
    if (tiles != std::multiset<Position>(expected.begin(), expected.end()))
        faults.push_back("the tiles are not the layout's");
    return faults;
}

}  // namespace replay
