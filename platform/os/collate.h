// Ordering of texts for lists that people read.
#pragma once

#include <string_view>

namespace platform {

// Negative, zero or positive as a sorts before, together with or after b:
// letter case is ignored and the user's locale decides the order of the
// rest. Texts that still compare equal are ordered byte by byte, so zero
// means equal bytes and the order is total.
int compareForSort(std::string_view a, std::string_view b);

}  // namespace platform
