#include "platform/os/wildcard.h"

#include "platform/os/dirsearch.h"

namespace platform {

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    return matchWildcard(pattern, name, sameLetter);
}

}  // namespace platform
