// Apart from the search: a tile's number is its name in the file, fixed by
// its layer alone, whatever order the search then finds.
#include "analysis/numbering.h"

namespace {

bool leftEdgeNumbered(const TTile& t) {
    for (int slot : leftSlots) {
        const TTile* n = t.neighbour(slot);
        if (n && n->order <= 0) return false;
    }
    return true;
}

}  // namespace

void numberTiles(TLayer& layer) {
    for (TTile* t = layer.tiles; t; t = t->next) t->order = 0;
    for (int n = 1; n <= layer.tileCount; ++n) {
        TTile* choice = nullptr;
        for (TTile* t = layer.tiles; t; t = t->next)
            if (t->order == 0 && leftEdgeNumbered(*t) && (!choice || t->y > choice->y)) choice = t;
        if (!choice) return;  // only when tileCount disagrees with the list
        choice->order = n;
    }
}
