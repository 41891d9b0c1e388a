// The catalogue is the .mo file that msgfmt makes of cs.po: a header and two
// tables of (length, offset) pairs, the English texts sorted, so a lookup is
// a binary search over the bytes themselves.
#include "ridlayout/translation.h"

#include <cstdint>
#include <cstring>

#include "platform/os/console.h"

// Turns English texts into the language in use, with the English text itself serving as both
// lookup key and fallback. tr and trn search the one Catalogue that czech() builds on first use
// over the embedded bytes, then substitutedFrom fills in the numbered arguments. The language is
// one value shared by all callers, so useLanguage affects only the texts made after it.
extern const unsigned char ridlayoutCzechCatalogue[];
extern const std::size_t ridlayoutCzechCatalogueSize;

namespace ridlayout {

namespace {

Language inUse = Language::english;

class Catalogue {
public:
    Catalogue(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {
        // A catalogue that fails this check keeps count_ at 0, so every find comes back empty and
        // the texts stay English.
        if (size_ < 28 || word(0) != 0x950412de) return;
        count_ = word(8);
        originals_ = word(12);
        translations_ = word(16);
        // Each table entry takes 8 bytes; 8ull makes the sum 64-bit, so a huge count cannot wrap
        // round and pass.
        if (originals_ + 8ull * count_ > size_ || translations_ + 8ull * count_ > size_) count_ = 0;
    }

    std::size_t count() const { return count_; }
    std::string_view original(std::uint32_t k) const { return text(originals_ + 8 * k); }
    std::string_view translation(std::uint32_t k) const { return text(translations_ + 8 * k); }

    // The translation, or empty when there is none.
    std::string_view find(std::string_view english) const {
        // The match lies in [low, high). compare goes by unsigned bytes and then by length, and
        // the table must be sorted the same way.
        std::uint32_t low = 0, high = count_;
        while (low < high) {
            const std::uint32_t mid = low + (high - low) / 2;
            const int order = original(mid).compare(english);
            if (order == 0) return translation(mid);
            if (order < 0)
                low = mid + 1;
            else
                high = mid;
        }
        return {};
    }

private:
    std::uint32_t word(std::size_t at) const {
        std::uint32_t w;
        std::memcpy(&w, bytes_ + at, 4);
        return w;  // msgfmt writes the builder's byte order, little-endian on every target here
    }
    std::string_view text(std::size_t entry) const {
        const std::uint32_t length = word(entry), offset = word(entry + 4);
        // An entry reaching past the end reads as empty, which tr and trn take as untranslated.
        if (offset + static_cast<std::uint64_t>(length) > size_) return {};
        return {reinterpret_cast<const char*>(bytes_) + offset, length};
    }

    const unsigned char* bytes_;
    std::size_t size_;
    std::uint32_t count_ = 0, originals_ = 0, translations_ = 0;
};

const Catalogue& czech() {
    static const Catalogue catalogue(ridlayoutCzechCatalogue, ridlayoutCzechCatalogueSize);
    return catalogue;
}

std::string substitutedFrom(std::string_view text, const std::string_view* args, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a single digit from 1 to 9 counts, so "{10}" is copied as it stands. Inserted
        // arguments are not scanned again: a "{2}" inside one stays.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
            const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < count) {
                out += args[n];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Czech's forms: 1; 2 to 4; 0 and 5 up, as the catalogue's Plural-Forms says.
std::size_t czechForm(std::size_t n) { return n == 1 ? 0 : n >= 2 && n <= 4 ? 1 : 2; }

}  // namespace

Language usersLanguage() { return platform::userLanguage() == "cs" ? Language::czech : Language::english; }

void useLanguage(Language language) { inUse = language; }

Language languageInUse() { return inUse; }

std::string tr(std::string_view english) {
    // The empty key is skipped because a .mo file keeps its header under it.
    if (inUse == Language::czech && !english.empty())
        if (std::string_view czechText = czech().find(english); !czechText.empty()) return std::string(czechText);
    return std::string(english);
}

std::string substituted(std::string_view text, std::initializer_list<std::string_view> args) {
    return substitutedFrom(text, args.begin(), args.size());
}

std::string tr(std::string_view english, std::initializer_list<std::string_view> args) {
    return substituted(tr(english), args);
}

std::string trn(std::size_t n, std::string_view one, std::string_view many,
                std::initializer_list<std::string_view> args) {
    std::string_view text = n == 1 ? one : many;
    std::string key;
    if (inUse == Language::czech) {
        // A plural entry's key is both English forms with a zero byte between them, so changing
        // either one loses the translation.
        key.append(one).append(1, '\0').append(many);
        std::string_view forms = czech().find(key);
        // Each round drops one form: n = 5 gives form 2, so two are cut and the third is left.
        // With too few forms the view becomes empty and the English stays.
        for (std::size_t form = czechForm(n); !forms.empty() && form > 0; --form) {
            const std::size_t end = forms.find('\0');
            forms = end == std::string_view::npos ? std::string_view() : forms.substr(end + 1);
        }
        if (const std::string_view chosen = forms.substr(0, forms.find('\0')); !chosen.empty()) text = chosen;
    }
    const std::string count = std::to_string(n);
    // The count goes first, so args start at {2}. These are views: count must live until the text
    // is composed.
    std::vector<std::string_view> all = {count};
    all.insert(all.end(), args.begin(), args.end());
    return substitutedFrom(text, all.data(), all.size());
}

std::vector<std::pair<std::string, std::string>> czechCatalogue() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::uint32_t k = 0; k < czech().count(); ++k)
        if (!czech().original(k).empty())
            entries.emplace_back(std::string(czech().original(k)), std::string(czech().translation(k)));
    return entries;
}

}  // namespace ridlayout
