// The exact answer for small boards, by exhaustive search over the sets of
// tiles taken off, each set tried once. It shares no code with the search of
// the tool: freeness follows from the tiles' layers and positions alone, so it
// can judge that search. Meant for boards of up to about 30 tiles.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "board/board.h"

namespace brute_force {

struct Piece {
    int layer = 0;
    int x = 0;
    int y = 0;
};

class Solver {
public:
    explicit Solver(const std::vector<Piece>& pieces) : n_(static_cast<int>(pieces.size())) {
        top_.assign(pieces.size(), 0);
        left_.assign(pieces.size(), 0);
        right_.assign(pieces.size(), 0);
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j) {
                const Piece& a = pieces[static_cast<std::size_t>(i)];
                const Piece& b = pieces[static_cast<std::size_t>(j)];
                int dx = b.x - a.x, dy = b.y - a.y;
                std::uint64_t bit = std::uint64_t{1} << j;
                // b rests on a when it lies one layer up and they overlap.
                if (b.layer == a.layer + 1 && std::abs(dx) <= 1 && std::abs(dy) <= 1) top_[static_cast<std::size_t>(i)] |= bit;
                // b touches a long side of a in a's layer.
                if (b.layer == a.layer && std::abs(dy) <= 1) {
                    if (dx == -2) left_[static_cast<std::size_t>(i)] |= bit;
                    if (dx == 2) right_[static_cast<std::size_t>(i)] |= bit;
                }
            }
    }

    bool clearable() {
        if (n_ > 64) std::abort();  // beyond any board this is meant for
        dead_.clear();
        std::uint64_t all = n_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n_) - 1;
        return clearableFrom(all);
    }

    // The position of the pieces in `left` (bit i for piece i). The dead sets
    // found stay known for the next question on the same pieces.
    bool clearableFrom(std::uint64_t left) {
        if (n_ > 64) std::abort();
        if (std::popcount(left) % 2) return false;  // pairs leave an odd board one tile at the end
        return clearable(left);
    }

private:
    // `left` is the set of tiles still on the board.
    bool clearable(std::uint64_t left) {
        if (left == 0) return true;
        if (dead_.count(left)) return false;
        std::vector<int> free;
        for (int i = 0; i < n_; ++i) {
            auto k = static_cast<std::size_t>(i);
            if (!(left >> i & 1) || (top_[k] & left)) continue;
            if (!(left_[k] & left) || !(right_[k] & left)) free.push_back(i);
        }
        for (std::size_t a = 0; a < free.size(); ++a)
            for (std::size_t b = a + 1; b < free.size(); ++b)
                if (clearable(left & ~(std::uint64_t{1} << free[a]) & ~(std::uint64_t{1} << free[b]))) return true;
        dead_.insert(left);
        return false;
    }

    int n_;
    std::vector<std::uint64_t> top_, left_, right_;
    std::unordered_set<std::uint64_t> dead_;
};

inline std::vector<Piece> piecesOf(const TBoard& board) {
    std::vector<Piece> pieces;
    for (const TLayer* l = board.firstLayer; l; l = l->above)
        for (const TTile* t = l->tiles; t; t = t->next) pieces.push_back({l->number, t->x, t->y});
    return pieces;
}

}  // namespace brute_force

// True when the board can be cleared in pairs of free tiles.
inline bool bruteForceClearable(const TBoard& board) { return brute_force::Solver(brute_force::piecesOf(board)).clearable(); }
