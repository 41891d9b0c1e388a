// The Windows executable as the game's machine will load it: a 32-bit GUI
// program that needs nothing beyond what every Windows installation carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/paths.h"
#include "tests/support/gamefolder.h"

namespace {

// Reads the parts of a PE image that the loader looks at first.
class PeImage {
public:
    // Checks both signatures and works out the offsets that the accessors rely on, so a finished
    // object has readable headers. The body reads through bytes_, as the parameter has been moved
    // from by then. Anything malformed throws, which GoogleTest reports as a failure of the
    // running test.
    explicit PeImage(std::string bytes) : bytes_(std::move(bytes)) {
        if (u16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
        // The DOS header keeps the file offset of the PE signature at 0x3C. It has to be read
        // before everything below, which counts from pe_.
        pe_ = u32(0x3C);
        if (u32(pe_) != 0x00004550) throw std::runtime_error("no PE signature");
        // The section table follows the optional header, whose length varies, so the size is taken
        // from the file header. With pe_ at 0x80 and a size of 0xE0, optional_ is 0x98 (4
        // signature bytes and a 20-byte file header further on) and sections_ is 0x178.
        const std::size_t optionalSize = u16(pe_ + 20);
        optional_ = pe_ + 24;
        sections_ = optional_ + optionalSize;
        sectionCount_ = u16(pe_ + 6);
    }

    std::uint16_t machine() const { return u16(pe_ + 4); }
    std::uint16_t characteristics() const { return u16(pe_ + 22); }
    std::uint16_t optionalMagic() const { return u16(optional_); }
    std::uint16_t subsystem() const { return u16(optional_ + 68); }

    // The DLL names of the import directory, and of the delay-load one.
    std::vector<std::string> importedDlls() const {
        std::vector<std::string> names;
        // The count of data directories sits at 92 and the directories start at 96, 8 bytes each,
        // in the PE32 layout only. A 64-bit image has them elsewhere, so these offsets hold only
        // while optionalMagic() is 0x010B.
        const std::uint32_t dirCount = u32(optional_ + 92);
        // Directory 1 is the import table: 20-byte descriptors with the DLL name's address at 12,
        // ended by one whose name is zero. An address of zero in the directory makes offsetOf()
        // return 0, and the d != 0 test then skips the walk instead of reading the DOS header as a
        // descriptor.
        if (dirCount > 1)
            for (std::size_t d = offsetOf(u32(optional_ + 96 + 8)); d != 0 && u32(d + 12) != 0; d += 20)
                names.push_back(cString(offsetOf(u32(d + 12))));
        // Directory 13 holds the delay-load descriptors, 32 bytes each with the name's address at
        // 4. The directory's address is tested for zero up front because this loop has no d != 0
        // test of its own.
        if (dirCount > 13 && u32(optional_ + 96 + 13 * 8) != 0)
            for (std::size_t d = offsetOf(u32(optional_ + 96 + 13 * 8)); u32(d + 4) != 0; d += 32)
                names.push_back(cString(offsetOf(u32(d + 4))));
        return names;
    }

    // Every function imported by name, per DLL in lower case; ordinals as "#n".
    std::map<std::string, std::vector<std::string>> importedFunctions() const {
        // Walks the same descriptors as the first loop of importedDlls(), then follows each one to
        // its table of functions. The delay-load directory is not read here.
        std::map<std::string, std::vector<std::string>> functions;
        if (u32(optional_ + 92) < 2) return functions;
        for (std::size_t d = offsetOf(u32(optional_ + 96 + 8)); d != 0 && u32(d + 12) != 0; d += 20) {
            // Lower case gives one key for every spelling, as a DLL's name is not case-sensitive
            // on Windows. Two descriptors for the same DLL add to one vector, and a DLL with an
            // empty table still gets its key.
            auto& names = functions[platform::lowerAscii(cString(offsetOf(u32(d + 12))))];
            // The lookup table at 0 is preferred because the address table at 16 may already hold
            // bound addresses in place of names. Some linkers leave the first field zero, and then
            // the address table is the only source.
            const std::uint32_t lookup = u32(d) != 0 ? u32(d) : u32(d + 16);
            for (std::size_t t = offsetOf(lookup); u32(t) != 0; t += 4) {
                const std::uint32_t thunk = u32(t);
                // The top bit marks an import by ordinal, kept in the low 16 bits: 0x80000011
                // becomes "#17". Otherwise the value is the address of a 2-byte hint followed by
                // the name, hence the + 2.
                names.push_back(thunk & 0x80000000u ? "#" + std::to_string(thunk & 0xFFFFu)
                                                    : cString(offsetOf(thunk) + 2));
            }
        }
        return functions;
    }

private:
    // Every read passes through here, directly or by way of u16(), so a truncated file or a wild
    // offset ends in an exception and not in a read past the buffer.
    void need(std::size_t at, std::size_t n) const {
        if (at + n > bytes_.size()) throw std::runtime_error("image cut short at " + std::to_string(at));
    }
    // Little-endian, whatever the host's byte order: the bytes 4D 5A give 0x5A4D. The casts to
    // unsigned char keep bytes from 0x80 up from being sign-extended and spoiling the upper half.
    std::uint16_t u16(std::size_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                          static_cast<unsigned char>(bytes_[at + 1]) << 8);
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
    std::string cString(std::size_t at) const {
        need(at, 1);
        std::size_t end = bytes_.find('\0', at);
        if (end == std::string::npos) throw std::runtime_error("name runs off the image");
        return bytes_.substr(at, end - at);
    }
    // File offset of a relative virtual address; 0 for none.
    std::size_t offsetOf(std::uint32_t rva) const {
        // Zero means "absent" to the callers, so it must not reach the search below, which throws
        // for addresses it cannot place.
        if (rva == 0) return 0;
        for (std::size_t s = 0; s < sectionCount_; ++s) {
            const std::size_t h = sections_ + 40 * s;
            const std::uint32_t va = u32(h + 12), rawSize = u32(h + 16), raw = u32(h + 20);
            // The raw size is padded to the file alignment and can exceed the virtual size, so the
            // larger of the two bounds the section. With va 0x1000 and raw 0x400, the address
            // 0x1234 maps to the file offset 0x634.
            const std::uint32_t size = std::max(u32(h + 8), rawSize);
            if (rva >= va && rva < va + size) return raw + (rva - va);
        }
        throw std::runtime_error("address " + std::to_string(rva) + " lies in no section");
    }

    std::string bytes_;
    std::size_t pe_ = 0, optional_ = 0, sections_ = 0, sectionCount_ = 0;
};

// Reads the executable afresh on each call. RIDTOOL_WIN32_EXE is a macro with its path, which has
// to be defined when this test is compiled.
PeImage tool() { return PeImage(testing_support::readFile(RIDTOOL_WIN32_EXE)); }

TEST(WindowsExecutable, IsA32BitGuiProgram) {
    const PeImage image = tool();
    EXPECT_EQ(image.machine(), 0x014C) << "not for i386";
    EXPECT_EQ(image.optionalMagic(), 0x010B) << "not PE32";
    EXPECT_EQ(image.subsystem(), 2) << "not the GUI subsystem: a console would open";
    // Characteristics are a set of flags, so single bits are tested and other flags may be
    // present. The fields above hold one value each and are compared whole.
    EXPECT_TRUE(image.characteristics() & 0x0002) << "not marked executable";
    EXPECT_TRUE(image.characteristics() & 0x0100) << "not marked 32-bit";
}

TEST(WindowsExecutable, ImportsOnlyWindowsOwnDlls) {
    // The libraries every Windows installation carries, msvcrt among them.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll",
                                          "advapi32.dll", "shell32.dll", "msvcrt.dll", "ntdll.dll"};
    std::set<std::string> imported;
    // The image is a temporary that is gone before the loop body runs. This works because
    // importedDlls() returns its vector by value; a reference into the image would dangle.
    for (const std::string& dll : tool().importedDlls()) imported.insert(platform::lowerAscii(dll));
    for (const std::string& dll : imported) EXPECT_TRUE(system.count(dll)) << dll << " does not come with Windows";
    // The window, its drawing and its file dialogs are linked in.
    for (const char* needed : {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll"})
        EXPECT_TRUE(imported.count(needed)) << needed << " is not imported";
}

// Functions that the DLLs of Windows XP SP3 export, on which a Flash game of
// the tool's age still runs for some of its users: those the executables
// import and some more, so that ordinary changes need no new entry. Only
// names known to be there go in.
const std::map<std::string, std::set<std::string>> windowsXpFunctions = {
    {"kernel32.dll",
     {"AttachConsole", "CloseHandle", "CompareStringA", "CompareStringW", "CreateDirectoryA", "CreateDirectoryW", "CreateEventA", "CreateFileA",
      "CreateFileW", "CreateSemaphoreA", "CreateSemaphoreW", "DeleteCriticalSection", "DeleteFileA", "DeleteFileW",
      "DuplicateHandle", "EnterCriticalSection", "ExitProcess", "FindClose", "FindFirstFileA", "FindFirstFileW",
      "FindNextFileA", "FindNextFileW", "FlushConsoleInputBuffer", "FlushFileBuffers", "FormatMessageA", "FormatMessageW", "FreeLibrary",
      "GetACP", "GetCommandLineA", "GetConsoleProcessList", "GetCommandLineW", "GetConsoleMode", "GetConsoleOutputCP", "GetCurrentProcess",
      "GetCurrentProcessId", "GetCurrentThread", "GetCurrentThreadId", "GetFileAttributesA", "GetFileAttributesW",
      "GetFileAttributesExA", "GetFileAttributesExW", "GetFileSize", "GetFileSizeEx", "GetFileType", "GetFullPathNameA", "GetFullPathNameW",
      "GetLastError", "GetLocaleInfoA", "GetLocalTime", "GetModuleFileNameA", "GetModuleFileNameW", "GetModuleHandleA",
      "GetModuleHandleW", "GetProcAddress", "GetProcessHeap", "GetStartupInfoA", "GetStartupInfoW", "GetStdHandle",
      "GetSystemInfo", "GetSystemTime", "GetSystemTimeAsFileTime", "GetTempPathA", "GetTickCount", "GetUserDefaultUILanguage",
      "GetVersionExA", "HeapAlloc", "HeapFree", "HeapReAlloc", "InitializeCriticalSection",
      "InterlockedCompareExchange", "InterlockedDecrement", "InterlockedExchange", "InterlockedIncrement",
      "IsDBCSLeadByteEx", "LCMapStringW", "LeaveCriticalSection", "LoadLibraryA", "LoadLibraryW", "LocalFree", "MoveFileExA",
      "MoveFileExW", "MultiByteToWideChar", "QueryPerformanceCounter", "QueryPerformanceFrequency", "RaiseException",
      "ReadConsoleInputW", "ReadFile", "ReleaseSemaphore", "ReplaceFileA", "ReplaceFileW", "ResetEvent", "SetConsoleMode",
      "SetEndOfFile", "SetEvent", "SetFilePointer", "SetFilePointerEx", "SetFileTime", "SetLastError", "SetUnhandledExceptionFilter", "Sleep",
      "TlsAlloc", "TlsFree", "TlsGetValue", "TlsSetValue", "UnhandledExceptionFilter", "VirtualAlloc",
      "VirtualFree", "VirtualProtect", "VirtualQuery", "WaitForSingleObject", "WideCharToMultiByte", "WriteConsoleA",
      "WriteConsoleW", "WriteFile"}},
    {"user32.dll",
     {"AdjustWindowRectEx", "BeginPaint", "CharLowerBuffA", "CharUpperBuffA", "CreateWindowExA", "DefWindowProcA",
      "DestroyWindow", "DispatchMessageA", "DrawTextA", "EndPaint", "FillRect", "GetAsyncKeyState", "GetClientRect",
      "GetCursorPos", "GetDC", "GetKeyState", "GetMessageA", "GetParent", "GetSystemMetrics", "GetWindowLongA",
      "GetWindowRect", "InvalidateRect", "KillTimer", "LoadCursorA", "LoadIconA", "MapVirtualKeyA", "MessageBoxA", "MessageBoxW", "MoveWindow",
      "PeekMessageA", "PostMessageA", "PostQuitMessage", "RegisterClassA", "RegisterClassExA", "ReleaseCapture",
      "ReleaseDC", "ScreenToClient", "SendMessageA", "SetCapture", "SetCursor", "SetTimer", "SetWindowLongA",
      "SetWindowPos", "SetWindowTextA", "ShowWindow", "SystemParametersInfoA", "TranslateMessage",
      "UpdateWindow"}},
    {"gdi32.dll",
     {"BitBlt", "CreateCompatibleBitmap", "CreateCompatibleDC", "CreateDIBSection", "CreateFontA",
      "CreateFontIndirectA", "CreatePen", "CreateSolidBrush", "DeleteDC", "DeleteObject", "GdiFlush", "GetDIBits",
      "GetStockObject", "LineTo", "MoveToEx", "Rectangle", "SelectObject", "SetBkColor", "SetBkMode", "SetDIBits",
      "SetPixel", "SetTextColor", "StretchBlt", "TextOutA"}},
    {"comdlg32.dll", {"CommDlgExtendedError", "GetOpenFileNameA", "GetSaveFileNameA"}},
    {"shell32.dll", {"CommandLineToArgvW"}},
    {"msvcrt.dll",
     {"__getmainargs", "__initenv", "__mb_cur_max", "__p__acmdln", "__p__commode", "__p__environ",
      "__p__fmode", "__set_app_type", "__setusermatherr", "_amsg_exit", "_assert", "_cexit", "_close", "_errno",
      "_exit", "_fdopen", "_filelengthi64", "_fileno", "_fstat64", "_get_osfhandle", "_initterm", "_iob", "_isatty", "_lock",
      "_lseeki64", "_onexit", "_open", "_read", "_setjmp3", "_setmode", "_snprintf", "_stat", "_strdup", "_telli64",
      "_ultoa", "_unlock", "_vsnprintf", "_wfopen", "_write", "abort", "atexit", "atoi", "calloc", "exit", "fclose", "feof",
      "ferror", "fflush", "fgetc", "fgetpos", "fgets", "fopen", "fprintf", "fputc", "fputs", "fread", "free", "freopen",
      "fseek", "fsetpos", "ftell", "fwrite", "getc", "getenv", "getwc", "islower", "isspace", "isupper", "iswctype", "localeconv", "longjmp", "malloc",
      "memchr", "memcmp", "memcpy", "memmove", "memset", "printf", "putc", "putchar", "putwc", "puts", "qsort", "realloc",
      "setlocale", "setvbuf", "signal", "sprintf", "strchr", "strcmp", "strcoll", "strerror", "strftime", "strlen",
      "strncmp", "strrchr", "strstr", "strtol", "strtoul", "strxfrm", "tolower", "toupper", "towlower", "towupper",
      "ungetc", "ungetwc", "vfprintf", "wcscmp", "wcscoll", "wcslen", "wcsftime", "wcsxfrm"}},
};

}  // namespace

// Covers each .exe directly in the tool's folder, not just the tool itself. Each imported name
// must be in windowsXpFunctions under its DLL, whose key there must be in lower case to match
// importedFunctions(). The list has no "#n" entries, so an import by ordinal fails too.
TEST(WindowsExecutable, ImportsNothingThatWindowsXpLacks) {
    const std::filesystem::path folder = std::filesystem::path(RIDTOOL_WIN32_EXE).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".exe") continue;
        // Adds the file's name to each failure below, which would otherwise show only the DLL and
        // the function.
        SCOPED_TRACE(entry.path().filename().string());
        for (const auto& [dll, functions] : PeImage(testing_support::readFile(entry.path())).importedFunctions()) {
            const auto xp = windowsXpFunctions.find(dll);
            // Has to be an ASSERT, since the next line dereferences xp. It leaves the whole test
            // at the first unlisted DLL, so later executables go unchecked in that run, whereas a
            // missing function is only recorded and the loop goes on.
            ASSERT_NE(xp, windowsXpFunctions.end()) << dll << " is not on the list of Windows XP's DLLs";
            for (const std::string& f : functions) EXPECT_TRUE(xp->second.count(f)) << dll << " " << f;
        }
    }
}
