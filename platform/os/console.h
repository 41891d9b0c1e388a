// What a person at the authors' command sees: the console it writes to, and
// the language the user reads. The game's tool uses none of it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class Stream { out, err };

// Writes UTF-8 text. On Windows a console is given the characters themselves
// (as UTF-16, whatever its code page), so that every name reads right;
// redirected to a file or a pipe, and always on Linux, the bytes go as they are.
void writeText(Stream stream, std::string_view utf8);

// Whether the console was opened for this run alone, as when Explorer starts
// a console program, and shows what is written to it: then a report would
// vanish with the window unless the program waits. Never on Linux.
bool consoleIsOwn();

// Waits until a key is pressed on the console.
void waitForKey();

// The user's language as a two-letter code ("cs", "en"): on Windows the
// language of the user interface, on Linux the first of LC_ALL,
// LC_MESSAGES and LANG that is set ("en" for C and POSIX).
std::string userLanguage();

}  // namespace platform
