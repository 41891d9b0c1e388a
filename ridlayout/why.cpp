// ridlayout why: the exact search walked to the position with the fewest
// tiles left, and that position told as the tiles that hold each other.
#include "ridlayout/why.h"

#include <algorithm>
#include <climits>
#include <map>

#include "analysis/search.h"
#include "analysis/solver.h"
#include "board/board.h"
#include "ridlayout/placed.h"
#include "ridlayout/translation.h"

namespace ridlayout {

namespace {

// A position: which tiles are still there.
class Position {
public:
    Position(const PlacedBoard& placed, const std::vector<std::size_t>& left)
        : placed_(placed), present_(placed.tiles.size(), 0), left_(left) {
        for (std::size_t i : left) present_[i] = 1;
    }

    bool has(const TTile* t) const { return t && present_[placed_.index.at(t)]; }
    // The tiles there in those slots of tile i.
    std::vector<std::size_t> in(std::size_t i, SlotRange slots) const {
        std::vector<std::size_t> out;
        for (int k : slots) {
            const TTile* n = placed_.tiles[i]->neighbour(k);
            if (has(n)) out.push_back(placed_.index.at(n));
        }
        return out;
    }
    std::vector<std::size_t> onIt(std::size_t i) const { return in(i, aboveSlots); }
    std::vector<std::size_t> under(std::size_t i) const { return in(i, belowSlots); }
    std::vector<std::size_t> leftOf(std::size_t i) const { return in(i, leftSlots); }
    std::vector<std::size_t> rightOf(std::size_t i) const { return in(i, rightSlots); }
    bool covered(std::size_t i) const { return !onIt(i).empty(); }
    bool held(std::size_t i) const { return !leftOf(i).empty() && !rightOf(i).empty(); }
    bool isFree(std::size_t i) const {
        return isFreeBy([&](int slot) { return has(placed_.tiles[i]->neighbour(slot)); });
    }
    // Free, and nothing beside or under it that is not free: taking it frees nothing.
    bool loose(std::size_t i) const {
        if (!isFree(i)) return false;
        for (int k : besideOrBelowSlots) {
            const TTile* n = placed_.tiles[i]->neighbour(k);
            if (has(n) && !isFree(placed_.index.at(n))) return false;
        }
        return true;
    }
    const std::vector<std::size_t>& left() const { return left_; }

private:
    const PlacedBoard& placed_;
    std::vector<char> present_;
    std::vector<std::size_t> left_;
};

// A tile where the author's file has it.
Tile shifted(Tile t, Shift shift) {
    t.column = static_cast<int>(t.column + shift.columns);
    t.row = static_cast<int>(t.row + shift.rows);
    return t;
}

std::string listed(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t k = 0; k < names.size(); ++k)
        s += (k == 0 ? std::string() : k + 1 == names.size() ? tr(" and ") : std::string(", ")) + names[k];
    return s;
}

class Describer {
public:
    Describer(const PlacedBoard& placed, const std::vector<std::size_t>& left, bool stackCut, Shift shift)
        : placed_(placed), now_(placed, left), start_(placed, all(placed)), stackCut_(stackCut), shift_(shift) {}

    std::vector<std::string> causes() {
        std::vector<std::string> out;
        if (stackCut_) pile(out);
        else stuck(out);
        heldAtStart(out);
        return out;
    }

private:
    static std::vector<std::size_t> all(const PlacedBoard& placed) {
        std::vector<std::size_t> v(placed.tiles.size());
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = i;
        return v;
    }
    std::string name(std::size_t i) const { return named(shifted(placed_.at[i], shift_)); }
    std::string names(const std::vector<std::size_t>& is) const {
        std::vector<std::string> n;
        for (std::size_t i : is) n.push_back(name(i));
        return listed(n);
    }

