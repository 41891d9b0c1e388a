/*
 * Deals one turtle layout through the import command and checks that the check command accepts it,
 * then breaks it in one respect at a time and expects a report naming the first section at fault.
 * The layout text is split at its "&" signs into items, a mutation edits a fresh copy of them, and
 * the joined text is written out as a file of its own. The files go to a single check run, whose
 * output lines are matched to them by position. So the order in which arguments are appended must
 * stay in step with the indices used on the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "tests/ridlayout/run.h"
#include "tests/support/fixtures.h"

using namespace ridlayout_test;

namespace {

// A layout file as its items "key=values", to be mutated one at a time.
struct Items {
    // In file order with keys kept, so joining them again gives back the text. all[0] is the
    // "manual" item, which two mutations replace directly.
    std::vector<std::string> all;

    explicit Items(const std::string& text) {
        std::istringstream in(text);
        for (std::string item; std::getline(in, item, '&');) all.push_back(item);
    }
    std::string text() const {
        std::string s;
        for (const std::string& i : all) s += (s.empty() ? "" : "&") + i;
        return s;
    }
    // Compares the whole key before "=", so a short key such as "e" cannot match a longer one that
    // begins alike. A missing key throws, which stops a mutation from quietly changing nothing.
    std::size_t index(const std::string& key) const {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].substr(0, all[i].find('=')) == key) return i;
        throw std::runtime_error("no section " + key);
    }
    // Needs a section of decimal numbers, as std::stoi throws on a value that does not start with
    // one. Writing the result back with set normalises the numbers, so the mutations about leading
    // zeros and "-0" edit the item's text instead.
    std::vector<int> values(const std::string& key) const {
        const std::string& item = all[index(key)];
        std::vector<int> v;
        std::istringstream in(item.substr(item.find('=') + 1));
        for (std::string t; std::getline(in, t, ',');) v.push_back(std::stoi(t));
        return v;
    }
    void set(const std::string& key, const std::vector<int>& v) {
        std::string item = key + "=";
        for (std::size_t i = 0; i < v.size(); ++i) item += (i ? "," : "") + std::to_string(v[i]);
        all[index(key)] = item;
    }
    // Replaces a value in place and leaves the length of the list alone. An index past its end
    // throws from at().
    void change(const std::string& key, std::size_t at, int value) {
        auto v = values(key);
        v.at(at) = value;
        set(key, v);
    }
    // One item per tile follows "e", in the same tile order as the other lists, so adding k to
    // this index reaches the neighbours of tile k.
    std::size_t firstNeighbourSection() const { return index("e") + 1; }
};

}  // namespace

// The fixed seed makes the deal repeatable, so the mutations that search for a suitable tile meet
// the same board in each run.
TEST(RidlayoutCheck, SoundFilesAreOkAndAMutationInEachSectionIsFound) {
    Folder dir;
    ASSERT_EQ(runCommand({"import", "--deal", "--seed", "4", std::string(RIDTOOL_LAYOUTS) + "/turtle.txt", "-o",
                          dir.dir.string()})
                  .code,
              0);
    const std::string base = dir.read("turtle.mjo");
    const Items sound(base);
    const std::vector<int> layers = sound.values("p"), orders = sound.values("i"), faces = sound.values("o");
    const std::size_t n = layers.size();

    struct Case {
        const char* name;
        const char* section;  // of the first fault reported
        std::function<void(Items&)> mutate;
    };
    // Where lists depend on each other, a mutation changes them together, so that the intended
    // rule is the first one broken and not a simpler one before it.
    const std::vector<Case> cases = {
        {"header", "manual", [](Items& f) { f.all[0] = "Manual=0"; }},
        {"manual 1 with a deal", "sections", [](Items& f) { f.all[0] = "manual=1"; }},
        {"counts per layer", "v",
         [](Items& f) {
             // The first two counts trade places (87 and 36 become 36 and 87). The sum stays 144,
             // so a check of the total alone would miss it.
             f.set("v", {36, 87, 16, 4, 1, 0, 0});
         }},
        {"faces that do not pair", "o", [&](Items& f) { f.change("o", 1, faces[0] == 1 ? 2 : 1); }},
        {"a face too often", "o",
         [&](Items& f) {
             // Gives the first pair a face that four tiles already have, which makes six. Both
             // tiles get it, so they still match and the pairing rule holds.
             std::map<int, int> count;
             for (int face : faces) ++count[face];
             for (auto& [face, c] : count)
                 if (c == 4 && face != faces[0]) {
                     f.change("o", 0, face);
                     f.change("o", 1, face);
                     return;
                 }
         }},
        {"an order used twice", "i",
         [&](Items& f) {
             for (std::size_t b = 1; b < n; ++b)
                 if (layers[b] == layers[0]) return f.change("i", b, orders[0]);
         }},
        {"numbering against the drawing order", "i",
         [&](Items& f) {
             // Finds the layer 1 tiles numbered 1 and highest, then exchanges their numbers. The
             // set of numbers stays complete and without duplicates, so the direction of the
             // numbering is what is left to report.
             std::size_t first = n, last = n;
             int most = 0;
             for (std::size_t k = 0; k < n; ++k)
                 if (layers[k] == 1) {
                     if (orders[k] == 1) first = k;
                     if (orders[k] > most) most = orders[k], last = k;
                 }
             f.change("i", first, most);
             f.change("i", last, 1);
         }},
        {"a layer the game does not have", "p", [](Items& f) { f.change("p", 0, 9); }},
        {"a column past 8 bits", "x", [](Items& f) { f.change("x", 0, f.values("x")[0] + 256); }},
        {"a row past 8 bits", "y", [](Items& f) { f.change("y", 3, f.values("y")[3] - 256); }},
        {"a free tile left out", "l and e",
         [](Items& f) {
             // Both lists lose their last value, so their lengths still agree.
             auto l = f.values("l"), e = f.values("e");
             l.pop_back();
             e.pop_back();
             f.set("l", l);
             f.set("e", e);
         }},
        {"a free tile's layer", "l and e", [](Items& f) { f.change("e", 0, f.values("e")[0] == 1 ? 2 : 1); }},
        {"a neighbour list", "k",
         [](Items& f) {
             std::string& item = f.all[f.firstNeighbourSection() + 5];
             item.insert(item.find('=') + 1, "1,");
         }},
        {"a neighbour key", "k",
         [](Items& f) {
             std::string& item = f.all[f.firstNeighbourSection()];
             item.insert(item.find('='), "0");
         }},
        {"score", "slozit", [](Items& f) { f.change("slozit", 0, f.values("slozit")[0] + 1); }},
        {"ok flag", "ok", [](Items& f) { f.set("ok", {2}); }},
        {"cut short", "y", [](Items& f) { f.all.resize(f.index("y")); }},
        {"not a number", "sections", [](Items& f) { f.all[f.index("i")] = "i=1a," + f.all[f.index("i")].substr(2); }},
        // The format as it is written: what the game's reader would take too.
        {"a leading zero", "v", [](Items& f) { f.all[f.index("v")].insert(2, "0"); }},
        {"a leading zero of a coordinate", "x", [](Items& f) { f.all[f.index("x")].insert(2, "00"); }},
        {"a minus zero", "slozit", [](Items& f) { f.all[f.index("slozit")] = "slozit=-0"; }},
        {"free tiles not layer by layer", "e",
         [](Items& f) {
             // Reversed together, the two lists still describe the same free tiles, just in the
             // opposite order.
             auto l = f.values("l"), e = f.values("e");
             std::reverse(l.begin(), l.end());
             std::reverse(e.begin(), e.end());
             f.set("l", l);
             f.set("e", e);
         }},
        {"a pair that is not free", "removal order",
         [&](Items& f) {
             // Swap the first tile with one that lies under another, in every
             // section that names tiles by removal order.
             std::size_t covered = n;
             // Tiles lie over one another when both columns and rows differ by at most 1. The
             // search ends at the first covered tile of layer 1.
             for (std::size_t k = 0; k < n && covered == n; ++k)
                 if (layers[k] == 1 && std::count(layers.begin(), layers.end(), 2) > 0) {
                     const auto xs = f.values("x"), ys = f.values("y");
                     for (std::size_t j = 0; j < n; ++j)
                         if (layers[j] == 2 && std::abs(xs[j] - xs[k]) <= 1 && std::abs(ys[j] - ys[k]) <= 1)
                             covered = k;
                 }
             // The faces in "o" stay where they are: the first two places still hold equal faces,
             // but the first now belongs to a covered tile.
             for (const char* key : {"i", "p", "x", "y"}) {
                 auto v = f.values(key);
                 std::swap(v[0], v[covered]);
                 f.set(key, v);
             }
             const std::size_t k0 = f.firstNeighbourSection();
             std::swap(f.all[k0], f.all[k0 + covered]);
         }},
    };

    // Two sound files come first, which is why the line for cases[c] is out[c + 2].
    std::vector<std::string> args = {"check", dir.path("turtle.mjo")};
    dir.write("pair.mjo", testing_support::twoTileLayout);
    args.push_back(dir.path("pair.mjo"));
    for (std::size_t c = 0; c < cases.size(); ++c) {
        Items f(base);
        cases[c].mutate(f);
        std::string text = f.text();
        // Guards against a mutation that found no suitable tile and left the text as it was.
        ASSERT_NE(text, base) << cases[c].name;
        const std::string name = "mutated" + std::to_string(c) + ".mjo";
        dir.write(name, text);
        args.push_back(dir.path(name));
    }
    Items withBreak(base);
    // A single character after the last section is enough for a report. Positions count from 1, so
    // it stands at base.size() + 1.
    dir.write("break.mjo", base + "\n");
    args.push_back(dir.path("break.mjo"));

    const Outcome r = runCommand(args);
    EXPECT_EQ(r.code, 1);
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), cases.size() + 3) << r.out;
    EXPECT_TRUE(out[0].ends_with("turtle.mjo: OK")) << out[0];
    EXPECT_TRUE(out[1].ends_with("pair.mjo: OK")) << out[1];
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        const std::string& line = out[c + 2];
        const auto at = line.find(": FAULTY: ");
        ASSERT_NE(at, std::string::npos) << line;
        // The section name starts 10 characters on, the length of ": FAULTY: ".
        EXPECT_TRUE(line.substr(at + 10).starts_with(cases[c].section)) << line;
        EXPECT_NE(line.find("expected"), std::string::npos) << line;
        EXPECT_NE(line.find("found"), std::string::npos) << line;
    }
    EXPECT_NE(out.back().find(": FAULTY: text, character " + std::to_string(base.size() + 1)), std::string::npos)
        << out.back();
}
