// The game's settings file "nastav.txt" in the game folder: key=value items
// joined by "&". Every call reads the file afresh.
#pragma once

#include <string>
#include <string_view>

// Sets one key, creating the file with the game's defaults when it is missing.
void setSetting(const std::string& key, const std::string& value);

// The value of the first item whose key, lower-cased, equals key; empty when
// there is none or no file.
std::string getSetting(const std::string& key);

// The whole text of the file, or the game's defaults when there is none; for
// a caller that makes several changes and writes them at once.
std::string readSettings();

// Replaces the file with the text, whole or not at all.
void writeSettings(std::string_view text);
