// Positions placed on the game's board by its own addTile.
#include "ridlayout/placed.h"

namespace ridlayout {

// Hands each position to addTile and knows a refused one by the layer's unchanged tileCount;
// tiles, at and from therefore grow together, one entry for each tile placed.
PlacedBoard::PlacedBoard(const std::vector<Tile>& positions) {
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const Tile& p = positions[k];
        TLayer& layer = *board.layer(p.layer);
        const int before = layer.tileCount;
        addTile(board, static_cast<std::int8_t>(p.column), static_cast<std::int8_t>(p.row), layer);
        if (layer.tileCount == before) continue;
        // The tile just placed is taken from the end of the layer's list.
        const TTile* last = layer.tiles;
        while (last->next) last = last->next;
        index[last] = tiles.size();
        tiles.push_back(last);
        at.push_back(p);
        from.push_back(k);
    }
}

}  // namespace ridlayout
