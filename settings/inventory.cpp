#include "settings/inventory.h"

#include <algorithm>
#include <vector>

#include "platform/os/collate.h"
#include "platform/os/dirsearch.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "settings/settings.h"

namespace {

// The game's reader of the settings line ends an item at "&", starts a new one
// at "=" and ends the text at the character of code 26, and its lists end a
// name at ",": a name holding one would tell the game of files that do not
// exist, and the game could never open that file anyway.
bool carriedBySettingsLine(const std::string& name) { return name.find_first_of("&=,\x1a") == std::string::npos; }

}  // namespace

std::string listFiles(const std::string& pattern) {
    std::vector<std::string> names;
    for (const platform::FoundEntry& entry : platform::findEntries(platform::joinGamePath(platform::exeFolder(), pattern))) {
        std::string name = entry.name.substr(0, entry.name.size() < 4 ? 0 : entry.name.size() - 4);
        if (carriedBySettingsLine(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return platform::compareForSort(a, b) < 0; });
    std::string list;
    for (const std::string& name : names) list += name + ",";
    return list;
}

namespace {

// Found as the game's platform finds a file: whatever the case of its name,
// never a folder, and never through a wildcard, which no file name holds.
bool skinExists(const std::string& fileName) {
    if (fileName.find_first_of("*?") != std::string::npos) return false;
    const auto entries = platform::findEntries(platform::joinGamePath(platform::exeFolder(), "potisky\\" + fileName));
    return std::any_of(entries.begin(), entries.end(), [](const platform::FoundEntry& e) { return !e.isFolder; });
}

}  // namespace

void takeInventory() {
    setSetting("mah", listFiles("*.mjo"));
    setSetting("ptsk", listFiles("potisky\\*.swf"));
    setSetting("upo", listFiles("*.lnk").empty() ? "1" : "0");
    setSetting("odm", listFiles("odmeny\\*.swf"));

    if (skinExists(platform::lowerAscii(getSetting("potisk")))) return;
    const std::string skins = getSetting("ptsk");
    if (skins.empty()) return;
    setSetting("potisk", skins.substr(0, skins.find(',')) + ".swf");
}
