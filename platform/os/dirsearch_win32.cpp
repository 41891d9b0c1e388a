// The folder search on Windows, through the seam of the system calls; FindFirstFile also
// matches short 8.3 aliases, so each name is held against the one rule of wildcard.h again.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/os/dirsearch.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/win32_calls.h"

namespace platform {

namespace {

struct SearchHandle {
    HANDLE h;
    ~SearchHandle() {
        if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
    }
};

[[noreturn]] void failToList(const std::string& folder, DWORD code) {
    throw IoError("cannot list " + folder + ": " + win::systemMessage(code));
}

}  // namespace

// As the file system folds names, through the user's code page.
bool sameLetter(char a, char b) {
    if (a == b) return true;
    char pair[2] = {a, b};
    ::CharUpperBuffA(pair, 2);
    return pair[0] == pair[1];
}

std::vector<FoundEntry> findEntries(const std::string& pathPattern, Unlistable unlistable) {
    const std::string folder = extractFilePath(pathPattern);
    const std::string_view pattern = std::string_view(pathPattern).substr(folder.size());
    if (pattern.empty()) return {};

    WIN32_FIND_DATAA data{};
    SearchHandle search{win::call("FindFirstFile", INVALID_HANDLE_VALUE,
                                  [&] { return ::FindFirstFileA(pathPattern.c_str(), &data); })};
    if (search.h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // No match, no such folder, or a file in its place (which some
        // versions call a bad name).
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY ||
            code == ERROR_INVALID_NAME)
            return {};
        if (unlistable == Unlistable::empty && (code == ERROR_ACCESS_DENIED || code == ERROR_CANT_RESOLVE_FILENAME))
            return {};
        failToList(folder.empty() ? std::string(".") : folder, code);
    }
    std::vector<FoundEntry> found;
    for (;;) {
        const std::string_view name = data.cFileName;
        // FindFirstFile also matches the short 8.3 aliases ("*.mjo" finds
        // "long.mjox" through "LONG~1.MJO"); the long name alone must match.
        if (name != "." && name != ".." && matchesWildcard(pattern, name))
            found.push_back({std::string(name), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        if (!win::call("FindNextFile", FALSE, [&] { return ::FindNextFileA(search.h, &data); })) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_NO_MORE_FILES) return found;
            failToList(folder.empty() ? std::string(".") : folder, code);
        }
    }
}

}  // namespace platform
