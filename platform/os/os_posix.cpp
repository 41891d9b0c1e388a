// The operating-system services on Linux: every call to the system goes
// through `sys`, which retries what a signal interrupted and lets a test fail it.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/os/faults.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/posix_calls.h"
#include "platform/os/textfile.h"

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int code = errno) {
    throw IoError(what + " " + path + ": " + std::strerror(code));
}

// Not there: the name, or a folder on the way to it. Anything else is no answer.
bool notFound(int code) { return code == ENOENT || code == ENOTDIR; }

// Whether something is at the path; false only when nothing is.
bool lookUp(const std::string& path, struct stat& st, bool followLink) {
    const int rc = followLink ? sys::call("stat", [&] { return ::stat(path.c_str(), &st); })
                              : sys::call("lstat", [&] { return ::lstat(path.c_str(), &st); });
    if (rc == 0) return true;
    if (notFound(errno)) return false;
    fail("cannot check", path);
}

void writeAll(int fd, std::string_view content, const std::string& path) {
    while (!content.empty()) {
        ssize_t n = sys::write(fd, content.data(), content.size());
        if (n < 0) fail("cannot write", path);
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

void writeAllAt(int fd, std::string_view content, off_t at, const std::string& path) {
    while (!content.empty()) {
        ssize_t n = sys::pwrite(fd, content.data(), content.size(), at);
        if (n < 0) fail("cannot write", path);
        content.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
}

std::string readAll(int fd, const std::string& what) {
    std::string bytes;
    char chunk[8192];
    for (;;) {
        ssize_t n = sys::read(fd, chunk, sizeof chunk);
        if (n < 0) throw IoError("cannot read " + what + ": " + std::strerror(errno));
        if (n == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string exeFolder() {
    std::string buf(4096, '\0');
    for (;;) {
        ssize_t n = sys::call("readlink", [&] { return ::readlink("/proc/self/exe", buf.data(), buf.size()); });
        // Without it there is no game folder to work in; the current one is not it.
        if (n <= 0) fail("cannot find the game folder: cannot read", "/proc/self/exe");
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return extractFilePath(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

void useUtf8FileNames() {}

bool fitsAnsiCodePage(std::string_view) { return true; }

std::string readStandardInput() { return readAll(STDIN_FILENO, "standard input"); }

std::string readWholeFile(const std::string& path) {
    const int fd = sys::call("open", [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) fail("cannot open", path);
    sys::Closer closer{fd};
    struct stat st {};
    if (sys::call("fstat", [&] { return ::fstat(fd, &st); }) != 0) fail("cannot read", path);
    if (S_ISDIR(st.st_mode)) throw IoError("cannot open " + path + ": it is a folder");
    return readAll(fd, path);
}

char pathSeparator() { return '/'; }

bool isPathDelimiter(char c) { return c == '/'; }

bool fileExists(const std::string& path) {
    struct stat st {};
    return lookUp(path, st, true);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return lookUp(path, st, true) && S_ISDIR(st.st_mode);
}

bool nameTaken(const std::string& path) {
    struct stat st {};
    return lookUp(path, st, false);
}

void createFolders(const std::string& path) {
    if (path.empty() || isFolder(path)) return;
    std::string parent = extractFilePath(path);
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    if (!parent.empty() && parent != path) createFolders(parent);
    if (sys::call("mkdir", [&] { return ::mkdir(path.c_str(), 0777); }) == 0) return;
    const int code = errno;
    // Made meanwhile by another run, or there already as a link to a folder.
    if (code == EEXIST && isFolder(path)) return;
    fail("cannot create folder", path, code);
}

FileAttributes fileAttributes(const std::string& path) {
    struct stat st {};
    if (sys::call("stat", [&] { return ::stat(path.c_str(), &st); }) != 0)
        return notFound(errno) ? FileAttributes::missing : FileAttributes::unreadable;
    // No write bit at all is read-only even for root, who may write anything.
    if ((st.st_mode & 0222) == 0) return FileAttributes::readOnly;
    if (sys::call("access", [&] { return ::access(path.c_str(), W_OK); }) != 0)
        return errno == EACCES || errno == EROFS || errno == EPERM ? FileAttributes::readOnly : FileAttributes::unreadable;
    return FileAttributes::writable;
}

namespace {

// The file a path names once every link on its end is followed; a link to a
// missing file names the file that writing through it would create.
std::string followLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (!lookUp(at, st, false) || !S_ISLNK(st.st_mode)) return at;
        if (hops == 40) fail("cannot write", path, ELOOP);
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = sys::call("readlink", [&] { return ::readlink(at.c_str(), target.data(), target.size()); });
        if (n < 0) fail("cannot write", path);
        target.resize(static_cast<std::size_t>(n));
        at = target.front() == '/' ? target : extractFilePath(at) + target;
    }
}

void syncAndClose(sys::Closer& file, const std::string& path) {
    if (sys::call("fsync", [&] { return ::fsync(file.fd); }) != 0) fail("cannot write", path);
    if (sys::close(file.release()) != 0) fail("cannot write", path);
}

void cutTo(int fd, std::size_t size, const std::string& path) {
    if (sys::call("ftruncate", [&] { return ::ftruncate(fd, static_cast<off_t>(size)); }) != 0) fail("cannot write", path);
}

// The way the game's files were always written, for a folder that takes no
// new files: over the old bytes, then cut to length. The bytes past the old
// end go first, so that a full disk fails before an old byte is touched, and
// a failure after that puts the old bytes back. Only a kill half-way can tear
// the file; a write-only file, whose old bytes cannot be read, cannot be
// mended either.
void rewriteInPlace(const std::string& path, std::string_view content) {
    bool readable = true;
    int fd = sys::call("open", [&] { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); });
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = sys::call("open", [&] { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC); });
    }
    if (fd < 0) fail("cannot write", path);
    sys::Closer file{fd};
    std::string old;
    if (readable) {
        try {
            old = readAll(fd, path);
        } catch (const IoError&) {
            fail("cannot write", path);
        }
    } else {
        struct stat st {};
        if (sys::call("fstat", [&] { return ::fstat(fd, &st); }) != 0) fail("cannot write", path);
        old.resize(static_cast<std::size_t>(st.st_size));
    }
    const std::size_t kept = std::min(old.size(), content.size());
    if (content.size() > old.size()) {
        try {
            writeAllAt(fd, content.substr(old.size()), static_cast<off_t>(old.size()), path);
        } catch (const IoError&) {
            [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(old.size()));
            throw;
        }
    }
    try {
        writeAllAt(fd, content.substr(0, kept), 0, path);
        cutTo(fd, content.size(), path);
        if (sys::call("fsync", [&] { return ::fsync(fd); }) != 0) fail("cannot write", path);
    } catch (const IoError&) {
        if (readable) {
            try {
                writeAllAt(fd, old, 0, path);
                cutTo(fd, old.size(), path);
                [[maybe_unused]] const int synced = ::fsync(fd);
            } catch (const IoError&) {
                // The first error is the one to tell.
            }
        }
        throw;
    }
    // The new bytes are on disk; what close says can no longer change them.
    sys::close(file.release());
}

// A rename is on disk only once its folder is. That flush is asked for, but
// the rename is done and the new file whole whatever it answers: a folder the
// user may write but not read cannot even be opened for it.
void syncFolder(const std::string& path) {
    const std::string folder = extractFilePath(path);
    const int fd = sys::call("open", [&] { return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return;
    sys::Closer closer{fd};
    [[maybe_unused]] const int synced = sys::call("fsync", [&] { return ::fsync(fd); });
}

}  // namespace

void replaceFile(const std::string& path, std::string_view content) {
    const std::string target = followLinks(path);
    struct stat old {};
    const bool exists = lookUp(target, old, true);
    if (exists) {
        if (S_ISDIR(old.st_mode)) fail("cannot write", path, EISDIR);
        // No write bit at all is read-only even for root, who may write anything.
        if ((old.st_mode & 0222) == 0) fail("cannot write", path, EACCES);
        if (sys::call("access", [&] { return ::access(target.c_str(), W_OK); }) != 0) fail("cannot write", path);
    }
    const std::string temp = temporaryNameFor(target);
    // What an interrupted run left is ours to replace.
    [[maybe_unused]] const int removed = sys::call("unlink", [&] { return ::unlink(temp.c_str()); });
    // A new file gets the user's default mode; a replaced one its old mode below.
    const int fd = sys::call("open", [&] {
        return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    });
    if (fd < 0) {
        // The folder takes no new files, or a folder or a leftover that cannot
        // go stands where the temporary would.
        if (exists && (errno == EACCES || errno == EPERM || errno == EEXIST)) return rewriteInPlace(target, content);
        fail("cannot write", path);
    }
    sys::Closer file{fd};
    try {
        writeAll(fd, content, temp);
        if (exists) {
            // Only a privileged user can give the file back to its owner; anyone else owns it already.
            // The owner first: a change of owner clears the set-user and set-group bits the mode gives back.
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
            if (sys::call("fchmod", [&] { return ::fchmod(fd, old.st_mode & 07777); }) != 0) fail("cannot write", temp);
        }
        syncAndClose(file, temp);
        if (sys::call("rename", [&] { return ::rename(temp.c_str(), target.c_str()); }) != 0) fail("cannot replace", path);
    } catch (...) {
        if (file.fd >= 0) sys::close(file.release());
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
