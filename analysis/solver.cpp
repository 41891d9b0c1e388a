// Apart from the randomised search: the solver is asked only when that search
// has not answered, and keeps tables of its own by tile index.
#include "analysis/solver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "analysis/pruning.h"
#include "analysis/search.h"
#include "analysis/sideschedule.h"

namespace {

// Tiles are ints in the search, the tables are indexed by size_t.
constexpr std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// The side choices' share of the budget, in schedules: far more than any
// board met needs (they answer at the start or within a few hundred), and
// few enough that a board they cannot answer loses little to them.
constexpr std::int64_t sideScheduleShare = 20'000;

// A position: the tiles left, the free ones among them, and the loose ones
// among those (free, with every neighbour free or gone).
struct Position {
    TileSet present, free, loose;
    int count = 0;
    int looseCount = 0;
};

// The tiles under a tile and beside it on one side, by their index in the
// search; -1 for an empty slot.
using UnderList = std::array<int, belowSlots.count()>;
using SideList = std::array<int, leftSlots.count()>;
static_assert(leftSlots.count() == rightSlots.count(), "one list type serves either side");

// The schedule bound's scratch, kept by the solver from call to call so that
// a call allocates nothing. Per tile, then per pair number 1 to m.
struct ScheduleScratch {
    std::vector<TileSet> before, after;      // the tiles that must go before the tile, and after it
    std::vector<int> earliest, latest;       // the first and the last pair the tile can go in
    std::vector<int> floor, ceiling;         // earliest's floor and latest's ceiling, moved by rule 4
    std::vector<int> byEarliest, byLatest;   // how many tiles have the pair as their earliest, as their latest

    void resize(std::size_t tiles) {
        before.resize(tiles);
        after.resize(tiles);
        earliest.resize(tiles);
        latest.resize(tiles);
        floor.resize(tiles);
        ceiling.resize(tiles);
        byEarliest.resize(tiles / 2 + 2);
        byLatest.resize(tiles / 2 + 2);
    }
};

// The schedule bound on one position. Number the pairs still to take 1 to m
// (m = tiles left / 2); every clearing order gives each tile left a pair
// number, and these rules about it hold:
// 1. whatever rests on a tile, directly or through others, goes in an
//    earlier pair (the tile is not free before), so a tile has a set of
//    tiles that must go before it and a set that must go after it;
// 2. a tile with tiles left on both sides goes after all of one side: after
//    the side that can be gone sooner when both can go before it in time,
//    after all of the one that can when the other cannot;
// 3. the tiles that must go before a tile fill at least half their count of
//    pairs before it, and likewise after it;
// 4. the first s pairs take 2s tiles: at most 2s can be bound to them, and
//    when exactly 2s are, no other tile goes among them; likewise the last s.
// From these each tile gets a first and a last pair it can be in, tightened
// in rounds: the first pairs from the top layer down, the last from the
// bottom up, then rule 4, which moves the floors and ceilings of the next
// round. The position is dead when a tile's first comes after its last,
// when neither side of a tile can go before it in time, when every other tile
// must go before or after a tile (it has no partner), or when more tiles are
// bound to the first or last s pairs than they take. The stack bound is the
// first of these on a single stack.
class ScheduleBound {
public:
    ScheduleBound(const std::vector<OnTopList>& onTop, const std::vector<UnderList>& under,
                  const std::vector<SideList>& left, const std::vector<SideList>& right,
                  const std::vector<std::pair<int, int>>& layers, ScheduleScratch& scratch, const TileSet& present,
                  int count)
        : onTop_(onTop),
          under_(under),
          left_(left),
          right_(right),
          layers_(layers),
          scratch_(scratch),
          present_(present),
          m_(count / 2) {}

