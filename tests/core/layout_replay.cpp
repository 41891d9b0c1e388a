#include "tests/core/layout_replay.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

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

namespace {

struct Layout {
    std::set<Position> present;

    bool has(int layer, int x, int y) const { return present.count({layer, x, y}) > 0; }
    bool covered(const Position& t) const {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (has(t.layer + 1, t.x + dx, t.y + dy)) return true;
        return false;
    }
    bool sideBlocked(const Position& t, int side) const {
        for (int dy = -1; dy <= 1; ++dy)
            if (has(t.layer, t.x + 2 * side, t.y + dy)) return true;
        return false;
    }
    bool free(const Position& t) const { return !covered(t) && (!sideBlocked(t, -1) || !sideBlocked(t, +1)); }
};

// The twelve slots of a tile, from positions: which tile lies in each.
std::map<int, Position> slotsOf(const Position& t, const std::set<Position>& all) {
    std::map<int, Position> slots;
    for (const Position& n : all) {
        int dx = n.x - t.x, dy = n.y - t.y;
        if (n.layer == t.layer && (dx == 2 || dx == -2) && std::abs(dy) <= 1)
            slots[1 + 2 * (dx == 2) + (dy == 1)] = n;
        else if (n.layer == t.layer - 1 && std::abs(dx) <= 1 && std::abs(dy) <= 1)
            slots[5 + (dy == 1) + 2 * (dx == 1)] = n;
        else if (n.layer == t.layer + 1 && std::abs(dx) <= 1 && std::abs(dy) <= 1)
            slots[9 + (dy == 1) + 2 * (dx == 1)] = n;
    }
    return slots;
}

bool facesPair(int a, int b) {
    if (a == b) return a >= 1 && a <= 34;
    return (a >= 35 && a <= 38 && b >= 35 && b <= 38) || (a >= 39 && a <= 42 && b >= 39 && b <= 42);
}

}  // namespace

std::vector<std::string> checkDealtFile(const std::string& text, const std::vector<Position>& expected) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string& f) { faults.push_back(f); };
    if (text.find_first_of("\r\n") != std::string::npos) fault("line break in the file");
    auto sections = parseSections(text);
    std::map<std::string, std::vector<int>> byKey;
    std::vector<std::string> keys;
    for (auto& [k, v] : sections) {
        keys.push_back(k);
        byKey[k] = v;
    }
    const std::size_t n = expected.size();
    const std::vector<std::string> head = {"manual", "v", "o", "i", "p", "x", "y", "l", "e"};
    if (keys.size() != head.size() + n + 2) return {"wrong number of sections: " + std::to_string(keys.size())};
    for (std::size_t i = 0; i < head.size(); ++i)
        if (keys[i] != head[i]) fault("section " + std::to_string(i) + " is " + keys[i]);
    if (keys[keys.size() - 2] != "ok" || byKey["ok"] != std::vector<int>{1} || keys.back() != "slozit")
        fault("file does not end with ok=1&slozit=");
    if (!faults.empty()) return faults;
    if (byKey["manual"] != std::vector<int>{0}) fault("not a dealt file");

    int perLayer[8] = {};
    for (const Position& p : expected) ++perLayer[p.layer];
    if (byKey["v"] != std::vector<int>(perLayer + 1, perLayer + 8)) fault("v does not count the tiles per layer");
    for (const char* k : {"o", "i", "p", "x", "y"})
        if (byKey[k].size() != n) fault(std::string(k) + " does not hold one value per tile");
    if (!faults.empty()) return faults;

    // The order numbers name the tiles: (layer, order) -> position.
    std::vector<Position> removal;
    std::map<std::pair<int, int>, Position> named;
    std::map<Position, int> orderOf;
    for (std::size_t k = 0; k < n; ++k) {
        Position p{byKey["p"][k], byKey["x"][k], byKey["y"][k]};
        removal.push_back(p);
        if (!named.emplace(std::make_pair(p.layer, byKey["i"][k]), p).second) fault("an order number is used twice");
        orderOf[p] = byKey["i"][k];
    }
    std::set<Position> all(removal.begin(), removal.end());
    if (all != std::set<Position>(expected.begin(), expected.end())) fault("the tiles are not the layout's");
    for (auto& [key, p] : named)
        if (key.second < 1 || key.second > perLayer[key.first]) fault("order outside 1 to the layer's count");
    if (!faults.empty()) return faults;

    // Free tiles at the start.
    Layout board{all};
    std::set<Position> listedFree;
    const auto& l = byKey["l"];
    const auto& e = byKey["e"];
    if (l.size() != e.size()) fault("l and e differ in length");
    for (std::size_t j = 0; j < l.size() && j < e.size(); ++j) {
        auto it = named.find({e[j], l[j]});
        if (it == named.end()) fault("a free tile that does not exist");
        else listedFree.insert(it->second);
    }
    if (l.size() != listedFree.size()) fault("a free tile is listed twice");
    std::set<Position> actualFree;
    for (const Position& p : all)
        if (board.free(p)) actualFree.insert(p);
    if (listedFree != actualFree) fault("the free tiles listed are not the free tiles");

    // Neighbour sections, one per tile in removal order.
    unsigned sideLinks = 0, stackLinks = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Position& t = removal[k];
        const std::string key = keys[head.size() + k];
        if (key != "k" + std::to_string(t.layer) + std::to_string(orderOf[t])) fault("neighbour key " + key);
        auto slots = slotsOf(t, all);
        std::vector<int> want;
        if (!slots.empty()) {
            int a = slots.begin()->first, b = slots.rbegin()->first;
            want.push_back(a - 1);
            for (int s = a; s <= b; ++s) want.push_back(slots.count(s) ? orderOf[slots[s]] : 0);
        }
        for (auto& [s, _] : slots) ++(s <= 4 ? sideLinks : stackLinks);
        if (sections[head.size() + k].second != want) fault("neighbour list of " + key);
    }
    if (byKey["slozit"] != std::vector<int>{static_cast<int>(sideLinks / 3 + stackLinks / 2)}) fault("score");

    // Replay: each pair is two tiles free at that moment; the deal pairs match.
    const auto& faces = byKey["o"];
    for (std::size_t k = 0; k + 1 < n; k += 2) {
        if (!board.free(removal[k]) || !board.free(removal[k + 1]))
            fault("pair " + std::to_string(k / 2 + 1) + " is not free when taken");
        board.present.erase(removal[k]);
        board.present.erase(removal[k + 1]);
        if (!facesPair(faces[k], faces[k + 1])) fault("faces of pair " + std::to_string(k / 2 + 1) + " do not match");
    }
    if (!board.present.empty()) fault("the removal order leaves tiles");
    std::map<int, int> faceCount;
    for (int f : faces) ++faceCount[f];
    for (auto& [f, c] : faceCount)
        if (f < 1 || f > 42 || c > (f <= 34 ? 4 : 1)) fault("face " + std::to_string(f) + " dealt too often");
    return faults;
}

}  // namespace replay
