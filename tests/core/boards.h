// Small boards built in code, without a window.
#pragma once

#include <vector>

#include "board/board.h"

namespace boards {

// Places a tile and returns it, or null when the layer refused it.
inline TTile* place(TBoard& b, int layer, int x, int y) {
    TLayer& l = *b.layer(layer);
    int before = l.tileCount;
    addTile(b, static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), l);
    if (l.tileCount == before) return nullptr;
    TTile* t = l.tiles;
    while (t->next) t = t->next;
    return t;
}

inline std::vector<const TTile*> freeList(const TBoard& b, int layer) {
    std::vector<const TTile*> out;
    for (TFreeNode* n = b.layer(layer)->freeTiles; n; n = n->next) out.push_back(n->tile);
    return out;
}

inline std::vector<const TTile*> tileList(const TBoard& b, int layer) {
    std::vector<const TTile*> out;
    for (TTile* t = b.layer(layer)->tiles; t; t = t->next) out.push_back(t);
    return out;
}

}  // namespace boards