    // True when the position is dead by the rules above.
    bool dead() {
        present_.forEach([&](int i) {
            scratch_.floor[ix(i)] = 1;
            scratch_.ceiling[ix(i)] = m_;
        });
        for (int round = 0; round < 4; ++round) {
            if (firstPairsDead(round) || lastPairsDead()) return true;
            Tightening t = firstAndLastPairs();
            if (t == Tightening::dead) return true;
            if (t == Tightening::none) break;
        }
        return false;
    }

private:
    enum class Tightening { none, some, dead };

    bool isPresent(int j) const { return j >= 0 && present_.test(j); }

    // Calls visit(u) for each tile left beside tile k on one side (0 left, 1 right).
    template <class Visit>
    void forEachBeside(std::size_t k, int side, Visit visit) const {
        for (int u : side == 0 ? left_[k] : right_[k])
            if (isPresent(u)) visit(u);
    }

    // Each tile's earliest and the tiles before it, from the top layer down;
    // true when the position is dead.
    bool firstPairsDead(int round) {
        for (auto [from, to] : layers_) {
            for (int i = from; i < to; ++i)
                if (present_.test(i)) afterTilesOnIt(ix(i));
            for (int i = from; i < to; ++i) {
                if (!present_.test(i)) continue;
                if (!afterOneSide(ix(i), round)) return true;
                roomBefore(ix(i));
            }
        }
        return false;
    }

    // Each tile's latest and the tiles after it, from the bottom layer up,
    // and the counts of rule 4; true when the position is dead.
    bool lastPairsDead() {
        std::fill(scratch_.byEarliest.begin(), scratch_.byEarliest.begin() + m_ + 2, 0);
        std::fill(scratch_.byLatest.begin(), scratch_.byLatest.begin() + m_ + 2, 0);
        for (auto r = layers_.rbegin(); r != layers_.rend(); ++r) {
            for (int i = r->first; i < r->second; ++i) {
                if (!present_.test(i)) continue;
                beforeTilesUnderIt(ix(i));
                roomAfter(ix(i));
            }
            for (int i = r->first; i < r->second; ++i)
                if (present_.test(i)) sideBeforeIt(ix(i));
            for (int i = r->first; i < r->second; ++i) {
                if (!present_.test(i)) continue;
                if (hasNoPlace(ix(i))) return true;
                ++scratch_.byEarliest[ix(scratch_.earliest[ix(i)])];
                ++scratch_.byLatest[ix(scratch_.latest[ix(i)])];
            }
        }
        return false;
    }

    // Rule 1, the first pairs: after the tiles on it, and all that goes before them.
    void afterTilesOnIt(std::size_t k) {
        TileSet b;
        int e = scratch_.floor[k];
        for (int u : onTop_[k])
            if (isPresent(u)) {
                auto ku = ix(u);
                b.set(u);
                b = b | scratch_.before[ku];
                e = std::max(e, scratch_.earliest[ku] + 1);
            }
        scratch_.before[k] = b;
        scratch_.earliest[k] = e;
    }

    // Rule 1, the last pairs: before the tiles under it, and all that goes after them.
    void beforeTilesUnderIt(std::size_t k) {
        TileSet a;
        int l = scratch_.ceiling[k];
        for (int u : under_[k])
            if (isPresent(u)) {
                auto ku = ix(u);
                a.set(u);
                a = a | scratch_.after[ku];
                l = std::min(l, scratch_.latest[ku] - 1);
            }
        scratch_.after[k] = a;
        scratch_.latest[k] = l;
    }

