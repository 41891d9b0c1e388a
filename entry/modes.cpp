// The one place that reads the command line's mode words: each mode gets
// what it needs from here, the editor's form its mode and the generator's file.
#include "entry/modes.h"

#include <stdexcept>

#include "editor/Unit1.h"
#include "platform/gui/gui.h"
#include "platform/os/params.h"
#include "settings/inventory.h"
#include "settings/settings.h"

namespace {

// Re-deals a layout file in place, unseen: load it, then save it with a deal.
void runGenerator() {
    gui::setBackend(&gui::headlessBackend());
    TForm1 form(TForm1::Mode::generator);
    Form1 = &form;
    form.WindowState = gui::wsMinimized;
    form.plocha->Enabled = false;
    form.otevrit.FileName = platform::paramStr(2);
    form.nacist->Click();
    form.zapsat.FileName = platform::paramStr(2);
    form.ulozit->Click();
    Form1 = nullptr;
}

void runEditor() {
    gui::Backend* window = gui::windowBackend();
    if (!window) throw std::runtime_error("no window for the editor: this build has none, or its window module is missing");
    gui::setBackend(window);
    TForm1 form(TForm1::editorMode(platform::paramStr(2)));
    Form1 = &form;
    gui::Application.Run(form);
    Form1 = nullptr;
}

}  // namespace

int runModes() {
    gui::Application.Initialize();
    if (platform::paramCount() == 0) return 0;
    const std::string mode = platform::paramStr(1);
    if (mode == "init")
        takeInventory();
    else if (mode == "zmena")
        setSetting(platform::paramStr(2), platform::paramStr(3));
    else if (mode == "generator")
        runGenerator();
    else if (mode == RIDTOOL_ACCESS_CODE)
        runEditor();
    return 0;
}
