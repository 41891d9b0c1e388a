/*
 * Lists a folder through opendir and readdir and keeps the names that fit the pattern. The path is
 * split into folder and pattern, and each match is then classed as folder or not. A missing folder
 * gives an empty result, while other failures throw.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/dirsearch.h"
#include "platform/os.h"
#include "platform/paths.h"

namespace platform {

namespace {


[[noreturn]] void fail(const std::string& folder) {
    throw IoError("cannot read folder " + folder + ": " + std::strerror(errno));
}

bool isFolder(DIR* dir, const dirent* e) {
    if (e->d_type == DT_DIR) return true;
    // Some file systems report DT_UNKNOWN, so that case needs a stat too.
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
    // A link counts as what it points to.
    struct stat st {};
    // The name is resolved against the open directory, not the working one. A dangling link fails
    // here and counts as no folder.
    return ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<FoundEntry> findEntries(const std::string& pathPattern) {
    const std::string folder = extractFilePath(pathPattern);
    const std::string_view pattern = std::string_view(pathPattern).substr(folder.size());
    const std::string openPath = folder.empty() ? std::string(".") : folder;

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(openPath.c_str()), ::closedir);
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        fail(openPath);
    }
    std::vector<FoundEntry> found;
    for (;;) {
        // readdir returns null both at the end and on error; only a cleared errno tells them
        // apart.
        errno = 0;
        const dirent* e = ::readdir(dir.get());
        if (!e) {
            if (errno != 0) fail(openPath);
            break;
        }
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (matchesWildcard(pattern, name)) found.push_back({std::string(name), isFolder(dir.get(), e)});
    }
    return found;
}

}  // namespace platform