    // Rule 2, the first pairs: false when neither side can go before the tile.
    // A side whose last tile cannot go before the tile's last pair cannot be
    // the one; the latest are known from the second round on.
    bool afterOneSide(std::size_t k, int round) {
        TileSet sides[2];
        int last[2] = {0, 0};
        bool any[2] = {false, false};
        for (int side = 0; side < 2; ++side)
            forEachBeside(k, side, [&](int u) {
                auto ku = ix(u);
                any[side] = true;
                sides[side].set(u);
                sides[side] = sides[side] | scratch_.before[ku];
                last[side] = std::max(last[side], scratch_.earliest[ku]);
            });
        if (!any[0] || !any[1]) return true;
        bool can[2];
        for (int side = 0; side < 2; ++side) can[side] = round == 0 || last[side] < scratch_.latest[k];
        if (!can[0] && !can[1]) return false;
        if (can[0] && can[1]) {
            scratch_.before[k] = scratch_.before[k] | (sides[0] & sides[1]);
            scratch_.earliest[k] = std::max(scratch_.earliest[k], 1 + std::min(last[0], last[1]));
        } else {
            int side = can[0] ? 0 : 1;
            scratch_.before[k] = scratch_.before[k] | sides[side];
            scratch_.earliest[k] = std::max(scratch_.earliest[k], 1 + last[side]);
        }
        return true;
    }

    // Rule 2, the last pairs: when one side cannot go before the tile in time,
    // all of the other side goes before it.
    void sideBeforeIt(std::size_t k) {
        int last[2] = {0, 0};
        bool any[2] = {false, false};
        for (int side = 0; side < 2; ++side)
            forEachBeside(k, side, [&](int u) {
                any[side] = true;
                last[side] = std::max(last[side], scratch_.earliest[ix(u)]);
            });
        if (!any[0] || !any[1]) return;
        for (int side = 0; side < 2; ++side) {
            if (last[1 - side] < scratch_.latest[k]) continue;
            forEachBeside(k, side, [&](int u) {
                auto ku = ix(u);
                scratch_.latest[ku] = std::min(scratch_.latest[ku], scratch_.latest[k] - 1);
            });
        }
    }

    // Rule 3: the tiles before it fill pairs before it, those after it pairs after it.
    void roomBefore(std::size_t k) {
        scratch_.earliest[k] = std::max(scratch_.earliest[k], 1 + (scratch_.before[k].count() + 1) / 2);
    }
    void roomAfter(std::size_t k) {
        scratch_.latest[k] = std::min(scratch_.latest[k], m_ - (scratch_.after[k].count() + 1) / 2);
    }

    // No pair for the tile, or no partner: itself is the only tile that
    // neither goes before it nor after it.
    bool hasNoPlace(std::size_t k) const {
        if (scratch_.earliest[k] > scratch_.latest[k]) return true;
        return present_.without(scratch_.before[k] | scratch_.after[k]).count() < 2;
    }

    // Rule 4, on the counts: the first s pairs, and the last s. Full ones
    // raise the floor of every other tile past them, or lower its ceiling.
    Tightening firstAndLastPairs() {
        bool tightened = false;
        int early = 0, late = 0;
        for (int s = 1; s <= m_; ++s) {
            early += scratch_.byLatest[ix(s)];
            late += scratch_.byEarliest[ix(m_ + 1 - s)];
            if (early > 2 * s || late > 2 * s) return Tightening::dead;
            if (s == m_) break;
            if (early == 2 * s)
                present_.forEach([&](int i) {
                    auto k = ix(i);
                    if (scratch_.latest[k] > s && scratch_.floor[k] < s + 1) {
                        scratch_.floor[k] = s + 1;
                        tightened = true;
                    }
                });
            if (late == 2 * s)
                present_.forEach([&](int i) {
                    auto k = ix(i);
                    if (scratch_.earliest[k] < m_ + 1 - s && scratch_.ceiling[k] > m_ - s) {
                        scratch_.ceiling[k] = m_ - s;
                        tightened = true;
                    }
                });
        }
        return tightened ? Tightening::some : Tightening::none;
    }

    const std::vector<OnTopList>& onTop_;
    const std::vector<UnderList>& under_;
    const std::vector<SideList>& left_;
    const std::vector<SideList>& right_;
    const std::vector<std::pair<int, int>>& layers_;  // top layer first
    ScheduleScratch& scratch_;
    const TileSet& present_;
    const int m_;
};

struct Solver {
    TBoard& board;
    SolverOptions options;
    const SolverWatcher* watch = nullptr;
    std::int64_t budget = 0;
    SolverStats stats;
    bool gaveUp = false;

