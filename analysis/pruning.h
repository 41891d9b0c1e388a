// What lets a search pass a position by without entering it: the memory of
// positions found dead, and the stack bound. The randomised search asks
// isDead(position) before it tries a position's pairs and, when none of them
// led anywhere, rememberDead(position); the exact solver keeps its own keys in
// a memory of the same kind and asks the same stack bound.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/search.h"
#include "board/board.h"

// A set of tiles by their index in a search.
struct TileSet {
    static constexpr int capacity = 192;
    std::array<std::uint64_t, 3> w{};

    bool test(int i) const { return w[word(i)] >> (i & 63) & 1; }
    void set(int i) { w[word(i)] |= bit(i); }
    void reset(int i) { w[word(i)] &= ~bit(i); }
    void flip(int i) { w[word(i)] ^= bit(i); }
    bool empty() const { return (w[0] | w[1] | w[2]) == 0; }
    int count() const { return std::popcount(w[0]) + std::popcount(w[1]) + std::popcount(w[2]); }
    bool meets(const TileSet& o) const { return ((w[0] & o.w[0]) | (w[1] & o.w[1]) | (w[2] & o.w[2])) != 0; }
    TileSet operator&(const TileSet& o) const { return {{w[0] & o.w[0], w[1] & o.w[1], w[2] & o.w[2]}}; }
    TileSet operator|(const TileSet& o) const { return {{w[0] | o.w[0], w[1] | o.w[1], w[2] | o.w[2]}}; }
    TileSet without(const TileSet& o) const { return {{w[0] & ~o.w[0], w[1] & ~o.w[1], w[2] & ~o.w[2]}}; }
    bool operator==(const TileSet&) const = default;

    template <class F>
    void forEach(F f) const {
        for (int k = 0; k < 3; ++k)
            for (std::uint64_t m = w[static_cast<std::size_t>(k)]; m; m &= m - 1) f(64 * k + std::countr_zero(m));
    }
    std::uint64_t hash() const {
        std::uint64_t h = w[0] * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ w[1]) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 32) ^ w[2]) * 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }

private:
    static std::size_t word(int i) { return static_cast<std::size_t>(i >> 6); }
    static std::uint64_t bit(int i) { return std::uint64_t{1} << (i & 63); }
};

// The memory of dead positions, by exact key: an open-addressed table (a hash
// collision can never pass for a match) that grows from initialSlots to
// maxSlots, four times at a time. Each entry keeps its worth, the work its
// proof took; at the bound a full neighbourhood gives its least worth entry up
// for a new one worth as much or more, so what took long to prove stays and
// forgetting costs time, never correctness. The empty set marks a free slot,
// so it is never remembered.
class DeadMemory {
public:
    static constexpr std::size_t defaultMaxSlots = std::size_t{1} << 18;

    explicit DeadMemory(std::size_t initialSlots, std::size_t maxSlots = defaultMaxSlots)
        : initialSlots_(initialSlots), maxSlots_(maxSlots) {}

    bool isDead(const TileSet& position) const;
    void rememberDead(const TileSet& position, std::uint32_t worth = 1);

    std::size_t size() const { return used_; }
    std::int64_t forgotten() const { return forgotten_; }  // entries given up or not taken at the bound
    // What the table holds allocated; it only grows, so this is its peak too.
    std::size_t bytes() const { return slots_.capacity() * sizeof(TileSet) + worth_.capacity() * sizeof(std::uint32_t); }

private:
    static constexpr int maxProbes = 16;

    void place(const TileSet& position, std::uint32_t worth);
    void grow();

    std::size_t initialSlots_;
    std::size_t maxSlots_;
    std::vector<TileSet> slots_;
    std::vector<std::uint32_t> worth_;
    std::size_t used_ = 0;
    std::int64_t forgotten_ = 0;
};

// Search indices of tiles by their address: a small open-addressed map.
class TileIndex {
public:
    static constexpr int capacity = 256;

