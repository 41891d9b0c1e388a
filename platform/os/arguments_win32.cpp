// The authors' command line and a folder's files on Windows, through the wide calls and with the
// wildcards expanded here: Windows' shell expands none, and argv knows only the ANSI code page.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/os/arguments.h"
#include "platform/os/os.h"
#include "platform/os/utf16_win32.h"
#include "platform/os/wildcard.h"
#include "platform/os/win32_calls.h"

namespace platform {

namespace {

// As the file system folds names, the same in every locale.
bool sameLetter(wchar_t a, wchar_t b) {
    if (a == b) return true;
    wchar_t upper[2] = {};
    ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &a, 1, &upper[0], 1);
    ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &b, 1, &upper[1], 1);
    return upper[0] == upper[1];
}

bool namedBefore(const std::wstring& a, const std::wstring& b) {
    const int r = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                                   static_cast<int>(b.size()));
    return r == CSTR_EQUAL || r == 0 ? a < b : r == CSTR_LESS_THAN;
}

void expandInto(std::vector<std::string>& out, const std::wstring& argument) {
    const std::size_t folderEnd = argument.find_last_of(L"\\/:") + 1;
    const std::wstring_view pattern = std::wstring_view(argument).substr(folderEnd);
    std::vector<std::wstring> names;
    if (pattern.find_first_of(L"*?") != std::wstring_view::npos) {
        WIN32_FIND_DATAW data{};
        HANDLE search = ::FindFirstFileW(argument.c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // The search also matches the short 8.3 aliases: the long name must match.
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    matchWildcard(pattern, std::wstring_view(data.cFileName), sameLetter))
                    names.push_back(data.cFileName);
            } while (::FindNextFileW(search, &data));
            ::FindClose(search);
        }
    }
    if (names.empty()) {
        out.push_back(toUtf8(argument));
        return;
    }
    std::sort(names.begin(), names.end(), namedBefore);
    for (const std::wstring& name : names) out.push_back(toUtf8(argument.substr(0, folderEnd) + name));
}

}  // namespace

std::vector<std::string> filesIn(const std::string& folder) {
    std::wstring base = toUtf16(folder);
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/' && base.back() != L':') base += L'\\';
    WIN32_FIND_DATAW data{};
    HANDLE search = win::call("FindFirstFile", INVALID_HANDLE_VALUE,
                              [&] { return ::FindFirstFileW((base + L"*").c_str(), &data); });
    std::vector<std::wstring> names;
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return {};
        throw IoError("cannot list " + folder + ": " + win::systemMessage(code));
    }
    for (;;) {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
        if (!win::call("FindNextFile", FALSE, [&] { return ::FindNextFileW(search, &data); })) {
            const DWORD code = ::GetLastError();
            ::FindClose(search);
            if (code == ERROR_NO_MORE_FILES) break;
            throw IoError("cannot list " + folder + ": " + win::systemMessage(code));
        }
    }
    std::sort(names.begin(), names.end(), namedBefore);
    std::vector<std::string> paths;
    for (const std::wstring& name : names) paths.push_back(toUtf8(base + name));
    return paths;
}

// The shell of Windows hands the program its command line whole, wildcards
// and all, and the C run-time reads it only in the ANSI code page.
std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            out.push_back(toUtf8(wide[0]));
        else
            expandInto(out, wide[i]);
    }
    ::LocalFree(wide);
    return out;
}

}  // namespace platform
