// UTF-8 names to and from the UTF-16 of Windows' wide calls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

inline std::wstring toUtf16(std::string_view text) {
    // The conversion call fails on a size of zero, so empty text returns before it.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // A null buffer only measures. The size is passed explicitly, so no terminator is counted: the
    // two bytes of "é" give length 1.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

inline std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Measured in bytes: a surrogate pair, size 2, gives length 4. For CP_UTF8 the last two
    // arguments must be null.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

}  // namespace platform
