#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/os/os.h"
#include "platform/os/paths.h"

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw IoError(what + " " + path + ": " + std::strerror(errno));
}

void writeAll(int fd, std::string_view content, const std::string& path) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path);
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string exeFolder() {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return "./";
    buf.resize(static_cast<std::size_t>(n));
    return extractFilePath(buf);
}

void useUtf8FileNames() {}

bool fitsAnsiCodePage(std::string_view) { return true; }

std::string readStandardInput() {
    std::string input;
    char chunk[8192];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin)) input.append(chunk, n);
    if (std::ferror(stdin)) throw IoError("cannot read standard input");
    return input;
}

char pathSeparator() { return '/'; }

bool isPathDelimiter(char c) { return c == '/'; }

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createFolders(const std::string& path) {
    if (path.empty() || isFolder(path)) return !path.empty();
    std::string parent = extractFilePath(path);
    while (!parent.empty() && parent.size() > 1 && parent.back() == '/') parent.pop_back();
    if (!parent.empty() && parent != path) createFolders(parent);
    return ::mkdir(path.c_str(), 0777) == 0 || isFolder(path);
}

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

FileAttributes fileAttributes(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileAttributes::missing : FileAttributes::unreadable;
    // No write bit at all is read-only even for root, who may write anything.
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return FileAttributes::readOnly;
    return FileAttributes::writable;
}

namespace {

// The file a path names once every link on its end is followed; a link to a
// missing file names the file that writing through it would create.
std::string followLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        if (hops == 40) {
            errno = ELOOP;
            fail("cannot write", path);
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0) fail("cannot write", path);
        target.resize(static_cast<std::size_t>(n));
        at = target.front() == '/' ? target : extractFilePath(at) + target;
    }
}

void syncAndClose(int fd, const std::string& path) {
    if (::fsync(fd) != 0) {
        ::close(fd);
        fail("cannot write", path);
    }
    if (::close(fd) != 0) fail("cannot write", path);
}

// The way the game's files were always written, for a folder that takes no
// new files: over the old bytes, then cut to length.
void rewriteInPlace(const std::string& path, std::string_view content) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot write", path);
    try {
        writeAll(fd, content, path);
        if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) fail("cannot write", path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    syncAndClose(fd, path);
}

// A rename is on disk only once its folder is. A folder the user may write
// but not read cannot be opened for that; the file itself is on disk and the
// rename done, so the replace has succeeded all the same.
void syncFolder(const std::string& path) {
    const std::string folder = extractFilePath(path);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        ::close(fd);
        fail("cannot write", path);
    }
    ::close(fd);
}

}  // namespace

void replaceFile(const std::string& path, std::string_view content) {
    const std::string target = followLinks(path);
    struct stat old {};
    switch (fileAttributes(target)) {
        case FileAttributes::readOnly:
            errno = EACCES;
            fail("cannot write", path);
        case FileAttributes::unreadable:
            fail("cannot write", path);
        case FileAttributes::writable:
            if (::stat(target.c_str(), &old) != 0) fail("cannot write", path);
            if (S_ISDIR(old.st_mode)) {
                errno = EISDIR;
                fail("cannot write", path);
            }
            break;
        case FileAttributes::missing:
            break;
    }
    const bool exists = old.st_nlink != 0;
    const std::string temp = temporaryNameFor(target);
    // What an interrupted run left is ours to replace.
    ::unlink(temp.c_str());
    // A new file gets the user's default mode; a replaced one its old mode below.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0) {
        // The folder takes no new files, or a folder or a leftover that cannot
        // go stands where the temporary would.
        if (exists && (errno == EACCES || errno == EPERM || errno == EEXIST)) return rewriteInPlace(target, content);
        fail("cannot write", path);
    }
    try {
        writeAll(fd, content, temp);
        if (exists) {
            if (::fchmod(fd, old.st_mode & 07777) != 0) fail("cannot write", temp);
            // Only a privileged user can give the file back to its owner; anyone else owns it already.
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        }
        syncAndClose(std::exchange(fd, -1), temp);
        if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace", path);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    syncFolder(target);
}

std::uint32_t processId() { return static_cast<std::uint32_t>(::getpid()); }

std::uint32_t tickCount() {
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

std::uint32_t utcMillisecondOfDay() {
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::uint64_t secondOfDay = static_cast<std::uint64_t>(ts.tv_sec) % 86400u;
    return static_cast<std::uint32_t>(secondOfDay * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace platform

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

int runProgram(const std::vector<std::string>& argv, const std::string& errorFile, long killAfterMicroseconds) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    if (killAfterMicroseconds >= 0) {
        timespec pause{killAfterMicroseconds / 1000000, killAfterMicroseconds % 1000000 * 1000};
        while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
        // An ended program stays a zombie until waited for: its id is not reused.
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