    // Every tile, the top layer first, so that a tile comes after those on it.
    std::vector<TTile*> tiles;
    std::vector<TileSet> leftOf, rightOf, onTop, near;                    // near: beside or under
    std::vector<std::array<int, besideOrBelowSlots.count()>> nearList;  // beside or under, -1 when empty
    std::vector<int> score;
    std::vector<std::uint8_t> height;  // scratch for the stack bound
    // Per tile the lists of the tiles on it (both bounds read it), under it,
    // beside it on the left and on the right (-1 for an empty slot); then the
    // schedule bound's layers as ranges of indices and its scratch.
    std::vector<OnTopList> onTopList;
    std::vector<UnderList> underList;
    std::vector<SideList> leftList, rightList;
    std::vector<std::pair<int, int>> layerRanges;  // top layer first
    ScheduleScratch scheduleScratch;
    DeadMemory dead{std::size_t{1} << 12, solverMemorySlots};
    // Classes of tiles that play alike (see findTwins), each of two or more.
    std::vector<std::pair<TileSet, std::vector<int>>> twins;

    // The search's levels: the free tiles to pair, and the pairs asleep, as a
    // row of partners per tile.
    struct Level {
        std::vector<int> movers;
        std::array<TileSet, solverCapacity> asleep{};
    };
    std::vector<std::unique_ptr<Level>> levels;
    std::vector<std::pair<int, int>> path;  // the pair taken at each depth
    std::size_t sideBytes = 0;              // what the side choices held

    Solver(TBoard& b, const SolverOptions& o) : board(b), options(o), tiles(tilesTopLayerFirst(b)) {}

    int indexOf(const TTile* t, const std::vector<std::pair<const TTile*, int>>& byAddress) const {
        auto at = std::lower_bound(byAddress.begin(), byAddress.end(), std::pair<const TTile*, int>{t, -1});
        return at->second;
    }

    void prepare() {
        std::size_t n = tiles.size();
        std::vector<std::pair<const TTile*, int>> byAddress;
        for (std::size_t i = 0; i < n; ++i) byAddress.emplace_back(tiles[i], static_cast<int>(i));
        std::sort(byAddress.begin(), byAddress.end());
        leftOf.resize(n);
        rightOf.resize(n);
        onTop.resize(n);
        near.resize(n);
        nearList.resize(n);
        score.resize(n);
        height.resize(n);
        onTopList.resize(n);
        underList.resize(n);
        leftList.resize(n);
        rightList.resize(n);
        scheduleScratch.resize(n);
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i;
            while (j < n && tiles[j]->layer == tiles[i]->layer) ++j;
            layerRanges.emplace_back(static_cast<int>(i), static_cast<int>(j));
            i = j;
        }
        std::vector<int> depth(n, 0);  // the longest chain of tiles under a tile, itself included
        for (std::size_t i = n; i-- > 0;) {
            int blocks = 0;
            for (int k : allSlots) {
                const TTile* t = tiles[i]->neighbour(k);
                int j = t ? indexOf(t, byAddress) : -1;
                auto record = [&](auto& list, SlotRange range) {
                    if (range.holds(k)) list[ix(k - range.first)] = j;
                };
                record(nearList[i], besideOrBelowSlots);
                record(leftList[i], leftSlots);
                record(rightList[i], rightSlots);
                record(underList[i], belowSlots);
                record(onTopList[i], aboveSlots);
                if (j < 0) continue;
                if (leftSlots.holds(k)) leftOf[i].set(j);
                else if (rightSlots.holds(k)) rightOf[i].set(j);
                else if (aboveSlots.holds(k)) onTop[i].set(j);
                if (besideOrBelowSlots.holds(k)) {
                    near[i].set(j);
                    ++blocks;
                }
                if (belowSlots.holds(k)) depth[i] = std::max(depth[i], depth[ix(j)]);
            }
            depth[i] += 1;
            score[i] = 16 * depth[i] + blocks;
        }
        if (options.twins) findTwins();
        levels.resize(n / 2 + 2);
        for (auto& l : levels) l = std::make_unique<Level>();
        path.resize(n / 2 + 2);
    }

