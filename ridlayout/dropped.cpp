// What Explorer hands over: files dropped onto ridlayout.exe, or a double
// click with none. The author reads the report in a window that Windows
// closes when the program ends, so there it waits for a key.
#include "ridlayout/dropped.h"

#include <algorithm>

#include "platform/os/console.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "ridlayout/commands.h"
#include "ridlayout/files.h"
#include "ridlayout/shared.h"
#include "ridlayout/translation.h"

namespace ridlayout {

namespace {

bool isLayoutFileName(const std::string& path) { return platform::lowerAscii(platform::extractFileExt(path)) == ".mjo"; }

// The files of a dropped folder that hold a layout, told by their content as
// the guards tell it: other files (pictures, notes) are none of the author's concern here.
std::vector<std::string> layoutsIn(const std::string& folder) {
    std::vector<std::string> layouts;
    for (const std::string& path : filesIn(folder)) {
        try {
            const std::string bytes = readInput(path);
            if (isLayoutFile(bytes)) layouts.push_back(path);
        } catch (const platform::IoError& e) {
            error(labelOf(path) + ": " + e.what());
        }
    }
    return layouts;
}

void sayText(const std::string& text) { platform::writeText(platform::Stream::out, text); }

}  // namespace

// Explorer hands over only what is there; a word that names nothing is a
// command mistyped, and told so as ever.
bool startedWithPathsAlone(const std::vector<std::string>& arguments, const std::vector<std::string>& commands) {
    if (arguments.size() <= 1) return true;
    const std::string& first = arguments[1];
    if (first.empty() || first[0] == '-') return false;
    if (std::find(commands.begin(), commands.end(), first) != commands.end()) return false;
    try {
        return platform::nameTaken(first);
    } catch (const platform::IoError&) {
        return true;  // there, but not to be looked at: the handling says why
    }
}

int handleDropped(const std::vector<std::string>& paths) {
    int code = 0;
    if (paths.empty()) {
        sayText(tr("ridlayout checks, explains and imports layouts of Rid Oruvu.\n"
               "\n"
               "Drop files onto ridlayout.exe in Explorer:\n"
               "- a layout of another game or a text layout (\"layer column row\" lines) is imported as a .mjo\n"
               "  file into the game folder, beside ridlayout.exe;\n"
               "- a .mjo file is checked, and when it cannot be cleared you learn why;\n"
               "- a folder: the layouts in it, each as above.\n"
               "\n"
               "Every command, and more, from the command line: ridlayout --help\n"));
    } else {
        std::vector<std::string> toImport, toCheck;
        for (const std::string& path : paths) {
            std::vector<std::string> files = {path};
            try {
                if (platform::isFolder(path)) files = layoutsIn(path);
            } catch (const platform::IoError& e) {
                error(labelOf(path) + ": " + e.what());
                code = 1;
                continue;
            }
            for (const std::string& file : files) (isLayoutFileName(file) ? toCheck : toImport).push_back(file);
        }
        if (!toImport.empty()) {
            ImportOptions options;
            options.outDir = platform::exeFolder();
            code = std::max(code, importLayouts(toImport, options));
        }
        if (!toCheck.empty()) code = std::max(code, checkLayouts(toCheck));
        if (toImport.empty() && toCheck.empty()) sayText(tr("No layout among the files given.\n"));
    }
    if (platform::consoleIsOwn()) {
        sayText(tr("\nPress a key to close this window.\n"));
        platform::waitForKey();
    }
    return code;
}

}  // namespace ridlayout
