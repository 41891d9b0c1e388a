// TForm1's making and its buttons: FormCreate, FormClose, the layer panel
// (selectLayerClick, hideLayerClick) and the modes "+" and "-"; the window's life.
#include "editor/Unit1.h"

#include <string>
#include <utility>

#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/random.h"

// The constructor makes the fixed controls, hooks the board's changes to boardChanged and ends by
// running FormCreate, which adds a button, a swatch and a hide toggle for each layer and puts the
// form in its starting state. From then on clicks go through small setters that keep a stored
// state and its buttons in step. A change of the board comes back through boardChanged, which
// either draws one outline or presses a layer's button, and that press selects the layer and
// redraws the board. The board must have its layers whenever these handlers run.
TForm1* Form1 = nullptr;

namespace {

constexpr const char* layoutFilter = "Rid Oruvu (*.mjo)|*.mjo";

// Takes the form's font as it stands, so the constructor sets Font before it makes the first
// button.
gui::TSpeedButton* button(TForm1& form, int left, int top, int width, int height, std::string caption) {
    auto* b = form.add<gui::TSpeedButton>();
    b->SetBounds(left, top, width, height);
    b->Caption = std::move(caption);
    b->Font = form.Font;
    return b;
}

}  // namespace

// Only the whole word matches, so an empty view or any other word gives the plain editor.
TForm1::Mode TForm1::editorMode(std::string_view wordAfterAccessWord) {
    return platform::lowerAscii(wordAfterAccessWord) == "lokal" ? Mode::editorLokal : Mode::editor;
}

