#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

#include "analysis/numbering.h"
#include "analysis/pruning.h"
#include "analysis/search.h"
#include "analysis/solver.h"
#include "platform/os/random.h"
#include "tests/core/boards.h"
#include "tests/search/hard_boards.h"

using boards::place;

namespace {

std::vector<int> orders(const TBoard& b, int layer) {
    std::vector<int> out;
    for (const TTile* t : boards::tileList(b, layer)) out.push_back(t->order);
    return out;
}

// 144 loose tiles on layer 1, none touching another.
void fillLooseLayer(TBoard& b) {
    for (int x = 1; x <= 47; x += 2)
        for (int y = 1; y <= 11; y += 2) place(b, 1, x, y);
}

std::vector<const TTile*> removal(const TBoard& b) {
    return {b.removalOrder.begin() + 1, b.removalOrder.begin() + 1 + b.tileCount};
}

}  // namespace

TEST(Numbering, LeftEdgeFirstThenLowestOnTheBoard) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> tiles;  // placing order
        std::vector<int> expected;               // order of each, same order
    };
    const Case cases[] = {
        {"single", {{5, 5}}, {1}},
        {"side by side, right placed first", {{7, 5}, {5, 5}}, {2, 1}},
        {"one above the other: lower first", {{5, 3}, {5, 5}}, {2, 1}},
        {"apart on one row: placing order", {{9, 5}, {5, 5}}, {1, 2}},
        {"staircase falling to the right", {{9, 7}, {7, 6}, {5, 5}}, {3, 2, 1}},
        {"lower free tile beats a left chain", {{1, 1}, {3, 1}, {9, 9}}, {2, 3, 1}},
    };
    for (const Case& c : cases) {
        TBoard b;
        for (auto [x, y] : c.tiles) place(b, 1, x, y);
        numberTiles(*b.firstLayer);
        EXPECT_EQ(orders(b, 1), c.expected) << c.name;
        numberTiles(*b.firstLayer);
        EXPECT_EQ(orders(b, 1), c.expected) << c.name << " (again)";
    }
}

TEST(Numbering, AFullLayerOf144Tiles) {
    TBoard b;
    fillLooseLayer(b);
    ASSERT_EQ(b.firstLayer->tileCount, 144);
    numberTiles(*b.firstLayer);
    std::vector<int> got = orders(b, 1);
    std::sort(got.begin(), got.end());
    for (int i = 0; i < 144; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], i + 1);
}

TEST(Search, TwoSideBySideInFreeListOrder) {
    TBoard b;
    TTile* a = place(b, 1, 4, 2);
    TTile* c = place(b, 1, 2, 2);
    platform::Random random;
    ASSERT_EQ(findRemovalOrder(b, random), SearchResult::found);
    EXPECT_EQ(removal(b), (std::vector<const TTile*>{a, c}));
}

TEST(Search, FourInARowTakesTheEndsFirst) {
    TBoard b;
    TTile* t1 = place(b, 1, 1, 1);
    TTile* t4 = place(b, 1, 7, 1);
    TTile* t2 = place(b, 1, 3, 1);
    TTile* t3 = place(b, 1, 5, 1);
    // Layer's free list is t1, t4: the ends; then t2 beside t1 first.
    for (std::uint32_t seed : {0u, 12345u, 0xdeadbeefu}) {
        platform::Random random{seed};
        ASSERT_EQ(findRemovalOrder(b, random), SearchResult::found);
        EXPECT_EQ(removal(b), (std::vector<const TTile*>{t1, t4, t2, t3})) << seed;
    }
}

