#include "analysis/solver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "analysis/pruning.h"
#include "analysis/search.h"

namespace {

// A position: the tiles left, the free ones among them, and the loose ones
// among those (free, with every neighbour free or gone).
struct Position {
    TileSet present, free, loose;
    int count = 0;
    int looseCount = 0;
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
    std::vector<TileSet> leftOf, rightOf, onTop, near;  // near: slots 1 to 8
    std::vector<std::array<int, 8>> nearList;           // slots 1 to 8, -1 when empty
    std::vector<int> score;
    std::vector<std::uint8_t> height;
    DeadMemory dead{std::size_t{1} << 12};

    // The search's levels: the free tiles to pair, and the pairs asleep, as a
    // row of partners per tile.
    struct Level {
        std::vector<int> movers;
        std::array<TileSet, solverCapacity> asleep{};
    };
    std::vector<std::unique_ptr<Level>> levels;
    std::vector<std::pair<int, int>> path;  // the pair taken at each depth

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
        std::vector<int> depth(n, 0);  // the longest chain of tiles under a tile, itself included
        for (std::size_t i = n; i-- > 0;) {
            const auto& nb = tiles[i]->neighbours;
            int blocks = 0;
            for (int k = 1; k <= 12; ++k) {
                const TTile* t = nb[static_cast<std::size_t>(k)];
                int j = t ? indexOf(t, byAddress) : -1;
                if (k <= 8) nearList[i][static_cast<std::size_t>(k - 1)] = j;
                if (j < 0) continue;
                if (k <= 2) leftOf[i].set(j);
                else if (k <= 4) rightOf[i].set(j);
                else if (k >= 9) onTop[i].set(j);
                if (k <= 8) {
                    near[i].set(j);
                    ++blocks;
                }
                if (k >= 5 && k <= 8) depth[i] = std::max(depth[i], depth[static_cast<std::size_t>(j)]);
            }
            depth[i] += 1;
            score[i] = 16 * depth[i] + blocks;
        }
        levels.resize(n / 2 + 2);
        for (auto& l : levels) l = std::make_unique<Level>();
        path.resize(n / 2 + 2);
    }

