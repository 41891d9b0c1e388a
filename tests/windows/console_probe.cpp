// A Windows helper of the console tests: starts a program in a console and
// tells what became of it. Built for Windows alone, and run under wine.
//   console_probe own OUT COMMAND
//       COMMAND in a console of its own: whether it waits there (then it is
//       ended) or ends by itself.
//   console_probe shared OUT CODEPAGE COMMAND
//       COMMAND in this program's console, set to that code page, and the
//       characters the console then holds (as UTF-8), lines wrapped at the
//       console's width joined again.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring screenText() {
    HANDLE out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(out, &info)) {
        ::CloseHandle(out);
        return L"(no console)\n";
    }
    std::wstring all;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD got = 0;
        ::ReadConsoleOutputCharacterW(out, line.data(), static_cast<DWORD>(info.dwSize.X), COORD{0, y}, &got);
        line.resize(got);
        const bool full = !line.empty() && line.back() != L' ';
        while (!line.empty() && line.back() == L' ') line.pop_back();
        all += line;
        if (!full) all += L"\n";
    }
    ::CloseHandle(out);
    while (all.size() > 1 && all.back() == L'\n' && all[all.size() - 2] == L'\n') all.pop_back();
    return all;
}

void save(const wchar_t* path, const std::string& text) {
    if (std::FILE* f = ::_wfopen(path, L"wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

bool start(std::wstring command, DWORD flags, PROCESS_INFORMATION& process) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &process);
}

// Whether it ended within the time; one that did not is ended now.
bool endsBy(const PROCESS_INFORMATION& process, DWORD milliseconds) {
    const bool ended = ::WaitForSingleObject(process.hProcess, milliseconds) == WAIT_OBJECT_0;
    if (!ended) ::TerminateProcess(process.hProcess, 1);
    return ended;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    PROCESS_INFORMATION process{};
    if (mode == L"own" && argc == 4) {
        if (!start(argv[3], CREATE_NEW_CONSOLE, process)) return 3;
        save(argv[2], endsBy(process, 8000) ? "ended by itself\n" : "waited\n");
        return 0;
    }
    if (mode == L"shared" && argc == 5) {
        ::SetConsoleOutputCP(static_cast<UINT>(std::wcstol(argv[3], nullptr, 10)));
        if (!start(argv[4], 0, process)) return 3;
        const bool ended = endsBy(process, 20000);
        save(argv[2], std::string(ended ? "ended by itself\n" : "waited\n") + "code page " +
                          std::to_string(::GetConsoleOutputCP()) + "\n" + utf8(screenText()));
        return 0;
    }
    return 2;
}
