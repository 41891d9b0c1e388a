// The save's work on the board alone, shared by the editor's save, the
// "generator" mode and the authors' import: number, search, deal, write.
#pragma once

#include <string>

#include "board/board.h"
#include "platform/os/random.h"

// Why a board cannot be written.
enum class LayoutProblem { none, tileCount, unclearable, gaveUp };

// The tile count, the numbering of every layer, the search and, when dealt,
// the deal, all drawn from random; on none, text holds the file.
LayoutProblem composeLayout(TBoard& board, bool dealt, platform::Random& random, std::string& text);
