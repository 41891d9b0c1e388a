#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "entry/modes.h"
#include "fuzz/checks.h"
#include "fuzz/workspace.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "settings/settings.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

const std::string gameDefaults = "vysl=1&styl=1&jzk=cz&hlasky=1&graf=0&zvuk=1&potisk=potisky.swf&upo=1";

struct Item {
    std::string key, value;
};

// The rule of the file, told by its "&" pieces rather than character by
// character: a piece with k signs "=" gives k items under the text before its
// first "=", all empty but the last, which holds the rest with the signs
// dropped; a piece without one empties the item before it, unless it is the
// last piece of the file.
std::vector<Item> modelItems(const std::string& text) {
    std::vector<Item> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('&', start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const bool last = end == std::string::npos;
        const std::size_t firstEquals = piece.find('=');
        if (firstEquals == std::string::npos) {
            if (!last && !items.empty()) items.back().value.clear();
        } else {
            const std::string key = piece.substr(0, firstEquals);
            std::string rest;
            for (std::size_t i = firstEquals; i < piece.size(); ++i) {
                if (piece[i] == '=') items.push_back({key, {}});
                else rest += piece[i];
            }
            items.back().value = rest;
        }
        if (last) return items;
        start = end + 1;
    }
}

std::string modelSet(const std::optional<std::string>& before, const std::string& key, const std::string& value) {
    std::vector<Item> items = modelItems(before ? before->substr(0, before->find('\x1a')) : gameDefaults);
    bool found = false;
    for (Item& item : items)
        if (item.key == key) {
            item.value = value;
            found = true;
            break;
        }
    if (!found) items.push_back({key, value});
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "&" : "") + items[i].key + "=" + items[i].value;
    return out;
}

// Every text that ends at a "=" is a key, from the "=" or "&" before it; its
// value runs to the next "&".
std::string modelGet(const std::string& file, const std::string& key) {
    const std::string text = file.substr(0, file.find('\x1a'));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') continue;
        const std::size_t from = text.find_last_of("=&", i == 0 ? std::string::npos : i - 1);
        const std::size_t begin = i == 0 ? 0 : from == std::string::npos ? 0 : from + 1;
        if (platform::lowerAscii(text.substr(begin, i - begin)) == key) {
            const std::size_t stop = text.find('&', i + 1);
            return text.substr(i + 1, stop == std::string::npos ? std::string::npos : stop - i - 1);
        }
    }
    return {};
}

// What stands around the settings file when the tool replaces it.
enum class Scene { plain, link, leftoverTemporary, folderAtTemporary, noNewFiles, unusualMode };
constexpr Scene scenes[] = {Scene::plain,      Scene::link,       Scene::leftoverTemporary, Scene::folderAtTemporary,
                            Scene::noNewFiles, Scene::unusualMode, Scene::plain,            Scene::plain};
constexpr fs::perms unusualMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;

// The folder's write bits taken away for the length of a run, and given back.
struct NoNewFiles {
    explicit NoNewFiles(std::string folder) : folder_(std::move(folder)), rights_(fs::status(folder_).permissions()) {
        fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    ~NoNewFiles() { fs::permissions(folder_, rights_); }
    NoNewFiles(const NoNewFiles&) = delete;
    NoNewFiles& operator=(const NoNewFiles&) = delete;

private:
    std::string folder_;
    fs::perms rights_;
};

// Whether the folder's rights bind this process (root writes anyway).
bool rightsBind(const std::string& folder) {
    const std::string probe = folder + "fuzz-rights-probe";
    bool bind = false;
    {
        NoNewFiles closed(folder);
        bind = !std::ofstream(probe);
    }
    std::error_code ec;
    fs::remove(probe, ec);
    return bind;
}

}  // namespace

