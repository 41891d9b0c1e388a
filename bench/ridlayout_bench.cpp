// The authors' command on the work it must do at once.
// - Why/...: why on the unclearable boards of the search corpus's hard set,
//   beside GamePath/..., the search `ridtool generator` runs on the same
//   board (findRemovalOrder, no watcher: why's bookkeeping is not on that
//   path), and SolverWatched/..., the exact solver with a watcher that does
//   nothing (what the solver's own reports cost when why asks for them).
//   GamePath/real-... is the generator's whole save on the real layouts.
// - Stats/...: stats on one 144-tile layout (50 deals of 200 plays, every
//   core, and one thread for comparison), and StatsFolder: the ridlayout
//   process on a folder of 60 layouts of 144 tiles (target: seconds, under
//   10 s; counter "seconds").
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/search.h"
#include "analysis/solver.h"
#include "layoutfile/compose.h"
#include "platform/os/os.h"
#include "platform/os/random.h"
#include "ridlayout/stats.h"
#include "ridlayout/why.h"
#include "tests/search/search_boards.h"

namespace fs = std::filesystem;
using namespace searchboards;

namespace {

const std::string hardBoards = std::string(RIDTOOL_LAYOUTS) + "/../hard-boards";

std::vector<ridlayout::Tile> positions(const Tiles& tiles) {
    std::vector<ridlayout::Tile> out;
    for (auto [l, x, y] : tiles) out.push_back({l, x, y});
    return out;
}

void why(benchmark::State& state, const Tiles& tiles) {
    const auto p = positions(tiles);
    std::size_t left = 0;
    for (auto _ : state) {
        const ridlayout::Knot knot = ridlayout::findKnot(p);
        left = knot.left.size();
        if (knot.verdict != ridlayout::Knot::Verdict::stuck) state.SkipWithError("not answered as a knot");
    }
    state.counters["left"] = static_cast<double>(left);
}

void gamePath(benchmark::State& state, const Tiles& tiles) {
    TBoard b;
    build(b, tiles);
    std::uint32_t seed = 0;
    for (auto _ : state) {
        platform::Random random{seed++};
        benchmark::DoNotOptimize(findRemovalOrder(b, random));
    }
}

void solverWatched(benchmark::State& state, const Tiles& tiles) {
    TBoard b;
    build(b, tiles);
    std::int64_t cuts = 0;
    const SolverWatcher watch = [&](SolverCut, const std::vector<const TTile*>&) { ++cuts; };
    for (auto _ : state) benchmark::DoNotOptimize(solveExactly(b, searchNodeBudget, nullptr, {}, &watch));
    state.counters["cuts"] = benchmark::Counter(static_cast<double>(cuts), benchmark::Counter::kAvgIterations);
}

// The generator's save: numbering, search and deal, the file's text.
void generatorSave(benchmark::State& state, const Tiles& tiles) {
    std::uint32_t seed = 0;
    for (auto _ : state) {
        TBoard b;
        build(b, tiles);
        platform::Random random{seed++};
        std::string text;
        if (composeLayout(b, true, random, text) != LayoutProblem::none) state.SkipWithError("not dealt");
        benchmark::DoNotOptimize(text);
    }
}

std::vector<ridlayout::PlacedTile> placed(const Tiles& tiles) {
    std::vector<ridlayout::PlacedTile> out;
    for (auto [l, x, y] : tiles) out.push_back({l, x, y, 0});
    return out;
}

void stats(benchmark::State& state, const Tiles& tiles, int threads) {
    const auto p = placed(tiles);
    double median = 0;
    for (auto _ : state) median = ridlayout::measureDifficulty(p, {50, 200, 1, threads}).median.value;
    state.counters["median"] = median;
}

// The command as an author runs it on a folder: 60 layout files, the ten
// real layouts six times each.
void statsFolder(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("ridlayout-bench-" + std::to_string(platform::processId()));
    fs::create_directories(dir);
    // What it prints goes nowhere: the time is the figure here.
    std::vector<std::string> args = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/null", RIDLAYOUT_BINARY, "stats"};
    int k = 0;
    for (int copy = 0; copy < 6; ++copy)
        for (const auto& file : corpusFiles(RIDTOOL_LAYOUTS)) {
            TBoard b;
            build(b, readCorpusLayout(file.string()));
            std::string text;
            platform::Random random{static_cast<std::uint32_t>(k)};
            composeLayout(b, false, random, text);
            const std::string path = (dir / (std::to_string(k++) + ".mjo")).string();
            std::ofstream(path) << text;
            args.push_back(path);
        }
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (platform::runProgram(args, (dir / "err").string()) != 0) state.SkipWithError("stats failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    fs::remove_all(dir);
    state.counters["layouts"] = k;
    state.counters["seconds"] = seconds;
    state.counters["target_s"] = 10;
}

const int registered = [] {
    for (const auto& file : corpusFiles(hardBoards)) {
        const Tiles tiles = readCorpusLayout(file.string());
        const std::string name = file.stem().string();
        benchmark::RegisterBenchmark(("Why/" + name).c_str(), [tiles](benchmark::State& s) { why(s, tiles); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GamePath/" + name).c_str(), [tiles](benchmark::State& s) { gamePath(s, tiles); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SolverWatched/" + name).c_str(),
                                     [tiles](benchmark::State& s) { solverWatched(s, tiles); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* layout : {"turtle", "pyramids-walls"}) {
        const Tiles tiles = readCorpusLayout(std::string(RIDTOOL_LAYOUTS) + "/" + layout + ".txt");
        benchmark::RegisterBenchmark((std::string("GamePath/real-") + layout).c_str(),
                                     [tiles](benchmark::State& s) { generatorSave(s, tiles); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Why/real-") + layout).c_str(), [tiles](benchmark::State& s) {
            for (auto _ : s)
                if (ridlayout::findKnot(positions(tiles)).verdict != ridlayout::Knot::Verdict::clearable)
                    s.SkipWithError("a real layout is clearable");
        })->Unit(benchmark::kMicrosecond);
    }
    const Tiles turtle = readCorpusLayout(std::string(RIDTOOL_LAYOUTS) + "/turtle.txt");
    benchmark::RegisterBenchmark("Stats/turtle-every-core", [turtle](benchmark::State& s) { stats(s, turtle, 0); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Stats/turtle-one-thread", [turtle](benchmark::State& s) { stats(s, turtle, 1); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StatsFolder/sixty-layouts-of-144", statsFolder)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    return 0;
}();

}  // namespace
