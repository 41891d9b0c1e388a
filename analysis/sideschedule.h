// The exact answer for a position by the side each tile goes after. A tile is
// free when nothing rests on it and one of its sides is gone, so in every
// order that clears the board each tile with tiles on both sides goes after
// all of one side. Give each such tile its side and all that is left is an
// order of precedence: each tile after the tiles on it and those of its side,
// two tiles a pair, every pair full. That is the schedule of unit tasks on two
// machines, which Coffman and Graham's schedule answers exactly: it is full
// (as many pairs as half the tiles) when and only when some schedule is.
// The sides are chosen lazily: schedule with the sides chosen so far, and
// when a tile of the schedule is not free where it stands, try it after its
// left side and after its right side. A schedule that cannot be full with
// some sides chosen cannot be with more, so a branch ends there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/pruning.h"
#include "board/board.h"

class SideSchedule {
public:
    enum class Answer { cleared, dead, undecided };

    // The tiles on each tile, and beside it on the left and the right, by the
    // tiles' index in the solver; the sets are read while the object lives.
    SideSchedule(const std::vector<TileSet>& onTop, const std::vector<TileSet>& leftOf,
                 const std::vector<TileSet>& rightOf);

    // Decides the position of the tiles `present` within `budget` schedules;
    // on cleared, pairs holds an order of removal, the first pair first.
    Answer decide(const TileSet& present, std::int64_t budget, std::vector<std::pair<int, int>>& pairs);

    std::int64_t schedules() const { return schedules_; }
    // What the tables hold allocated.
    std::size_t bytes() const;

private:
    // A tile's tiles that wait for it: those it rests on, and those beside it
    // that chose its side; at most one per slot below and beside.
    struct Successors {
        std::array<int, belowSlots.count() + besideSlots.count()> at{};
        int count = 0;
    };

    // The tile to give a side next, after a schedule.
    struct Choice {
        enum Kind { none, stuck, forced, open } kind = none;
        int tile = -1;
        TileSet first, second;  // the sides to try, in order; forced has the first alone
    };

    Answer branch(const TileSet& present, std::vector<std::pair<int, int>>& pairs);
    Choice nextChoice(const TileSet& present) const;
    bool mustFollow(int i, const TileSet& side) const;
    int waitingBefore(const TileSet& side) const;
    bool schedule(const TileSet& present);
    bool order(const TileSet& present);
    void label(const TileSet& present);
    bool fillPairs(const TileSet& present);
    int lastOf(const TileSet& side) const;

    const std::vector<TileSet>& onTop_;
    const std::vector<TileSet>& leftOf_;
    const std::vector<TileSet>& rightOf_;
    std::int64_t budget_ = 0;
    std::int64_t schedules_ = 0;
    // Per tile: the tiles that must go before it (on it, and its chosen
    // side), all that must go before it (those, and theirs), the labels of
    // all that must go after it, those that wait for it directly, its count
    // of tiles it waits for, its label, its pair in the schedule; and the
    // order of precedence.
    std::vector<TileSet> before_, ancestors_, successorLabels_;
    std::vector<Successors> successors_;
    std::vector<int> waiting_, label_, pairOf_, topological_, heap_;
    std::vector<std::pair<int, int>> scheduled_;
};
