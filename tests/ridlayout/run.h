// Runs ridlayout as a process, the native build or the Windows one under its
// runner, with what it prints captured.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ridlayout_test {

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Absolute paths in the arguments are handed over as the executable sees them.
// Standard input is empty, or a pipe that carries `input`.
Outcome runCommand(const std::vector<std::string>& args, const std::string* input = nullptr);

// The same, run by a user whom the modes of files bind: the tests' own user,
// or nobody when the tests run as root (who may read a file of mode 0222).
// Only where canRunUnprivileged().
Outcome runUnprivileged(const std::vector<std::string>& args);
bool canRunUnprivileged();

// The same with a plan of the platform's seam that fails a call to the
// system (RIDTOOL_FAULTS: "log:FILE", "N:CODE").
Outcome runWithFaults(const std::string& plan, const std::vector<std::string>& args);

// The runs above ask for English (--lang en) unless the arguments name a
// language; this one leaves the language to LC_ALL, which it sets.
Outcome runInLocale(const std::string& locale, const std::vector<std::string>& args);

// A copy of the executable put in `folder`, run from the folder `cwd`, in
// English from the environment (Explorer's start gives no --lang).
Outcome runCopy(const std::string& folder, const std::string& cwd, const std::vector<std::string>& args);

// An absolute path as the executable under test sees it.
std::string asSeen(const std::string& path);

// Whether the executable under test is the Windows one.
bool underWindows();

// A fresh folder, gone with the object.
struct Folder {
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    std::vector<std::string> listing() const;
    std::filesystem::path dir;
};

struct Tile {
    int layer, x, y;
    auto operator<=>(const Tile&) const = default;
};

// The tiles of a layout file from its p, x and y sections, in file order.
std::vector<Tile> tilesOf(const std::string& mjo);
// "layer column row" lines, '#' comments.
std::vector<Tile> tilesOfText(const std::string& text);
// The same tiles moved so that the smallest column and row are 1, sorted.
std::vector<Tile> shifted(std::vector<Tile> tiles);
std::vector<std::string> lines(const std::string& text);

}  // namespace ridlayout_test