    // At most capacity tiles, each once, so that half the slots stay free.
    void put(const TTile* tile, int index) {
        assert(used_ < capacity);
        ++used_;
        std::size_t at = home(tile);
        while (keys_[at]) at = next(at);
        keys_[at] = tile;
        values_[at] = index;
    }
    // -1 for a tile never put: a fault of the caller's board, asserted in
    // debug builds. Nothing is taken out and a slot is always free, so the
    // first free slot ends the probe.
    int get(const TTile* tile) const {
        for (std::size_t at = home(tile);; at = next(at)) {
            if (!keys_[at]) break;
            if (keys_[at] == tile) return values_[at];
        }
        assert(!"a tile that is not on the board");
        return -1;
    }

private:
    static constexpr std::size_t size = 2 * capacity;
    static std::size_t next(std::size_t at) { return (at + 1) & (size - 1); }
    static std::size_t home(const TTile* t) {
        auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 55) & (size - 1);
    }
    std::array<const TTile*, size> keys_{};
    std::array<int, size> values_{};
    int used_ = 0;
};

// The tiles resting on one, by their index in a search; -1 for an empty slot.
using OnTopList = std::array<int, aboveSlots.count()>;

// The stack bound: no two tiles of a stack (each resting on the next) are ever
// free together, so each needs a partner from outside it, and a stack of more
// than half the tiles left is dead. A stack holds at most one tile per layer,
// so only small positions need the count. The tiles are indexed top layer
// first; height is scratch, one per tile.
bool stackTooTall(const TileSet& left, int count, const std::vector<OnTopList>& onTop,
                  std::vector<std::uint8_t>& height);

// Every tile of the board, the top layer first, so that a tile comes after
// the tiles that rest on it.
std::vector<TTile*> tilesTopLayerFirst(const TBoard& board);

// Where the randomised search stands: the tiles taken off on its path. Their
// removed flags show it on the board; the same tiles as a set key it in the
// memory (the tiles left, and so the free ones, follow from it). A board of
// more than TileSet::capacity tiles (the save never searches one) keeps the
// flags alone.
class SearchPosition {
public:
    explicit SearchPosition(const TBoard& board);

    void takeOff(TTile* a, TTile* b) {
        a->removed = 1;
        b->removed = 1;
        toggle(a, b);
        remaining_ -= 2;
    }
    void putBack(TTile* a, TTile* b) {
        toggle(a, b);
        remaining_ += 2;
        a->removed = 0;
        b->removed = 0;
    }

    bool keyed() const { return keyed_; }
    const TileSet& takenOff() const { return takenOff_; }
    int remaining() const { return remaining_; }
    const std::vector<TTile*>& tiles() const { return tiles_; }
    int indexOf(const TTile* tile) const { return index_.get(tile); }

private:
    void toggle(const TTile* a, const TTile* b) {
        if (!keyed_) return;
        int i = index_.get(a), j = index_.get(b);
        if (i < 0 || j < 0) {
            keyed_ = false;  // a tile from outside the board: the flags go on alone
            return;
        }
        takenOff_.flip(i);
        takenOff_.flip(j);
    }

    std::vector<TTile*> tiles_;
    TileIndex index_;
    TileSet takenOff_;
    int remaining_ = 0;
    bool keyed_ = false;
};

// The proofs that a position of the randomised search cannot be cleared, and
// the count of each in the search's stats. A watcher sees every cut while the
// removed flags still show the position.
class DeadPositions {
public:
    DeadPositions(const SearchPosition& start, SearchStats& stats, const PruneWatcher* watch);

    bool isDead(const SearchPosition& position);
    void rememberDead(const SearchPosition& position);

private:
    SearchStats& stats_;
    const PruneWatcher* watch_;
    DeadMemory memory_{std::size_t{1} << 10};
    TileSet all_;  // every tile of the board
    std::vector<OnTopList> onTop_;
    std::vector<std::uint8_t> height_;  // scratch for the stack bound
};
