// The name rule of the wildcard search, for 8-bit and for wide names.
#pragma once

#include <string_view>

namespace platform {

// Greedy match that returns to the last "*" on a mismatch; one such point
// is enough when "?" is the only other wildcard.
template <class Char, class SameLetter>
bool matchWildcard(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name, SameLetter sameLetter) {
    constexpr std::size_t none = std::basic_string_view<Char>::npos;
    std::size_t p = 0, n = 0, afterStar = none, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == Char('*')) {
            afterStar = ++p;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == Char('?') || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (afterStar != none) {
            p = afterStar;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*')) ++p;
    return p == pattern.size();
}

}  // namespace platform