TForm1::TForm1(Mode mode) : mode_(mode) {
    ClientWidth = 425;
    ClientHeight = 233;
    BorderStyle = gui::bsToolWindow;
    Position = gui::poScreenCenter;
    Font.Name = "MS Sans Serif";
    Font.Height = 11;
    Caption = "Rid Oruvu";

    ulozit = button(*this, 0, 0, 25, 17, "<<");
    // Comes after ulozit is made, because offerSave sets that button's Enabled.
    offerSave(false);
    ulozit->OnClick = [this](gui::TObject* s) { ulozitClick(s); };
    nacist = button(*this, 0, 16, 25, 17, ">>");
    nacist->OnClick = [this](gui::TObject* s) { nacistClick(s); };
    pridejKostku = button(*this, 0, 40, 25, 25, "+");
    pridejKostku->Font.Height = 27;
    pridejKostku->Enabled = false;
    pridejKostku->OnClick = [this](gui::TObject* s) { pridejKostkuClick(s); };
    uberKostku = button(*this, 0, 64, 25, 25, "-");
    uberKostku->Font.Height = 27;
    uberKostku->OnClick = [this](gui::TObject* s) { uberKostkuClick(s); };

    plocha = add<gui::TImage>();
    plocha->SetBounds(32, 0, 393, 233);
    plocha->Cursor = gui::crCross;
    wireBoardMouse();

    casovani = std::make_unique<gui::TTimer>(this);
    casovani->SetInterval(255);
    casovani->OnTimer = [this](gui::TObject* s) { casovaniTimer(s); };
    dvojklik = std::make_unique<gui::TTimer>(this);
    dvojklik->SetEnabled(false);
    dvojklik->SetInterval(511);
    dvojklik->OnTimer = [this](gui::TObject* s) { dvojklikTimer(s); };

    otevrit.Filter = layoutFilter;
    zapsat.Filter = layoutFilter;
    otevrit.InitialDir = zapsat.InitialDir = platform::exeFolder();

    // The hooks are set before FormCreate and reach the form through this; the board is a member,
    // so it does not outlive the form. addTile names its layer, while a removal names none and so
    // takes the current layer, the one removeTileAtCursor works on.
    board.onTilePlaced = [this](TLayer& layer) { boardChanged(BoardChange::tilePlaced, layer); };
    board.onTileRemoved = [this] { boardChanged(BoardChange::tileRemoved, *board.currentLayer); };

    OnCreate = [this](gui::TObject* s) { FormCreate(s); };
    OnClose = [this](gui::TObject* s, gui::TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](gui::TObject* s, std::uint16_t& k, gui::TShiftState sh) { FormKeyDown(s, k, sh); };
    // Runs last because it uses the board picture, the mode buttons and, through setClickMode, the
    // blink timer.
    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(gui::TObject*) {
    gui::TBitmap working(6, 11);
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) {
        const int n = layer->number;
        // Rows are 19 pixels apart, so layer 1 starts at 96 and layer 7 at 96 + 114 = 210. In each
        // row the swatch's 11 pixels and the hide button's 6 add up to the layer button's 17, and
        // the last row ends at 227, inside the client height of 233.
        const int top = 96 + 19 * (n - 1);
        const gui::TColor colour = board.layerColours[static_cast<std::size_t>(n - 1)];

        layer->layerButton = button(*this, 0, top, 19, 17, std::to_string(n));
        layer->layerButton->Font.Color = colour;
        layer->layerButton->Font.Height = 13;  // 10 points at 96 pixels per inch
        layer->layerButton->Tag = n;
        layer->layerButton->Enabled = n != 1;
        layer->layerButton->OnClick = [this](gui::TObject* s) { selectLayerClick(s); };

        layer->swatch = add<gui::TImage>();
        layer->swatch->SetBounds(19, top, 6, 11);
        layer->swatch->Picture = working;
        gui::TCanvas& c = layer->swatch->Picture.Canvas();
        c.Pen.Style = gui::psClear;
        c.Brush.Style = gui::bsSolid;
        c.Brush.Color = colour;
        // With a clear pen, a GDI rectangle leaves out its last column and row, so 7 by 12 fills
        // the 6 by 11 swatch.
        c.Rectangle(0, 0, 7, 12);

        layer->hideButton = button(*this, 19, top + 11, 6, 6, "");
        layer->hideButton->OnClick = [this](gui::TObject* s) { hideLayerClick(s); };
    }
    board.currentLayer = board.firstLayer;
    // The picture's size below follows from this: 16 * 26 = 416 by 10 * 26 = 260 pixels, or 32 by
    // 20 cells of 13.
    tileSize = 26;
    cellSize = tileSize / 2;
    // The board's own picture, sized in place: the same as a copy of the working
    // bitmap at that size, without a second large buffer to fill and copy.
    plocha->Picture.SetSize(16 * tileSize, 10 * tileSize);
    gui::TCanvas& canvas = plocha->Picture.Canvas();
    canvas.Pen.Style = gui::psClear;
    // In this mode a black fill inverts the pixels under it, and the same fill again restores
    // them.
    canvas.Pen.Mode = gui::pmNotXor;
    canvas.Brush.Style = gui::bsSolid;
    canvas.Brush.Color = gui::clBlack;
    board.cursorCell = {1, 1};
    // The click ends in a redraw, so it comes before the cursor is inverted onto the picture; it
    // also needs currentLayer set, as selectLayerClick first releases the old selection.
    board.firstLayer->layerButton->Click();
    pridejKostku->Click();
    invertCursor({1, 1});
    board.tileCount = 0;

    std::uint32_t seed = platform::utcMillisecondOfDay();
    // The shift makes room for the process id in the low bits, and bits beyond 32 fall away. For
    // millisecond 1000, id 42 and tick count 16: 256000 | 42 = 256042, and ^ 16 gives 256058.
    seed = (platform::processId() | (seed << 8)) ^ platform::tickCount();
    random.seed = seed;

    // Has to agree with the invertCursor call above, which left the cursor drawn.
    cursorShown = true;
    dragMoved = buttonHeld = doublePress = false;
}

// From here on the board has no layers and currentLayer is null; the board's own destructor later
// finds nothing left to free.
void TForm1::FormClose(gui::TObject*, gui::TCloseAction&) {
    // The layers go now; their controls go with the window.
    freeBoard(board);
}

// The sender must be a layer button, whose Tag is the layer's number from 1 to 7.
void TForm1::selectLayerClick(gui::TObject* sender) {
    TLayer& pressed = *board.layer(static_cast<gui::TSpeedButton*>(sender)->Tag);
    // Releasing comes before selecting because both may be the same layer: in the other order,
    // pressing the current layer again would leave its button raised and enabled.
    showSelected(*board.currentLayer, false);
    showSelected(pressed, true);
    board.currentLayer = &pressed;
    redrawBoard();
}

