// The one rule for the names of the layout files that import writes.
#include "ridlayout/names.h"

#include <string_view>

#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "ridlayout/translation.h"

namespace ridlayout {

namespace {

bool leftOut(unsigned char c) {
    return c < 32 || c == 127 ||
           std::string_view("&=,\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Windows opens the device for such a name whatever follows its first dot.
bool deviceName(const std::string& name) {
    std::string base = platform::lowerAscii(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
    if (base.size() < 4 || (base.rfind("com", 0) != 0 && base.rfind("lpt", 0) != 0)) return false;
    const std::string number = base.substr(3);
    // A digit, or the superscript one, two or three (in Windows-1252 and in UTF-8).
    return (number.size() == 1 && ((number[0] >= '0' && number[0] <= '9') || number == "\xB9" || number == "\xB2" ||
                                   number == "\xB3")) ||
           number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

// The bytes of the UTF-8 character that begins at `at`; a stray byte alone.
std::size_t characterLength(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < length && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

std::string layoutName(const std::string& raw, std::string& why) {
    std::string name;
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t n = characterLength(raw, at);
        const std::string character = raw.substr(at, n);
        at += n;
        // The game's tool lists the game folder in the ANSI code page: a
        // letter outside it would reach the game as "?".
        if ((n > 1 || !leftOut(static_cast<unsigned char>(character[0]))) && platform::fitsAnsiCodePage(character))
            name += character;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty())
        why = tr("the name \"{1}\" keeps no character a layout's name can hold", {raw});
    else if (deviceName(name))
        why = tr("the name \"{1}\" is a Windows device name", {name});
    else
        return name;
    return {};
}

}  // namespace ridlayout
