// How names sort for the user on Windows: the system's comparison in the user's locale,
// letter case ignored; Linux sorts through the C library (collate_posix.cpp).
#include <windows.h>

#include <string>

#include "platform/os/collate.h"
#include "platform/os/paths.h"

namespace platform {

namespace {

int sign(int r) { return (r > 0) - (r < 0); }

int compareFolded(std::string_view a, std::string_view b) {
    int r = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                             static_cast<int>(b.size()));
    if (r != 0) return r - CSTR_EQUAL;
    // Only for texts too long for the call: case-folded bytes still order them.
    return sign(lowerAscii(a).compare(lowerAscii(b)));
}

}  // namespace

int compareForSort(std::string_view a, std::string_view b) {
    if (int r = compareFolded(a, b)) return r;
    return sign(a.compare(b));
}

}  // namespace platform
