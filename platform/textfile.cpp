/*
 * Loads a file whole as raw bytes and keeps what comes before the first 0x1A character; a folder,
 * a failed open or a failed read ends in an IoError.
 */
#include "platform/textfile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os.h"

namespace platform {

TextReader::TextReader(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw IoError("cannot open " + path + ": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IoError("cannot open " + path);
    try {
        text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        throw IoError("cannot read " + path);
    }
    if (in.bad()) throw IoError("cannot read " + path);
    // Without that character the text stays as read.
    if (auto end = text_.find('\x1a'); end != std::string::npos) text_.resize(end);
}

}  // namespace platform
