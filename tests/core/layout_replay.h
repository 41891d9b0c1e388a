// Test helpers around layout files: the shared corpus, a minimal file of
// positions, and the independent check of a dealt file against its layout.
#pragma once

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

// Checks a dealt file against the positions it must hold, by ridlayout's
// check; returns the faults found, empty when the file is sound.
std::vector<std::string> checkDealtFile(const std::string& text, const std::vector<Position>& expected);

}  // namespace replay
