// The editor's keys, each once: FormKeyDown dispatches by this table, the
// fuzz target presses its keys, and a test holds the users' texts against it,
// so that a key added here is one that nothing can leave out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gui/gui.h"

enum class KeyAction { left, right, up, down, click, layer, hide, symmetry, axis, why, difficulty, save, load, larger, smaller, undo, redo };

// Which of Ctrl, Alt and Shift a key wants.
enum class KeyHeld {
    plain,      // neither Ctrl nor Alt; Shift or not (the Czech layout types the digits with it)
    ctrl,       // Ctrl alone
    ctrlShift,  // Ctrl and Shift
    ctrlAny,    // Ctrl without Alt, Shift or not: Ctrl and + wants Shift on many layouts
};

// Words as the English and the Czech texts put them; `brief...` where the
// archive's short texts (packaging/) put them otherwise.
struct KeyWords {
    std::string_view english, czech;
    std::string_view briefEnglish = {}, briefCzech = {};
};

struct EditorKey {
    KeyAction action;
    KeyHeld held;
    std::uint16_t code;        // the virtual-key code; the layer keys are `count` codes from it
    std::uint16_t keypad = 0;  // the same key's code on the keypad, if it has one there
    int count = 1;
    char letter = 0;  // its name in the editor's event scripts (fuzz/editor_check.cpp), letter + i for code + i
    KeyWords name;    // the key
    KeyWords does;    // what it does

    // The state of Shift, Alt and Ctrl that a press of the key is made with.
    gui::TShiftState pressedWith() const;
};

std::span<const EditorKey> editorKeys();

// The key for a code pressed with those of Shift, Alt and Ctrl held; null
// when it is none of the editor's. `index` gets the code's place in its run:
// layer index + 1 for the layer keys.
const EditorKey* editorKeyOf(std::uint16_t code, gui::TShiftState held, int* index = nullptr);
