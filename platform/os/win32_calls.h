// What the Windows services share: the system's words for an error, and each
// call through the fault seam.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/os/faults.h"

namespace platform::win {

// The system's text for an error code, without its trailing full stop.
std::string systemMessage(DWORD code);

// Runs a call whose result `failed` means failure with the code in
// GetLastError, but with the seam's fault in its place when one is due.
template <class Result, class Call>
Result call(const char* name, Result failed, Call&& callOnce) {
    const faults::Fault fault = faults::at(name);
    if (fault.kind == faults::Fault::fail) {
        ::SetLastError(static_cast<DWORD>(fault.code));
        return failed;
    }
    return callOnce();
}

// ReadFile and WriteFile of a whole buffer or, under the seam, of less.
inline BOOL readFile(HANDLE h, void* buffer, DWORD size, DWORD& got) {
    faults::Fault fault = faults::at("ReadFile");
    if (fault.kind == faults::Fault::diskFull) fault = {};  // a full disk still reads
    if (fault.kind == faults::Fault::fail) {
        ::SetLastError(static_cast<DWORD>(fault.code));
        return FALSE;
    }
    return ::ReadFile(h, buffer, static_cast<DWORD>(faults::shortened(size, fault)), &got, nullptr);
}

// The bytes a write at the handle's position can put before the file's end,
// for a seam that plays a full disk.
inline std::size_t roomBeforeEnd(HANDLE h) {
    LARGE_INTEGER at{}, size{}, none{};
    if (!::SetFilePointerEx(h, none, &at, FILE_CURRENT) || !::GetFileSizeEx(h, &size) || size.QuadPart <= at.QuadPart)
        return 0;
    return static_cast<std::size_t>(size.QuadPart - at.QuadPart);
}

inline BOOL writeFile(HANDLE h, const void* buffer, DWORD size, DWORD& written) {
    const faults::Fault fault = faults::at("WriteFile");
    const DWORD asked =
        static_cast<DWORD>(faults::shortened(size, fault, fault.kind == faults::Fault::diskFull ? roomBeforeEnd(h) : 0));
    if (fault.kind == faults::Fault::fail || (fault.kind == faults::Fault::diskFull && asked == 0)) {
        ::SetLastError(static_cast<DWORD>(fault.code));
        return FALSE;
    }
    return ::WriteFile(h, buffer, asked, &written, nullptr);
}

}  // namespace platform::win
