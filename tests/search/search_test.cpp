#include <gtest/gtest.h>

#include <optional>

#include "analysis/search.h"
#include "platform/os/random.h"
#include "tests/search/plain_search.h"
#include "tests/search/search_boards.h"

using namespace searchboards;

namespace {

std::vector<const TTile*> removal(const TBoard& b) {
    return {b.removalOrder.begin() + 1, b.removalOrder.begin() + 1 + b.tileCount};
}

// The tiles not taken off in the position the search stands at.
Tiles remainingTiles(const TBoard& b) {
    Tiles t;
    for (TLayer* l = b.firstLayer; l; l = l->above)
        for (TTile* tile = l->tiles; tile; tile = tile->next)
            if (!tile->removed) t.emplace_back(l->number, tile->x, tile->y);
    return t;
}

// The plain search's answer for the tiles, on a generator of its own.
std::optional<bool> plainClearable(const Tiles& tiles, std::int64_t budget = 20'000'000) {
    TBoard b;
    build(b, tiles);
    platform::Random random;
    plain::Outcome o = plain::Search(b, random, budget).run();
    if (o.gaveUp) return std::nullopt;
    return o.solutionFound;
}

// Runs the pruned search, and at every cut checks with the plain search that
// the position cut off really cannot be cleared.
struct Watched {
    SearchResult result{};
    SearchStats stats;
    int cutsChecked = 0;
    std::vector<std::string> clearableCut;
};

Watched searchWatched(TBoard& b, platform::Random& random) {
    Watched w;
    PruneWatcher watch = [&](Prune kind) {
        Tiles left = remainingTiles(b);
        ++w.cutsChecked;
        if (plainClearable(left) != false)
            w.clearableCut.push_back((kind == Prune::stack ? "stack cut of " : "memory cut of ") +
                                     std::to_string(left.size()) + " tiles");
    };
    w.result = findRemovalOrder(b, random, &w.stats, &watch);
    return w;
}

void expectFlagsAsAfterAFailedSearch(const TBoard& b) {
    for (TLayer* l = b.firstLayer; l; l = l->above)
        for (TTile* t = l->tiles; t; t = t->next) {
            EXPECT_EQ(t->removed, 0);
            bool listed = false;
            for (TFreeNode* f = l->freeTiles; f; f = f->next) listed = listed || f->tile == t;
            EXPECT_EQ(t->pooled, listed ? 1 : 0);
        }
}

}  // namespace

// On every real layout and fixed seeds, wherever the plain search never
// enters a position twice, the pruned search makes the very same draws and
// writes the very same order.
TEST(SearchAgreement, RealLayoutsGiveThePlainSearchsOrder) {
    auto files = corpusFiles(RIDTOOL_LAYOUTS);
    ASSERT_EQ(files.size(), 10u) << "the shared layouts are missing";
    int compared = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        TBoard b;
        ASSERT_EQ(build(b, readCorpusLayout(file.string())), 144);
        for (std::uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 42u, 1000u, 65535u, 123456789u, 0xdeadbeefu}) {
            platform::Random random{seed};
            plain::Outcome p = plain::Search(b, random, 10'000'000).run();
            ASSERT_TRUE(p.solutionFound) << seed;
            auto plainOrder = removal(b);
            const std::uint32_t plainSeedAfter = random.seed;

            random.seed = seed;
            SearchStats stats;
            ASSERT_EQ(findRemovalOrder(b, random, &stats), SearchResult::found) << seed;
            EXPECT_TRUE(replays(b)) << seed;
            if (p.revisited) continue;
            ++compared;
            EXPECT_EQ(removal(b), plainOrder) << seed;
            EXPECT_EQ(random.seed, plainSeedAfter) << seed;
            EXPECT_LE(stats.nodes, p.nodes) << seed;  // a stack cut may spare a level that draws nothing
            EXPECT_EQ(stats.deadHits, 0) << seed;
        }
    }
    EXPECT_GE(compared, 100);  // nearly every case has no revisit
}

TEST(SearchAgreement, SmallBoardsHaveThePlainAnswer) {
    // Piles of up to 14 tiles, where the plain search ends quickly.
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        Tiles tiles = randomPile(4 + 2 * static_cast<int>(seed % 6), seed, 9, 6);
        TBoard b;
        build(b, tiles);
        auto plainAnswer = plainClearable(tiles);
        ASSERT_TRUE(plainAnswer.has_value()) << seed;
        platform::Random random{seed};
        Watched w = searchWatched(b, random);
        EXPECT_EQ(w.result, *plainAnswer ? SearchResult::found : SearchResult::unclearable) << seed;
        EXPECT_EQ(w.clearableCut, std::vector<std::string>{}) << seed;
        if (w.result == SearchResult::found) {
            EXPECT_TRUE(replays(b)) << seed;
        }
    }
}

// The memory of dead positions.

