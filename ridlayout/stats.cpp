// ridlayout stats: a layout's tiles per layer, its free tiles, and how often
// random play clears it over many deals as the game's generator deals them.
#include "ridlayout/stats.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <tuple>
#include <utility>

#if defined(_GLIBCXX_HAS_GTHREADS) || !defined(__GLIBCXX__)
#include <thread>
#define RIDLAYOUT_THREADS 1
#endif

#include "board/board.h"
#include "layoutfile/compose.h"
#include "platform/os/random.h"
#include "ridlayout/check.h"
#include "ridlayout/placed.h"
#include "ridlayout/shared.h"
#include "ridlayout/translation.h"
#include "ridlayout/why.h"

namespace ridlayout {

namespace {

// Faces that may pair share a group: each face alone, the two groups of four.
int groupOf(int face) { return face >= 35 && face <= 38 ? 35 : face >= 39 && face <= 42 ? 39 : face; }
constexpr int groups = 256;

// Tiles are ints in the plays, the tables are indexed by size_t.
constexpr std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// The pairs a group of c free tiles offers.
std::uint64_t pairsAmong(int c) { return static_cast<std::uint64_t>(c) * (c - 1) / 2; }

// The board's links as indices, for plays that do nothing but take pairs off.
class Player {
public:
    explicit Player(const std::vector<PlacedTile>& dealt) {
        const PlacedBoard placed(positionsOf(dealt));
        const std::size_t n = placed.tiles.size();
        links_.resize(n);
        group_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            group_[i] = groupOf(dealt[placed.from[i]].face) & (groups - 1);
            for (int k : allSlots)
                if (const TTile* t = placed.tiles[i]->neighbour(k))
                    links_[i].slot[ix(k)] = static_cast<int>(placed.index.at(t));
        }
    }

    // One play from the start: a matching pair of free tiles at a time comes
    // off, drawn by matchingPair, until none is left. True when that clears
    // the board.
    bool play(std::mt19937_64& rng) {
        setUp();
        int left = static_cast<int>(links_.size());
        while (left > 0) {
            const std::optional<std::pair<int, int>> pair = matchingPair(rng);
            if (!pair) break;
            take(pair->first, pair->second);
            left -= 2;
        }
        return left == 0;
    }

private:
    struct Links {
        std::array<int, allSlots.last + 1> slot;  // the board's slots; -1 empty
        Links() { slot.fill(-1); }
    };

    // Every tile back on the board, the free ones listed.
    void setUp() {
        const int n = static_cast<int>(links_.size());
        present_.assign(ix(n), 1);
        free_.clear();
        at_.assign(ix(n), -1);
        for (int i = 0; i < n; ++i)
            if (isFree(i)) list(i);
    }

    // A pair of free tiles whose faces match, each such pair as likely as any
    // other; none when no pair matches. Alike over the pairs, not over the
    // tiles nor the groups of faces: the player the figure stands for sees
    // every free tile and picks among the matching pairs blindly, so a group
    // with more free tiles is picked as often as it offers pairs. One draw a
    // move: the pairs numbered group by group, and within a group i < j in
    // the order of the free list.
    std::optional<std::pair<int, int>> matchingPair(std::mt19937_64& rng) {
        std::array<int, groups> count{};
        for (int t : free_) ++count[ix(group_[ix(t)])];
        std::uint64_t pairs = 0;
        for (int c : count) pairs += pairsAmong(c);
        if (pairs == 0) return std::nullopt;
        std::uint64_t r = std::uniform_int_distribution<std::uint64_t>(0, pairs - 1)(rng);
        int g = 0;
        for (; r >= pairsAmong(count[ix(g)]); ++g) r -= pairsAmong(count[ix(g)]);
        members_.clear();
        for (int t : free_)
            if (group_[ix(t)] == g) members_.push_back(t);
        // The r-th pair i < j of the group's free tiles.
        std::size_t i = 0;
        while (r >= members_.size() - 1 - i) r -= members_.size() - 1 - i++;
        return std::pair{members_[i], members_[i + 1 + static_cast<std::size_t>(r)]};
    }

    bool there(int t) const { return t >= 0 && present_[ix(t)]; }
    bool isFree(int t) const {
        const auto& slot = links_[ix(t)].slot;
        return isFreeBy([&](int k) { return there(slot[ix(k)]); });
    }
    void list(int t) {
        at_[ix(t)] = static_cast<int>(free_.size());
        free_.push_back(t);
    }
    void unlist(int t) {
        const int k = at_[ix(t)];
        if (k < 0) return;
        free_[ix(k)] = free_.back();
        at_[ix(free_.back())] = k;
        free_.pop_back();
        at_[ix(t)] = -1;
    }
    void take(int a, int b) {
        for (int t : {a, b}) {
            present_[ix(t)] = 0;
            unlist(t);
        }
        // Only tiles beside or under a taken tile can become free.
        for (int t : {a, b})
            for (int k : besideOrBelowSlots) {
                const int u = links_[ix(t)].slot[ix(k)];
                if (there(u) && at_[ix(u)] < 0 && isFree(u)) list(u);
            }
    }

