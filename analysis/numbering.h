// The numbers by which a saved file names each tile; they stand beside the
// search because a save numbers every layer just before it searches.
#pragma once

#include "board/board.h"

// Numbers the layer's tiles 1 to n: every tile after the tiles at its left
// edge, and among those that may come next, the lowest on the board first.
void numberTiles(TLayer& layer);