// Byte 1: bit 0 no file before, bit 1 a read-only file, bits 2 and 3 how many
// arguments follow "zmena" (the fourth is a stray one), bits 4 to 6 the scene.
// Then key, a zero byte, value, a zero byte, and the old file to the end.
void checkSettings(std::string_view bytes) {
    const unsigned flags = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    std::string_view rest = bytes.empty() ? bytes : bytes.substr(1);
    auto field = [&rest]() {
        const std::size_t zero = rest.find('\0');
        std::string f(rest.substr(0, zero));
        rest = zero == std::string_view::npos ? std::string_view{} : rest.substr(zero + 1);
        return f;
    };
    const std::string key = field();
    const std::string value = field();
    const std::optional<std::string> before =
        flags & 1 ? std::nullopt : std::optional<std::string>(std::string(rest));
    const bool readOnly = before && (flags & 2);
    const unsigned argumentCount = (flags >> 2) & 3;
    const Scene scene = scenes[(flags >> 4) & 7];

    const std::string folder = platform::exeFolder();
    const std::string path = folder + "nastav.txt";
    const std::string temporary = platform::temporaryNameFor(path);
    // Through a link, the file that is written is the link's target.
    const std::string linked = folder + "fuzz-settings-target";
    const std::string file = scene == Scene::link ? linked : path;
    std::error_code ec;
    for (const std::string& p : {path, temporary, linked}) fs::remove_all(p, ec);
    if (scene == Scene::link) fs::create_symlink("fuzz-settings-target", path);
    if (before) platform::replaceFile(path, *before);
    if (before && scene == Scene::unusualMode) fs::permissions(file, unusualMode);
    if (readOnly) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (scene == Scene::leftoverTemporary || scene == Scene::noNewFiles) std::ofstream(temporary) << "half of a";
    if (scene == Scene::folderAtTemporary) fs::create_directory(temporary);
    const bool closed = scene == Scene::noNewFiles && rightsBind(folder);

    std::vector<std::string> args = {"zmena", key, value, "stray"};
    args.resize(1 + argumentCount);
    bool failed = false;
    try {
        std::optional<NoNewFiles> noNewFiles;
        if (scene == Scene::noNewFiles) noNewFiles.emplace(folder);
        Args command(args);
        runModes();
    } catch (const platform::IoError&) {
        failed = true;
    }

    // Where the temporary cannot be made there is only an old file to write in place.
    const bool noTemporary = scene == Scene::folderAtTemporary || closed;
    if (readOnly || (noTemporary && !before)) {
        require(failed, readOnly ? "a read-only settings file was written" : "a file was made without a temporary");
        require(before ? readWhole(file) == *before : !platform::fileExists(file), "a failed write changed the settings file");
    } else {
        require(!failed, "setting a key failed");
        const std::string after = readWhole(file);
        const std::string want = modelSet(before, argumentCount > 0 ? key : "", argumentCount > 1 ? value : "");
        require(after == want, "the settings file is \"" + after + "\", the rule gives \"" + want + "\"");
        for (const std::string& k : {platform::lowerAscii(key), key})
            require(getSetting(k) == modelGet(after, k), "getSetting disagrees with the rule for key \"" + k + "\"");
        if (before && scene == Scene::unusualMode)
            require(fs::status(file).permissions() == unusualMode, "the replaced file lost its mode");
        if (!before) {
            // The mode the user's file-creation mask gives any new file.
            const std::string reference = workFile("settings-mode");
            std::ofstream{reference};
            const bool sameMode = fs::status(file).permissions() == fs::status(reference).permissions();
            fs::remove(reference, ec);
            require(sameMode, "a new settings file does not have the user's default mode");
        }
    }
    if (scene == Scene::link) require(fs::is_symlink(path), "the link to the settings file was replaced");
    // Beside the file stays only what the tool could not take away, or did
    // not come near as it refused a read-only file.
    const bool leftover = scene == Scene::leftoverTemporary || scene == Scene::noNewFiles;
    if (scene == Scene::folderAtTemporary)
        require(fs::is_directory(temporary), "the folder in the temporary's place is gone");
    else if (leftover && (closed || readOnly))
        require(readWhole(temporary) == "half of a", "a file the tool could not or need not take away changed");
    else
        require(!fs::exists(fs::symlink_status(temporary)), "a temporary file was left beside the settings file");

    if (readOnly) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    for (const std::string& p : {path, temporary, linked}) fs::remove_all(p, ec);
}

}  // namespace fuzz