    // The tallest pile left; no two of its tiles are ever free together.
    void pile(std::vector<std::string>& out) const {
        std::map<std::size_t, std::size_t> height, above;
        std::size_t best = 0, bottom = 0;
        // Top layer first, so a tile comes after those on it.
        std::vector<std::size_t> order = now_.left();
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return placed_.at[a].layer > placed_.at[b].layer; });
        for (std::size_t i : order) {
            std::size_t h = 0;
            for (std::size_t up : now_.onIt(i))
                if (height[up] > h) h = height[up], above[i] = up;
            height[i] = h + 1;
            if (h + 1 > best) best = h + 1, bottom = i;
        }
        std::vector<std::size_t> chain = {bottom};
        while (above.count(chain.back())) chain.push_back(above[chain.back()]);
        std::reverse(chain.begin(), chain.end());
        std::string pile;
        for (std::size_t k = 0; k < chain.size(); ++k) pile += (k ? tr(" on ") : std::string()) + name(chain[k]);
        const std::size_t others = now_.left().size() - chain.size();
        const std::string left = others == 0 ? tr("no other tile is left")
                                             : trn(others, "only {1} other tile is left", "only {1} other tiles are left");
        out.push_back(tr("a pile of {1}, {2}: no two tiles of a pile are ever free together, so each needs a partner "
                         "from elsewhere, and {3}",
                         {std::to_string(chain.size()), pile, left}));
    }

    // The one free tile first, then the tiles held from both sides, then
    // the covers: the walls are what an author overlooks.
    void stuck(std::vector<std::string>& out) const {
        std::vector<std::size_t> freeOnes;
        for (std::size_t i : now_.left())
            if (now_.isFree(i)) freeOnes.push_back(i);
        if (freeOnes.empty())
            out.push_back(tr("no tile is free"));
        else if (freeOnes.size() == 1)
            out.push_back(tr("only {1} is free, and a tile is taken only with another free one", {name(freeOnes[0])}));
        for (std::size_t i : now_.left())
            if (!now_.covered(i) && now_.held(i))
                out.push_back(tr("{1} is held between {2} on its left and {3} on its right",
                                 {name(i), names(now_.leftOf(i)), names(now_.rightOf(i))}));
        for (std::size_t i : now_.left())
            if (const auto under = now_.under(i); !under.empty())
                out.push_back(tr("{1} lies on {2}", {name(i), names(under)}));
    }

    // What held, at the start, the tiles that are free at the end: taking
    // those holders away is how the position came about.
    void heldAtStart(std::vector<std::string>& out) const {
        for (std::size_t i : now_.left()) {
            if (!now_.isFree(i) || start_.isFree(i)) continue;
            if (const auto on = start_.onIt(i); !on.empty())
                out.push_back(tr("at the start {1} lay under {2}", {name(i), names(on)}));
            else
                out.push_back(tr("at the start {1} was held between {2} and {3}",
                                 {name(i), names(start_.leftOf(i)), names(start_.rightOf(i))}));
        }
    }

    const PlacedBoard& placed_;
    Position now_, start_;
    bool stackCut_;
    Shift shift_;
};

// The position with the fewest tiles left that a walk of the solver cut, the
// one `why` tells: offered each cut, it keeps the best, and gives its tiles.
class BestPosition {
public:
    explicit BestPosition(const PlacedBoard& placed) : placed_(placed) {}

    // Only a position where no pair can be taken (stuck) or whose pile needs
    // more partners than there are (stack) is an end; at a stuck one the
    // loose tiles still come off in pairs, which the solver leaves undone as
    // they change nothing, and a stack cut is kept as it stands. The first
    // end is kept, then each that leaves fewer tiles.
    void offer(SolverCut cut, const std::vector<const TTile*>& remaining) {
        if (cut != SolverCut::stuck && cut != SolverCut::stack) return;
        // A stack cut keeps all its tiles: no better, it needs no more work.
        if (any_ && cut == SolverCut::stack && remaining.size() >= tiles_.size()) return;
        std::vector<std::size_t> left;
        for (const TTile* t : remaining) left.push_back(placed_.index.at(t));
        if (cut == SolverCut::stuck) left = withoutLoosePairs(left);
        if (any_ && left.size() >= tiles_.size()) return;
        tiles_ = std::move(left);
        stack_ = cut == SolverCut::stack;
        any_ = true;
    }

    // Its tiles, top layer first, then row by row and column by column;
    // every tile of the board when the walk cut none.
    std::vector<std::size_t> tiles() const {
        std::vector<std::size_t> out = tiles_;
        if (!any_) {
            out.resize(placed_.tiles.size());
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
        }
        std::sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
            const Tile &s = placed_.at[a], &t = placed_.at[b];
            if (s.layer != t.layer) return s.layer > t.layer;
            if (s.row != t.row) return s.row < t.row;
            return s.column < t.column;
        });
        return out;
    }

    // Whether it is a stack cut: its pile is what holds it.
    bool cutByStack() const { return stack_; }

private:
    // The tiles left once the loose ones have come off in pairs (an odd one stays).
    std::vector<std::size_t> withoutLoosePairs(const std::vector<std::size_t>& left) const {
        const Position p(placed_, left);
        std::vector<std::size_t> kept, loose;
        for (std::size_t i : left) (p.loose(i) ? loose : kept).push_back(i);
        if (loose.size() % 2) kept.push_back(loose.front());
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    const PlacedBoard& placed_;
    std::vector<std::size_t> tiles_;
    bool stack_ = false, any_ = false;
};

