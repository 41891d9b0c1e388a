// The console on Windows: its own characters for what it shows, UTF-8 bytes
// for a file or a pipe.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/os/console.h"
#include "platform/os/utf16_win32.h"

namespace platform {

namespace {

HANDLE handleOf(Stream stream) { return ::GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

// GetConsoleMode succeeds only for console handles, which tells a console from a file or pipe.
bool isConsole(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode);
}

}  // namespace

void writeText(Stream stream, std::string_view utf8) {
    std::FILE* to = stream == Stream::out ? stdout : stderr;
    const HANDLE h = handleOf(stream);
    if (!isConsole(h)) {
        std::fwrite(utf8.data(), 1, utf8.size(), to);
        if (stream == Stream::err) std::fflush(to);
        return;
    }
    // What the C streams still hold goes first, so that the order stays.
    std::fflush(to);
    const std::wstring wide = toUtf16(utf8);
    // Long text goes out in pieces of at most 8192 UTF-16 units: 20000 units take 8192, 8192 and
    // 3616. The position advances by what was really written, and a call that fails or writes
    // nothing ends the loop, which would otherwise never finish.
    for (std::size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
        if (!::WriteConsoleW(h, wide.data() + at, chunk, &written, nullptr) || written == 0) return;
        at += written;
    }
}

bool consoleIsOwn() {
    if (!isConsole(handleOf(Stream::out))) return false;
    DWORD processes[2];
    // The call returns the number of attached processes even when the array is too small, so two
    // slots are enough to tell this program alone from a shared console.
    return ::GetConsoleProcessList(processes, 2) == 1;
}

// Keys typed earlier are discarded first, so only a new press counts; releases, mouse and window
// events are passed over.
void waitForKey() {
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    ::FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!::ReadConsoleInputW(in, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

std::string userLanguage() {
    const LANGID language = ::GetUserDefaultUILanguage();
    char code[9] = {};
    if (::GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_SISO639LANGNAME, code, sizeof code) > 0) return code;
    // Without a name from the system, only Czech is told apart.
    return PRIMARYLANGID(language) == LANG_CZECH ? "cs" : "en";
}

}  // namespace platform
