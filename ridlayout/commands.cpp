// ridlayout check, why, show, export and stats: each reads its input, words
// what it finds for the author and returns the exit code; import is in import.cpp.
#include "ridlayout/commands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "board/board.h"
#include "layoutfile/compose.h"
#include "layoutfile/reader.h"
#include "platform/os/console.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "ridlayout/check.h"
#include "ridlayout/export.h"
#include "ridlayout/files.h"
#include "ridlayout/picture.h"
#include "ridlayout/shared.h"
#include "ridlayout/sources.h"
#include "ridlayout/stats.h"
#include "ridlayout/translation.h"
#include "ridlayout/why.h"

namespace ridlayout {

namespace {

struct MjoFile {
    std::vector<PlacedTile> tiles;  // in the file's order, the removal order
    bool dealt = false;
};

// An input as the commands read it: its bytes once, then a layout file (the
// game's own) as the game reads it, and any other file through import's
// parser, each of its layouts as import would take it (a board that cannot
// be cleared all the same). What cannot be read or taken is said on
// standard error, named as messages name it.
class LayoutInput {
public:
    // Every byte, read once: a pipe gives its bytes only once. False when
    // it cannot be read.
    bool read(const std::string& path) {
        label_ = labelOf(path);
        try {
            bytes_ = readInput(path);
            return true;
        } catch (const platform::IoError& e) {
            error(label_ + ": " + e.what());
            return false;
        }
    }
    const std::string& label() const { return label_; }
    bool isMjoFile() const { return readsAsLayoutFile(bytes_); }

    // A layout file's tiles as the game places them; false when it places none.
    bool layoutFile(MjoFile& out) const {
        LayoutFile file;
        if (const std::string why = unreadable(readLayoutFile(LayoutReader(bytes_), file)); !why.empty()) {
            error(label_ + ": " + why);
            return false;
        }
        out.dealt = file.dealt();
        out.tiles = placedTilesOf(file);
        return true;
    }

    // Every layout of a file import reads, in turn, to take(where, layout),
    // `where` naming it; false when one was not taken or take gave false.
    template <class Take>
    bool eachLayout(Take take) const {
        SourceFile source = parseSource(bytes_);
        if (!source.fault.empty()) {
            error(label_ + ": " + source.fault);
            return false;
        }
        bool all = true;
        for (SourceLayout& layout : source.layouts) {
            const std::string where = whereOf(label_, source, layout);
            if (const std::string why = refusal(layout); !why.empty()) {
                error(where + ": " + why);
                all = false;
                continue;
            }
            all = take(where, layout) && all;
        }
        return all;
    }

