/*
 * Rebuilds from tile positions what a board's links and free lists ought to be, and throws a
 * Finding at the first difference from what the board stores. The check runs in stages that lean
 * on each other: the layer chain is proved first, then each layer's list, count and overlaps, and
 * only then links and free tiles. The last stage needs every layer's list at hand, since a tile
 * links to the layers below and above it. A sorted list of positions is offered as well, for
 * comparing boards regardless of placing order.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "fuzz/checks.h"

namespace fuzz {

void fail(const std::string& what) { throw Finding(what); }

namespace {

// More records than any list can hold: a list this long has a cycle.
constexpr int listLimit = 4096;

// Keeps the layer's own order, which the placing-order check relies on later. The limit is tested
// before each record is added, so a cyclic list ends in a finding rather than an endless loop.
std::vector<const TTile*> listOf(const TLayer& layer, const std::string& where) {
    std::vector<const TTile*> out;
    for (const TTile* t = layer.tiles; t; t = t->next) {
        require(static_cast<int>(out.size()) < listLimit, where + ": tile list of a layer has a cycle");
        out.push_back(t);
    }
    return out;
}

using Slots = std::array<const TTile*, 13>;

// The slots a tile's links must hold, found from positions.
Slots expectedSlots(const TTile& t, const std::vector<const TTile*>& same, const std::vector<const TTile*>* below,
                    const std::vector<const TTile*>* above, const std::string& where) {
    // Slot 0 stays unused. Slots 1 to 4 are for the same layer, 5 to 8 for the layer below and 9
    // to 12 for the one above.
    Slots s{};
    auto put = [&](int slot, const TTile* n) {
        // Two tiles fitting one slot would be at most one cell apart both ways and so overlap,
        // which checkBoard has already ruled out for every layer.
        require(!s[static_cast<std::size_t>(slot)], where + ": two tiles for one slot");
        s[static_cast<std::size_t>(slot)] = n;
    };
    for (const TTile* n : same) {
        if (n == &t) continue;
        const int dx = n->x - t.x, dy = n->y - t.y;
        // Side neighbours stand exactly two columns away and at most one row off. Left gives 1 or
        // 2, right 3 or 4, the higher number when the neighbour is one row further down: dx 2 and
        // dy 1 give 1 + 2 + 1 = 4.
        if ((dx == 2 || dx == -2) && std::abs(dy) <= 1) put(1 + 2 * (dx == 2) + (dy == 1), n);
    }
    for (auto [list, base] : {std::pair{below, 5}, std::pair{above, 9}}) {
        if (!list) continue;
        for (const TTile* n : *list) {
            const int dx = n->x - t.x, dy = n->y - t.y;
            // Offsets -1 and 0 share a slot and only 1 moves to another, so a tile below at dx 0,
            // dy 1 goes to 5 + 1 = 6.
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1) put(base + (dy == 1) + 2 * (dx == 1), n);
        }
    }
    return s;
}

// A tile is free with nothing above it and at least one side, left or right, wholly empty. Slots 2
// and 3 filled block it; 1 and 2 filled do not.
bool freeBySlots(const Slots& s) {
    if (s[9] || s[10] || s[11] || s[12]) return false;
    return (!s[1] && !s[2]) || (!s[3] && !s[4]);
}

}  // namespace

void checkBoard(const TBoard& board, bool inPlacingOrder, const std::string& where) {
    std::array<const TLayer*, layerCount + 1> layers{};
    int n = 0;
    const TLayer* previous = nullptr;
    for (const TLayer* l = board.firstLayer; l; previous = l, l = l->above) {
        // Counting before the store keeps the index within the array and also ends a chain that
        // loops.
        require(++n <= layerCount, where + ": more than seven layers");
        require(l->number == n && l->below == previous, where + ": layer chain out of order");
        layers[static_cast<std::size_t>(n)] = l;
    }
    require(n == layerCount, where + ": fewer than seven layers");
    require(board.currentLayer && board.currentLayer == board.layer(board.currentLayer->number),
            where + ": the current layer is not one of the seven");

    std::array<std::vector<const TTile*>, layerCount + 2> lists{};
    int total = 0;
    for (int i = 1; i <= layerCount; ++i) {
        const TLayer& l = *layers[static_cast<std::size_t>(i)];
        const std::string at = where + ", layer " + std::to_string(i);
        lists[static_cast<std::size_t>(i)] = listOf(l, at);
        const auto& tiles = lists[static_cast<std::size_t>(i)];
        require(static_cast<int>(tiles.size()) == l.tileCount, at + ": tileCount is not the length of its list");
        total += l.tileCount;
        for (std::size_t a = 0; a < tiles.size(); ++a) {
            require(tiles[a]->layer == &l, at + ": a tile names another layer as its own");
            for (std::size_t b = a + 1; b < tiles.size(); ++b)
                require(std::abs(tiles[a]->x - tiles[b]->x) > 1 || std::abs(tiles[a]->y - tiles[b]->y) > 1,
                        at + ": two tiles overlap");
        }
    }
    require(total == board.tileCount, where + ": the board's tileCount is not the sum of its layers'");

    for (int i = 1; i <= layerCount; ++i) {
        const TLayer& l = *layers[static_cast<std::size_t>(i)];
        const std::string at = where + ", layer " + std::to_string(i);
        const auto& tiles = lists[static_cast<std::size_t>(i)];
        std::vector<const TTile*> free;
        for (const TTile* t : tiles) {
            const std::string tileAt = at + ", tile (" + std::to_string(t->x) + "," + std::to_string(t->y) + ")";
            const Slots want = expectedSlots(*t, tiles, i > 1 ? &lists[static_cast<std::size_t>(i - 1)] : nullptr,
                                             i < layerCount ? &lists[static_cast<std::size_t>(i + 1)] : nullptr, tileAt);
            // Empty slots are compared too, so a link left over from a removed tile is found.
            for (int k = 1; k <= 12; ++k) {
                const TTile* has = t->neighbours[static_cast<std::size_t>(k)];
                require(has == want[static_cast<std::size_t>(k)], tileAt + ": slot " + std::to_string(k) + " is wrong");
                if (!has) continue;
                // The partner holds this tile in the slot seen from its side.
                const int dx = t->x - has->x, dy = t->y - has->y;
                // The offsets are now seen from the partner, so left and right swap, as do below
                // and above. A partner in slot 4 sees this tile at dx -2, dy -1 and must hold it
                // in slot 1; one straight above, in slot 9, must hold it in slot 5.
                const int back = k <= 4 ? 1 + 2 * (dx == 2) + (dy == 1)
                                 : k <= 8 ? 9 + (dy == 1) + 2 * (dx == 1)
                                          : 5 + (dy == 1) + 2 * (dx == 1);
                require(has->neighbours[static_cast<std::size_t>(back)] == t, tileAt + ": a link is one-sided");
            }
            require(isTileFree(*t) == freeBySlots(want), tileAt + ": isTileFree disagrees with its links");
            if (freeBySlots(want)) free.push_back(t);
        }
        std::vector<const TTile*> listed;
        for (const TFreeNode* node = l.freeTiles; node; node = node->next) {
            require(static_cast<int>(listed.size()) < listLimit, at + ": free list has a cycle");
            listed.push_back(node->tile);
        }
        std::set<const TTile*> listedSet(listed.begin(), listed.end());
        // The set drops repeats, so a shorter set betrays a tile listed twice, which the
        // comparison below would miss.
        require(listedSet.size() == listed.size(), at + ": a tile is listed free twice");
        require(listedSet == std::set<const TTile*>(free.begin(), free.end()),
                at + ": the free list does not hold exactly the free tiles");
        // `free` was gathered along the tile list, so it is in that list's order.
        if (inPlacingOrder) require(listed == free, at + ": the free list is not in placing order");
    }
}

std::vector<Placed> tilesOf(const TBoard& board) {
    std::vector<Placed> out;
    for (const TLayer* l = board.firstLayer; l; l = l->above)
        for (const TTile* t = l->tiles; t; t = t->next) out.push_back({l->number, t->x, t->y});
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fuzz
