// The commands of ridlayout; each returns the process's exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ridlayout {

struct ImportOptions {
    std::string outDir = ".";
    bool deal = false;
    std::optional<std::uint32_t> seed;  // the generator's seed; from the clock when absent
    bool force = false;                 // replace a layout file that exists already
};

int importLayouts(const std::vector<std::string>& files, const ImportOptions& options);
int exportLayout(const std::string& file);
int checkLayouts(const std::vector<std::string>& files);
int showLayout(const std::string& file, const std::string& png, bool order);
int layoutStats(const std::string& file);

}  // namespace ridlayout
