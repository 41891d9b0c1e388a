// The deal a "generator" save writes: which faces each pair of the removal
// order gets.
#pragma once

#include <array>
#include <cstdint>

#include "platform/os/random.h"

// Pairs 1 to 72 of faces (first, second); index 0 unused.
using FacePair = std::array<std::uint8_t, 2>;
using FaceTable = std::array<FacePair, 73>;

// Draws a full deal from the generator: every face 1 to 34 four times,
// 35 to 42 once, paired within their groups, the pairs shuffled.
FaceTable dealFaces(platform::Random& random);
