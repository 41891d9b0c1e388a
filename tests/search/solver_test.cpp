// The exact solver against the brute-force answer, each of its cuts checked,
// and the hand-over from the randomised search.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "analysis/search.h"
#include "analysis/solver.h"
#include "platform/os/random.h"
#include "tests/search/hard_boards.h"
#include "tests/support/brute_force.h"

using namespace searchboards;

namespace {

bool bruteForce(const Tiles& tiles) {
    TBoard b;
    build(b, tiles);
    return bruteForceClearable(b);
}

Tiles tilesOf(const std::vector<const TTile*>& tiles) {
    Tiles t;
    for (const TTile* tile : tiles) t.emplace_back(tile->layer->number, tile->x, tile->y);
    return t;
}

// Small boards, many of them unclearable: piles in small fields and
// top-heavy clusters, the tighter the field the more stacked.
Tiles smallBoard(std::uint32_t seed) {
    int n = 2 + 2 * static_cast<int>(seed / 4 % 10);  // 2 to 20
    switch (seed % 4) {
        case 0: return randomPile(n, seed, 4, 4);
        case 1: return randomPile(n, seed, 5, 4);
        case 2: return randomPile(n, seed, 7, 5);
        default: {
            Tiles c = randomCluster(n, seed, Field{2 + static_cast<int>(seed / 40 % 2), 2});
            if (c.size() % 2 != 0) c.pop_back();
            return c;
        }
    }
}

// The search over pairs runs only where the side choices leave a board, so
// each of its ideas is switched off with the side choices off as well.
const std::pair<const char*, SolverOptions> optionSets[] = {
    {"all", {}},
    {"search over pairs", {.sides = false}},
    {"no ordering", {.ordering = false, .sides = false}},
    {"no child lookup", {.childLookup = false, .sides = false}},
    {"no sleep sets", {.sleepSets = false, .sides = false}},
    {"no loose tokens", {.looseTokens = false, .sides = false}},
    {"no schedule bound", {.schedule = false}},
    {"no twins", {.sides = false, .twins = false}},
    {"none",
     {.ordering = false, .childLookup = false, .sleepSets = false, .looseTokens = false, .schedule = false, .sides = false,
      .twins = false}},
};
const SolverOptions noIdeas = optionSets[8].second;

}  // namespace

TEST(Solver, AgreesWithBruteForceOnSmallBoards) {
    // With every idea on, each one off, and all off: the answer is the true one.
    int clearable = 0, unclearable = 0;
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        Tiles tiles = smallBoard(seed);
        bool truth = bruteForce(tiles);
        (truth ? clearable : unclearable) += 1;
        for (const auto& [name, options] : optionSets) {
            if (seed % 4 != 0 && std::string(name) != "all") continue;
            TBoard b;
            build(b, tiles);
            SearchResult r = solveExactly(b, 10'000'000, nullptr, options);
            ASSERT_EQ(r, truth ? SearchResult::found : SearchResult::unclearable) << name << " seed " << seed;
            if (truth) {
                ASSERT_TRUE(replays(b)) << name << " seed " << seed;
            }
        }
    }
    EXPECT_GT(clearable, 1000);
    EXPECT_GT(unclearable, 200);
}

