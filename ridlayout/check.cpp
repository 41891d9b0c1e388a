// ridlayout check: a layout file worked out again from its positions alone,
// section by section, and its removal order replayed.
#include "ridlayout/check.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "board/board.h"
#include "layoutfile/reader.h"
#include "ridlayout/files.h"
#include "ridlayout/shared.h"
#include "ridlayout/translation.h"

namespace ridlayout {

namespace {

// Compared by layer, then x, then y, so that it can be the key of the sets and maps below.
struct Position {
    int layer, x, y;
    auto operator<=>(const Position&) const = default;
};

std::string where(const Position& p) {
    return tr("layer {1}, column {2}, row {3}", {std::to_string(p.layer), std::to_string(p.x), std::to_string(p.y)});
}

// k counts from 0, the message from 1: k = 2 is worded as entry 3.
std::string entry(std::size_t k, const Position& p) { return tr("entry {1} ({2})", {std::to_string(k + 1), where(p)}); }

// An empty list gets words of its own, so that a fault never shows a blank value.
std::string joined(const std::vector<int>& values) {
    std::string s;
    for (int v : values) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s.empty() ? tr("an empty list") : s;
}

struct Section {
    std::string key;
    std::vector<int> values;
};

// The text taken apart strictly: every item key=list, every value a number.
bool parseStrictly(const std::string& text, std::vector<Section>& out, std::vector<Fault>& faults) {
    std::size_t at = 0;
    // Running up to and including the size gives a text that ends in "&" one last, empty item,
    // which is then refused for having no "=". An empty text is refused in the same way. After the
    // last item, at is one past the size and the loop ends.
    while (at <= text.size()) {
        std::size_t end = std::min(text.find('&', at), text.size());
        const std::string item = text.substr(at, end - at);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) {
            faults.push_back({tr("sections"), tr("item {1}", {std::to_string(out.size() + 1)}), tr("key=values"),
                              "\"" + item + "\""});
            return false;
        }
        Section s{item.substr(0, eq), {}};
        const std::string list = item.substr(eq + 1);
        // "key=" is a section without values. In any other list the end counts as a place for a
        // token, so "1,2," yields an empty third token and fails below instead of passing as two
        // values.
        for (std::size_t p = 0; !list.empty() && p <= list.size();) {
            std::size_t comma = std::min(list.find(',', p), list.size());
            const std::string token = list.substr(p, comma - p);
            // As the writer writes a number: no "+", no leading zero, no "-0".
            const std::size_t digits = token[0] == '-' ? 1 : 0;
            // At most 5 characters, a minus sign included, so the values lie between -9999 and
            // 99999 and atoi cannot overflow. An empty token fails on the first test, before
            // token.begin() is moved.
            bool number = token.size() > digits && token.size() <= 5 &&
                          std::all_of(token.begin() + static_cast<std::ptrdiff_t>(digits), token.end(),
                                      [](char c) { return c >= '0' && c <= '9'; }) &&
                          (token[digits] != '0' || token.size() == digits + 1) && token != "-0";
            if (!number) {
                faults.push_back({s.key, tr("value {1}", {std::to_string(s.values.size() + 1)}),
                                  tr("a decimal number without leading zeros"), "\"" + token + "\""});
                return false;
            }
            s.values.push_back(std::atoi(token.c_str()));
            p = comma + 1;
        }
        out.push_back(std::move(s));
        at = end + 1;
    }
    return true;
}

// The tiles still on the board. A tile takes up two columns and two rows, so positions are in half
// tiles and a neighbour may be shifted by half a tile.
struct Layout {
    std::set<Position> present;

