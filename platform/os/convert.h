// Decimal conversion as the run-time library does it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

struct ConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Leading blanks, then an optional sign and at least one digit, nothing after.
int strToInt(std::string_view text);  // throws ConvertError

}  // namespace platform
