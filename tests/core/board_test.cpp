/*
 * Builds small boards tile by tile and checks what the board code keeps in step after a change:
 * the links between neighbouring tiles, the tile and free lists of the layers, and the tile
 * counts. A tile covers two columns and two rows, so tiles at x 5 and 7 touch while tiles at 5 and
 * 6 overlap. The lists are compared as pointers in sequence, which pins their order as well as
 * their members. removeTileAtCursor acts on currentLayer and cursorCell; a new board starts on
 * layer 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/board.h"
#include "tests/core/boards.h"

using boards::freeList;
using boards::place;
using boards::tileList;

TEST(Board, StartsWithSevenChainedEmptyLayers) {
    TBoard b;
    TLayer* l = b.firstLayer;
    for (int n = 1; n <= 7; ++n, l = l->above) {
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->number, n);
        EXPECT_EQ(l->tiles, nullptr);
        if (l->above) {
            EXPECT_EQ(l->above->below, l);
        }
    }
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(b.currentLayer, b.firstLayer);
    EXPECT_EQ(b.cursorCell, (TCell{1, 1}));
}

TEST(Board, RefusesOverlapInTheSameLayerOnly) {
    TBoard b;
    ASSERT_NE(place(b, 1, 5, 5), nullptr);
    // One step in either direction still shares a cell with the first tile: placed at (6,6), the
    // new one would meet its corner.
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}, {-1, 0}, {1, -1}, {0, 1}})
        EXPECT_EQ(place(b, 1, 5 + dx, 5 + dy), nullptr) << dx << "," << dy;
    EXPECT_NE(place(b, 2, 5, 5), nullptr);
    EXPECT_EQ(b.tileCount, 2);
}

// (layer and offset of the new tile from a) -> slot in the new tile, slot in a.
struct LinkCase {
    int layer, dx, dy, newSlot, oldSlot;
};

// Slots 1 and 2 are the left side, 3 and 4 the right, 5 to 8 below, 9 to 12 above. In the first
// case the new tile at (7,6) has a on its left one row higher, slot 1, and a has it on its right
// one row lower, slot 4. Tiles in the same row use slots 1 and 3.
TEST(Board, LinksNeighboursSymmetricallyBySlot) {
    const LinkCase cases[] = {
        {1, 2, 1, 1, 4},   {1, 2, -1, 2, 3},   {1, 2, 0, 1, 3},   {1, -2, 0, 3, 1},  {1, -2, 1, 3, 2},
        {2, 0, 0, 5, 9},   {2, 1, 1, 5, 12},   {2, -1, -1, 8, 9}, {2, -1, 1, 7, 10}, {2, 1, -1, 6, 11},
    };
    for (const LinkCase& c : cases) {
        TBoard b;
        TTile* a = place(b, 1, 5, 5);
        TTile* t = place(b, c.layer, 5 + c.dx, 5 + c.dy);
        ASSERT_NE(t, nullptr);
        for (int s = 1; s <= 12; ++s) {
            EXPECT_EQ(t->neighbours[s], s == c.newSlot ? a : nullptr) << "new slot " << s;
            EXPECT_EQ(a->neighbours[s], s == c.oldSlot ? t : nullptr) << "old slot " << s;
        }
    }
}

TEST(Board, LinksFromAboveWhenPlacedUnderneathLater) {
    TBoard b;
    TTile* top = place(b, 2, 5, 5);
    TTile* under = place(b, 1, 6, 6);
    EXPECT_EQ(under->neighbours[9], top);
    EXPECT_EQ(top->neighbours[8], under);
    EXPECT_EQ(freeList(b, 1).size(), 0u);
}

// The order is the layer's count after placing: with a gone one tile is left, so c becomes 2 and
// not 3.
TEST(Board, OrderCountsTheLayerWhenPlaced) {
    TBoard b;
    TTile* a = place(b, 1, 1, 1);
    TTile* t2 = place(b, 1, 5, 1);
    EXPECT_EQ(a->order, 1);
    EXPECT_EQ(t2->order, 2);
    b.cursorCell = {1, 1};
    removeTileAtCursor(b);
    TTile* c = place(b, 1, 9, 1);
    EXPECT_EQ(c->order, 2);
    EXPECT_EQ(tileList(b, 1), (std::vector<const TTile*>{t2, c}));
}

TEST(FreeTiles, ListKeepsTheOrderTilesEnteredIt) {
    TBoard b;
    TTile* a = place(b, 1, 1, 1);
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{a}));
    TTile* t = place(b, 1, 3, 1);
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{a, t}));
    TTile* c = place(b, 1, 5, 1);
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{a, c}));

    // A free tile already listed keeps its place.
    updateFreeTiles(*a, *b.firstLayer, false);
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{a, c}));

    TTile* top = place(b, 2, 1, 1);
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{c}));
    EXPECT_EQ(freeList(b, 2), (std::vector<const TTile*>{top}));

    // Without c, t has a neighbour on its left only and is listed again; a stays out because top
    // lies on it.
    b.cursorCell = {5, 1};
    removeTileAtCursor(b);
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{t}));
}

// A free tile has nothing on it and at least one side open; contact along half an edge closes a
// side just as a full one does.
TEST(FreeTiles, FreedomRule) {
    TBoard b;
    TTile* t = place(b, 1, 5, 5);
    place(b, 1, 3, 6);  // slot 2: left, a row lower
    EXPECT_TRUE(isTileFree(*t));
    place(b, 1, 7, 4);  // slot 3: right, a row higher
    EXPECT_FALSE(isTileFree(*t));

    TBoard quarter;
    TTile* q = place(quarter, 1, 5, 5);
    place(quarter, 2, 6, 6);  // overlaps only a quarter of it
    EXPECT_FALSE(isTileFree(*q));

    TBoard under;
    place(under, 1, 5, 5);
    TTile* onTop = place(under, 2, 5, 5);
    EXPECT_TRUE(isTileFree(*onTop));
}

TEST(FreeTiles, TheRuleBySlots) {
    // isFreeBy, which every view of a position asks, by the slots that hold a tile.
    struct Case {
        const char* name;
        std::vector<int> held;  // slots with a tile in them
        bool free;
    };
    const Case cases[] = {
        {"alone", {}, true},
        {"a tile on it, square", {9}, false},
        {"a tile on it, a half step right and down", {12}, false},
        {"left only, both half steps", {1, 2}, true},
        {"right only, the lower half step", {4}, true},
        {"left and right", {2, 3}, false},
        {"lying on four", {5, 6, 7, 8}, true},
        {"held between, lying on four", {1, 4, 5, 6, 7, 8}, false},
    };
    for (const Case& c : cases) {
        const auto there = [&](int slot) { return std::find(c.held.begin(), c.held.end(), slot) != c.held.end(); };
        EXPECT_EQ(isFreeBy(there), c.free) << c.name;
    }
}

TEST(Removal, ClearsBackLinksAndRelistsFreedNeighbours) {
    TBoard b;
    TTile* a = place(b, 1, 1, 1);
    place(b, 1, 3, 1);
    TTile* c = place(b, 1, 5, 1);
    b.cursorCell = {3, 1};
    removeTileAtCursor(b);
    EXPECT_EQ(a->neighbours[3], nullptr);
    EXPECT_EQ(c->neighbours[1], nullptr);
    // Both ends were free before the removal too, so it must not list them a second time.
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{a, c}));
    EXPECT_EQ(tileList(b, 1), (std::vector<const TTile*>{a, c}));
    EXPECT_EQ(b.tileCount, 2);

    // A tile on layer 2 over d: d is free again once it goes.
    TBoard s;
    TTile* d = place(s, 1, 5, 5);
    TTile* above = place(s, 3, 5, 5);
    place(s, 2, 5, 5);
    s.currentLayer = s.layer(2);
    s.cursorCell = {5, 5};
    removeTileAtCursor(s);
    EXPECT_EQ(d->neighbours[9], nullptr);
    EXPECT_EQ(above->neighbours[5], nullptr);
    // The tile on layer 3 still stands over d, but only the next layer up can hold a tile down.
    EXPECT_EQ(freeList(s, 1), (std::vector<const TTile*>{d}));
    EXPECT_EQ(freeList(s, 3), (std::vector<const TTile*>{above}));
}

// The cursor must hold the tile's own x and y: (6,5) and (5,6) are cells that the tile covers, yet
// nothing goes. The right cell on the wrong layer does nothing either.
TEST(Removal, NeedsATileExactlyAtTheCursor) {
    TBoard b;
    place(b, 1, 5, 5);
    int removals = 0;
    b.onTileRemoved = [&] { ++removals; };
    for (TCell cell : {TCell{6, 5}, TCell{5, 6}, TCell{1, 1}}) {
        b.cursorCell = cell;
        removeTileAtCursor(b);
    }
    b.currentLayer = b.layer(2);
    b.cursorCell = {5, 5};
    removeTileAtCursor(b);
    EXPECT_EQ(b.tileCount, 1);
    EXPECT_EQ(removals, 0);
}

TEST(Lift, DetachesALayerAndFreesWhatItCovered) {
    TBoard b;
    TTile* low = place(b, 1, 5, 5);
    place(b, 2, 5, 5);
    place(b, 2, 7, 5);
    TTile* high = place(b, 3, 6, 5);
    // The layer's tiles come back as a chain through next and now belong to the caller, who
    // deletes them below.
    TTile* chain = liftLayer(b, *b.layer(2));
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->next, nullptr);
    EXPECT_EQ(chain->next->next, nullptr);
    EXPECT_EQ(b.tileCount, 2);
    EXPECT_EQ(b.layer(2)->tiles, nullptr);
    EXPECT_EQ(b.layer(2)->freeTiles, nullptr);
    EXPECT_EQ(low->neighbours[9], nullptr);
    for (int s = 5; s <= 8; ++s) EXPECT_EQ(high->neighbours[s], nullptr);
    EXPECT_EQ(freeList(b, 1), (std::vector<const TTile*>{low}));
    // Placed again one column on, the layer links to its new neighbours.
    for (TTile* t = chain; t;) {
        TTile* next = t->next;
        addTile(b, static_cast<std::int8_t>(t->x + 1), t->y, *b.layer(2));
        delete t;
        t = next;
    }
    // The first tile moved from (5,5) to (6,5): half a tile to the right over low, slot 11, and
    // squarely under high, slot 5. It heads the new list because the chain kept the placing order.
    EXPECT_EQ(low->neighbours[11], b.layer(2)->tiles);
    EXPECT_EQ(high->neighbours[5], b.layer(2)->tiles);
    EXPECT_EQ(liftLayer(b, *b.layer(4)), nullptr);
    EXPECT_EQ(b.tileCount, 4);
}

// Each layer takes 20 columns by 7 rows, 140 tiles, past the 127 of a signed byte; the two
// together make 280, past the 255 of an unsigned one.
TEST(Board, CountsStayExactPastTheByteRange) {
    TBoard b;
    for (int layer = 1; layer <= 2; ++layer)
        for (int x = 1; x <= 40; x += 2)
            for (int y = 1; y <= 14; y += 2) place(b, layer, x, y);
    EXPECT_EQ(b.layer(1)->tileCount, 140);
    EXPECT_EQ(b.tileCount, 280);
}
