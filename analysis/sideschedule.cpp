// Apart from the search over pairs: the side choices answer nearly every board
// alone, and share nothing with that search but the tables of neighbours.
#include "analysis/sideschedule.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// Label sets compared as numbers, the highest label first: the order of the
// labelling, in which decreasing lists of labels are compared item by item
// and a list comes before every longer one that it begins.
bool lessByHighest(const TileSet& a, const TileSet& b) {
    for (std::size_t k = a.w.size(); k-- > 0;)
        if (a.w[k] != b.w[k]) return a.w[k] < b.w[k];
    return false;
}

}  // namespace

SideSchedule::SideSchedule(const std::vector<TileSet>& onTop, const std::vector<TileSet>& leftOf,
                           const std::vector<TileSet>& rightOf)
    : onTop_(onTop), leftOf_(leftOf), rightOf_(rightOf) {
    std::size_t n = onTop.size();
    before_.resize(n);
    ancestors_.resize(n);
    successorLabels_.resize(n);
    successors_.resize(n);
    waiting_.resize(n);
    label_.resize(n);
    pairOf_.resize(n);
}

std::size_t SideSchedule::bytes() const {
    auto of = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return of(before_) + of(ancestors_) + of(successorLabels_) + of(successors_) + of(waiting_) + of(label_) + of(pairOf_) +
           of(topological_) + of(heap_) + of(scheduled_);
}

SideSchedule::Answer SideSchedule::decide(const TileSet& present, std::int64_t budget,
                                          std::vector<std::pair<int, int>>& pairs) {
    if (present.count() % 2 != 0) return Answer::dead;
    budget_ = schedules_ + budget;
    present.forEach([&](int i) { before_[ix(i)] = onTop_[ix(i)] & present; });
    return branch(present, pairs);
}

SideSchedule::Answer SideSchedule::branch(const TileSet& present, std::vector<std::pair<int, int>>& pairs) {
    if (schedules_ >= budget_) return Answer::undecided;
    ++schedules_;
    if (!schedule(present)) return Answer::dead;
    Choice c = nextChoice(present);
    if (c.kind == Choice::none) {
        pairs = scheduled_;
        return Answer::cleared;
    }
    if (c.kind == Choice::stuck) return Answer::dead;
    // Every order that clears the position takes the tile after one whole
    // side; a forced one has one side left, an open one tries both.
    const auto t = ix(c.tile);
    TileSet chosen = before_[t];
    bool undecided = false;
    for (const TileSet* side : {&c.first, &c.second}) {
        before_[t] = chosen | *side;
        Answer a = branch(present, pairs);
        before_[t] = chosen;
        if (a == Answer::cleared || c.kind == Choice::forced) return a;
        undecided = undecided || a == Answer::undecided;
    }
    return undecided ? Answer::undecided : Answer::dead;
}

// The tiles the last schedule puts where they are not free. A side that
// holds a tile which must go after the tile would close a circle: with both
// sides so the tile is never free (stuck), with one the other is forced (the
// first forced tile is taken). Else the tile taken latest is open: boards
// die at their end, where the tiles at the foot wait for all the others, so
// the choices there fail soonest (on the climbed boards this spares nine
// tenths of the schedules and more). The side with fewer tiles to wait for
// is tried first, as the one that can be gone soonest in any order.
SideSchedule::Choice SideSchedule::nextChoice(const TileSet& present) const {
    Choice c;
    present.forEach([&](int i) {
        if (c.kind == Choice::stuck) return;
        TileSet left = leftOf_[ix(i)] & present, right = rightOf_[ix(i)] & present;
        if (left.empty() || right.empty()) return;
        int at = pairOf_[ix(i)], lastLeft = lastOf(left), lastRight = lastOf(right);
        if (lastLeft < at || lastRight < at) return;
        bool canLeft = !mustFollow(i, left), canRight = !mustFollow(i, right);
        if (!canLeft && !canRight) {
            c = {Choice::stuck, i, {}, {}};
        } else if (canLeft != canRight) {
            if (c.kind != Choice::forced) c = {Choice::forced, i, canLeft ? left : right, {}};
        } else if (c.kind == Choice::none || (c.kind == Choice::open && at > pairOf_[ix(c.tile)])) {
            bool leftFirst = waitingBefore(left) <= waitingBefore(right);
            c = {Choice::open, i, leftFirst ? left : right, leftFirst ? right : left};
        }
    });
    return c;
}

// How many tiles must go before the side's tiles, counted for each.
int SideSchedule::waitingBefore(const TileSet& side) const {
    int n = 0;
    side.forEach([&](int u) { n += ancestors_[ix(u)].count(); });
    return n;
}

