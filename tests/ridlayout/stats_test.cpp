// How hard a layout plays: boards whose answer is known, the figures'
// ranges, and the same figures for the same seed.
#include <gtest/gtest.h>

#include "ridlayout/stats.h"
#include "tests/ridlayout/run.h"

using ridlayout_test::Folder;
using ridlayout_test::lines;
using ridlayout_test::Outcome;
using ridlayout_test::runCommand;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string layouts = RIDTOOL_LAYOUTS;

// Two piles of two whose upper tiles do not match: each pile's upper tile is
// the partner of the other pile's lower one, so no play of this deal clears
// it; any deal along a removal order pairs the upper tiles and clears it.
const std::string crossed = "manual=0&v=2,2,0,0,0,0,0&o=2,1,1,2&i=1,1,2,2&p=1,2,1,2&x=1,1,5,5&y=1,1,1,1";

}  // namespace

TEST(DifficultyFigures, BoardsWithAKnownAnswer) {
    using ridlayout::PlacedTile;
    // Four tiles apart: every tile is free from the start, every play clears.
    const std::vector<PlacedTile> apart = {{1, 1, 1, 0}, {1, 5, 1, 0}, {1, 9, 1, 0}, {1, 13, 1, 0}};
    const ridlayout::Difficulty open = ridlayout::measureDifficulty(apart, {12, 30, 4, 0});
    ASSERT_TRUE(open.dealt);
    EXPECT_EQ(open.shares, std::vector<double>(12, 1.0));
    EXPECT_EQ(open.median.value, 1.0);
    EXPECT_EQ(open.median.low, 1.0);
    EXPECT_EQ(open.p10.low, 0.0) << "twelve deals cannot bound a tenth from below: the range runs to 0";
    EXPECT_FALSE(open.own) << "an undealt file has no deal of its own";

    const std::vector<PlacedTile> piles = {{1, 1, 1, 2}, {2, 1, 1, 1}, {1, 5, 1, 1}, {2, 5, 1, 2}};
    EXPECT_EQ(ridlayout::clearedShare(piles, 100, 1), 0.0);
    const ridlayout::Difficulty d = ridlayout::measureDifficulty(piles, {20, 50, 1, 0});
    ASSERT_TRUE(d.dealt);
    EXPECT_EQ(d.median.value, 1.0) << "the game's deals of two piles are always cleared";
    ASSERT_TRUE(d.own);
    EXPECT_EQ(*d.own, 0.0);
    EXPECT_EQ(d.ownLower, 0.0) << "its own deal clears less often than any the game deals";
    EXPECT_EQ(d.ownSame, 0.0);

    // Dealt, four tiles apart clear at every play, as do all the game's deals.
    std::vector<PlacedTile> dealtApart = apart;
    for (std::size_t k = 0; k < dealtApart.size(); ++k) dealtApart[k].face = static_cast<int>(k / 2 + 1);
    const ridlayout::Difficulty even = ridlayout::measureDifficulty(dealtApart, {12, 30, 4, 0});
    ASSERT_TRUE(even.own);
    EXPECT_EQ(*even.own, 1.0);
    EXPECT_EQ(even.ownLower, 0.0);
    EXPECT_EQ(even.ownSame, 1.0);

    // A board that cannot be cleared cannot be dealt.
    EXPECT_FALSE(ridlayout::measureDifficulty({{1, 1, 1, 0}, {2, 1, 1, 0}}, {}).dealt);
}