    bool has(int layer, int x, int y) const { return present.count({layer, x, y}) > 0; }
    // A tile one layer up covers this one when it is off by at most one column and one row: the
    // tile at column 5, row 7 is covered from columns 4 to 6, rows 6 to 8.
    bool covered(const Position& t) const {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (has(t.layer + 1, t.x + dx, t.y + dy)) return true;
        return false;
    }
    // side is -1 for left and +1 for right. A touching tile lies exactly two columns away, up to
    // one row higher or lower.
    bool sideBlocked(const Position& t, int side) const {
        for (int dy = -1; dy <= 1; ++dy)
            if (has(t.layer, t.x + 2 * side, t.y + dy)) return true;
        return false;
    }
    // One open side is enough, but a tile on top blocks whatever the sides are.
    bool free(const Position& t) const { return !covered(t) && (!sideBlocked(t, -1) || !sideBlocked(t, +1)); }
};

// The twelve slots of a tile, from positions: which tile lies in each.
std::map<int, Position> slotsOf(const Position& t, const std::set<Position>& all) {
    // Offsets of -1 and 0 share a slot and +1 has the next one. A tile below with dx = 1 and dy =
    // -1 therefore goes to the first slot below plus 2. Two tiles could share a slot only by
    // overlapping, which lists() refuses before this is used; otherwise the later one would
    // replace the earlier.
    std::map<int, Position> slots;
    for (const Position& n : all) {
        int dx = n.x - t.x, dy = n.y - t.y;
        if (n.layer == t.layer && (dx == 2 || dx == -2) && std::abs(dy) <= 1)
            slots[(dx == 2 ? rightSlots : leftSlots).first + (dy == 1)] = n;
        else if (n.layer == t.layer - 1 && std::abs(dx) <= 1 && std::abs(dy) <= 1)
            slots[belowSlots.first + (dy == 1) + 2 * (dx == 1)] = n;
        else if (n.layer == t.layer + 1 && std::abs(dx) <= 1 && std::abs(dy) <= 1)
            slots[aboveSlots.first + (dy == 1) + 2 * (dx == 1)] = n;
    }
    return slots;
}

// The faces of a pair as the format allows them: faces of 1 to 42 that match.
bool formatPair(int a, int b) { return a >= 1 && a <= 42 && b >= 1 && b <= 42 && facesMatch(a, b); }

// What the game itself makes of the file: the positions it places, in file order.
bool readAsTheGame(const std::string& bytes, std::vector<Position>& tiles, std::vector<Fault>& faults) {
    LayoutFile file;
    switch (readLayoutFile(LayoutReader(bytes), file)) {
        case LayoutRead::read: break;
        case LayoutRead::notLayout:
            faults.push_back({"manual", tr("the first 7 characters"), "\"manual=\"", "\"" + file.header + "\""});
            return false;
        case LayoutRead::notANumber:
            faults.push_back({tr("sections"), tr("a list before \"y\""), tr("decimal numbers"), tr("a value that is not one")});
            return false;
        case LayoutRead::endsEarly:
            faults.push_back({"y", tr("end of the file"), tr("a \"y\" section"), tr("the end of the text before it")});
            return false;
        case LayoutRead::unusable:
            faults.push_back({"p", tr("the lists the game places"),
                              trn(static_cast<std::size_t>(file.tilesToPlace), "{1} entry of p, x and y, layers 1 to 7",
                                  "{1} entries of p, x and y, layers 1 to 7"),
                              tr("too few entries, a layer out of range or an overlong list")});
            return false;
    }
    // File order is kept because replay() and deal() take entries two by two as pairs. Lists of
    // another length than the number placed are reported by lists().
    for (std::size_t k = 0; k < static_cast<std::size_t>(file.tilesToPlace); ++k) {
        const FileTile t = file.tile(k);
        tiles.push_back({t.layer, t.x, t.y});
    }
    return true;
}

// Compares the sections as written with what the positions give. The early stages establish what
// the later ones index without checking, so their order matters; the maps filled by lists() serve
// everything after it.
class Checker {
public:
    Checker(std::vector<Position> tiles, std::vector<Section> sections)
        : removal_(std::move(tiles)), sections_(std::move(sections)) {}

