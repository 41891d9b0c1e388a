// The board: seven stacked layers, their tiles with twelve neighbour links,
// and each layer's list of free tiles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/gui/gui.h"

struct TLayer;

// A tile's neighbour slots, 1 to 12, in four ranges of the one array: two on
// its left and two on its right in its own layer, four under it in the layer
// below, four on it in the layer above. Each side holds two because a tile
// beside may stand a half row up or down; each layer four for the half steps
// both ways.
struct SlotRange {
    int first, last;
    constexpr bool holds(int slot) const { return slot >= first && slot <= last; }
    constexpr std::size_t count() const { return static_cast<std::size_t>(last - first + 1); }

    struct Iterator {
        int slot;
        int operator*() const { return slot; }
        Iterator& operator++() {
            ++slot;
            return *this;
        }
        bool operator==(const Iterator&) const = default;
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {last + 1}; }
};

constexpr SlotRange leftSlots{1, 2};
constexpr SlotRange rightSlots{3, 4};
constexpr SlotRange besideSlots{1, 4};  // left and right
constexpr SlotRange belowSlots{5, 8};
constexpr SlotRange aboveSlots{9, 12};
constexpr SlotRange besideOrBelowSlots{1, 8};  // the tiles a removal may free
constexpr SlotRange stackedSlots{5, 12};       // below and above
constexpr SlotRange allSlots{1, 12};

struct TTile {
    std::int8_t x = 0;
    std::int8_t y = 0;
    int order = 0;  // number within the layer, from 1; wide enough for a full layer
    std::array<TTile*, allSlots.last + 1> neighbours{};  // by slot; index 0 unused
    TTile*& neighbour(int slot) { return neighbours[static_cast<std::size_t>(slot)]; }
    TTile* neighbour(int slot) const { return neighbours[static_cast<std::size_t>(slot)]; }
    TTile* next = nullptr;
    std::uint8_t removed = 0;  // the search's own flags
    std::uint8_t pooled = 0;
    TLayer* layer = nullptr;
};

struct TFreeNode {
    TFreeNode* next = nullptr;
    TTile* tile = nullptr;
};

struct TLayer {
    TLayer* above = nullptr;
    TLayer* below = nullptr;
    TTile* tiles = nullptr;
    int tileCount = 0;  // exact at any size
    int number = 0;     // 1 to 7, from the bottom
    // The layer's controls in the editor window; null on a board without one.
    gui::TSpeedButton* layerButton = nullptr;
    gui::TSpeedButton* hideButton = nullptr;
    gui::TImage* swatch = nullptr;
    TFreeNode* freeTiles = nullptr;
};

struct TCell {
    std::int32_t x = 1;
    std::int32_t y = 1;
    bool operator==(const TCell&) const = default;
};

constexpr int layerCount = 7;
constexpr int maxTiles = 144;

// The board's globals, grouped so that a board can live without a window.
struct TBoard {
    TBoard();  // builds the seven empty layers
    ~TBoard();
    TBoard(const TBoard&) = delete;
    TBoard& operator=(const TBoard&) = delete;

    TLayer* firstLayer = nullptr;
    TLayer* currentLayer = nullptr;
    int tileCount = 0;  // the whole board, exact at any size
    std::array<gui::TColor, layerCount> layerColours{};
    TCell cursorCell;
    std::array<TTile*, maxTiles + 1> removalOrder{};  // positions 1 to 144

    // What the window does when the board changes: draw the outline of a
    // placed tile, and reselect the layer and enter remove mode after a removal.
    std::function<void(TLayer&)> onTilePlaced;
    std::function<void()> onTileRemoved;

    TLayer* layer(int number) const;  // 1 to 7
};

// Two tiles overlap, side by side in one layer or over each other in two
// layers, when they stand within one cell of each other both ways: a tile is
// two cells wide and two high.
constexpr bool tilesOverlap(long long dx, long long dy) { return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1; }

// Places a tile unless it overlaps one of its layer.
void addTile(TBoard& board, std::int8_t x, std::int8_t y, TLayer& layer);

// The game's rule of a free tile: nothing lies on it, and its left side or its
// right side is open. `there(slot)` says whether the neighbour in that slot is
// still on the board; each view of a position (the board's links, the
// search's flags, the commands' index tables) answers it its own way, and
// the rule stays this one. A template, so that a hot loop keeps its speed.
template <class There>
constexpr bool isFreeBy(const There& there) {
    const auto open = [&](SlotRange side) {
        for (int k : side)
            if (there(k)) return false;
        return true;
    };
    return open(aboveSlots) && (open(leftSlots) || open(rightSlots));
}

// Free on the board as it stands: by its links.
bool isTileFree(const TTile& t);
void updateFreeTiles(TTile& t, TLayer& layer, bool revisit);
void unlistFreeTile(const TTile& t, TLayer& layer);

// Removes the current layer's tile standing exactly at the cursor cell; with
// no such tile the board and the window stay as they are.
void removeTileAtCursor(TBoard& board);
// Detaches every tile of a layer; the caller places each again and frees it.
TTile* liftLayer(TBoard& board, TLayer& layer);
void freeLayerLists(TLayer& layer);
// Frees the whole board: layers, tiles and free nodes.
void freeBoard(TBoard& board);