TEST(SearchMemory, CutsARevisitedDeadPosition) {
    TBoard b;
    build(b, deadCoreOfEight());
    ASSERT_EQ(plainClearable(deadCoreOfEight()), false);
    platform::Random random{0};
    Watched w = searchWatched(b, random);
    EXPECT_EQ(w.result, SearchResult::unclearable);
    EXPECT_GT(w.stats.deadHits, 0);
    EXPECT_EQ(w.stats.chainPrunes, 0);  // only the memory can tell here
    EXPECT_EQ(w.clearableCut, std::vector<std::string>{});
    expectFlagsAsAfterAFailedSearch(b);
}

TEST(SearchMemory, NeverCutsAClearablePosition) {
    // A clearable board on which the search meets dead positions again before
    // it finds its order: every remembered cut is checked with the plain search.
    TBoard b;
    build(b, revisitingFourteen());
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        platform::Random random{seed};
        Watched w = searchWatched(b, random);
        ASSERT_EQ(w.result, SearchResult::found) << seed;
        EXPECT_TRUE(replays(b)) << seed;
        EXPECT_EQ(w.clearableCut, std::vector<std::string>{}) << seed;
        if (seed == 0) {
            EXPECT_GT(w.stats.deadHits, 0);
        }
    }
}

// The stack proof: a chain of tiles each resting on the next needs a partner
// from outside for each of its tiles.

TEST(SearchStack, CutsATowerOfSevenWithFivePartnersAtOnce) {
    TBoard b;
    build(b, towerOfSevenWithFivePartners());
    ASSERT_EQ(plainClearable(towerOfSevenWithFivePartners()), false);
    platform::Random random;
    Watched w = searchWatched(b, random);
    EXPECT_EQ(w.result, SearchResult::unclearable);
    EXPECT_EQ(w.stats.nodes, 1);
    EXPECT_EQ(w.stats.chainPrunes, 1);
    EXPECT_EQ(w.clearableCut, std::vector<std::string>{});
    expectFlagsAsAfterAFailedSearch(b);
}

TEST(SearchStack, CutsATowerWithTooFewPartners) {
    // A board that is one tower has a pool of one, which the plain search already ends
    // on; with partners, fewer than the tower's height, the stack proof cuts.
    for (int height = 2; height <= 7; ++height)
        for (int partners = height % 2; partners < height; partners += 2) {
            TBoard b;
            Tiles tiles = tower(height, 50, 30) + loose(partners);
            build(b, tiles);
            ASSERT_EQ(plainClearable(tiles), false);
            platform::Random random;
            Watched w = searchWatched(b, random);
            EXPECT_EQ(w.result, SearchResult::unclearable) << height << " " << partners;
            EXPECT_EQ(w.stats.nodes, 1) << height << " " << partners;
            EXPECT_EQ(w.stats.chainPrunes, partners > 0 ? 1 : 0) << height << " " << partners;
        }
}

TEST(SearchStack, LeaningStacksCountToo) {
    // A staircase of seven tiles each half a tile off the one below: still a
    // chain through the slots on top, with five partners.
    Tiles stair;
    for (int l = 1; l <= 7; ++l) stair.emplace_back(l, 40 + l, 20 + l);
    Tiles tiles = stair + loose(5);
    TBoard b;
    ASSERT_EQ(build(b, tiles), 12);
    ASSERT_EQ(plainClearable(tiles), false);
    platform::Random random;
    Watched w = searchWatched(b, random);
    EXPECT_EQ(w.result, SearchResult::unclearable);
    EXPECT_EQ(w.stats.chainPrunes, 1);
}

TEST(SearchStack, NeverCutsAClearableTowerBoard) {
    // A tower of seven with seven partners can be cleared (each partner with
    // one tower tile); with more partners too. The search is full of stack cuts
    // on the way, and each is checked.
    for (int partners : {7, 9, 13, 21}) {
        TBoard b;
        build(b, tower(7, 60, 40) + loose(partners));
        for (std::uint32_t seed = 0; seed < 10; ++seed) {
            platform::Random random{seed};
            Watched w = searchWatched(b, random);
            ASSERT_EQ(w.result, SearchResult::found) << partners << " " << seed;
            EXPECT_TRUE(replays(b));
            EXPECT_EQ(w.clearableCut, std::vector<std::string>{}) << partners << " " << seed;
        }
    }
}

TEST(SearchStack, ACutNeverStandsForAPoolOfOne) {
    // The stacked pair in a row: the row comes off from both ends and leaves
    // the pair alone; the plain search's own rule (a pool of one ends the level) says no.
    for (int side = 1; side <= 5; ++side) {
        Tiles tiles = stackedPairWithTilesAround(side);
        TBoard b;
        build(b, tiles);
        ASSERT_EQ(plainClearable(tiles), false) << side;
        platform::Random random;
        Watched w = searchWatched(b, random);
        EXPECT_EQ(w.result, SearchResult::unclearable) << side;
        EXPECT_EQ(w.clearableCut, std::vector<std::string>{}) << side;
    }
}

