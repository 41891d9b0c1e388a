// Climbs boards against the exact solver: from random top-heavy clusters (one
// tile on layer 1 widening upward, every other tile resting on tiles below),
// from the same beside loose tiles or padded to 144, and from the files given,
// it moves, adds and drops tiles, keeping a change when the solver does not
// work less. Unclearable boards are sought: one outweighs every clearable one,
// and among them the work of the solver without its schedule bound (within a
// small budget) breaks ties. The
// worst boards found are written as "layer column row" lines, each answer
// confirmed by the tests' brute force where it can take the board.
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

// The kinds of start; a climb keeps its kind.
enum class Kind { cluster, besideLoose, padded };

struct Scored {
    Tiles tiles;
    std::int64_t nodes = 0;  // the exact solver's positions entered
    bool clearable = false;
    std::int64_t score = 0;
};

bool rests(const Tiles& tiles, std::size_t i) {
    auto [l, x, y] = tiles[i];
    if (l == 1) return true;
    for (auto [l2, x2, y2] : tiles)
        if (l2 == l - 1 && std::abs(x2 - x) <= 1 && std::abs(y2 - y) <= 1) return true;
    return false;
}

// A spot on a tile of the cluster, offset by at most half a tile, within a box
// of about 10 by 7 grid units around (10, 8); the upper layers more often, so
// that the cluster widens upward.
std::tuple<int, int, int> clusterSpot(const Tiles& tiles, std::mt19937& rng) {
    for (;;) {
        auto [l, x, y] = tiles[rng() % tiles.size()];
        if (l == layerCount || rng() % 8 >= static_cast<unsigned>(l + 1)) continue;
        int nx = x - 1 + static_cast<int>(rng() % 3), ny = y - 1 + static_cast<int>(rng() % 3);
        if (std::abs(nx - 10) <= 5 && std::abs(ny - 8) <= 3) return {l + 1, nx, ny};
    }
}

// Adds a tile at a free spot where it rests on the layer below; false after many tries.
bool addRestingTile(Tiles& tiles, std::mt19937& rng) {
    if (tiles.empty()) return false;
    for (int tries = 0; tries < 400; ++tries) {
        Tiles next = placeable(tiles + Tiles{clusterSpot(tiles, rng)});
        if (next.size() > tiles.size()) {
            tiles = next;
            return true;
        }
    }
    return false;
}

Tiles invertedCluster(std::mt19937& rng, int n) {
    Tiles t;
    t.emplace_back(1, 10, 8);
    while (static_cast<int>(t.size()) < n && addRestingTile(t, rng)) {
    }
    return t;
}

bool allRest(const Tiles& t, std::size_t clusterSize) {
    for (std::size_t i = 0; i < clusterSize && i < t.size(); ++i)
        if (!rests(t, i)) return false;
    return true;
}

Tiles withKind(const Tiles& cluster, Kind kind, std::uint32_t seed) {
    if (kind == Kind::besideLoose) return cluster + loose(2 + 2 * static_cast<int>(seed % 4), 40);
    if (kind == Kind::padded) {
        Tiles pile = shifted(randomPile(144 - static_cast<int>(cluster.size()), seed, 30, 16), 24, 0);
        Tiles padded = placeable(cluster + pile);
        if (padded.size() % 2 != 0) padded.pop_back();
        return padded;
    }
    return cluster;
}

