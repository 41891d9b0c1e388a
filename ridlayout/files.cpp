#include "ridlayout/files.h"

#include <cstdio>
#include <optional>

#include "platform/os/os.h"
#include "platform/os/textfile.h"

namespace ridlayout {

std::string readInput(const std::string& path) {
    if (!isStandardInput(path)) return platform::readWholeFile(path);
    static std::optional<std::string> input;
    if (!input) {
        input.emplace();
        char chunk[8192];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin)) input->append(chunk, n);
        if (std::ferror(stdin)) throw platform::IoError("cannot read standard input");
    }
    return *input;
}

bool exists(const std::string& path) { return platform::fileExists(path) || platform::isFolder(path); }

bool makeFolders(const std::string& path) { return platform::createFolders(path); }

void writeOutput(const std::string& path, std::string_view bytes) { platform::replaceFile(path, bytes); }

}  // namespace ridlayout