// The budget.

TEST(SearchBudget, GivesUpAndLeavesTheOrderAndFlags) {
    TBoard b;
    build(b, revisitingFourteen());
    auto before = b.removalOrder;
    const std::int64_t saved = searchNodeBudget;
    searchNodeBudget = 5;
    platform::Random random{0};
    SearchStats stats;
    SearchResult r = findRemovalOrder(b, random, &stats);
    searchNodeBudget = saved;
    EXPECT_EQ(r, SearchResult::gaveUp);
    EXPECT_EQ(b.removalOrder, before);
    expectFlagsAsAfterAFailedSearch(b);
    // And with the budget back the board is answered.
    EXPECT_EQ(findRemovalOrder(b, random), SearchResult::found);
}

TEST(SearchBudget, NoBoardOfTheCorpusComesNearIt) {
    std::vector<std::pair<std::string, Tiles>> corpus;
    for (const auto& file : corpusFiles(RIDTOOL_LAYOUTS)) corpus.emplace_back(file.filename().string(), readCorpusLayout(file.string()));
    corpus.emplace_back("tower of seven with five partners", towerOfSevenWithFivePartners());
    for (int side = 1; side <= 5; ++side) corpus.emplace_back("stacked pair in a row", stackedPairWithTilesAround(side));
    corpus.emplace_back("dead core of eight", deadCoreOfEight());
    for (int n = 20; n <= 144; n += 4) corpus.emplace_back("pile of " + std::to_string(n), randomPile(n, static_cast<std::uint32_t>(n)));
    for (auto& [name, tiles] : corpus) {
        TBoard b;
        build(b, tiles);
        for (std::uint32_t seed : {0u, 7u, 99u}) {
            platform::Random random{seed};
            SearchStats stats;
            EXPECT_NE(findRemovalOrder(b, random, &stats), SearchResult::gaveUp) << name;
            // The randomised search answers them alone, far within its budget.
            EXPECT_LE(stats.stage, 1) << name;
            EXPECT_LT(stats.nodes, defaultFirstStageNodeBudget / 10) << name;
        }
    }
}

// Boards the editor can build where the plain search would take very long:
// these must simply end (ctest's timeout stands guard; no clock is read).

TEST(SearchHardBoards, ManyFreeTilesAroundAStack) {
    // A tower of seven among 137 loose tiles: most orders of the loose tiles
    // leave the tower short of partners at the end.
    TBoard b;
    ASSERT_EQ(build(b, tower(7, 60, 40) + loose(137)), 144);
    for (std::uint32_t seed = 0; seed < 5; ++seed) {
        platform::Random random{seed};
        ASSERT_EQ(findRemovalOrder(b, random), SearchResult::found);
        EXPECT_TRUE(replays(b));
    }
}

TEST(SearchHardBoards, TowersAndFewPartners) {
    // Twenty towers of seven and four loose tiles: clearable, tower against tower.
    Tiles tiles;
    for (int i = 0; i < 20; ++i) tiles = tiles + tower(7, 1 + 3 * (i % 10), 30 + 3 * (i / 10));
    tiles = tiles + loose(4);
    TBoard b;
    ASSERT_EQ(build(b, tiles), 144);
    platform::Random random{3};
    ASSERT_EQ(findRemovalOrder(b, random), SearchResult::found);
    EXPECT_TRUE(replays(b));
}

TEST(SearchHardBoards, RealLayoutsWithADefect) {
    // Each real layout with its first tile missing (odd), with its first two
    // missing, and with a tower of seven aside in place of its first seven.
    for (const auto& file : corpusFiles(RIDTOOL_LAYOUTS)) {
        SCOPED_TRACE(file.filename().string());
        Tiles tiles = readCorpusLayout(file.string());
        TBoard odd;
        build(odd, Tiles(tiles.begin() + 1, tiles.end()));
        platform::Random random;
        EXPECT_EQ(findRemovalOrder(odd, random), SearchResult::unclearable);
        TBoard two;
        build(two, Tiles(tiles.begin() + 2, tiles.end()));
        EXPECT_NE(findRemovalOrder(two, random), SearchResult::gaveUp);
        TBoard towered;
        ASSERT_EQ(build(towered, Tiles(tiles.begin() + 7, tiles.end()) + tower(7, 100, 100)), 144);
        random.seed = 11;
        EXPECT_EQ(findRemovalOrder(towered, random), SearchResult::found);
        EXPECT_TRUE(replays(towered));
    }
}

TEST(SearchHardBoards, OddCountsFrom3To143AreAnsweredAtOnce) {
    for (int n = 3; n <= 143; n += 2) {
        TBoard b;
        ASSERT_EQ(build(b, loose(n)), n);
        SearchStats stats;
        platform::Random random;
        EXPECT_EQ(findRemovalOrder(b, random, &stats), SearchResult::unclearable) << n;
        EXPECT_EQ(stats.nodes, 0) << n;
    }
}
