// The backend without a display, part of ridgui itself: the modes the game runs and the tests
// need no window library, only a clock they move and dialogs answered from a script.
#include "platform/gui/headless.h"

#include <algorithm>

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
    const std::uint64_t end = clock + ms;
    for (std::uint64_t due = form.nextTimerDue(); due <= end && !form.closed(); due = form.nextTimerDue()) {
        clock = std::max(clock, due);
        form.fireTimers(clock);
    }
    clock = end;
}

HeadlessBackend& headless() {
    static HeadlessBackend instance;
    return instance;
}

Backend& headlessBackend() { return headless(); }

}  // namespace gui