    // structure() sets dealt_ and head_ and makes sure that each tile has a section; lists() fills
    // all_, named_ and orderOf_. When either fails, the rest would compare against missing or
    // ambiguous data, so the run ends. The stages after lists() only add faults, and one run can
    // report several of them.
    std::vector<Fault> run() {
        if (!structure()) return faults_;
        counts();
        if (!lists()) return faults_;
        numbering();
        freeTiles();
        neighbours();
        replay();
        if (dealt_) deal();
        return faults_;
    }

private:
    void fault(std::string section, std::string position, std::string expected, std::string found) {
        faults_.push_back({std::move(section), std::move(position), std::move(expected), std::move(found)});
    }
    // A key that does not occur gives an empty list, not an error. The references stay valid
    // because sections_ does not change after construction.
    const std::vector<int>& values(const std::string& key) const {
        static const std::vector<int> none;
        for (const Section& s : sections_)
            if (s.key == key) return s.values;
        return none;
    }

    // The keys in the writer's order, one neighbour section per tile.
    bool structure() {
        const std::size_t n = removal_.size();
        if (n < 2 || n > 144 || n % 2) {
            fault("v", tr("the sum"), tr("an even number of tiles from 2 to 144"), std::to_string(n));
            return false;
        }
        // The "o" section is expected only when the first section holds the single value 0. This
        // is decided before the keys are compared, since it shifts all later sections by one.
        dealt_ = !sections_.empty() && sections_[0].values == std::vector<int>{0};
        std::vector<std::string> keys = {"manual", "v"};
        if (dealt_) keys.push_back("o");
        for (const char* k : {"i", "p", "x", "y", "l", "e"}) keys.push_back(k);
        // The index of the first neighbour section: 8 without a deal, 9 with one.
        head_ = keys.size();
        // The order number in the key is not known yet, so "?" stands for it: "k1?" accepts
        // "k112". neighbours() compares the full key later.
        for (const Position& t : removal_) keys.push_back("k" + std::to_string(t.layer) + "?");
        keys.push_back("ok");
        keys.push_back("slozit");
        for (std::size_t i = 0; i < keys.size() || i < sections_.size(); ++i) {
            const std::string want = i < keys.size() ? keys[i] : std::string();
            const std::string got = i < sections_.size() ? sections_[i].key : std::string();
            const bool neighbour = !want.empty() && want.back() == '?';
            // A neighbour key needs the right "k" and layer digit and at least one more character;
            // the other keys must be equal. The first mismatch ends the comparison, as everything
            // after it would be out of step.
            if (neighbour ? got.rfind(want.substr(0, 2), 0) != 0 || got.size() < 3 : got != want) {
                const std::string end = tr("the end of the file");
                fault(tr("sections"), tr("section {1}", {std::to_string(i + 1)}),
                      i < keys.size() ? "\"" + want + "\"" : end, i < sections_.size() ? "\"" + got + "\"" : end);
                return false;
            }
        }
        // A wrong value here or in "ok" is noted without stopping, so counts() can still add its
        // faults; lists() then ends the run.
        if (sections_[0].values != std::vector<int>{0} && sections_[0].values != std::vector<int>{1})
            fault("manual", tr("its value"), tr("0 (with a deal) or 1"), joined(sections_[0].values));
        if (values("ok") != std::vector<int>{1}) fault("ok", tr("its value"), "1", joined(values("ok")));
        return true;
    }

    void counts() {
        std::vector<int> perLayer(7, 0);
        // The layer is used as an index unchecked, so the positions must come with layers 1 to 7.
        for (const Position& p : removal_) ++perLayer[static_cast<std::size_t>(p.layer - 1)];
        const std::vector<int>& v = values("v");
        if (v.size() != 7) fault("v", tr("its length"), tr("7 values"), std::to_string(v.size()));
        // A list of the wrong length is still compared as far as it goes.
        for (std::size_t l = 0; l < 7 && l < v.size(); ++l)
            if (v[l] != perLayer[l])
                fault("v", tr("layer {1}", {std::to_string(l + 1)}),
                      tiles(static_cast<std::size_t>(perLayer[l])), std::to_string(v[l]));
    }

