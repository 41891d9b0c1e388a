// Boards built to be hard for the randomised search: small top-heavy clusters,
// most tiles on layers 5 to 7 with few below (tiles may float), found by
// climbing the randomised search's level count. Drawn the same way but not
// climbed, they are easy. Header only, for the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/search.h"
#include "platform/os/random.h"
#include "tests/search/search_boards.h"

namespace searchboards {

// The search's budgets set for the length of a scope, and given back.
struct Budgets {
    Budgets(std::int64_t first, std::int64_t all) : savedFirst(firstStageNodeBudget), savedAll(searchNodeBudget) {
        firstStageNodeBudget = first;
        searchNodeBudget = all;
    }
    ~Budgets() {
        firstStageNodeBudget = savedFirst;
        searchNodeBudget = savedAll;
    }
    std::int64_t savedFirst, savedAll;
};


// The field of a cluster, in tile positions (two grid units each).
struct Field {
    int width = 7;
    int height = 5;
};

// One tile of a cluster: mostly on layers 5 to 7, now and then below.
inline std::tuple<int, int, int> clusterTile(std::mt19937& rng, Field f) {
    int layer = rng() % 100 < 15 ? 1 + static_cast<int>(rng() % 4) : 5 + static_cast<int>(rng() % 3);
    int x = 1 + static_cast<int>(rng() % static_cast<unsigned>(2 * f.width - 1));
    int y = 1 + static_cast<int>(rng() % static_cast<unsigned>(2 * f.height - 1));
    return {layer, x, y};
}

// The tiles that the board takes, in order: a tile that overlaps one already
// placed on its layer is left out.
inline Tiles placeable(const Tiles& tiles) {
    TBoard b;
    Tiles kept;
    for (auto [l, x, y] : tiles) {
        int before = b.tileCount;
        addTile(b, static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), *b.layer(l));
        if (b.tileCount > before) kept.emplace_back(l, x, y);
    }
    return kept;
}

// A cluster of n tiles drawn at random.
inline Tiles randomCluster(int n, std::uint32_t seed, Field f = {}) {
    std::mt19937 rng(seed);
    Tiles t;
    for (int tries = 0; static_cast<int>(t.size()) < n && tries < 10000; ++tries) {
        Tiles more = placeable(t + Tiles{clusterTile(rng, f)});
        if (more.size() > t.size()) t = more;
    }
    return t;
}

// The randomised search's levels on the tiles from a fixed seed, counted up to
// `cap`; the exact solver is not asked.
inline std::int64_t firstStageLevels(const Tiles& tiles, std::int64_t cap, std::uint32_t seed = 0) {
    TBoard b;
    build(b, tiles);
    std::int64_t savedFirst = firstStageNodeBudget, savedAll = searchNodeBudget;
    firstStageNodeBudget = searchNodeBudget = cap;
    platform::Random random{seed};
    SearchStats stats;
    findRemovalOrder(b, random, &stats);
    firstStageNodeBudget = savedFirst;
    searchNodeBudget = savedAll;
    return std::min(stats.nodes, cap);
}

// The sum of the level counts from seeds 0 to 3, each counted up to `cap`: a
// smoother slope to climb than one seed.
inline std::int64_t climbScore(const Tiles& tiles, std::int64_t cap) {
    std::int64_t sum = 0;
    for (std::uint32_t seed = 0; seed < 4; ++seed) sum += firstStageLevels(tiles, cap, seed);
    return sum;
}

// Climbs from a random cluster of 28 to 38 tiles: move one to three tiles,
// add two or drop two (an odd count is answered at once and never kept), and
// keep the change when the score does not fall. Stops when the randomised
// search from seed 0 needs more than `target` levels, or after `steps` changes.
// One step of a climb: move one to three tiles, or add two (up to maxTiles),
// or drop two (from 30 on); then the tiles the board takes.
inline Tiles mutatedCluster(const Tiles& cluster, Field f, std::mt19937& rng, std::size_t maxTiles) {
    Tiles next = cluster;
    unsigned kind = rng() % 8;
    if (kind == 0 && next.size() + 2 <= maxTiles) {
        next.push_back(clusterTile(rng, f));
        next.push_back(clusterTile(rng, f));
    } else if (kind == 1 && next.size() >= 30) {
        for (int k = 0; k < 2; ++k) next.erase(next.begin() + static_cast<long>(rng() % next.size()));
    } else {
        for (unsigned moves = 1 + rng() % 3; moves > 0; --moves) next[rng() % next.size()] = clusterTile(rng, f);
    }
    return placeable(next);
}

