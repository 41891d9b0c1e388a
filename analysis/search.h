// The proof that a board can be cleared in pairs of free tiles, and the order
// in which it can be done.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "analysis/solver.h"
#include "board/board.h"
#include "platform/os/random.h"

// The free tiles not yet taken off, at positions 1 to count.
struct TPool {
    std::array<TTile*, maxTiles + 1> at{};
    int count = 0;

    void add(TTile* tile) {
        at[static_cast<std::size_t>(++count)] = tile;
        tile->pooled = 1;
    }
    void take(int position) {
        at[static_cast<std::size_t>(position)]->pooled = 0;
        for (int i = position; i < count; ++i) at[static_cast<std::size_t>(i)] = at[static_cast<std::size_t>(i) + 1];
        --count;
    }
    // count - 1 swaps, each of two different positions drawn from the
    // generator; fewer than three entries stay as they are.
    void shuffle(platform::Random& random);
};

// Not yet taken off nor in the pool, nothing left on it, and one long side clear.
bool isNewlyFree(const TTile& tile);

// The answer of a search.
enum class SearchResult {
    found,        // removalOrder positions 1 to tileCount hold an order, pair d at 2d-1 and 2d
    unclearable,  // proven: no order of pairs of free tiles clears the board
    gaveUp,       // the node budget ran out before an answer; nothing is proven
};

// The budgets, in search levels (positions entered). The randomised search
// runs first, within a small budget that no real layout and no randomly drawn
// board comes near; when it has not answered, the exact solver takes over with
// what is left of the whole budget. The whole budget is the last bound: no
// board met so far comes near it; it only keeps a save from hanging.
// Tests may lower them.
constexpr std::int64_t defaultFirstStageNodeBudget = 2'000;
constexpr std::int64_t defaultSearchNodeBudget = 2'000'000;
inline std::int64_t firstStageNodeBudget = defaultFirstStageNodeBudget;
inline std::int64_t searchNodeBudget = defaultSearchNodeBudget;

// What one search did; for tests and benchmarks.
struct SearchStats {
    std::int64_t nodes = 0;        // levels of the randomised search
    std::int64_t deadHits = 0;     // positions skipped because remembered as dead
    std::int64_t chainPrunes = 0;  // positions proven dead by a chain of stacked tiles
    std::int64_t deadStored = 0;   // positions written to the memory
    int stage = 0;                 // the last that ran: 1 the randomised search, 2 the exact solver; 0 none
    SolverStats solver;            // the exact solver's work, when it ran
};

// The proof that cut a position short; a test may watch them.
enum class Prune { remembered, stack };
using PruneWatcher = std::function<void(Prune)>;

// First the randomised exhaustive search with pruning that never changes the
// answer: odd counts are refused at once, positions (sets of tiles taken off)
// found dead are remembered, and a position whose tallest remaining stack needs
// more partners than there are other tiles is dead. Then, when it has not
// answered within its budget, the exact solver. removalOrder changes only on
// found. The flags are restored as after a failed plain search.
// A watcher is called at each cut of the randomised search, while the tiles'
// removed flags still show the position.
// The board holds at most maxTiles tiles.
SearchResult findRemovalOrder(TBoard& board, platform::Random& random, SearchStats* stats = nullptr,
                              const PruneWatcher* watch = nullptr);
