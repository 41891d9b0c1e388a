// The wording that every command of ridlayout shares.
#include "ridlayout/shared.h"

#include "platform/os/console.h"
#include "platform/os/paths.h"
#include "ridlayout/files.h"
#include "ridlayout/translation.h"

namespace ridlayout {

// Gives the commands their common wording and sends it to the console. error() passes its whole
// message through shown(), so file contents may be quoted in it raw, while say() writes its line
// unchanged. Bytes from 128 up pass through shown() as they are, which keeps UTF-8 text readable;
// a tab becomes \x09.
std::string shown(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s)
        if (c < 32 || c == 127)
            out += std::string("\\x") + digits[c >> 4] + digits[c & 15];
        else
            out += static_cast<char>(c);
    return out;
}

// The line end is added after shown(), which would otherwise write it as \x0A.
void error(const std::string& message) { platform::writeText(platform::Stream::err, "ridlayout: " + shown(message) + "\n"); }

void say(const std::string& line) { platform::writeText(platform::Stream::out, line + "\n"); }

std::string tiles(std::size_t n) { return trn(n, "{1} tile", "{1} tiles"); }

std::string labelOf(const std::string& path) { return isStandardInput(path) ? tr("standard input") : path; }

std::string stem(const std::string& path) {
    if (isStandardInput(path)) return "stdin";
    std::string name = platform::extractFileName(path);
    const std::string ext = platform::extractFileExt(name);
    // Cut by length from the end, so an earlier match of the extension inside the name stays.
    return name.substr(0, name.size() - ext.size());
}

std::string whereOf(const std::string& label, const SourceFile& source, const SourceLayout& layout) {
    // Only an XML file can bring several layouts, so for other formats the label is enough.
    return source.format == "xml" ? tr("{1} (map \"{2}\")", {label, layout.name}) : label;
}

std::string knotInOneLine(const Knot& knot) {
    std::string line;
    // The separator goes before every sentence but the first.
    for (const std::string& s : explain(knot)) line += (line.empty() ? "" : "; ") + s;
    return line;
}

// Why the game would not place a file's tiles; empty when it would.
std::string unreadable(LayoutRead status) {
    switch (status) {
        case LayoutRead::read: break;
        case LayoutRead::notLayout: return tr("not a layout file (it does not begin with \"manual=\")");
        case LayoutRead::notANumber: return tr("a list holds a value that is not a number");
        case LayoutRead::endsEarly: return tr("the file ends before its \"y\" section");
        case LayoutRead::unusable:
            return tr("its lists do not hold the tiles that its \"v\" section counts, on layers 1 to 7");
    }
    return {};
}


}  // namespace ridlayout
