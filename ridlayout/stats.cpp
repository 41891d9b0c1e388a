#include "ridlayout/stats.h"

#include <map>
#include <memory>
#include <random>
#include <utility>

#include "board/board.h"
#include "ridlayout/check.h"

namespace ridlayout {

namespace {

// The tiles placed as the game's load places them, each with its face.
struct Loaded {
    TBoard board;
    std::map<const TTile*, int> face;

    explicit Loaded(const std::vector<PlacedTile>& tiles) {
        for (const PlacedTile& t : tiles) {
            TLayer& layer = *board.layer(t.layer);
            const int before = layer.tileCount;
            addTile(board, static_cast<std::int8_t>(t.x), static_cast<std::int8_t>(t.y), layer);
            if (layer.tileCount == before) continue;  // refused as the game refuses it
            TTile* last = layer.tiles;
            while (last->next) last = last->next;
            face[last] = t.face;
        }
    }

    std::vector<TTile*> freeTiles() const {
        std::vector<TTile*> out;
        for (TLayer* l = board.firstLayer; l; l = l->above)
            for (TFreeNode* f = l->freeTiles; f; f = f->next) out.push_back(f->tile);
        return out;
    }

    void take(TTile* t) {
        board.currentLayer = t->layer;
        board.cursorCell = {t->x, t->y};
        removeTileAtCursor(board);
    }
};

}  // namespace

int freeAtStart(const std::vector<PlacedTile>& tiles) { return static_cast<int>(Loaded(tiles).freeTiles().size()); }

double clearedShare(const std::vector<PlacedTile>& tiles, int plays) {
    std::mt19937 rng(20261220u);
    int cleared = 0;
    for (int play = 0; play < plays; ++play) {
        auto game = std::make_unique<Loaded>(tiles);
        while (game->board.tileCount > 0) {
            const std::vector<TTile*> free = game->freeTiles();
            std::vector<int> faces;
            for (TTile* t : free) faces.push_back(game->face[t]);
            std::vector<std::pair<TTile*, TTile*>> pairs;
            for (std::size_t i = 0; i < free.size(); ++i)
                for (std::size_t j = i + 1; j < free.size(); ++j)
                    if (facesMatch(faces[i], faces[j])) pairs.emplace_back(free[i], free[j]);
            if (pairs.empty()) break;
            const auto [a, b] = pairs[rng() % pairs.size()];
            game->face.erase(a);
            game->face.erase(b);
            game->take(a);
            game->take(b);
        }
        cleared += game->board.tileCount == 0;
    }
    return plays > 0 ? static_cast<double>(cleared) / plays : 0.0;
}

}  // namespace ridlayout