    // The rule of isFreeBy (board/board.h) in bit sets, for speed: nothing on
    // it, and its left or its right side open. A test in analysis_test.cpp
    // holds every position the solver walks to that rule.
    bool isFree(int t, const TileSet& present) const {
        auto k = ix(t);
        return !onTop[k].meets(present) && (!leftOf[k].meets(present) || !rightOf[k].meets(present));
    }
    bool isLoose(int t, const Position& p) const {
        return p.free.test(t) && !near[ix(t)].meets(p.present.without(p.free));
    }

    Position start() const {
        Position p;
        for (std::size_t i = 0; i < tiles.size(); ++i) p.present.set(static_cast<int>(i));
        p.count = static_cast<int>(tiles.size());
        for (int i = 0; i < p.count; ++i)
            if (isFree(i, p.present)) p.free.set(i);
        if (options.looseTokens)
            for (int i = 0; i < p.count; ++i)
                if (isLoose(i, p)) p.loose.set(i);
        p.looseCount = p.loose.count();
        return p;
    }

    // The position after the pair a, b is taken off.
    Position child(const Position& p, int a, int b) const {
        Position c = p;
        for (int t : {a, b}) {
            c.present.reset(t);
            c.free.reset(t);
            if (c.loose.test(t)) {
                c.loose.reset(t);
                --c.looseCount;
            }
        }
        c.count -= 2;
        // Only tiles beside or under a taken tile can become free, and only
        // those, or tiles beside one that became free, can become loose.
        std::array<int, 2 * besideOrBelowSlots.count() * (1 + besideSlots.count())> recheck;
        int r = 0;
        for (int t : {a, b})
            for (int u : nearList[ix(t)]) {
                if (u < 0 || !c.present.test(u)) continue;
                recheck[ix(r++)] = u;
                if (!c.free.test(u) && isFree(u, c.present)) {
                    c.free.set(u);
                    for (int k : besideSlots) {
                        int s = nearList[ix(u)][ix(k - besideOrBelowSlots.first)];
                        if (s >= 0 && c.present.test(s)) recheck[ix(r++)] = s;
                    }
                }
            }
        if (options.looseTokens)
            for (int i = 0; i < r; ++i) {
                int u = recheck[ix(i)];
                if (!c.loose.test(u) && isLoose(u, c)) {
                    c.loose.set(u);
                    ++c.looseCount;
                }
            }
        return c;
    }

    // The tiles that are not loose, and how many loose ones: all that decides
    // what can still happen, since loose tiles are interchangeable.
    static_assert(solverCapacity <= TileSet::capacity - 8, "the top byte of the last word holds a count");
    // Within a class of twins only how many are left counts, so the key holds
    // the first that many of the class.
    TileSet key(const Position& p) const {
        TileSet k = p.present.without(p.loose);
        for (const auto& [members, list] : twins) {
            int left = (k & members).count();
            if (left == 0 || left == static_cast<int>(list.size())) continue;
            k = k.without(members);
            for (int i = 0; i < left; ++i) k.set(list[ix(i)]);
        }
        k.w[2] |= static_cast<std::uint64_t>(p.looseCount) << 56;
        return k;
    }

