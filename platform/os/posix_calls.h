// The system calls of the Linux services, each through the fault seam and
// retried when a signal interrupts it: an interrupted call is no failure.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

#include "platform/os/faults.h"

namespace platform::sys {

// Runs a call that returns -1 on failure, with errno set, as the system
// would, but with `fault` on its first try.
template <class Call>
auto retried(const faults::Fault& fault, Call&& callOnce) -> decltype(callOnce()) {
    for (bool first = true;; first = false) {
        decltype(callOnce()) result;
        if (first && fault.kind == faults::Fault::fail) {
            errno = fault.code;
            result = -1;
        } else {
            result = callOnce();
        }
        if (result == -1 && errno == EINTR) continue;
        return result;
    }
}

template <class Call>
auto call(const char* name, Call&& callOnce) -> decltype(callOnce()) {
    return retried(faults::at(name), callOnce);
}

inline ssize_t read(int fd, void* buffer, std::size_t size) {
    faults::Fault fault = faults::at("read");
    if (fault.kind == faults::Fault::diskFull) fault = {};  // a full disk still reads
    const std::size_t asked = faults::shortened(size, fault);
    return retried(fault, [&] { return ::read(fd, buffer, asked); });
}

// The bytes a write at `at` (-1: the file's position) can put before the
// file's end, for a seam that plays a full disk.
inline std::size_t roomBeforeEnd(int fd, off_t at) {
    struct stat st {};
    if (at < 0) at = ::lseek(fd, 0, SEEK_CUR);
    if (::fstat(fd, &st) != 0 || at < 0 || st.st_size <= at) return 0;
    return static_cast<std::size_t>(st.st_size - at);
}

template <class Write>
ssize_t written(const char* name, int fd, off_t at, std::size_t size, Write&& writeSome) {
    faults::Fault fault = faults::at(name);
    const std::size_t asked =
        faults::shortened(size, fault, fault.kind == faults::Fault::diskFull ? roomBeforeEnd(fd, at) : 0);
    // A full disk takes what fits within the file, and fails a write of which nothing does.
    if (fault.kind == faults::Fault::diskFull) fault = asked > 0 ? faults::Fault{} : faults::Fault{faults::Fault::fail, fault.code};
    return retried(fault, [&] { return writeSome(asked); });
}

inline ssize_t write(int fd, const void* buffer, std::size_t size) {
    return written("write", fd, -1, size, [&](std::size_t n) { return ::write(fd, buffer, n); });
}

inline ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t at) {
    return written("pwrite", fd, at, size, [&](std::size_t n) { return ::pwrite(fd, buffer, n, at); });
}

// The descriptor is gone whatever close says; an interruption lost nothing,
// since what must reach the disk was flushed before.
inline int close(int fd) {
    const faults::Fault fault = faults::at("close");
    const int rc = ::close(fd);
    if (fault.kind == faults::Fault::fail) {
        errno = fault.code;
        return fault.code == EINTR ? 0 : -1;
    }
    return rc == -1 && errno == EINTR ? 0 : rc;
}

// Closes a descriptor on every way out but the one that closes it itself.
struct Closer {
    int fd;
    ~Closer() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

inline DIR* openFolder(const char* path) {
    const faults::Fault fault = faults::at("opendir");
    if (fault.kind == faults::Fault::fail) {
        errno = fault.code;
        return nullptr;
    }
    DIR* dir;
    while (!(dir = ::opendir(path)) && errno == EINTR) {
    }
    return dir;
}

// The next entry, or null with errno 0 at the end and the error otherwise.
inline const dirent* nextEntry(DIR* dir) {
    const faults::Fault fault = faults::at("readdir");
    if (fault.kind == faults::Fault::fail) {
        errno = fault.code;
        return nullptr;
    }
    errno = 0;
    return ::readdir(dir);
}

}  // namespace platform::sys
