/*
 * Lists a folder through the ANSI FindFirstFile calls, then filters the names again with the
 * shared wildcard rule. Codes that mean nothing was found give an empty result; other errors
 * throw, with the search handle closed on every way out.
 */
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/dirsearch.h"
#include "platform/os.h"
#include "platform/paths.h"

namespace platform {

namespace {


// Closes the search when the scope ends, also when a throw leaves it; a failed search has no
// handle to close.
struct SearchHandle {
    HANDLE h;
    ~SearchHandle() {
        if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
    }
};

}  // namespace

std::vector<FoundEntry> findEntries(const std::string& pathPattern) {
    const std::string folder = extractFilePath(pathPattern);
    const std::string_view pattern = std::string_view(pathPattern).substr(folder.size());
    // A path with nothing after its folder part names no entries, so the system is not asked.
    if (pattern.empty()) return {};

    WIN32_FIND_DATAA data{};
    SearchHandle search{::FindFirstFileA(pathPattern.c_str(), &data)};
    if (search.h == INVALID_HANDLE_VALUE) {
        DWORD code = ::GetLastError();
        // No such folder, a file in the folder's place, or simply no match.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_NO_MORE_FILES ||
            code == ERROR_DIRECTORY || code == ERROR_INVALID_NAME)
            return {};
        throw IoError("cannot read folder " + (folder.empty() ? std::string(".") : folder) + ": error " +
                      std::to_string(code));
    }
    std::vector<FoundEntry> found;
    // FindFirstFileA has already filled data with the first entry, so the body runs before the
    // first FindNextFileA.
    do {
        const std::string_view name = data.cFileName;
        if (name == "." || name == "..") continue;
        // FindFirstFile also matches the short 8.3 aliases ("*.mjo" finds
        // "long.mjox" through "LONG~1.MJO"); the long name alone must match.
        if (matchesWildcard(pattern, name)) found.push_back({std::string(name), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (::FindNextFileA(search.h, &data));
    // The loop ends on any failure of FindNextFileA; only ERROR_NO_MORE_FILES means the listing is
    // whole.
    if (DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES)
        throw IoError("cannot read folder " + folder + ": error " + std::to_string(code));
    return found;
}

}  // namespace platform
