/*
 * Pins down how the gui layer draws, keeps time and hands out pointer events, all on the headless
 * backend with no window. The drawing tests paint on a black bitmap, collect the pixels of one
 * colour with pixelsOf and compare them with a set built by box, so a stray pixel fails as surely
 * as a missing one. The other tests feed pointer events or clock time to a form and count the
 * handler calls that result. The backend's clock and error list are shared, so a test that reads
 * the errors clears them first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/headless.h"

using namespace gui;

namespace {

std::set<std::pair<int, int>> pixelsOf(const TBitmap& b, TColor c) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.pixel(x, y) == c) out.emplace(x, y);
    return out;
}

// Both corners belong to the box, unlike the corners given to Rectangle, which lie outside the
// filled area when the pen is clear.
std::set<std::pair<int, int>> box(int x1, int y1, int x2, int y2) {  // inclusive
    std::set<std::pair<int, int>> out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out.emplace(x, y);
    return out;
}

// With a clear pen the fill stops one short of the right and bottom edges, so w + 1 and h + 1 are
// needed to reach the last column and row. The clear pen and black brush stay set on the returned
// bitmap, and the rectangle tests rely on that pen.
TBitmap blackBitmap(int w, int h) {
    TBitmap b(w, h);
    b.Canvas().Pen.Style = psClear;
    b.Canvas().Brush.Color = clBlack;
    b.Canvas().Rectangle(0, 0, w + 1, h + 1);
    return b;
}

}  // namespace

TEST(Canvas, ClearPenRectangleFillsOneLessEachWayAndClips) {
    TBitmap b = blackBitmap(20, 20);
    EXPECT_EQ(pixelsOf(b, clBlack).size(), 400u) << "(0,0)-(w+1,h+1) covers the whole bitmap";
    TCanvas& c = b.Canvas();
    c.Brush.Color = clRed;
    // The fill runs from the first corner to two less than the second: x 3 to 10 - 2 = 8, y 4 to 8
    // - 2 = 6. The next rectangle ends at (0, 1) by the same rule, and its negative part is cut
    // off.
    c.Rectangle(3, 4, 10, 8);
    EXPECT_EQ(pixelsOf(b, clRed), box(3, 4, 8, 6));
    c.Brush.Color = clLime;
    c.Rectangle(-5, -5, 2, 3);
    EXPECT_EQ(pixelsOf(b, clLime), box(0, 0, 0, 1));
}

TEST(Canvas, NotXorWithABlackBrushInvertsAndASecondRectangleRestores) {
    TBitmap b = blackBitmap(12, 12);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clYellow;
    c.Rectangle(0, 0, 6, 6);
    // Has to be a copy of the pixels, since b is painted twice more before the two are compared.
    const TBitmap before = b;
    // This mode gives not (old xor brush). With a black brush, which is 0, that is the plain
    // inverse of the old pixel, so painting the same area twice brings it back.
    c.Pen.Mode = pmNotXor;
    c.Brush.Color = clBlack;
    c.Rectangle(2, 2, 10, 10);
    EXPECT_EQ(b.pixel(3, 3), 0xFF0000u) << "yellow inverts to blue";
    EXPECT_EQ(b.pixel(7, 7), clWhite) << "black inverts to white";
    EXPECT_EQ(b.pixel(9, 9), clBlack) << "outside the 2..8 square";
    c.Rectangle(2, 2, 10, 10);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(b.pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

TEST(Canvas, LinesCoverTheirStartAndLeaveOutTheirEnd) {
    struct Case {
        int x0, y0, x1, y1, width;
        std::set<std::pair<int, int>> covered;
    };
    // The end point is left out in both directions: from x 2 to 6 the line covers 2 to 5, and from
    // 6 to 2 it covers 3 to 6. In the wide lines the extra row changes sides with the direction: y
    // 4 going right, y 2 going left.
    const Case cases[] = {
        {2, 3, 6, 3, 1, box(2, 3, 5, 3)},
        {6, 3, 2, 3, 1, box(3, 3, 6, 3)},
        {4, 1, 4, 5, 1, box(4, 1, 4, 4)},
        // Two pixels wide: the second row or column on the right of the travel.
        {2, 3, 6, 3, 2, box(2, 3, 5, 4)},
        {6, 3, 2, 3, 2, box(3, 2, 6, 3)},
        {4, 1, 4, 5, 2, box(3, 1, 4, 4)},
        {4, 5, 4, 1, 2, box(4, 2, 5, 5)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1 << " w" << k.width);
        TBitmap b = blackBitmap(10, 10);
        TCanvas& c = b.Canvas();
        // Replaces the clear pen left by blackBitmap, with which the line would not show.
        c.Pen = TPen{clAqua, k.width, psSolid, pmCopy};
        c.MoveTo(k.x0, k.y0);
        c.LineTo(k.x1, k.y1);
        EXPECT_EQ(pixelsOf(b, clAqua), k.covered);
    }
}

TEST(Canvas, AClosedClockwisePathOfWidthTwoStaysInsideItsCorners) {
    TBitmap b = blackBitmap(20, 20);
    TCanvas& c = b.Canvas();
    c.Pen = TPen{clRed, 2, psSolid, pmCopy};
    // Clockwise, the right of the travel is the inside, so the second pixel row of each side falls
    // inward. The end that one side leaves out is covered by the start of the next, which closes
    // the corners.
    c.MoveTo(3, 4);
    c.LineTo(12, 4);
    c.LineTo(12, 15);
    c.LineTo(3, 15);
    c.LineTo(3, 4);
    std::set<std::pair<int, int>> frame = box(3, 4, 12, 15);
    // Taking out x 5 to 10 and y 6 to 13 leaves a frame two pixels thick on each side.
    for (const auto& p : box(5, 6, 10, 13)) frame.erase(p);
    EXPECT_EQ(pixelsOf(b, clRed), frame);
}

TEST(Timer, SettingTheSameIntervalKeepsThePeriod) {
    auto& clock = headless();
    TForm form;
    int ticks = 0;
    TTimer t(&form);
    t.SetInterval(100);
    t.OnTimer = [&](TObject*) { ++ticks; };
    clock.advance(form, 60);
    // 60 ms have passed. Had the period started again here, the next 40 would bring no tick; as it
    // did not, 60 + 40 reach 100 and one comes.
    t.SetInterval(100);
    clock.advance(form, 40);
    EXPECT_EQ(ticks, 1) << "the same interval did not restart the period";
    clock.advance(form, 60);
    // Again 60 ms are gone, more than the new interval, and still no tick is due at once: the 50
    // count from here, so 49 bring none and one more brings it.
    t.SetInterval(50);
    clock.advance(form, 49);
    EXPECT_EQ(ticks, 1) << "a new interval restarts the period";
    clock.advance(form, 1);
    EXPECT_EQ(ticks, 2);
    t.SetEnabled(false);
    clock.advance(form, 500);
    EXPECT_EQ(ticks, 2);
}

TEST(SpeedButton, AClickFromCodeRunsEvenWhenDisabledThePointerOnlyWhenEnabled) {
    TForm form;
    form.ClientWidth = 100;
    form.ClientHeight = 50;
    auto* b = form.add<TSpeedButton>();
    b->SetBounds(10, 10, 20, 10);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    // Click() does not look at Enabled, while the pointer path does. Code that calls Click() must
    // decide for itself whether the button may act.
    b->Enabled = false;
    b->Click();
    EXPECT_EQ(clicks, 1);
    form.pointerDown(15, 15, TMouseButton::mbLeft);
    form.pointerUp(15, 15, TMouseButton::mbLeft);
    EXPECT_EQ(clicks, 1);
    b->Enabled = true;
    form.pointerDown(15, 15, TMouseButton::mbLeft);
    EXPECT_TRUE(b->Pushed);
    form.pointerMove(50, 40);
    EXPECT_FALSE(b->Pushed) << "pushed only while the pointer is over it";
    form.pointerUp(50, 40, TMouseButton::mbLeft);
    EXPECT_EQ(clicks, 1) << "released elsewhere: no click";
    form.pointerDown(15, 15, TMouseButton::mbLeft);
    // The button covers x 10 to 29 and y 10 to 19, so (29, 19) is its last pixel and a release
    // there still clicks.
    form.pointerUp(29, 19, TMouseButton::mbLeft);
    EXPECT_EQ(clicks, 2);
}

TEST(Image, APressKeepsThePointerUntilItsRelease) {
    TForm form;
    form.ClientWidth = 200;
    form.ClientHeight = 100;
    auto* image = form.add<TImage>();
    image->SetBounds(32, 0, 100, 50);
    std::vector<std::pair<int, int>> moves;
    int downs = 0, ups = 0;
    image->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    image->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.emplace_back(x, y); };
    image->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    form.pointerMove(150, 80);
    EXPECT_TRUE(moves.empty()) << "not over the image, nothing held";
    form.pointerMove(40, 10);
    form.pointerDown(40, 10, TMouseButton::mbRight);
    form.pointerMove(-20, -5);
    form.pointerMove(500, 300);
    form.pointerUp(500, 300, TMouseButton::mbRight);
    form.pointerMove(-20, -5);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // Positions are relative to the image's left edge at 32, and go negative or past its size
    // while the button is held: -20 - 32 = -52 and 500 - 32 = 468. The moves before the press at
    // (150, 80) and after the release are missing because nothing held the pointer.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{8, 10}, {-52, -5}, {468, 300}}));
    EXPECT_EQ(form.cursorAt(40, 10), crDefault);
    image->Cursor = crCross;
    EXPECT_EQ(form.cursorAt(40, 10), crCross);
    EXPECT_EQ(form.cursorAt(10, 10), crDefault);
}

TEST(Image, EveryButtonReachesTheImageAndThePointerStaysUntilTheLastRelease) {
    TForm form;
    form.ClientWidth = 200;
    form.ClientHeight = 100;
    auto* image = form.add<TImage>();
    image->SetBounds(32, 0, 100, 50);
    auto* button = form.add<TSpeedButton>();
    button->SetBounds(0, 60, 20, 20);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    std::vector<std::string> events;
    auto name = [](TMouseButton b) { return b == TMouseButton::mbLeft ? "left" : b == TMouseButton::mbRight ? "right" : "middle"; };
    image->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) { events.push_back(std::string("down ") + name(b)); };
    image->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { events.push_back("move " + std::to_string(x) + "," + std::to_string(y)); };
    image->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int, int) { events.push_back(std::string("up ") + name(b)); };

    form.pointerDown(40, 10, TMouseButton::mbLeft);
    form.pointerDown(10, 70, TMouseButton::mbRight);  // over the button: still the image's
    form.pointerDown(10, 70, TMouseButton::mbRight);  // a second report of a held button counts once
    form.pointerUp(10, 70, TMouseButton::mbMiddle);   // never pressed: nothing
    form.pointerUp(10, 70, TMouseButton::mbRight);
    form.pointerMove(-20, -5);
    // The right button is already up, but the left one still holds the pointer, so the move before
    // this went to the image. This release ends the hold, and the same move afterwards is not
    // reported.
    form.pointerUp(-20, -5, TMouseButton::mbLeft);
    form.pointerMove(-20, -5);
    EXPECT_EQ(events, (std::vector<std::string>{"down left", "down right", "up right", "move -52,-5", "up left"}));

    // A button held by two buttons clicks once, at the last release over it.
    form.pointerDown(10, 70, TMouseButton::mbLeft);
    form.pointerDown(10, 70, TMouseButton::mbMiddle);
    form.pointerUp(10, 70, TMouseButton::mbLeft);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->Pushed);
    form.pointerUp(10, 70, TMouseButton::mbMiddle);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Pushed);
}

TEST(Application, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
    // Errors of earlier tests would otherwise stay in the list compared at the end.
    headless().errors.clear();
    TForm form;
    form.ClientWidth = 50;
    form.ClientHeight = 50;
    auto* b = form.add<TSpeedButton>();
    b->SetBounds(0, 0, 50, 50);
    int clicks = 0;
    b->OnClick = [&](TObject*) {
        // Only the first click throws. The second one shows that the button and the form still
        // work after the error.
        if (++clicks == 1) throw std::runtime_error("Soubor nelze otevrit");
    };
    for (int i = 0; i < 2; ++i) {
        // The clicks have to come through the pointer: there the error is caught and its message
        // kept.
        form.pointerDown(5, 5, TMouseButton::mbLeft);
        form.pointerUp(5, 5, TMouseButton::mbLeft);
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(headless().errors, std::vector<std::string>{"Soubor nelze otevrit"});
}
