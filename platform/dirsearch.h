// Wildcard search of a folder, as the game's platform does it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FoundEntry {
    std::string name;
    bool isFolder = false;
};

// The entries of a folder whose names match the last part of pathPattern,
// e.g. "/game/potisky/*.swf". Entries of every kind are reported: files and
// sub-folders, hidden ones too; "." and ".." are not. "*" matches any run of
// characters, "?" exactly one, and letters A to Z match either case on every
// target, as the game's own platform matches them. The order is unspecified.
// A folder that does not exist gives no entries; one that cannot be read
// throws IoError.
std::vector<FoundEntry> findEntries(const std::string& pathPattern);

// The name rule of that search, the same on every target.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace platform
