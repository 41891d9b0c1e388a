// Figures of a layout for its author.
#pragma once

#include <array>
#include <vector>

namespace ridlayout {

struct PlacedTile {
    int layer, x, y;
    int face;  // 0 when the file carries no deal
};

// Tiles free at the start, by the board's own lists.
int freeAtStart(const std::vector<PlacedTile>& tiles);

// The share of random plays of the dealt layout that clear it: each move takes
// a random pair of free tiles whose faces match. The seed is fixed, so the
// figure is the same on every run and every machine.
constexpr int difficultyPlays = 1000;
double clearedShare(const std::vector<PlacedTile>& tiles, int plays = difficultyPlays);

}  // namespace ridlayout
