/*
 * Checks how the editor window is laid out and drawn, and how pointer input and errors pass
 * through it. The tests read control properties, compare pixels of the board picture, or render
 * the whole form to a bitmap and sample it. Some call Click() on a button directly, others send
 * pointerDown, pointerMove and pointerUp in form coordinates, where the board starts 32 pixels
 * from the left. place() works on the board's lists, so tests that look at outlines select a layer
 * afterwards to have the picture redrawn. The fixture builds a new form for each test, so no state
 * carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/gui/render.h"
#include "platform/os/os.h"
#include "tests/editor/editor_fixture.h"

using namespace editor_test;

namespace {

// One expected rectangle, in form coordinates. The name serves only to label a failure in the loop
// over the table.
struct Placed {
    const char* name;
    gui::TControl* control;
    int left, top, width, height;
};

}  // namespace

// The sizes depend on each other: the board starts at 32 and is 393 wide, which ends exactly at
// the client width of 425. Changing one of them means changing the others.
TEST_F(EditorTest, WindowAndFixedControlsAsLaidOut) {
    EXPECT_EQ(f().ClientWidth, 425);
    EXPECT_EQ(f().ClientHeight, 233);
    EXPECT_EQ(f().BorderStyle, gui::bsToolWindow);
    EXPECT_EQ(f().Position, gui::poScreenCenter);
    EXPECT_EQ(f().Font.Name, "MS Sans Serif");
    EXPECT_EQ(f().Font.Height, 11);
    const Placed fixed[] = {
        {"ulozit", f().ulozit, 0, 0, 25, 17},
        {"nacist", f().nacist, 0, 16, 25, 17},
        {"pridejKostku", f().pridejKostku, 0, 40, 25, 25},
        {"uberKostku", f().uberKostku, 0, 64, 25, 25},
        {"plocha", f().plocha, 32, 0, 393, 233},
    };
    for (const Placed& p : fixed) {
        SCOPED_TRACE(p.name);
        // Both sides are tuples of references, so one comparison covers the whole rectangle and no
        // member is copied.
        EXPECT_EQ(std::tie(p.control->Left, p.control->Top, p.control->Width, p.control->Height),
                  std::tie(p.left, p.top, p.width, p.height));
    }
    EXPECT_EQ(f().ulozit->Caption, "<<");
    EXPECT_EQ(f().nacist->Caption, ">>");
    EXPECT_EQ(f().pridejKostku->Caption, "+");
    EXPECT_EQ(f().uberKostku->Caption, "-");
    EXPECT_EQ(f().pridejKostku->Font.Height, 27);
    EXPECT_EQ(f().uberKostku->Font.Height, 27);
    EXPECT_EQ(f().plocha->Cursor, gui::crCross);
    // The bitmap is larger than the 393 by 233 pixels that show. It holds whole 13-pixel cells, 32
    // across (416) and 20 down (260), so drawing may run past the visible edge and still land in
    // the picture.
    EXPECT_EQ(f().plocha->Picture.Width(), 416);
    EXPECT_EQ(f().plocha->Picture.Height(), 260);
    EXPECT_EQ(f().otevrit.Filter, "Rid Oruvu (*.mjo)|*.mjo");
    EXPECT_EQ(f().zapsat.Filter, "Rid Oruvu (*.mjo)|*.mjo");
    EXPECT_TRUE(f().zapsat.isSaveDialog());
    EXPECT_FALSE(f().otevrit.isSaveDialog());
    EXPECT_FALSE(f().Caption.empty());
}

// Each row is one layer: a numbered button, and to its right a colour swatch with the hide toggle
// under it.
TEST_F(EditorTest, SevenRowLayerPanel) {
    const gui::TColor colours[] = {gui::clYellow, gui::clAqua,   gui::clBlue,   gui::clRed,
                                   gui::clSilver, gui::clLime, gui::clFuchsia};
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        TLayer& l = *board().layer(n);
        // Rows are 19 pixels apart, so layer 7 starts at 96 + 19 * 6 = 210 and its 17-pixel button
        // ends at 227, inside the client height of 233.
        const int top = 96 + 19 * (n - 1);
        EXPECT_EQ(std::tie(l.layerButton->Left, l.layerButton->Top, l.layerButton->Width, l.layerButton->Height),
                  std::make_tuple(0, top, 19, 17));
        EXPECT_EQ(l.layerButton->Caption, std::to_string(n));
        EXPECT_EQ(l.layerButton->Tag, n);
        EXPECT_EQ(l.layerButton->Font.Color, colours[n - 1]);
        // The current layer, 1 at the start, is marked by a button that is both disabled and flat.
        // The others are enabled and raised.
        EXPECT_EQ(l.layerButton->Enabled, n != 1);
        EXPECT_EQ(l.layerButton->Flat, n == 1);
        EXPECT_EQ(std::tie(l.swatch->Left, l.swatch->Top, l.swatch->Width, l.swatch->Height),
                  std::make_tuple(19, top, 6, 11));
        ASSERT_EQ(l.swatch->Picture.Width(), 6);
        ASSERT_EQ(l.swatch->Picture.Height(), 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 6; ++x) ASSERT_EQ(l.swatch->Picture.pixel(x, y), colours[n - 1]);
        // The toggle fills what the 11-pixel swatch leaves of the 17-pixel row, so 11 + 6 must
        // stay equal to the button's height.
        EXPECT_EQ(std::tie(l.hideButton->Left, l.hideButton->Top, l.hideButton->Width, l.hideButton->Height),
                  std::make_tuple(19, top + 11, 6, 6));
        EXPECT_TRUE(l.hideButton->Caption.empty());
        EXPECT_FALSE(l.hideButton->Flat);
    }
}

// Pins what the constructor leaves behind. No time has passed yet, so the cursor square must come
// from the construction itself and not from a blink tick.
TEST_F(EditorTest, StartState) {
    EXPECT_EQ(board().currentLayer, board().firstLayer);
    EXPECT_FALSE(f().pridejKostku->Enabled) << "add mode";
    EXPECT_TRUE(f().uberKostku->Enabled);
    EXPECT_FALSE(f().ulozit->Enabled);
    EXPECT_TRUE(f().nacist->Enabled);
    // 127 ms is the blink of add mode. The double-press timer has its interval set but stays off
    // until a press starts it.
    EXPECT_EQ(f().casovani->Interval(), 127u);
    EXPECT_TRUE(f().casovani->Enabled());
    EXPECT_EQ(f().dvojklik->Interval(), 511u);
    EXPECT_FALSE(f().dvojklik->Enabled());
    EXPECT_EQ(board().cursorCell, (TCell{1, 1}));
    EXPECT_TRUE(f().cursorShown);
    EXPECT_EQ(board().tileCount, 0);
    // Black board with the cursor square at (1, 1): pixels x 2 to 26, y 0 to 22.
    for (int y = 0; y < 233; ++y)
        for (int x = 0; x < 393; ++x) {
            // The square is 25 by 23 pixels while cells are 13 apart, so a cursor covers nearly
            // two columns and two rows, the space of one tile. The 2 on the left is the shift of
            // layer 1.
            const bool square = x >= 2 && x <= 26 && y <= 22;
            ASSERT_EQ(pixel(x, y), square ? gui::clWhite : gui::clBlack) << x << "," << y;
        }
}

TEST_F(EditorTest, LayerSelectionHideTogglesAndModes) {
    place(board(), 1, 5, 5);
    place(board(), 2, 9, 5);
    selectLayer(2);
    EXPECT_EQ(board().currentLayer->number, 2);
    EXPECT_TRUE(board().layer(1)->layerButton->Enabled);
    EXPECT_FALSE(board().layer(1)->layerButton->Flat);
    EXPECT_FALSE(board().layer(2)->layerButton->Enabled);
    EXPECT_TRUE(board().layer(2)->layerButton->Flat);
    // The horizontal shift is two pixels per layer number, so layer 2 gives 4.
    EXPECT_EQ(f().layerShift, 4);

    // Clicking the current layer's button only redraws.
    f().cursorShown = false;
    // Paints a square while the form believes none is shown. Nothing but a full redraw takes it
    // away, so the black pixel checked below proves that the click on the current layer redrew the
    // board.
    f().invertCursor({20, 10});
    selectLayer(2);
    EXPECT_FALSE(board().layer(2)->layerButton->Enabled);
    EXPECT_EQ(pixel(2 * 4 + 19 * 13 + 5, 9 * 13), gui::clBlack) << "redrawn";

    // Works out to 52 + 2 - 1 = 53. Row 5 begins at y = 52, so the sample at y = 60 lies on the
    // left edge of the tile's outline.
    const int layer1Left = (5 - 1) * 13 + 2 - 1;  // 1-pixel outline of layer 1
    EXPECT_EQ(pixel(layer1Left, 60), gui::clYellow);
    hideLayer(1);
    EXPECT_EQ(pixel(layer1Left, 60), gui::clBlack) << "a hidden layer is not drawn";
    EXPECT_EQ(board().currentLayer->number, 2);
    hideLayer(2);
    EXPECT_TRUE(form->hidden(*board().layer(2)));
    EXPECT_EQ(board().currentLayer->number, 2) << "hiding the current layer keeps it current";
    // With both layers that hold tiles hidden, every pixel must be black, which also means that
    // hiding leaves no cursor square in the picture.
    EXPECT_EQ(visible(), std::vector<gui::TColor>(393 * 233, gui::clBlack));
    hideLayer(1);
    EXPECT_EQ(pixel(layer1Left, 60), gui::clYellow);

    // No time is advanced from here to the last comparison, so a blink tick cannot change the
    // picture and any difference would come from the mode switch.
    const std::vector<gui::TColor> before = visible();
    removeMode();
    EXPECT_EQ(f().casovani->Interval(), 255u);
    EXPECT_TRUE(f().pridejKostku->Enabled);
    EXPECT_FALSE(f().uberKostku->Enabled);
    addMode();
    EXPECT_EQ(f().casovani->Interval(), 127u);
    EXPECT_FALSE(f().pridejKostku->Enabled);
    EXPECT_TRUE(f().uberKostku->Enabled);
    EXPECT_EQ(visible(), before) << "a mode switch draws nothing";
}

// After closing, the layer list is gone while the form object still exists. The input and the
// elapsed time that follow have no expectations of their own: they must simply not touch the freed
// board.
TEST_F(EditorTest, ClosingFreesTheBoardAndEndsInput) {
    for (int n = 1; n <= 7; ++n) place(board(), n, 3 + 2 * n, 4);
    f().Close();
    EXPECT_TRUE(f().closed());
    EXPECT_EQ(board().firstLayer, nullptr);
    f().pointerDown(100, 50, gui::TMouseButton::mbLeft);
    f().pointerUp(100, 50, gui::TMouseButton::mbLeft);
    advance(1000);
    f().Close();  // a second close changes nothing
}

// What a window shows: the form rendered by our own code.
TEST_F(EditorTest, RenderedFormShowsBoardPanelAndButtonLooks) {
    place(board(), 1, 3, 3);
    // Layer 1 is already current, so this changes no selection and only brings the placed tile
    // into the picture.
    selectLayer(1);
    gui::TBitmap shot;
    gui::renderForm(f(), shot);
    ASSERT_EQ(shot.Width(), 425);
    ASSERT_EQ(shot.Height(), 233);
    for (int y = 0; y < 233; ++y)
        for (int x = 0; x < 393; ++x) ASSERT_EQ(shot.pixel(32 + x, y), pixel(x, y)) << x << "," << y;
    for (int n = 1; n <= 7; ++n) {
        const int top = 96 + 19 * (n - 1);
        // The two samples are opposite corners of the 6 by 11 swatch, so a swatch drawn too small
        // or out of place fails.
        EXPECT_EQ(shot.pixel(19, top), board().layerColours[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(shot.pixel(24, top + 10), board().layerColours[static_cast<std::size_t>(n - 1)]);
        // The hide toggle below the swatch: raised, white top left, grey bottom right.
        EXPECT_EQ(shot.pixel(19, top + 11), gui::clWhite);
        EXPECT_EQ(shot.pixel(24, top + 16), gui::clGray);
    }
    // The panel ends at x = 25 and the board begins at 32, so x = 28 must show the plain form.
    EXPECT_EQ(shot.pixel(28, 100), gui::clBtnFace) << "the gap between panel and board";

    // Renders again on each call, because the look depends on the button's state at that moment.
    // The top left and bottom right pixels are enough to tell raised, pushed in and flat apart.
    auto frameOf = [&](const gui::TSpeedButton& b) {
        gui::renderForm(f(), shot);
        return std::make_pair(shot.pixel(b.Left, b.Top), shot.pixel(b.Left + b.Width - 1, b.Top + b.Height - 1));
    };
    const auto& nacist = *f().nacist;
    EXPECT_EQ(frameOf(nacist), std::make_pair(gui::clWhite, gui::clGray)) << "raised";
    f().pointerDown(10, 20, gui::TMouseButton::mbLeft);
    EXPECT_EQ(frameOf(nacist), std::make_pair(gui::clGray, gui::clWhite)) << "pushed in while held";
    // The button is still held, but the pointer has left it, so it must be drawn raised again
    // before the release.
    f().pointerMove(300, 100);
    EXPECT_EQ(frameOf(nacist), std::make_pair(gui::clWhite, gui::clGray));
    f().pointerUp(300, 100, gui::TMouseButton::mbLeft);
    const auto& layer1 = *board().layer(1)->layerButton;
    EXPECT_EQ(frameOf(layer1), std::make_pair(gui::clBtnFace, gui::clBtnFace)) << "flat: no frame";

    // Captions: the enabled "-" in black, the disabled "+" greyed.
    auto colours = [&](const gui::TSpeedButton& b) {
        // Collects the colours inside the one-pixel frame. The frame has to be left out, since its
        // white and grey would look like those of a disabled caption.
        std::set<gui::TColor> seen;
        gui::renderForm(f(), shot);
        for (int y = b.Top + 1; y < b.Top + b.Height - 1; ++y)
            for (int x = b.Left + 1; x < b.Left + b.Width - 1; ++x) seen.insert(shot.pixel(x, y));
        return seen;
    };
    EXPECT_EQ(colours(*f().uberKostku), (std::set<gui::TColor>{gui::clBtnFace, gui::clBlack}));
    // A disabled caption uses two colours, grey and white, which is how it differs from a
    // single-coloured enabled one.
    EXPECT_EQ(colours(*f().pridejKostku), (std::set<gui::TColor>{gui::clBtnFace, gui::clGray, gui::clWhite}));
    EXPECT_EQ(colours(*board().layer(3)->layerButton), (std::set<gui::TColor>{gui::clBtnFace, gui::clBlue}));
    EXPECT_EQ(gui::captionWidth("<<", f().ulozit->Font), 11);
    EXPECT_EQ(gui::captionWidth("+", f().pridejKostku->Font), 15);
}

// Relative luminance and the contrast of two colours, 1 to 21.
double contrast(gui::TColor a, gui::TColor b) {
    // Red is the lowest byte of a colour here and blue the third, so the weights go in that order.
    // The 0.05 is added inside the luminance, which keeps the divisor above zero: white against
    // black gives 1.05 / 0.05 = 21.
    auto lum = [](gui::TColor c) {
        auto lin = [](unsigned v) {
            const double s = v / 255.0;
            // The sRGB curve is linear near black and a power function above it, hence the two
            // cases.
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c & 0xFF) + 0.7152 * lin((c >> 8) & 0xFF) + 0.0722 * lin((c >> 16) & 0xFF) + 0.05;
    };
    return std::max(lum(a), lum(b)) / std::min(lum(a), lum(b));
}

// The current layer's button is skipped because it is disabled and its caption greyed. Running
// once with layer 1 current and once with layer 7 still gets each of the seven numbers checked at
// least once.
TEST_F(EditorTest, LayerNumbersAndHiddenTogglesStandOutFromThePanel) {
    gui::TBitmap shot;
    for (int current : {1, 7}) {
        selectLayer(current);
        gui::renderForm(f(), shot);
        for (int n = 1; n <= 7; ++n) {
            if (n == current) continue;
            SCOPED_TRACE(::testing::Message() << "layer " << n);
            const gui::TSpeedButton& b = *board().layer(n)->layerButton;
            const gui::TColor colour = board().layerColours[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(b.Font.Color, colour);
            // The number keeps the layer's colour, and at least as many pixels
            // as its glyph has stand out from the face 3 : 1 or more.
            int inColour = 0, standingOut = 0;
            // Stays inside the frame, whose grey and white pixels would otherwise count as
            // standing out even with no number drawn.
            for (int y = b.Top + 1; y < b.Top + b.Height - 1; ++y)
                for (int x = b.Left + 1; x < b.Left + b.Width - 1; ++x) {
                    // Each comparison yields 0 or 1, so the sums are pixel counts. They are kept
                    // apart because a pale layer colour may be present in enough pixels and yet
                    // not stand out.
                    inColour += shot.pixel(x, y) == colour;
                    standingOut += contrast(shot.pixel(x, y), gui::clBtnFace) >= 3.0;
                }
            EXPECT_GE(inColour, 10);
            EXPECT_GE(standingOut, 10);
        }
    }

    // A hidden layer's flat toggle: sunken and dark, not the bare panel.
    hideLayer(4);
    gui::renderForm(f(), shot);
    const gui::TSpeedButton& hidden = *board().layer(4)->hideButton;
    const int x = hidden.Left, y = hidden.Top;
    EXPECT_EQ(shot.pixel(x, y), gui::clGray);
    EXPECT_EQ(shot.pixel(x + 5, y + 5), gui::clWhite);
    // Two pixels in from the corner lies past the frame, so this tests the fill of the toggle and
    // not its edge.
    EXPECT_EQ(shot.pixel(x + 2, y + 2), gui::clGray);
    EXPECT_GE(contrast(shot.pixel(x + 2, y + 2), gui::clBtnFace), 2.0);
    const gui::TSpeedButton& shown = *board().layer(3)->hideButton;
    EXPECT_EQ(shot.pixel(shown.Left, shown.Top), gui::clWhite) << "a shown layer's toggle stays raised";
    EXPECT_EQ(shot.pixel(shown.Left + 2, shown.Top + 2), gui::clBtnFace);
}

// A good save comes first, so that the later caption is a real change and the single recorded
// error can only belong to the second save.
TEST_F(EditorTest, AFailedSaveSaysTheFileWasNotWritten) {
    place(board(), 1, 2, 2);
    place(board(), 1, 4, 2);
    // The process number in the name keeps test runs at the same time from using each other's
    // files.
    const std::string stem = platform::exeFolder() + "unwritten-" + std::to_string(platform::processId());
    gui::headless().dialogAnswers.push_back(stem + ".mjo");
    // dispatch() stands in for the message loop: an error that leaves the handler is recorded
    // there instead of ending the test.
    gui::Application.dispatch([&] { f().ulozit->Click(); });
    ASSERT_EQ(f().Caption, "Vse probehlo vporadku");
    std::filesystem::remove(stem + ".mjo");
    // A folder of that name in the game folder: it passes the checks, and the write fails.
    std::filesystem::create_directory(stem + "-folder.mjo");
    gui::headless().dialogAnswers.push_back(stem + "-folder.mjo");
    gui::Application.dispatch([&] { f().ulozit->Click(); });
    std::filesystem::remove(stem + "-folder.mjo");
    EXPECT_EQ(f().Caption, "Soubor nebyl zapsan");
    EXPECT_EQ(gui::headless().errors.size(), 1u) << "the error box is still shown";
}

TEST_F(EditorTest, PointerOnTheFormReachesTheBoardAndTheButtons) {
    // Over the board at its pixel (20, 18): cell (2, 2) on layer 1, then a click places there.
    f().pointerMove(32 + 20, 18);
    // Layer 1 is shifted by 2, so the column is (20 - 2) / 13 + 1 = 2 and the row is 18 / 13 + 1 =
    // 2, both rounded down.
    EXPECT_EQ(board().cursorCell, (TCell{2, 2}));
    f().pointerDown(32 + 20, 18, gui::TMouseButton::mbLeft);
    f().pointerUp(32 + 20, 18, gui::TMouseButton::mbLeft);
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 2, 2}}));
    // "-" by the pointer, then layer 3's button.
    f().pointerDown(10, 70, gui::TMouseButton::mbLeft);
    f().pointerUp(10, 70, gui::TMouseButton::mbLeft);
    EXPECT_FALSE(f().addMode());
    // Layer 3's row starts at 96 + 38 = 134. Its button covers x 0 to 18, and its toggle x 19 to
    // 24 from y = 145, so this point and the one at (21, 147) hit different controls.
    f().pointerDown(8, 96 + 38 + 5, gui::TMouseButton::mbLeft);
    f().pointerUp(8, 96 + 38 + 5, gui::TMouseButton::mbLeft);
    EXPECT_EQ(board().currentLayer->number, 3);
    // The hide toggle of layer 3.
    f().pointerDown(21, 96 + 38 + 13, gui::TMouseButton::mbLeft);
    f().pointerUp(21, 96 + 38 + 13, gui::TMouseButton::mbLeft);
    EXPECT_TRUE(form->hidden(*board().layer(3)));
}

TEST_F(EditorTest, ASecondButtonHeldWithTheFirstIsASecondPress) {
    // Remove mode over a tile: the left press starts the double-press window,
    // the right one makes it a double press, which removes nothing.
    place(board(), 1, 2, 2);
    selectLayer(1);
    removeMode();
    f().pointerMove(32 + 20, 5);
    f().pointerMove(32 + 20, 18);
    ASSERT_EQ(f().casovani->Interval(), 63u);
    f().pointerDown(32 + 20, 18, gui::TMouseButton::mbLeft);
    // The left button has not been released. The second press alone, inside the window, is what
    // makes the double press.
    f().pointerDown(32 + 20, 18, gui::TMouseButton::mbRight);
    EXPECT_TRUE(f().doublePress);
    EXPECT_FALSE(f().casovani->Enabled());
    f().pointerUp(32 + 20, 18, gui::TMouseButton::mbRight);
    EXPECT_TRUE(f().addMode()) << "the double press ended";
    EXPECT_TRUE(f().casovani->Enabled());
    // The left button still holds the board: a move outside reaches it, and
    // its release is a click of its own.
    f().pointerMove(-30, 300);
    // In board coordinates the pointer is at (-62, 300). The column is held at 1, while the row is
    // free to leave the visible area: 300 / 13 + 1 gives 24.
    EXPECT_EQ(board().cursorCell, (TCell{1, 24}));
    f().pointerUp(-30, 300, gui::TMouseButton::mbLeft);
    // The right button's release brought add mode, so the left one's release places a tile, and
    // the tile at (2, 2) is still there.
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 2, 2}, {1, 1, 24}}));
    f().pointerMove(-30, -30);
    f().pointerMove(32 + 100, 100);
    // (100 - 2) / 13 + 1 and 100 / 13 + 1 both round down to 8.
    EXPECT_EQ(board().cursorCell, (TCell{8, 8})) << "the board no longer holds the pointer";
}

// The press is on the load button and the dialog answers with a path that cannot be opened. No
// dispatch() is needed here, as the form's own pointer entry points record the error.
TEST_F(EditorTest, AnErrorInsideAHandlerIsShownAndTheEditorGoesOn) {
    gui::headless().dialogAnswers.push_back(std::string("/nonexistent-folder/none.mjo"));
    f().pointerDown(10, 20, gui::TMouseButton::mbLeft);
    f().pointerUp(10, 20, gui::TMouseButton::mbLeft);
    ASSERT_EQ(gui::headless().errors.size(), 1u);
    f().pointerMove(32 + 20, 18);
    f().pointerDown(32 + 20, 18, gui::TMouseButton::mbLeft);
    f().pointerUp(32 + 20, 18, gui::TMouseButton::mbLeft);
    // Placing a tile afterwards shows that the failed load left neither a held button nor a broken
    // board behind.
    EXPECT_EQ(tiles(board()), (std::vector<Tile>{{1, 2, 2}}));
}
