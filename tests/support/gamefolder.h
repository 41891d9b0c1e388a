// A temporary game folder holding a copy of the tool, for tests that run the
// tool as the game does: as a process whose own folder is the game folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The tool under test, its runner (empty, or e.g. "wine" for another target)
// and its file name inside a game folder; set from the build.
struct ToolUnderTest {
    std::string binary;
    std::vector<std::string> runner;
    std::string name;
    // A Windows executable under wine sees the root of the file system as
    // drive Z:, and is given its paths in that form.
    bool windowsPaths = false;
};
const ToolUnderTest& tool();

class GameFolder {
public:
    // A fresh folder with the tool copied into it; with a length, its name is
    // padded so that the tool's own path, as the tool sees it, is that long.
    explicit GameFolder(std::size_t toolPathLength = 0);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path path(const std::string& relative) const { return dir_ / relative; }
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;  // throws when missing
    bool exists(const std::string& relative) const;
    // The folder's entries other than the tool, sorted, sub-folders with a "/".
    std::vector<std::string> listing() const;

    // Runs the tool in this folder with the arguments; returns its exit code.
    // A wrapper is a command line that the tool's own is appended to.
    int run(const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {});
    // The same, killed outright after the given time if it still runs.
    void runKilledAfter(const std::vector<std::string>& args, long microseconds);
    const std::string& lastError() const { return lastError_; }  // its standard error

private:
    std::vector<std::string> commandLine(const std::vector<std::string>& args,
                                         const std::vector<std::string>& wrapper) const;

    std::filesystem::path dir_;
    std::string lastError_;
};

std::string readFile(const std::filesystem::path& p);

// Whether this process may write where permissions forbid it (root may).
bool privileged();

// A wrapper that runs the tool as a user without privileges, for checks that
// a privileged user would pass whatever the permissions; empty when this
// process has none to drop. Absent when they cannot be dropped for the tool.
std::optional<std::vector<std::string>> unprivileged();

// A wrapper that runs the tool with the given file-creation mask (octal).
std::vector<std::string> withUmask(const std::string& mask);

}  // namespace testing_support
