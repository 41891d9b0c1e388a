// The deal on its own: the faces follow the removal order, not the file's
// text, so the writer takes a finished table and never draws from the generator.
#include "layoutfile/deal.h"

#include <utility>

namespace {

// The four faces of a group (35-38, 39-42) may pair in any way: one exchange
// between the group's two pairs decides how.
void repairGroup(FaceTable& table, std::size_t base, platform::Random& random) {
    std::size_t a = base + random(2);
    std::size_t b = a == base ? base + 1 : base;
    if (random(2) == 0)
        std::swap(table[a][1], table[b][0]);
    else
        std::swap(table[a][0], table[b][1]);
}

}  // namespace

FaceTable dealFaces(platform::Random& random) {
    FaceTable table{};
    for (std::uint8_t v = 1; v <= 34; ++v) table[2u * v - 1] = table[2u * v] = {v, v};
    table[69] = {35, 36};
    table[70] = {37, 38};
    table[71] = {39, 40};
    table[72] = {41, 42};
    repairGroup(table, 69, random);
    repairGroup(table, 71, random);
    // Each exchange avoids the two pairs the one before it moved.
    std::uint32_t lastA = 0, lastB = 0;
    for (int exchange = 0; exchange < 256; ++exchange) {
        std::uint32_t a, b;
        do a = random(72) + 1;
        while (a == lastA || a == lastB);
        do b = random(72) + 1;
        while (b == a || b == lastA || b == lastB);
        lastA = a;
        lastB = b;
        std::swap(table[a], table[b]);
    }
    return table;
}
