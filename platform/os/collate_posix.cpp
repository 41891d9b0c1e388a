// How names sort for the user on Linux: the environment's locale decides, through the C
// library's collation; Windows has a comparison of its own (collate_win32.cpp).
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <string>

#include "platform/os/collate.h"
#include "platform/os/paths.h"

namespace platform {

namespace {

// The locale the user's environment names, built once for the process.
struct UserLocale {
    locale_t loc;
    UserLocale() {
        loc = ::newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", locale_t{});
        if (!loc) loc = ::newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "C", locale_t{});
    }
    ~UserLocale() {
        if (loc) ::freelocale(loc);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
};

locale_t userLocale() {
    static const UserLocale user;
    return user.loc;
}

// Bytes that do not decode in the locale still need a place in the order:
// each stands for itself in a range no decoded character uses.
std::wstring foldedWide(std::string_view text, locale_t loc) {
    locale_t previous = ::uselocale(loc);
    std::wstring out;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc = 0;
        std::size_t n = ::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            wc = static_cast<wchar_t>(0xDC00 | static_cast<unsigned char>(text[i]));
            n = 1;
            state = std::mbstate_t{};
        } else if (n == 0) {
            n = 1;
        }
        out += static_cast<wchar_t>(::towlower_l(static_cast<wint_t>(wc), loc));
        i += n;
    }
    ::uselocale(previous);
    return out;
}

int sign(int r) { return (r > 0) - (r < 0); }

}  // namespace

int compareForSort(std::string_view a, std::string_view b) {
    if (locale_t loc = userLocale()) {
        if (int r = ::wcscoll_l(foldedWide(a, loc).c_str(), foldedWide(b, loc).c_str(), loc)) return sign(r);
    } else if (int r = lowerAscii(a).compare(lowerAscii(b))) {
        return sign(r);
    }
    return sign(a.compare(b));
}

}  // namespace platform