// The hide buttons carry no number, so the layer is found by comparing pointers. The redraw goes
// through the current layer, not the toggled one, so the selection stays where it was.
void TForm1::hideLayerClick(gui::TObject* sender) {
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above)
        if (layer->hideButton == sender) setHidden(*layer, !hidden(*layer));
    boardChanged(BoardChange::layout, *board.currentLayer);
}

void TForm1::pridejKostkuClick(gui::TObject*) { setClickMode(ClickMode::add); }

void TForm1::uberKostkuClick(gui::TObject*) { setClickMode(ClickMode::remove); }

void TForm1::setClickMode(ClickMode mode) {
    clickMode_ = mode;
    // The blink tells the mode where the cursor is: 127 ms adding, 255 removing, 63 on a tile.
    casovani->SetInterval(mode == ClickMode::add ? 127 : mode == ClickMode::remove ? 255 : 63);
    if (mode == ClickMode::removeOnTile) return;  // the buttons show remove mode already
    // The enabled button is the one that leads to the other mode: when adding, "+" is disabled and
    // "-" can be pressed.
    pridejKostku->Enabled = mode != ClickMode::add;
    uberKostku->Enabled = mode == ClickMode::add;
}

// Layer 3 has bit 1 << 2 = 4, so hiding layers 1 and 3 gives 5 and showing layer 1 again gives 4.
// Nothing is redrawn here; that is left to the caller.
void TForm1::setHidden(TLayer& layer, bool hide) {
    const auto bit = static_cast<std::uint8_t>(1u << (layer.number - 1));
    hiddenLayers_ = hide ? hiddenLayers_ | bit : hiddenLayers_ & ~bit;
    layer.hideButton->Flat = hide;
}

// Does not test wholePairs itself; the caller decides what to offer.
void TForm1::offerSave(bool offered) {
    saveOffered_ = offered;
    ulozit->Enabled = offered;
}

// The current layer's button is flat and greyed.
void TForm1::showSelected(TLayer& layer, bool selected) {
    layer.layerButton->Enabled = !selected;
    layer.layerButton->Flat = selected;
}

// For a placed tile, shown gives the outline's colour; for a layout change it becomes the current
// layer, since its button is pressed. A removal ignores it. The button pressed may be the selected
// one, which is disabled, so this relies on Click running the handler all the same.
void TForm1::boardChanged(BoardChange change, TLayer& shown) {
    switch (change) {
        case BoardChange::tilePlaced:
            if (placingUnseen_) return;
            // A new tile ends what the "why" key hatched: the board is another now.
            if (!hatched.empty()) return redrawBoard();
            // At the cursor, where a click places: the moves, loads and undos
            // that place many tiles draw the board afresh after them.
            drawTileOutline(board.cursorCell, board.layerColours[static_cast<std::size_t>(shown.number - 1)], true);
            return;
        case BoardChange::tileRemoved: return showAsAfterRemoval();
        case BoardChange::layout: return shown.layerButton->Click();
    }
}

// Runs inside removeTileAtCursor, once the tile has left its layer's chain. The first click
// redraws; the second sets plain remove mode, which slows the blink from 63 back to 255 ms because
// the tile under the cursor is gone.
void TForm1::showAsAfterRemoval() {
    board.currentLayer->layerButton->Click();
    uberKostku->Click();
}

// The caller captures before ahead of its change and calls this when the change is complete, as
// the state after it is captured here.
void TForm1::endStep(BoardState before) { recordChange(history, std::move(before), captureState()); }

// An empty note drops the source's entry, and dropping one that was never set does nothing.
void TForm1::setCaptionNote(NoteSource source, std::string note) {
    if (note.empty())
        captionNotes_.erase(source);
    else
        captionNotes_[source] = std::move(note);
    CaptionNote.clear();
    // The map iterates in NoteSource order, and since empty notes are not stored, an empty
    // CaptionNote marks the first one. Notes "a" and "b" would give "a - b".
    for (const auto& kept : captionNotes_) CaptionNote += (CaptionNote.empty() ? "" : " - ") + kept.second;
}
