// An independent check of a written layout file: the file read as the game
// reads it, every derived section worked out again from the positions alone
// (without the board model, the numbering or the writer), and the removal
// order replayed pair by pair.
#pragma once

#include <string>
#include <vector>

namespace ridlayout {

struct Fault {
    std::string section;   // the section's key, e.g. "v", "k112", "slozit"
    std::string position;  // where in it, e.g. "entry 3 (layer 1, column 5, row 7)"
    std::string expected;
    std::string found;
};

std::string describe(const Fault& f);

// The faults of the file's bytes, in the order found; empty when it is
// sound. Stops after the first fault that leaves nothing further to compare.
std::vector<Fault> checkLayoutText(const std::string& bytes);
// The same for a file; throws platform::IoError when it cannot be read.
std::vector<Fault> checkLayoutFile(const std::string& path);

// Two faces a pair may hold in a game: equal, or of one group (35 to 38,
// 39 to 42).
bool facesMatch(int a, int b);

}  // namespace ridlayout
