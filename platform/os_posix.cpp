/*
 * Finds the program's folder, classifies and replaces files, runs another program and reads the
 * clocks through Linux calls. A replacement first asks for the target's attributes, then fills a
 * temporary file beside it and renames that over the target, so a reader opening the path gets the
 * old content or the new, not a part. Failures on that route become IoError with the text of
 * errno, while the queries and the program start report by their return value.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/os.h"
#include "platform/paths.h"

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw IoError(what + " " + path + ": " + std::strerror(errno));
}

void writeAll(int fd, std::string_view content, const std::string& path) {
    // One write may take only part of the content, so the view shrinks by what was taken: 10 bytes
    // with 4 written leave 6 for the next turn.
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

char pathSeparator() { return '/'; }

bool isPathDelimiter(char c) { return c == '/'; }

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

FileAttributes fileAttributes(const std::string& path) {
    struct stat st {};
    // Only ENOENT counts as missing. Another failure, such as a folder that may not be searched,
    // makes replaceFile refuse instead of creating a file.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileAttributes::missing : FileAttributes::unreadable;
    // No write bit at all is read-only even for root, who may write anything.
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return FileAttributes::readOnly;
    return FileAttributes::writable;
}

void replaceFile(const std::string& path, std::string_view content) {
    mode_t mode = 0666;
    switch (fileAttributes(path)) {
        case FileAttributes::readOnly:
            // The read-only answer can come from the mode bits alone, with no call having failed,
            // so errno is set here for the message.
            errno = EACCES;
            fail("cannot write", path);
        case FileAttributes::unreadable:
            fail("cannot write", path);
        case FileAttributes::writable: {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
            break;
        }
        case FileAttributes::missing:
            break;
    }
    // The temporary name stays in the target's folder because rename cannot cross file systems;
    // the process id keeps two running processes from sharing it.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    // Only the owner can open the file while it is being filled; the final permissions come with
    // fchmod, which the umask does not filter.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write", path);
    try {
        writeAll(fd, content, temp);
        if (::fchmod(fd, mode & 0777) != 0) fail("cannot write", temp);
        // No fsync: the rename below keeps a crash from tearing the file, as on Win32.
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        fail("cannot write", temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        // unlink may overwrite errno, and the message must give the reason rename failed.
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        fail("cannot replace", path);
    }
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
    // Unix time leaves out leap seconds, so the remainder is the second of the UTC day: 90061
    // gives 3661.
    std::uint64_t secondOfDay = static_cast<std::uint64_t>(ts.tv_sec) % 86400u;
    return static_cast<std::uint32_t>(secondOfDay * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace platform

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

int runProgram(const std::vector<std::string>& argv, const std::string& errorFile) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The list must end in a null pointer. Its other pointers borrow the strings of argv, which
    // outlive the call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno.
    if (rc != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // An exit status lies in 0 to 255, so -1 stays distinct; a program ended by a signal also
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
