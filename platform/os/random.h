// The run-time library's pseudo-random generator, shared by the search and the deal.
#pragma once

#include <cstdint>

namespace platform {

extern std::uint32_t randSeed;

// Uniform in 0 .. n-1.
inline std::uint32_t random(std::uint32_t n) {
    randSeed = randSeed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(randSeed) * n) >> 32);
}

}  // namespace platform
