// The run-time library's pseudo-random generator. Its whole state is its seed,
// and each user holds its own, so that a deal follows from the seed it was given.
#pragma once

#include <cstdint>

namespace platform {

struct Random {
    std::uint32_t seed = 0;

    // Uniform in 0 .. n-1.
    std::uint32_t operator()(std::uint32_t n) {
        seed = seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * n) >> 32);
    }
};

}  // namespace platform
