// The solvability search on the boards it must answer at once: the real
// layouts, boards that cannot be cleared, and random piles. Each benchmark is
// one board; its time is one whole search, its "nodes" counter the levels the
// search entered, on average over the iterations (each with its own seed).
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/search.h"
#include "platform/random.h"
#include "tests/search/search_boards.h"

using namespace searchboards;

namespace {

void searchBoard(benchmark::State& state, const Tiles& tiles) {
    TBoard b;
    build(b, tiles);
    std::uint32_t seed = 0;
    double nodes = 0;
    std::int64_t maxNodes = 0;
    int unanswered = 0;
    for (auto _ : state) {
        platform::randSeed = seed++;
        SearchStats stats;
        SearchResult r = findRemovalOrder(b, &stats);
        benchmark::DoNotOptimize(r);
        nodes += static_cast<double>(stats.nodes);
        maxNodes = std::max(maxNodes, stats.nodes);
        unanswered += r == SearchResult::gaveUp;
    }
    state.counters["nodes"] = benchmark::Counter(nodes, benchmark::Counter::kAvgIterations);
    state.counters["maxNodes"] = static_cast<double>(maxNodes);
    state.counters["tiles"] = b.tileCount;
    if (unanswered) state.SkipWithError("the search gave up");
}

void registerAll() {
    for (const auto& file : corpusFiles(RIDTOOL_LAYOUTS)) {
        Tiles tiles = readCorpusLayout(file.string());
        benchmark::RegisterBenchmark(("Real/" + file.stem().string()).c_str(),
                                     [tiles](benchmark::State& s) { searchBoard(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (int side : {1, 2, 5, 20}) {
        Tiles tiles = stackedPairWithTilesAround(side);
        benchmark::RegisterBenchmark(("Unclearable/stacked-pair-in-a-row-of-" + std::to_string(2 * side + 1)).c_str(),
                                     [tiles](benchmark::State& s) { searchBoard(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (auto [name, tiles] : {std::pair{"tower-of-seven-with-five-partners", towerOfSevenWithFivePartners()},
                               std::pair{"dead-core-of-eight", deadCoreOfEight()}})
        benchmark::RegisterBenchmark((std::string("Unclearable/") + name).c_str(),
                                     [tiles](benchmark::State& s) { searchBoard(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
    for (int n = 3; n <= 143; n += 10) {
        Tiles tiles = loose(n);
        benchmark::RegisterBenchmark(("Unclearable/odd-" + std::to_string(n)).c_str(),
                                     [tiles](benchmark::State& s) { searchBoard(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (int n = 20; n <= 144; n += 8) {
        int count = n > 144 ? 144 : n;
        Tiles tiles = randomPile(count, static_cast<std::uint32_t>(count));
        benchmark::RegisterBenchmark(("Random/pile-" + std::to_string(count)).c_str(),
                                     [tiles](benchmark::State& s) { searchBoard(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
    }
    {
        Tiles tiles = randomPile(144, 144u);
        benchmark::RegisterBenchmark("Random/pile-144", [tiles](benchmark::State& s) { searchBoard(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (auto [name, tiles] : {std::pair{"tower-among-137-loose", tower(7, 60, 40) + loose(137)},
                               std::pair{"tower-with-seven-partners", tower(7, 60, 40) + loose(7)}})
        benchmark::RegisterBenchmark((std::string("Hard/") + name).c_str(),
                                     [tiles](benchmark::State& s) { searchBoard(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
}

const int registered = (registerAll(), 0);

}  // namespace