TEST(Solver, EveryCutIsADeadPosition) {
    // Whatever the solver skips (remembered, asleep, too tall a stack, no free
    // pair, no schedule, no choice of sides) is shown dead by brute force; and
    // each kind of cut happens. The side choices decide these boards at the
    // start and the schedule bound most of what is left, so they are searched
    // without the one and without both too, for the other cuts to be met.
    std::map<SolverCut, int> seen;
    std::vector<std::string> wrong;
    for (const SolverOptions& options : {SolverOptions{}, SolverOptions{.sides = false}, SolverOptions{.schedule = false}})
        for (std::uint32_t seed = 0; seed < 600; ++seed) {
            // Loose tiles aside give positions that differ only in loose tiles,
            // and two twins on one tile positions that
            // differ only in which twin is left.
            Tiles tiles = smallBoard(seed) + loose(2 * static_cast<int>(seed % 3), 30);
            if (seed % 5 == 0) tiles = tiles + twinsOnOne(50, 10);
            TBoard b;
            build(b, tiles);
            SolverWatcher watch = [&](SolverCut cut, const std::vector<const TTile*>& left) {
                ++seen[cut];
                if (bruteForce(tilesOf(left)))
                    wrong.push_back("seed " + std::to_string(seed) + ": cut " + std::to_string(static_cast<int>(cut)) +
                                    " of " + std::to_string(left.size()) + " clearable tiles");
            };
            solveExactly(b, 10'000'000, nullptr, options, &watch);
        }
    EXPECT_EQ(wrong, std::vector<std::string>{});
    for (SolverCut cut : {SolverCut::remembered, SolverCut::asleep, SolverCut::stack, SolverCut::stuck, SolverCut::schedule,
                          SolverCut::sides})
        EXPECT_GT(seen[cut], 10) << static_cast<int>(cut);
}

TEST(Solver, TwinsCountByHowManyAreLeft) {
    // Two tiles on one, twice, beside small piles: two classes of twins or
    // more. Positions that differ only in which twin is left share a key; the
    // answer is the brute force's, with the schedule bound and without, and
    // the shared keys never make the solver enter more positions (searched
    // over pairs: the side choices have no positions to share).
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        Tiles tiles = twinsOnOne(50, 10) + twinsOnOne(60, 10) + randomPile(8 + 2 * static_cast<int>(seed % 5), seed, 4, 3);
        if (tiles.size() % 2 != 0) tiles.pop_back();
        bool truth = bruteForce(tiles);
        for (bool schedule : {true, false}) {
            SolverOptions withTwins{.schedule = schedule, .sides = false}, without = withTwins;
            without.twins = false;
            SolverStats a, b;
            TBoard b1, b2;
            build(b1, tiles);
            build(b2, tiles);
            SearchResult want = truth ? SearchResult::found : SearchResult::unclearable;
            EXPECT_EQ(solveExactly(b1, 10'000'000, &a, withTwins), want) << seed;
            EXPECT_EQ(solveExactly(b2, 10'000'000, &b, without), want) << seed;
            EXPECT_GE(a.twinClasses, 2) << seed;
            EXPECT_EQ(b.twinClasses, 0) << seed;
            EXPECT_LE(a.nodes, b.nodes) << seed;
            if (truth) {
                EXPECT_TRUE(replays(b1)) << seed;
            }
        }
    }
}

TEST(Solver, LooseTilesCountAsTokens) {
    // A tower needs one partner per tile; loose tiles are the partners. With
    // tokens the search over pairs tries one loose partner, not each.
    for (int height = 2; height <= 7; ++height)
        for (int partners = height % 2; partners <= height + 4; partners += 2) {
            Tiles tiles = tower(height, 60, 40) + loose(partners);
            bool truth = bruteForce(tiles);
            EXPECT_EQ(truth, partners >= height) << height << " " << partners;
            for (bool tokens : {true, false}) {
                TBoard b;
                build(b, tiles);
                SolverStats stats;
                SolverOptions options{.looseTokens = tokens, .sides = false};
                EXPECT_EQ(solveExactly(b, 10'000'000, &stats, options), truth ? SearchResult::found : SearchResult::unclearable);
                if (truth) {
                    EXPECT_TRUE(replays(b));
                }
                if (tokens) {
                    EXPECT_LE(stats.nodes, height + 1) << height << " " << partners;
                }
            }
        }
}

