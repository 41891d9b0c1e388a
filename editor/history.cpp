// The history works on board states alone, apart from the window, so that
// what a step keeps can be read and tested without a form.
#include "editor/history.h"

#include <utility>

// Turns the linked lists of a board into a flat BoardState and back, and moves such states between
// two stacks for undo and redo. Tiles of all layers lie in one vector, split by the counts per
// layer, so reading them back must visit the layers in the same order. Free tiles are kept as
// indexes, not pointers, because a rebuild frees the tile records and makes new ones. The stack
// functions never touch a board: the caller captures the state before and after a change, and
// rebuilds from the state a step hands back.
BoardState captureBoard(const TBoard& board, std::uint8_t hiddenLayers) {
    BoardState s;
    s.hidden = hiddenLayers;
    s.tiles.reserve(static_cast<std::size_t>(board.tileCount));
    std::size_t i = 0;
    for (const TLayer* layer = board.firstLayer; layer; layer = layer->above, ++i) {
        std::uint16_t count = 0;
        for (const TTile* t = layer->tiles; t; t = t->next, ++count)
            s.tiles.push_back({t->x, t->y, static_cast<std::int16_t>(t->order)});
        s.tileCounts[i] = count;
        for (const TFreeNode* f = layer->freeTiles; f; f = f->next) {
            std::uint16_t index = 0;
            for (const TTile* t = layer->tiles; t != f->tile; t = t->next) ++index;
            s.freeTiles.push_back(index);
            ++s.freeCounts[i];
        }
        if (layer == board.currentLayer) s.currentLayer = static_cast<std::uint8_t>(layer->number);
    }
    return s;
}

bool sameLayout(const BoardState& a, const BoardState& b) {
    if (a.tileCounts != b.tileCounts || a.hidden != b.hidden || a.currentLayer != b.currentLayer) return false;
    // Equal counts per layer mean both vectors have the same length, so b is indexed within range.
    // Tile numbers and free lists are left out of the comparison.
    for (std::size_t k = 0; k < a.tiles.size(); ++k)
        if (a.tiles[k].x != b.tiles[k].x || a.tiles[k].y != b.tiles[k].y) return false;
    return true;
}

void emptyLayers(TBoard& board) {
    board.tileCount = 0;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) {
        freeLayerLists(*layer);
        layer->tiles = nullptr;
        layer->freeTiles = nullptr;
        layer->tileCount = 0;
    }
}

void rebuildBoard(TBoard& board, const BoardState& state) {
    emptyLayers(board);
    auto tile = state.tiles.begin();
    std::size_t i = 0;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above, ++i)
        for (std::uint16_t k = 0; k < state.tileCounts[i]; ++k, ++tile) addTile(board, tile->x, tile->y, *layer);

    // Every free tile is listed again already; moving each to the tail in the
    // kept order gives the list that order.
    tile = state.tiles.begin();
    auto free = state.freeTiles.begin();
    // Kept indexes restart at 0 in each layer, hence the clearing per layer. With kept indexes 2,
    // 0 the third tile goes to the tail first, then the first tile, and the list ends as 2, 0.
    std::vector<TTile*> byIndex;
    i = 0;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above, ++i) {
        byIndex.clear();
        for (TTile* t = layer->tiles; t; t = t->next, ++tile) {
            t->order = tile->order;
            byIndex.push_back(t);
        }
        for (std::uint16_t k = 0; k < state.freeCounts[i]; ++k, ++free) {
            TTile& t = *byIndex[*free];
            unlistFreeTile(t, *layer);
            updateFreeTiles(t, *layer, false);
        }
    }
}

void recordChange(History& history, BoardState before, const BoardState& now) {
    // A gesture that ends where it began uses up no step and leaves the redo states alone.
    if (sameLayout(before, now)) return;
    if (history.undo.size() == History::steps) history.undo.pop_front();
    history.undo.push_back(std::move(before));
    history.redo.clear();
}

bool stepBack(History& history, BoardState& state) {
    if (history.undo.empty()) return false;
    // The present state goes onto the redo stack as the last undo state takes its place; the
    // emptied entry is then popped.
    history.redo.push_back(std::exchange(state, std::move(history.undo.back())));
    history.undo.pop_back();
    return true;
}

// Needs no limit of its own: a step only passes between the stacks, so together they never outgrow
// what recordChange allowed.
bool stepForward(History& history, BoardState& state) {
    if (history.redo.empty()) return false;
    history.undo.push_back(std::exchange(state, std::move(history.redo.back())));
    history.redo.pop_back();
    return true;
}
