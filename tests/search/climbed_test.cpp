// The boards climbed against the exact solver (tests/search/boards, written
// by bench/search_climb) and the shared hard boards: each answered right by
// both stages and by the solver with each of its ideas off, the answer
// confirmed by the brute force; their variants beside loose tiles and padded
// to 144; the solver's cuts on parts of them; and what the generator and the
// authors' command do with an unclearable one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "analysis/search.h"
#include "analysis/solver.h"
#include "platform/os/random.h"
#include "tests/search/hard_boards.h"
#include "tests/support/brute_force.h"
#include "tests/support/fixtures.h"
#include "tests/support/gamefolder.h"

namespace fs = std::filesystem;
using namespace searchboards;

namespace {

struct Fixture {
    std::string name;
    Tiles tiles;
    bool clearable;
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

std::vector<Fixture> fixtures() {
    std::vector<Fixture> all;
    for (const auto& f : corpusFiles(RIDTOOL_SEARCH_BOARDS))
        all.push_back({f.filename().string(), readCorpusLayout(f.string()), fixtureClearable(f.string())});
    for (const auto& f : corpusFiles(RIDTOOL_HARD_BOARDS))
        all.push_back({"shared " + f.filename().string(), readCorpusLayout(f.string()), fixtureClearable(f.string())});
    return all;
}

bool bruteForce(const Tiles& tiles) {
    TBoard b;
    build(b, tiles);
    return bruteForceClearable(b);
}

// Both stages from a few seeds, and the solver alone; never a give-up.
void expectAnswered(const Tiles& tiles, bool clearable) {
    TBoard b;
    build(b, tiles);
    SearchResult want = clearable ? SearchResult::found : SearchResult::unclearable;
    for (std::int64_t first : {defaultFirstStageNodeBudget, std::int64_t{0}}) {
        Budgets budgets(first, defaultSearchNodeBudget);
        for (std::uint32_t seed : {0u, 1u, 2u}) {
            platform::Random random{seed};
            SearchStats stats;
            ASSERT_EQ(findRemovalOrder(b, random, &stats), want) << "first stage " << first << ", seed " << seed;
            if (clearable) {
                EXPECT_TRUE(replays(b));
            }
        }
    }
}

}  // namespace

TEST(ClimbedBoards, AllAreThere) {
    std::vector<Fixture> all = fixtures();
    ASSERT_GE(all.size(), 11u) << "the fixtures are missing";
    int unclearable = 0;
    for (const Fixture& f : all) unclearable += !f.clearable;
    EXPECT_GE(unclearable, 8);
}

// One case a fixture, so that the brute force on each runs beside the others.
class EachFixture : public testing::TestWithParam<Fixture> {};

TEST_P(EachFixture, IsAnsweredRight) {
    const Fixture& f = GetParam();
    ASSERT_LE(f.tiles.size(), 64u);
    EXPECT_EQ(bruteForce(f.tiles), f.clearable);
    expectAnswered(f.tiles, f.clearable);
    // The side choices answer them at the start, the search over pairs never
    // runs; that search alone gives the same answer. With each of its ideas
    // but the schedule bound off it never gives another, within 200 000
    // positions: without one of them the shared clearable boards take more
    // than the whole budget. (Without the bound the walk takes up to 800 000
    // positions on these; the bound is judged by the brute force above.)
    const SearchResult want = f.clearable ? SearchResult::found : SearchResult::unclearable;
    const SearchResult wrong = f.clearable ? SearchResult::unclearable : SearchResult::found;
    {
        TBoard b;
        build(b, f.tiles);
        SolverStats stats;
        solveExactly(b, defaultSearchNodeBudget, &stats);
        EXPECT_GT(stats.schedules, 0);
        EXPECT_EQ(stats.nodes, 0);
        TBoard walked;
        build(walked, f.tiles);
        EXPECT_EQ(solveExactly(walked, defaultSearchNodeBudget, nullptr, {.sides = false}), want);
    }
    const SolverOptions offs[] = {{.ordering = false, .sides = false},
                                  {.childLookup = false, .sides = false},
                                  {.sleepSets = false, .sides = false},
                                  {.looseTokens = false, .sides = false},
                                  {.sides = false, .twins = false}};
    for (const SolverOptions& o : offs) {
        TBoard b;
        build(b, f.tiles);
        SearchResult r = solveExactly(b, 200'000, nullptr, o);
        EXPECT_NE(r, wrong);
        if (r == SearchResult::found) {
            EXPECT_TRUE(replays(b));
        }
    }
}

TEST_P(EachFixture, VariantsBesideLooseTilesAndPadded) {
    // Beside two loose tiles the brute force judges the smaller ones; the
    // larger variants, and those beside ten loose tiles or padded to 144, must
    // agree with the solver walking without its schedule bound and twins.
    const Fixture& f = GetParam();
    Tiles pile = shifted(randomPile(144 - static_cast<int>(f.tiles.size()), 7u, 30, 16), 24, 0);
    Tiles padded = placeable(f.tiles + pile);
    if (padded.size() % 2 != 0) padded.pop_back();
    for (const Tiles& t : {f.tiles + loose(2, 40), f.tiles + loose(10, 40), padded}) {
        SCOPED_TRACE(std::to_string(t.size()) + " tiles");
        if (t.size() <= 38) {
            expectAnswered(t, bruteForce(t));
            continue;
        }
        TBoard b;
        build(b, t);
        SolverOptions plain;
        plain.schedule = plain.twins = false;
        SearchResult reference = solveExactly(b, defaultSearchNodeBudget, nullptr, plain);
        ASSERT_NE(reference, SearchResult::gaveUp);
        expectAnswered(t, reference == SearchResult::found);
    }
}

INSTANTIATE_TEST_SUITE_P(ClimbedBoards, EachFixture, testing::ValuesIn(fixtures()),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(ClimbedBoards, CutsOnPartsOfThemAreDead) {
    // Parts of the fixtures, their lowest 12 to 26 tiles, keep the narrow
    // base that makes them hard: every position the solver cuts on them, with
    // the side choices and searched over pairs, is shown dead by the brute
    // force, and the answer is the brute force's.
    std::vector<std::string> wrong;
    std::map<SolverCut, int> seen;
    int unclearable = 0;
    for (const Fixture& f : fixtures()) {
        Tiles byLayer = f.tiles;
        std::stable_sort(byLayer.begin(), byLayer.end(), [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        for (std::size_t keep = 12; keep <= 26 && keep <= byLayer.size(); keep += 2) {
            Tiles t(byLayer.begin(), byLayer.begin() + static_cast<long>(keep));
            TBoard b;
            build(b, t);
            // One brute force for the part: the dead sets it finds for one cut
            // stay known for the next.
            brute_force::Solver judge(brute_force::piecesOf(b));
            std::map<const TTile*, int> piece;
            for (const TLayer* l = b.firstLayer; l; l = l->above)
                for (const TTile* tile = l->tiles; tile; tile = tile->next) piece.emplace(tile, static_cast<int>(piece.size()));
            SolverWatcher watch = [&](SolverCut cut, const std::vector<const TTile*>& left) {
                ++seen[cut];
                std::uint64_t position = 0;
                for (const TTile* tile : left) position |= std::uint64_t{1} << piece.at(tile);
                if (judge.clearableFrom(position))
                    wrong.push_back(f.name + ": cut " + std::to_string(static_cast<int>(cut)) + " of " +
                                    std::to_string(left.size()) + " clearable tiles");
            };
            bool truth = judge.clearable();
            unclearable += !truth;
            for (const SolverOptions& options : {SolverOptions{}, SolverOptions{.sides = false}})
                EXPECT_EQ(solveExactly(b, 10'000'000, nullptr, options, &watch), truth ? SearchResult::found : SearchResult::unclearable)
                    << f.name << ", " << keep << " tiles";
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
    EXPECT_GT(unclearable, 20);
    EXPECT_GT(seen[SolverCut::schedule], 20);
    EXPECT_GT(seen[SolverCut::sides], 20);
}

TEST(ClimbedBoards, TheGeneratorLeavesAnUnclearableFileAsItWas) {
    int tried = 0;
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        testing_support::GameFolder game;
        std::string file = layoutFileOf(f.tiles);
        game.write("a.mjo", file);
        ASSERT_EQ(game.run({"generator", game.path("a.mjo").string()}), 0) << game.lastError();
        if (f.clearable) {
            EXPECT_EQ(game.read("a.mjo").substr(0, 9), "manual=0&");
        } else {
            EXPECT_EQ(game.read("a.mjo"), file);
            ++tried;
        }
    }
    EXPECT_GE(tried, 6);
}

TEST(ClimbedBoards, TheAuthorsCommandRefusesThemAsUnclearable) {
    int tried = 0;
    for (const Fixture& f : fixtures()) {
        if (f.clearable) continue;
        SCOPED_TRACE(f.name);
        testing_support::TempFile source("", "cluster.txt");
        {
            std::ofstream out(source.path);
            for (auto [l, x, y] : f.tiles) out << l << ' ' << x << ' ' << y << '\n';
        }
        fs::path outDir = source.dir / "out";
        fs::create_directories(outDir);
        fs::path errors = source.dir / "stderr.txt";
        std::string command = std::string("'") + RIDLAYOUT_BINARY + "' import '" + source.path + "' -o '" + outDir.string() +
                              "' 2>'" + errors.string() + "'";
        int status = std::system(command.c_str());
        std::string said = testing_support::readFile(errors);
        EXPECT_NE(status, 0);
        EXPECT_NE(said.find("refused: the board cannot be cleared in pairs of free tiles"), std::string::npos) << said;
        EXPECT_EQ(said.find("gave up"), std::string::npos) << said;
        std::size_t written = 0;
        for (const auto& e : fs::directory_iterator(outDir)) written += e.path().extension() == ".mjo";
        EXPECT_EQ(written, 0u);
        ++tried;
    }
    EXPECT_GE(tried, 6);
}
