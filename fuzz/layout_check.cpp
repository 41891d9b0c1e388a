/*
 * Drives the form through a load, a save with a deal and a save without one, checking the board,
 * the caption and the files after each step. The bytes are first written to a work file, which the
 * form loads and later saves over. A refused load must leave no tiles, and a refused save must
 * leave the file as it was. What is saved is checked by the replay code against the tiles noted
 * before the save, then loaded into a new form and compared again. The random seeds derive from
 * the input, so a finding can be repeated.
 */
#include <memory>

#include "analysis/search.h"
#include "editor/Unit1.h"
#include "fuzz/checks.h"
#include "fuzz/workspace.h"
#include "layoutfile/writer.h"
#include "platform/os/convert.h"
#include "platform/gui/headless.h"
#include "platform/os/os.h"
#include "platform/os/paths.h"
#include "platform/os/random.h"
#include "tests/core/layout_replay.h"

namespace fuzz {

namespace {

// The caption after a load or save that succeeded. Any other caption counts as a refusal and must
// be one of those the checks name.
const std::string ok = "Vse probehlo vporadku";

// The search of one save stops early here: a board that needs more is kept
// as it is, which the checks accept, and each input stays quick.
constexpr std::int64_t searchBudget = 20'000;

// Owns the form, so references to it and to its board hold only as long as this object lives.
struct Loaded {
    std::unique_ptr<TForm1> form;
    bool converted = true;  // false: a token that is not a number abandoned the load
};

// The load of the "generator" mode: a hidden window, no dialog, ">>" clicked from code.
Loaded loadAsGenerator(const std::string& path, std::uint32_t seed) {
    // Chosen before the form is built, so that its construction already meets the headless
    // backend.
    gui::setBackend(&gui::headlessBackend());
    Loaded l{std::make_unique<TForm1>(TForm1::Mode::generator)};
    TForm1& form = *l.form;
    form.random.seed = seed;
    form.WindowState = gui::wsMinimized;
    form.plocha->Enabled = false;
    // Seed, window state and file name must be set before the click, because the load runs inside
    // Click.
    form.otevrit.FileName = path;
    try {
        form.nacist->Click();
    } catch (const platform::ConvertError&) {
        l.converted = false;
    }
    return l;
}

std::vector<replay::Position> positions(const std::vector<Placed>& tiles) {
    std::vector<replay::Position> out;
    for (const Placed& p : tiles) out.push_back({p.layer, p.x, p.y});
    return out;
}

// A file saved without a deal, given a deal so that the checker of dealt files can read it.
std::string withDeal(const std::string& plain, std::uint32_t seed) {
    const auto sections = replay::parseSections(plain);
    // Guards the cuts below, which rely on "manual=1" being the first eight characters and on a
    // list i that follows.
    require(sections.size() > 2 && sections[0].first == "manual" && sections[0].second == std::vector<int>{1} &&
                sections[2].first == "i",
            "a file saved without a deal does not begin with manual=1, v and i");
    const std::size_t n = sections[2].second.size();
    platform::Random random{seed};
    const FaceTable deal = dealFaces(random);
    std::string faces;
    // The deal is read from index 1, two faces to an entry: six tiles take entries 1 to 3.
    for (std::size_t d = 1; 2 * d <= n; ++d)
        faces += (d > 1 ? "," : "") + std::to_string(deal[d][0]) + "," + std::to_string(deal[d][1]);
    const std::size_t i = plain.find("&i=");
    // "manual=1&v=...&i=..." becomes "manual=0&v=...&o=...&i=...": the faces go in just before the
    // list i, and the rest stays as written.
    return "manual=0" + plain.substr(8, i - 8) + "&o=" + faces + plain.substr(i);
}

void expectSameTilesAfterReload(const std::string& path, const std::vector<Placed>& tiles, std::uint32_t seed,
                                const std::string& what) {
    // A new form is used, so nothing left in the old one can hide a loss in the file.
    Loaded again = loadAsGenerator(path, seed);
    require(again.converted && again.form->Caption == ok, what + ": the saved file does not load");
    checkBoard(again.form->board, true, what + ", loaded again");
    require(tilesOf(again.form->board) == tiles, what + ": loaded again, the tiles differ");
}

}  // namespace

void checkLayoutFile(std::string_view bytes) {
    const std::string path = workFile("layout.mjo");
    const std::string plainPath = workFile("plain.mjo");
    const std::uint32_t seed = seedOf(bytes);
    platform::replaceFile(path, bytes);
    // This limit is shared state outside the form, so it is set before any save can start a
    // search.
    searchNodeBudget = searchBudget;

    Loaded loaded = loadAsGenerator(path, seed);
    TForm1& form = *loaded.form;
    TBoard& board = form.board;
    checkBoard(board, true, "after the load");
    // The text ends at the first 0x1A byte, so a header that is cut off by one counts as missing.
    const std::string_view text = bytes.substr(0, bytes.find('\x1a'));
    if (text.substr(0, 7) != "manual=") {
        require(form.Caption == "Necitelny soubor" && board.tileCount == 0, "a file without the header was read");
        return;
    }
    // Comes after the header test and before the captions, since a load broken off by an exception
    // is judged by its empty board alone.
    if (!loaded.converted) {
        require(board.tileCount == 0, "an abandoned load changed the board");
        return;
    }
    if (form.Caption != ok) {
        require(form.Caption == "Necitelny soubor" || form.Caption == "Nenadaly konec souboru",
                "a load ended with the caption \"" + form.Caption + "\"");
        require(board.tileCount == 0 && !form.ulozit->Enabled, "a refused load left tiles or an enabled save");
        return;
    }
    require(form.ulozit->Enabled && board.currentLayer == board.firstLayer,
            "after a load, \"<<\" is disabled or layer 1 is not current");

    // Saved with a deal, as the "generator" mode goes on.
    const std::vector<Placed> tiles = tilesOf(board);
    form.zapsat.FileName = path;
    form.ulozit->Click();
    checkBoard(board, true, "after the save with a deal");
    // Read before the outcome is known, because the refusals below compare it with the input and
    // the success path replays it.
    const std::string written = readWhole(path);
    require(!platform::fileExists(platform::temporaryNameFor(path)), "a temporary file was left beside the layout");
    const int n = board.tileCount;
    if (n < 2 || n > maxTiles) {
        require(form.Caption == "Nepovoleny pocet kostek", "a board of " + std::to_string(n) + " tiles was not refused");
        require(written == bytes, "a refused save changed the file");
        return;
    }
    if (form.Caption != ok) {
        // Running out of search budget is accepted only for an even count. A board of 7 tiles
        // cannot be cleared in pairs, so it must be refused outright.
        require(form.Caption == "Neexistuje reseni" || (n % 2 == 0 && form.Caption == "Reseni nenalezeno vcas"),
                "a save of " + std::to_string(n) + " tiles ended with the caption \"" + form.Caption + "\"");
        require(written == bytes, "a refused save changed the file");
        return;
    }
    for (const std::string& fault : replay::checkDealtFile(written, positions(tiles)))
        fail("the file saved with a deal: " + fault);
    expectSameTilesAfterReload(path, tiles, seed, "saved with a deal");

    // Saved without a deal, as the editor saves through its dialog: the
    // author's window with the board the save left and the generator as it
    // goes on.
    TForm1 author;
    rebuildBoard(author.board, captureBoard(board, 0));
    author.random = form.random;
    // The answer must be waiting before the click opens the dialog. It is cleared afterwards so
    // that an unused one cannot reach a later dialog.
    gui::headless().dialogAnswers.assign({plainPath});
    author.ulozit->Click();
    gui::headless().dialogAnswers.clear();
    require(author.Caption == ok, "the save without a deal ended with the caption \"" + author.Caption + "\"");
    const std::string plain = readWhole(plainPath);
    require(!platform::fileExists(platform::temporaryNameFor(plainPath)), "a temporary file was left beside the saved file");
    // Compared byte for byte with the text formatted directly from the same board, with no deal
    // passed.
    require(plain == formatLayout(author.board, nullptr), "the editor's save is not the writer's text");
    for (const std::string& fault : replay::checkDealtFile(withDeal(plain, seed), positions(tiles)))
        fail("the file saved without a deal: " + fault);
    // The tiles are still those noted before the first save, so this also shows that copying the
    // board to the author's window lost nothing.
    expectSameTilesAfterReload(plainPath, tiles, seed, "saved without a deal");
}

}  // namespace fuzz
