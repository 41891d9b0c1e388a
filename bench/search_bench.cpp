// The solvability search on the boards it must answer at once. First a table
// of the whole corpus (climbed clusters and their variants, random boards,
// real layouts with tiles taken away or moved, crafted boards, and the boards
// climbed against the exact solver with the shared hard boards, alone, beside
// loose tiles and padded to 144): each board's answer, checked, the levels of
// both stages and the solver's peak memory from seed 0, and the median and
// slowest of ten searches (seeds 0 to 9; the slowest also shows the machine's
// hiccups); the floor is the mean median on the real layouts, measured in the
// same run; and the slowest board of each kind the solver answers, clearable
// ones on which the first stage failed and unclearable ones, with the
// schedules and positions the solver took. Then the peak memory and the
// process CPU of the tool itself on the hard boards. Then one benchmark per
// board of the older set: its time is one
// whole search, its "nodes" counter the levels of the randomised search, on
// average over the iterations (each with its own seed).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/search.h"
#include "platform/os/random.h"
#include "tests/search/hard_boards.h"
#include "tests/support/brute_force.h"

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
        platform::Random random{seed++};
        SearchStats stats;
        SearchResult r = findRemovalOrder(b, random, &stats);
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

// The boards climbed against the exact solver and the shared hard boards, each
// alone, beside 2 and 10 loose tiles, and padded to 144 with a pile aside.
std::vector<CorpusBoard> climbedCorpus() {
    std::vector<CorpusBoard> corpus;
    std::vector<std::pair<std::string, Tiles>> found;
    for (const char* folder : {RIDTOOL_SEARCH_BOARDS, RIDTOOL_HARD_BOARDS})
        for (const auto& f : corpusFiles(folder)) found.emplace_back(f.stem().string(), readCorpusLayout(f.string()));
    for (const auto& [name, tiles] : found) {
        corpus.push_back({"hard " + name, tiles});
        corpus.push_back({"hard " + name + " beside 2 loose", tiles + loose(2, 40)});
        corpus.push_back({"hard " + name + " beside 10 loose", tiles + loose(10, 40)});
        Tiles pile = shifted(randomPile(144 - static_cast<int>(tiles.size()), 7u, 30, 16), 24, 0);
        Tiles padded = placeable(tiles + pile);
        if (padded.size() % 2 != 0) padded.pop_back();
        corpus.push_back({"hard " + name + " padded to " + std::to_string(padded.size()), padded});
    }
    return corpus;
}

// What `ridtool generator` took on the board as a process.
struct GeneratorRun {
    long peakKiB = -1;     // peak resident memory
    double cpuMs = -1;     // user and system time
    bool unchanged = false;  // the file was left as it was
};

GeneratorRun generatorRun(const Tiles& tiles) {
    char dir[] = "/tmp/ridtool-bench-XXXXXX";
    if (!mkdtemp(dir)) return {};
    std::string file = std::string(dir) + "/a.mjo";
    std::string text = layoutFileOf(tiles);
    std::ofstream(file) << text;
    // Spawned, not forked: a forked child would be charged the memory and
    // the time of a copy of this process until its exec.
    std::string binary = RIDTOOL_BINARY, mode = "generator";
    char* argv[] = {binary.data(), mode.data(), file.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, binary.c_str(), nullptr, nullptr, argv, environ) != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::ifstream in(file);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    rmdir(dir);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return {usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime), after == text};
}

// The slowest board of a kind the solver answers, with its work.
struct Slowest {
    std::string name;
    double us = 0;
    std::int64_t schedules = 0, positions = 0;

    void offer(const std::string& board, double time, const SolverStats& s) {
        if (time <= us) return;
        name = board;
        us = time;
        schedules = s.schedules;
        positions = s.nodes;
    }
    void print(const char* kind) const {
        std::printf("Slowest %s board: %s, median %.1f us; the solver tried %lld schedules and entered %lld positions\n", kind,
                    name.empty() ? "none" : name.c_str(), us, static_cast<long long>(schedules), static_cast<long long>(positions));
    }
};

const char* answerName(SearchResult r) {
    return r == SearchResult::found ? "found" : r == SearchResult::unclearable ? "unclearable" : "gave up";
}