// Enough for every knot an author makes by hand; a cluster that needs more
// is told by the best position reached within it.
constexpr std::int64_t walkNodeBudget = 20'000;

// The schedule bound proves most boards dead where they start, which says
// nothing of how far they go: the positions are walked without it, within a
// budget of their own, and the best that walk reached is told.
BestPosition walkToBest(PlacedBoard& placed) {
    BestPosition best(placed);
    const SolverWatcher watch = [&](SolverCut cut, const std::vector<const TTile*>& remaining) { best.offer(cut, remaining); };
    SolverOptions walk;
    walk.schedule = false;
    solveExactly(placed.board, walkNodeBudget, nullptr, walk, &watch);
    return best;
}

}  // namespace

std::string named(const Tile& t) {
    return std::to_string(t.layer) + " " + std::to_string(t.column) + " " + std::to_string(t.row);
}

Knot findKnot(const std::vector<Tile>& tiles, Shift shift) {
    Knot knot;
    knot.tiles = tiles.size();
    if (tiles.size() % 2) {
        knot.verdict = Knot::Verdict::odd;
        return knot;
    }
    PlacedBoard placed(tiles);
    switch (solveExactly(placed.board, searchNodeBudget)) {
        case SearchResult::found: knot.verdict = Knot::Verdict::clearable; return knot;
        case SearchResult::gaveUp: knot.verdict = Knot::Verdict::gaveUp; return knot;
        case SearchResult::unclearable: break;
    }
    knot.verdict = Knot::Verdict::stuck;
    const BestPosition best = walkToBest(placed);
    const std::vector<std::size_t> left = best.tiles();
    for (std::size_t i : left) knot.left.push_back(shifted(placed.at[i], shift));
    knot.causes = Describer(placed, left, best.cutByStack(), shift).causes();
    // A pile cut short where two tiles are still free is no dead end.
    const Position at(placed, left);
    knot.pile = best.cutByStack() && std::count_if(left.begin(), left.end(), [&](std::size_t i) { return at.isFree(i); }) >= 2;
    return knot;
}

std::vector<std::string> explain(const Knot& knot) {
    switch (knot.verdict) {
        case Knot::Verdict::clearable: return {tr("can be cleared in pairs of free tiles")};
        case Knot::Verdict::odd:
            return {trn(knot.tiles, "cannot be cleared: {1} tile, an odd number, so one is always left over",
                        "cannot be cleared: {1} tiles, an odd number, so one is always left over")};
        case Knot::Verdict::gaveUp:
            return {tr("the search gave up before it found an order of removal or proved there is none")};
        case Knot::Verdict::stuck: break;
    }
    const bool whole = knot.left.size() == knot.tiles;
    // Czech says how many are left with the count, so the forms go by it.
    const std::string all = std::to_string(knot.tiles);
    const std::size_t left = knot.left.size();
    std::vector<std::string> out = {
        knot.pile ? (whole ? tr("cannot be cleared in pairs of free tiles; as it stands, a pile needs more partners "
                                "than there are")
                           : trn(left,
                                 "cannot be cleared in pairs of free tiles; once it is down to {1} of its {2} tiles, "
                                 "a pile needs more partners than there are",
                                 "cannot be cleared in pairs of free tiles; once it is down to {1} of its {2} tiles, "
                                 "a pile needs more partners than there are",
                                 {all}))
        : whole   ? tr("cannot be cleared in pairs of free tiles; not one pair can be taken")
                  : trn(left, "cannot be cleared in pairs of free tiles; at best {1} of its {2} tiles are left",
                        "cannot be cleared in pairs of free tiles; at best {1} of its {2} tiles are left", {all})};
    constexpr std::size_t shown = 12;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < knot.left.size() && k < shown; ++k) names.push_back(named(knot.left[k]));
    std::string list;
    for (std::size_t k = 0; k < names.size(); ++k) list += (k ? ", " : "") + names[k];
    if (knot.left.size() > shown) list += trn(knot.left.size() - shown, " and {1} more", " and {1} more");
    out.push_back(tr("left (layer column row): {1}", {list}));
    for (std::size_t k = 0; k < knot.causes.size() && k < shown; ++k) out.push_back(knot.causes[k]);
    if (knot.causes.size() > shown)
        out.push_back(trn(knot.causes.size() - shown, "and {1} more like these", "and {1} more like these"));
    return out;
}

}  // namespace ridlayout
