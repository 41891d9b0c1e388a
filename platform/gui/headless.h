// The backend without a display: a clock that its user advances, dialogs that
// answer from a script, and errors kept for inspection.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/gui.h"

namespace gui {

class HeadlessBackend : public Backend {
public:
    std::uint64_t now() override { return clock; }
    bool executeDialog(TOpenDialog& dialog) override;
    void showError(const std::string& message) override { errors.push_back(message); }
    void showMessage(const std::string& title, const std::string& message) override {
        messages.push_back({title, message});
    }
    void runMessageLoop(TForm& form) override;

    // Moves the clock on, firing the form's timers in the order they fall due.
    void advance(TForm& form, std::uint64_t ms);

    std::uint64_t clock = 0;
    // Each Execute takes the next answer: a file name, or nothing for a cancel.
    std::deque<std::optional<std::string>> dialogAnswers;
    std::vector<std::string> errors;
    struct Message {
        std::string title, text;
    };
    std::vector<Message> messages;
};

HeadlessBackend& headless();

}  // namespace gui
