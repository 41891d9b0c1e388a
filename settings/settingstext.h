// The text of the settings file, apart from where the file lies: what
// setSetting and getSetting do with the text once they have read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One item of the file while setSetting works on it; the list keeps file order.
struct TPolozka {
    std::string key;
    std::string value;
};

// What setSetting writes when the game has no settings file yet.
extern const std::string_view defaultSettings;

std::vector<TPolozka> readItems(std::string_view text);
std::string writeItems(const std::vector<TPolozka>& items);

// The text after setSetting's change of one key: read into items, the key
// set or appended, written back.
std::string withSetting(std::string_view text, const std::string& key, const std::string& value);

// The value after the first "=" whose preceding text, lower-cased, is key.
std::string findSetting(std::string_view text, std::string_view key);
