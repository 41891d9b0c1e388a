// The tool's command line, kept for the whole run as the run-time library keeps it: the entry
// reads the mode and its file from it where it likes, and tests set a command line of their own.
#include "platform/os/params.h"

namespace platform {

namespace {
std::vector<std::string> params;
}

void setParams(std::vector<std::string> args) { params = std::move(args); }

int paramCount() { return params.empty() ? 0 : static_cast<int>(params.size()) - 1; }

std::string paramStr(int index) {
    if (index < 0 || index >= static_cast<int>(params.size())) return {};
    return params[static_cast<std::size_t>(index)];
}

}  // namespace platform
