// What init writes into the settings: the game folder's lists and the skin check. Only init lists
// folders, so this stands apart from settings.cpp, whose text rules it composes with.
#include "settings/inventory.h"

#include <algorithm>
#include <vector>

#include "platform/os/collate.h"
#include "platform/os/dirsearch.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "settings/settings.h"
#include "settings/settingstext.h"

namespace {

// The game's reader of the settings line ends an item at "&", starts a new one
// at "=" and ends the text at the character of code 26, and its lists end a
// name at ",": a name holding one would tell the game of files that do not
// exist, and the game could never open that file anyway.
bool carriedBySettingsLine(const std::string& name) { return name.find_first_of("&=,\x1a") == std::string::npos; }

// The game folder itself must be listed; a sub-folder that gives no right to
// read it, or a link loop, counts as empty.
platform::Unlistable unlistableFor(const std::string& pattern) {
    return pattern.find('\\') == std::string::npos ? platform::Unlistable::fails : platform::Unlistable::empty;
}

}  // namespace

std::string listFiles(const std::string& pattern) {
    std::vector<std::string> names;
    for (const platform::FoundEntry& entry :
         platform::findEntries(platform::joinGamePath(platform::exeFolder(), pattern), unlistableFor(pattern))) {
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
    const auto entries = platform::findEntries(platform::joinGamePath(platform::exeFolder(), "potisky\\" + fileName),
                                               platform::Unlistable::empty);
    return std::any_of(entries.begin(), entries.end(), [](const platform::FoundEntry& e) { return !e.isFolder; });
}

}  // namespace

// The four lists and the skin composed in memory and written once, so that
// a failure leaves the file as it was rather than half brought up to date.
// Each change is the text setSetting would have written, so the file is the
// one that four calls of it would leave.
void takeInventory() {
    std::string text = readSettings();
    text = withSetting(text, "mah", listFiles("*.mjo"));
    text = withSetting(text, "ptsk", listFiles("potisky\\*.swf"));
    text = withSetting(text, "upo", listFiles("*.lnk").empty() ? "1" : "0");
    text = withSetting(text, "odm", listFiles("odmeny\\*.swf"));
    if (!skinExists(platform::lowerAscii(findSetting(text, "potisk")))) {
        const std::string skins = findSetting(text, "ptsk");
        if (!skins.empty()) text = withSetting(text, "potisk", skins.substr(0, skins.find(',')) + ".swf");
    }
    writeSettings(text);
}
