// The authors' command line and a folder's files on Linux: the shell has expanded the wildcards
// already and names come as the bytes they are, so argv serves as it is.
#include "platform/os/arguments.h"

#include <algorithm>

#include "platform/os/dirsearch.h"
#include "platform/os/os.h"

namespace platform {

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::vector<std::string> filesIn(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && !isPathDelimiter(base.back())) base += pathSeparator();
    std::vector<std::string> names;
    for (const FoundEntry& e : findEntries(base + "*"))
        if (!e.isFolder) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = base + name;
    return names;
}

}  // namespace platform
