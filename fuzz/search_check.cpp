#include <algorithm>
#include <set>

#include "analysis/search.h"
#include "fuzz/checks.h"
#include "fuzz/workspace.h"
#include "platform/os/random.h"
#include "tests/support/brute_force.h"

namespace fuzz {

namespace {

constexpr std::size_t maxSearchTiles = 30;

// Taking the pairs off in the order found, on positions alone: each pair free
// when it is taken, every tile taken once.
void checkOrder(const TBoard& board, const std::vector<Placed>& tiles) {
    std::set<Placed> left(tiles.begin(), tiles.end());
    auto has = [&](int layer, int x, int y) { return left.count({layer, x, y}) > 0; };
    auto free = [&](const Placed& t) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (has(t.layer + 1, t.x + dx, t.y + dy)) return false;
        auto blocked = [&](int side) {
            return has(t.layer, t.x + 2 * side, t.y - 1) || has(t.layer, t.x + 2 * side, t.y) ||
                   has(t.layer, t.x + 2 * side, t.y + 1);
        };
        return !blocked(-1) || !blocked(+1);
    };
    for (int k = 1; k + 1 <= board.tileCount; k += 2) {
        const TTile* a = board.removalOrder[static_cast<std::size_t>(k)];
        const TTile* b = board.removalOrder[static_cast<std::size_t>(k + 1)];
        require(a && b && a != b, "pair " + std::to_string(k / 2 + 1) + " is not two tiles");
        const Placed pa{a->layer->number, a->x, a->y}, pb{b->layer->number, b->x, b->y};
        require(left.count(pa) && left.count(pb), "pair " + std::to_string(k / 2 + 1) + " takes a tile twice");
        require(free(pa) && free(pb), "pair " + std::to_string(k / 2 + 1) + " is not free when taken");
        left.erase(pa);
        left.erase(pb);
    }
    require(left.empty(), "the order found leaves tiles on the board");
}

}  // namespace

// Three bytes a tile: layer, column and row, on a small grid so that tiles
// touch and stack often; a tile that overlaps one placed before is refused.
// One or two bytes past the last tile set the first stage's budget from the
// last of them (its low two bits: 0 none, 1 up to 63 levels, else the
// default), so that the exact solver is fuzzed behind it too. A give-up is a
// finding: no board of the size this target builds may make the search give up.
void checkSearch(std::string_view bytes) {
    TBoard board;
    platform::Random random{seedOf(bytes)};
    searchNodeBudget = defaultSearchNodeBudget;
    firstStageNodeBudget = defaultFirstStageNodeBudget;
    if (bytes.size() % 3 != 0) {
        const auto last = static_cast<unsigned char>(bytes.back());
        if (last % 4 == 0) firstStageNodeBudget = 0;
        if (last % 4 == 1) firstStageNodeBudget = last / 4;
    }
    for (std::size_t i = 0; i + 2 < bytes.size() && static_cast<std::size_t>(board.tileCount) < maxSearchTiles; i += 3) {
        const int layer = 1 + static_cast<unsigned char>(bytes[i]) % layerCount;
        const auto x = static_cast<std::int8_t>(1 + static_cast<unsigned char>(bytes[i + 1]) % 16);
        const auto y = static_cast<std::int8_t>(1 + static_cast<unsigned char>(bytes[i + 2]) % 9);
        addTile(board, x, y, *board.layer(layer));
    }
    checkBoard(board, true, "the board built");
    const std::vector<Placed> tiles = tilesOf(board);
    const bool clearable = bruteForceClearable(board);
    checkBoard(board, true, "after the exact solver");
    SearchStats stats;
    const SearchResult result = findRemovalOrder(board, random, &stats);
    const std::int64_t firstBudget = firstStageNodeBudget;
    firstStageNodeBudget = defaultFirstStageNodeBudget;
    checkBoard(board, true, "after the search");
    require(tilesOf(board) == tiles, "the search changed the tiles");
    require(result != SearchResult::gaveUp, "the search gave up (first stage budget " + std::to_string(firstBudget) + ")");
    require(stats.stage != 1 || stats.nodes <= firstBudget, "the first stage answered past its budget");
    require(firstBudget != 0 || board.tileCount % 2 != 0 || stats.stage == 2, "the solver did not take over");
    require((result == SearchResult::found) == clearable,
            clearable ? "the search found no order for a board that can be cleared"
                      : "the search found an order for a board that cannot be cleared");
    if (result == SearchResult::found) checkOrder(board, tiles);
}

}  // namespace fuzz