TEST(Solver, TheMemoryTellsLooseCountsApart) {
    // Sixteen tiles on a small field and two loose ones aside: in index order
    // and without sleep sets the solver meets the same tiles left with
    // different numbers of loose tiles, and only the count tells them apart.
    Tiles tiles = {{6, 2, 1}, {5, 2, 1}, {5, 3, 3}, {6, 2, 3}, {7, 1, 3}, {5, 1, 3}, {3, 2, 2}, {7, 1, 1}, {4, 2, 2},
                   {7, 3, 2}, {1, 3, 1}, {1, 1, 1}, {1, 2, 3}, {2, 1, 1}, {2, 3, 2}, {2, 1, 3}, {1, 30, 1}, {1, 33, 1}};
    ASSERT_TRUE(bruteForce(tiles));
    for (SolverOptions options : {SolverOptions{.ordering = false, .sleepSets = false, .sides = false}, SolverOptions{.sides = false}}) {
        TBoard b;
        build(b, tiles);
        EXPECT_EQ(solveExactly(b, 10'000'000, nullptr, options), SearchResult::found);
        EXPECT_TRUE(replays(b));
    }
}

TEST(Solver, SparesWorkOnHardBoards) {
    // The ideas together do less work (schedules and positions) than none of
    // them, and the search over pairs with its ideas enters fewer positions
    // than without, on the climbed clusters and on a stacked pair beside a
    // dead core.
    for (const Tiles& tiles : {climbedTwentyEight(), climbedThirtySix(), climbedThirtyDeep(),
                               deadCoreOfEight() + stackedPairWithTilesAround(2)}) {
        bool truth = bruteForce(tiles);
        SolverStats all, pairs, none;
        for (auto [options, stats] : {std::pair{SolverOptions{}, &all}, {SolverOptions{.sides = false}, &pairs}, {noIdeas, &none}}) {
            TBoard b;
            build(b, tiles);
            EXPECT_EQ(solveExactly(b, 10'000'000, stats, options), truth ? SearchResult::found : SearchResult::unclearable);
        }
        EXPECT_LT(all.schedules + all.nodes, none.nodes);
        EXPECT_LT(pairs.nodes, none.nodes);
        EXPECT_EQ(pairs.schedules, 0);
    }
}

TEST(Solver, AnswersOnlyWithinItsBudget) {
    // The side choices and the search over pairs share one budget: below the
    // work a board takes the solver gives up and leaves the order as it was;
    // with just that much it answers.
    for (const Tiles& tiles : {climbedTwentyEight(), climbedThirtySix(), deadCoreOfEight() + stackedPairWithTilesAround(2)})
        for (const SolverOptions& options : {SolverOptions{}, SolverOptions{.sides = false}}) {
            TBoard b;
            build(b, tiles);
            SolverStats full;
            SearchResult answer = solveExactly(b, 10'000'000, &full, options);
            ASSERT_NE(answer, SearchResult::gaveUp);
            const std::int64_t work = full.schedules + full.nodes;
            b.removalOrder = {};
            for (std::int64_t budget = 0; budget < work; budget += std::max<std::int64_t>(1, work / 16)) {
                EXPECT_EQ(solveExactly(b, budget, nullptr, options), SearchResult::gaveUp) << budget << " of " << work;
                EXPECT_EQ(b.removalOrder, decltype(b.removalOrder){});
            }
            EXPECT_EQ(solveExactly(b, work, nullptr, options), answer) << work;
        }
}

TEST(SearchStages, TheSolverAnswersWhatTheFirstStageCannot) {
    // On the climbed clusters the randomised search from seed 0 runs past its
    // budget; the solver answers, with an order that replays. Alone, with
    // budget enough, the randomised search gives the same answer.
    for (const Tiles& tiles : {climbedTwentyEight(), climbedThirtySix(), climbedThirtyDeep()}) {
        TBoard b;
        build(b, tiles);
        platform::Random random{0};
        SearchStats stats;
        ASSERT_EQ(findRemovalOrder(b, random, &stats), SearchResult::found);
        EXPECT_EQ(stats.stage, 2);
        EXPECT_GT(stats.nodes, defaultFirstStageNodeBudget);
        EXPECT_GT(stats.solver.schedules, 0);
        EXPECT_TRUE(replays(b));
        EXPECT_TRUE(bruteForce(tiles));
        EXPECT_GT(firstStageLevels(tiles, 1'000'000), defaultFirstStageNodeBudget);
        EXPECT_LT(firstStageLevels(tiles, 1'000'000), 1'000'000);
    }
}

