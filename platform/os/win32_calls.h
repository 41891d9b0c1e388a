// What the Windows services share: the system's words for an error, and each
// call through the fault seam.
#pragma once

#include <windows.h>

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
    const faults::Fault fault = faults::at("ReadFile");
    if (fault.kind == faults::Fault::fail) {
        ::SetLastError(static_cast<DWORD>(fault.code));
        return FALSE;
    }
    return ::ReadFile(h, buffer, static_cast<DWORD>(faults::shortened(size, fault)), &got, nullptr);
}

inline BOOL writeFile(HANDLE h, const void* buffer, DWORD size, DWORD& written) {
    const faults::Fault fault = faults::at("WriteFile");
    if (fault.kind == faults::Fault::fail) {
        ::SetLastError(static_cast<DWORD>(fault.code));
        return FALSE;
    }
    return ::WriteFile(h, buffer, static_cast<DWORD>(faults::shortened(size, fault)), &written, nullptr);
}

}  // namespace platform::win
