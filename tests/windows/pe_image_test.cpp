// The Windows executable as the game's machine will load it: a 32-bit GUI
// program that needs nothing beyond what every Windows installation carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/support/gamefolder.h"

namespace {

// Reads the parts of a PE image that the loader looks at first.
class PeImage {
public:
    explicit PeImage(std::string bytes) : bytes_(std::move(bytes)) {
        if (u16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
        pe_ = u32(0x3C);
        if (u32(pe_) != 0x00004550) throw std::runtime_error("no PE signature");
        const std::size_t optionalSize = u16(pe_ + 20);
        optional_ = pe_ + 24;
        sections_ = optional_ + optionalSize;
        sectionCount_ = u16(pe_ + 6);
    }

    std::uint16_t machine() const { return u16(pe_ + 4); }
    std::uint16_t characteristics() const { return u16(pe_ + 22); }
    std::uint16_t optionalMagic() const { return u16(optional_); }
    std::uint16_t subsystem() const { return u16(optional_ + 68); }

    // The DLL names of the import directory, and of the delay-load one.
    std::vector<std::string> importedDlls() const {
        std::vector<std::string> names;
        const std::uint32_t dirCount = u32(optional_ + 92);
        if (dirCount > 1)
            for (std::size_t d = offsetOf(u32(optional_ + 96 + 8)); d != 0 && u32(d + 12) != 0; d += 20)
                names.push_back(cString(offsetOf(u32(d + 12))));
        if (dirCount > 13 && u32(optional_ + 96 + 13 * 8) != 0)
            for (std::size_t d = offsetOf(u32(optional_ + 96 + 13 * 8)); u32(d + 4) != 0; d += 32)
                names.push_back(cString(offsetOf(u32(d + 4))));
        return names;
    }

private:
    void need(std::size_t at, std::size_t n) const {
        if (at + n > bytes_.size()) throw std::runtime_error("image cut short at " + std::to_string(at));
    }
    std::uint16_t u16(std::size_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                          static_cast<unsigned char>(bytes_[at + 1]) << 8);
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
    std::string cString(std::size_t at) const {
        need(at, 1);
        std::size_t end = bytes_.find('\0', at);
        if (end == std::string::npos) throw std::runtime_error("name runs off the image");
        return bytes_.substr(at, end - at);
    }
    // File offset of a relative virtual address; 0 for none.
    std::size_t offsetOf(std::uint32_t rva) const {
        if (rva == 0) return 0;
        for (std::size_t s = 0; s < sectionCount_; ++s) {
            const std::size_t h = sections_ + 40 * s;
            const std::uint32_t va = u32(h + 12), rawSize = u32(h + 16), raw = u32(h + 20);
            const std::uint32_t size = std::max(u32(h + 8), rawSize);
            if (rva >= va && rva < va + size) return raw + (rva - va);
        }
        throw std::runtime_error("address " + std::to_string(rva) + " lies in no section");
    }

    std::string bytes_;
    std::size_t pe_ = 0, optional_ = 0, sections_ = 0, sectionCount_ = 0;
};

PeImage tool() { return PeImage(testing_support::readFile(RIDTOOL_WIN32_EXE)); }

TEST(WindowsExecutable, IsA32BitGuiProgram) {
    const PeImage image = tool();
    EXPECT_EQ(image.machine(), 0x014C) << "not for i386";
    EXPECT_EQ(image.optionalMagic(), 0x010B) << "not PE32";
    EXPECT_EQ(image.subsystem(), 2) << "not the GUI subsystem: a console would open";
    EXPECT_TRUE(image.characteristics() & 0x0002) << "not marked executable";
    EXPECT_TRUE(image.characteristics() & 0x0100) << "not marked 32-bit";
}

TEST(WindowsExecutable, ImportsOnlyWindowsOwnDlls) {
    // The libraries every Windows installation carries, msvcrt among them.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll",
                                          "advapi32.dll", "shell32.dll", "msvcrt.dll", "ntdll.dll"};
    std::set<std::string> imported;
    for (const std::string& dll : tool().importedDlls()) imported.insert(platform::lowerAscii(dll));
    for (const std::string& dll : imported) EXPECT_TRUE(system.count(dll)) << dll << " does not come with Windows";
    // The window, its drawing and its file dialogs are linked in.
    for (const char* needed : {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll"})
        EXPECT_TRUE(imported.count(needed)) << needed << " is not imported";
}

}  // namespace
