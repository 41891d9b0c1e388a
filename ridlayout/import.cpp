// ridlayout import: each layout an author brings made a layout file (.mjo) as
// the game's save writes it, or refused with the reason.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "layoutfile/compose.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/random.h"
#include "ridlayout/commands.h"
#include "ridlayout/files.h"
#include "ridlayout/names.h"
#include "ridlayout/shared.h"
#include "ridlayout/sources.h"
#include "ridlayout/translation.h"
#include "ridlayout/why.h"

namespace ridlayout {

namespace {

// The editor's board shows the top-left 393 x 233 pixels of its picture, a
// grid unit 13 pixels, layer k drawn 2k pixels right and up.
int lastColumnShown(int layer) { return (393 - 2 * layer) / 13 - 1; }
int lastRowShown(int layer) { return (233 + 2 * layer) / 13 - 1; }
bool outsideEditorWindow(const Tile& t) { return t.column > lastColumnShown(t.layer) || t.row > lastRowShown(t.layer); }

std::string windowWarning(const std::vector<Tile>& tiles) {
    std::vector<Tile> outside;
    std::set<int> layers;
    for (const Tile& t : tiles)
        if (outsideEditorWindow(t)) outside.push_back(t), layers.insert(t.layer);
    if (outside.empty()) return {};
    std::string limits;
    for (int l : layers)
        limits += std::string(limits.empty() ? "" : ", ") +
                  tr("on layer {1} columns 1 to {2} and rows 1 to {3}",
                     {std::to_string(l), std::to_string(lastColumnShown(l)), std::to_string(lastRowShown(l))});
    std::string which;
    for (std::size_t k = 0; k < outside.size() && k < 5; ++k)
        which += std::string(k ? ", " : "") +
                 tr("layer {1} column {2} row {3}", {std::to_string(outside[k].layer),
                                                     std::to_string(outside[k].column), std::to_string(outside[k].row)});
    if (outside.size() > 5) which += trn(outside.size() - 5, " and {1} more", " and {1} more");
    return trn(outside.size(),
               "warning: wider or taller than the editor's board shows; {1} tile lies outside its window ({2}): {3}",
               "warning: wider or taller than the editor's board shows; {1} tiles lie outside its window ({2}): {3}",
               {limits, which});
}

// On Windows names that differ only in letter case are one file.
std::string fileKey(const std::string& path) {
#ifdef _WIN32
    return platform::lowerAscii(path);
#else
    return path;
#endif
}

std::string targetOf(const std::string& outDir, const std::string& name) {
    std::string target = outDir;
    if (!target.empty() && !platform::isPathDelimiter(target.back())) target += platform::pathSeparator();
    return target + name + ".mjo";
}

// The game's save of the board into `text`; empty, or why the save refuses it,
// naming tiles where the author's file has them.
std::string composed(const std::vector<Tile>& tiles, Shift shift, bool deal, platform::Random& random, std::string& text) {
    TBoard board;
    for (const Tile& t : tiles)
        addTile(board, static_cast<std::int8_t>(t.column), static_cast<std::int8_t>(t.row), *board.layer(t.layer));
    switch (composeLayout(board, deal, random, text)) {
        case LayoutProblem::none: return {};
        case LayoutProblem::tileCount: return tr("a tile count the game does not take");
        case LayoutProblem::unclearable: {
            const Knot knot = findKnot(tiles, shift);
            return knot.verdict == Knot::Verdict::gaveUp ? tr("the board cannot be cleared in pairs of free tiles")
                                                         : tr("the board {1}", {knotInOneLine(knot)});
        }
        case LayoutProblem::gaveUp:
            return tr("the search gave up before it found an order of removal or proved there is none");
    }
    return {};
}

// Why what bears the target's name is kept; empty when nothing does. A
// name that cannot be checked may be taken.
std::string keptThere(const std::string& target) {
    try {
        return nameTaken(target) ? tr("{1} exists already and is kept (--force replaces it)", {target}) : std::string();
    } catch (const platform::IoError& e) {
        return e.what();
    }
}

// One layout made a layout file: its text and where it goes; or why not.
struct Made {
    std::string target, text;
    std::string why;  // empty when it is made
};

Made refused(std::string why) { return {{}, {}, std::move(why)}; }

// The reasons in the order an author is told them: the name, what the source
// says of the layout, the game's limits, the board, then the files written
// before (`written` holds their keys).
Made make(SourceLayout& layout, const std::string& raw, const ImportOptions& options, platform::Random& random,
          const std::set<std::string>& written) {
    std::string why;
    const std::string name = layoutName(raw, why);
    if (!why.empty()) return refused(why);
    if (why = refusal(layout); !why.empty()) return refused(why);
    std::string text;
    if (why = composed(layout.tiles, layout.shift, options.deal, random, text); !why.empty()) return refused(why);
    const std::string target = targetOf(options.outDir, name);
    if (written.count(fileKey(target))) return refused(tr("{1} was already written by this import", {target}));
    if (why = options.force ? std::string() : keptThere(target); !why.empty()) return refused(why);
    return {target, text, {}};
}

// One import run: the files it wrote, and its figures for the summary. One
// generator searches and deals for all its layouts, in turn, as the game's
// saves of one session do.
class Import {
public:
    explicit Import(const ImportOptions& options)
        : options_(options),
          random_{options.seed ? *options.seed
                               : (platform::processId() | (platform::utcMillisecondOfDay() << 8)) ^ platform::tickCount()} {}

