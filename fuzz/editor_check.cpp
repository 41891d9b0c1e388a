#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "editor/Unit1.h"
#include "fuzz/checks.h"
#include "fuzz/workspace.h"
#include "platform/gui/headless.h"
#include "platform/os/random.h"

namespace fuzz {

namespace {

// Enough events to build and tear down a small layout; more only slow each input.
constexpr int maxEvents = 400;
constexpr int visibleWidth = 393, visibleHeight = 233;

bool sameVisible(const gui::TBitmap& a, const gui::TBitmap& b) {
    for (int y = 0; y < visibleHeight; ++y)
        for (int x = 0; x < visibleWidth; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// The board drawn afresh, with the cursor square exactly when the form says it is shown.
void redrawAfresh(TForm1& form) {
    const bool shown = form.cursorShown;
    form.redrawBoard();
    if (shown) {
        form.invertCursor(form.board.cursorCell);
        form.cursorShown = true;
    }
}

using Entry = std::tuple<const TTile*, int, int>;  // record and its position
using Lists = std::map<int, std::vector<Entry>>;   // by layer number

Lists snapshot(const TBoard& board, bool freeLists) {
    Lists out;
    for (const TLayer* l = board.firstLayer; l; l = l->above) {
        auto& list = out[l->number];
        if (freeLists) {
            for (const TFreeNode* n = l->freeTiles; n; n = n->next) list.emplace_back(n->tile, n->tile->x, n->tile->y);
        } else {
            for (const TTile* t = l->tiles; t; t = t->next) list.emplace_back(t, t->x, t->y);
        }
    }
    return out;
}

// A free list only loses entries and grows at its tail, so the entries that
// stay keep their order, ahead of new ones. A layer whose tiles a move lifted
// and placed again lists them afresh, in placing order.
void checkFreeOrder(const TBoard& board, const Lists& tilesBefore, const Lists& freeBefore,
                    const std::vector<int>& lifted, const std::string& where) {
    const Lists tilesAfter = snapshot(board, false);
    const Lists freeAfter = snapshot(board, true);
    for (const auto& [number, after] : freeAfter) {
        const std::string at = where + ", layer " + std::to_string(number);
        if (std::find(lifted.begin(), lifted.end(), number) != lifted.end() &&
            tilesBefore.at(number) != tilesAfter.at(number)) {
            std::vector<Entry> placingOrder;
            for (const Entry& e : tilesAfter.at(number))
                if (isTileFree(*std::get<0>(e))) placingOrder.push_back(e);
            require(after == placingOrder, at + ": a moved layer's free list is not in placing order");
            continue;
        }
        std::vector<Entry> kept;
        for (const Entry& e : freeBefore.at(number))
            if (std::find(after.begin(), after.end(), e) != after.end()) kept.push_back(e);
        require(std::equal(kept.begin(), kept.end(), after.begin()), at + ": the free list lost its order");
    }
}

// A signed decimal after the script's letters; absent, 0.
int number(std::string_view& s, int lo, int hi) {
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    long v = 0;
    int digits = 0;
    while (!s.empty() && s[0] >= '0' && s[0] <= '9') {
        if (digits++ < 7) v = v * 10 + (s[0] - '0');
        s.remove_prefix(1);
    }
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<long>(v, lo, hi));
}

// What an undo step restores: every layer's tiles in order with their
// numbers, its free list, its hidden state, and the current layer.
struct Layout {
    std::vector<std::tuple<int, int, int, int>> tiles;  // layer, x, y, order
    std::vector<std::tuple<int, int, int>> free;         // layer, x, y
    std::vector<bool> hidden;
    int current = 0;
    bool operator==(const Layout&) const = default;
};
Layout layoutOf(const TBoard& board) {
    Layout out;
    for (const TLayer* l = board.firstLayer; l; l = l->above) {
        for (const TTile* t = l->tiles; t; t = t->next) out.tiles.emplace_back(l->number, t->x, t->y, t->order);
        for (const TFreeNode* n = l->freeTiles; n; n = n->next) out.free.emplace_back(l->number, n->tile->x, n->tile->y);
        out.hidden.push_back(l->hidden());
    }
    out.current = board.currentLayer->number;
    return out;
}

// A key that undoes or redoes, then its opposite and the key again: each
// must bring back exactly the state the other left.
void checkStepAndBack(TForm1& form, std::uint16_t key, gui::TShiftState shift, std::uint16_t opposite,
                      gui::TShiftState oppositeShift, const std::string& where) {
    const Layout before = layoutOf(form.board);
    form.keyDown(key, shift);
    const Layout after = layoutOf(form.board);
    if (after == before) return;
    form.keyDown(opposite, oppositeShift);
    require(layoutOf(form.board) == before, where + ": its opposite does not bring the board back");
    form.keyDown(key, shift);
    require(layoutOf(form.board) == after, where + ": the key again does not give the same board");
}

void skipComma(std::string_view& s) {
    if (!s.empty() && s[0] == ',') s.remove_prefix(1);
}

}  // namespace

// The script, one letter an event: "m" X "," Y a pointer move to pixels, "c"
// C "," R a move onto a cell of the current layer, "d" B and "u" B a press
// and a release of button B, "t" N the clock moved on N ms, "+" and "-" the
// mode buttons, "l" N and "h" N layer N's button and hide toggle, "z" Ctrl+Z,
// "y" Ctrl+Y and "Z" Ctrl+Shift+Z. Any other byte is skipped. Buttons are clicked only when the author could: enabled,
// and with no press held on the board, which keeps the mouse.
void checkEditorEvents(std::string_view bytes) {
    Args args({"editor"});
    gui::setBackend(&gui::headlessBackend());
    gui::headless().dialogAnswers.clear();
    TForm1 form;
    platform::randSeed = seedOf(bytes);
    TBoard& board = form.board;
    auto click = [&form](gui::TSpeedButton* b) {
        if (b->Enabled && !form.buttonHeld) b->Click();
    };
    std::string_view s = bytes;
    for (int event = 1; event <= maxEvents && !s.empty(); ++event) {
        const char op = s[0];
        s.remove_prefix(1);
        const std::string where = "event " + std::to_string(event) + " '" + std::string(1, op) + "'";
        const Lists tilesBefore = snapshot(board, false), freeBefore = snapshot(board, true);
        const int countBefore = board.tileCount;
        const int currentBefore = board.currentLayer->number;
        const bool heldMove = (op == 'm' || op == 'c') && form.buttonHeld;
        const bool clickAction = !form.dragMoved && !form.doublePress;
        switch (op) {
            case 'm': {
                const int x = number(s, -100000, 100000);
                skipComma(s);
                form.plochaMouseMove(form.plocha, 0, x, number(s, -100000, 100000));
                break;
            }
            case 'c': {
                const int column = number(s, -200, 200);
                skipComma(s);
                const int row = number(s, -200, 200);
                form.plochaMouseMove(form.plocha, 0, 2 * board.currentLayer->number + (column - 1) * 13, (row - 1) * 13);
                break;
            }
            case 'd':
            case 'u': {
                static constexpr gui::TMouseButton buttons[] = {gui::TMouseButton::mbLeft, gui::TMouseButton::mbRight,
                                                                gui::TMouseButton::mbMiddle};
                const auto button = buttons[number(s, 0, 2)];
                if (op == 'd') form.plochaMouseDown(form.plocha, button, 0, 0, 0);
                else form.plochaMouseUp(form.plocha, button, 0, 0, 0);
                break;
            }
            case 't': gui::headless().advance(form, static_cast<std::uint64_t>(number(s, 0, 2000))); break;
            case '+': click(form.pridejKostku); break;
            case '-': click(form.uberKostku); break;
            case 'l': click(board.layer(number(s, 1, layerCount))->layerButton); break;
            case 'h': click(board.layer(number(s, 1, layerCount))->hideButton); break;
            case 'z': checkStepAndBack(form, 'Z', gui::ssCtrl, 'Y', gui::ssCtrl, where); break;
            case 'y': checkStepAndBack(form, 'Y', gui::ssCtrl, 'Z', gui::ssCtrl, where); break;
            case 'Z': checkStepAndBack(form, 'Z', gui::ssCtrl | gui::ssShift, 'Z', gui::ssCtrl, where); break;
            default: continue;
        }
        checkBoard(board, false, where);
        std::vector<int> lifted;
        if (heldMove) lifted = {currentBefore, board.currentLayer->number};
        // An undo or redo brings back an earlier order of its own.
        if (op != 'z' && op != 'y' && op != 'Z') checkFreeOrder(board, tilesBefore, freeBefore, lifted, where);
        require(form.ulozit->Enabled == (board.tileCount >= 2 && board.tileCount % 2 == 0) || op != 'u',
                where + ": \"<<\" does not follow the tile count");
        if (op == 'u' && clickAction && board.tileCount > countBefore) {
            // A placed outline lies over higher layers' lines until the next
            // redraw, as placing draws only the new tile: start afresh from here.
            redrawAfresh(form);
            continue;
        }
        const gui::TBitmap picture = form.plocha->Picture;
        redrawAfresh(form);
        require(sameVisible(picture, form.plocha->Picture), where + ": the picture is not the board drawn afresh");
    }
}

}  // namespace fuzz
