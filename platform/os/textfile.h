// 8-bit text files as the run-time library reads them: one character at a
// time, the character of code 26 ending the text as the physical end does.
#pragma once

#include <string>

namespace platform {

// Every byte of a file, from the OS services of the target; throws IoError
// ("cannot open ...", "cannot read ..." with the reason).
std::string readWholeFile(const std::string& path);

class TextReader {
public:
    explicit TextReader(const std::string& path);  // throws IoError

    // The next character, or false at the end of the text.
    bool read(char& c) {
        if (pos_ >= text_.size()) return false;
        c = text_[pos_++];
        return true;
    }
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace platform
