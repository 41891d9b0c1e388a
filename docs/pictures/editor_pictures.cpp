// The pictures of the authors' guide: the editor driven through the guide's
// steps on the headless backend, each step rendered by the window's own
// drawing code, as a window shows it. Writes PNGs into the folder given, and
// the layout saved on the way as moje.mjo beside this program (the editor
// saves only into its game folder). Last, a second window shows the mirror
// axes and the keys.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "editor/Unit1.h"
#include "platform/gui/headless.h"
#include "platform/gui/render.h"
#include "platform/os/params.h"
#include "platform/os/os.h"
#include "ridlayout/picture.h"

namespace {

// The board's picture stands right of the layer panel.
constexpr int boardLeft = 32;

class Author {
public:
    explicit Author(std::string out) : out_(std::move(out)) {}

    // The pointer over a cell of the current layer, then a press and release
    // long after the last one, so that it counts as a single click.
    void clickCell(int column, int row) {
        moveToCell(column, row);
        wait(600);
        press();
        release();
    }
    void moveToCell(int column, int row) {
        const int layer = form.board.currentLayer->number;
        x_ = boardLeft + 2 * layer + (column - 1) * 13;
        y_ = (row - 1) * 13;
        form.pointerMove(x_, y_);
    }
    void press() { form.pointerDown(x_, y_, gui::TMouseButton::mbLeft); }
    void release() { form.pointerUp(x_, y_, gui::TMouseButton::mbLeft); }
    void wait(std::uint64_t ms) { gui::headless().advance(form, ms); }
    void selectLayer(int n) { form.board.layer(n)->layerButton->Click(); }
    void hideLayer(int n) { form.board.layer(n)->hideButton->Click(); }
    void key(std::uint16_t k, gui::TShiftState held = 0) { form.keyDown(k, held); }

    void shoot(const std::string& name) {
        gui::TBitmap shot;
        gui::renderForm(form, shot);
        ridlayout::Image image;
        image.width = shot.Width();
        image.height = shot.Height();
        gui::toRgb(shot, image.rgb);
        std::ofstream(out_ + "/" + name, std::ios::binary) << ridlayout::encodePng(image);
        std::printf("%s/%s  %s\n", out_.c_str(), name.c_str(), form.shownCaption().c_str());
    }

    TForm1 form;

private:
    std::string out_;
    int x_ = 0, y_ = 0;
};

// The guide's steps, saved as moje.mjo; true when the save succeeded.
bool guideSteps(const std::string& out) {
    Author a(out);
    a.shoot("editor-start.png");

    // Layer 1: a block of four by three tiles, two grid units apart.
    for (int row = 2; row <= 6; row += 2)
        for (int column = 2; column <= 8; column += 2) a.clickCell(column, row);
    a.shoot("editor-layer1.png");

    // Layer 2 on top, between the tiles below; layer 3 crowns it.
    a.selectLayer(2);
    for (int row = 3; row <= 5; row += 2)
        for (int column = 3; column <= 7; column += 2) a.clickCell(column, row);
    a.selectLayer(3);
    a.clickCell(4, 4);
    a.clickCell(6, 4);
    a.wait(300);
    a.shoot("editor-layers.png");

    // A tile too many, taken off again in remove mode: the cursor blinks fast on it.
    a.clickCell(8, 4);
    a.form.uberKostku->Click();
    a.moveToCell(9, 5);
    a.moveToCell(8, 4);
    a.wait(70);
    a.shoot("editor-remove.png");
    a.wait(600);
    a.press();
    a.release();

    // Saved into the game folder: here, this program's folder.
    gui::headless().dialogAnswers.push_back(platform::exeFolder() + "moje.mjo");
    a.form.ulozit->Click();
    std::printf("saved: %s\n", a.form.Caption.c_str());
    return a.form.Caption == "Vse probehlo vporadku";
}

// A frame laid with both mirror axes on an empty board, where they cross in
// the window's middle (column 15, row 9): each click lays up to four tiles.
void symmetrySteps(const std::string& out) {
    Author a(out);
    for (int i = 0; i < 3; ++i) a.key('S');
    for (const auto& [column, row] : {std::pair{11, 5}, {13, 5}, {15, 5}, {11, 7}, {11, 9}}) a.clickCell(column, row);
    // Layer 2 from the keyboard: its key, the arrows from where the pointer
    // last was, and Space for the click.
    a.key('2');
    a.moveToCell(11, 5);
    a.key(gui::vkRight);
    a.key(gui::vkDown);
    a.key(gui::vkSpace);
    a.wait(300);
    a.shoot("editor-symmetry.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    platform::setParams({argv[0], "editor"});
    const bool saved = guideSteps(argv[1]);
    symmetrySteps(argv[1]);
    return saved ? 0 : 1;
}
