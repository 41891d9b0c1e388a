// The console on Linux: bytes are bytes, and no window closes under a report.
#include <cstdio>
#include <cstdlib>

#include "platform/os/console.h"

namespace platform {

void writeText(Stream stream, std::string_view utf8) {
    std::FILE* to = stream == Stream::out ? stdout : stderr;
    std::fwrite(utf8.data(), 1, utf8.size(), to);
    if (stream == Stream::err) std::fflush(to);
}

bool consoleIsOwn() { return false; }

void waitForKey() {}

std::string userLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string code(value);
        code = code.substr(0, code.find_first_of("_.@"));
        return code == "C" || code == "POSIX" ? "en" : code;
    }
    return "en";
}

}  // namespace platform