    bool lists() {
        const std::size_t n = removal_.size();
        for (const char* key : {"o", "i", "p", "x", "y"}) {
            if (std::string(key) == "o" && !dealt_) continue;
            if (values(key).size() != n)
                fault(key, tr("its length"), trn(n, "{1} value, one per tile", "{1} values, one per tile"),
                      std::to_string(values(key).size()));
        }
        // Stops for faults of the earlier stages too, not only for lengths. From here on each of
        // these lists can be indexed up to n.
        if (!faults_.empty()) return false;
        // The game keeps 8 bits; what it read must be what the file says.
        const char* keys[] = {"p", "x", "y"};
        for (std::size_t k = 0; k < n; ++k) {
            const int read[] = {removal_[k].layer, removal_[k].x, removal_[k].y};
            for (int f = 0; f < 3; ++f)
                if (values(keys[f])[k] != read[f])
                    fault(keys[f], entry(k, removal_[k]), tr("a value the game reads back as {1}", {std::to_string(read[f])}),
                          std::to_string(values(keys[f])[k]));
        }
        // Each pair is looked at once and the later entry is named. Differences of 0 count, so the
        // same position given twice is an overlap as well. Columns 5 and 6 in one row overlap,
        // columns 5 and 7 only touch.
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b)
                if (removal_[a].layer == removal_[b].layer && std::abs(removal_[a].x - removal_[b].x) <= 1 &&
                    std::abs(removal_[a].y - removal_[b].y) <= 1)
                    fault("p", entry(b, removal_[b]), tr("tiles of one layer apart"),
                          tr("it overlaps {1}", {entry(a, removal_[a])}));
        all_ = std::set<Position>(removal_.begin(), removal_.end());
        const std::vector<int>& i = values("i");
        for (std::size_t k = 0; k < n; ++k) {
            // named_ leads from layer and order to the tile, orderOf_ back from the tile to its
            // order. When an order is repeated, the first tile keeps it and the second is the
            // fault.
            if (!named_.emplace(std::make_pair(removal_[k].layer, i[k]), removal_[k]).second)
                fault("i", entry(k, removal_[k]), tr("an order not used before in its layer"), std::to_string(i[k]));
            orderOf_[removal_[k]] = i[k];
        }
        // True means that no two tiles overlap and that no order occurs twice in a layer; the
        // stages that follow rely on both.
        return faults_.empty();
    }

    // Numbers 1, 2, ... in each layer: each tile after its left neighbours,
    // and never while an unnumbered tile lower on the board could come first.
    void numbering() {
        // Each layer is numbered on its own, and the first fault ends the whole stage, since the
        // numbers after it depend on it. Of two tiles without left neighbours at rows 3 and 5, the
        // one at row 5 must have the lower number.
        for (int layer = 1; layer <= 7; ++layer) {
            std::vector<Position> tiles;
            for (const Position& p : removal_)
                if (p.layer == layer) tiles.push_back(p);
            // True when every left neighbour has a number below `before`; a tile without left
            // neighbours passes.
            auto leftNumbered = [&](const Position& t, int before) {
                for (int dy = -1; dy <= 1; ++dy) {
                    auto it = orderOf_.find({layer, t.x - 2, t.y + dy});
                    if (it != orderOf_.end() && it->second >= before) return false;
                }
                return true;
            };
            // Orders are unique within a layer by now, so finding 1 up to the number of tiles
            // leaves no room for any other number.
            for (int n = 1; n <= static_cast<int>(tiles.size()); ++n) {
                auto it = named_.find({layer, n});
                if (it == named_.end()) {
                    fault("i", tr("layer {1}", {std::to_string(layer)}),
                          tr("order {1} given to a tile", {std::to_string(n)}), tr("no tile with it"));
                    return;
                }
                const Position& t = it->second;
                if (!leftNumbered(t, n)) {
                    fault("i", where(t), tr("a number after its left neighbours'"), std::to_string(n));
                    return;
                }
                // Only a strictly greater row counts: between two tiles of one row that are both
                // ready, either may come first.
                for (const Position& o : tiles)
                    if (orderOf_[o] > n && o.y > t.y && leftNumbered(o, n)) {
                        fault("i", where(t), tr("a number after the lower tile at {1}", {where(o)}), std::to_string(n));
                        return;
                    }
            }
        }
    }