    void file(const std::string& path) {
        const std::string label = labelOf(path);
        std::string bytes;
        try {
            bytes = readInput(path);
        } catch (const platform::IoError& e) {
            refuse(label + ": " + e.what());
            return;
        }
        SourceFile source = parseSource(bytes);
        if (!source.fault.empty()) {
            refuse(tr("{1}: refused: {2}", {label, source.fault}));
            return;
        }
        for (std::size_t m = 0; m < source.layouts.size(); ++m) {
            SourceLayout& layout = source.layouts[m];
            const std::string where = whereOf(label, source, layout);
            const std::string raw =
                !layout.name.empty() ? layout.name
                                     : stem(path) + (source.layouts.size() > 1 ? "-" + std::to_string(m + 1) : "");
            const Made made = make(layout, raw, options_, random_, written_);
            if (made.why.empty())
                write(made, where, layout.tiles);
            else
                refuse(tr("{1}: refused: {2}", {where, made.why}));
        }
    }

    // Counted as a refusal, as a whole file the run could not take.
    void refuse(const std::string& message) {
        error(message);
        ++refused_;
    }

    int summary(std::size_t files) const {
        if (files > 1)
            say(trn(written_.size(), "{1} layout written, {2} refused, from {3}",
                    "{1} layouts written, {2} refused, from {3}",
                    {std::to_string(refused_), trn(files, "{1} file", "{1} files")}));
        return refused_ ? 1 : 0;
    }

private:
    void write(const Made& made, const std::string& where, const std::vector<Tile>& layout) {
        try {
            writeOutput(made.target, made.text);
        } catch (const std::exception& e) {
            refuse(where + ": " + e.what());
            return;
        }
        written_.insert(fileKey(made.target));
        if (const std::string warning = windowWarning(layout); !warning.empty()) error(where + ": " + warning);
        const std::string what = shown(where), target = shown(made.target), count = tiles(layout.size());
        say(options_.deal ? tr("{1}: wrote {2}, {3}, dealt", {what, target, count})
                          : tr("{1}: wrote {2}, {3}", {what, target, count}));
    }

    const ImportOptions& options_;
    platform::Random random_;
    std::set<std::string> written_;  // the files' keys
    std::size_t refused_ = 0;
};

}  // namespace

int importLayouts(const std::vector<std::string>& files, const ImportOptions& options) {
    // No layout can be written without the folder: nothing is read then.
    try {
        makeFolders(options.outDir);
    } catch (const platform::IoError& e) {
        error(e.what());
        return 1;
    }
    Import run(options);
    for (const std::string& path : files) {
        // Whatever goes wrong with one file, the others are still imported.
        try {
            run.file(path);
        } catch (const std::exception& e) {
            run.refuse(labelOf(path) + ": " + e.what());
        }
    }
    return run.summary(files.size());
}

}  // namespace ridlayout