TEST(SearchStages, RealLayoutsStayWithTheFirstStage) {
    // Today's order for fixed seeds is kept (see SearchAgreement); here: the
    // solver never runs on them, and forced to, it finds a valid order too.
    for (const auto& file : corpusFiles(RIDTOOL_LAYOUTS)) {
        SCOPED_TRACE(file.filename().string());
        TBoard b;
        build(b, readCorpusLayout(file.string()));
        for (std::uint32_t seed : {0u, 5u, 99u}) {
            platform::Random random{seed};
            SearchStats stats;
            ASSERT_EQ(findRemovalOrder(b, random, &stats), SearchResult::found);
            EXPECT_EQ(stats.stage, 1);
            EXPECT_LT(stats.nodes, defaultFirstStageNodeBudget / 10);
        }
        Budgets forced(0, defaultSearchNodeBudget);
        SearchStats stats;
        platform::Random random;
        ASSERT_EQ(findRemovalOrder(b, random, &stats), SearchResult::found);
        EXPECT_EQ(stats.stage, 2);
        EXPECT_TRUE(replays(b));
    }
}

TEST(SearchStages, TheLastBoundStopsTheSolverToo) {
    // The first stage stops at 3 levels, the whole budget, and leaves the
    // solver nothing: neither answers; the order and the flags stay as after
    // a failed search. (How the solver spends a budget of its own is seen in
    // Solver.AnswersOnlyWithinItsBudget.)
    for (const Tiles& tiles : {revisitingFourteen(), climbedTwentyEight(), climbedThirtySix()}) {
        TBoard b;
        build(b, tiles);
        auto before = b.removalOrder;
        platform::Random random{0};
        SearchStats stats;
        SearchResult r;
        {
            Budgets tight(3, 3);
            r = findRemovalOrder(b, random, &stats);
        }
        EXPECT_EQ(r, SearchResult::gaveUp);
        EXPECT_EQ(stats.stage, 2);
        EXPECT_EQ(stats.solver.schedules, 0);
        EXPECT_EQ(stats.solver.nodes, 1);  // its first position is past the bound
        EXPECT_EQ(b.removalOrder, before);
        for (TLayer* l = b.firstLayer; l; l = l->above)
            for (TTile* t = l->tiles; t; t = t->next) {
                bool listed = false;
                for (TFreeNode* f = l->freeTiles; f; f = f->next) listed = listed || f->tile == t;
                EXPECT_EQ(t->removed, 0);
                EXPECT_EQ(t->pooled, listed ? 1 : 0);
            }
    }
}

TEST(SearchCorpus, EveryBoardIsAnsweredRight) {
    // The answer of the two stages, of the solver alone and of the randomised
    // search alone (when it answers within a large budget) agree, and the brute
    // force confirms it on the boards small enough for it.
    int checkedByBruteForce = 0, answeredByBoth = 0;
    for (const CorpusBoard& board : searchCorpus(false, RIDTOOL_LAYOUTS)) {
        SCOPED_TRACE(board.family);
        TBoard b;
        build(b, board.tiles);
        platform::Random random{7};
        SearchStats stats;
        SearchResult r = findRemovalOrder(b, random, &stats);
        ASSERT_NE(r, SearchResult::gaveUp);
        if (r == SearchResult::found) {
            EXPECT_TRUE(replays(b));
        }
        SearchResult alone = solveExactly(b, defaultSearchNodeBudget);
        EXPECT_EQ(alone, r);
        if (alone == SearchResult::found) {
            EXPECT_TRUE(replays(b));
        }
        std::int64_t levels = firstStageLevels(board.tiles, 1'000'000);
        if (levels < 1'000'000 && b.tileCount % 2 == 0) {
            Budgets firstOnly(1'000'000, 1'000'000);
            EXPECT_EQ(findRemovalOrder(b, random), r);
            ++answeredByBoth;
        }
        if (b.tileCount <= 24) {
            EXPECT_EQ(bruteForceClearable(b), r == SearchResult::found);
            ++checkedByBruteForce;
        }
    }
    EXPECT_GE(checkedByBruteForce, 6);
    EXPECT_GE(answeredByBoth, 40);
}
