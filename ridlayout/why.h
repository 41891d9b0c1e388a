// Why a board cannot be cleared, in words an author acts on: the position with
// the fewest tiles left that the exact solver reached, and what holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ridlayout/sources.h"

namespace ridlayout {

struct Knot {
    enum class Verdict { clearable, odd, stuck, gaveUp };
    Verdict verdict = Verdict::clearable;
    std::size_t tiles = 0;    // on the board
    std::vector<Tile> left;   // the fewest tiles left, top layer first; for stuck only
    std::vector<std::string> causes;  // what holds them, one sentence each
    // The tiles left are a position that pairs could still be taken from,
    // but whose pile needs more partners than there are: not a dead end.
    bool pile = false;
};

// The positions are those of a layout file or an import (layers 1 to 7, no two
// tiles of a layer overlapping, at most 144 tiles). The tiles it names are
// moved back by the import's shift, so that they read as the author's file has them.
Knot findKnot(const std::vector<Tile>& tiles, Shift shift = {});

// "layer column row", as every message names a tile.
std::string named(const Tile& t);

// The words: a first line that says whether it can be cleared, then the tiles
// left (a dozen at most, then how many more) and the causes, each a line.
std::vector<std::string> explain(const Knot& knot);

}  // namespace ridlayout