    std::vector<Links> links_;
    std::vector<int> group_;
    std::vector<char> present_;
    std::vector<int> free_, at_, members_;
};

// Seeds of the plays of one deal, apart for every deal and every seed.
std::uint64_t playSeed(std::uint32_t seed, int deal) {
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | static_cast<std::uint32_t>(deal)) + 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// One deal as the generator makes it: the game's save, read back as the game
// reads the file it wrote. False when the board cannot be dealt.
bool dealOnce(const std::vector<PlacedTile>& tiles, platform::Random& random, std::vector<PlacedTile>& dealt) {
    TBoard board;
    for (const PlacedTile& t : tiles)
        addTile(board, static_cast<std::int8_t>(t.x), static_cast<std::int8_t>(t.y), *board.layer(t.layer));
    std::string text;
    if (composeLayout(board, true, random, text) != LayoutProblem::none) return false;
    LayoutFile file;
    readLayoutFile(LayoutReader(text), file);
    dealt = placedTilesOf(file);
    return true;
}

// P(B <= k) for B of the binomial distribution of n trials of probability q.
double binomialAtMost(int k, int n, double q) {
    if (k < 0) return 0;
    if (k >= n) return 1;
    double sum = 0;
    for (int i = 0; i <= k; ++i)
        sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) + i * std::log(q) +
                        (n - i) * std::log1p(-q));
    return std::min(sum, 1.0);
}

void runAll(int jobs, int threads, const std::function<void(int)>& job) {
#ifdef RIDLAYOUT_THREADS
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, jobs);
    if (threads > 1) {
        std::atomic<int> next{0};
        std::vector<std::thread> pool;
        for (int k = 0; k < threads; ++k)
            pool.emplace_back([&] {
                for (int j; (j = next++) < jobs;) job(j);
            });
        for (std::thread& t : pool) t.join();
        return;
    }
#else
    (void)threads;
#endif
    for (int j = 0; j < jobs; ++j) job(j);
}

}  // namespace

std::vector<Tile> positionsOf(const std::vector<PlacedTile>& tiles) {
    std::vector<Tile> out;
    for (const PlacedTile& t : tiles) out.push_back({t.layer, t.x, t.y});
    return out;
}

// The game's load places the tiles one by one, and leaves out one that
// overlaps a tile before it on its layer: every command sees that board.
std::vector<PlacedTile> placedTilesOf(const LayoutFile& file) {
    std::vector<PlacedTile> listed;
    for (std::size_t k = 0; k < ix(file.tilesToPlace); ++k) {
        const FileTile t = file.tile(k);
        listed.push_back({t.layer, t.x, t.y, t.face});
    }
    const PlacedBoard placed(positionsOf(listed));
    std::vector<PlacedTile> tiles;
    for (const std::size_t k : placed.from) tiles.push_back(listed[k]);
    return tiles;
}

int freeAtStart(const std::vector<PlacedTile>& tiles) {
    const PlacedBoard placed(positionsOf(tiles));
    int n = 0;
    for (TLayer* l = placed.board.firstLayer; l; l = l->above)
        for (TFreeNode* f = l->freeTiles; f; f = f->next) ++n;
    return n;
}

double clearedShare(const std::vector<PlacedTile>& dealt, int plays, std::uint64_t seed) {
    if (plays <= 0) return 0;
    Player player(dealt);
    std::mt19937_64 rng(seed);
    int cleared = 0;
    for (int p = 0; p < plays; ++p) cleared += player.play(rng);
    return static_cast<double>(cleared) / plays;
}

Percentile percentileOf(std::vector<double> values, double q) {
    Percentile p;
    if (values.empty()) return p;
    std::sort(values.begin(), values.end());
    const int n = static_cast<int>(values.size());
    const double h = (n - 1) * q;
    const auto below = static_cast<std::size_t>(std::floor(h));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    p.value = values[below] + (h - std::floor(h)) * (values[above] - values[below]);
    // The l-th and u-th smallest (from 1) hold the quantile between them with
    // probability F(u - 1) - F(l - 1), whatever the distribution; where no
    // order statistic is far enough out, the share's own limit 0 or 1 is.
    int l = 0;
    while (l + 1 <= n && binomialAtMost(l, n, q) <= 0.025) ++l;
    int u = n + 1;
    while (u - 1 >= 1 && binomialAtMost(u - 2, n, q) >= 0.975) --u;
    p.low = l >= 1 ? values[ix(l - 1)] : 0.0;
    p.high = u <= n ? values[ix(u - 1)] : 1.0;
    return p;
}