TEST(Search, UnclearableBoards) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, int>> tiles;
    };
    const Case cases[] = {
        {"stacked pair", {{1, 5, 5}, {2, 5, 5}}},
        {"three in a row", {{1, 1, 1}, {1, 3, 1}, {1, 5, 1}}},
        {"tower of three with one partner", {{1, 5, 5}, {2, 5, 5}, {3, 5, 5}, {1, 20, 5}}},
        {"tower of seven with five partners",
         {{1, 5, 5}, {2, 5, 5}, {3, 5, 5}, {4, 5, 5}, {5, 5, 5}, {6, 5, 5}, {7, 5, 5},
          {1, 20, 1}, {1, 20, 5}, {1, 20, 9}, {1, 26, 1}, {1, 26, 5}}},
        {"single", {{1, 5, 5}}},
    };
    for (const Case& c : cases) {
        TBoard b;
        for (auto [l, x, y] : c.tiles) place(b, l, x, y);
        auto before = b.removalOrder;
        platform::Random random;
        EXPECT_EQ(findRemovalOrder(b, random), SearchResult::unclearable) << c.name;
        EXPECT_EQ(b.removalOrder, before) << c.name;
        for (TLayer* l = b.firstLayer; l; l = l->above)
            for (TTile* t = l->tiles; t; t = t->next) {
                EXPECT_EQ(t->removed, 0) << c.name;
                bool listed = false;
                for (TFreeNode* f = l->freeTiles; f; f = f->next) listed = listed || f->tile == t;
                EXPECT_EQ(t->pooled, listed ? 1 : 0) << c.name;
            }
    }
}

TEST(Search, AnOddBoardIsAnsweredAtOnce) {
    // 143 loose tiles: an exhaustive search would never end.
    TBoard b;
    fillLooseLayer(b);
    b.currentLayer = b.firstLayer;
    b.cursorCell = {1, 1};
    removeTileAtCursor(b);
    ASSERT_EQ(b.tileCount, 143);
    platform::Random random;
    EXPECT_EQ(findRemovalOrder(b, random), SearchResult::unclearable);
}

TEST(Search, ATileFreedByBothOfAPairEntersThePoolOnce) {
    // m is a's right neighbour and rests under b: taking a and b frees it twice over.
    TBoard board;
    TTile* m = place(board, 1, 5, 5);
    TTile* a = place(board, 1, 3, 5);
    TTile* b = place(board, 2, 5, 5);
    TTile* far = place(board, 1, 20, 5);
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        platform::Random random{seed};
        ASSERT_EQ(findRemovalOrder(board, random), SearchResult::found);
        std::vector<const TTile*> got = removal(board);
        std::sort(got.begin(), got.end());
        std::vector<const TTile*> all{m, a, b, far};
        std::sort(all.begin(), all.end());
        EXPECT_EQ(got, all) << seed;
    }
}

namespace {

// The exact solver's walk rebuilt on the board by the one rule of a free tile
// (isFreeBy): with every idea of the solver off it enters each position that
// pairs of free tiles reach, in the order of its tiles (top layer first), and
// cuts a position only where the stack bound, which stays on, holds or where
// no pair is free. The tiles taken off are marked by their removed flags,
// which the solver never reads.
class RuleWalk {
public:
    explicit RuleWalk(TBoard& board) : tiles_(tilesTopLayerFirst(board)), left_(static_cast<int>(tiles_.size())) {
        for (TTile* t : tiles_) t->removed = 0;
    }

    // True when it clears the board; the pairs taken are then in `order`.
    bool walk() {
        ++nodes;
        if (left_ == 0) return true;
        if (2 * tallestStack() > left_) {
            stackCuts.push_back(position());
            return false;
        }
        std::vector<TTile*> free;
        for (TTile* t : tiles_)
            if (!t->removed && isFreeBy([&](int slot) {
                    const TTile* n = t->neighbour(slot);
                    return n && !n->removed;
                }))
                free.push_back(t);
        if (free.size() < 2) {
            stuckCuts.push_back(position());
            return false;
        }
        for (std::size_t i = 0; i < free.size(); ++i)
            for (std::size_t j = i + 1; j < free.size(); ++j) {
                take(free[i], free[j], 1);
                const bool cleared = walk();
                take(free[i], free[j], 0);
                if (cleared) {
                    order.insert(order.begin(), {free[i], free[j]});
                    return true;
                }
            }
        return false;
    }

