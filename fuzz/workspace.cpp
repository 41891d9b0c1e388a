/*
 * Gives the checks file names, whole-file reads, a replaced command line and a repeatable seed.
 * Names handed out by workFile collect in a static set, whose destructor deletes the files at
 * normal exit.
 */
#include "fuzz/workspace.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>

#include "platform/os/os.h"
#include "platform/os/params.h"
#include "platform/os/textfile.h"

namespace fuzz {

namespace {

struct Cleanup {
    std::set<std::string> files;
    ~Cleanup() {
        // The result is ignored, since a name may have been handed out without its file being
        // made.
        for (const std::string& f : files) std::remove(f.c_str());
    }
};
Cleanup cleanup;

}  // namespace

std::string workFile(const std::string& tag) {
    std::string path = platform::exeFolder() + "fuzz-" + std::to_string(platform::processId()) + "-" + tag;
    cleanup.files.insert(path);
    return path;
}

std::string readWhole(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) throw platform::IoError("cannot open " + path);
    std::string text;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, in)) text.append(chunk, n);
    std::fclose(in);
    return text;
}

Args::Args(std::vector<std::string> args) {
    // The program's name goes first, so the check's first argument becomes parameter 1.
    args.insert(args.begin(), "ridtool");
    platform::setParams(std::move(args));
}
Args::~Args() { platform::setParams({}); }

std::uint32_t seedOf(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    // FNV-1a; the cast gives bytes above 127 the same seed whether char is signed or not.
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace fuzz
