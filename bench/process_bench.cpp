// The generator mode as the game runs it, a whole process on a 144-tile
// layout, beside a copy of the same file that forces it to disk as the tool
// does (`dd conv=fsync`), both started in one loop. Reported: the time of each
// and their ratio (target: the generator within 1.5 x the copy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/os.h"
#include "tests/search/search_boards.h"

namespace fs = std::filesystem;
using namespace searchboards;

namespace {

std::string minimalLayoutFile(const Tiles& tiles) {
    int perLayer[8] = {};
    for (auto [l, x, y] : tiles) ++perLayer[l];
    std::string v, p, xs, ys;
    for (int l = 1; l <= 7; ++l) v += (l > 1 ? "," : "") + std::to_string(perLayer[l]);
    for (auto [l, x, y] : tiles) {
        p += (p.empty() ? "" : ",") + std::to_string(l);
        xs += (xs.empty() ? "" : ",") + std::to_string(x);
        ys += (ys.empty() ? "" : ",") + std::to_string(y);
    }
    return "manual=1&v=" + v + "&p=" + p + "&x=" + xs + "&y=" + ys;
}

void generatorBesideCopy(benchmark::State& state, const std::string& layout) {
    fs::path dir = fs::temp_directory_path() / ("ridtool-process-bench-" + std::to_string(platform::processId()));
    fs::create_directories(dir);
    const std::string target = (dir / "layout.mjo").string();
    const std::string copy = (dir / "copy.mjo").string();
    std::ofstream(target) << minimalLayoutFile(readCorpusLayout(std::string(RIDTOOL_LAYOUTS) + "/" + layout));
    using clock = std::chrono::steady_clock;
    clock::duration generator{}, copying{};
    for (auto _ : state) {
        auto t0 = clock::now();
        if (platform::runProgram({RIDTOOL_BINARY, "generator", target}) != 0) state.SkipWithError("generator failed");
        auto t1 = clock::now();
        if (platform::runProgram({"dd", "if=" + target, "of=" + copy, "conv=fsync", "status=none"}) != 0)
            state.SkipWithError("the copy failed");
        auto t2 = clock::now();
        generator += t1 - t0;
        copying += t2 - t1;
    }
    std::ifstream in(target);
    std::string head(9, '\0');
    in.read(head.data(), 9);
    if (head != "manual=0&") state.SkipWithError("the file was not dealt");
    fs::remove_all(dir);
    const double n = static_cast<double>(state.iterations());
    const double g = std::chrono::duration<double, std::milli>(generator).count() / n;
    const double c = std::chrono::duration<double, std::milli>(copying).count() / n;
    state.counters["generator_ms"] = g;
    state.counters["copy_ms"] = c;
    state.counters["ratio"] = g / c;
}

}  // namespace

BENCHMARK_CAPTURE(generatorBesideCopy, turtle, std::string("turtle.txt"))->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(generatorBesideCopy, pyramids_walls, std::string("pyramids-walls.txt"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
