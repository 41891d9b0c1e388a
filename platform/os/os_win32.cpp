#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/os/os.h"
#include "platform/os/paths.h"

namespace platform {

namespace {

std::string systemMessage(DWORD code) {
    char* text = nullptr;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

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
        if (err != nullptr && err != INVALID_HANDLE_VALUE) return;
        if (::AttachConsole(ATTACH_PARENT_PROCESS)) std::freopen("CONOUT$", "w", stderr);
    }
};
const ConsoleForErrors consoleForErrors;

}  // namespace

std::string exeFolder() {
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) fail("cannot find the folder of", "the program");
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

bool isFolder(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool createFolders(const std::string& path) {
    if (path.empty() || isFolder(path)) return !path.empty();
    std::string parent = extractFilePath(path);
    while (!parent.empty() && isPathDelimiter(parent.back()) && parent.back() != ':') parent.pop_back();
    if (!parent.empty() && parent != path) createFolders(parent);
    return ::CreateDirectoryA(path.c_str(), nullptr) || isFolder(path);
}

FileAttributes fileAttributes(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FileAttributes::missing
                                                                            : FileAttributes::unreadable;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) ? FileAttributes::readOnly : FileAttributes::writable;
}

namespace {

void writeAll(HANDLE h, std::string_view content) {
    while (!content.empty()) {
        DWORD chunk = content.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!::WriteFile(h, content.data(), chunk, &written, nullptr) || written == 0) throw ::GetLastError();
        content.remove_prefix(written);
    }
}

// The way the game's files were always written, for a folder that takes no
// new files: over the old bytes, then cut to length, then to disk.
void rewriteInPlace(const std::string& path, std::string_view content) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail("cannot write", path);
    try {
        writeAll(h, content);
        if (!::SetEndOfFile(h) || !::FlushFileBuffers(h)) throw ::GetLastError();
    } catch (DWORD code) {
        ::CloseHandle(h);
        fail("cannot write", path, code);
    }
    if (!::CloseHandle(h)) fail("cannot write", path);
}

}  // namespace

namespace {

// Which of a replaced file's attributes the new one wears; read-only never
// comes this far, and a changed file is one to archive again.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Where the temporary cannot be made (the folder takes no new files, a
// folder or an earlier run's leftover stands in its place and cannot go).
bool temporaryRefused(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

}  // namespace

void replaceFile(const std::string& path, std::string_view content) {
    WIN32_FILE_ATTRIBUTE_DATA old{};
    bool exists = false;
    switch (fileAttributes(path)) {
        case FileAttributes::readOnly:
            fail("cannot write", path, ERROR_ACCESS_DENIED);
        case FileAttributes::unreadable:
            fail("cannot write", path);
        case FileAttributes::writable:
            if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &old)) fail("cannot write", path);
            if (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) throw IoError("cannot write " + path + ": it is a folder");
            exists = true;
            break;
        case FileAttributes::missing:
            break;
    }
    const DWORD attributes = exists ? (old.dwFileAttributes & keptAttributes) | FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL;
    const std::string temp = temporaryNameFor(path);
    // What an interrupted run left is ours to replace.
    ::DeleteFileA(temp.c_str());
    HANDLE h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (exists && temporaryRefused(::GetLastError())) return rewriteInPlace(path, content);
        fail("cannot write", path);
    }
    try {
        writeAll(h, content);
        // The new file was made when the old one was: the game's files keep their age.
        if (exists && !::SetFileTime(h, &old.ftCreationTime, nullptr, nullptr)) throw ::GetLastError();
        if (!::FlushFileBuffers(h)) throw ::GetLastError();
        if (!::CloseHandle(std::exchange(h, INVALID_HANDLE_VALUE))) throw ::GetLastError();
        // One step, so that a kill leaves the old file or the new one; the
        // rename is on disk when it returns.
        if (!::MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw ::GetLastError();
    } catch (DWORD code) {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        ::DeleteFileA(temp.c_str());
        fail("cannot write", path, code);
    }
}

std::uint32_t processId() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

std::uint32_t tickCount() { return static_cast<std::uint32_t>(::GetTickCount()); }

std::uint32_t utcMillisecondOfDay() {
    SYSTEMTIME t{};
    ::GetSystemTime(&t);
    return ((static_cast<std::uint32_t>(t.wHour) * 60u + t.wMinute) * 60u + t.wSecond) * 1000u + t.wMilliseconds;
}

// Nothing in the tool starts programs on Windows; the tests that do run on
// the build machine.
int runProgram(const std::vector<std::string>& argv, const std::string&, long) {
    throw IoError("cannot run " + (argv.empty() ? std::string("a program") : argv.front()) +
                  ": starting programs is not supported on Windows");
}

}  // namespace platform
