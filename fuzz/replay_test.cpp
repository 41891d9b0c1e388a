// Every seed and every kept finding of each fuzz target, run through the
// target's checks by the ordinary test build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fuzz/checks.h"
#include "fuzz/workspace.h"

namespace fuzz {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Target.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> out;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(RIDFUZZ_SOURCE_DIR) / kind / target;
        // A target may lack either folder; the test itself insists that the two together hold
        // something.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') out.push_back(entry.path());
    }
    // The directory iterator promises no order, so sorting keeps runs comparable.
    std::sort(out.begin(), out.end());
    return out;
}

class Replay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(Replay, EveryKeptInputPassesTheChecks) {
    const std::vector<fs::path> inputs = inputsOf(GetParam().name);
    // Without this, a target with no inputs would pass having checked nothing.
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << GetParam().name;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        // Caught per input, so one finding does not keep the later inputs from running.
        try {
            GetParam().check(fuzz::readWhole(input.string()));
        } catch (const fuzz::Finding& f) {
            ADD_FAILURE() << f.what();
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(fuzz::targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

}  // namespace
