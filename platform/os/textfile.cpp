// The run-time's text reading: the file comes whole from the OS services of
// the target, and the character of code 26 ends it there.
#include "platform/os/textfile.h"

namespace platform {

TextReader::TextReader(const std::string& path) : text_(readWholeFile(path)) {
    if (auto end = text_.find('\x1a'); end != std::string::npos) text_.resize(end);
}

}  // namespace platform