// The corpus table; returns false when a board was answered wrongly or not at all.
bool corpusTable() {
    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    std::vector<CorpusBoard> corpus = searchCorpus(true, RIDTOOL_LAYOUTS);
    for (CorpusBoard& b : climbedCorpus()) corpus.push_back(std::move(b));
    std::printf("Corpus of %zu boards, built in %.1f s\n", corpus.size(),
                std::chrono::duration<double>(Clock::now() - started).count());
    std::printf("%-58s %5s %-12s %-5s %5s %8s %6s %8s %9s %10s %10s\n", "board", "tiles", "answer", "right", "stage", "levels1",
                "sched", "levels2", "mem KiB", "median us", "max us");
    double floorSum = 0;
    int floorCount = 0;
    double slowest = 0, slowestMax = 0;
    std::string slowestName;
    Slowest clearableBySolver, unclearable;
    bool allRight = true;
    for (const CorpusBoard& board : corpus) {
        TBoard b;
        build(b, board.tiles);
        std::vector<double> times;
        SearchResult answer{};
        SearchStats first;
        bool sameForEverySeed = true;
        for (std::uint32_t seed = 0; seed < 10; ++seed) {
            platform::Random random{seed};
            SearchStats stats;
            auto t0 = Clock::now();
            SearchResult r = findRemovalOrder(b, random, &stats);
            double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            times.push_back(us);
            if (seed == 0) {
                answer = r;
                first = stats;
            }
            sameForEverySeed = sameForEverySeed && r == answer;
        }
        // The truth: the brute force where it can; else the solver alone, which
        // the randomised search alone must not contradict when it answers
        // within a large budget.
        bool truth;
        bool consistent = true;
        if (b.tileCount <= 24) {
            truth = bruteForceClearable(b);
        } else {
            // The solver without its schedule bound and twins, so that the
            // bound is judged by a walk that does not use it.
            SolverOptions plainWalk;
            plainWalk.schedule = plainWalk.twins = false;
            SearchResult walked = solveExactly(b, 20'000'000, nullptr, plainWalk);
            truth = walked == SearchResult::found;
            consistent = walked != SearchResult::gaveUp;
            if (b.tileCount % 2 == 0 && firstStageLevels(board.tiles, 1'000'000) < 1'000'000) {
                std::int64_t savedFirst = firstStageNodeBudget, savedAll = searchNodeBudget;
                firstStageNodeBudget = searchNodeBudget = 1'000'000;
                platform::Random random{0};
                consistent = consistent && (findRemovalOrder(b, random) == SearchResult::found) == truth;
                firstStageNodeBudget = savedFirst;
                searchNodeBudget = savedAll;
            }
        }
        bool right = sameForEverySeed && consistent && answer != SearchResult::gaveUp &&
                     (answer == SearchResult::found) == truth;
        allRight = allRight && right;
        std::sort(times.begin(), times.end());
        double median = (times[4] + times[5]) / 2, worst = times.back();
        std::printf("%-58s %5d %-12s %-5s %5d %8lld %6lld %8lld %9.1f %10.1f %10.1f\n", board.family.c_str(), b.tileCount,
                    answerName(answer), right ? "yes" : "NO", first.stage, static_cast<long long>(first.nodes),
                    static_cast<long long>(first.solver.schedules), static_cast<long long>(first.solver.nodes),
                    static_cast<double>(first.solver.memoryBytes) / 1024, median, worst);
        if (answer == SearchResult::unclearable) unclearable.offer(board.family, median, first.solver);
        if (answer == SearchResult::found && first.stage == 2) clearableBySolver.offer(board.family, median, first.solver);
        if (board.family.rfind("real ", 0) == 0 && board.family.find(' ', 5) == std::string::npos) {
            floorSum += median;
            ++floorCount;
        }
        if (median > slowest) {
            slowest = median;
            slowestName = board.family;
        }
        slowestMax = std::max(slowestMax, worst);
    }
    double floor = floorCount ? floorSum / floorCount : 0;
    std::printf("Floor (real layouts as they are, mean of the medians): %.1f us\n", floor);
    std::printf("Slowest board: %s, median %.1f us (%.1fx the floor); slowest single search %.1f us; target 10000 us\n",
                slowestName.c_str(), slowest, floor > 0 ? slowest / floor : 0.0, slowestMax);
    std::printf("Every board answered right: %s\n", allRight ? "yes" : "NO");
    clearableBySolver.print("clearable (the first stage failed, the solver answered)");
    unclearable.print("unclearable");
    // The whole tool as the game runs it, on the hard boards alone.
    long peak = 0;
    bool kept = true;
    int unclearableFiles = 0;
    std::pair<double, std::string> slowestCpu[2] = {{-1, ""}, {-1, ""}};  // clearable, unclearable
    for (const CorpusBoard& board : corpus) {
        if (board.family.rfind("hard ", 0) != 0 || board.family.find(' ', 5) != std::string::npos) continue;
        TBoard b;
        build(b, board.tiles);
        bool clearable = solveExactly(b, defaultSearchNodeBudget) == SearchResult::found;
        GeneratorRun run = generatorRun(board.tiles);
        peak = std::max(peak, run.peakKiB);
        slowestCpu[clearable ? 0 : 1] = std::max(slowestCpu[clearable ? 0 : 1], std::pair{run.cpuMs, board.family});
        if (!clearable) {
            ++unclearableFiles;
            kept = kept && run.unchanged;
        }
    }
    GeneratorRun floorRun = generatorRun(readCorpusLayout(corpusFiles(RIDTOOL_LAYOUTS).at(0).string()));
    std::printf("ridtool generator on the hard boards: peak resident memory %ld KiB (%ld KiB on a real layout, the floor); "
                "%d unclearable files left as they were: %s\n",
                peak, floorRun.peakKiB, unclearableFiles, kept ? "yes" : "NO");
    std::printf("ridtool generator's process CPU: slowest clearable %s %.1f ms, slowest unclearable %s %.1f ms "
                "(%.1f ms on a real layout, the floor); target 10 ms\n\n",
                slowestCpu[0].second.c_str(), slowestCpu[0].first, slowestCpu[1].second.c_str(), slowestCpu[1].first,
                floorRun.cpuMs);
    allRight = allRight && kept;
    return allRight;
}

const int registered = (registerAll(), 0);

}  // namespace

int main(int argc, char** argv) {
    // A filter that does not name the corpus runs the benchmarks alone.
    bool table = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--benchmark_filter=", 0) == 0 && arg.find("Corpus") == std::string::npos) table = false;
    }
    bool right = !table || corpusTable();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return right ? 0 : 1;
}
