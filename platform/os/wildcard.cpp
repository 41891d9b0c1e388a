// The 8-bit instance of the name rule, with the target's sameLetter; the rule itself is a template
// in wildcard.h so that the wide names of arguments_win32.cpp are matched by the same code.
#include "platform/os/wildcard.h"

#include "platform/os/dirsearch.h"

namespace platform {

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    return matchWildcard(pattern, name, sameLetter);
}

}  // namespace platform
