// Opening and writing what an author names, through the tool's own file code.
#include "ridlayout/files.h"

#include <optional>

#include "platform/os/arguments.h"
#include "platform/os/os.h"
#include "platform/os/textfile.h"

namespace ridlayout {

std::string readInput(const std::string& path) {
    if (!isStandardInput(path)) return platform::readWholeFile(path);
    // Standard input can be drained only once, so the first read is kept until the process ends.
    // The optional tells input that was read and found empty from input not read yet. If the read
    // throws, nothing is stored, and the next call for "-" tries again instead of returning no
    // bytes.
    static std::optional<std::string> input;
    if (!input) input = platform::readStandardInput();
    return *input;
}

bool exists(const std::string& path) { return platform::fileExists(path); }

bool isFolder(const std::string& path) { return platform::isFolder(path); }

bool nameTaken(const std::string& path) { return platform::nameTaken(path); }

std::vector<std::string> filesIn(const std::string& folder) { return platform::filesIn(folder); }

void makeFolders(const std::string& path) { platform::createFolders(path); }

void writeOutput(const std::string& path, std::string_view bytes) { platform::replaceFile(path, bytes); }

}  // namespace ridlayout