Difficulty measureDifficulty(const std::vector<PlacedTile>& tiles, const DifficultyOptions& options) {
    Difficulty d;
    d.deals = std::max(options.deals, 1);
    d.plays = std::max(options.plays, 1);
    // The deals come one after another from the one generator the search and
    // the deal share, as in the game; the plays, each deal with its own
    // generator, may then run side by side.
    platform::Random random{options.seed};
    std::vector<std::vector<PlacedTile>> deals(ix(d.deals));
    bool dealt = true;
    for (auto& deal : deals) dealt = dealt && dealOnce(tiles, random, deal);
    if (!dealt) return d;
    d.dealt = true;
    const bool ownDeal = !tiles.empty() && std::all_of(tiles.begin(), tiles.end(), [](const PlacedTile& t) { return t.face > 0; });
    d.shares.assign(ix(d.deals), 0.0);
    double own = 0;
    runAll(d.deals + (ownDeal ? 1 : 0), options.threads, [&](int k) {
        if (k < d.deals)
            d.shares[ix(k)] = clearedShare(deals[ix(k)], d.plays, playSeed(options.seed, k));
        else
            own = clearedShare(tiles, d.plays, playSeed(options.seed, -1));
    });
    d.p10 = percentileOf(d.shares, 0.1);
    d.median = percentileOf(d.shares, 0.5);
    d.p90 = percentileOf(d.shares, 0.9);
    double nearest = 0;
    for (double s : d.shares)
        if (std::abs(s - 0.5) < std::abs(nearest - 0.5)) nearest = s;
    // Wilson's range, which stays honest at 0 and 1.
    const double z = 1.96, n = d.plays;
    d.playMargin = z * std::sqrt(nearest * (1 - nearest) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    if (ownDeal) {
        d.own = own;
        int lower = 0, same = 0;
        for (double s : d.shares) {
            lower += s < own;
            same += s == own;
        }
        d.ownLower = static_cast<double>(lower) / d.deals;
        d.ownSame = static_cast<double>(same) / d.deals;
    }
    return d;
}

// Ties are said as ties: a share of the equal deals counted as beaten (a
// mid-rank) read as "more than 57%" where the deal only matched most of them.
std::string ownDealStanding(double lower, double same) {
    const auto pct = [](double share) {
        char text[16];
        std::snprintf(text, sizeof text, "%.0f", share * 100);
        return tr("{1}%", {text});
    };
    if (same >= 1) return tr("the same as every deal");
    if (lower >= 1) return tr("more than every deal");
    if (same <= 0 && lower <= 0) return tr("less than every deal");
    if (same <= 0) return tr("more than {1} of the deals", {pct(lower)});
    if (lower <= 0) return tr("the same as {1} of the deals, less than the rest", {pct(same)});
    if (lower + same >= 1) return tr("more than {1} of the deals, the same as the rest", {pct(lower)});
    return tr("more than {1} of the deals, the same as {2}, less than the rest", {pct(lower), pct(same)});
}


namespace {

// A Czech reader writes a decimal comma.
std::string fixed(double value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (languageInUse() == Language::czech) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string percent(double share) { return tr("{1}%", {fixed(share * 100, 1)}); }

std::string figure(const std::string& what, const Percentile& p) {
    return tr("{1} {2} (95% range {3} to {4})", {what, percent(p.value), percent(p.low), percent(p.high)});
}

}  // namespace

StatsReport statsReport(const std::vector<PlacedTile>& tiles, const DifficultyOptions& options) {
    StatsReport report;
    std::vector<std::string>& out = report.lines;
    int perLayer[layerCount + 1] = {};
    for (const PlacedTile& t : tiles) ++perLayer[t.layer];
    std::string layers;
    for (int l = 1; l <= layerCount; ++l) layers += (l > 1 ? " " : "") + std::to_string(perLayer[l]);
    out.push_back(tr("tiles per layer (1 to 7): {1}", {layers}));
    out.push_back(tr("free at the start: {1}", {std::to_string(freeAtStart(tiles))}));
    const Difficulty d = measureDifficulty(tiles, options);
    report.dealt = d.dealt;
    if (!d.dealt) {
        const Knot knot = findKnot(positionsOf(tiles));
        out.push_back(tr("cleared by random play: no figure, the game cannot deal it: the board {1}", {knotInOneLine(knot)}));
        return report;
    }
    const std::string plays = trn(static_cast<std::size_t>(d.plays), "{1} play", "{1} plays");
    out.push_back(trn(static_cast<std::size_t>(d.deals),
                      "cleared by random play, over {1} deal of {2} each as the game deals them (seed {3}):",
                      "cleared by random play, over {1} deals of {2} each as the game deals them (seed {3}):",
                      {plays, std::to_string(options.seed)}));
    out.push_back("  " + figure(tr("median"), d.median));
    out.push_back("  " + figure(tr("10th percentile"), d.p10));
    out.push_back("  " + figure(tr("90th percentile"), d.p90));
    out.push_back("  " + tr("one deal's share is measured to within {1} points (95%)", {fixed(d.playMargin * 100, 1)}));
    if (d.own)
        out.push_back("  " + tr("this file's deal: {1}, {2}", {percent(*d.own), ownDealStanding(d.ownLower, d.ownSame)}));
    return report;
}

}  // namespace ridlayout
