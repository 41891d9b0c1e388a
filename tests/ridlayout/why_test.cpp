// Why a board cannot be cleared: the knots an author meets, the tiles and the
// causes the command must name, and where each command says it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ridlayout/why.h"
#include "tests/ridlayout/run.h"
#include "tests/search/search_boards.h"
#include "tests/support/brute_force.h"

// The decoder's code is in command_test.cpp; here its declarations.
#if __has_include(<stb_image.h>)
#include <stb_image.h>
#define RIDLAYOUT_TEST_PNG
#endif

#include "ridlayout/picture.h"

using ridlayout::Knot;
using ridlayout_test::Folder;
using ridlayout_test::lines;
using ridlayout_test::Outcome;
using ridlayout_test::runCommand;

namespace {

using Tiles = std::vector<ridlayout::Tile>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string asText(const Tiles& tiles) {
    std::string s;
    for (const auto& t : tiles) s += ridlayout::named(t) + "\n";
    return s;
}

Tiles fromSearchBoard(const searchboards::Tiles& tiles) {
    Tiles out;
    for (auto [l, x, y] : tiles) out.push_back({l, x, y});
    return out;
}

// A row of five on layer 1 whose ends lie under two stairs that meet in one
// tile at the top: the three inner tiles are each held left and right, and
// only the top tile is free.
const Tiles wall = {{1, 1, 1}, {1, 3, 1}, {1, 5, 1}, {1, 7, 1}, {1, 9, 1}, {2, 1, 1}, {2, 9, 1},
                    {3, 2, 1}, {3, 8, 1}, {4, 3, 1}, {4, 7, 1}, {5, 4, 1}, {5, 6, 1}, {6, 5, 1}};

// The tiles named on the "left" line.
std::vector<std::string> listedTiles(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const std::string& line : words) {
        if (!line.starts_with("left (layer column row): ")) continue;
        std::string rest = line.substr(25);
        if (auto more = rest.find(" and "); more != std::string::npos) rest = rest.substr(0, more);
        for (std::size_t at = 0; at < rest.size();) {
            const std::size_t comma = std::min(rest.find(", ", at), rest.size());
            out.push_back(rest.substr(at, comma - at));
            at = comma + 2;
        }
    }
    return out;
}

// A layout file of one row with every list that follows the removal order
// (i, p, x, y and the neighbour sections) put in the order of the columns.
std::string leftToRight(const std::string& mjo) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at <= mjo.size();) {
        const std::size_t end = std::min(mjo.find('&', at), mjo.size());
        items.push_back(mjo.substr(at, end - at));
        at = end + 1;
    }
    auto values = [](const std::string& item) {
        std::vector<std::string> v;
        const std::string list = item.substr(item.find('=') + 1);
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t end = std::min(list.find(',', at), list.size());
            v.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return v;
    };
    std::size_t xAt = 0, firstK = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].starts_with("x=")) xAt = k;
        if (items[k].starts_with("k") && !firstK) firstK = k;
    }
    const std::vector<std::string> xs = values(items[xAt]);
    std::vector<std::size_t> order(xs.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return std::stoi(xs[a]) < std::stoi(xs[b]); });
    std::vector<std::string> result = items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const char key = items[k][0];
        if (items[k][1] == '=' && (key == 'i' || key == 'p' || key == 'x' || key == 'y')) {
            const std::vector<std::string> v = values(items[k]);
            std::string line = items[k].substr(0, 2);
            for (std::size_t j = 0; j < order.size(); ++j) line += (j ? "," : "") + v[order[j]];
            result[k] = line;
        }
    }
    for (std::size_t j = 0; j < order.size(); ++j) result[firstK + j] = items[firstK + order[j]];
    std::string out;
    for (const std::string& item : result) out += (out.empty() ? "" : "&") + item;
    return out;
}

}  // namespace

