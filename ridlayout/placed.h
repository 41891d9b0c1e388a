// Positions placed on the game's board by its own code, for the commands that
// look at a board's links: why a board is stuck, and its random plays.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "board/board.h"
#include "ridlayout/sources.h"

namespace ridlayout {

// The positions in their order, each linked to its neighbours as the game's
// load links it; one that overlaps a tile before it is left out, as the game
// leaves it out.
struct PlacedBoard {
    TBoard board;
    std::vector<const TTile*> tiles;                      // those placed
    std::vector<Tile> at;                                 // the position of each
    std::vector<std::size_t> from;                        // the index of each among the positions
    std::unordered_map<const TTile*, std::size_t> index;  // the index of each in `tiles`

    explicit PlacedBoard(const std::vector<Tile>& positions);
};

}  // namespace ridlayout
