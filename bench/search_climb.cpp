// Climbs boards against the exact solver, scored by its work: the schedules
// its side choices try and the positions its search over pairs enters. Two
// kinds, each climb keeping its kind: boards that cannot be cleared, and
// boards that can be but on which the first stage fails (the randomised
// search from seed 0 runs past its budget), so that the solver must answer.
// Starts are top-heavy clusters drawn as in tests/search/hard_boards.h (most
// tiles on layers 5 to 7, a few below, tiles may float) and the files given;
// each climb scores its board alone, beside loose tiles or padded to 144. A
// change moves, adds or drops tiles and is kept when the score does not
// fall. The worst boards of each kind are written as "layer column row"
// lines, each answer confirmed by the tests' brute force where it can take
// the board.
//
//   search_climb OUTDIR [SECONDS] [SEED] [START.txt...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "analysis/search.h"
#include "analysis/solver.h"
#include "tests/search/hard_boards.h"
#include "tests/support/brute_force.h"

using namespace searchboards;

namespace {

enum class Kind { unclearable, clearable };
// Where a climb's cluster stands while it is scored; a climb keeps it.
enum class Context { alone, besideLoose, padded };

struct Scored {
    Tiles tiles;            // the board scored: the cluster in its context
    std::int64_t work = 0;  // the solver's schedules and positions
    std::int64_t schedules = 0, nodes = 0;
    bool clearable = false;
    bool firstStageFails = false;
    std::int64_t score = -1;
};

Tiles inContext(const Tiles& cluster, Context context, std::uint32_t seed) {
    if (context == Context::besideLoose) return cluster + loose(2 + 2 * static_cast<int>(seed % 4), 40);
    if (context == Context::padded) {
        Tiles pile = shifted(randomPile(144 - static_cast<int>(cluster.size()), seed, 30, 16), 24, 0);
        Tiles padded = placeable(cluster + pile);
        if (padded.size() % 2 != 0) padded.pop_back();
        return padded;
    }
    return cluster;
}

// A board of the climb's kind scores its work, above every board of the
// other kind; those score the first stage's levels and the solver's work,
// the slope up to the kind (random clusters are cleared at once, the hard
// ones are near boards that the first stage walks long). A clearable board
// on which the first stage fails is of neither kind in an unclearable climb.
// A give-up outscores all.
Scored score(const Tiles& cluster, Kind kind, Context context, std::uint32_t seed) {
    constexpr std::int64_t above = std::int64_t{1} << 40;
    Scored s;
    s.tiles = inContext(cluster, context, seed);
    TBoard b;
    build(b, s.tiles);
    SolverStats stats;
    SearchResult r = solveExactly(b, defaultSearchNodeBudget, &stats);
    s.schedules = stats.schedules;
    s.nodes = stats.nodes;
    s.work = stats.schedules + stats.nodes;
    s.clearable = r == SearchResult::found;
    if (r == SearchResult::gaveUp) {
        s.score = 2 * above;
        return s;
    }
    if (kind == Kind::unclearable && !s.clearable) {
        s.score = above + s.work;
        return s;
    }
    std::int64_t levels = firstStageLevels(s.tiles, defaultFirstStageNodeBudget + 1);
    s.firstStageFails = levels > defaultFirstStageNodeBudget;
    bool ofKind = kind == Kind::clearable && s.clearable && s.firstStageFails;
    s.score = ofKind ? above + s.work : levels + s.work;
    return s;
}

bool ofItsKind(const Scored& s, Kind kind) {
    return kind == Kind::unclearable ? !s.clearable : s.clearable && s.firstStageFails;
}

const char* contextName(Context c) {
    return c == Context::besideLoose ? " beside loose tiles" : c == Context::padded ? " padded to 144" : "";
}

void write(const std::string& path, const Scored& s, const std::string& how, int bruteForce) {
    std::ofstream out(path);
    out << "# " << (s.clearable ? "A clearable" : "An unclearable") << " board of " << s.tiles.size() << " tiles, " << how
        << "; the exact solver tried " << s.schedules << " schedules and entered " << s.nodes << " positions"
        << (bruteForce < 0 ? "" : bruteForce == (s.clearable ? 1 : 0) ? "; the brute force agrees" : "; THE BRUTE FORCE DISAGREES")
        << ". One tile a line: layer column row\n";
    for (auto [l, x, y] : s.tiles) out << l << ' ' << x << ' ' << y << '\n';
}

struct Found {
    Scored best;
    Kind kind;
    std::string how;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_climb OUTDIR [SECONDS] [SEED] [START.txt...]\n");
        return 2;
    }
    std::string outDir = argv[1];
    double seconds = argc > 2 ? std::atof(argv[2]) : 60;
    auto seed = static_cast<std::uint32_t>(argc > 3 ? std::atol(argv[3]) : 1);
    std::vector<Tiles> starts;
    for (int i = 4; i < argc; ++i) starts.push_back(readCorpusLayout(argv[i]));
    using Clock = std::chrono::steady_clock;
    auto after = [](double s) { return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
    auto end = after(seconds);
    std::mt19937 rng(seed);
    std::vector<Found> found;
    for (int climb = 0; Clock::now() < end; ++climb) {
        Kind kind = climb % 2 == 0 ? Kind::unclearable : Kind::clearable;
        // Beside a pile of 112 tiles a cluster is always cleared (the pile
        // gives it partners enough), so only clearable boards are padded.
        Context context = climb % 6 >= 4 ? (kind == Kind::clearable ? Context::padded : Context::alone)
                          : climb % 6 >= 2 ? Context::besideLoose
                                           : Context::alone;
        // Every other climb starts from a given board of its kind, if any.
        std::vector<const Tiles*> given;
        for (const Tiles& t : starts)
            if (ofItsKind(score(t, kind, Context::alone, seed), kind)) given.push_back(&t);
        bool fromFile = !given.empty() && climb % 4 >= 2;
        Field f{6 + static_cast<int>(rng() % 3), 5 + static_cast<int>(rng() % 2)};
        Tiles cluster = fromFile ? *given[static_cast<std::size_t>(climb / 4) % given.size()]
                                 : randomCluster(28 + 2 * static_cast<int>(rng() % 6), static_cast<std::uint32_t>(rng()), f);
        if (cluster.size() % 2 != 0) cluster.pop_back();
        Scored best = score(cluster, kind, context, seed);
        auto climbEnd = std::min(end, after(std::min(20.0, seconds / 4)));
        int steps = 0;
        for (; Clock::now() < climbEnd; ++steps) {
            Tiles next = mutatedCluster(cluster, f, rng, 44);
            if (next.size() % 2 != 0 || next.size() < 26) continue;
            Scored s = score(next, kind, context, seed);
            if (s.score >= best.score) {
                best = s;
                cluster = next;
            }
        }
        std::string how = std::string("climbed ") + std::to_string(steps) + " steps from " +
                          (fromFile ? "a given board" : "a random top-heavy cluster") + contextName(context) + " (seed " +
                          std::to_string(seed) + ", climb " + std::to_string(climb) + ")";
        std::printf("%s: %zu tiles, %s%s, %lld schedules, %lld positions\n", how.c_str(), best.tiles.size(),
                    best.clearable ? "clearable" : "unclearable",
                    best.clearable && !best.firstStageFails ? " (the first stage answers)" : "",
                    static_cast<long long>(best.schedules), static_cast<long long>(best.nodes));
        std::fflush(stdout);
        if (ofItsKind(best, kind)) found.push_back({best, kind, how});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.best.work > b.best.work; });
    for (Kind kind : {Kind::unclearable, Kind::clearable}) {
        int written = 0;
        for (const Found& f : found) {
            if (f.kind != kind || written == 4) continue;
            int brute = -1;
            if (f.best.tiles.size() <= 44) {
                TBoard b;
                build(b, f.best.tiles);
                brute = bruteForceClearable(b) ? 1 : 0;
            }
            std::string name = std::string(kind == Kind::unclearable ? "unclearable-" : "clearable-") + std::to_string(seed) +
                               "-" + std::to_string(++written) + ".txt";
            write(outDir + "/" + name, f.best, f.how, brute);
        }
    }
    return 0;
}
