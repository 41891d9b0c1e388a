// The editor's undo history: the boards an author can go back and forth to,
// each kept as what it takes to build that board again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"

// A board as it stood: every layer's tiles in list order with their numbers,
// every layer's free list in its own order, the hidden layers and the
// current one. A layer holds at most 128 x 128 tiles, so 16 bits count them.
struct BoardState {
    struct Tile {
        std::int8_t x;
        std::int8_t y;
        std::int16_t order;
    };
    std::vector<Tile> tiles;               // layer 1's first
    std::vector<std::uint16_t> freeTiles;  // layer 1's first, each an index among its layer's tiles
    std::array<std::uint16_t, layerCount> tileCounts{};
    std::array<std::uint16_t, layerCount> freeCounts{};
    std::uint8_t hidden = 0;  // bit n - 1 for layer n
    std::uint8_t currentLayer = 1;
    // Only on either side of a load: the file the save dialog offered there.
    std::optional<std::string> offeredFile;
};

// The board with the form's hidden layers (bit n - 1 for layer n), which the
// board itself does not keep.
BoardState captureBoard(const TBoard& board, std::uint8_t hiddenLayers);
// Frees every tile of every layer; the layers and their controls stay.
void emptyLayers(TBoard& board);
// What the author sees alike: the same tiles at the same places in the same
// order, the same hidden layers and the same current layer.
bool sameLayout(const BoardState& a, const BoardState& b);
// Empties the layers and places the state's tiles again, layer by layer in
// their order, so that every link comes back; then gives back the numbers and
// the free lists' order, which placing alone rebuilds only for a board that
// never lost a tile. The hidden layers, selecting the current layer and
// redrawing are the window's.
void rebuildBoard(TBoard& board, const BoardState& state);

struct History {
    static constexpr std::size_t steps = 200;
    std::deque<BoardState> undo;   // the oldest first
    std::vector<BoardState> redo;  // the next to redo last
};

// Keeps `before` as a step when the board now differs from it; a new step
// drops whatever could be redone.
void recordChange(History& history, BoardState before, const BoardState& now);
// `state` holds the board now; on true it holds the board to go back (or
// forward) to, and the board now is kept for the way in the other direction.
bool stepBack(History& history, BoardState& state);
bool stepForward(History& history, BoardState& state);
