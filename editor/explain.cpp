// TForm1's keys that tell of the board on screen, with the search and the
// words of the authors' command: P ("proč") why it cannot be cleared, its
// stuck tiles hatched until the board changes; N ("náročnost") how hard it
// plays. Both say it in a message box and change nothing of the board.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/numbering.h"
#include "analysis/search.h"
#include "editor/Unit1.h"
#include "platform/os/random.h"
#include "ridlayout/shared.h"
#include "ridlayout/stats.h"
#include "ridlayout/translation.h"
#include "ridlayout/why.h"

namespace {

// The editor speaks Czech, whatever the user's language.
class InCzech {
public:
    InCzech() : before_(ridlayout::languageInUse()) { ridlayout::useLanguage(ridlayout::Language::czech); }
    ~InCzech() { ridlayout::useLanguage(before_); }
    InCzech(const InCzech&) = delete;
    InCzech& operator=(const InCzech&) = delete;

private:
    ridlayout::Language before_;
};

std::vector<ridlayout::Tile> asTiles(const std::vector<HatchedTile>& positions) {
    std::vector<ridlayout::Tile> tiles;
    for (const HatchedTile& p : positions) tiles.push_back({p.layer, p.x, p.y});
    return tiles;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The save's own search on the board, on a copy of the generator a save would
// start from: a save after the key finds the same.
SearchResult asTheSaveFinds(TBoard& board, platform::Random random) {
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) numberTiles(*layer);
    return findRemovalOrder(board, random);
}

}  // namespace

std::vector<HatchedTile> TForm1::boardPositions() const {
    std::vector<HatchedTile> positions;
    for (const TLayer* layer = board.firstLayer; layer; layer = layer->above)
        for (const TTile* t = layer->tiles; t; t = t->next) positions.push_back({layer->number, t->x, t->y});
    return positions;
}

void TForm1::explainBoard() {
    if (!hatched.empty()) {
        hatched.clear();
        redrawBoard();
        return;
    }
    const InCzech czech;
    const std::vector<HatchedTile> positions = boardPositions();
    ridlayout::Knot knot;
    knot.tiles = positions.size();
    if (positions.size() % 2) {
        knot.verdict = ridlayout::Knot::Verdict::odd;
    } else if (positions.size() > maxTiles) {
        // The save refuses it before any search, and the search has no room for it.
        gui::backend().showMessage(ridlayout::tr("Why the board cannot be cleared"),
                                   joined({ridlayout::tiles(positions.size()),
                                           ridlayout::tr("a tile count the game does not take")}));
        return;
    } else if (!positions.empty()) {
        switch (asTheSaveFinds(board, random)) {
            case SearchResult::found: knot.verdict = ridlayout::Knot::Verdict::clearable; break;
            case SearchResult::gaveUp: knot.verdict = ridlayout::Knot::Verdict::gaveUp; break;
            case SearchResult::unclearable: knot = ridlayout::findKnot(asTiles(positions)); break;
        }
    }
    for (const ridlayout::Tile& t : knot.left) hatched.push_back({t.layer, t.column, t.row});
    hatchedBoard = positions;
    if (!hatched.empty()) redrawBoard();
    gui::backend().showMessage(ridlayout::tr("Why the board cannot be cleared"), joined(ridlayout::explain(knot)));
}

// Diagonal stripes across each hatched tile of a shown layer, in its colour;
// a board that changed since the key drops them.
void TForm1::drawHatching() {
    if (hatched.empty()) return;
    if (boardPositions() != hatchedBoard) {
        hatched.clear();
        return;
    }
    gui::TCanvas& c = plocha->Picture.Canvas();
    c.Pen.Mode = gui::pmCopy;
    c.Pen.Width = 1;
    c.Pen.Style = gui::psSolid;
    // Bottom layer first, as the tiles are drawn: the stripes of a tile lie over those below it.
    std::vector<HatchedTile> order = hatched;
    std::stable_sort(order.begin(), order.end(), [](const HatchedTile& a, const HatchedTile& b) { return a.layer < b.layer; });
    for (const HatchedTile& t : order) {
        const TLayer* layer = board.layer(t.layer);
        if (hidden(*layer)) continue;
        c.Pen.Color = board.layerColours[static_cast<std::size_t>(t.layer - 1)];
        const int shift = 2 * t.layer;
        const int left = (t.x - 1) * cellSize + shift + 3, top = (t.y - 1) * cellSize - shift + 3;
        const int size = tileSize - 7;
        for (int d = 0; d <= 2 * size; d += 6) {
            // The stripe x + y = d inside the square.
            const int x0 = std::max(0, d - size), x1 = std::min(d, size);
            c.MoveTo(left + x0, top + d - x0);
            c.LineTo(left + x1, top + d - x1);
        }
    }
    c.Pen.Style = gui::psClear;
    c.Pen.Mode = gui::pmNotXor;
}

// The figures of the authors' stats, as the game deals the board, on one
// core: a 144-tile board takes under a second.
void TForm1::rateBoard() {
    const InCzech czech;
    const std::vector<HatchedTile> positions = boardPositions();
    std::vector<ridlayout::PlacedTile> tiles;
    for (const HatchedTile& p : positions) tiles.push_back({p.layer, p.x, p.y, 0});
    std::vector<std::string> lines = {ridlayout::tiles(tiles.size())};
    if (tiles.size() < 2 || tiles.size() > maxTiles) {
        lines.push_back(ridlayout::tr("a tile count the game does not take"));
    } else {
        // Deals of their own, from their own seed: the editor's generator goes on as if unasked.
        ridlayout::DifficultyOptions options;
        options.threads = 1;
        const ridlayout::StatsReport report = ridlayout::statsReport(tiles, options);
        lines.insert(lines.end(), report.lines.begin(), report.lines.end());
        if (report.dealt)
            lines.push_back(ridlayout::tr("A random player is not a person: compare layouts by it, "
                                          "do not read it as a player's chance."));
    }
    gui::backend().showMessage(ridlayout::tr("How hard the board plays"), joined(lines));
}
