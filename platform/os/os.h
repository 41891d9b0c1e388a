// Operating-system services of the run-time: one interface, one file per target.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An input/output error of the file layer. Nobody inside the tool catches it:
// the editor reports it in a message box, the modes without a window end with it.
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// From here on file names are UTF-8, and on Windows they reach the system
// through its wide calls, so that every name a folder can hold opens. The
// authors' command says so at its start; the game's tool never does: the game
// hands it names in the ANSI code page, and those go to the ANSI calls as they
// are. On Linux names are bytes either way. This holds for the calls here and
// in textfile.h; the folder search of dirsearch.h stays with the ANSI names.
void useUtf8FileNames();

// Whether a UTF-8 text survives the ANSI code page that the game's tool lists
// the game folder in; on Linux, where names are bytes, every text does.
bool fitsAnsiCodePage(std::string_view utf8);

// Every byte of standard input, as it is (on Windows not in text mode, which
// would drop carriage returns and stop at the character of code 26).
std::string readStandardInput();  // throws IoError

// The folder of the running executable, with its trailing separator; throws
// IoError when the system cannot tell it, for no other folder is the game's.
std::string exeFolder();

// The separator the platform puts between folder names.
char pathSeparator();

// True for the characters that end a folder part of a path on this platform.
bool isPathDelimiter(char c);

// Whether a file or folder is there, links followed. Only "no such file" (or
// a folder on the way that is missing) is an answer of no; a check that
// fails otherwise throws IoError, since a failed check is not a missing file.
bool fileExists(const std::string& path);
bool isFolder(const std::string& path);
// The same for anything of that name, the last link not followed: a link that
// leads nowhere still takes the name.
bool nameTaken(const std::string& path);

// Creates a folder and the folders above it that are missing; throws IoError
// when it cannot.
void createFolders(const std::string& path);

// What a save may do with a file: `unreadable` when its attributes cannot be read.
enum class FileAttributes { missing, writable, readOnly, unreadable };
FileAttributes fileAttributes(const std::string& path);

// Replaces the whole content of a file, creating it when missing, and returns
// once the new bytes are on disk. Writes a temporary file beside the target
// and renames it over, so that a crash never leaves a torn file; the file
// keeps its mode (a new one gets the user's default) and, through a link,
// the link stays and its target is replaced. Where the folder lets files be
// written but not created, or the temporary's name is taken by what cannot be
// removed, the file is rewritten in place. A read-only target is refused like
// an unwritable one, and so is a folder.
void replaceFile(const std::string& path, std::string_view content);

std::uint32_t processId();
std::uint32_t tickCount();            // milliseconds since an arbitrary start
std::uint32_t utcMillisecondOfDay();  // ((h*60+m)*60+s)*1000+ms of the UTC time

}  // namespace platform

namespace platform {

// Runs a program with its arguments and waits for it; standard error goes to
// errorFile when one is named. The result is the program's exit code, or -1
// when it could not run or was killed. With killAfterMicroseconds, the program
// is killed outright at that moment if it still runs, as a power cut would.
int runProgram(const std::vector<std::string>& argv, const std::string& errorFile = {},
               long killAfterMicroseconds = -1);

}  // namespace platform
