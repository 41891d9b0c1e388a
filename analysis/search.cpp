#include "analysis/search.h"

#include <algorithm>
#include <utility>

#include "platform/random.h"

namespace {

bool goneOrEmpty(const TTile* t) { return !t || t->removed; }

struct Search {
    TBoard& board;
    bool solutionFound = false;

    void searchPairs(TPool pool, int first, int second, int depth) {
        if (first != 0) {
            pool.take(std::max(first, second));
            pool.take(std::min(first, second));
        }
        solutionFound = pool.count == 0;
        if (solutionFound || pool.count < 2) return;
        pool.shuffle();
        for (int i = 1; i < pool.count; ++i)
            for (int j = i + 1; j <= pool.count; ++j) {
                TTile* a = pool.at[static_cast<std::size_t>(i)];
                TTile* b = pool.at[static_cast<std::size_t>(j)];
                a->removed = 1;
                b->removed = 1;
                int noted = pool.count;
                for (TTile* t : {a, b})
                    for (int k = 1; k <= 8; ++k) {
                        TTile* n = t->neighbours[static_cast<std::size_t>(k)];
                        if (n && isNewlyFree(*n)) pool.add(n);
                    }
                searchPairs(pool, i, j, depth + 1);
                if (solutionFound) {
                    board.removalOrder[static_cast<std::size_t>(2 * depth - 1)] = a;
                    board.removalOrder[static_cast<std::size_t>(2 * depth)] = b;
                    return;
                }
                while (pool.count > noted) pool.take(pool.count);
                a->removed = 0;
                b->removed = 0;
                a->pooled = 1;
                b->pooled = 1;
            }
    }
};

}  // namespace

void TPool::shuffle() {
    if (count < 3) return;
    for (int swaps = 1; swaps < count; ++swaps) {
        auto n = static_cast<std::uint32_t>(count);
        std::uint32_t a = platform::random(n) + 1;
        std::uint32_t b;
        do b = platform::random(n) + 1;
        while (b == a);
        std::swap(at[a], at[b]);
    }
}

bool isNewlyFree(const TTile& t) {
    if (t.removed || t.pooled) return false;
    const auto& n = t.neighbours;
    for (int k = 9; k <= 12; ++k)
        if (!goneOrEmpty(n[static_cast<std::size_t>(k)])) return false;
    return (goneOrEmpty(n[1]) && goneOrEmpty(n[2])) || (goneOrEmpty(n[3]) && goneOrEmpty(n[4]));
}

bool findRemovalOrder(TBoard& board) {
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (TTile* t = layer->tiles; t; t = t->next) t->removed = t->pooled = 0;
    TPool pool;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (TFreeNode* node = layer->freeTiles; node && pool.count < maxTiles; node = node->next) pool.add(node->tile);
    // Pairs never clear an odd count; no need to try every order to see it.
    if (board.tileCount % 2 != 0) return false;
    Search search{board};
    search.searchPairs(pool, 0, 0, 1);
    return search.solutionFound;
}
