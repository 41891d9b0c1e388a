// The folder search on Linux, through the seam of the system calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/os/dirsearch.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/posix_calls.h"

namespace platform {

namespace {

// Bytes outside A to Z stay as they are, so accented letters in UTF-8 match only in the same case.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void failToList(const std::string& folder) {
    throw IoError("cannot list " + folder + ": " + std::strerror(errno));
}

// The entry's own type usually settles it without a system call; only links and entries of unknown
// type are looked up.
bool isFolder(DIR* dir, const dirent* e, const std::string& folder) {
    if (e->d_type == DT_DIR) return true;
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
    // A link counts as what it points to; one that leads nowhere is no folder.
    struct stat st {};
    if (sys::call("fstatat", [&] { return ::fstatat(::dirfd(dir), e->d_name, &st, 0); }) == 0) return S_ISDIR(st.st_mode);
    // The entry vanished meanwhile, or its link is broken or circular: it is still reported, as no
    // folder. Other errors end the search.
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return false;
    failToList(folder);
}

}  // namespace

bool sameLetter(char a, char b) { return foldAscii(a) == foldAscii(b); }

std::vector<FoundEntry> findEntries(const std::string& pathPattern, Unlistable unlistable) {
    const std::string folder = extractFilePath(pathPattern);
    const std::string_view pattern = std::string_view(pathPattern).substr(folder.size());
    // A pattern without a folder part searches the current folder.
    const std::string openPath = folder.empty() ? std::string(".") : folder;

    // The holder closes the folder on every way out, including a throw.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(sys::openFolder(openPath.c_str()), ::closedir);
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        if (unlistable == Unlistable::empty && (errno == EACCES || errno == ELOOP)) return {};
        failToList(openPath);
    }
    std::vector<FoundEntry> found;
    for (;;) {
        const dirent* e = sys::nextEntry(dir.get());
        if (!e) {
            // A null entry means either the end or an error, and errno tells which: this relies on
            // nextEntry leaving it 0 at the end.
            if (errno != 0) failToList(openPath);
            return found;
        }
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        // The name is matched first, so a link that does not match costs no lookup and cannot make
        // the search fail.
        if (matchesWildcard(pattern, name)) found.push_back({std::string(name), isFolder(dir.get(), e, openPath)});
    }
}

}  // namespace platform
