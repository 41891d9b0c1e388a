// The plain search exactly as the tool first had it, with no pruning at all, kept here as
// the reference that the pruned search must agree with. It only watches
// itself: it counts the levels it enters and notes whether a position (the set
// of tiles taken off) is entered a second time. It gives up after a budget so
// that a test never waits on it for ever.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "analysis/search.h"
#include "board/board.h"
#include "platform/os/random.h"

namespace plain {

// The plain shufflePool and isNewlyFree, copied rather than shared.
inline void shufflePool(TPool& pool, platform::Random& random) {
    if (pool.count < 3) return;
    for (int swaps = 1; swaps < pool.count; ++swaps) {
        auto n = static_cast<std::uint32_t>(pool.count);
        std::uint32_t a = random(n) + 1;
        std::uint32_t b;
        do b = random(n) + 1;
        while (b == a);
        std::swap(pool.at[a], pool.at[b]);
    }
}

inline bool goneOrNone(const TTile* t) { return !t || t->removed; }

inline bool newlyFree(const TTile& t) {
    if (t.removed || t.pooled) return false;
    const auto& n = t.neighbours;
    for (int k = 9; k <= 12; ++k)
        if (!goneOrNone(n[static_cast<std::size_t>(k)])) return false;
    return (goneOrNone(n[1]) && goneOrNone(n[2])) || (goneOrNone(n[3]) && goneOrNone(n[4]));
}

struct Outcome {
    bool solutionFound = false;
    bool gaveUp = false;
    bool revisited = false;
    std::int64_t nodes = 0;
};

class Search {
public:
    Search(TBoard& board, platform::Random& random, std::int64_t budget) : board_(board), random_(random), budget_(budget) {
        for (TLayer* l = board.firstLayer; l; l = l->above)
            for (TTile* t = l->tiles; t; t = t->next) tiles_.push_back(t);
    }

    // The plain findRemovalOrder, without the answer for an odd count.
    Outcome run() {
        for (TLayer* layer = board_.firstLayer; layer; layer = layer->above)
            for (TTile* t = layer->tiles; t; t = t->next) t->removed = t->pooled = 0;
        TPool pool;
        for (TLayer* layer = board_.firstLayer; layer; layer = layer->above)
            for (TFreeNode* node = layer->freeTiles; node && pool.count < maxTiles; node = node->next)
                pool.add(node->tile);
        out_ = Outcome{};
        seen_.clear();
        searchPairs(pool, 0, 0, 1);
        return out_;
    }

private:
    void note() {
        std::vector<bool> taken;
        for (const TTile* t : tiles_) taken.push_back(t->removed != 0);
        if (!seen_.insert(taken).second) out_.revisited = true;
    }

    void searchPairs(TPool pool, int first, int second, int depth) {
        if (++out_.nodes > budget_) {
            out_.gaveUp = true;
            return;
        }
        if (first != 0) {
            pool.take(std::max(first, second));
            pool.take(std::min(first, second));
        }
        note();
        out_.solutionFound = pool.count == 0;
        if (out_.solutionFound || pool.count < 2) return;
        shufflePool(pool, random_);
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
                        if (n && newlyFree(*n)) pool.add(n);
                    }
                searchPairs(pool, i, j, depth + 1);
                if (out_.solutionFound) {
                    board_.removalOrder[static_cast<std::size_t>(2 * depth - 1)] = a;
                    board_.removalOrder[static_cast<std::size_t>(2 * depth)] = b;
                    return;
                }
                while (pool.count > noted) pool.take(pool.count);
                a->removed = 0;
                b->removed = 0;
                a->pooled = 1;
                b->pooled = 1;
                if (out_.gaveUp) return;
            }
    }

    TBoard& board_;
    platform::Random& random_;
    std::int64_t budget_;
    std::vector<TTile*> tiles_;
    std::set<std::vector<bool>> seen_;
    Outcome out_;
};

}  // namespace plain
