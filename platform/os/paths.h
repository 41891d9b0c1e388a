// File-name parts and letter case as the run-time library gives them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Letters A to Z only; every other byte stays as it is.
std::string lowerAscii(std::string_view text);

// The path up to and including its last folder delimiter; empty when it has none.
std::string extractFilePath(std::string_view path);

// The part after the last folder delimiter.
std::string extractFileName(std::string_view path);

// The extension with its dot, or empty; a dot inside a folder name does not count.
std::string extractFileExt(std::string_view path);

// The one temporary name beside a file that replaces it: as short as the
// file's own name, so a path near the length limit still fits, and fixed, so
// a later run takes over what an interrupted one left. Its last character
// differs, so "*.mjo" never lists it.
std::string temporaryNameFor(std::string_view path);

// Folder (with its trailing separator) joined with a relative name whose
// folders are written with "\" as the game writes them.
std::string joinGamePath(std::string_view folder, std::string_view relative);

}  // namespace platform