    // Twins: tiles with the same tiles beside them on the left, on the right,
    // on them and under them, and none of these relations between them. Any
    // exchange of twins maps the board onto itself, slot sets and all, so it
    // maps every position onto one that can be cleared exactly when it can:
    // a position is decided by how many of each class are left, not which.
    void findTwins() {
        std::size_t n = tiles.size();
        std::vector<TileSet> under(n);
        for (std::size_t i = 0; i < n; ++i)
            for (int u : underList[i])
                if (u >= 0) under[i].set(u);
        std::vector<bool> taken(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            if (taken[i]) continue;
            TileSet members;
            std::vector<int> list{static_cast<int>(i)};
            members.set(static_cast<int>(i));
            for (std::size_t j = i + 1; j < n; ++j) {
                if (taken[j] || leftOf[j] != leftOf[i] || rightOf[j] != rightOf[i] || onTop[j] != onTop[i] ||
                    under[j] != under[i])
                    continue;
                // Not related to any member so far (the sets are shared, so one test does).
                if (near[i].test(static_cast<int>(j)) || onTop[i].test(static_cast<int>(j)) || under[i].test(static_cast<int>(j)))
                    continue;
                taken[j] = true;
                members.set(static_cast<int>(j));
                list.push_back(static_cast<int>(j));
            }
            if (list.size() > 1) twins.emplace_back(members, list);
        }
    }

    void report(SolverCut cut, const Position& p) const {
        if (!watch) return;
        std::vector<const TTile*> left;
        p.present.forEach([&](int i) { left.push_back(tiles[ix(i)]); });
        (*watch)(cut, left);
    }

    // A position that no order of pairs can schedule is dead (see ScheduleBound).
    bool scheduleDead(const Position& p) {
        return ScheduleBound(onTopList, underList, leftList, rightList, layerRanges, scheduleScratch, p.present, p.count)
            .dead();
    }

    // What the solver holds allocated, for the stats.
    std::size_t bytes() const {
        std::size_t n = tiles.size();
        std::size_t perTile = 6 * sizeof(TileSet) + sizeof(nearList[0]) + 4 * sizeof(onTopList[0]) + 8 * sizeof(int);
        return sizeof(Solver) + dead.bytes() + levels.size() * (sizeof(Level) + n * sizeof(int)) + n * perTile + sideBytes;
    }

    // True when the board is cleared from the start p; path then holds the
    // pairs. The side choices first, within their share of the budget; the
    // search over pairs with what is left when they have not answered.
    bool clears(const Position& p) {
        if (options.schedule && options.sides) {
            SideSchedule sides(onTop, leftOf, rightOf);
            std::vector<std::pair<int, int>> pairs;
            SideSchedule::Answer answer = sides.decide(p.present, std::min(budget, sideScheduleShare), pairs);
            stats.schedules = sides.schedules();
            sideBytes = sides.bytes();
            if (answer == SideSchedule::Answer::cleared) {
                std::copy(pairs.begin(), pairs.end(), path.begin());
                return true;
            }
            if (answer == SideSchedule::Answer::dead) {
                report(SolverCut::sides, p);
                return false;
            }
            budget -= stats.schedules;
        }
        return solve(p, 0);
    }

