// The system calls of the Linux services, each through the fault seam and
// retried when a signal interrupts it: an interrupted call is no failure.
#pragma once

#include <dirent.h>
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
    const faults::Fault fault = faults::at("read");
    const std::size_t asked = faults::shortened(size, fault);
    return retried(fault, [&] { return ::read(fd, buffer, asked); });
}

inline ssize_t write(int fd, const void* buffer, std::size_t size) {
    const faults::Fault fault = faults::at("write");
    const std::size_t asked = faults::shortened(size, fault);
    return retried(fault, [&] { return ::write(fd, buffer, asked); });
}

inline ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t at) {
    const faults::Fault fault = faults::at("pwrite");
    const std::size_t asked = faults::shortened(size, fault);
    return retried(fault, [&] { return ::pwrite(fd, buffer, asked, at); });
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
