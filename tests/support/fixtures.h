// Small fixtures the in-process tests share.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/params.h"

namespace testing_support {

// The two tiles side by side of the file format's worked example, saved without a deal.
inline const std::string twoTileLayout =
    "manual=1&v=2,0,0,0,0,0,0&i=1,2&p=1,1&x=2,4&y=2,2&l=1,2&e=1,1&k11=2,2&k12=0,1&ok=1&slozit=0";

// A file in a fresh temporary folder, gone with the object. An empty content
// with a name other than the default leaves the file unwritten.
struct TempFile {
    explicit TempFile(const std::string& content, const std::string& name = "layout.mjo") {
        dir = std::filesystem::temp_directory_path() /
              ("ridtool-unit-" + std::to_string(platform::processId()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir);
        path = (dir / name).string();
        if (!content.empty() || name == "layout.mjo") platform::replaceFile(path, content);
    }
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    static inline int serial = 0;
    std::filesystem::path dir;
    std::string path;
};

// The command line of the tool for the length of a test.
struct Args {
    explicit Args(std::vector<std::string> a) {
        a.insert(a.begin(), "ridtool");
        platform::setParams(std::move(a));
    }
    ~Args() { platform::setParams({}); }
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
};

}  // namespace testing_support
