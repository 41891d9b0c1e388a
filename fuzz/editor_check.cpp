#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/Unit1.h"
#include "editor/keytable.h"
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
Layout layoutOf(const TForm1& form) {
    const TBoard& board = form.board;
    Layout out;
    for (const TLayer* l = board.firstLayer; l; l = l->above) {
        for (const TTile* t = l->tiles; t; t = t->next) out.tiles.emplace_back(l->number, t->x, t->y, t->order);
        for (const TFreeNode* n = l->freeTiles; n; n = n->next) out.free.emplace_back(l->number, n->tile->x, n->tile->y);
        out.hidden.push_back(form.hidden(*l));
    }
    out.current = board.currentLayer->number;
    return out;
}

// The places of the tiles, the hidden layers and the current layer: what
// must differ for a gesture to be a step.
bool samePlaces(const Layout& a, const Layout& b) {
    if (a.tiles.size() != b.tiles.size() || a.hidden != b.hidden || a.current != b.current) return false;
    for (std::size_t i = 0; i < a.tiles.size(); ++i)
        if (std::get<0>(a.tiles[i]) != std::get<0>(b.tiles[i]) || std::get<1>(a.tiles[i]) != std::get<1>(b.tiles[i]) ||
            std::get<2>(a.tiles[i]) != std::get<2>(b.tiles[i]))
            return false;
    return true;
}

// The steps as the author makes them: a step runs from the first press on a
// shown layer to the next release (a release alone is a step of its own), and
// counts when the board then differs. Kept apart from the editor's history.
struct Steps {
    std::deque<Layout> back;    // the board before each step, the oldest first
    std::deque<Layout> ahead;  // the boards an undo left, the next to redo last
    std::optional<Layout> pressed;

    void press(const TForm1& form) {
        if (!pressed && !form.hidden(*form.board.currentLayer)) pressed = layoutOf(form);
    }
    Layout releaseStart(const TForm1& form) {
        Layout start = pressed ? *pressed : layoutOf(form);
        pressed.reset();
        return start;
    }
    void released(Layout start, const TForm1& form) {
        if (samePlaces(start, layoutOf(form))) return;
        if (back.size() == 200) back.pop_front();
        back.push_back(std::move(start));
        ahead.clear();
    }
};

// The editor's key that the script names by this letter: the undo keys stand
// alone in the script, the others after "k".
const EditorKey* keyNamed(char letter, bool undoKeys) {
    for (const EditorKey& k : editorKeys()) {
        const bool undoKey = k.action == KeyAction::undo || k.action == KeyAction::redo;
        if (undoKey == undoKeys && letter >= k.letter && letter < k.letter + k.count) return &k;
    }
    return nullptr;
}

// The first key of an action, as the opposite of an undo or a redo.
const EditorKey& firstKeyOf(KeyAction action) {
    for (const EditorKey& k : editorKeys())
        if (k.action == action) return k;
    fail("the editor has no key for an undo or a redo");
}

// A key that undoes or redoes must give the board before the step it takes
// (or leave the board with none to take, or with a press held); then its
// opposite and the key again must each bring back exactly the state the other
// left.
void checkStepAndBack(TForm1& form, Steps& steps, const EditorKey& key, const std::string& where) {
    const bool undo = key.action == KeyAction::undo;
    const EditorKey& opposite = firstKeyOf(undo ? KeyAction::redo : KeyAction::undo);
    const Layout before = layoutOf(form);
    auto& from = undo ? steps.back : steps.ahead;
    auto& to = undo ? steps.ahead : steps.back;
    const bool takes = !steps.pressed && !from.empty();
    form.keyDown(key.code, key.pressedWith());
    const Layout after = layoutOf(form);
    if (!takes) {
        require(after == before, where + ": the key changed the board with no step to take");
        return;
    }
    require(after == from.back(), where + (undo ? ": the undo does not give the board before the change"
                                                : ": the redo does not give the board after the change"));
    from.pop_back();
    to.push_back(before);
    form.keyDown(opposite.code, opposite.pressedWith());
    require(layoutOf(form) == before, where + ": its opposite does not bring the board back");
    form.keyDown(key.code, key.pressedWith());
    require(layoutOf(form) == after, where + ": the key again does not give the same board");
}

