// The operating-system services on Windows: every call to the system goes
// through win::call, which lets a test fail it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/os/faults.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/textfile.h"
#include "platform/os/utf16_win32.h"
#include "platform/os/win32_calls.h"

namespace platform {

namespace {

bool utf8Names = false;

}  // namespace

// In the spelling of the names beside it.
std::string win::systemMessage(DWORD code) {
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

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD code = ::GetLastError()) {
    throw IoError(what + " " + path + ": " + win::systemMessage(code));
}

// Not there: the name, or a folder on the way to it. Anything else is no answer.
bool notFound(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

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
    static DWORD attributes(const Name& n) {
        return win::call("GetFileAttributes", INVALID_FILE_ATTRIBUTES, [&] { return ::GetFileAttributesA(n.c_str()); });
    }
    static BOOL attributeData(const Name& n, WIN32_FILE_ATTRIBUTE_DATA& data) {
        return win::call("GetFileAttributesEx", FALSE,
                         [&] { return ::GetFileAttributesExA(n.c_str(), GetFileExInfoStandard, &data); });
    }
    static HANDLE open(const Name& n, DWORD access, DWORD share, DWORD disposition, DWORD attributes) {
        return win::call("CreateFile", INVALID_HANDLE_VALUE,
                         [&] { return ::CreateFileA(n.c_str(), access, share, nullptr, disposition, attributes, nullptr); });
    }
    static BOOL remove(const Name& n) {
        return win::call("DeleteFile", FALSE, [&] { return ::DeleteFileA(n.c_str()); });
    }
    static BOOL move(const Name& from, const Name& to, DWORD flags) {
        return win::call("MoveFileEx", FALSE, [&] { return ::MoveFileExA(from.c_str(), to.c_str(), flags); });
    }
    static BOOL makeFolder(const Name& n) {
        return win::call("CreateDirectory", FALSE, [&] { return ::CreateDirectoryA(n.c_str(), nullptr); });
    }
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
    static DWORD attributes(const Name& n) {
        return win::call("GetFileAttributes", INVALID_FILE_ATTRIBUTES, [&] { return ::GetFileAttributesW(n.c_str()); });
    }
    static BOOL attributeData(const Name& n, WIN32_FILE_ATTRIBUTE_DATA& data) {
        return win::call("GetFileAttributesEx", FALSE,
                         [&] { return ::GetFileAttributesExW(n.c_str(), GetFileExInfoStandard, &data); });
    }
    static HANDLE open(const Name& n, DWORD access, DWORD share, DWORD disposition, DWORD attributes) {
        return win::call("CreateFile", INVALID_HANDLE_VALUE,
                         [&] { return ::CreateFileW(n.c_str(), access, share, nullptr, disposition, attributes, nullptr); });
    }
    static BOOL remove(const Name& n) {
        return win::call("DeleteFile", FALSE, [&] { return ::DeleteFileW(n.c_str()); });
    }
    static BOOL move(const Name& from, const Name& to, DWORD flags) {
        return win::call("MoveFileEx", FALSE, [&] { return ::MoveFileExW(from.c_str(), to.c_str(), flags); });
    }
    static BOOL makeFolder(const Name& n) {
        return win::call("CreateDirectory", FALSE, [&] { return ::CreateDirectoryW(n.c_str(), nullptr); });
    }
};

// Whether something is at the path, and its attributes; false only when nothing is.
template <class Calls>
bool lookUp(const std::string& path, DWORD& attributes) {
    attributes = Calls::attributes(Calls::name(path));
    if (attributes != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD code = ::GetLastError();
    if (notFound(code)) return false;
    fail("cannot check", path, code);
}

template <class Calls>
bool isFolderWith(const std::string& path) {
    DWORD attributes = 0;
    return lookUp<Calls>(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

template <class Calls>
void createFoldersWith(const std::string& path) {
    if (path.empty() || isFolderWith<Calls>(path)) return;
    std::string parent = extractFilePath(path);
    while (!parent.empty() && isPathDelimiter(parent.back()) && parent.back() != ':') parent.pop_back();
    if (!parent.empty() && parent != path) createFoldersWith<Calls>(parent);
    if (Calls::makeFolder(Calls::name(path))) return;
    const DWORD code = ::GetLastError();
    // Made meanwhile by another run.
    if (code == ERROR_ALREADY_EXISTS && isFolderWith<Calls>(path)) return;
    fail("cannot create folder", path, code);
}

template <class Calls>
FileAttributes fileAttributesWith(const std::string& path) {
    DWORD attributes = Calls::attributes(Calls::name(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return notFound(::GetLastError()) ? FileAttributes::missing : FileAttributes::unreadable;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? FileAttributes::readOnly : FileAttributes::writable;
}

// Closes a handle on every way out but the one that closes it itself.
struct HandleCloser {
    HANDLE h;
    ~HandleCloser() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    HANDLE release() { return std::exchange(h, INVALID_HANDLE_VALUE); }
};

// Every byte from a handle, to its end; a pipe whose writer has gone is at its end.
std::string readAll(HANDLE h, const std::string& what) {
    std::string bytes;
    char chunk[8192];
    for (;;) {
        DWORD got = 0;
        if (!win::readFile(h, chunk, sizeof chunk, got)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_BROKEN_PIPE) return bytes;
            throw IoError("cannot read " + what + ": " + win::systemMessage(code));
        }
        if (got == 0) return bytes;
        bytes.append(chunk, got);
    }
}

template <class Calls>
std::string readWholeFileWith(const std::string& path) {
    if (isFolderWith<Calls>(path)) throw IoError("cannot open " + path + ": it is a folder");
    HandleCloser file{Calls::open(Calls::name(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL)};
    if (file.h == INVALID_HANDLE_VALUE) fail("cannot open", path);
    return readAll(file.h, path);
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
        DWORD n = win::call("GetModuleFileName", DWORD{0},
                            [&] { return ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size())); });
        // Without it there is no game folder to work in; the current one is not it.
        if (n == 0) throw IoError("cannot find the game folder: " + win::systemMessage(::GetLastError()));
        if (n < buf.size()) {
            buf.resize(n);
            return extractFilePath(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

// Straight from the handle: no text mode to drop carriage returns or stop at code 26.
std::string readStandardInput() { return readAll(::GetStdHandle(STD_INPUT_HANDLE), "standard input"); }

std::string readWholeFile(const std::string& path) {
    return utf8Names ? readWholeFileWith<WideCalls>(path) : readWholeFileWith<AnsiCalls>(path);
}

char pathSeparator() { return '\\'; }

// Windows takes "/" for "\" in paths, and a drive's ":" ends its folder part.
bool isPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

bool fileExists(const std::string& path) {
    DWORD attributes = 0;
    return utf8Names ? lookUp<WideCalls>(path, attributes) : lookUp<AnsiCalls>(path, attributes);
}

// The attributes are those of a link itself, never of what it names.
bool nameTaken(const std::string& path) { return fileExists(path); }

bool isFolder(const std::string& path) {
    return utf8Names ? isFolderWith<WideCalls>(path) : isFolderWith<AnsiCalls>(path);
}

void createFolders(const std::string& path) {
    utf8Names ? createFoldersWith<WideCalls>(path) : createFoldersWith<AnsiCalls>(path);
}

FileAttributes fileAttributes(const std::string& path) {
    return utf8Names ? fileAttributesWith<WideCalls>(path) : fileAttributesWith<AnsiCalls>(path);
}

namespace {

// Throws the error code, which the caller words with the file's name.
void writeAll(HANDLE h, std::string_view content) {
    while (!content.empty()) {
        DWORD chunk = content.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!win::writeFile(h, content.data(), chunk, written)) throw ::GetLastError();
        if (written == 0) throw static_cast<DWORD>(ERROR_WRITE_FAULT);
        content.remove_prefix(written);
    }
}

void moveTo(HANDLE h, std::size_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!win::call("SetFilePointerEx", FALSE, [&] { return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN); }))
        throw ::GetLastError();
}

void writeAllAt(HANDLE h, std::string_view content, std::size_t offset) {
    moveTo(h, offset);
    writeAll(h, content);
}

void cutTo(HANDLE h, std::size_t size) {
    moveTo(h, size);
    if (!win::call("SetEndOfFile", FALSE, [&] { return ::SetEndOfFile(h); })) throw ::GetLastError();
}

void flush(HANDLE h) {
    if (!win::call("FlushFileBuffers", FALSE, [&] { return ::FlushFileBuffers(h); })) throw ::GetLastError();
}

BOOL closeHandle(HandleCloser& file) {
    return win::call("CloseHandle", FALSE, [h = file.release()] { return ::CloseHandle(h); });
}

// The way the game's files were always written, for a folder that takes no
// new files: over the old bytes, then cut to length, then to disk. The bytes
// past the old end go first, so that a full disk fails before an old byte is
// touched (setting the end alone reserves nothing where files may be sparse),
// and a failure after that puts the old bytes back. Only a kill half-way can
// tear the file; a write-only file, whose old bytes cannot be read, cannot be
// mended either.
template <class Calls>
void rewriteInPlace(const std::string& path, std::string_view content) {
    bool readable = true;
    HandleCloser file{Calls::open(Calls::name(path), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL)};
    if (file.h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        readable = false;
        file.h = Calls::open(Calls::name(path), GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    }
    if (file.h == INVALID_HANDLE_VALUE) fail("cannot write", path);
    std::string old;
    if (readable) {
        try {
            old = readAll(file.h, path);
        } catch (const IoError&) {
            fail("cannot write", path);
        }
    } else {
        LARGE_INTEGER size{};
        if (!win::call("GetFileSizeEx", FALSE, [&] { return ::GetFileSizeEx(file.h, &size); })) fail("cannot write", path);
        old.resize(static_cast<std::size_t>(size.QuadPart));
    }
    const std::size_t kept = std::min(old.size(), content.size());
    if (content.size() > old.size()) {
        try {
            writeAllAt(file.h, content.substr(old.size()), old.size());
        } catch (DWORD code) {
            try {
                cutTo(file.h, old.size());
            } catch (DWORD) {
            }
            fail("cannot write", path, code);
        }
    }
    try {
        writeAllAt(file.h, content.substr(0, kept), 0);
        cutTo(file.h, content.size());
        flush(file.h);
    } catch (DWORD code) {
        if (readable) {
            try {
                writeAllAt(file.h, old, 0);
                cutTo(file.h, old.size());
                flush(file.h);
            } catch (DWORD) {
                // The first error is the one to tell.
            }
        }
        fail("cannot write", path, code);
    }
    // The new bytes are on disk; what closing says can no longer change them.
    closeHandle(file);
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
    DWORD found = 0;
    const bool exists = lookUp<Calls>(path, found);
    if (exists) {
        if (found & FILE_ATTRIBUTE_READONLY) fail("cannot write", path, ERROR_ACCESS_DENIED);
        if (found & FILE_ATTRIBUTE_DIRECTORY) throw IoError("cannot write " + path + ": it is a folder");
        if (!Calls::attributeData(target, old)) fail("cannot write", path);
    }
    const DWORD attributes = exists ? (old.dwFileAttributes & keptAttributes) | FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL;
    const typename Calls::Name temp = Calls::temporary(path);
    // What an interrupted run left is ours to replace.
    Calls::remove(temp);
    HandleCloser file{Calls::open(temp, GENERIC_WRITE, 0, CREATE_NEW, attributes)};
    if (file.h == INVALID_HANDLE_VALUE) {
        if (exists && temporaryRefused(::GetLastError())) return rewriteInPlace<Calls>(path, content);
        fail("cannot write", path);
    }
    try {
        writeAll(file.h, content);
        // The new file was made when the old one was: the game's files keep their age.
        if (exists && !win::call("SetFileTime", FALSE, [&] { return ::SetFileTime(file.h, &old.ftCreationTime, nullptr, nullptr); }))
            throw ::GetLastError();
        flush(file.h);
        if (!closeHandle(file)) throw ::GetLastError();
        // One step, so that a kill leaves the old file or the new one; the
        // rename is on disk when it returns.
        if (!Calls::move(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) throw ::GetLastError();
    } catch (DWORD code) {
        if (file.h != INVALID_HANDLE_VALUE) ::CloseHandle(file.release());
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
