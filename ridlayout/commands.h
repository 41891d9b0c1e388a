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
// format: "text" (layer column row lines), "kmahjongg" or "gnome"; out: a
// file, or empty for standard output.
int exportLayout(const std::string& file, const std::string& format = "text", const std::string& out = {});
int checkLayouts(const std::vector<std::string>& files);
int showLayout(const std::string& file, const std::string& png, bool order, bool stuck = false);
int explainLayouts(const std::vector<std::string>& files);

struct StatsOptions {
    int deals = 50;
    int plays = 200;
    std::uint32_t seed = 1;
};
int layoutStats(const std::vector<std::string>& files, const StatsOptions& options = {});

}  // namespace ridlayout
