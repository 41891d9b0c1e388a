#include "analysis/search.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/os/random.h"

namespace {

bool goneOrEmpty(const TTile* t) { return !t || t->removed; }

// A set of tiles by their search index: the tiles taken off on the path, which
// identifies a position (the tiles left and so the free ones follow from it).
struct TileSet {
    static constexpr int capacity = 192;
    std::array<std::uint64_t, 3> w{};

    void flip(int i) { w[static_cast<std::size_t>(i >> 6)] ^= std::uint64_t{1} << (i & 63); }
    bool empty() const { return (w[0] | w[1] | w[2]) == 0; }
    bool operator==(const TileSet&) const = default;
    std::uint64_t hash() const {
        std::uint64_t h = w[0] * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ w[1]) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 32) ^ w[2]) * 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }
};

// The memory of dead positions: an open-addressed table of exact sets (a hash
// collision can never pass for a match), growing from small to a fixed bound.
// At the bound a full neighbourhood overwrites its home entry: forgetting a
// dead position costs time, never correctness. The empty set (the start
// position) is never stored, so an all-zero entry marks an empty slot.
class DeadMemory {
public:
    bool contains(const TileSet& s) const {
        if (slots_.empty()) return false;
        std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(s.hash()) & mask;
        for (int probe = 0; probe < maxProbes; ++probe, at = (at + 1) & mask) {
            if (slots_[at].empty()) return false;
            if (slots_[at] == s) return true;
        }
        return false;
    }

    void insert(const TileSet& s) {
        if (slots_.empty()) slots_.assign(initialSlots, TileSet{});
        if (2 * (used_ + 1) > slots_.size() && slots_.size() < maxSlots) grow();
        place(s);
    }

private:
    static constexpr std::size_t initialSlots = std::size_t{1} << 10;
    static constexpr std::size_t maxSlots = std::size_t{1} << 18;  // 6 MiB of sets at most
    static constexpr int maxProbes = 16;

    void place(const TileSet& s) {
        std::size_t mask = slots_.size() - 1;
        std::size_t home = static_cast<std::size_t>(s.hash()) & mask;
        std::size_t at = home;
        for (int probe = 0; probe < maxProbes; ++probe, at = (at + 1) & mask) {
            if (slots_[at] == s) return;
            if (slots_[at].empty()) {
                slots_[at] = s;
                ++used_;
                return;
            }
        }
        slots_[home] = s;
    }

    void grow() {
        std::vector<TileSet> old(slots_.size() * 4);
        old.swap(slots_);
        used_ = 0;
        for (const TileSet& s : old)
            if (!s.empty()) place(s);
    }

    std::vector<TileSet> slots_;
    std::size_t used_ = 0;
};

// Search indices of the tiles by their address: a small open-addressed map.
class TileIndex {
public:
    void put(const TTile* t, int index) {
        std::size_t at = home(t);
        while (keys_[at]) at = (at + 1) & (size - 1);
        keys_[at] = t;
        values_[at] = index;
    }
    int get(const TTile* t) const {
        for (std::size_t at = home(t);; at = (at + 1) & (size - 1))
            if (keys_[at] == t) return values_[at];
    }

private:
    static constexpr std::size_t size = 512;  // more than twice TileSet::capacity
    static std::size_t home(const TTile* t) {
        auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 55) & (size - 1);
    }
    std::array<const TTile*, size> keys_{};
    std::array<int, size> values_{};
};

struct Search {
    TBoard& board;
    const PruneWatcher* watch = nullptr;
    SearchStats stats;
    bool solutionFound = false;
    bool gaveUp = false;

    // Pruning state; off for boards beyond the set's capacity (the save never
    // searches those).
    bool pruning = false;
    int remaining = 0;  // tiles not taken off on the path
    TileSet takenOff;
    TileIndex index;
    // Every tile, the top layer first; with the indices of the tiles resting on it.
    std::vector<TTile*> tiles;
    std::vector<std::array<int, 4>> onTop;
    std::vector<std::uint8_t> height;  // scratch for longestStack
    DeadMemory dead;

    std::int64_t budget;