inline Tiles climbedCluster(std::uint32_t seed, std::int64_t target, int steps = 20000) {
    std::mt19937 rng(seed * 2654435761u + 1);
    Field f{6 + static_cast<int>(rng() % 3), 5 + static_cast<int>(rng() % 2)};
    Tiles best = randomCluster(28 + 2 * static_cast<int>(rng() % 6), seed, f);
    std::int64_t cap = target + 1;
    std::int64_t bestScore = climbScore(best, cap);
    for (int step = 0; step < steps && firstStageLevels(best, cap) <= target; ++step) {
        Tiles next = mutatedCluster(best, f, rng, 38);
        if (next.size() % 2 != 0 || next.size() < 28) continue;
        std::int64_t score = climbScore(next, cap);
        if (score >= bestScore) {
            best = next;
            bestScore = score;
        }
    }
    return best;
}

// The tiles moved by whole columns and rows.
inline Tiles shifted(Tiles tiles, int dx, int dy) {
    for (auto& [l, x, y] : tiles) {
        x += dx;
        y += dy;
    }
    return tiles;
}

// Two clusters found by the climb above (seeds 4 and 2) on which the randomised
// search from seed 0 needs more than 2000 levels; fixed here so that a test
// need not climb.
inline Tiles climbedTwentyEight() {
    return {{6, 6, 5},  {7, 4, 10}, {7, 2, 6}, {5, 5, 4},  {6, 6, 3},  {5, 7, 7},  {7, 3, 3},
            {6, 8, 7},  {4, 4, 3},  {6, 4, 5}, {1, 3, 2},  {7, 12, 7}, {3, 1, 2},  {7, 7, 3},
            {6, 1, 11}, {6, 4, 3},  {2, 13, 11}, {5, 13, 10}, {6, 8, 5}, {6, 2, 5}, {5, 13, 4},
            {6, 6, 10}, {7, 7, 5},  {3, 3, 2}, {5, 11, 1}, {2, 4, 3},  {6, 10, 4}, {6, 13, 6}};
}
inline Tiles climbedThirtySix() {
    return {{5, 1, 5},  {6, 14, 1}, {6, 10, 3}, {4, 8, 4},  {5, 7, 5},  {6, 8, 3},  {6, 14, 9}, {6, 3, 7},  {6, 6, 6},
            {6, 14, 7}, {1, 1, 1},  {5, 5, 8},  {5, 9, 5},  {7, 7, 2},  {5, 1, 1},  {3, 8, 3},  {6, 9, 6},  {5, 13, 2},
            {6, 12, 9}, {5, 11, 1}, {6, 15, 4}, {2, 9, 2},  {3, 15, 6}, {5, 15, 3}, {5, 8, 1},  {3, 13, 5}, {5, 7, 3},
            {7, 8, 9},  {4, 15, 5}, {6, 6, 2},  {5, 7, 9},  {7, 10, 5}, {7, 8, 4},  {5, 2, 7},  {2, 13, 6}, {5, 9, 3}};
}

// A longer climb (seed 2 to 50000 levels): the randomised search from seed 0
// needs over 53000 levels on these thirty tiles.
inline Tiles climbedThirtyDeep() {
    return {{7, 9, 6},  {1, 10, 3}, {4, 8, 4}, {5, 7, 5}, {5, 8, 7},  {7, 7, 1}, {1, 15, 9}, {6, 6, 6}, {5, 12, 4}, {7, 7, 6},
            {5, 9, 5},  {7, 5, 1},  {7, 9, 2}, {3, 8, 3}, {6, 10, 5}, {6, 11, 8}, {6, 9, 3}, {2, 9, 2}, {7, 1, 2},  {5, 1, 2},
            {5, 7, 3},  {7, 6, 4},  {1, 6, 9}, {6, 6, 2}, {2, 6, 6},  {7, 11, 5}, {7, 8, 4}, {6, 6, 4}, {2, 4, 6},  {5, 9, 3}};
}

