#include <filesystem>

#include "fuzz/checks.h"
#include "fuzz/workspace.h"
#include "platform/os/os.h"
#include "ridlayout/check.h"
#include "ridlayout/commands.h"
#include "ridlayout/sources.h"

namespace fuzz {

namespace fs = std::filesystem;

// The bytes as a file an author brings, imported as ridlayout imports it:
// each layout in it either refused, with nothing written, or written as a
// file that the independent check accepts; success only when all are written.
void checkImport(std::string_view bytes) {
    const std::string source = workFile("import-source");
    const fs::path out = workFile("import-out");
    platform::replaceFile(source, bytes);
    fs::remove_all(out);

    const ridlayout::SourceFile parsed = ridlayout::parseSource(std::string(bytes));
    const std::size_t layouts = parsed.fault.empty() ? parsed.layouts.size() : 0;
    ridlayout::ImportOptions options;
    options.outDir = out.string();
    options.seed = seedOf(bytes);
    options.deal = *options.seed & 1;
    const int rc = ridlayout::importLayouts({source}, options);
    require(rc == 0 || rc == 1, "import ended with " + std::to_string(rc));

    std::size_t written = 0;
    if (fs::is_directory(out)) {
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            require(entry.is_regular_file() && entry.path().extension() == ".mjo", "import left " + name + " behind");
            const auto faults = ridlayout::checkLayoutFile(entry.path().string());
            require(faults.empty(), name + ": " + (faults.empty() ? "" : ridlayout::describe(faults.front())));
            ++written;
        }
    }
    require(written <= layouts, std::to_string(written) + " files written for " + std::to_string(layouts) + " layouts");
    require((rc == 0) == (written == layouts && layouts > 0),
            "import ended with " + std::to_string(rc) + " having written " + std::to_string(written) + " of " +
                std::to_string(layouts) + " layouts");
    fs::remove_all(out);
}

}  // namespace fuzz