// Ties are said as ties, never as a share of the deals beaten.
TEST(DifficultyFigures, OwnDealStandingInWords) {
    const struct {
        double lower, same;
        const char* said;
    } cases[] = {
        {0.10, 0.0, "more than 10% of the deals"},
        {0.0, 0.0, "less than every deal"},
        {1.0, 0.0, "more than every deal"},
        {0.0, 1.0, "the same as every deal"},
        {0.15, 0.85, "more than 15% of the deals, the same as the rest"},
        {0.0, 0.30, "the same as 30% of the deals, less than the rest"},
        {0.20, 0.30, "more than 20% of the deals, the same as 30%, less than the rest"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ridlayout::ownDealStanding(c.lower, c.same), c.said) << c.lower << " " << c.same;
}

TEST(DifficultyFigures, PercentilesAndTheirRangesFromOrderStatistics) {
    std::vector<double> values;
    for (int k = 100; k >= 1; --k) values.push_back(k / 100.0);
    // The 40th and 61st of 100 hold the median with at least 95%: the
    // textbook ranks for n = 100.
    const ridlayout::Percentile median = ridlayout::percentileOf(values, 0.5);
    EXPECT_DOUBLE_EQ(median.value, 0.505);
    EXPECT_DOUBLE_EQ(median.low, 0.40);
    EXPECT_DOUBLE_EQ(median.high, 0.61);
    // Too few deals for a tenth: the range runs to the share's own limit.
    const ridlayout::Percentile tenth = ridlayout::percentileOf({0.2, 0.4, 0.6, 0.8, 0.9}, 0.1);
    EXPECT_DOUBLE_EQ(tenth.low, 0.0);
    EXPECT_DOUBLE_EQ(tenth.value, 0.28);
    EXPECT_LE(tenth.high, 0.9);
}

TEST(RidlayoutStats, DistributionOverDealsReproducibleForASeed) {
    Folder in;
    in.write("crossed.mjo", crossed);
    const Outcome known = runCommand({"stats", in.path("crossed.mjo"), "--deals", "10", "--plays", "40"});
    ASSERT_EQ(known.code, 0) << known.err;
    EXPECT_TRUE(contains(known.out, "cleared by random play, over 10 deals of 40 plays each as the game deals them "
                                    "(seed 1):\n  median 100.0% (95% range 100.0% to 100.0%)\n"))
        << known.out;
    EXPECT_TRUE(contains(known.out, "  this file's deal: 0.0%, less than every deal\n")) << known.out;

    // A dealt file whose every deal clears at every play matches them all.
    in.write("apart.mjo", "manual=0&v=4,0,0,0,0,0,0&o=1,1,2,2&i=1,2,3,4&p=1,1,1,1&x=1,5,9,13&y=1,1,1,1");
    const Outcome even = runCommand({"stats", in.path("apart.mjo"), "--deals", "10", "--plays", "20"});
    ASSERT_EQ(even.code, 0) << even.err;
    EXPECT_TRUE(contains(even.out, "  this file's deal: 100.0%, the same as every deal\n")) << even.out;

    // An undealt turtle, as import writes it, gets its figures too.
    ASSERT_EQ(runCommand({"import", layouts + "/turtle.txt", "-o", in.dir.string()}).code, 0);
    const std::string turtle = in.path("turtle.mjo");
    const Outcome a = runCommand({"stats", turtle, "--seed", "5", "--deals", "30", "--plays", "100"});
    const Outcome b = runCommand({"stats", turtle, "--seed", "5", "--deals", "30", "--plays", "100"});
    const Outcome c = runCommand({"stats", turtle, "--seed", "6", "--deals", "30", "--plays", "100"});
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    const std::vector<std::string> said = lines(a.out);
    ASSERT_EQ(said.size(), 8u) << a.out;
    EXPECT_EQ(said[3], "cleared by random play, over 30 deals of 100 plays each as the game deals them (seed 5):");
    // Each figure lies inside its range, and the percentiles in order.
    double figures[3][3];
    for (int k = 0; k < 3; ++k) {
        const std::string& line = said[static_cast<std::size_t>(4 + k)];
        const std::size_t range = line.find(" (95% range");
        ASSERT_NE(range, std::string::npos) << line;
        ASSERT_EQ(std::sscanf(line.substr(line.rfind(' ', range - 1) + 1).c_str(),
                              "%lf%% (95%% range %lf%% to %lf%%)", &figures[k][0], &figures[k][1], &figures[k][2]),
                  3)
            << line;
        EXPECT_LE(figures[k][1], figures[k][0]) << line;
        EXPECT_LE(figures[k][0], figures[k][2]) << line;
    }
    EXPECT_LE(figures[1][0], figures[0][0]) << "the tenth percentile is not above the median";
    EXPECT_LE(figures[0][0], figures[2][0]) << "nor the median above the ninetieth";
    EXPECT_GT(figures[0][0], 0.0) << "a turtle is cleared by some random plays";
    EXPECT_LT(figures[0][0], 100.0) << "and lost by others";
    EXPECT_TRUE(contains(a.out, "one deal's share is measured to within ")) << a.out;

    // More than one file, and one that cannot be dealt among them.
    in.write("pair.mjo", "manual=1&v=1,1,0,0,0,0,0&p=1,2&x=1,1&y=1,1");
    const Outcome two = runCommand({"stats", in.path("crossed.mjo"), in.path("pair.mjo"), "--deals", "5"});
    EXPECT_EQ(two.code, 1);
    EXPECT_TRUE(contains(two.out, "cleared by random play: no figure, the game cannot deal it: the board cannot be "
                                  "cleared in pairs of free tiles"))
        << two.out;
}