struct CorpusBoard {
    std::string family;
    Tiles tiles;
};

// The variants of a cluster: beside loose tiles, beside a second cluster, and
// padded to 144 tiles with a random pile aside.
inline void addVariants(std::vector<CorpusBoard>& corpus, const std::string& name, const Tiles& cluster,
                        const Tiles& other, std::uint32_t seed) {
    corpus.push_back({"climbed " + name, cluster});
    corpus.push_back({"climbed " + name + " beside 10 loose", cluster + loose(10, 40)});
    corpus.push_back({"climbed " + name + " beside another", cluster + shifted(other, 18, 0)});
    Tiles pile = shifted(randomPile(144 - static_cast<int>(cluster.size()), seed, 30, 16), 18, 0);
    Tiles padded = placeable(cluster + pile);
    if (padded.size() % 2 != 0) padded.pop_back();
    corpus.push_back({"climbed " + name + " padded to " + std::to_string(padded.size()), padded});
}

// Every kind of board the search must answer. The fixed climbed clusters
// always; with `climb`, clusters climbed afresh from fixed seeds too (seconds
// each, for the benchmarks).
inline std::vector<CorpusBoard> searchCorpus(bool climb, const std::string& layouts) {
    std::vector<CorpusBoard> corpus;
    std::vector<Tiles> climbed = {climbedTwentyEight(), climbedThirtySix(), climbedThirtyDeep()};
    if (climb)
        for (std::uint32_t seed = 1; seed <= 8; ++seed) climbed.push_back(climbedCluster(seed, defaultFirstStageNodeBudget));
    for (std::size_t i = 0; i < climbed.size(); ++i)
        addVariants(corpus, "cluster " + std::to_string(i + 1) + " (" + std::to_string(climbed[i].size()) + ")",
                    climbed[i], climbed[(i + 1) % climbed.size()], static_cast<std::uint32_t>(i));
    for (std::uint32_t seed = 0; seed < 6; ++seed) {
        Tiles c = randomCluster(28 + 2 * static_cast<int>(seed), seed, Field{6 + static_cast<int>(seed % 3), 5 + static_cast<int>(seed % 2)});
        if (c.size() % 2 != 0) c.pop_back();
        corpus.push_back({"random cluster", c});
    }
    for (int n = 20; n <= 144; n += 30) corpus.push_back({"random pile", randomPile(n, static_cast<std::uint32_t>(n))});
    corpus.push_back({"random pile", randomPile(144, 144u)});
    for (const auto& file : corpusFiles(layouts)) {
        Tiles t = readCorpusLayout(file.string());
        std::string name = file.stem().string();
        corpus.push_back({"real " + name, t});
        corpus.push_back({"real " + name + " without its first two", Tiles(t.begin() + 2, t.end())});
        Tiles middle = t;
        middle.erase(middle.begin() + 70, middle.begin() + 72);
        corpus.push_back({"real " + name + " without two of the middle", middle});
        Tiles fewer(t.begin() + 2, t.end());
        std::mt19937 rng(static_cast<std::uint32_t>(t.size()));
        Tiles added = fewer;
        while (added.size() < t.size()) {
            Tiles more = placeable(added + Tiles{{7, 1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 16)}});
            if (more.size() > added.size()) added = more;
        }
        corpus.push_back({"real " + name + " with two moved to the top", added});
    }
    corpus.push_back({"crafted tower of seven, five partners", towerOfSevenWithFivePartners()});
    for (int side : {1, 2, 5, 20})
        corpus.push_back({"crafted stacked pair in a row of " + std::to_string(2 * side + 1), stackedPairWithTilesAround(side)});
    corpus.push_back({"crafted dead core of eight", deadCoreOfEight()});
    corpus.push_back({"crafted dead core beside a tower of six", deadCoreOfEight() + tower(6, 40, 20)});
    corpus.push_back({"crafted tower of seven among 137 loose", tower(7, 60, 40) + loose(137)});
    return corpus;
}

}  // namespace searchboards