Scored score(const Tiles& cluster, Kind kind, std::uint32_t seed) {
    Scored s;
    s.tiles = withKind(cluster, kind, seed);
    TBoard b;
    build(b, s.tiles);
    SolverStats stats;
    SearchResult r = solveExactly(b, defaultSearchNodeBudget, &stats);
    s.nodes = stats.nodes;
    s.clearable = r == SearchResult::found;
    // A board this solver answers at once still leads the climb: the solver
    // without the schedule bound (within a small budget) tells how hard it is
    // to walk, and boards hard to walk are where the bound is needed.
    TBoard walked;
    build(walked, s.tiles);
    SolverStats walk;
    SolverOptions noBound;
    noBound.schedule = false;
    solveExactly(walked, 20'000, &walk, noBound);
    std::int64_t walkWork = std::min<std::int64_t>(walk.nodes, 20'000);
    s.score = s.clearable ? s.nodes : 4 * (20'001 * (s.nodes + (r == SearchResult::gaveUp ? defaultSearchNodeBudget : 0)) + walkWork);
    return s;
}

// One change: move one to three tiles, or add two, or drop two.
Tiles mutate(const Tiles& cluster, std::mt19937& rng) {
    Tiles next = cluster;
    unsigned kind = rng() % 6;
    if (kind == 0 && next.size() + 2 <= 44) {
        addRestingTile(next, rng);
        addRestingTile(next, rng);
    } else if (kind == 1 && next.size() >= 34) {
        for (int k = 0; k < 2; ++k) next.erase(next.begin() + 1 + static_cast<long>(rng() % (next.size() - 1)));
    } else {
        for (unsigned moves = 1 + rng() % 3; moves > 0 && next.size() > 2; --moves) {
            next.erase(next.begin() + 1 + static_cast<long>(rng() % (next.size() - 1)));
            addRestingTile(next, rng);
        }
    }
    return next;
}

void write(const std::string& path, const Scored& s, const std::string& how, int bruteForce) {
    std::ofstream out(path);
    out << "# " << (s.clearable ? "A clearable" : "An unclearable") << " board of " << s.tiles.size() << " tiles, " << how
        << "; the exact solver entered " << s.nodes << " positions"
        << (bruteForce < 0 ? "" : bruteForce == (s.clearable ? 1 : 0) ? "; the brute force agrees" : "; THE BRUTE FORCE DISAGREES")
        << ". One tile a line: layer column row\n";
    for (auto [l, x, y] : s.tiles) out << l << ' ' << x << ' ' << y << '\n';
}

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
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::mt19937 rng(seed);
    std::vector<std::pair<Scored, std::string>> kept;
    for (int climb = 0; Clock::now() < end; ++climb) {
        Kind kind = climb % 4 == 3 ? Kind::padded : climb % 4 == 2 ? Kind::besideLoose : Kind::cluster;
        bool fromFile = !starts.empty() && climb % 5 == 4;
        Tiles cluster = fromFile ? starts[static_cast<std::size_t>(climb / 5) % starts.size()]
                                 : invertedCluster(rng, 32 + 2 * static_cast<int>(rng() % 7));
        if (cluster.size() % 2 != 0) cluster.pop_back();
        std::size_t size = cluster.size();
        Scored best = score(cluster, kind, seed);
        auto climbEnd = std::min(end, Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(20.0, seconds / 4))));
        int steps = 0;
        for (; Clock::now() < climbEnd; ++steps) {
            Tiles next = mutate(cluster, rng);
            if (next.size() % 2 != 0 || next.size() < 28 || (!fromFile && !allRest(next, next.size()))) continue;
            Scored s = score(next, kind, seed);
            if (s.score >= best.score) {
                best = s;
                cluster = next;
                size = next.size();
            }
        }
        (void)size;
        std::string how = std::string("climbed ") + std::to_string(steps) + " steps from " +
                          (fromFile ? "a given board" : "a random top-heavy cluster") +
                          (kind == Kind::besideLoose ? " beside loose tiles" : kind == Kind::padded ? " padded to 144" : "") +
                          " (seed " + std::to_string(seed) + ", climb " + std::to_string(climb) + ")";
        std::printf("%s: %zu tiles, %s, %lld nodes\n", how.c_str(), best.tiles.size(), best.clearable ? "clearable" : "unclearable",
                    static_cast<long long>(best.nodes));
        std::fflush(stdout);
        kept.emplace_back(best, how);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first.score > b.first.score; });
    for (std::size_t i = 0; i < kept.size() && i < 8; ++i) {
        const Scored& s = kept[i].first;
        int brute = -1;
        if (s.tiles.size() <= 44) {
            TBoard b;
            build(b, s.tiles);
            brute = bruteForceClearable(b) ? 1 : 0;
        }
        write(outDir + "/climbed-" + std::to_string(seed) + "-" + std::to_string(i + 1) + ".txt", s, kept[i].second, brute);
    }
    return 0;
}
