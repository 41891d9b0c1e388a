#include "platform/textfile.h"

#include <fstream>
#include <iterator>

#include "platform/os.h"

namespace platform {

TextReader::TextReader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IoError("cannot open " + path);
    text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw IoError("cannot read " + path);
    if (auto end = text_.find('\x1a'); end != std::string::npos) text_.resize(end);
}

}  // namespace platform
