// The inventory of the game folder that the game reads from its settings.
#pragma once

#include <string>

// The names matching a pattern relative to the game folder, without their
// last four characters, sorted, each followed by ","; a name that holds "&",
// "=", "," or the character of code 26 is left out.
std::string listFiles(const std::string& pattern);

// Writes the layouts, skins, rewards and shortcut flag into the settings and
// repairs the chosen skin when it is missing.
void takeInventory();
