// The board's own code: placing and removing tiles, their links both ways, and
// each layer's free-tile list kept true as they change. The editor, the save's
// search and ridlayout all build their boards through it.
#include "board/board.h"

namespace {

// Three records have to agree here: each layer's chain of tiles, the slot links held by both tiles
// of a neighbouring pair, and each layer's list of free tiles. addTile refuses an overlap, then
// appends, links and refreshes the free list; removeTileAtCursor and liftLayer cut the links back
// and let the tiles left behind become free. updateFreeTiles judges a tile by its links alone, so
// the links must be right before it runs. The board owns its layers, tiles and free nodes until
// freeBoard, except a chain that liftLayer has handed out.
constexpr std::array<gui::TColor, layerCount> defaultColours = {
    gui::clYellow, gui::clAqua, gui::clBlue, gui::clRed, gui::clSilver, gui::clLime, gui::clFuchsia};

// Within a range the lower half step comes second; under and on a tile the
// right half step comes third.
int sameLayerSlot(int dx, int dy) { return (dx == 2 ? rightSlots : leftSlots).first + (dy == 1); }
// Offsets -1 and 0 can share a slot, since two tiles of one layer that both overlap this one must
// stand at -1 and 1 in at least one direction. With dx = 1 and dy = -1 this gives 5 + 0 + 2 = 7;
// the other tile sees -1 and 1, and aboveSlot gives 9 + 1 + 0 = 10.
int belowSlot(int dx, int dy) { return belowSlots.first + (dy == 1) + 2 * (dx == 1); }
int aboveSlot(int dx, int dy) { return aboveSlots.first + (dy == 1) + 2 * (dx == 1); }

// Links a new tile with the tiles of the layer below or above that it overlaps.
void linkStacked(TTile& tile, TLayer& other, int (*mySlot)(int, int), int (*theirSlot)(int, int)) {
    for (TTile* t = other.tiles; t; t = t->next) {
        int dx = t->x - tile.x, dy = t->y - tile.y;
        if (!tilesOverlap(dx, dy)) continue;
        tile.neighbour(mySlot(dx, dy)) = t;
        t->neighbour(theirSlot(-dx, -dy)) = &tile;
    }
}

// Clears the slot of n that refers back to t.
void unlinkBack(TTile& n, const TTile& t) {
    // An offset picks exactly one slot, so t stands in n at most once and the first hit ends the
    // search.
    for (int k : allSlots)
        if (n.neighbour(k) == &t) {
            n.neighbour(k) = nullptr;
            return;
        }
}

}  // namespace

TBoard::TBoard() : layerColours(defaultColours) {
    TLayer* previous = nullptr;
    for (int number = 1; number <= layerCount; ++number) {
        auto* layer = new TLayer;
        layer->number = number;
        if (previous) {
            previous->above = layer;
            layer->below = previous;
        } else {
            firstLayer = layer;
        }
        previous = layer;
    }
    currentLayer = firstLayer;
}

TBoard::~TBoard() { freeBoard(*this); }

// A number below 1 gives the bottom layer, one above 7 gives null.
TLayer* TBoard::layer(int number) const {
    TLayer* l = firstLayer;
    for (int i = 1; l && i < number; ++i) l = l->above;
    return l;
}

void addTile(TBoard& board, std::int8_t x, std::int8_t y, TLayer& layer) {
    TTile* last = nullptr;
    for (TTile* t = layer.tiles; t; t = t->next) {
        // Tested before anything changes, so a refused tile leaves counts, links and hooks
        // untouched.
        if (tilesOverlap(x - t->x, y - t->y)) return;
        last = t;
    }
    auto* tile = new TTile;
    tile->x = x;
    tile->y = y;
    tile->layer = &layer;
    (last ? last->next : layer.tiles) = tile;
    ++board.tileCount;
    ++layer.tileCount;
    tile->order = layer.tileCount;
    // The hook sees the tile in its chain and in both counts, but not yet its links or its place
    // in the free list.
    if (board.onTilePlaced) board.onTilePlaced(layer);

    for (TTile* t = layer.tiles; t; t = t->next) {
        if (t == tile) continue;
        int dx = t->x - x, dy = t->y - y;
        // Nearer tiles were refused above, and at dy of 2 or -2 the tiles meet only at a corner,
        // which blocks no side.
        if ((dx == 2 || dx == -2) && dy >= -1 && dy <= 1) {
            tile->neighbour(sameLayerSlot(dx, dy)) = t;
            t->neighbour(sameLayerSlot(-dx, -dy)) = tile;
        }
    }
    if (layer.below) linkStacked(*tile, *layer.below, belowSlot, aboveSlot);
    if (layer.above) linkStacked(*tile, *layer.above, aboveSlot, belowSlot);
    updateFreeTiles(*tile, layer, true);
}

