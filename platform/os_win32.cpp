/*
 * Provides the file, process and clock services through the Windows calls, and gives standard
 * error a console when the program starts without one. A replacement checks the target's
 * attributes, writes and flushes a temporary file beside it, closes it and moves it over the
 * target; a failure after the temporary file is created goes through one cleanup step that deletes
 * it before throwing. Errors become IoError with the system's own wording, taken from the last
 * error code, which therefore has to be read before another call changes it.
 */
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os.h"
#include "platform/paths.h"

namespace platform {

namespace {

std::string systemMessage(DWORD code) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the call expects the address of the pointer in place of a buffer, and
    // LocalFree must release what it allocates. IGNORE_INSERTS leaves markers such as %1 alone, as
    // no arguments are supplied for them.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) ::LocalFree(text);
    // System messages usually end in a full stop and a line break, which would spoil a one-line
    // report.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

// The default code is fetched at the point of call, so a caller that makes other system calls
// after the failure must save the code and pass it.
[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD code = ::GetLastError()) {
    throw IoError(what + " " + path + ": " + systemMessage(code));
}

// A program of the GUI subsystem gets no standard error when started from a
// console without redirection; its one-line error report then goes to the
// console it was started from. Started by the game there is none, and the
// report goes nowhere, harmlessly.
struct ConsoleForErrors {
    ConsoleForErrors() {
        HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
        // A handle that already exists, such as a redirection to a file, is left in use.
        if (err != nullptr && err != INVALID_HANDLE_VALUE) return;
        if (::AttachConsole(ATTACH_PARENT_PROCESS)) std::freopen("CONOUT$", "w", stderr);
    }
};
// Nothing reads this object; its constructor does the work during static initialization.
const ConsoleForErrors consoleForErrors;

}  // namespace

std::string exeFolder() {
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) fail("cannot find the folder of", "the program");
        // A result equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and on, until the path fits with room to spare.
        if (n < buf.size()) {
            buf.resize(n);
            return extractFilePath(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

char pathSeparator() { return '\\'; }

// Windows takes "/" for "\" in paths, and a drive's ":" ends its folder part.
bool isPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

bool fileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

FileAttributes fileAttributes(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = ::GetLastError();
        // A missing folder counts as a missing file here; the later CreateFileA then reports the
        // failure.
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FileAttributes::missing
                                                                            : FileAttributes::unreadable;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) ? FileAttributes::readOnly : FileAttributes::writable;
}

void replaceFile(const std::string& path, std::string_view content) {
    DWORD keep = FILE_ATTRIBUTE_NORMAL;
    switch (fileAttributes(path)) {
        case FileAttributes::readOnly:
            fail("cannot write", path, ERROR_ACCESS_DENIED);
        case FileAttributes::unreadable:
            fail("cannot write", path);
        case FileAttributes::writable: {
            // The new file wears the old one's hidden and system marks.
            DWORD old = ::GetFileAttributesA(path.c_str());
            // The archive mark is carried over only together with a hidden or system mark;
            // otherwise the new file starts as NORMAL.
            if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                keep = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
            break;
        }
        case FileAttributes::missing:
            break;
    }
    const std::string temp = path + ".tmp" + std::to_string(::GetCurrentProcessId());
    HANDLE h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, keep, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail("cannot write", path);
    auto discard = [&](const std::string& what, const std::string& name) {
        // Closing and deleting may change the last error, so the code is taken first.
        DWORD code = ::GetLastError();
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        ::DeleteFileA(temp.c_str());
        fail(what, name, code);
    };
    while (!content.empty()) {
        // WriteFile takes a 32-bit length, while the content may be longer. Pieces are at most 256
        // MiB: 600 MiB goes out as 256, 256 and 88.
        DWORD chunk = content.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!::WriteFile(h, content.data(), chunk, &written, nullptr) || written == 0) discard("cannot write", temp);
        content.remove_prefix(written);
    }
    // The data is flushed before the move, so the target's name does not pass to content still
    // waiting in the cache.
    if (!::FlushFileBuffers(h)) discard("cannot write", temp);
    if (!::CloseHandle(h)) {
        // Marks the handle as done with, so that discard does not close it a second time.
        h = INVALID_HANDLE_VALUE;
        discard("cannot write", temp);
    }
    h = INVALID_HANDLE_VALUE;
    if (!::MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        discard("cannot replace", path);
}

std::uint32_t processId() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

// Wraps to zero after 2^32 milliseconds, about 49.7 days; unsigned subtraction still gives the
// right span across one wrap.
std::uint32_t tickCount() { return static_cast<std::uint32_t>(::GetTickCount()); }

std::uint32_t utcMillisecondOfDay() {
    SYSTEMTIME t{};
    ::GetSystemTime(&t);
    // 01:02:03.004 gives 3723 seconds and so 3723004. The day's largest value, 86399999, fits
    // easily in 32 bits.
    return ((static_cast<std::uint32_t>(t.wHour) * 60u + t.wMinute) * 60u + t.wSecond) * 1000u + t.wMilliseconds;
}

// Nothing in the tool starts programs on Windows; the tests that do run on
// the build machine.
int runProgram(const std::vector<std::string>& argv, const std::string&) {
    throw IoError("cannot run " + (argv.empty() ? std::string("a program") : argv.front()) +
                  ": starting programs is not supported on Windows");
}

}  // namespace platform
