// Layouts written in other games' formats, as the import reads them back.
#pragma once

#include <string>
#include <vector>

#include "ridlayout/sources.h"

namespace ridlayout {

// A KMahjongg .layout file, version 1.1: the board just wide, high and deep
// enough, the smallest column and row moved to its first quarter.
std::string kmahjonggLayout(const std::vector<Tile>& tiles, const std::string& name);

// A GNOME Mahjongg map file of one map of that name, the smallest column and
// row moved to 0; tiles side by side in a row are written as one row element.
std::string gnomeMap(const std::vector<Tile>& tiles, const std::string& name);

}  // namespace ridlayout
