// Figures of a layout for its author.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layoutfile/reader.h"
#include "ridlayout/sources.h"

namespace ridlayout {

struct PlacedTile {
    int layer, x, y;
    int face;  // 0 when the file carries no deal
};

// The positions alone.
std::vector<Tile> positionsOf(const std::vector<PlacedTile>& tiles);

// The tiles a layout file places, in its order, with their faces when dealt:
// those the game's load places, without one that overlaps a tile before it.
std::vector<PlacedTile> placedTilesOf(const LayoutFile& file);

// Tiles free at the start, by the board's own lists.
int freeAtStart(const std::vector<PlacedTile>& tiles);

// The share of random plays of one deal that clear it: each move takes a
// random pair of free tiles whose faces match, every such pair alike. The
// plays follow from the seed alone.
double clearedShare(const std::vector<PlacedTile>& dealt, int plays, std::uint64_t seed);

// A figure of a distribution over deals, with the range that holds the true
// figure with 95% confidence (order statistics of the deals measured).
struct Percentile {
    double value = 0, low = 0, high = 0;
};

struct Difficulty {
    bool dealt = false;  // false: the board cannot be dealt (it cannot be cleared)
    int deals = 0, plays = 0;
    std::vector<double> shares;  // one per deal, in the order dealt
    Percentile p10, median, p90;
    double playMargin = 0;  // half the widest 95% range of one deal's share from its plays
    std::optional<double> own;  // the file's own deal, when it carries one
    double ownLower = 0;        // the share of deals that its own deal clears more often than
    double ownSame = 0;         // the share of deals that it clears exactly as often as
};

// Where the file's own deal stands among the deals, in words: "more than 10%
// of the deals", "the same as every deal", ...
std::string ownDealStanding(double lower, double same);

struct DifficultyOptions {
    int deals = 50;
    int plays = 200;
    std::uint32_t seed = 1;
    int threads = 0;  // 0: as many as the machine has cores
};

// Deals the layout `deals` times as the game's generator deals it (a removal
// order found by the search, the faces dealt along it), the generator seeded
// once with `seed`, and plays each deal `plays` times at random.
Difficulty measureDifficulty(const std::vector<PlacedTile>& tiles, const DifficultyOptions& options);

// What stats tells of a layout after its name and tile count, a line each
// in the language in use: tiles per layer, free tiles, how random play
// clears its deals; or, when it cannot be dealt, why. `dealt` says which.
struct StatsReport {
    std::vector<std::string> lines;
    bool dealt = false;
};
StatsReport statsReport(const std::vector<PlacedTile>& tiles, const DifficultyOptions& options);

// The q-quantile of the values and its 95% range.
Percentile percentileOf(std::vector<double> values, double q);

}  // namespace ridlayout
