// The version resource of each Windows executable of the zip, read back as
// Explorer reads it: the fixed numbers and the strings of its file properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    // Binary mode matters: newline translation would change the bytes and shift the offsets that
    // the parsers below rely on.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian reads at absolute offsets. A read that would pass the end throws, so a truncated
// image surfaces as an exception carrying the offset.
class Bytes {
public:
    explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t size() const { return bytes_.size(); }
    std::string slice(std::size_t at, std::size_t n) const {
        if (at + n > bytes_.size()) throw std::runtime_error("cut short at " + std::to_string(at));
        return bytes_.substr(at, n);
    }
    std::uint16_t u16(std::size_t at) const {
        if (at + 2 > bytes_.size()) throw std::runtime_error("cut short at " + std::to_string(at));
        // The casts to unsigned char keep bytes above 0x7F from being sign-extended where char is
        // signed. The bytes 4D 5A give 0x5A4D.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                          static_cast<unsigned char>(bytes_[at + 1]) << 8);
    }
    // The upper half is widened before the shift; left as a promoted int, a half of 0x8000 or more
    // would be shifted into the sign bit.
    std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
    // A NUL-ended UTF-16 string, ASCII only; `at` moves past its NUL.
    std::string utf16(std::size_t& at, std::size_t end) const {
        std::string s;
        // `end` is exclusive, and a string whose NUL does not lie before it throws instead of
        // running on into the next block.
        for (; at + 2 <= end; at += 2) {
            const std::uint16_t c = u16(at);
            if (c == 0) {
                at += 2;
                return s;
            }
            if (c > 0x7F) throw std::runtime_error("a letter beyond ASCII in the resource");
            s += static_cast<char>(c);
        }
        throw std::runtime_error("a string runs past its block");
    }

private:
    std::string bytes_;
};

// Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

struct VersionInfo {
    // Each Ms holds two 16-bit numbers, major above minor; each Ls holds the patch in its upper
    // half.
    std::uint32_t fileMs = 0, fileLs = 0, productMs = 0, productLs = 0;
    std::map<std::string, std::string> strings;  // of the one string table
    std::string table;                           // its language and code page, "040904B0"
};

