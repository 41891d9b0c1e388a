// The one place where ridlayout opens what an author names on its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ridlayout {

// "-" names standard input.
inline bool isStandardInput(const std::string& path) { return path == "-"; }

// Every byte of the file, or of standard input for "-" (read once, the same
// bytes each time it is named); throws platform::IoError.
std::string readInput(const std::string& path);

// Whether a file or a folder of that name exists, links followed; and
// whether it is a folder. Throw platform::IoError when that cannot be told:
// only "no such file" is an answer of no.
bool exists(const std::string& path);
bool isFolder(const std::string& path);

// Whether anything bears the name, the last link not followed: a link that
// leads nowhere bears it too. Throws platform::IoError likewise.
bool nameTaken(const std::string& path);

// The files of a folder, in the user's order of names, every name as it is
// (on Windows through the wide calls); throws platform::IoError.
std::vector<std::string> filesIn(const std::string& folder);

// Creates the folder and those above it; throws platform::IoError when it cannot.
void makeFolders(const std::string& path);

// Replaces the whole file, as the tool replaces its own: never torn.
void writeOutput(const std::string& path, std::string_view bytes);

}  // namespace ridlayout
