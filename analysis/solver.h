// The exact solver that takes over when the randomised search has not answered
// within its small budget. It is deterministic, answers "unclearable" only when
// it has tried every way that could clear the board, and writes its order into
// removalOrder like the randomised search (pair d at 2d-1 and 2d).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/board.h"

enum class SearchResult;

// Each idea that spares work can be switched off, so that a test can show it
// sound on its own.
struct SolverOptions {
    // Pairs that uncover the most first, partners among loose tiles last.
    bool ordering = true;
    // A child found in the memory of dead positions is not entered.
    bool childLookup = true;
    // A pair tried at a position is not tried again below a later sibling
    // pair that leaves it free (the two commute).
    bool sleepSets = true;
    // Free tiles whose neighbours are all free or gone block and free nothing:
    // they count as interchangeable tokens.
    bool looseTokens = true;
    // A position that no order of pairs can schedule is dead (see scheduleDead).
    bool schedule = true;
    // The board is first decided by the side each tile goes after (see
    // SideSchedule), the exact form of the schedule bound; the search over
    // pairs takes over when that has not answered within its share of the
    // budget. Off with the schedule bound too, so that a walk without the
    // bound goes through the positions.
    bool sides = true;
    // Tiles that play alike count by how many are left (see findTwins).
    bool twins = true;
};

struct SolverStats {
    std::int64_t schedules = 0;  // schedules tried by the side choices
    std::int64_t nodes = 0;      // positions entered by the search over pairs
    std::int64_t remembered = 0; // children skipped as remembered dead
    std::int64_t asleep = 0;     // children skipped by the sleep sets
    std::int64_t stackCuts = 0;  // positions cut by the stack bound
    std::int64_t scheduleCuts = 0;  // positions cut by the schedule bound
    std::int64_t stored = 0;     // dead positions written to the memory
    std::int64_t forgotten = 0;  // of those, given up or not taken at the memory's bound
    std::size_t memoryBytes = 0; // the solver's peak: the memory, its levels and its tables
    int twinClasses = 0;         // classes of tiles that play alike
};

// Why a position is taken as dead without entering it.
enum class SolverCut { remembered, asleep, stack, stuck, schedule, sides };
// Called at each cut with the tiles that the position cut off still holds.
using SolverWatcher = std::function<void(SolverCut, const std::vector<const TTile*>& remaining)>;

// The largest board the solver takes; the save never asks for more.
constexpr int solverCapacity = maxTiles;
// The bound of its dead-position memory: 2^20 slots of 28 bytes, 28 MiB.
// Tests and benchmarks may lower it.
constexpr std::size_t defaultSolverMemorySlots = std::size_t{1} << 20;
inline std::size_t solverMemorySlots = defaultSolverMemorySlots;

// Answers found, unclearable, or gaveUp when more than nodeBudget schedules
// and positions would be needed or the board holds more than solverCapacity
// tiles.
// removalOrder changes only on found; the tiles' search flags are not touched.
SearchResult solveExactly(TBoard& board, std::int64_t nodeBudget, SolverStats* stats = nullptr,
                          const SolverOptions& options = {}, const SolverWatcher* watch = nullptr);
