// The editor window: the board picture, the file and mode buttons, and the
// layer panel. In the "generator" mode the same window works unseen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "editor/history.h"
#include "platform/gui/gui.h"
#include "platform/os/random.h"

struct EditorKey;

// A tile by its layer and cell, as the board keys name it.
struct HatchedTile {
    int layer, x, y;
    bool operator==(const HatchedTile&) const = default;
};

class TForm1 : public gui::TForm {
public:
    // How ridtool runs the form: the author's window, the same with its saves
    // dealt (started with "lokal"), or unseen for the one load and save of
    // "generator", which deals too.
    enum class Mode { editor, editorLokal, generator };

    // The editor's mode for the word after the access word: "lokal", in any case, deals.
    static Mode editorMode(std::string_view wordAfterAccessWord);

    explicit TForm1(Mode mode = Mode::editor);  // builds the controls, then runs FormCreate
    ~TForm1() override;

    bool generator() const { return mode_ == Mode::generator; }
    bool dealtSaves() const { return mode_ != Mode::editor; }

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
    // Every key of the table in editor/keytable.h (editor/keys.cpp).
    void FormKeyDown(gui::TObject* sender, std::uint16_t& key, gui::TShiftState shift);

    // Board drawing.
    void drawTileOutline(TCell cell, gui::TColor colour, bool onCurrentLayer);
    void invertCursor(TCell cell);
    void redrawBoard();

    // The state the buttons show. Each setter is the one place that also
    // gives the buttons (and the blink) their look.
    //
    // What a click on the board does, shown by "+" and "-" and the blink's
    // pace: place a tile; or take away the tile the cursor stands exactly on,
    // where the blink turns fast.
    enum class ClickMode { add, remove, removeOnTile };
    bool addMode() const { return clickMode_ == ClickMode::add; }
    bool onTile() const { return clickMode_ == ClickMode::removeOnTile; }
    void setClickMode(ClickMode mode);
    // A hidden layer is not drawn and takes no clicks; its toggle shows it sunken.
    bool hidden(const TLayer& layer) const { return (hiddenLayers_ >> (layer.number - 1)) & 1u; }
    void setHidden(TLayer& layer, bool hide);
    // "<<" is offered (enabled).
    bool saveOffered() const { return saveOffered_; }
    void offerSave(bool offered);
    // After a change on the board "<<" is offered for whole pairs of tiles, at least one.
    bool wholePairs() const { return board.tileCount >= 2 && board.tileCount % 2 == 0; }

    // Every change of the board ends here, shown as it always was: a tile
    // placed draws its outline (the board's placing hook), a tile removed
    // selects the current layer again in remove mode, and any other change
    // (tiles moved, exchanged, hidden, loaded, brought back) selects `shown`
    // again through its button, which draws the board afresh.
    enum class BoardChange { tilePlaced, tileRemoved, layout };
    void boardChanged(BoardChange change, TLayer& shown);

    // The title bar shows the status line (Caption) and after it the notes
    // that parts of the form keep there while their state lasts, in the order of NoteSource.
    enum class NoteSource { symmetry };
    void setCaptionNote(NoteSource source, std::string note);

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
    Mode mode_;
    ClickMode clickMode_ = ClickMode::add;  // as the buttons are made: "+" pressed
    std::uint8_t hiddenLayers_ = 0;         // bit n - 1 for layer n
    bool saveOffered_ = false;
    std::map<NoteSource, std::string> captionNotes_;
    // The tiles the symmetry places beside a click are drawn by the redraw after them.
    bool placingUnseen_ = false;

    void showSelected(TLayer& layer, bool selected);
    void showAsAfterRemoval();
    BoardState captureState() const { return captureBoard(board, hiddenLayers_); }
    // Keeps the board before a change as an undo step, if the board changed.
    void endStep(BoardState before);
    bool checkSaveTarget();
    void removeAtCursor();
    void clickAction();
    void placeImages(TCell cell, Axes axes);
    void removeImages(TCell cell, Axes axes);
    void drawAxes();
    void switchSymmetry();
    void setAxisAtCursor();
    void pressKey(const EditorKey& pressed, int index);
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
