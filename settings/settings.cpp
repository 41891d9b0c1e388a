// The settings file: its text rules and its one place in the game folder. The rules take a text
// and give one (settingstext.h), so that inventory.cpp and the tests use them without the file.
#include "settings/settings.h"

#include <algorithm>

#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/textfile.h"
#include "settings/settingstext.h"

const std::string_view defaultSettings = "vysl=1&styl=1&jzk=cz&hlasky=1&graf=0&zvuk=1&potisk=potisky.swf&upo=1";

std::vector<TPolozka> readItems(std::string_view text) {
    std::vector<TPolozka> items;
    std::string keyBuffer, valueBuffer;
    bool readingKey = true;
    for (char c : text) {
        if (c == '=') {
            // Neither buffer is cleared: a second "=" in a value starts another
            // item under the same key, and the value runs on across it.
            items.push_back({keyBuffer, {}});
            readingKey = false;
        } else if (c == '&') {
            // Before the first "=" there is no item to take the value; the text
            // so far is dropped like any other text without "=".
            if (!items.empty()) items.back().value = valueBuffer;
            keyBuffer.clear();
            valueBuffer.clear();
            readingKey = true;
        } else {
            (readingKey ? keyBuffer : valueBuffer) += c;
        }
    }
    if (!valueBuffer.empty() && !items.empty()) items.back().value = valueBuffer;
    return items;
}

std::string writeItems(const std::vector<TPolozka>& items) {
    std::string text;
    for (const TPolozka& item : items) {
        if (&item != &items.front()) text += '&';
        text += item.key;
        text += '=';
        text += item.value;
    }
    return text;
}

std::string withSetting(std::string_view text, const std::string& key, const std::string& value) {
    std::vector<TPolozka> items = readItems(text);
    auto found = std::find_if(items.begin(), items.end(), [&](const TPolozka& item) { return item.key == key; });
    if (found != items.end())
        found->value = value;
    else
        items.push_back({key, value});
    return writeItems(items);
}

std::string findSetting(std::string_view text, std::string_view key) {
    std::string buffer;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            if (platform::lowerAscii(buffer) == key) {
                std::string_view rest = text.substr(i + 1);
                return std::string(rest.substr(0, rest.find('&')));
            }
            buffer.clear();
        } else if (c == '&') {
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    return {};
}

namespace {

std::string settingsPath() { return platform::exeFolder() + "nastav.txt"; }

std::string readText(const std::string& path) {
    platform::TextReader in(path);
    std::string text;
    for (char c; in.read(c);) text += c;
    return text;
}

}  // namespace

std::string readSettings() {
    const std::string path = settingsPath();
    // A missing file starts from the defaults in memory and is written once,
    // so a failed write leaves no file of defaults behind.
    return platform::fileExists(path) ? readText(path) : std::string(defaultSettings);
}

// The game reads this file: a new copy renamed over the old one means a
// crash half-way never costs it its settings.
void writeSettings(std::string_view text) { platform::replaceFile(settingsPath(), text); }

void setSetting(const std::string& key, const std::string& value) { writeSettings(withSetting(readSettings(), key, value)); }

std::string getSetting(const std::string& key) {
    const std::string path = settingsPath();
    if (!platform::fileExists(path)) return {};
    return findSetting(readText(path), key);
}
