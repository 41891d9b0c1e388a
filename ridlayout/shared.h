// What the commands' files share: how a message shows what a file holds and
// names an input, and how it words what the game's reader found.
#pragma once

#include <cstddef>
#include <string>

#include "layoutfile/reader.h"
#include "ridlayout/sources.h"
#include "ridlayout/why.h"

namespace ridlayout {

// What a file holds reaches the terminal only as visible characters: one
// line, every control character written as \xNN.
std::string shown(const std::string& s);

// "ridlayout: " and the message, shown, on standard error.
void error(const std::string& message);

// A line on standard output, as the console shows it.
void say(const std::string& line);

// "1 tile", "2 tiles": the count of tiles as it stands alone in a sentence.
std::string tiles(std::size_t n);

// How messages name an input.
std::string labelOf(const std::string& path);

// The input's file name without its extension; "stdin" for standard input.
std::string stem(const std::string& path);

// How messages name one layout of an input: a GNOME map by its name too.
std::string whereOf(const std::string& label, const SourceFile& source, const SourceLayout& layout);

// Why the game would not place a layout file's tiles; empty when it would.
std::string unreadable(LayoutRead status);

// Why a board cannot be cleared, as one line: the sentences joined.
std::string knotInOneLine(const Knot& knot);

}  // namespace ridlayout