    void freeTiles() {
        const std::vector<int>& l = values("l");
        const std::vector<int>& e = values("e");
        // Unequal lengths do not stop the stage; the entries that both lists have are still
        // compared.
        if (l.size() != e.size())
            fault(tr("l and e"), tr("their lengths"), tr("equal"),
                  tr("{1} and {2}", {std::to_string(l.size()), std::to_string(e.size())}));
        std::set<Position> listed;
        for (std::size_t j = 0; j < l.size() && j < e.size(); ++j) {
            // An entry of e is the layer and the one of l the order within it; neither names a
            // tile alone.
            auto it = named_.find({e[j], l[j]});
            const std::string pos = tr("entry {1}", {std::to_string(j + 1)});
            if (it == named_.end())
                fault(tr("l and e"), pos, tr("a tile of the layout"),
                      tr("layer {1}, order {2}", {std::to_string(e[j]), std::to_string(l[j])}));
            else if (!listed.insert(it->second).second)
                fault(tr("l and e"), pos, tr("each free tile once"), tr("{1} again", {where(it->second)}));
            // Only the layers must not go down. The order of the tiles within one layer is left
            // open.
            if (j > 0 && e[j] < e[j - 1])
                fault("e", pos, tr("free tiles layer by layer from layer 1 up, layer {1} or above",
                                   {std::to_string(e[j - 1])}),
                      tr("layer {1}", {std::to_string(e[j])}));
        }
        // The list must match in both directions: a free tile left out and a blocked tile put in
        // are separate faults. Freeness is taken on the full board, before any pair is removed.
        Layout board{all_};
        for (const Position& p : all_) {
            if (board.free(p) && !listed.count(p))
                fault(tr("l and e"), where(p), tr("this free tile listed"), tr("it missing"));
            if (!board.free(p) && listed.count(p))
                fault(tr("l and e"), where(p), tr("only free tiles"), tr("this tile, which is not free"));
        }
    }

    void neighbours() {
        unsigned sideLinks = 0, stackLinks = 0;
        for (std::size_t k = 0; k < removal_.size(); ++k) {
            const Position& t = removal_[k];
            const Section& s = sections_[head_ + k];
            // The layer and the order are written together without a separator: layer 1, order 12
            // gives "k112". A wrong key is reported, but the values are compared all the same.
            const std::string key = "k" + std::to_string(t.layer) + std::to_string(orderOf_[t]);
            if (s.key != key)
                fault(s.key, tr("neighbour section {1}", {std::to_string(k + 1)}), tr("key {1}", {key}),
                      tr("key {1}", {s.key}));
            auto slots = slotsOf(t, all_);
            std::vector<int> want;
            if (!slots.empty()) {
                // The map is sorted by slot, so its ends are the first and last occupied slots.
                // The list starts with the first slot less one, then gives the order of the tile
                // in each slot up to the last, 0 for an empty one. Slots 3 and 5 holding orders 7
                // and 9 give 2,7,0,9; a tile without neighbours has an empty list.
                const int a = slots.begin()->first, b = slots.rbegin()->first;
                want.push_back(a - 1);
                for (int slot = a; slot <= b; ++slot) want.push_back(slots.count(slot) ? orderOf_[slots[slot]] : 0);
            }
            // Two touching tiles find each other, so each contact is counted twice over the whole
            // loop.
            for (auto& [slot, _] : slots) ++(besideSlots.holds(slot) ? sideLinks : stackLinks);
            if (s.values != want) fault(s.key, where(t), joined(want), joined(s.values));
        }
        // Each division rounds down on its own: 10 side links and 4 stack links give 3 + 2 = 5.
        const int score = static_cast<int>(sideLinks / 3 + stackLinks / 2);
        if (values("slozit") != std::vector<int>{score})
            fault("slozit", tr("the score"), std::to_string(score), joined(values("slozit")));
    }

