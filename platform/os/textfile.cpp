#include "platform/os/textfile.h"

#include <cstdio>
#include <memory>

#include "platform/os/os.h"

namespace platform {

// C streams: the tool starts often and reads little, and they need none of the
// C++ stream machinery set up first.
std::string readWholeFile(const std::string& path) {
    if (isFolder(path)) throw IoError("cannot open " + path + ": it is a folder");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(openFile(path, "rb"), std::fclose);
    if (!in) throw IoError("cannot open " + path);
    std::string bytes;
    char chunk[8192];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, in.get())) bytes.append(chunk, n);
    if (std::ferror(in.get())) throw IoError("cannot read " + path);
    return bytes;
}

TextReader::TextReader(const std::string& path) : text_(readWholeFile(path)) {
    if (auto end = text_.find('\x1a'); end != std::string::npos) text_.resize(end);
}

}  // namespace platform