    std::int64_t nodes = 0;
    std::vector<std::vector<const TTile*>> stuckCuts, stackCuts;  // the tiles left at each, sorted
    std::vector<const TTile*> order;

private:
    void take(TTile* a, TTile* b, std::uint8_t gone) {
        a->removed = b->removed = gone;
        left_ += gone ? -2 : 2;
    }
    static int height(const TTile* t) {
        int h = 0;
        for (int k : aboveSlots)
            if (const TTile* n = t->neighbour(k); n && !n->removed) h = std::max(h, height(n));
        return h + 1;
    }
    int tallestStack() const {
        int h = 0;
        for (const TTile* t : tiles_)
            if (!t->removed) h = std::max(h, height(t));
        return h;
    }
    std::vector<const TTile*> position() const {
        std::vector<const TTile*> left;
        for (const TTile* t : tiles_)
            if (!t->removed) left.push_back(t);
        std::sort(left.begin(), left.end());
        return left;
    }

    std::vector<TTile*> tiles_;
    int left_;
};

}  // namespace

TEST(Solver, ItsFreeTilesAreTheBoardsRuleAtEveryPosition) {
    // The solver keeps its free tiles in bit sets of its own. Had it one tile
    // free or held where the rule says otherwise, at any position, its walk
    // would part from the rule's: other positions entered, other cuts, another
    // order or answer.
    using namespace searchboards;
    const SolverOptions none{.ordering = false, .childLookup = false, .sleepSets = false, .looseTokens = false,
                             .schedule = false, .sides = false, .twins = false};
    int cleared = 0, dead = 0, stuck = 0, stacked = 0;
    std::int64_t entered = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        // Piles in small fields: stacked, walled in, and large enough that
        // the walk goes far before an answer.
        const auto [width, height] = std::array<std::pair<int, int>, 4>{{{3, 3}, {3, 4}, {4, 3}, {5, 3}}}[seed % 4];
        Tiles tiles = randomPile(10 + 2 * static_cast<int>(seed / 4 % 6), seed, width, height);  // 10 to 20
        if (tiles.size() % 2 != 0) tiles.pop_back();
        TBoard b;
        build(b, tiles);
        std::vector<std::vector<const TTile*>> solverStuck, solverStack;
        const SolverWatcher watch = [&](SolverCut cut, const std::vector<const TTile*>& left) {
            std::vector<const TTile*> sorted = left;
            std::sort(sorted.begin(), sorted.end());
            if (cut == SolverCut::stuck) solverStuck.push_back(sorted);
            if (cut == SolverCut::stack) solverStack.push_back(sorted);
        };
        SolverStats stats;
        const SearchResult result = solveExactly(b, 10'000'000, &stats, none, &watch);
        RuleWalk rule(b);
        const bool clears = rule.walk();
        ASSERT_EQ(result, clears ? SearchResult::found : SearchResult::unclearable) << "seed " << seed;
        EXPECT_EQ(stats.nodes, rule.nodes) << "seed " << seed;
        EXPECT_EQ(solverStuck, rule.stuckCuts) << "seed " << seed;
        EXPECT_EQ(solverStack, rule.stackCuts) << "seed " << seed;
        if (clears) {
            const std::vector<const TTile*> order(b.removalOrder.begin() + 1, b.removalOrder.begin() + 1 + b.tileCount);
            EXPECT_EQ(order, rule.order) << "seed " << seed;
        }
        (clears ? cleared : dead) += 1;
        stuck += static_cast<int>(rule.stuckCuts.size());
        stacked += static_cast<int>(rule.stackCuts.size());
        entered += rule.nodes;
    }
    // Thousands of positions, both answers and both kinds of cut.
    EXPECT_GT(entered, 2000);
    EXPECT_GT(cleared, 50);
    EXPECT_GT(dead, 50);
    EXPECT_GT(stuck, 100);
    EXPECT_GT(stacked, 100);
}
