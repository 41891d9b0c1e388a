// An independent reading of a written layout file: every section parsed, and
// the removal order replayed on positions alone, without the board model.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace replay {

struct Position {
    int layer, x, y;
    auto operator<=>(const Position&) const = default;
};

// A layout as the shared test corpus gives it: "layer column row" a line.
std::vector<Position> readCorpusLayout(const std::string& path);

// A minimal layout file of those positions, as an author's tool might write it.
std::string minimalLayoutFile(const std::vector<Position>& tiles);

// Every section in file order: key and its list of numbers.
std::vector<std::pair<std::string, std::vector<int>>> parseSections(const std::string& text);

// Checks a dealt file against the positions it must hold; returns the faults
// found, empty when the file is sound.
std::vector<std::string> checkDealtFile(const std::string& text, const std::vector<Position>& expected);

}  // namespace replay
