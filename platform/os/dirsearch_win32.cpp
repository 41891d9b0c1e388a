#include <windows.h>

#include <string>
#include <string_view>

#include "platform/os/dirsearch.h"
#include "platform/os/paths.h"

namespace platform {

namespace {


struct SearchHandle {
    HANDLE h;
    ~SearchHandle() {
        if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
    }
};

}  // namespace

// As the file system folds names, through the user's code page.
bool sameLetter(char a, char b) {
    if (a == b) return true;
    char pair[2] = {a, b};
    ::CharUpperBuffA(pair, 2);
    return pair[0] == pair[1];
}

std::vector<FoundEntry> findEntries(const std::string& pathPattern) {
    const std::string folder = extractFilePath(pathPattern);
    const std::string_view pattern = std::string_view(pathPattern).substr(folder.size());
    if (pattern.empty()) return {};

    WIN32_FIND_DATAA data{};
    SearchHandle search{::FindFirstFileA(pathPattern.c_str(), &data)};
    // No such folder, a file in its place, no right to list it, or simply no match.
    if (search.h == INVALID_HANDLE_VALUE) return {};
    std::vector<FoundEntry> found;
    do {
        const std::string_view name = data.cFileName;
        if (name == "." || name == "..") continue;
        // FindFirstFile also matches the short 8.3 aliases ("*.mjo" finds
        // "long.mjox" through "LONG~1.MJO"); the long name alone must match.
        if (matchesWildcard(pattern, name)) found.push_back({std::string(name), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (::FindNextFileA(search.h, &data));
    return ::GetLastError() == ERROR_NO_MORE_FILES ? found : std::vector<FoundEntry>{};
}

}  // namespace platform
