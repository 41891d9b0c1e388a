// The names of the layout files that import writes.
#pragma once

#include <string>

namespace ridlayout {

// The one rule for every name import makes, from a file's name or a map's:
// the characters left out that the game's settings line or its list of
// layouts cannot carry ("&", "=", ",", the character of code 26), that
// Windows does not allow in a file name, control characters, and on Windows
// the letters outside the ANSI code page, in which the game's tool lists the
// game folder; then the trailing dots and spaces. Empty, with the reason in `why`, when what is
// left is empty or a Windows device name.
std::string layoutName(const std::string& raw, std::string& why);

}  // namespace ridlayout
