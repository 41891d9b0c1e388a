// What each fuzz target checks on one input. The fuzzing engine's entry and
// the replay test that runs every kept input call the same functions, so a
// finding kept as a regression input fails the ordinary test run too.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace fuzz {

// A broken rule; the message says which, and where.
struct Finding : std::logic_error {
    using std::logic_error::logic_error;
};
[[noreturn]] void fail(const std::string& what);
inline void require(bool holds, const std::string& what) {
    if (!holds) fail(what);
}

// Bytes of a layout file, loaded as the "generator" mode loads it, then saved
// with and without a deal and loaded again.
void checkLayoutFile(std::string_view bytes);
// Flags, key, value and the old settings file, run as "zmena" key value.
void checkSettings(std::string_view bytes);
// A script of mouse, button and timer events for the editor window.
void checkEditorEvents(std::string_view bytes);
// A board of at most 30 tiles: the search against an exact solver.
void checkSearch(std::string_view bytes);
// A file an author brings, imported by the authors' command; the targets of
// the three formats differ only in their seeds and dictionaries.
void checkImport(std::string_view bytes);

struct Target {
    const char* name;
    void (*check)(std::string_view);
};
// Every target of this build.
const std::vector<Target>& targets();
const Target* findTarget(std::string_view name);

// The board's own rules, recomputed from the tile positions alone: seven
// chained layers, exact counts, no overlap, every link in its slot and
// symmetric, and each free list holding each free tile of its layer once.
// With inPlacingOrder, a free list must also follow its layer's tile list,
// as it does on a board built by placing tiles only.
void checkBoard(const TBoard& board, bool inPlacingOrder, const std::string& where);

// (layer, x, y) of every tile, sorted.
struct Placed {
    int layer, x, y;
    auto operator<=>(const Placed&) const = default;
};
std::vector<Placed> tilesOf(const TBoard& board);

}  // namespace fuzz
