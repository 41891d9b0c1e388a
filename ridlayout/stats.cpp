#include "ridlayout/stats.h"

#include <cstdlib>
#include <random>
#include <utility>

#include "ridlayout/check.h"

namespace ridlayout {

namespace {

// Who blocks whom, worked out once: the tiles at each long side and on top.
struct Blocking {
    std::vector<std::vector<int>> left, right, above;

    explicit Blocking(const std::vector<PlacedTile>& t) : left(t.size()), right(t.size()), above(t.size()) {
        for (std::size_t a = 0; a < t.size(); ++a)
            for (std::size_t b = 0; b < t.size(); ++b) {
                const int dx = t[b].x - t[a].x, dy = t[b].y - t[a].y;
                if (std::abs(dy) > 1) continue;
                if (t[b].layer == t[a].layer && dx == -2) left[a].push_back(static_cast<int>(b));
                if (t[b].layer == t[a].layer && dx == 2) right[a].push_back(static_cast<int>(b));
                if (t[b].layer == t[a].layer + 1 && std::abs(dx) <= 1) above[a].push_back(static_cast<int>(b));
            }
    }

    bool free(std::size_t a, const std::vector<char>& present) const {
        auto any = [&](const std::vector<int>& list) {
            for (int b : list)
                if (present[static_cast<std::size_t>(b)]) return true;
            return false;
        };
        return !any(above[a]) && (!any(left[a]) || !any(right[a]));
    }
};

}  // namespace

int freeAtStart(const std::vector<PlacedTile>& tiles) {
    const Blocking blocking(tiles);
    const std::vector<char> present(tiles.size(), 1);
    int n = 0;
    for (std::size_t a = 0; a < tiles.size(); ++a) n += blocking.free(a, present);
    return n;
}

double clearedShare(const std::vector<PlacedTile>& tiles, int plays) {
    const Blocking blocking(tiles);
    std::mt19937 rng(20261220u);
    int cleared = 0;
    for (int play = 0; play < plays; ++play) {
        std::vector<char> present(tiles.size(), 1);
        std::size_t left = tiles.size();
        while (left > 0) {
            std::vector<std::size_t> free;
            for (std::size_t a = 0; a < tiles.size(); ++a)
                if (present[a] && blocking.free(a, present)) free.push_back(a);
            std::vector<std::pair<std::size_t, std::size_t>> pairs;
            for (std::size_t i = 0; i < free.size(); ++i)
                for (std::size_t j = i + 1; j < free.size(); ++j)
                    if (facesMatch(tiles[free[i]].face, tiles[free[j]].face)) pairs.emplace_back(free[i], free[j]);
            if (pairs.empty()) break;
            const auto [a, b] = pairs[rng() % pairs.size()];
            present[a] = present[b] = 0;
            left -= 2;
        }
        cleared += left == 0;
    }
    return plays > 0 ? static_cast<double>(cleared) / plays : 0.0;
}

}  // namespace ridlayout
