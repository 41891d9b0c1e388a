// Reading a ".mjo" layout file as the game does: the one reader of the
// editor's load, `generator` and the authors' command. It says what it found
// and leaves the wording of a failure to its caller.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "platform/os/textfile.h"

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

// What became of a reading, in the order the reader meets them.
enum class LayoutRead {
    read,        // every tile the "v" section counts, each on a layer 1 to 7
    notLayout,   // the first seven characters are not "manual="
    notANumber,  // a list holds a token that is not a number
    endsEarly,   // the text ends before the "y" section
    unusable,    // the lists do not hold the tiles that "v" counts, on layers 1 to 7,
                 // or one is longer than any board needs
};

// A tile as the file places it; in a dealt file also its face.
struct FileTile {
    std::uint8_t layer = 0;
    std::int8_t x = 0;
    std::int8_t y = 0;
    std::uint8_t face = 0;  // 0 when the file carries no deal
};

// What the reader took from a file, as far as it got.
struct LayoutFile {
    std::string header;  // the first seven characters
    std::uint8_t tilesToPlace = 0;  // the first seven "v" values added in 8 bits, as the game adds them
    std::vector<std::uint8_t> layers, columns, rows;
    std::vector<std::uint8_t> faces;  // the deal, when the file carries one; the game drops it
    bool overlong = false;            // a list longer than any board needs
    bool complete = false;            // the "y" section was met
    std::exception_ptr conversionError;  // with notANumber: what the conversion threw

    // Only what the file itself supplied may ever reach the board.
    bool usable() const;
    bool dealt() const { return tilesToPlace > 0 && faces.size() == static_cast<std::size_t>(tilesToPlace); }
    // Tile k, from 0, of the tiles to place: the file's order, its writer's order of removal.
    FileTile tile(std::size_t k) const;
};

// The header, the character after it and the section loop: up to the end of
// the text or after the "y" section.
LayoutRead readLayoutFile(LayoutReader reader, LayoutFile& file);
