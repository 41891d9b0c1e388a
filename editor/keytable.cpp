// The table itself, in its own file: the keys and the words the users' texts say them in change together.
#include "editor/keytable.h"

#include <array>

namespace {

// One set of words for the four arrow rows, which the texts treat as a single entry. The empty
// third member only holds the short English's place, because the members are filled by position
// and a short Czech follows it.
constexpr KeyWords arrowsDo = {"the cursor one cell, as the pointer", "posune kurzor o políčko, stejně jako ukazatel myši",
                               {}, "posunou kurzor o políčko, stejně jako ukazatel"};
constexpr KeyWords scaleDoes = {"the window 1 to 4 times as large", "zobrazí okno 1× až 4× větší", {}, "okno 1× až 4× větší"};
constexpr KeyWords redoDoes = {"redo", "znovu", "redoes it", "změnu zopakuje"};

// Codes repeat, as 'S' does for symmetry and for save, so a row is told apart by its code and held
// state together. Letters must stay unique among the undo and redo rows and among the rest, since
// the event scripts find a key by its letter and take the first match. An undo or redo letter must
// also not be one of the script's own event letters, which are matched first.
constexpr std::array keys = {
    EditorKey{KeyAction::left, KeyHeld::plain, gui::vkLeft, 0, 1, 'L', {"Left", "šipky vlevo", "arrows", "šipky"}, arrowsDo},
    EditorKey{KeyAction::right, KeyHeld::plain, gui::vkRight, 0, 1, 'R', {"Right", "vpravo", "arrows", "šipky"}, arrowsDo},
    EditorKey{KeyAction::up, KeyHeld::plain, gui::vkUp, 0, 1, 'U', {"Up", "nahoru", "arrows", "šipky"}, arrowsDo},
    EditorKey{KeyAction::down, KeyHeld::plain, gui::vkDown, 0, 1, 'D', {"Down", "dolů", "arrows", "šipky"}, arrowsDo},
    EditorKey{KeyAction::click, KeyHeld::plain, gui::vkSpace, 0, 1, ' ', {"Space", "mezerník"},
              {"a click at the cursor: place or remove", "kliknutí na místě kurzoru: položí nebo odebere kámen",
               "a click at the cursor: places or removes a tile"}},
    // The top row's digits as Windows reports them, also where the layout
    // types them only with Shift (the Czech one), and the keypad's with Num Lock on.
    EditorKey{KeyAction::layer, KeyHeld::plain, '1', gui::vkNumpad0 + 1, 7, '1', {"1 to 7", "1 až 7", "1..7", "1..7"},
              {"select that layer, as its button", "vybere danou vrstvu, stejně jako její tlačítko", "selects that layer",
               "vybere danou vrstvu"}},
    EditorKey{KeyAction::hide, KeyHeld::plain, 'H', 0, 1, 'H', {"H", "H"},
              {"hide or show the current layer, as its toggle", "skryje nebo zobrazí aktuální vrstvu, stejně jako její přepínač",
               "hides or shows the current layer", "skryje nebo zobrazí aktuální vrstvu"}},
    EditorKey{KeyAction::symmetry, KeyHeld::plain, 'S', 0, 1, 'S', {"S", "S"},
              {"symmetry: off, left-right, top-bottom, both", "souměrnost: vypnuto, zleva doprava, shora dolů, obojí"}},
    EditorKey{KeyAction::axis, KeyHeld::plain, 'O', 0, 1, 'O', {"O", "O"},
              {"the axes through the cursor (again: back to the middle of the tiles)",
               "osy na kurzor (znovu: zpět doprostřed kamenů)"}},
    EditorKey{KeyAction::why, KeyHeld::plain, 'P', 0, 1, 'P', {"P", "P"},
              {"why the board cannot be cleared", "proč rozložení nejde dohrát"}},
    EditorKey{KeyAction::difficulty, KeyHeld::plain, 'N', 0, 1, 'N', {"N", "N"},
              {"how hard the board plays", "jak těžké je rozložení"}},
    EditorKey{KeyAction::save, KeyHeld::ctrl, 'S', 0, 1, 's', {"Ctrl+S", "Ctrl+S"}, {"<<", "<<"}},
    EditorKey{KeyAction::load, KeyHeld::ctrl, 'O', 0, 1, 'o', {"Ctrl+O", "Ctrl+O"}, {">>", ">>"}},
    EditorKey{KeyAction::larger, KeyHeld::ctrlAny, gui::vkOemPlus, gui::vkAdd, 1, '+', {"Ctrl+plus", "Ctrl+plus"}, scaleDoes},
    EditorKey{KeyAction::smaller, KeyHeld::ctrlAny, gui::vkOemMinus, gui::vkSubtract, 1, '-', {"Ctrl+minus", "Ctrl+minus"},
              scaleDoes},
    EditorKey{KeyAction::undo, KeyHeld::ctrl, 'Z', 0, 1, 'z', {"Ctrl+Z", "Ctrl+Z"},
              {"undo", "zpět", "undoes the last change", "vrátí poslední změnu"}},
    EditorKey{KeyAction::redo, KeyHeld::ctrl, 'Y', 0, 1, 'y', {"Ctrl+Y", "Ctrl+Y"}, redoDoes},
    EditorKey{KeyAction::redo, KeyHeld::ctrlShift, 'Z', 0, 1, 'Z', {"Ctrl+Shift+Z", "Ctrl+Shift+Z"}, redoDoes},
};

// Whether the state at a press suits a row. Ctrl with Alt suits none of the four, so AltGr, which
// Windows reports as that pair, does not set off a Ctrl key.
bool heldFits(KeyHeld wanted, gui::TShiftState held) {
    const bool ctrl = (held & gui::ssCtrl) != 0, alt = (held & gui::ssAlt) != 0;
    switch (wanted) {
        case KeyHeld::plain: return !ctrl && !alt;
        // The whole state is compared, not just the Ctrl bit: Ctrl+Shift+Z fails the undo row here
        // and goes on to the redo row.
        case KeyHeld::ctrl: return held == gui::ssCtrl;
        case KeyHeld::ctrlShift: return held == (gui::ssCtrl | gui::ssShift);
        case KeyHeld::ctrlAny: return ctrl && !alt;
    }
    return false;
}

}  // namespace

// Gives the plainest state that heldFits accepts for the same value, so ctrlAny yields Ctrl
// without Shift. The two switches must agree, or the fuzz target would press keys that the lookup
// does not find.
gui::TShiftState EditorKey::pressedWith() const {
    switch (held) {
        case KeyHeld::plain: return 0;
        case KeyHeld::ctrl:
        case KeyHeld::ctrlAny: return gui::ssCtrl;
        case KeyHeld::ctrlShift: return gui::ssCtrl | gui::ssShift;
    }
    return 0;
}

std::span<const EditorKey> editorKeys() { return keys; }

// The first row that fits both the state and the code wins. On null, `index` is left untouched.
const EditorKey* editorKeyOf(std::uint16_t code, gui::TShiftState held, int* index) {
    for (const EditorKey& k : keys) {
        if (!heldFits(k.held, held)) continue;
        for (std::uint16_t first : {k.code, k.keypad}) {
            // Zero means no keypad code; without that test a code of 0 would match every such row.
            // The run is half open: from '1' with count 7, '7' fits and '8' does not.
            if (first == 0 || code < first || code >= first + k.count) continue;
            // Counted from whichever run matched, so '3' in the top row and 3 on the keypad both
            // give 2.
            if (index) *index = code - first;
            return &k;
        }
    }
    return nullptr;
}