void skipComma(std::string_view& s) {
    if (!s.empty() && s[0] == ',') s.remove_prefix(1);
}

}  // namespace

// The script, one letter an event: "m" X "," Y a pointer move to pixels, "c"
// C "," R a move onto a cell of the current layer, "d" B and "u" B a press
// and a release of button B, "t" N the clock moved on N ms, "+" and "-" the
// mode buttons, "l" N and "h" N layer N's button and hide toggle; the undo
// keys by their letters in editor/keytable.h ("z" Ctrl+Z, "y" Ctrl+Y, "Z"
// Ctrl+Shift+Z), and "k" and a letter every other key of the table ("S",
// "O", "H", " ", "L" "U" "R" "D" the arrows, "1" to "7", "+" and "-" with
// Ctrl, ...). Any other byte is skipped. Buttons are clicked only when the
// author could: enabled, and with no press held on the board, which keeps the mouse.
void checkEditorEvents(std::string_view bytes) {
    gui::setBackend(&gui::headlessBackend());
    gui::headless().dialogAnswers.clear();
    TForm1 form;
    form.random.seed = seedOf(bytes);
    TBoard& board = form.board;
    auto click = [&form](gui::TSpeedButton* b) {
        if (b->Enabled && !form.buttonHeld) b->Click();
    };
    Steps steps;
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
                if (op == 'd') {
                    steps.press(form);
                    form.plochaMouseDown(form.plocha, button, 0, 0, 0);
                } else {
                    Layout start = steps.releaseStart(form);
                    form.plochaMouseUp(form.plocha, button, 0, 0, 0);
                    steps.released(std::move(start), form);
                }
                break;
            }
            case 't': gui::headless().advance(form, static_cast<std::uint64_t>(number(s, 0, 2000))); break;
            case '+': click(form.pridejKostku); break;
            case '-': click(form.uberKostku); break;
            case 'l': click(board.layer(number(s, 1, layerCount))->layerButton); break;
            case 'h': click(board.layer(number(s, 1, layerCount))->hideButton); break;
            case 'k': {
                // The editor's keys: a letter names one. P and N are left
                // out: their searches and 10,000 random plays would slow every
                // input, and their boxes change nothing of the board.
                if (s.empty()) break;
                const EditorKey* key = keyNamed(s[0], false);
                const int index = key ? s[0] - key->letter : 0;
                s.remove_prefix(1);
                if (!key || key->action == KeyAction::why || key->action == KeyAction::difficulty) continue;
                // Space is a click at the cursor: a step as a press and release are.
                const bool click = key->action == KeyAction::click && !steps.pressed;
                Layout start = layoutOf(form);
                form.keyDown(static_cast<std::uint16_t>(key->code + index), key->pressedWith());
                if (click) steps.released(std::move(start), form);
                break;
            }
            default:
                if (const EditorKey* key = keyNamed(op, true)) {
                    checkStepAndBack(form, steps, *key, where);
                    break;
                }
                continue;
        }
        checkBoard(board, false, where);
        std::vector<int> lifted;
        if (heldMove) lifted = {currentBefore, board.currentLayer->number};
        // An undo or redo brings back an earlier order of its own.
        if (!keyNamed(op, true)) checkFreeOrder(board, tilesBefore, freeBefore, lifted, where);
        require(form.ulozit->Enabled == (board.tileCount >= 2 && board.tileCount % 2 == 0) || op != 'u',
                where + ": \"<<\" does not follow the tile count");
        if (((op == 'u' && clickAction) || op == 'k') && board.tileCount > countBefore) {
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