    Search(TBoard& b, std::int64_t nodeBudget) : board(b), budget(nodeBudget) {
        std::vector<TLayer*> layers;
        for (TLayer* l = board.firstLayer; l; l = l->above) layers.push_back(l);
        for (auto l = layers.rbegin(); l != layers.rend(); ++l)
            for (TTile* t = (*l)->tiles; t; t = t->next) tiles.push_back(t);
        remaining = static_cast<int>(tiles.size());
        pruning = remaining <= TileSet::capacity;
        if (!pruning) return;
        for (std::size_t i = 0; i < tiles.size(); ++i) index.put(tiles[i], static_cast<int>(i));
        onTop.resize(tiles.size());
        height.resize(tiles.size());
        for (std::size_t i = 0; i < tiles.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                const TTile* up = tiles[i]->neighbours[static_cast<std::size_t>(9 + k)];
                onTop[i][static_cast<std::size_t>(k)] = up ? index.get(up) : -1;
            }
    }

    // The most tiles left that stand one on another: a chain a1 on a2 on ...
    // (each resting on the next through slots 9 to 12). No two tiles of such a
    // chain are ever free together, since a tile is not free while one that
    // rests on it, directly or through others, is still there.
    int longestStack() {
        int best = 0;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (tiles[i]->removed) continue;
            int h = 0;
            for (int up : onTop[i])
                if (up >= 0 && !tiles[static_cast<std::size_t>(up)]->removed)
                    h = std::max<int>(h, height[static_cast<std::size_t>(up)]);
            height[i] = static_cast<std::uint8_t>(h + 1);
            best = std::max(best, h + 1);
        }
        return best;
    }

    // Sound proofs that the position reached cannot be cleared.
    bool provenDead() {
        if (takenOff.empty() ? false : dead.contains(takenOff)) {
            ++stats.deadHits;
            if (watch) (*watch)(Prune::remembered);
            return true;
        }
        // Each tile of a stack needs a partner from outside the stack, so a
        // stack of more than half the tiles left is dead. A stack is at most
        // one tile per layer, so only small positions need the count.
        if (remaining < 2 * layerCount && 2 * longestStack() > remaining) {
            ++stats.chainPrunes;
            if (watch) (*watch)(Prune::stack);
            return true;
        }
        return false;
    }

    void searchPairs(TPool pool, int first, int second, int depth) {
        if (++stats.nodes > budget) {
            gaveUp = true;
            return;
        }
        if (first != 0) {
            pool.take(std::max(first, second));
            pool.take(std::min(first, second));
        }
        solutionFound = pool.count == 0;
        if (solutionFound || pool.count < 2) return;
        if (pruning && provenDead()) return;
        pool.shuffle();
        for (int i = 1; i < pool.count; ++i)
            for (int j = i + 1; j <= pool.count; ++j) {
                TTile* a = pool.at[static_cast<std::size_t>(i)];
                TTile* b = pool.at[static_cast<std::size_t>(j)];
                a->removed = 1;
                b->removed = 1;
                takeOff(a, b, -2);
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
                takeOff(a, b, +2);  // flipping again puts them back
                a->removed = 0;
                b->removed = 0;
                a->pooled = 1;
                b->pooled = 1;
                if (gaveUp) return;
            }
        // Every pair was tried and none led to a cleared board.
        if (pruning && !takenOff.empty()) {
            dead.insert(takenOff);
            ++stats.deadStored;
        }
    }

    // Toggles the pair in the set of tiles taken off; change is -2 when the
    // pair goes, +2 when it comes back.
    void takeOff(const TTile* a, const TTile* b, int change) {
        if (!pruning) return;
        takenOff.flip(index.get(a));
        takenOff.flip(index.get(b));
        remaining += change;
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

SearchResult findRemovalOrder(TBoard& board, SearchStats* stats, const PruneWatcher* watch) {
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (TTile* t = layer->tiles; t; t = t->next) t->removed = t->pooled = 0;
    TPool pool;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (TFreeNode* node = layer->freeTiles; node && pool.count < maxTiles; node = node->next) pool.add(node->tile);
    // Pairs never clear an odd count; no need to try every order to see it.
    if (board.tileCount % 2 != 0) {
        if (stats) *stats = SearchStats{};
        return SearchResult::unclearable;
    }
    // Boards beyond the solver's reach (the save never asks for them) get the
    // whole budget in the randomised search.
    bool solverTakes = board.tileCount <= solverCapacity;
    std::int64_t firstBudget = solverTakes ? std::min(firstStageNodeBudget, searchNodeBudget) : searchNodeBudget;
    auto search = std::make_unique<Search>(board, firstBudget);
    search->watch = watch;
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
