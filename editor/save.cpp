// TForm1's save, `ulozitClick` ("<<", or at once in "generator"): the target
// checked, the layout composed and written; a handler of the form, over the
// composition that layoutfile/ keeps for the authors' import too.
#include "editor/Unit1.h"
#include "layoutfile/compose.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"

void TForm1::ulozitClick(gui::TObject*) {
    if (!generator() && !checkSaveTarget()) return;
    std::string text;
    switch (composeLayout(board, dealtSaves(), random, text)) {
        case LayoutProblem::none:
            break;
        case LayoutProblem::tileCount:
            Caption = "Nepovoleny pocet kostek";
            return;
        case LayoutProblem::unclearable:
            Caption = "Neexistuje reseni";
            return;
        case LayoutProblem::gaveUp:  // not proven either way: the file stays as it was
            Caption = "Reseni nenalezeno vcas";
            return;
    }
    try {
        platform::replaceFile(zapsat.FileName, text);
    } catch (...) {
        // The error box says why; the caption must not keep an older success.
        if (!generator()) Caption = "Soubor nebyl zapsan";
        throw;
    }
    // Only a file that is really on disk is reported as saved.
    Caption = "Vse probehlo vporadku";
}

bool TForm1::checkSaveTarget() {
    if (!zapsat.Execute()) return false;
    if (platform::lowerAscii(platform::extractFileExt(zapsat.FileName)) != ".mjo") zapsat.FileName += ".mjo";
    if (platform::lowerAscii(platform::extractFilePath(zapsat.FileName)) != platform::lowerAscii(platform::exeFolder())) {
        Caption = "Zapisujete do adresare, ze ktereho nemuze Flash cist";
        return false;
    }
    auto attributes = platform::fileAttributes(zapsat.FileName);
    if (attributes == platform::FileAttributes::readOnly || attributes == platform::FileAttributes::unreadable) {
        Caption = "Chybne atributy souboru";
        return false;
    }
    otevrit.FileName.clear();
    return true;
}
