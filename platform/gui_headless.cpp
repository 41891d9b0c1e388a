/*
 * Replaces the display where there is none: dialogs take their answers from a queue, with an empty
 * queue or an empty answer meaning cancelled, and advance moves the clock by hand, firing timers
 * in order of due time.
 */
#include "platform/gui_headless.h"

namespace gui {

bool HeadlessBackend::executeDialog(TOpenDialog& dialog) {
    if (dialogAnswers.empty()) return false;
    std::optional<std::string> answer = std::move(dialogAnswers.front());
    dialogAnswers.pop_front();
    if (!answer) return false;
    dialog.FileName = *answer;
    return true;
}

// Without a display there is nobody to close the window: the loop closes it.
void HeadlessBackend::runMessageLoop(TForm& form) { form.Close(); }

void HeadlessBackend::advance(TForm& form, std::uint64_t ms) {
    std::uint64_t end = clock + ms;
    for (;;) {
        // Searched afresh after each tick, since a handler may change the timers.
        TTimer* next = nullptr;
        for (TTimer* t : form.timers())
            if (t->Enabled() && t->due() <= end && (!next || t->due() < next->due())) next = t;
        if (!next) break;
        clock = next->due();
        TTimer* t = next;
        Application.dispatch([&] { t->fire(clock); });
    }
    clock = end;
}

HeadlessBackend& headless() {
    static HeadlessBackend instance;
    return instance;
}

Backend& headlessBackend() { return headless(); }

}  // namespace gui
