// The ".mjo" layout file: one line of key=value sections joined by "&".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "platform/os/textfile.h"

// Pairs 1 to 72 of faces (first, second); index 0 unused.
using FacePair = std::array<std::uint8_t, 2>;
using FaceTable = std::array<FacePair, 73>;

// Draws a full deal from the shared generator: every face 1 to 34 four times,
// 35 to 42 once, paired within their groups, the pairs shuffled.
FaceTable dealFaces();

// The whole file of a numbered board whose removal order has been found; with
// a deal, "manual" is 0 and the faces follow the removal order pair by pair.
std::string formatLayout(const TBoard& board, const FaceTable* deal);

// Takes a layout file apart character by character, remembering the last one.
class LayoutReader {
public:
    explicit LayoutReader(platform::TextReader& in) : in_(&in) {}
    // Bytes already read, taken as the run-time reads a file of them: the
    // character of code 26 ends the text.
    explicit LayoutReader(std::string_view bytes) : text_(bytes.substr(0, bytes.find('\x1a'))) {}

    std::string readHeader();  // the first seven characters, then one more
    void readChar() { read(lastChar); }  // at the end it yields nothing new
    bool atEnd() const { return in_ ? in_->atEnd() : pos_ >= text_.size(); }

    // One list, up to its closing "&" or the end; values keep their low 8 bits.
    // Throws platform::ConvertError for a token that is not a number.
    std::vector<std::uint8_t> readNumberList();

    char lastChar = '\0';

private:
    bool read(char& c) {
        if (in_) return in_->read(c);
        if (pos_ >= text_.size()) return false;
        c = text_[pos_++];
        return true;
    }

    platform::TextReader* in_ = nullptr;
    std::string_view text_;
    std::size_t pos_ = 0;
};
