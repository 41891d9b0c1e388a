// A seam through which tests fail any one call that the tool makes to the
// operating system, on every target alike. RIDTOOL_FAULTS in the environment:
//   log:FILE    each call's name is appended to FILE, one a line, in order
//   N:CODE      the Nth call (from 1) fails with CODE (errno, or a Windows error code)
//   N:CODE+     the disk is full from the Nth call on: a write that would
//               make a file longer moves what fits in its length, or fails
//               with CODE when nothing does; writes within a file still work
//   N:short     the Nth call, a read or a write, moves fewer bytes than asked
// A build for release has no seam: every call goes straight to the system.
#pragma once

#include <cstddef>

namespace platform::faults {

struct Fault {
    enum Kind { none, fail, shortTransfer, diskFull } kind = none;
    int code = 0;
};

#ifdef RIDTOOL_FAULT_SEAM
// Counts the call and says what it must do this time.
Fault at(const char* call);
#else
inline Fault at(const char*) { return {}; }
#endif

// How much of `size` bytes a read or write moves under a fault; `room` is
// how many the write can put before the file's end.
inline std::size_t shortened(std::size_t size, const Fault& fault, std::size_t room = 0) {
    if (fault.kind == Fault::diskFull) return size < room ? size : room;
    return fault.kind == Fault::shortTransfer && size > 1 ? size / 2 : size;
}

}  // namespace platform::faults
