// The import inside the test process, where the search's budget can be lowered.
#include <gtest/gtest.h>

#include "analysis/search.h"
#include "ridlayout/commands.h"
#include "tests/ridlayout/run.h"

using ridlayout_test::Folder;

TEST(RidlayoutImportInProcess, ASearchThatGivesUpRefusesTheLayout) {
    Folder in;
    in.write("row.txt", "1 1 1\n1 3 1\n1 5 1\n1 7 1\n");
    in.write("pair.txt", "1 1 1\n1 3 1\n");
    const std::int64_t saved = searchNodeBudget;
    searchNodeBudget = 0;
    testing::internal::CaptureStderr();
    const int code = ridlayout::importLayouts({in.path("row.txt")}, {in.dir.string(), false, 1u});
    const std::string err = testing::internal::GetCapturedStderr();
    searchNodeBudget = saved;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "ridlayout: " + in.path("row.txt") +
                       ": refused: the search gave up before it found an order of removal or proved there is none\n");
    EXPECT_EQ(in.listing(), (std::vector<std::string>{"pair.txt", "row.txt"}));
    // With the budget back the same layout is written.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ridlayout::importLayouts({in.path("row.txt")}, {in.dir.string(), false, 1u}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("wrote"), std::string::npos);
    EXPECT_EQ(in.listing(), (std::vector<std::string>{"pair.txt", "row.mjo", "row.txt"}));
}
