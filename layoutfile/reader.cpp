// The game's reading of a layout file, character by character as its run-time
// reads it: one reader, so that the editor, "generator" and ridlayout take a file alike.
#include "layoutfile/reader.h"

#include "platform/os/convert.h"

// A text shorter than seven characters gives a shorter header, which can't equal "manual=".
std::string LayoutReader::readHeader() {
    std::string header;
    char c;
    while (header.size() < 7 && read(c)) header += c;
    // For "manual=0&v=", this takes the "0"; readLayoutFile then takes the "&", so the section
    // loop starts on the letter "v".
    if (!atEnd()) readChar();
    return header;
}

std::vector<std::uint8_t> LayoutReader::readNumberList() {
    std::vector<std::uint8_t> values;
    // On entry lastChar is the character after the section letter, normally "="; if it is already
    // "&", the list is empty and nothing is consumed.
    while (lastChar != '&' && !atEnd()) {
        std::string token;
        while (read(lastChar)) {
            if (lastChar == ',' || lastChar == '&') break;
            // Characters past the fourth are consumed but dropped: "12345" converts as 1234, which
            // is stored as 210.
            if (token.size() < 4) token += lastChar;
        }
        values.push_back(static_cast<std::uint8_t>(platform::strToInt(token)));
    }
    return values;
}

bool LayoutFile::usable() const {
    if (overlong) return false;
    // The lists may be longer than the count; the length check must come first because the loop
    // indexes without one.
    auto n = static_cast<std::size_t>(tilesToPlace);
    if (layers.size() < n || columns.size() < n || rows.size() < n) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (layers[k] < 1 || layers[k] > layerCount) return false;
    return true;
}

// Call only with k below tilesToPlace on a usable() file, as the lists are indexed unchecked.
// Positions turn signed here: a stored 255 becomes -1.
FileTile LayoutFile::tile(std::size_t k) const {
    return {layers[k], static_cast<std::int8_t>(columns[k]), static_cast<std::int8_t>(rows[k]),
            dealt() ? faces[k] : std::uint8_t{0}};
}

namespace {

// The game's loop: a letter, the character after it, then the list.
void readSections(LayoutReader& reader, LayoutFile& file) {
    while (!reader.atEnd() && !file.complete) {
        reader.readChar();
        const char letter = reader.lastChar;
        reader.readChar();
        // Set before the list is read, so it stays set even if that list throws.
        if (letter == 'y') file.complete = true;
        std::vector<std::uint8_t> list = reader.readNumberList();
        // Must precede the switch, which moves the list away. Sections with other letters count
        // here too.
        file.overlong = file.overlong || list.size() > maxTiles;
        switch (letter) {
            case 'p': file.layers = std::move(list); break;
            case 'x': file.columns = std::move(list); break;
            case 'y': file.rows = std::move(list); break;
            case 'o': file.faces = std::move(list); break;
            case 'v':
                // Adds to what is already there, so a second "v" section raises the count further.
                for (std::size_t i = 0; i < list.size() && i < layerCount; ++i)
                    file.tilesToPlace = static_cast<std::uint8_t>(file.tilesToPlace + list[i]);
                break;
            default: break;
        }
    }
}

}  // namespace

LayoutRead readLayoutFile(LayoutReader reader, LayoutFile& file) {
    file.header = reader.readHeader();
    if (file.header != "manual=") return LayoutRead::notLayout;
    reader.readChar();
    try {
        readSections(reader, file);
    } catch (const platform::ConvertError&) {
        // Lists stored before the bad token stay in file.
        file.conversionError = std::current_exception();
        return LayoutRead::notANumber;
    }
    if (!file.complete) return LayoutRead::endsEarly;
    if (!file.usable()) return LayoutRead::unusable;
    return LayoutRead::read;
}