TEST(WhyKnots, TheTilesAndCausesOfKnownKnots) {
    struct Case {
        const char* name;
        Tiles tiles;
        Knot::Verdict verdict;
        std::vector<std::string> left;    // the tiles listed, in their order
        std::vector<std::string> causes;  // each a line of the words
        std::string more;                 // the end of the "left" line, when it is cut short
    };
    const Case cases[] = {
        {"a stacked pair on a row of three",
         fromSearchBoard(searchboards::stackedPairWithTilesAround(1, 3, 1)),
         Knot::Verdict::stuck,
         {"2 3 1", "1 3 1"},
         {"a pile of 2, 2 3 1 on 1 3 1: no two tiles of a pile are ever free together, so each needs a partner "
          "from elsewhere, and no other tile is left",
          "at the start 2 3 1 was held between 2 1 1 and 2 5 1"},
         ""},
        {"a tile lying on every partner it could have",
         {{1, 1, 1}, {1, 1, 3}, {1, 3, 1}, {2, 2, 2}},
         Knot::Verdict::stuck,
         {"2 2 2", "1 1 1", "1 3 1", "1 1 3"},
         {"only 2 2 2 is free, and a tile is taken only with another free one",
          "2 2 2 lies on 1 1 1, 1 1 3 and 1 3 1"},
         ""},
        {"a wall of tiles each held left and right",
         wall,
         Knot::Verdict::stuck,
         {"6 5 1", "5 4 1", "5 6 1", "4 3 1", "4 7 1", "3 2 1", "3 8 1", "2 1 1", "2 9 1", "1 1 1", "1 3 1",
          "1 5 1"},
         {"only 6 5 1 is free, and a tile is taken only with another free one",
          "1 3 1 is held between 1 1 1 on its left and 1 5 1 on its right",
          "1 5 1 is held between 1 3 1 on its left and 1 7 1 on its right",
          "1 7 1 is held between 1 5 1 on its left and 1 9 1 on its right", "6 5 1 lies on 5 4 1 and 5 6 1"},
         " and 2 more"},
        {"a tower of seven with five partners",
         fromSearchBoard(searchboards::towerOfSevenWithFivePartners()),
         Knot::Verdict::stuck,
         {"7 60 40", "6 60 40", "5 60 40", "4 60 40", "3 60 40", "2 60 40", "1 1 1", "1 4 1", "1 7 1", "1 10 1",
          "1 13 1", "1 60 40"},
         {"a pile of 7, 7 60 40 on 6 60 40 on 5 60 40 on 4 60 40 on 3 60 40 on 2 60 40 on 1 60 40: no two tiles "
          "of a pile are ever free together, so each needs a partner from elsewhere, and only 5 other tiles are "
          "left"},
         ""},
        {"an odd count", {{1, 1, 1}, {1, 3, 1}, {2, 2, 1}}, Knot::Verdict::odd, {}, {}, ""},
        // Two piles side by side: whatever their faces, the board itself is no knot.
        {"two piles", {{1, 1, 1}, {2, 1, 1}, {1, 5, 1}, {2, 5, 1}}, Knot::Verdict::clearable, {}, {}, ""},
        // Pairs could be taken at the start, so it is no dead end: told as the pile it is.
        {"a tall pile on a short row",
         {{1, 1, 1}, {1, 3, 1}, {1, 5, 1}, {2, 3, 1}, {3, 3, 1}, {4, 3, 1}, {5, 3, 1}, {1, 3, 3}},
         Knot::Verdict::stuck,
         {"5 3 1", "4 3 1", "3 3 1", "2 3 1", "1 1 1", "1 3 1", "1 5 1", "1 3 3"},
         {"cannot be cleared in pairs of free tiles; as it stands, a pile needs more partners than there are",
          "a pile of 5, 5 3 1 on 4 3 1 on 3 3 1 on 2 3 1 on 1 3 1: no two tiles of a pile are ever free together, "
          "so each needs a partner from elsewhere, and only 3 other tiles are left"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Knot knot = ridlayout::findKnot(c.tiles);
        EXPECT_EQ(knot.verdict, c.verdict);
        const std::vector<std::string> words = ridlayout::explain(knot);
        std::string all;
        for (const std::string& w : words) all += w + "\n";
        EXPECT_EQ(listedTiles(words), c.left) << all;
        for (const std::string& cause : c.causes)
            EXPECT_NE(std::find(words.begin(), words.end(), cause), words.end()) << cause << "\n" << all;
        if (!c.more.empty()) {
            EXPECT_TRUE(words.size() > 1 && words[1].ends_with(c.more)) << all;
        }
        // The tiles left are a position the board reaches: as many as the
        // board less whole pairs, and no pair of them free.
        if (c.verdict == Knot::Verdict::stuck) {
            EXPECT_EQ((c.tiles.size() - knot.left.size()) % 2, 0u);
            TBoard b;
            for (const auto& t : knot.left)
                addTile(b, static_cast<std::int8_t>(t.column), static_cast<std::int8_t>(t.row), *b.layer(t.layer));
            EXPECT_FALSE(brute_force::Solver(brute_force::piecesOf(b)).clearable());
        }
    }
    const std::vector<std::string> odd = ridlayout::explain(ridlayout::findKnot(cases[4].tiles));
    EXPECT_EQ(odd, std::vector<std::string>{"cannot be cleared: 3 tiles, an odd number, so one is always left over"})
        << "an odd count says so, and that is all";
    EXPECT_EQ(ridlayout::explain(ridlayout::findKnot(cases[5].tiles)),
              std::vector<std::string>{"can be cleared in pairs of free tiles"});
}

TEST(WhyKnots, AgreesWithTheBruteForceOnSmallBoards) {
    // Random piles: whatever the knot, its verdict is the truth, and the
    // position it names is one no order clears.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const Tiles tiles = fromSearchBoard(searchboards::randomPile(static_cast<int>(6 + seed % 8 * 2), seed, 8, 4));
        SCOPED_TRACE(asText(tiles));
        TBoard b;
        for (const auto& t : tiles)
            addTile(b, static_cast<std::int8_t>(t.column), static_cast<std::int8_t>(t.row), *b.layer(t.layer));
        const bool clearable = brute_force::Solver(brute_force::piecesOf(b)).clearable();
        const Knot knot = ridlayout::findKnot(tiles);
        EXPECT_EQ(knot.verdict, tiles.size() % 2 ? Knot::Verdict::odd
                                : clearable      ? Knot::Verdict::clearable
                                                 : Knot::Verdict::stuck);
        if (knot.verdict == Knot::Verdict::stuck) {
            EXPECT_FALSE(knot.left.empty());
        }
    }
}

TEST(RidlayoutWhy, WhyCheckImportAndShowSayIt) {
    Folder in, out;
    const std::string pile = "1 3 1\n2 1 1\n2 3 1\n2 5 1\n";
    in.write("pile.txt", pile);
    in.write("odd.txt", "1 1 1\n1 3 1\n1 5 1\n");
    in.write("fine.txt", "1 1 1\n1 3 1\n");
    // The same stacked pair on a row of three as a layout file written by
    // hand, its removal order wrong as any order must be.
    in.write("pile.mjo", "manual=1&v=1,3,0,0,0,0,0&i=1,1,2,3&p=1,2,2,2&x=3,1,3,5&y=1,1,1,1");

    const Outcome why = runCommand({"why", in.path("pile.txt"), in.path("odd.txt"), in.path("fine.txt")});
    EXPECT_EQ(why.code, 1) << "a board that cannot be cleared";
    EXPECT_EQ(why.err, "");
    const std::vector<std::string> said = lines(why.out);
    ASSERT_EQ(said.size(), 6u) << why.out;
    // Under wine the files are named as Windows names them: only the ends compare.
    EXPECT_TRUE(said[0].ends_with("pile.txt: cannot be cleared in pairs of free tiles; at best 2 of its 4 tiles are left"))
        << said[0];
    EXPECT_EQ(said[1], "  left (layer column row): 2 3 1, 1 3 1");
    EXPECT_TRUE(said[2].starts_with("  a pile of 2, 2 3 1 on 1 3 1")) << said[2];
    EXPECT_EQ(said[3], "  at the start 2 3 1 was held between 2 1 1 and 2 5 1");
    EXPECT_TRUE(said[4].ends_with("odd.txt: cannot be cleared: 3 tiles, an odd number, so one is always left over"))
        << said[4];
    EXPECT_TRUE(said[5].ends_with("fine.txt: can be cleared in pairs of free tiles")) << said[5];
    const Outcome fine = runCommand({"why", "-"}, &pile);
    EXPECT_EQ(fine.code, 1);
    EXPECT_TRUE(fine.out.starts_with("standard input: cannot be cleared")) << fine.out;
    const Outcome mjo = runCommand({"why", in.path("pile.mjo")});
    EXPECT_EQ(lines(mjo.out).size(), 4u) << mjo.out;
    EXPECT_TRUE(contains(mjo.out, "  left (layer column row): 2 3 1, 1 3 1\n")) << mjo.out;

    // import refuses it with the reason on its one line.
    const Outcome import = runCommand({"import", in.path("pile.txt"), in.path("odd.txt"), "-o", out.dir.string()});
    EXPECT_EQ(import.code, 1);
    ASSERT_EQ(lines(import.err).size(), 2u) << import.err;
    EXPECT_TRUE(contains(lines(import.err)[0],
                         "pile.txt: refused: the board cannot be cleared in pairs of free tiles; at best 2 of its 4 "
                         "tiles are left; left (layer column row): 2 3 1, 1 3 1; a pile of 2, 2 3 1 on 1 3 1"))
        << import.err;
    EXPECT_TRUE(lines(import.err)[1].ends_with(
        "odd.txt: refused: the board cannot be cleared: 3 tiles, an odd number, so one is always left over"))
        << import.err;

    // check adds it to the faults of the file.
    const Outcome check = runCommand({"check", in.path("pile.mjo")});
    EXPECT_EQ(check.code, 1);
    ASSERT_EQ(lines(check.out).size(), 1u) << check.out;
    EXPECT_TRUE(contains(check.out, "FAULTY: ")) << check.out;
    EXPECT_TRUE(contains(check.out, "; the board cannot be cleared in pairs of free tiles; at best 2 of its 4 tiles "
                                    "are left; left (layer column row): 2 3 1, 1 3 1;"))
        << check.out;
    // A wrong order of a board that can be cleared is told apart: a row of
    // four whose tiles are listed left to right, so that the first pair
    // takes a tile held between two others.
    in.write("row.txt", "1 1 1\n1 3 1\n1 5 1\n1 7 1\n");
    ASSERT_EQ(runCommand({"import", in.path("row.txt"), "-o", out.dir.string()}).code, 0);
    const std::string row = leftToRight(out.read("row.mjo"));
    out.write("row.mjo", row);
    const Outcome other = runCommand({"check", out.path("row.mjo")});
    EXPECT_EQ(other.code, 1);
    EXPECT_TRUE(contains(other.out, "FAULTY: removal order, pair 1")) << other.out;
    EXPECT_TRUE(contains(other.out, "; the board can be cleared in another order (import its tiles again to write one)"))
        << other.out;
}

#ifdef RIDLAYOUT_TEST_PNG
TEST(RidlayoutWhy, ShowStuckHatchesTheTilesLeftAndWritesALegend) {
    Folder in;
    // A stacked pair on a row of three.
    in.write("pile.mjo", "manual=1&v=1,3,0,0,0,0,0&i=1,1,2,3&p=1,2,2,2&x=3,1,3,5&y=1,1,1,1");
    const std::vector<ridlayout::PictureTile> tiles = {{1, 3, 1, 0}, {2, 1, 1, 0}, {2, 3, 1, 0}, {2, 5, 1, 0}};
    auto load = [&](const std::string& name, int& w, int& h) {
        const std::string png = in.read(name);
        int channels = 0;
        return stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()),
                                     &w, &h, &channels, 3);
    };
    ASSERT_EQ(runCommand({"show", in.path("pile.mjo"), "-o", in.path("plain.png")}).code, 0);
    const Outcome r = runCommand({"show", in.path("pile.mjo"), "-o", in.path("stuck.png"), "--stuck"});
    ASSERT_EQ(r.code, 0) << r.err;
    int w0, h0, w, h;
    unsigned char* plain = load("plain.png", w0, h0);
    unsigned char* stuck = load("stuck.png", w, h);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(h, h0 + ridlayout::pictureLegend) << "a legend band under the picture";
    auto differs = [&](const ridlayout::PictureTile& t) {
        int left, top, changed = 0;
        ridlayout::faceOrigin(tiles, t, left, top);
        for (int y = top; y < top + 2 * ridlayout::pictureCell - 2; ++y)
            for (int x = left; x < left + 2 * ridlayout::pictureCell - 2; ++x)
                for (int c = 0; c < 3; ++c)
                    changed += plain[(static_cast<std::size_t>(y) * w0 + x) * 3 + c] !=
                               stuck[(static_cast<std::size_t>(y) * w + x) * 3 + c];
        return changed > 0;
    };
    // The upper tile of the pile shows its face (the one below lies under
    // it); the ends of the row come off.
    EXPECT_TRUE(differs({2, 3, 1, 0}));
    EXPECT_FALSE(differs({2, 1, 1, 0}));
    EXPECT_FALSE(differs({2, 5, 1, 0}));
    // The legend: a hatched sample and white letters on black.
    int ink = 0;
    for (int y = h0; y < h; ++y)
        for (int x = ridlayout::pictureMargin + 40; x < w; ++x) ink += stuck[(static_cast<std::size_t>(y) * w + x) * 3] == 255;
    EXPECT_GT(ink, 200);
    stbi_image_free(plain);
    stbi_image_free(stuck);

    // The same pile as an author writes it, which import refuses: drawn as
    // import would take it, to the same picture.
    in.write("pile.txt", "1 3 1\n2 1 1\n2 3 1\n2 5 1\n");
    const Outcome fromText = runCommand({"show", in.path("pile.txt"), "-o", in.path("text.png"), "--stuck"});
    ASSERT_EQ(fromText.code, 0) << fromText.err;
    EXPECT_EQ(in.read("text.png"), in.read("stuck.png"));
    const Outcome ordered = runCommand({"show", in.path("pile.txt"), "-o", in.path("order.png"), "--order"});
    EXPECT_EQ(ordered.code, 1);
    EXPECT_NE(ordered.err.find("--order numbers the removal order of a layout file"), std::string::npos) << ordered.err;
}
#endif

namespace {

// A text layout far from the grid's corner: why and import's refusal name its
// tiles where the author's file has them, not where import moved them.
TEST(RidlayoutWhy, NamesTilesAsTheAuthorsFileHasThem) {
    Folder dir;
    dir.write("pile.txt", "1 11 7\n2 11 7\n");
    const Outcome why = ridlayout_test::runCommand({"why", dir.path("pile.txt")});
    EXPECT_EQ(why.code, 1);
    EXPECT_NE(why.out.find("left (layer column row): 2 11 7, 1 11 7\n"), std::string::npos) << why.out;
    EXPECT_NE(why.out.find("a pile of 2, 2 11 7 on 1 11 7"), std::string::npos) << why.out;
    const Outcome import = ridlayout_test::runCommand({"import", dir.path("pile.txt"), "-o", dir.path("out")});
    EXPECT_EQ(import.code, 1);
    EXPECT_NE(import.err.find("2 11 7"), std::string::npos) << import.err;
    EXPECT_EQ(import.err.find("2 1 1"), std::string::npos) << import.err;
}

}  // namespace
