#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/os/dirsearch.h"
#include "platform/os/paths.h"

namespace platform {

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isFolder(DIR* dir, const dirent* e) {
    if (e->d_type == DT_DIR) return true;
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
    // A link counts as what it points to.
    struct stat st {};
    return ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool sameLetter(char a, char b) { return foldAscii(a) == foldAscii(b); }

std::vector<FoundEntry> findEntries(const std::string& pathPattern) {
    const std::string folder = extractFilePath(pathPattern);
    const std::string_view pattern = std::string_view(pathPattern).substr(folder.size());
    const std::string openPath = folder.empty() ? std::string(".") : folder;

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(openPath.c_str()), ::closedir);
    if (!dir) return {};
    std::vector<FoundEntry> found;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir.get());
        if (!e) return errno == 0 ? found : std::vector<FoundEntry>{};
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (matchesWildcard(pattern, name)) found.push_back({std::string(name), isFolder(dir.get(), e)});
    }
}

}  // namespace platform