bool isTileFree(const TTile& t) {
    return isFreeBy([&](int slot) { return t.neighbour(slot) != nullptr; });
}

// Lists t once if it is free, at the end, and unlists it if not. With revisit, neighbours beside
// and below that t now blocks are unlisted too; tiles above are left out because what lies under a
// tile never decides whether it is free. The inner calls pass false, so the recursion stops after
// one step.
void updateFreeTiles(TTile& t, TLayer& layer, bool revisit) {
    if (isTileFree(t)) {
        TFreeNode** link = &layer.freeTiles;
        while (*link && (*link)->tile != &t) link = &(*link)->next;
        if (!*link) *link = new TFreeNode{nullptr, &t};
    } else {
        unlistFreeTile(t, layer);
    }
    if (!revisit) return;
    for (int k : besideOrBelowSlots) {
        TTile* n = t.neighbour(k);
        if (!n || isTileFree(*n)) continue;
        TLayer* home = besideSlots.holds(k) ? &layer : layer.below;
        if (home) updateFreeTiles(*n, *home, false);
    }
}

// Walks the links themselves, so the head needs no special case; a tile that is not listed changes
// nothing.
void unlistFreeTile(const TTile& t, TLayer& layer) {
    for (TFreeNode** link = &layer.freeTiles; *link; link = &(*link)->next) {
        if ((*link)->tile != &t) continue;
        TFreeNode* node = *link;
        *link = node->next;
        delete node;
        return;
    }
}

// Needs a current layer, which freeBoard sets to null.
void removeTileAtCursor(TBoard& board) {
    TLayer& layer = *board.currentLayer;
    TTile* previous = nullptr;
    TTile* tile = layer.tiles;
    while (tile && !(tile->x == board.cursorCell.x && tile->y == board.cursorCell.y)) {
        previous = tile;
        tile = tile->next;
    }
    if (!tile) return;

    const TTile gone = *tile;  // its links, read after it is deleted
    // The back links hold the address of the tile itself, so the comparison takes *tile and not
    // the copy.
    for (int k : allSlots)
        if (TTile* n = gone.neighbour(k)) unlinkBack(*n, *tile);
    (previous ? previous->next : layer.tiles) = tile->next;
    --board.tileCount;
    --layer.tileCount;
    // At this point the tile is out of the chain and the counts but still allocated, and its free
    // node is still listed.
    if (board.onTileRemoved) board.onTileRemoved();
    unlistFreeTile(*tile, layer);
    delete tile;
    // Only these tiles can gain freedom from the removal, and their links were cut above, so
    // isTileFree now answers for the new position.
    for (int k : besideOrBelowSlots) {
        TTile* n = gone.neighbour(k);
        TLayer* home = besideSlots.holds(k) ? &layer : layer.below;
        if (n && home) updateFreeTiles(*n, *home, false);
    }
}

// The lifted tiles keep their own old links, which no longer describe the board; only the links
// pointing back from other layers are cut.
TTile* liftLayer(TBoard& board, TLayer& layer) {
    TTile* chain = layer.tiles;
    board.tileCount -= layer.tileCount;
    layer.tiles = nullptr;
    // With the chain already taken off the layer, this frees the free nodes and spares the tiles.
    freeLayerLists(layer);
    layer.tileCount = 0;
    layer.freeTiles = nullptr;
    for (TTile* t = chain; t; t = t->next)
        for (int k : stackedSlots) {
            TTile* n = t->neighbour(k);
            if (!n) continue;
            unlinkBack(*n, *t);
            if (belowSlots.holds(k) && layer.below) updateFreeTiles(*n, *layer.below, false);
        }
    return chain;
}

// Leaves both list heads as they were, so the caller must reset them or delete the layer.
void freeLayerLists(TLayer& layer) {
    for (TFreeNode* node = layer.freeTiles; node;) {
        TFreeNode* next = node->next;
        delete node;
        node = next;
    }
    for (TTile* t = layer.tiles; t;) {
        TTile* next = t->next;
        delete t;
        t = next;
    }
}

void freeBoard(TBoard& board) {
    for (TLayer* layer = board.firstLayer; layer;) {
        TLayer* above = layer->above;
        freeLayerLists(*layer);
        delete layer;
        layer = above;
    }
    // With the heads null, a second call, as from the destructor after the window's close, finds
    // no layers to free.
    board.firstLayer = board.currentLayer = nullptr;
    board.tileCount = 0;
}
