// The editor window: the board picture, the file and mode buttons, and the
// layer panel. In the "generator" mode the same window works unseen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/board.h"
#include "editor/history.h"
#include "platform/gui/gui.h"
#include "platform/os/random.h"

// A tile by its layer and cell, as the board keys name it.
struct HatchedTile {
    int layer, x, y;
    bool operator==(const HatchedTile&) const = default;
};

class TForm1 : public gui::TForm {
public:
    TForm1();  // builds the controls, then runs FormCreate
    ~TForm1() override;

    // Components, in declaration order. The names are Czech.
    gui::TSpeedButton* pridejKostku = nullptr;  // "add a tile": "+", add mode
    gui::TImage* plocha = nullptr;              // "board": the picture the mouse edits
    gui::TSpeedButton* uberKostku = nullptr;    // "take a tile away": "-", remove mode
    std::unique_ptr<gui::TTimer> casovani;      // "timing": the cursor's blink
    gui::TSpeedButton* ulozit = nullptr;        // "save": "<<"
    gui::TSpeedButton* nacist = nullptr;        // "load": ">>"
    gui::TOpenDialog otevrit;                   // "open": the file to load
    gui::TSaveDialog zapsat;                    // "write down": the file to save to
    std::unique_ptr<gui::TTimer> dvojklik;      // "double click": the window for a second press

    // Event handlers.
    void FormCreate(gui::TObject* sender);
    void FormClose(gui::TObject* sender, gui::TCloseAction& action);
    void plochaMouseMove(gui::TObject* sender, gui::TShiftState shift, int x, int y);
    void casovaniTimer(gui::TObject* sender);
    void pridejKostkuClick(gui::TObject* sender);
    void uberKostkuClick(gui::TObject* sender);
    void ulozitClick(gui::TObject* sender);
    void nacistClick(gui::TObject* sender);
    void plochaMouseDown(gui::TObject* sender, gui::TMouseButton button, gui::TShiftState shift, int x, int y);
    void plochaMouseUp(gui::TObject* sender, gui::TMouseButton button, gui::TShiftState shift, int x, int y);
    void dvojklikTimer(gui::TObject* sender);
    void selectLayerClick(gui::TObject* sender);
    void hideLayerClick(gui::TObject* sender);
    // Ctrl+Z undoes the last change; Ctrl+Y and Ctrl+Shift+Z redo it. The
    // other keys are editorKey's (editor/keys.cpp).
    void FormKeyDown(gui::TObject* sender, std::uint16_t& key, gui::TShiftState shift);

    // Board drawing.
    void drawTileOutline(TCell cell, gui::TColor colour, bool onCurrentLayer);
    void invertCursor(TCell cell);
    void redrawBoard();

    bool addMode() const { return !pridejKostku->Enabled; }
    // After a change on the board "<<" is offered for whole pairs of tiles, at least one.
    bool wholePairs() const { return board.tileCount >= 2 && board.tileCount % 2 == 0; }

    TBoard board;
    std::uint8_t tileSize = 26;  // pixels of a tile's side: two cells
    std::uint8_t cellSize = 13;  // pixels of one grid cell
    int layerShift = 2;          // pixels each layer is drawn right and up of the one below
    bool cursorShown = false;    // the blink's phase: the cursor is drawn now
    bool dragMoved = false;      // the press held carried the layer, so its release is no click
    bool buttonHeld = false;     // a mouse button is down on the board
    bool doublePress = false;    // the press held came within the double-click window: layers exchange
    History history;             // the steps undo and redo go through
    // What the save searches and deals with; seeded once, in FormCreate, so
    // every save of a session goes on from the one before.
    platform::Random random;

    // Symmetry: while on, a click also places or removes its mirror images on
    // the current layer (editor/symmetry.cpp).
    enum class Symmetry { off, leftRight, topBottom, both };
    Symmetry symmetry = Symmetry::off;
    // Twice the column of the vertical axis and twice the row of the
    // horizontal one: an odd value lies between two cells.
    struct Axes {
        int doubledColumn = 0;
        int doubledRow = 0;
    };
    // Where the axes pass: through the cell the author set, else the middle
    // of all tiles on the board, else the middle of the board's window.
    Axes symmetryAxes() const;
    std::optional<TCell> axisCell;  // the cell O set for the axes, if any
    // The tiles the "why" key (P) hatched, and the board it found them on: a
    // board that changed drops them (editor/explain.cpp).
    std::vector<HatchedTile> hatched;
    std::vector<HatchedTile> hatchedBoard;
    // The cell the pointer last gave, also when the cursor waits behind it;
    // the arrow keys move it on from there.
    TCell keyPointer;

private:
    bool checkSaveTarget();
    void removeAtCursor();
    void clickAction();
    void placeImages(TCell cell, Axes axes);
    void removeImages(TCell cell, Axes axes);
    void drawAxes();
    void switchSymmetry();
    void setAxisAtCursor();
    // The keys beside undo and redo; false for a key that is none of them.
    bool editorKey(std::uint16_t key, gui::TShiftState held);
    void stepPointer(int dx, int dy);
    std::vector<HatchedTile> boardPositions() const;
    void explainBoard();
    void rateBoard();
    void drawHatching();
    void keyClick();
    void moveCursorDrawing(TCell old);
    // The three ways a cursor move goes: with no button held, carrying the
    // current layer, and exchanging layers after a double press.
    void hover(TCell old);
    void moveLayer(TCell old);
    void exchangeLayer(TCell old);
    void wireBoardMouse();
    TCell pointerCell(int x, int y) const;
    void goTo(bool back);
    // The board when the press now held was taken: the step its release ends.
    std::optional<BoardState> boardAtPress;
};

extern TForm1* Form1;