// Some tile of the side must go after tile i as the sides stand.
bool SideSchedule::mustFollow(int i, const TileSet& side) const {
    bool found = false;
    side.forEach([&](int u) { found = found || ancestors_[ix(u)].test(i); });
    return found;
}

// Coffman and Graham's schedule of the tiles present under before_: false
// when no full one exists.
bool SideSchedule::schedule(const TileSet& present) {
    if (!order(present)) return false;
    label(present);
    return fillPairs(present);
}

// A topological order of the tiles, and all that goes before each; false
// when the chosen sides go round in a circle.
bool SideSchedule::order(const TileSet& present) {
    present.forEach([&](int i) { successors_[ix(i)].count = 0; });
    present.forEach([&](int i) {
        waiting_[ix(i)] = before_[ix(i)].count();
        before_[ix(i)].forEach([&](int u) {
            Successors& s = successors_[ix(u)];
            assert(ix(s.count) < s.at.size());
            s.at[ix(s.count++)] = i;
        });
    });
    topological_.clear();
    present.forEach([&](int i) {
        if (waiting_[ix(i)] == 0) topological_.push_back(i);
    });
    for (std::size_t k = 0; k < topological_.size(); ++k) {
        const Successors& s = successors_[ix(topological_[k])];
        for (int j = 0; j < s.count; ++j)
            if (--waiting_[ix(s.at[ix(j)])] == 0) topological_.push_back(s.at[ix(j)]);
    }
    if (topological_.size() < static_cast<std::size_t>(present.count())) return false;
    for (int i : topological_) {
        TileSet all = before_[ix(i)];
        before_[ix(i)].forEach([&](int u) { all = all | ancestors_[ix(u)]; });
        ancestors_[ix(i)] = all;
    }
    return true;
}

// Labels 1, 2, ... from the end: each time the tile whose successors are all
// labelled and whose successors' labels are least, highest first. A tile's
// set of labels is final once it may be chosen, so those tiles wait in a
// heap, the least set on top.
void SideSchedule::label(const TileSet& present) {
    present.forEach([&](int i) {
        waiting_[ix(i)] = 0;
        successorLabels_[ix(i)] = TileSet{};
    });
    present.forEach([&](int i) { ancestors_[ix(i)].forEach([&](int u) { ++waiting_[ix(u)]; }); });
    auto greater = [&](int a, int b) { return lessByHighest(successorLabels_[ix(b)], successorLabels_[ix(a)]); };
    heap_.clear();
    present.forEach([&](int i) {
        if (waiting_[ix(i)] == 0) heap_.push_back(i);
    });
    std::make_heap(heap_.begin(), heap_.end(), greater);
    for (int next = 1; !heap_.empty(); ++next) {
        std::pop_heap(heap_.begin(), heap_.end(), greater);
        int t = heap_.back();
        heap_.pop_back();
        label_[ix(t)] = next;
        ancestors_[ix(t)].forEach([&](int u) {
            successorLabels_[ix(u)].set(next);
            if (--waiting_[ix(u)] != 0) return;
            heap_.push_back(u);
            std::push_heap(heap_.begin(), heap_.end(), greater);
        });
    }
}

// Pair by pair, the two highest labels among the tiles whose predecessors
// are gone (a heap of them, the highest on top); false at the first pair
// that cannot be filled.
bool SideSchedule::fillPairs(const TileSet& present) {
    scheduled_.clear();
    present.forEach([&](int i) { waiting_[ix(i)] = before_[ix(i)].count(); });
    auto lower = [&](int a, int b) { return label_[ix(a)] < label_[ix(b)]; };
    heap_.clear();
    present.forEach([&](int i) {
        if (waiting_[ix(i)] == 0) heap_.push_back(i);
    });
    std::make_heap(heap_.begin(), heap_.end(), lower);
    for (int pair = 0; !heap_.empty(); ++pair) {
        if (heap_.size() < 2) return false;
        std::array<int, 2> taken{};
        for (int& t : taken) {
            std::pop_heap(heap_.begin(), heap_.end(), lower);
            t = heap_.back();
            heap_.pop_back();
        }
        // What the pair frees waits for the next pair.
        for (int t : taken) {
            pairOf_[ix(t)] = pair;
            const Successors& s = successors_[ix(t)];
            for (int j = 0; j < s.count; ++j) {
                int u = s.at[ix(j)];
                if (--waiting_[ix(u)] != 0) continue;
                heap_.push_back(u);
                std::push_heap(heap_.begin(), heap_.end(), lower);
            }
        }
        scheduled_.emplace_back(taken[0], taken[1]);
    }
    return 2 * scheduled_.size() == static_cast<std::size_t>(present.count());
}

int SideSchedule::lastOf(const TileSet& side) const {
    int last = -1;
    side.forEach([&](int i) { last = std::max(last, pairOf_[ix(i)]); });
    return last;
}