    void replay() {
        // A copy, so that taking tiles away leaves all_ whole.
        Layout board{all_};
        for (std::size_t k = 0; k + 1 < removal_.size(); k += 2) {
            // Both tiles must be free before either is taken; a tile that only its partner's
            // removal would free is a fault. k = 2 is pair 2, entries 3 and 4.
            for (std::size_t t = k; t <= k + 1; ++t)
                if (!board.free(removal_[t])) {
                    fault(tr("removal order"), tr("pair {1}, {2}", {std::to_string(k / 2 + 1), entry(t, removal_[t])}),
                          tr("a free tile when the pair is taken"), tr("a tile that is not free then"));
                    // With this pair still in place, the board for the later pairs would be wrong,
                    // so only the first blocked tile is reported.
                    return;
                }
            board.present.erase(removal_[k]);
            // structure() has made sure that the number of tiles is even, so none is left without
            // a partner.
            board.present.erase(removal_[k + 1]);
        }
    }

    void deal() {
        const std::vector<int>& faces = values("o");
        std::map<int, int> count;
        // Faces follow the same order as the tiles, so two neighbouring entries belong to the pair
        // that is removed together.
        for (std::size_t k = 0; k + 1 < faces.size(); k += 2) {
            if (!formatPair(faces[k], faces[k + 1]))
                fault("o", tr("pair {1}", {std::to_string(k / 2 + 1)}), tr("equal faces, or two faces of one group"),
                      std::to_string(faces[k]) + "," + std::to_string(faces[k + 1]));
            ++count[faces[k]];
            ++count[faces[k + 1]];
        }
        // Faces outside 1 to 42 are skipped, having been reported with their pair above. The
        // limits add up to 34 * 4 + 8 = 144, the largest number of tiles allowed. A face used less
        // often is no fault.
        for (auto& [face, c] : count)
            if (face >= 1 && face <= 42 && c > (face <= 34 ? 4 : 1))
                fault("o", tr("face {1}", {std::to_string(face)}), face <= 34 ? tr("at most 4 times") : tr("at most once"),
                      trn(static_cast<std::size_t>(c), "{1} time", "{1} times"));
    }

    // In file order: entries 1 and 2 are the first pair taken, 3 and 4 the second.
    std::vector<Position> removal_;
    std::vector<Section> sections_;
    std::vector<Fault> faults_;
    bool dealt_ = false;
    std::size_t head_ = 0;
    // The same tiles without their order, filled by lists() once the values are known to agree.
    std::set<Position> all_;
    // Keyed by layer and order, because orders start again at 1 in each layer.
    std::map<std::pair<int, int>, Position> named_;
    std::map<Position, int> orderOf_;
};

}  // namespace

std::string describe(const Fault& f) {
    return tr("{1}, {2}: expected {3}, found {4}", {f.section, f.position, f.expected, f.found});
}

// Looks at no range for equal numbers, so 50 matches 50; formatPair() adds the limits of 1 to 42.
bool facesMatch(int a, int b) {
    if (a == b) return true;
    return (a >= 35 && a <= 38 && b >= 35 && b <= 38) || (a >= 39 && a <= 42 && b >= 39 && b <= 42);
}

// An input that cannot be read throws before any fault is gathered.
std::vector<Fault> checkLayoutFile(const std::string& path) { return checkLayoutText(readInput(path)); }

std::vector<Fault> checkLayoutText(const std::string& text) {
    std::vector<Fault> faults;
    std::vector<Position> tiles;
    // The game's reading comes first, as the positions it gives are what all else is compared
    // with; without them there is nothing to check.
    if (!readAsTheGame(text, tiles, faults)) return faults;
    // Capitals, blanks and line breaks are refused here even where the game's reader accepted
    // them, and only the first such character is reported, counted from 1.
    if (auto bad = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-=&,"); bad != std::string::npos) {
        // Through unsigned char, since a plain char may be negative: the byte 0xE9 is reported as
        // 233, not -23.
        const int c = static_cast<unsigned char>(text[bad]);
        return {{tr("text"), tr("character {1}", {std::to_string(bad + 1)}),
                 tr("only letters, digits, \"-\", \"=\", \"&\" and \",\""),
                 tr("the character of code {1}", {std::to_string(c)})}};
    }
    std::vector<Section> sections;
    if (!parseStrictly(text, sections, faults)) return faults;
    return Checker(std::move(tiles), std::move(sections)).run();
}

}  // namespace ridlayout
