// File-name parts, one code for both targets: only the delimiters differ, and os.h gives them.
#include "platform/os/paths.h"

#include "platform/os/os.h"

namespace platform {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string extractFilePath(std::string_view path) {
    // The index runs one past the character tested, so the unsigned counter stops at zero without
    // wrapping. With "/" as a delimiter, "a/b.txt" stops at i = 2 and gives "a/".
    for (std::size_t i = path.size(); i > 0; --i)
        if (isPathDelimiter(path[i - 1])) return std::string(path.substr(0, i));
    return {};
}

std::string extractFileName(std::string_view path) { return std::string(path.substr(extractFilePath(path).size())); }

std::string extractFileExt(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        char c = path[i - 1];
        if (isPathDelimiter(c)) break;
        if (c == '.') return std::string(path.substr(i - 1));
    }
    return {};
}

std::string temporaryNameFor(std::string_view path) {
    std::string temp(path);
    // Without a file name the last character is a delimiter or absent, so it is kept, and back()
    // is not reached on an empty string.
    if (extractFileName(path).empty()) return temp + "~";
    // "save.dat" becomes "save.da~"; a name already ending in "~" gets "#", so the result always
    // differs from the file's own name.
    temp.back() = temp.back() == '~' ? '#' : '~';
    return temp;
}

std::string joinGamePath(std::string_view folder, std::string_view relative) {
    std::string out(folder);
    for (char c : relative) out += (c == '\\') ? pathSeparator() : c;
    return out;
}

}  // namespace platform
