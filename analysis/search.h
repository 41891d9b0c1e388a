// The proof that a board can be cleared in pairs of free tiles, and the order
// in which it can be done.
#pragma once

#include <array>

#include "board/board.h"

// The free tiles not yet taken off, at positions 1 to count.
struct TPool {
    std::array<TTile*, maxTiles + 1> at{};
    int count = 0;

    void add(TTile* tile) {
        at[static_cast<std::size_t>(++count)] = tile;
        tile->pooled = 1;
    }
    void take(int position) {
        at[static_cast<std::size_t>(position)]->pooled = 0;
        for (int i = position; i < count; ++i) at[static_cast<std::size_t>(i)] = at[static_cast<std::size_t>(i) + 1];
        --count;
    }
    void shuffle();
};

bool isNewlyFree(const TTile& tile);

// True when an order was found; removalOrder positions 1 to tileCount then
// hold it, pair d at 2d-1 and 2d. A board of an odd count is refused at once.
bool findRemovalOrder(TBoard& board);
