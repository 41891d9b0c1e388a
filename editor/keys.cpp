// TForm1's editing keys (arrows, Space, 1-7, H, S, O, P, N, Ctrl+S/O, Ctrl +/-),
// reached through FormKeyDown; kept apart so each key reads as the gesture it copies.
#include <algorithm>
#include <utility>

#include "editor/Unit1.h"
#include "platform/os/params.h"

namespace {

// The top row's digits as Windows reports them, also where the layout types
// them only with Shift (the Czech one), and the keypad's with Num Lock on.
int layerOfKey(std::uint16_t key) {
    if (key >= '1' && key <= '7') return key - '0';
    if (key >= gui::vkNumpad0 + 1 && key <= gui::vkNumpad0 + 7) return key - gui::vkNumpad0;
    return 0;
}

enum class Action { none, left, right, up, down, click, layer, hide, symmetry, axis, why, difficulty, save, load, larger, smaller };

Action actionOf(std::uint16_t key, gui::TShiftState held) {
    const bool ctrl = (held & gui::ssCtrl) != 0, alt = (held & gui::ssAlt) != 0;
    if (!ctrl && !alt) {
        switch (key) {
            case gui::vkLeft: return Action::left;
            case gui::vkRight: return Action::right;
            case gui::vkUp: return Action::up;
            case gui::vkDown: return Action::down;
            case gui::vkSpace: return Action::click;
            case 'H': return Action::hide;
            case 'S': return Action::symmetry;
            case 'O': return Action::axis;
            case 'P': return Action::why;
            case 'N': return Action::difficulty;
            default: return layerOfKey(key) ? Action::layer : Action::none;
        }
    }
    if (!ctrl || alt) return Action::none;
    // Ctrl and + wants Shift on many layouts.
    if (key == gui::vkOemPlus || key == gui::vkAdd) return Action::larger;
    if (key == gui::vkOemMinus || key == gui::vkSubtract) return Action::smaller;
    if (held != gui::ssCtrl) return Action::none;
    if (key == 'S') return Action::save;
    if (key == 'O') return Action::load;
    return Action::none;
}

}  // namespace

bool TForm1::editorKey(std::uint16_t key, gui::TShiftState held) {
    const Action action = actionOf(key, held);
    if (action == Action::none) return false;
    // As the undo keys: a gesture in progress goes on undisturbed.
    if (buttonHeld || pointerHeld() || platform::paramStr(1) == "generator") return true;
    switch (action) {
        case Action::left: stepPointer(-1, 0); break;
        case Action::right: stepPointer(1, 0); break;
        case Action::up: stepPointer(0, -1); break;
        case Action::down: stepPointer(0, 1); break;
        case Action::click: keyClick(); break;
        case Action::layer:
            if (TLayer* layer = board.layer(layerOfKey(key)); layer->layerButton->Enabled) layer->layerButton->Click();
            break;
        case Action::hide: board.currentLayer->hideButton->Click(); break;
        case Action::symmetry: switchSymmetry(); break;
        case Action::axis: setAxisAtCursor(); break;
        case Action::why: explainBoard(); break;
        case Action::difficulty: rateBoard(); break;
        case Action::save:
            if (ulozit->Enabled) ulozit->Click();
            break;
        case Action::load:
            if (nacist->Enabled) nacist->Click();
            break;
        case Action::larger: PixelScale = std::min(PixelScale + 1, 4); break;
        case Action::smaller: PixelScale = std::max(PixelScale - 1, 1); break;
        case Action::none: break;
    }
    return true;
}

// The pointer one cell on, over the board, and the cursor after it as a move
// of the mouse takes it: in add mode it waits at the last allowed cell.
void TForm1::stepPointer(int dx, int dy) {
    const int shift = 2 * board.currentLayer->number;
    // The cells of the board's first and last pixels.
    const int lastColumn = (plocha->Width - 1 - shift) / cellSize + 1, lastRow = (plocha->Height - 1) / cellSize + 1;
    const TCell to{keyPointer.x + dx, keyPointer.y + dy};
    if (to.x < 1 || to.y < 1 || (dx > 0 && to.x > lastColumn) || (dy > 0 && to.y > lastRow)) return;
    plochaMouseMove(plocha, 0, shift + (to.x - 1) * cellSize, (to.y - 1) * cellSize);
}

// A click at the cursor, one step: never the first press of a double press.
void TForm1::keyClick() {
    dvojklik->SetEnabled(false);
    BoardState before = captureBoard(board);
    if (!board.currentLayer->hidden()) clickAction();
    ulozit->Enabled = wholePairs();
    recordChange(history, std::move(before), board);
}