class PeResources {
public:
    explicit PeResources(std::string bytes) : b_(std::move(bytes)) {
        if (b_.u16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
        const std::size_t pe = b_.u32(0x3C);
        if (b_.u32(pe) != 0x00004550) throw std::runtime_error("no PE signature");
        // The optional header follows the 4-byte signature and the 20-byte file header; the
        // section table follows the optional header, whose size is read from the file.
        const std::size_t optional = pe + 24;
        sections_ = optional + b_.u16(pe + 20);
        sectionCount_ = b_.u16(pe + 6);
        // 92 and 96 are the PE32 positions of the directory count and the directory table, so a
        // 32-bit image is expected. The resource directory has index 2, hence at least 3 entries
        // of 8 bytes.
        if (b_.u32(optional + 92) < 3) throw std::runtime_error("no resource directory");
        // Comes last because offsetOf walks the section table through sections_ and sectionCount_.
        // An address of 0 stays 0, which find takes as no resources.
        rsrc_ = offsetOf(b_.u32(optional + 96 + 2 * 8));
    }

    // The first language of the resource of this type and number, or none.
    std::optional<std::string> find(std::uint32_t type, std::uint32_t id) const {
        if (rsrc_ == 0) return std::nullopt;
        const auto typeDir = entry(rsrc_, type);
        // The top bit marks a subdirectory. The other 31 bits are an offset from the start of the
        // resource directory, not from the start of the file.
        if (!typeDir || !(*typeDir & 0x80000000u)) return std::nullopt;
        const auto nameDir = entry(rsrc_ + (*typeDir & 0x7FFFFFFFu), id);
        if (!nameDir || !(*nameDir & 0x80000000u)) return std::nullopt;
        const std::size_t languages = rsrc_ + (*nameDir & 0x7FFFFFFFu);
        if (b_.u16(languages + 12) + b_.u16(languages + 14) == 0) return std::nullopt;
        const std::uint32_t data = b_.u32(languages + 16 + 4);
        if (data & 0x80000000u) throw std::runtime_error("a language entry that is a directory");
        // Unlike the directory offsets, the data entry's first field is an address in the loaded
        // image, so it has to go through offsetOf.
        const std::size_t at = offsetOf(b_.u32(rsrc_ + data)), size = b_.u32(rsrc_ + data + 4);
        return b_.slice(at, size);
    }

private:
    // The offset field of a directory's entry with this numeric id.
    std::optional<std::uint32_t> entry(std::size_t dir, std::uint32_t id) const {
        const std::size_t named = b_.u16(dir + 12), ids = b_.u16(dir + 14);
        // Named entries come before numbered ones, so the search skips them. With 1 named and 2
        // numbered entries it looks at dir + 24 and dir + 32.
        for (std::size_t i = named; i < named + ids; ++i) {
            const std::size_t e = dir + 16 + 8 * i;
            if (b_.u32(e) == id) return b_.u32(e + 4);
        }
        return std::nullopt;
    }
    std::size_t offsetOf(std::uint32_t rva) const {
        if (rva == 0) return 0;
        for (std::size_t s = 0; s < sectionCount_; ++s) {
            const std::size_t h = sections_ + 40 * s;
            // Takes the larger of the size in memory and the size in the file, as either may be
            // the bigger. With a section at address 0x5000 stored at 0x3000, address 0x5010 maps
            // to 0x3010.
            const std::uint32_t va = b_.u32(h + 12), size = std::max(b_.u32(h + 8), b_.u32(h + 16));
            if (rva >= va && rva < va + size) return b_.u32(h + 20) + (rva - va);
        }
        throw std::runtime_error("address " + std::to_string(rva) + " lies in no section");
    }

    Bytes b_;
    std::size_t sections_ = 0, sectionCount_ = 0, rsrc_ = 0;
};

// VS_VERSIONINFO: blocks of length, value length, type, key, value, children,
// each part on a 4-byte boundary of the resource.
VersionInfo parseVersion(const std::string& resource) {
    const Bytes r(resource);
    VersionInfo info;
    std::size_t at = 0;
    const std::size_t end = r.u16(0);
    if (end > r.size()) throw std::runtime_error("the version block is longer than its resource");
    // Skips the three 16-bit header fields. The key takes 32 bytes with its NUL, so p goes from 6
    // to 38 and is aligned to 40.
    std::size_t p = 6;
    if (r.utf16(p, end) != "VS_VERSION_INFO") throw std::runtime_error("no VS_VERSION_INFO");
    p = align4(p);
    if (r.u16(2) != 52 || r.u32(p) != 0xFEEF04BDu) throw std::runtime_error("no fixed file information");
    info.fileMs = r.u32(p + 8);
    info.fileLs = r.u32(p + 12);
    info.productMs = r.u32(p + 16);
    info.productLs = r.u32(p + 20);
    at = align4(p + 52);
    while (at < end) {
        // A block of length 0 cannot loop forever: its key would start beyond blockEnd, so utf16
        // throws. Blocks with other keys are stepped over by their length.
        const std::size_t blockEnd = at + r.u16(at);
        std::size_t k = at + 6;
        const std::string key = r.utf16(k, blockEnd);
        if (key == "StringFileInfo") {
            // Reads just the first string table of the block.
            std::size_t table = align4(k);
            const std::size_t tableEnd = table + r.u16(table);
            std::size_t q = table + 6;
            info.table = r.utf16(q, tableEnd);
            for (q = align4(q); q < tableEnd;) {
                const std::size_t stringEnd = q + r.u16(q);
                std::size_t s = q + 6;
                const std::string name = r.utf16(s, stringEnd);
                s = align4(s);
                // An empty value may have no text at all, and reading one would run past the block
                // and throw. The length is tested only for zero; the NUL ends the value.
                info.strings[name] = r.u16(q + 2) ? r.utf16(s, stringEnd) : "";
                q = align4(stringEnd);
            }
        }
        at = align4(blockEnd);
    }
    return info;
}

constexpr std::uint32_t rtVersion = 16;

struct Executable {
    const char* file;
    const char* description;  // a word that its description must hold
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a failing
// parameter instead of its raw bytes.
void PrintTo(const Executable& e, std::ostream* os) { *os << e.file; }

class VersionResource : public ::testing::TestWithParam<Executable> {};

TEST_P(VersionResource, ReadsBackWithTheProjectsVersion) {
    const PeResources image(readFile(std::string(RIDTOOL_UNPACKED_ZIP) + "/" + GetParam().file));
    const auto resource = image.find(rtVersion, 1);
    // Must be fatal, since the next line dereferences the optional.
    ASSERT_TRUE(resource) << GetParam().file << " has no version resource";
    VersionInfo info = parseVersion(*resource);

    int major = 0, minor = 0, patch = 0;
    // The dots start as NUL, so a version that stops parsing early fails the check below. Version
    // 1.2.3 gives ms 0x00010002 and ls 0x00030000.
    char dot1 = 0, dot2 = 0;
    std::istringstream(RIDTOOL_VERSION) >> major >> dot1 >> minor >> dot2 >> patch;
    ASSERT_EQ(std::string() + dot1 + dot2, "..") << RIDTOOL_VERSION;
    const std::uint32_t ms = static_cast<std::uint32_t>(major) << 16 | static_cast<std::uint32_t>(minor);
    const std::uint32_t ls = static_cast<std::uint32_t>(patch) << 16;
    EXPECT_EQ(info.fileMs, ms);
    EXPECT_EQ(info.fileLs, ls);
    EXPECT_EQ(info.productMs, ms);
    EXPECT_EQ(info.productLs, ls);

    EXPECT_EQ(info.table, "040904B0");
    // A string absent from the resource reads as empty through operator[], so it shows up as a
    // mismatch.
    EXPECT_EQ(info.strings["FileVersion"], RIDTOOL_VERSION);
    EXPECT_EQ(info.strings["ProductVersion"], RIDTOOL_VERSION);
    EXPECT_EQ(info.strings["ProductName"], "ridtool");
    EXPECT_EQ(info.strings["OriginalFilename"], GetParam().file);
    EXPECT_NE(info.strings["FileDescription"].find(GetParam().description), std::string::npos)
        << info.strings["FileDescription"];
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(info.strings["LegalCopyright"].rfind("Copyright (C) ", 0), 0u) << info.strings["LegalCopyright"];
}

// The cases are named by `name` because a GoogleTest name may not contain the dot of `file`.
INSTANTIATE_TEST_SUITE_P(Zip, VersionResource,
                         ::testing::Values(Executable{"ridtool.exe", "editor", "ridtool"},
                                           Executable{"ridlayout.exe", "authors", "ridlayout"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
