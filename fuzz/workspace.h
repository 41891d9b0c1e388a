// Files the checks write, beside the running binary where the tool keeps its
// own, with names of this process; gone when the process ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A file name in the binary's folder, unique to this process and tag.
std::string workFile(const std::string& tag);

// The whole content of a file; throws when it is missing.
std::string readWhole(const std::string& path);

// The command line of the tool for the length of a check.
struct Args {
    explicit Args(std::vector<std::string> args);
    ~Args();
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
};

// A seed for the generator taken from the input, so that a kept input
// replays the same search and deal every time.
std::uint32_t seedOf(std::string_view bytes);

}  // namespace fuzz
