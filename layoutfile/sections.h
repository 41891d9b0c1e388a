// What the game's reader takes from a layout file, and the board's own text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "layoutfile/format.h"

struct LayoutSections {
    int tilesToPlace = 0;
    std::vector<std::uint8_t> layers, columns, rows;
    std::vector<std::uint8_t> faces;  // the deal, when the file carries one; the game drops it
    bool overlong = false;            // a list longer than any board needs
    bool complete = false;            // the "y" section was met

    // Only what the file itself supplied may ever reach the board.
    bool usable() const;
};

// The section loop after the header and the character that follows it: up to
// the end of the text or after the "y" section. Throws platform::ConvertError
// for a token that is not a number; `file` then holds what came before it, and
// `complete` is set as soon as the "y" section is met.
void readLayoutSections(LayoutReader& reader, LayoutSections& file);

// A whole file as the game reads it: the header, the character after it and
// the sections. False for a header other than "manual=" and for a file the
// board must not take: a list longer than any board needs, or a complete file
// that is not usable. Throws as readLayoutSections does.
bool readLayoutFile(platform::TextReader& in, LayoutSections& file);

// Why a board cannot be written.
enum class LayoutProblem { none, tileCount, unclearable, gaveUp };

// The save's work on the board alone: the tile count, the numbering of every
// layer, the search and, when dealt, the deal; on none, text holds the file.
LayoutProblem composeLayout(TBoard& board, bool dealt, std::string& text);
