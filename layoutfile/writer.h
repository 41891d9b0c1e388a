// Writing a ".mjo" layout file: one line of key=value sections joined by "&",
// from "manual=" to "&ok=1&slozit=".
#pragma once

#include <string>

#include "board/board.h"
#include "layoutfile/deal.h"

// The whole file of a numbered board whose removal order has been found; with
// a deal, "manual" is 0 and the faces follow the removal order pair by pair.
std::string formatLayout(const TBoard& board, const FaceTable* deal);