    bool isFree(int t, const TileSet& present) const {
        auto k = static_cast<std::size_t>(t);
        return !onTop[k].meets(present) && (!leftOf[k].meets(present) || !rightOf[k].meets(present));
    }
    bool isLoose(int t, const Position& p) const {
        return p.free.test(t) && !near[static_cast<std::size_t>(t)].meets(p.present.without(p.free));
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
        std::array<int, 80> recheck;  // 8 beside or under each, 4 beside each of those
        int r = 0;
        for (int t : {a, b})
            for (int u : nearList[static_cast<std::size_t>(t)]) {
                if (u < 0 || !c.present.test(u)) continue;
                recheck[static_cast<std::size_t>(r++)] = u;
                if (!c.free.test(u) && isFree(u, c.present)) {
                    c.free.set(u);
                    for (int k = 0; k < 4; ++k) {
                        int s = nearList[static_cast<std::size_t>(u)][static_cast<std::size_t>(k)];
                        if (s >= 0 && c.present.test(s)) recheck[static_cast<std::size_t>(r++)] = s;
                    }
                }
            }
        if (options.looseTokens)
            for (int i = 0; i < r; ++i) {
                int u = recheck[static_cast<std::size_t>(i)];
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
    static TileSet key(const Position& p) {
        TileSet k = p.present.without(p.loose);
        k.w[2] |= static_cast<std::uint64_t>(p.looseCount) << 56;
        return k;
    }

    void report(SolverCut cut, const Position& p) const {
        if (!watch) return;
        std::vector<const TTile*> left;
        p.present.forEach([&](int i) { left.push_back(tiles[static_cast<std::size_t>(i)]); });
        (*watch)(cut, left);
    }

    // The most tiles left that stand one on another; no two of them are ever
    // free together, so each needs a partner from outside.
    int longestStack(const Position& p) {
        int best = 0;
        p.present.forEach([&](int i) {
            int h = 0;
            onTop[static_cast<std::size_t>(i)].forEach([&](int up) {
                if (p.present.test(up)) h = std::max<int>(h, height[static_cast<std::size_t>(up)]);
            });
            height[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h + 1);
            best = std::max(best, h + 1);
        });
        return best;
    }

    // True when the board is cleared from p; path[depth..] then holds the pairs.
    bool solve(const Position& p, int depth) {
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
                    path[static_cast<std::size_t>(d++)] = {first, i};
                    first = -1;
                }
            });
            return true;
        }
        if (p.count < 2 * layerCount && 2 * longestStack(p) > p.count) {
            ++stats.stackCuts;
            report(SolverCut::stack, p);
            return false;
        }
        Level& level = *levels[static_cast<std::size_t>(depth)];
        std::vector<int>& movers = level.movers;
        movers.clear();
        p.free.without(p.loose).forEach([&](int i) { movers.push_back(i); });
        // Two loose tiles are never paired while others remain: that pair
        // changes nothing and can always wait for the end.
        if (movers.empty() || (movers.size() == 1 && p.looseCount == 0)) {
            report(SolverCut::stuck, p);
            return false;
        }
        if (options.ordering)
            std::stable_sort(movers.begin(), movers.end(), [&](int a, int b) {
                return score[static_cast<std::size_t>(a)] > score[static_cast<std::size_t>(b)];
            });
        int token = -1;  // the loose partner: any one does
        p.loose.forEach([&](int i) {
            if (token < 0) token = i;
        });

        auto tryPair = [&](int a, int b) {
            if (options.sleepSets && level.asleep[static_cast<std::size_t>(a)].test(b)) {
                ++stats.asleep;
                if (watch) report(SolverCut::asleep, child(p, a, b));
                return false;
            }
            Position c = child(p, a, b);
            if (options.childLookup && dead.isDead(key(c))) {
                ++stats.remembered;
                report(SolverCut::remembered, c);
                return false;
            }
            if (options.sleepSets) {
                // Below this pair, the pairs asleep here and those tried
                // before it stay asleep while both their tiles are there.
                Level& next = *levels[static_cast<std::size_t>(depth + 1)];
                c.free.forEach([&](int u) {
                    next.asleep[static_cast<std::size_t>(u)] =
                        p.free.test(u) ? level.asleep[static_cast<std::size_t>(u)] & c.present : TileSet{};
                });
            }
            if (solve(c, depth + 1)) {
                path[static_cast<std::size_t>(depth)] = {a, b};
                return true;
            }
            if (options.sleepSets) {
                level.asleep[static_cast<std::size_t>(a)].set(b);
                level.asleep[static_cast<std::size_t>(b)].set(a);
            }
            return false;
        };

        for (std::size_t i = 0; i < movers.size() && !gaveUp; ++i)
            for (std::size_t j = i + 1; j < movers.size() && !gaveUp; ++j)
                if (tryPair(movers[i], movers[j])) return true;
        if (token >= 0)
            for (std::size_t i = 0; i < movers.size() && !gaveUp; ++i)
                if (tryPair(movers[i], token)) return true;
        if (gaveUp) return false;
        dead.rememberDead(key(p));
        ++stats.stored;
        return false;
    }
};

}  // namespace

SearchResult solveExactly(TBoard& board, std::int64_t nodeBudget, SolverStats* stats, const SolverOptions& options,
                          const SolverWatcher* watch) {
    auto solver = std::make_unique<Solver>(board, options);
    if (solver->tiles.size() > static_cast<std::size_t>(solverCapacity)) {
        if (stats) *stats = SolverStats{};
        return SearchResult::gaveUp;
    }
    solver->watch = watch;
    solver->budget = nodeBudget;
    solver->prepare();
    Position p = solver->start();
    bool cleared = p.count % 2 == 0 && solver->solve(p, 0);
    if (stats) *stats = solver->stats;
    if (cleared) {
        for (int d = 0; 2 * d < p.count; ++d) {
            auto [a, b] = solver->path[static_cast<std::size_t>(d)];
            board.removalOrder[static_cast<std::size_t>(2 * d + 1)] = solver->tiles[static_cast<std::size_t>(a)];
            board.removalOrder[static_cast<std::size_t>(2 * d + 2)] = solver->tiles[static_cast<std::size_t>(b)];
        }
        return SearchResult::found;
    }
    return solver->gaveUp ? SearchResult::gaveUp : SearchResult::unclearable;
}