    // Its first layout alone, the input naming it; false when there is none to take.
    bool firstLayout(SourceLayout& out) const {
        SourceFile source = parseSource(bytes_);
        const std::string why = !source.fault.empty()    ? source.fault
                                : source.layouts.empty() ? tr("no layout in the file")
                                                         : refusal(source.layouts[0]);
        if (!why.empty()) {
            error(label_ + ": " + why);
            return false;
        }
        out = std::move(source.layouts[0]);
        return true;
    }

private:
    std::string label_, bytes_;
};

// An input that must be a layout file.
bool readMjoInput(const std::string& path, MjoFile& out) {
    LayoutInput input;
    return input.read(path) && input.layoutFile(out);
}

// The tiles of bytes the game can read, quietly.
bool placedTiles(const std::string& bytes, MjoFile& out) {
    LayoutFile file;
    if (readLayoutFile(LayoutReader(bytes), file) != LayoutRead::read) return false;
    out.tiles = placedTilesOf(file);
    return true;
}

// Why show or export must not write there; empty when it may. Any layout
// file is kept, whatever its name: so also the input, however the path names
// it; and so is a file that cannot be read, which may be one. A folder is
// left to the write, which refuses it.
std::string keepsFile(const std::string& target, const std::string& input, const std::string& command) {
    if (isStandardInput(target)) return tr("the picture is written to a file, not to standard output");
    if (platform::lowerAscii(platform::extractFileExt(target)) == ".mjo")
        return tr("{1} never writes over a layout file (.mjo)", {command});
    if (target == input) return tr("{1} never writes over the layout it reads", {command});
    try {
        if (!exists(target) || isFolder(target)) return {};
        if (isLayoutFile(readInput(target))) return tr("it is a layout file, which {1} never writes over", {command});
    } catch (const platform::IoError& e) {
        return tr("{1}; it may be a layout file, which {2} never writes over", {e.what(), command});
    }
    return {};
}

}  // namespace

int exportLayout(const std::string& file, const std::string& format, const std::string& target) {
    const std::string out = isStandardInput(target) ? std::string() : target;
    if (format != "text" && format != "kmahjongg" && format != "gnome") {
        error(tr("--format {1}: not a format export writes (text, kmahjongg, gnome)", {format}));
        return 2;
    }
    if (!out.empty())
        if (const std::string why = keepsFile(out, file, "export"); !why.empty()) {
            error(tr("{1}: refused: {2}", {out, why}));
            return 1;
        }
    MjoFile mjo;
    if (!readMjoInput(file, mjo)) return 1;
    const std::string name = isStandardInput(file) ? labelOf(file) : platform::extractFileName(file);
    std::string text;
    if (format == "kmahjongg") {
        text = kmahjonggLayout(positionsOf(mjo.tiles), stem(file));
    } else if (format == "gnome") {
        text = gnomeMap(positionsOf(mjo.tiles), stem(file));
    } else {
        text = "# " + tr("{1}: {2}; one tile a line: layer column row", {shown(name), tiles(mjo.tiles.size())}) + "\n";
        for (const PlacedTile& t : mjo.tiles)
            text += std::to_string(t.layer) + " " + std::to_string(t.x) + " " + std::to_string(t.y) + "\n";
    }
    if (out.empty()) {
        platform::writeText(platform::Stream::out, text);
        return 0;
    }
    try {
        writeOutput(out, text);
    } catch (const std::exception& e) {
        error(out + ": " + e.what());
        return 1;
    }
    say(tr("{1}: wrote {2}", {shown(labelOf(file)), shown(out)}));
    return 0;
}

int checkLayouts(const std::vector<std::string>& files) {
    bool faulty = false;
    for (const std::string& path : files) {
        std::vector<Fault> faults;
        std::optional<std::string> bytes;
        try {
            bytes = readInput(path);
            faults = checkLayoutText(*bytes);
        } catch (const std::exception& e) {
            faults.push_back({tr("file"), tr("opening it"), tr("a readable file"), e.what()});
        }
        if (faults.empty()) {
            say(tr("{1}: OK", {shown(labelOf(path))}));
            continue;
        }
        faulty = true;
        std::string line = tr("{1}: FAULTY: {2}", {labelOf(path), describe(faults[0])});
        for (std::size_t i = 1; i < faults.size() && i < 3; ++i) line += "; " + describe(faults[i]);
        if (faults.size() > 3) line += trn(faults.size() - 3, "; and {1} more", "; and {1} more");
        // A faulty file whose tiles the game places: is its board the trouble?
        MjoFile mjo;
        const bool badOrder = std::any_of(faults.begin(), faults.end(),
                                          [](const Fault& f) { return f.section == tr("removal order"); });
        if (bytes && placedTiles(*bytes, mjo) && mjo.tiles.size() >= 2 && mjo.tiles.size() <= maxTiles) {
            const Knot knot = findKnot(positionsOf(mjo.tiles));
            if (knot.verdict == Knot::Verdict::odd || knot.verdict == Knot::Verdict::stuck)
                line += tr("; the board {1}", {knotInOneLine(knot)});
            else if (knot.verdict == Knot::Verdict::clearable && badOrder)
                line += tr("; the board can be cleared in another order (import its tiles again to write one)");
        }
        say(shown(line));
    }
    return faulty ? 1 : 0;
}

namespace {

// A layout file, or the first layout of a file an author brings, as import
// would take it: a layout that import refuses for being unclearable can be
// looked at all the same. Only a layout file has a removal order to number.
bool readPictured(const std::string& file, bool order, MjoFile& out) {
    LayoutInput input;
    if (!input.read(file)) return false;
    if (input.isMjoFile()) return input.layoutFile(out);
    if (order) {
        error(tr("{1}: refused: --order numbers the removal order of a layout file (.mjo)", {input.label()}));
        return false;
    }
    SourceLayout layout;
    if (!input.firstLayout(layout)) return false;
    for (const Tile& t : layout.tiles) out.tiles.push_back({t.layer, t.column, t.row, 0});
    return true;
}

}  // namespace

int showLayout(const std::string& file, const std::string& png, bool order, bool stuck) {
    if (png.empty() && isStandardInput(file)) {
        error(tr("standard input: name the picture with -o when the layout comes from standard input"));
        return 1;
    }
    const std::string target =
        png.empty() ? file.substr(0, file.size() - platform::extractFileExt(file).size()) + ".png" : png;
    if (const std::string why = keepsFile(target, file, "show"); !why.empty()) {
        error(tr("{1}: refused: {2}", {target, why}));
        return 1;
    }
    MjoFile mjo;
    if (!readPictured(file, order, mjo)) return 1;
    std::vector<PictureTile> tiles;
    for (std::size_t k = 0; k < mjo.tiles.size(); ++k) {
        const PlacedTile& t = mjo.tiles[k];
        tiles.push_back({t.layer, t.x, t.y, order ? static_cast<int>(k / 2 + 1) : t.face});
    }
    std::vector<char> marked;
    std::string legend;
    if (stuck) {
        const Knot knot = findKnot(positionsOf(mjo.tiles));
        marked.assign(tiles.size(), 0);
        if (knot.verdict == Knot::Verdict::stuck) {
            for (std::size_t k = 0; k < tiles.size(); ++k)
                for (const Tile& t : knot.left)
                    if (t == Tile{tiles[k].layer, tiles[k].x, tiles[k].y}) marked[k] = 1;
            // The picture's font has capitals without accents, and so has each translation.
            legend = trn(knot.left.size(), "STUCK: THE {1} TILES LEFT AT BEST (RIDLAYOUT WHY)",
                         "STUCK: THE {1} TILES LEFT AT BEST (RIDLAYOUT WHY)");
        } else {
            legend = knot.verdict == Knot::Verdict::clearable ? tr("NOTHING STUCK: IT CAN BE CLEARED")
                     : knot.verdict == Knot::Verdict::odd     ? tr("AN ODD NUMBER OF TILES: ONE IS ALWAYS LEFT")
                                                              : tr("THE SEARCH GAVE UP: NOTHING MARKED");
        }
    }
    try {
        writeOutput(target, encodePng(stuck ? drawLayout(tiles, marked, legend) : drawLayout(tiles)));
    } catch (const std::exception& e) {
        error(target + ": " + e.what());
        return 1;
    }
    say(tr("{1}: wrote {2}", {shown(labelOf(file)), shown(target)}));
    return 0;
}

namespace {

// What `why` tells of one layout, its positions within the game's limits.
bool explainOne(const std::string& label, const std::vector<Tile>& tiles, Shift shift = {}) {
    const Knot knot = findKnot(tiles, shift);
    const std::vector<std::string> lines = explain(knot);
    say(shown(label) + ": " + shown(lines[0]));
    for (std::size_t k = 1; k < lines.size(); ++k) say("  " + shown(lines[k]));
    return knot.verdict == Knot::Verdict::clearable;
}

}  // namespace

int explainLayouts(const std::vector<std::string>& files) {
    bool all = true;
    for (const std::string& path : files) {
        LayoutInput input;
        if (!input.read(path)) {
            all = false;
        } else if (input.isMjoFile()) {
            MjoFile mjo;
            all = input.layoutFile(mjo) && explainOne(input.label(), positionsOf(mjo.tiles)) && all;
        } else {
            // A layout an author brings: as import would take it.
            all = input.eachLayout([](const std::string& where, const SourceLayout& layout) {
                return explainOne(where, layout.tiles, layout.shift);
            }) && all;
        }
    }
    return all ? 0 : 1;
}

int layoutStats(const std::vector<std::string>& files, const StatsOptions& options) {
    bool all = true;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& file = files[f];
        MjoFile mjo;
        if (!readMjoInput(file, mjo)) {
            all = false;
            continue;
        }
        if (f > 0) say("");
        say(shown(labelOf(file)) + ": " + tiles(mjo.tiles.size()));
        const StatsReport report = statsReport(mjo.tiles, {options.deals, options.plays, options.seed, 0});
        for (const std::string& line : report.lines) say(shown(line));
        all = report.dealt && all;
    }
    return all ? 0 : 1;
}

}  // namespace ridlayout