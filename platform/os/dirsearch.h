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

// What a folder that cannot be listed counts as: a failure, or, for the
// game's sub-folders, as empty when it gives no right to read it or is a
// link loop.
enum class Unlistable { fails, empty };

// The entries of a folder whose names match the last part of pathPattern,
// e.g. "/game/potisky/*.swf". Entries of every kind are reported: files and
// sub-folders, hidden ones too; "." and ".." are not. "*" matches any run of
// characters, "?" exactly one, and letters match either case as sameLetter
// says. The order is unspecified. A folder that does not exist gives no
// entries; one that cannot be listed, or an error while listing it, throws
// IoError, but for the causes that `unlistable` lets count as empty.
std::vector<FoundEntry> findEntries(const std::string& pathPattern, Unlistable unlistable = Unlistable::fails);

// The name rule of that search, the same on every target but for letter case.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// Whether two characters of names match as the target's file names do: on
// Windows as its case-insensitive comparison for the user's code page has it,
// elsewhere ignoring the case of A to Z only.
bool sameLetter(char a, char b);

}  // namespace platform
