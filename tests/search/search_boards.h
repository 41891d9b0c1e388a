// Boards for the search's tests and benchmarks: the real layouts of the shared
// corpus, boards that cannot be cleared, and random piles; and the check of an
// order found on them. Header only, so that the benchmarks can use it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board/board.h"

namespace searchboards {

using Tiles = std::vector<std::tuple<int, int, int>>;  // layer, column, row in placing order

// A layout of the shared corpus: a comment line, then "layer column row" a line.
inline Tiles readCorpusLayout(const std::string& path) {
    std::ifstream in(path);
    Tiles tiles;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int l = 0, x = 0, y = 0;
        if (fields >> l >> x >> y) tiles.emplace_back(l, x, y);
    }
    return tiles;
}

// The corpus files, sorted by name.
inline std::vector<std::filesystem::path> corpusFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Places the tiles; returns how many the board took.
inline int build(TBoard& b, const Tiles& tiles) {
    for (auto [l, x, y] : tiles) addTile(b, static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), *b.layer(l));
    return b.tileCount;
}

// Checks an order on positions alone: each pair free when taken, board emptied.
inline bool replays(const TBoard& b) {
    std::set<const TTile*> gone;
    auto present = [&](const TTile* t) { return t && !gone.count(t); };
    auto free = [&](const TTile* t) {
        const auto& n = t->neighbours;
        for (int k = 9; k <= 12; ++k)
            if (present(n[static_cast<std::size_t>(k)])) return false;
        return (!present(n[1]) && !present(n[2])) || (!present(n[3]) && !present(n[4]));
    };
    for (int k = 1; k < b.tileCount; k += 2) {
        const TTile* a = b.removalOrder[static_cast<std::size_t>(k)];
        const TTile* c = b.removalOrder[static_cast<std::size_t>(k) + 1];
        if (!a || !c || a == c || !present(a) || !present(c) || !free(a) || !free(c)) return false;
        gone.insert(a);
        gone.insert(c);
    }
    return static_cast<int>(gone.size()) == b.tileCount;
}

// Loose tiles on layer 1, none touching another, starting at column x0.
inline Tiles loose(int count, int x0 = 1) {
    Tiles t;
    for (int i = 0; i < count; ++i) t.emplace_back(1, x0 + 3 * (i % 12), 1 + 3 * (i / 12));
    return t;
}

inline Tiles operator+(Tiles a, const Tiles& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A tower of `height` tiles on one spot.
inline Tiles tower(int height, int x, int y) {
    Tiles t;
    for (int l = 1; l <= height; ++l) t.emplace_back(l, x, y);
    return t;
}

// Seven tiles on one spot and five loose partners: the tower needs seven.
inline Tiles towerOfSevenWithFivePartners() { return tower(7, 60, 40) + loose(5); }

// One tile with two on it, on two corners across: they touch nothing beside
// them and rest on the same tile alone, so they are twins.
inline Tiles twinsOnOne(int x, int y) { return {{1, x, y}, {2, x - 1, y - 1}, {2, x + 1, y + 1}}; }

// A stacked pair in the middle of a straight row of 2*side+1 tiles on layer 2:
// the row comes off from both ends at once, so the pair's upper tile is freed
// only when nothing else is left, and its lower tile is still under it.
inline Tiles stackedPairWithTilesAround(int side = 2, int x = 20, int y = 10) {
    Tiles t{{1, x, y}};
    for (int i = -side; i <= side; ++i) t.emplace_back(2, x + 2 * i, y);
    return t;
}

// Eight tiles on four layers that no order clears, with no stack too tall:
// only trying shows it, and the search meets the same dead positions again.
inline Tiles deadCoreOfEight() {
    return {{3, 4, 3}, {3, 1, 4}, {2, 3, 3}, {1, 4, 4}, {2, 7, 3}, {2, 1, 3}, {2, 5, 3}, {3, 6, 3}};
}

// Fourteen tiles that can be cleared, where the search from seed 0 meets dead
// positions a second time before it finds an order.
inline Tiles revisitingFourteen() {
    return {{4, 1, 1}, {1, 7, 1}, {1, 7, 3}, {2, 8, 2}, {4, 8, 3}, {1, 3, 4}, {3, 3, 2},
            {3, 2, 4}, {4, 6, 3}, {3, 7, 3}, {3, 6, 1}, {3, 9, 5}, {1, 9, 3}, {2, 1, 3}};
}

// A random pile of n tiles: each new tile drops at a random grid point of a
// width x height field onto the lowest layer where it fits. A field too small
// for n gives fewer (after a bounded number of tries).
inline Tiles randomPile(int n, std::uint32_t seed, int width = 30, int height = 16) {
    std::mt19937 rng(seed);
    TBoard probe;
    Tiles t;
    for (int tries = 0; static_cast<int>(t.size()) < n && tries < 100000; ++tries) {
        int x = 1 + static_cast<int>(rng() % static_cast<unsigned>(width));
        int y = 1 + static_cast<int>(rng() % static_cast<unsigned>(height));
        for (int l = 1; l <= layerCount; ++l) {
            int before = probe.tileCount;
            addTile(probe, static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), *probe.layer(l));
            if (probe.tileCount > before) {
                t.emplace_back(l, x, y);
                break;
            }
        }
    }
    return t;
}

// The tiles as an undealt layout file of the game, as the editor's save
// leaves one for the generator to deal.
inline std::string layoutFileOf(const Tiles& tiles) {
    int perLayer[layerCount + 1] = {};
    for (auto [l, x, y] : tiles) ++perLayer[l];
    std::string file = "manual=1&v=";
    for (int l = 1; l <= layerCount; ++l) file += (l > 1 ? "," : "") + std::to_string(perLayer[l]);
    std::string p, xs, ys;
    for (auto [l, x, y] : tiles) {
        p += (p.empty() ? "" : ",") + std::to_string(l);
        xs += (xs.empty() ? "" : ",") + std::to_string(x);
        ys += (ys.empty() ? "" : ",") + std::to_string(y);
    }
    return file + "&p=" + p + "&x=" + xs + "&y=" + ys;
}

// A fixture's answer, from its first line: "# An unclearable board ..." or
// "# A clearable board ...".
inline bool fixtureClearable(const std::string& path) {
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    return first.find("unclearable") == std::string::npos;
}

}  // namespace searchboards
