// Sorting order of names in lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/collate.h"

namespace {

using platform::compareForSort;

// Each pair stands in ascending order and is compared both ways. In {"a", "B"} the letters differ,
// so case plays no part. {"aB", "ab"} is equal but for case, so the bytes decide: B (0x42) comes
// before b (0x62).
TEST(SortOrder, IgnoresCaseThenBytesDecide) {
    const std::pair<std::string, std::string> ordered[] = {
        {"A", "b"}, {"a", "B"}, {"abc", "ABD"}, {"", "a"}, {"c1", "C2"}, {"modre", "MODREJ"},
        {"A", "a"}, {"Ab", "ab"}, {"aB", "ab"},
    };
    for (const auto& [first, second] : ordered) {
        EXPECT_LT(compareForSort(first, second), 0) << first << " < " << second;
        EXPECT_GT(compareForSort(second, first), 0) << second << " > " << first;
    }
}

TEST(SortOrder, IsTotalOnMixedText) {
    // Case pairs, 8-bit bytes that may not decode in the locale, and both.
    const std::vector<std::string> texts = {
        "", "a", "A", "b", "B", "_", "1", "a b", "ab", "\xff", "\xe8", "a\xff", "A\xff",
        "\xc3\xa9", "\xc3\x89", "e", "f", "cervene", "\xc4\x8d" "ervene", "modre", "Modre",
    };
    for (const std::string& x : texts) {
        for (const std::string& y : texts) {
            const int xy = compareForSort(x, y);
            // Zero is kept for identical bytes: "modre" and "Modre" must not tie, or their order
            // in a list would be left to the sort.
            EXPECT_EQ(xy == 0, x == y) << x << " / " << y;
            // Asks for the exact negative, so results of 1 one way and -2 the other would fail.
            EXPECT_EQ(xy, -compareForSort(y, x)) << x << " / " << y;
            // Transitivity over every triple; std::sort has undefined behaviour with an order that
            // lacks it.
            for (const std::string& z : texts) {
                if (xy < 0 && compareForSort(y, z) < 0) {
                    EXPECT_LT(compareForSort(x, z), 0) << x << " / " << y << " / " << z;
                }
            }
        }
    }
}

}  // namespace
