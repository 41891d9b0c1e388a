// The save's randomised search for an order of removal, and the hand-over to
// the exact solver: the one entry (findRemovalOrder) that the editor's save,
// `generator` and ridlayout's deals all go through.
#include "analysis/search.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "analysis/pruning.h"
#include "platform/os/random.h"

void TPool::shuffle(platform::Random& random) {
    if (count < 3) return;
    for (int swaps = 1; swaps < count; ++swaps) {
        auto n = static_cast<std::uint32_t>(count);
        std::uint32_t a = random(n) + 1;
        std::uint32_t b;
        do b = random(n) + 1;
        while (b == a);
        std::swap(at[a], at[b]);
    }
}

bool isNewlyFree(const TTile& t) {
    if (t.removed || t.pooled) return false;
    return isFreeBy([&](int slot) {
        const TTile* n = t.neighbour(slot);
        return n && !n->removed;
    });
}

namespace {

// The tiles beside and under one just taken off that it has freed join the
// pool. The slots above need no test: nothing left lies on a free tile.
void addNewlyFree(TPool& pool, const TTile& takenOff) {
    for (int k : besideOrBelowSlots) {
        TTile* n = takenOff.neighbour(k);
        if (n && isNewlyFree(*n)) pool.add(n);
    }
}

// The free tiles, layer by layer from the first upward, each list in its
// order; every tile's search flags cleared first.
TPool firstPool(TBoard& board) {
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (TTile* t = layer->tiles; t; t = t->next) t->removed = t->pooled = 0;
    TPool pool;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (TFreeNode* node = layer->freeTiles; node && pool.count < maxTiles; node = node->next) pool.add(node->tile);
    return pool;
}

struct Search {
    TBoard& board;
    platform::Random& random;
    std::int64_t budget;
    SearchStats stats;
    SearchPosition position;
    DeadPositions dead;
    bool solutionFound = false;
    bool gaveUp = false;

    Search(TBoard& b, platform::Random& r, std::int64_t nodeBudget, const PruneWatcher* watch)
        : board(b), random(r), budget(nodeBudget), position(b), dead(position, stats, watch) {}

    // One level, on its own copy of the pool: the caller has just taken off
    // the pair at positions first and second (0 and 0 at the top), and this
    // level chooses pair number depth.
    void searchPairs(TPool pool, int first, int second, int depth) {
        if (++stats.nodes > budget) {
            gaveUp = true;
            return;
        }
        if (first != 0) {
            // The larger position first, so that the smaller still points at its tile.
            pool.take(std::max(first, second));
            pool.take(std::min(first, second));
        }
        // While tiles are left one of them is free, so an empty pool is a cleared board.
        solutionFound = pool.count == 0;
        if (solutionFound || pool.count < 2 || dead.isDead(position)) return;
        pool.shuffle(random);
        for (int i = 1; i < pool.count; ++i)
            for (int j = i + 1; j <= pool.count; ++j)
                if (tryPair(pool, i, j, depth) || gaveUp) return;
        // Every pair was tried and none led to a cleared board.
        dead.rememberDead(position);
    }

    // Takes off the pair at positions i and j and searches on. True when that
    // cleared the board, the pair then written to removalOrder; otherwise the
    // pool and the flags are as they were.
    bool tryPair(TPool& pool, int i, int j, int depth) {
        TTile* a = pool.at[static_cast<std::size_t>(i)];
        TTile* b = pool.at[static_cast<std::size_t>(j)];
        position.takeOff(a, b);
        int noted = pool.count;
        addNewlyFree(pool, *a);
        addNewlyFree(pool, *b);
        searchPairs(pool, i, j, depth + 1);
        if (solutionFound) {
            board.removalOrder[static_cast<std::size_t>(2 * depth - 1)] = a;
            board.removalOrder[static_cast<std::size_t>(2 * depth)] = b;
            return true;
        }
        // Undo: the tiles the pair freed leave the pool, last first, and the
        // pair comes back, still at i and j of this level's pool.
        while (pool.count > noted) pool.take(pool.count);
        position.putBack(a, b);
        a->pooled = 1;
        b->pooled = 1;
        return false;
    }
};

}  // namespace

SearchResult findRemovalOrder(TBoard& board, platform::Random& random, SearchStats* stats, const PruneWatcher* watch) {
    TPool pool = firstPool(board);
    // Pairs never clear an odd count; no need to try every order to see it.
    if (board.tileCount % 2 != 0) {
        if (stats) *stats = SearchStats{};
        return SearchResult::unclearable;
    }
    // Boards beyond the solver's reach (the save never asks for them) get the
    // whole budget in the randomised search.
    bool solverTakes = board.tileCount <= solverCapacity;
    std::int64_t firstBudget = solverTakes ? std::min(firstStageNodeBudget, searchNodeBudget) : searchNodeBudget;
    auto search = std::make_unique<Search>(board, random, firstBudget, watch);
    search->searchPairs(pool, 0, 0, 1);
    SearchStats done = search->stats;
    done.stage = 1;
    SearchResult result = search->solutionFound ? SearchResult::found
                          : search->gaveUp      ? SearchResult::gaveUp
                                                : SearchResult::unclearable;
    if (result == SearchResult::gaveUp && solverTakes) {
        std::int64_t spent = std::min(done.nodes, firstBudget);
        done.stage = 2;
        result = solveExactly(board, searchNodeBudget - spent, &done.solver);
    }
    if (stats) *stats = done;
    return result;
}
