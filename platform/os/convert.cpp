// Decimal text to an int by the run-time's rule, written out by hand: neither strtol (any white
// space, text after the digits) nor from_chars (no blanks, no "+") takes exactly the same texts.
#include "platform/os/convert.h"

#include <limits>

namespace platform {

int strToInt(std::string_view text) {
    auto fail = [&]() -> int { throw ConvertError("'" + std::string(text) + "' is not a valid integer value"); };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return fail();
    long long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return fail();
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return fail();
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return fail();
    return static_cast<int>(value);
}

}  // namespace platform
