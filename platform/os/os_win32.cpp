#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/utf16_win32.h"

namespace platform {

namespace {

bool utf8Names = false;

// The system's text in the spelling of the names beside it.
std::string systemMessage(DWORD code) {
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    std::string out = "error " + std::to_string(code);
    if (utf8Names) {
        wchar_t* text = nullptr;
        DWORD n = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (n && text) out = toUtf8(std::wstring_view(text, n));
        if (text) ::LocalFree(text);
    } else {
        char* text = nullptr;
        DWORD n = ::FormatMessageA(flags, nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
        if (n && text) out = std::string(text, n);
        if (text) ::LocalFree(text);
    }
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

// The file calls in the two spellings of a name: the ANSI code page's bytes,
// as the game hands them over, or UTF-8 through the wide calls. What is done
// with a file is written once, over either.
struct AnsiCalls {
    using Name = std::string;
    static Name name(const std::string& path) { return path; }
    static Name temporary(const std::string& path) { return temporaryNameFor(path); }
    static DWORD attributes(const Name& n) { return ::GetFileAttributesA(n.c_str()); }
    static BOOL attributeData(const Name& n, WIN32_FILE_ATTRIBUTE_DATA& data) {
        return ::GetFileAttributesExA(n.c_str(), GetFileExInfoStandard, &data);
    }
    static HANDLE openForWriting(const Name& n, DWORD disposition, DWORD attributes) {
        return ::CreateFileA(n.c_str(), GENERIC_WRITE, 0, nullptr, disposition, attributes, nullptr);
    }
    static BOOL remove(const Name& n) { return ::DeleteFileA(n.c_str()); }
    static BOOL move(const Name& from, const Name& to, DWORD flags) {
        return ::MoveFileExA(from.c_str(), to.c_str(), flags);
    }
    static BOOL makeFolder(const Name& n) { return ::CreateDirectoryA(n.c_str(), nullptr); }
    static std::FILE* open(const Name& n, const char* mode) { return std::fopen(n.c_str(), mode); }
};

struct WideCalls {
    using Name = std::wstring;
    static Name name(const std::string& path) { return toUtf16(path); }
    // The same rule, the last character taken whole rather than its last byte.
    static Name temporary(const std::string& path) {
        std::size_t lead = path.size();
        while (lead > 0 && (static_cast<unsigned char>(path[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead == 0 || static_cast<unsigned char>(path[lead - 1]) < 0x80) return toUtf16(temporaryNameFor(path));
        return toUtf16(path.substr(0, lead - 1) + "~");
    }
    static DWORD attributes(const Name& n) { return ::GetFileAttributesW(n.c_str()); }
    static BOOL attributeData(const Name& n, WIN32_FILE_ATTRIBUTE_DATA& data) {
        return ::GetFileAttributesExW(n.c_str(), GetFileExInfoStandard, &data);
    }
    static HANDLE openForWriting(const Name& n, DWORD disposition, DWORD attributes) {
        return ::CreateFileW(n.c_str(), GENERIC_WRITE, 0, nullptr, disposition, attributes, nullptr);
    }
    static BOOL remove(const Name& n) { return ::DeleteFileW(n.c_str()); }
    static BOOL move(const Name& from, const Name& to, DWORD flags) {
        return ::MoveFileExW(from.c_str(), to.c_str(), flags);
    }
    static BOOL makeFolder(const Name& n) { return ::CreateDirectoryW(n.c_str(), nullptr); }
    static std::FILE* open(const Name& n, const char* mode) { return ::_wfopen(n.c_str(), toUtf16(mode).c_str()); }
};

template <class Calls>
bool isFolderWith(const std::string& path) {
    DWORD attributes = Calls::attributes(Calls::name(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

template <class Calls>
bool createFoldersWith(const std::string& path) {
    if (path.empty() || isFolderWith<Calls>(path)) return !path.empty();
    std::string parent = extractFilePath(path);
    while (!parent.empty() && isPathDelimiter(parent.back()) && parent.back() != ':') parent.pop_back();
    if (!parent.empty() && parent != path) createFoldersWith<Calls>(parent);
    return Calls::makeFolder(Calls::name(path)) || isFolderWith<Calls>(path);
}

template <class Calls>
FileAttributes fileAttributesWith(const std::string& path) {
    DWORD attributes = Calls::attributes(Calls::name(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FileAttributes::missing
                                                                            : FileAttributes::unreadable;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) ? FileAttributes::readOnly : FileAttributes::writable;
}

}  // namespace

void useUtf8FileNames() { utf8Names = true; }

bool fitsAnsiCodePage(std::string_view utf8) {
    const std::wstring wide = toUtf16(utf8);
    if (wide.empty()) return true;
    BOOL lost = FALSE;
    // Without best fit a letter the code page lacks is not passed off as a like one.
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                          &lost);
    return !lost;
}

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

std::string readStandardInput() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    std::string input;
    char chunk[8192];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin)) input.append(chunk, n);
    if (std::ferror(stdin)) throw IoError("cannot read standard input");
    return input;
}

char pathSeparator() { return '\\'; }

// Windows takes "/" for "\" in paths, and a drive's ":" ends its folder part.
bool isPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

bool fileExists(const std::string& path) {
    return (utf8Names ? WideCalls::attributes(WideCalls::name(path)) : AnsiCalls::attributes(path)) !=
           INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const std::string& path) {
    return utf8Names ? isFolderWith<WideCalls>(path) : isFolderWith<AnsiCalls>(path);
}

bool createFolders(const std::string& path) {
    return utf8Names ? createFoldersWith<WideCalls>(path) : createFoldersWith<AnsiCalls>(path);
}

FileAttributes fileAttributes(const std::string& path) {
    return utf8Names ? fileAttributesWith<WideCalls>(path) : fileAttributesWith<AnsiCalls>(path);
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return utf8Names ? WideCalls::open(WideCalls::name(path), mode) : AnsiCalls::open(path, mode);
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
template <class Calls>
void rewriteInPlace(const std::string& path, std::string_view content) {
    HANDLE h = Calls::openForWriting(Calls::name(path), OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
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

// Which of a replaced file's attributes the new one wears; read-only never
// comes this far, and a changed file is one to archive again.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Where the temporary cannot be made (the folder takes no new files, a
// folder or an earlier run's leftover stands in its place and cannot go).
bool temporaryRefused(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

template <class Calls>
void replaceFileWith(const std::string& path, std::string_view content) {
    const typename Calls::Name target = Calls::name(path);
    WIN32_FILE_ATTRIBUTE_DATA old{};
    bool exists = false;
    switch (fileAttributesWith<Calls>(path)) {
        case FileAttributes::readOnly:
            fail("cannot write", path, ERROR_ACCESS_DENIED);
        case FileAttributes::unreadable:
            fail("cannot write", path);
        case FileAttributes::writable:
            if (!Calls::attributeData(target, old)) fail("cannot write", path);
            if (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) throw IoError("cannot write " + path + ": it is a folder");
            exists = true;
            break;
        case FileAttributes::missing:
            break;
    }
    const DWORD attributes = exists ? (old.dwFileAttributes & keptAttributes) | FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL;
    const typename Calls::Name temp = Calls::temporary(path);
    // What an interrupted run left is ours to replace.
    Calls::remove(temp);
    HANDLE h = Calls::openForWriting(temp, CREATE_NEW, attributes);
    if (h == INVALID_HANDLE_VALUE) {
        if (exists && temporaryRefused(::GetLastError())) return rewriteInPlace<Calls>(path, content);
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
        if (!Calls::move(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) throw ::GetLastError();
    } catch (DWORD code) {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        Calls::remove(temp);
        fail("cannot write", path, code);
    }
}

}  // namespace

void replaceFile(const std::string& path, std::string_view content) {
    utf8Names ? replaceFileWith<WideCalls>(path, content) : replaceFileWith<AnsiCalls>(path, content);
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
