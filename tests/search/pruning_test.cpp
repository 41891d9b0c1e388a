// The pieces the searches prune with: the index of tiles, the memory of dead
// positions, and the position of the randomised search as a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analysis/pruning.h"
#include "tests/search/search_boards.h"

using namespace searchboards;

namespace {

TileSet randomSet(std::mt19937_64& rng) {
    TileSet s;
    do {
        for (auto& w : s.w) w = rng() & rng();  // sparse, as the positions of a search are
    } while (s.empty());
    return s;
}

}  // namespace

TEST(TileIndex, FindsEveryTileAndEndsOnAStranger) {
    TBoard b;
    ASSERT_EQ(build(b, readCorpusLayout(corpusFiles(RIDTOOL_LAYOUTS).at(0).string())), 144);
    std::vector<TTile*> tiles = tilesTopLayerFirst(b);
    TileIndex index;
    for (std::size_t i = 0; i < tiles.size(); ++i) index.put(tiles[i], static_cast<int>(i));
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(index.get(tiles[i]), static_cast<int>(i));

    // Tiles of another board were never put; the lookup must end all the same.
    TBoard other;
    build(other, loose(3));
    for (TTile* stranger = other.firstLayer->tiles; stranger; stranger = stranger->next) {
#ifdef NDEBUG
        EXPECT_EQ(index.get(stranger), -1);
#else
        EXPECT_DEATH(index.get(stranger), "not on the board");
#endif
    }
}

TEST(TileIndex, AFullIndexEndsOnAStranger) {
    // As many tiles as it takes, so that long runs of slots are in use.
    std::vector<TTile> tiles(TileIndex::capacity + 1);
    TileIndex index;
    for (int i = 0; i < TileIndex::capacity; ++i) index.put(&tiles[static_cast<std::size_t>(i)], i);
    for (int i = 0; i < TileIndex::capacity; ++i) EXPECT_EQ(index.get(&tiles[static_cast<std::size_t>(i)]), i);
#ifdef NDEBUG
    EXPECT_EQ(index.get(&tiles.back()), -1);
#else
    EXPECT_DEATH(index.get(&tiles.back()), "not on the board");
#endif
}

TEST(DeadMemory, NeverTakesAnotherSetForADeadOne) {
    // Far more sets than the table holds at its bound, so that it forgets:
    // whatever it still says dead was remembered, a set one tile away from a
    // remembered one is not dead, and what was remembered last is still there.
    std::mt19937_64 rng(7);
    DeadMemory memory(std::size_t{1} << 10);
    std::vector<TileSet> sets;
    for (int k = 0; k < 250'000; ++k) {
        sets.push_back(randomSet(rng));
        memory.rememberDead(sets.back());
    }
    std::vector<std::array<std::uint64_t, 3>> remembered;
    for (const TileSet& s : sets) remembered.push_back(s.w);
    std::sort(remembered.begin(), remembered.end());
    auto wasRemembered = [&](const TileSet& s) { return std::binary_search(remembered.begin(), remembered.end(), s.w); };
    int forgotten = 0;
    int falseDead = 0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const TileSet& s = sets[k];
        forgotten += !memory.isDead(s);
        if (k % 4 != 0) continue;
        for (int bit : {0, 63, 64, 130, 191}) {
            TileSet near = s;
            near.flip(bit);
            if (memory.isDead(near) && !wasRemembered(near)) ++falseDead;
        }
        TileSet stranger = randomSet(rng);
        if (memory.isDead(stranger) && !wasRemembered(stranger)) ++falseDead;
    }
    EXPECT_EQ(falseDead, 0);
    EXPECT_GT(forgotten, 0);  // the bound was reached
    EXPECT_LT(forgotten, 250'000 - 100'000);
    EXPECT_TRUE(memory.isDead(sets.back()));

    // The empty set stands for a free slot; it is never dead.
    memory.rememberDead(TileSet{});
    EXPECT_FALSE(memory.isDead(TileSet{}));
}

TEST(SearchPosition, TheKeyIsTheSetOfTilesTakenOff) {
    // The same pairs taken off in another order, or a pair taken off and put
    // back, give the same key and the same flags: what the memory relies on.
    TBoard b;
    build(b, loose(8));
    SearchPosition p(b);
    ASSERT_TRUE(p.keyed());
    std::vector<TTile*> t = p.tiles();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_TRUE(p.takenOff().empty());

    p.takeOff(t[0], t[5]);
    p.takeOff(t[2], t[3]);
    TileSet first = p.takenOff();
    EXPECT_EQ(first.count(), 4);
    EXPECT_EQ(p.remaining(), 4);
    p.putBack(t[2], t[3]);
    p.putBack(t[0], t[5]);
    EXPECT_TRUE(p.takenOff().empty());
    EXPECT_EQ(p.remaining(), 8);
    for (const TTile* tile : t) EXPECT_EQ(tile->removed, 0);

    p.takeOff(t[3], t[0]);
    p.takeOff(t[1], t[4]);
    p.putBack(t[1], t[4]);
    p.takeOff(t[5], t[2]);
    EXPECT_EQ(p.takenOff(), first);
    for (int i : {0, 2, 3, 5}) EXPECT_EQ(t[static_cast<std::size_t>(i)]->removed, 1);
    for (int i : {1, 4, 6, 7}) EXPECT_EQ(t[static_cast<std::size_t>(i)]->removed, 0);
}