    // True when the board is cleared from p; path[depth..] then holds the pairs.
    bool solve(const Position& p, int depth) {
        const std::int64_t entered = stats.nodes;
        if (++stats.nodes > budget) {
            gaveUp = true;
            return false;
        }
        if (p.count == p.looseCount) {
            // Loose tiles only (or none): any pairing clears them.
            int first = -1;
            int d = depth;
            p.loose.forEach([&](int i) {
                if (first < 0) {
                    first = i;
                } else {
                    path[ix(d++)] = {first, i};
                    first = -1;
                }
            });
            return true;
        }
        if (stackTooTall(p.present, p.count, onTopList, height)) {
            ++stats.stackCuts;
            report(SolverCut::stack, p);
            return false;
        }
        if (options.schedule && scheduleDead(p)) {
            ++stats.scheduleCuts;
            report(SolverCut::schedule, p);
            return false;
        }
        std::vector<int>& movers = levels[ix(depth)]->movers;
        movers.clear();
        p.free.without(p.loose).forEach([&](int i) { movers.push_back(i); });
        // Two loose tiles are never paired while others remain: that pair
        // changes nothing and can always wait for the end.
        if (movers.empty() || (movers.size() == 1 && p.looseCount == 0)) {
            report(SolverCut::stuck, p);
            return false;
        }
        if (options.ordering)
            std::stable_sort(movers.begin(), movers.end(), [&](int a, int b) { return score[ix(a)] > score[ix(b)]; });
        int token = -1;  // the loose partner: any one does
        p.loose.forEach([&](int i) {
            if (token < 0) token = i;
        });
        for (std::size_t i = 0; i < movers.size() && !gaveUp; ++i)
            for (std::size_t j = i + 1; j < movers.size() && !gaveUp; ++j)
                if (clearsWithPair(p, depth, movers[i], movers[j])) return true;
        if (token >= 0)
            for (std::size_t i = 0; i < movers.size() && !gaveUp; ++i)
                if (clearsWithPair(p, depth, movers[i], token)) return true;
        if (gaveUp) return false;
        dead.rememberDead(key(p), static_cast<std::uint32_t>(std::min<std::int64_t>(stats.nodes - entered, UINT32_MAX)));
        ++stats.stored;
        return false;
    }

    // True when taking the pair a, b off p leads to a cleared board; path[depth]
    // then holds it. Otherwise the pair falls asleep at this level.
    bool clearsWithPair(const Position& p, int depth, int a, int b) {
        Level& level = *levels[ix(depth)];
        auto fallAsleep = [&] {
            if (!options.sleepSets) return;
            level.asleep[ix(a)].set(b);
            level.asleep[ix(b)].set(a);
        };
        if (options.sleepSets && level.asleep[ix(a)].test(b)) {
            ++stats.asleep;
            if (watch) report(SolverCut::asleep, child(p, a, b));
            return false;
        }
        Position c = child(p, a, b);
        if (options.childLookup && dead.isDead(key(c))) {
            ++stats.remembered;
            report(SolverCut::remembered, c);
            // A dead child sleeps like one tried: below a later sibling
            // this pair leads to a position below the dead one.
            fallAsleep();
            return false;
        }
        if (options.sleepSets) {
            // Below this pair, the pairs asleep here and those tried
            // before it stay asleep while both their tiles are there.
            Level& next = *levels[ix(depth + 1)];
            c.free.forEach([&](int u) { next.asleep[ix(u)] = p.free.test(u) ? level.asleep[ix(u)] & c.present : TileSet{}; });
        }
        if (solve(c, depth + 1)) {
            path[ix(depth)] = {a, b};
            return true;
        }
        fallAsleep();
        return false;
    }
};

}  // namespace

SearchResult solveExactly(TBoard& board, std::int64_t nodeBudget, SolverStats* stats, const SolverOptions& options,
                          const SolverWatcher* watch) {
    auto solver = std::make_unique<Solver>(board, options);
    if (solver->tiles.size() > ix(solverCapacity)) {
        if (stats) *stats = SolverStats{};
        return SearchResult::gaveUp;
    }
    solver->watch = watch;
    solver->budget = nodeBudget;
    solver->prepare();
    Position p = solver->start();
    bool cleared = p.count % 2 == 0 && solver->clears(p);
    solver->stats.forgotten = solver->dead.forgotten();
    solver->stats.memoryBytes = solver->bytes();
    solver->stats.twinClasses = static_cast<int>(solver->twins.size());
    if (stats) *stats = solver->stats;
    if (cleared) {
        for (int d = 0; 2 * d < p.count; ++d) {
            auto [a, b] = solver->path[ix(d)];
            board.removalOrder[ix(2 * d + 1)] = solver->tiles[ix(a)];
            board.removalOrder[ix(2 * d + 2)] = solver->tiles[ix(b)];
        }
        return SearchResult::found;
    }
    return solver->gaveUp ? SearchResult::gaveUp : SearchResult::unclearable;
}
