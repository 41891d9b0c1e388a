/*
 * Runs the import, export, check, show and stats commands and the help texts on small layouts
 * written by the tests and on shared sample files. A typical test writes its input into one
 * folder, runs a command that writes to another, and then looks at the exit code, the lines on
 * both output streams and the files produced. Boards are compared as lists of tiles, put through
 * shifted where their place on the board may differ. The picture test is compiled only when the
 * stb_image header is found, as it decodes the PNG that show writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/ridlayout/run.h"
#include "tests/support/fixtures.h"

#if __has_include(<stb_image.h>)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop
#endif

#include "ridlayout/picture.h"

namespace fs = std::filesystem;
using namespace ridlayout_test;

namespace {

const std::string layouts = RIDTOOL_LAYOUTS;
const std::string samples = RIDTOOL_IMPORT_SAMPLES;

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string and no error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The real layouts by the name their first line gives them.
std::map<std::string, std::string> corpusByName() {
    std::map<std::string, std::string> byName;
    for (const auto& e : fs::directory_iterator(layouts)) {
        if (e.path().extension() != ".txt") continue;
        const std::string text = readFile(e.path().string());
        // Takes what stands between the first two characters and the first colon: in "# Name:
        // text" the colon is at 6, so 4 characters from position 2 are kept. Two files of the same
        // name would leave one entry, which the caller's count would show.
        byName[text.substr(2, text.find(':') - 2)] = text;
    }
    return byName;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The stderr line about a file, or empty.
std::string lineAbout(const std::string& err, const std::string& file) {
    // Gives the first line that contains the name, so file names within one test must not be part
    // of one another or of another file's path.
    for (const std::string& line : lines(err))
        if (contains(line, file)) return line;
    return {};
}

}  // namespace

// One map file holds many boards, and each is written to a file named after its map. Those names
// must equal the ones in the first lines of the text layouts, since they are the key for pairing
// the two.
TEST(RidlayoutImport, GnomeMapGivesTheBoardsOfTheRealLayouts) {
    const auto corpus = corpusByName();
    // Without this stop, a missing folder of layouts could leave the loop below with nothing to
    // compare.
    ASSERT_EQ(corpus.size(), 10u) << "the shared layouts are missing";
    Folder out;
    const Outcome r = runCommand({"import", samples + "/mahjongg.map", "-o", out.dir.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines(r.out).size(), 10u) << r.out;
    ASSERT_EQ(out.listing().size(), 10u);
    std::vector<std::string> written;
    for (const auto& [name, text] : corpus) {
        SCOPED_TRACE(name);
        const std::string mjo = out.read(name + ".mjo");
        EXPECT_EQ(shifted(tilesOf(mjo)), shifted(tilesOfText(text)));
        EXPECT_TRUE(mjo.starts_with("manual=1&v=")) << mjo.substr(0, 40);
        written.push_back(out.path(name + ".mjo"));
    }
    // Puts the command in front of the collected paths, which turns the list into the arguments of
    // one check run over all boards.
    written.insert(written.begin(), "check");
    const Outcome check = runCommand(written);
    EXPECT_EQ(check.code, 0) << check.out;
    for (const std::string& line : lines(check.out)) EXPECT_TRUE(line.ends_with(": OK")) << line;
}

// The six samples go through a single run, so a refused one must not keep those after it from
// being written. Warnings accompany a written file, refusals leave none.
TEST(RidlayoutImport, KMahjonggSamplesImportOrAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::size_t tiles;    // 0: refused
        const char* message;  // what its line on standard error says; empty: no line
    };
    const Case cases[] = {
        {"default", 144, ""},
        {"castle", 0, "refused: 156 tiles, more than the game's 144"},
        {"cat", 144, "warning: wider or taller than the editor's board shows"},
        {"cross", 0, "refused: 222 tiles, more than the game's 144"},
        {"clubs", 74, "warning: wider or taller than the editor's board shows"},
        {"pillars", 118, "warning: wider or taller than the editor's board shows"},
    };
    Folder out;
    std::vector<std::string> args = {"import", "-o", out.dir.string()};
    for (const Case& c : cases) args.push_back(samples + "/" + c.name + ".layout");
    const Outcome r = runCommand(args);
    EXPECT_EQ(r.code, 1) << "refusals make the exit code 1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = lineAbout(r.err, std::string(c.name) + ".layout");
        // An empty message demands silence about the file, so an unexpected warning for it is a
        // failure too.
        if (*c.message)
            EXPECT_TRUE(contains(line, c.message)) << r.err;
        else
            EXPECT_EQ(line, "");
        const std::string file = std::string(c.name) + ".mjo";
        if (!c.tiles) {
            EXPECT_FALSE(fs::exists(out.dir / file));
            continue;
        }
        const std::string mjo = out.read(file);
        EXPECT_EQ(tilesOf(mjo).size(), c.tiles);
        // Boards too large for the editor's window must still pass check, as the size leads to a
        // mere warning at import.
        EXPECT_EQ(runCommand({"check", out.path(file)}).code, 0);
    }
    // KMahjongg's default layout is the turtle of the real layouts.
    EXPECT_EQ(shifted(tilesOf(out.read("default.mjo"))), shifted(tilesOfText(readFile(layouts + "/turtle.txt"))));
    // Two refusals and three warnings, with nothing said about "default".
    EXPECT_EQ(lines(r.err).size(), 5u) << r.err;
}

TEST(RidlayoutImport, TwoTilesGiveTheEditorsFileOfTheWorkedExampleShifted) {
    Folder in, out;
    in.write("pair.txt", "# two tiles side by side\n1 2 2\n1 4 2\n");
    const Outcome r = runCommand({"import", in.path("pair.txt"), "-o", out.dir.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string expected = testing_support::twoTileLayout;
    // The stored example has its tiles at columns 2 and 4 of row 2. Import moves the board to the
    // corner, one column and one row back, which gives columns 1 and 3 of row 1. The 12 is the
    // length of the replaced text.
    expected.replace(expected.find("&x=2,4&y=2,2"), 12, "&x=1,3&y=1,1");
    EXPECT_EQ(out.read("pair.mjo"), expected);
    // Placed elsewhere and in the other order, it is shifted to the same board.
    in.write("pair.txt", "1 14 9\n1 12 9\n");
    // The import above already wrote pair.mjo into this folder, hence --force. The smallest column
    // 12 and row 9 both become 1, so column 14 becomes 3.
    ASSERT_EQ(runCommand({"import", "--force", in.path("pair.txt"), "-o", out.dir.string()}).code, 0);
    EXPECT_EQ(shifted(tilesOf(out.read("pair.mjo"))), (std::vector<Tile>{{1, 1, 1}, {1, 3, 1}}));
}

TEST(RidlayoutImport, RefusalsNameTheFileAndTheOthersGoOn) {
    // Twelve tiles to a row, two columns and two rows apart so that they touch without
    // overlapping. The last one, k = 144, lands at column 1 row 25 and is the one too many.
    std::string full;
    for (int k = 0; k < 145; ++k)
        full += "1 " + std::to_string(1 + 2 * (k % 12)) + " " + std::to_string(1 + 2 * (k / 12)) + "\n";
    std::string tower;
    // Two tiles on each of eight layers make 16, an even number far below 144, so the eighth layer
    // is what gets refused.
    for (int l = 1; l <= 8; ++l) tower += std::to_string(l) + " 1 1\n" + std::to_string(l) + " 3 1\n";
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    // Ranges are judged after the move to the corner: in "deep.txt" row -200 becomes 1, so row 5
    // becomes 5 + 201 = 206, the number in the message. In "overlap.txt" the fourth tile keeps the
    // count even, so the overlap is the reason given.
    const Case cases[] = {
        {"many.txt", full, "145 tiles, more than the game's 144"},
        {"tall.txt", tower, "a tile on layer 8, more than 7 layers"},
        {"sunken.txt", "0 1 1\n0 3 1\n", "layer 0 is out of range (1 to 7)"},
        {"overlap.txt", "1 1 1\n1 3 1\n1 2 2\n1 7 1\n",
         "two tiles of layer 1 overlap, at column 1 row 1 and column 2 row 2"},
        {"far.txt", "1 1 1\n1 300 1\n", "column 300 is out of range"},
        {"deep.txt", "1 1 -200\n1 3 5\n", "row 206 is out of range"},
        {"stacked.txt", "1 1 1\n2 1 1\n", "the board cannot be cleared in pairs of free tiles"},
        {"odd.txt", "1 1 1\n1 3 1\n1 5 1\n", "the board cannot be cleared: 3 tiles, an odd number"},
        {"single.txt", "1 1 1\n", "1 tile, fewer than 2"},
        {"prose.txt", "a tile at 1 1\n", "not a layout file of a known format"},
        {"empty.txt", "# nothing\n", "not a layout file of a known format"},
        {"future.layout", "kmahjongg-layout-v2.0\n", "KMahjongg layout version \"2.0\" is not known"},
        {"short.layout", "kmahjongg-layout-v1.0\n12..\n43..\n", "the file ends in level 0"},
        {"nosize.layout", "kmahjongg-layout-v1.1\nh16\n", "no board size line \"w\""},
        {"broken.map", "<mahjongg><map name=\"x\"><tile x=\"1\"", "XML"},
        {"halves.map", "<mahjongg><map name=\"q\"><tile x=\"1.25\" y=\"0\"/><tile x=\"3\" y=\"0\"/></map></mahjongg>",
         "x \"1.25\" (whole or half tiles)"},
    };
    Folder in, out;
    // A sound file among the refused ones shows that a refusal concerns its own file and not the
    // whole run.
    in.write("good.txt", "1 2 2\n1 4 2\n");
    std::vector<std::string> args = {"import", "-o", out.dir.string(), in.path("good.txt")};
    for (const Case& c : cases) {
        in.write(c.name, c.content);
        args.push_back(in.path(c.name));
    }
    const Outcome r = runCommand(args);
    EXPECT_EQ(r.code, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = lineAbout(r.err, c.name);
        EXPECT_TRUE(contains(line, c.reason)) << r.err;
        // The exact path at the start of the line is not required under Windows. The file's name
        // is in the line in any case, or lineAbout would not have found it.
        EXPECT_TRUE(line.starts_with("ridlayout: " + in.path(c.name)) || underWindows()) << line;
    }
    EXPECT_EQ(lines(r.err).size(), std::size(cases)) << "one line per refusal";
    // A refused layout must not leave an output file behind, not even an empty one.
    EXPECT_EQ(out.listing(), std::vector<std::string>{"good.mjo"});
}

TEST(RidlayoutImport, ALayoutBeyondTheEditorsWindowIsWrittenWithAWarning) {
    Folder in, out;
    // Column 28 and row 17 on layer 1 still fit its 393 x 233 pixels; column
    // 30 and row 18 do not.
    in.write("fits.txt", "1 1 1\n1 28 17\n");
    // Column 30 is the first past the limit of 29 named in the message, and row 18 in the next
    // file the first past 17. Each file has one tile outside, so the message can name that tile
    // exactly.
    in.write("wide.txt", "1 1 1\n1 30 1\n");
    in.write("tall.txt", "1 1 1\n1 1 18\n");
    const Outcome r =
        runCommand({"import", "-o", out.dir.string(), in.path("fits.txt"), in.path("wide.txt"), in.path("tall.txt")});
    // Unlike a refusal, a warning leaves the exit code at 0.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lineAbout(r.err, "fits.txt"), "");
    // The board's limits on the tile's layer, and the tile that lies beyond them.
    EXPECT_TRUE(contains(lineAbout(r.err, "wide.txt"),
                         "warning: wider or taller than the editor's board shows; 1 tile lies outside its window "
                         "(on layer 1 columns 1 to 29 and rows 1 to 17): layer 1 column 30 row 1"))
        << r.err;
    EXPECT_TRUE(contains(lineAbout(r.err, "tall.txt"), "(on layer 1 columns 1 to 29 and rows 1 to 17): layer 1 "
                                                       "column 1 row 18"))
        << r.err;
    EXPECT_EQ(out.listing(), (std::vector<std::string>{"fits.mjo", "tall.mjo", "wide.mjo"}));
}

TEST(RidlayoutImport, DealAndSeed) {
    // A folder for each run, because the output is named turtle.mjo each time.
    Folder out1, out2, out3;
    const std::string turtle = layouts + "/turtle.txt";
    ASSERT_EQ(runCommand({"import", "--deal", "--seed", "5", turtle, "-o", out1.dir.string()}).code, 0);
    ASSERT_EQ(runCommand({"import", "--deal", "--seed", "5", turtle, "-o", out2.dir.string()}).code, 0);
    ASSERT_EQ(runCommand({"import", "--deal", "--seed", "6", turtle, "-o", out3.dir.string()}).code, 0);
    const std::string a = out1.read("turtle.mjo");
    // A dealt file says manual=0 and has its faces in "o" right after the counts, while undealt
    // imports in these tests start with manual=1. The counts 87, 36, 16, 4 and 1 add up to the
    // turtle's 144 tiles.
    EXPECT_TRUE(a.starts_with("manual=0&v=87,36,16,4,1,0,0&o=")) << a.substr(0, 40);
    EXPECT_EQ(a, out2.read("turtle.mjo"));
    EXPECT_NE(a, out3.read("turtle.mjo"));
    const Outcome check = runCommand({"check", out1.path("turtle.mjo"), out3.path("turtle.mjo")});
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(lines(check.out).size(), 2u);
}

// A layout file is imported too: its tiles as the game places them, where
// they stand, dealt afresh with --deal.
TEST(RidlayoutImport, ALayoutFileIsDealtAfreshWhereItsTilesStand) {
    Folder in, out;
    const std::string turtle = layouts + "/turtle.txt";
    // Without --deal this yields an undealt layout file, which the next command then takes as its
    // input.
    ASSERT_EQ(runCommand({"import", "--seed", "5", turtle, "-o", in.dir.string()}).code, 0);
    const Outcome dealt = runCommand({"import", "--deal", "--seed", "5", in.path("turtle.mjo"), "-o", out.dir.string()});
    ASSERT_EQ(dealt.code, 0) << dealt.err;
    const std::string again = out.read("turtle.mjo");
    EXPECT_TRUE(again.starts_with("manual=0&v=87,36,16,4,1,0,0&o=")) << again.substr(0, 40);
    EXPECT_EQ(shifted(tilesOf(again)), shifted(tilesOf(in.read("turtle.mjo"))));
    EXPECT_EQ(runCommand({"check", out.path("turtle.mjo")}).code, 0);

    // Away from the corner and with a tile the game leaves out, which import leaves out too.
    in.write("away.mjo", "manual=1&v=5,0,0,0,0,0,0&p=1,1,1,1,1&x=20,22,21,24,26&y=9,9,9,9,9");
    // The third tile, at column 21, overlaps those at 20 and 22, as tiles are two columns wide. It
    // is dropped, and the four that remain at 20, 22, 24 and 26 are an even number.
    ASSERT_EQ(runCommand({"import", in.path("away.mjo"), "-o", out.dir.string()}).code, 0);
    EXPECT_EQ(tilesOf(out.read("away.mjo")).size(), 4u);
    // Text layouts are moved to the corner, but a layout file keeps its coordinates. Moved, the
    // leftmost tile would be at column 1.
    for (const auto& t : tilesOf(out.read("away.mjo"))) EXPECT_GE(t.x, 20) << "moved to the corner";
}

// Notepad's "Unicode" is UTF-16 with its byte order mark, either byte order.
TEST(RidlayoutImport, ATextSavedAsUtf16IsTheSameLayout) {
    // The comment line has letters above U+00FF, so the high byte is not zero throughout and
    // merely dropping zero bytes would not decode the text. The line ends are CR LF here and plain
    // LF in the UTF-8 copy, and that must make no difference either.
    const std::u16string text = u"# v\u011b\u017e\r\n1 2 2\r\n1 4 2\r\n2 3 2\r\n1 6 2\r\n";
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    for (const char16_t c : text) {
        // Low byte first, then high: U+011B becomes 1B 01 here and 01 1B in the other string.
        little += static_cast<char>(c & 0xFF), little += static_cast<char>(c >> 8);
        big += static_cast<char>(c >> 8), big += static_cast<char>(c & 0xFF);
    }
    Folder in, out;
    in.write("utf8.txt", "# v\xC4\x9B\xC5\xBE\n1 2 2\n1 4 2\n2 3 2\n1 6 2\n");
    in.write("little.txt", little);
    in.write("big.txt", big);
    // One seed for all three files, so that the results can be compared byte for byte.
    const Outcome o = runCommand({"import", "--seed", "1", in.path("utf8.txt"), in.path("little.txt"), in.path("big.txt"),
                                  "-o", out.dir.string()});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(out.read("little.mjo"), out.read("utf8.mjo"));
    EXPECT_EQ(out.read("big.mjo"), out.read("utf8.mjo"));
}

TEST(RidlayoutExport, TilesInFileOrderAndImportGivesTheSameBoard) {
    Folder out, again;
    // Dealt without a seed, so the order of the tiles is not known beforehand. The checks below
    // take it from the written file.
    ASSERT_EQ(runCommand({"import", "--deal", layouts + "/ziggurat.txt", "-o", out.dir.string()}).code, 0);
    const std::string mjo = out.read("ziggurat.mjo");
    const Outcome r = runCommand({"export", out.path("ziggurat.mjo")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("# ziggurat.mjo: 144 tiles")) << r.out.substr(0, 60);
    const std::vector<Tile> exported = tilesOfText(r.out);
    // Compared without shifted, since export must keep both the order of the tiles and their
    // coordinates.
    EXPECT_EQ(exported, tilesOf(mjo)) << "the file's own order";
    again.write("ziggurat.txt", r.out);
    ASSERT_EQ(runCommand({"import", again.path("ziggurat.txt"), "-o", again.dir.string()}).code, 0);
    EXPECT_EQ(shifted(tilesOf(again.read("ziggurat.mjo"))), shifted(exported));
    EXPECT_EQ(shifted(exported), shifted(tilesOfText(readFile(layouts + "/ziggurat.txt"))));

    // Files the game would not read are refused in one line.
    again.write("bad.mjo", "manual=1&v=2,0,0,0,0,0,0&p=1,1&x=2,4");
    const Outcome bad = runCommand({"export", again.path("bad.mjo")});
    EXPECT_EQ(bad.code, 1);
    // The refusal goes to standard error alone, so output sent to a file holds no half-finished
    // list.
    EXPECT_EQ(bad.out, "");
    EXPECT_TRUE(contains(bad.err, "ends before its \"y\" section")) << bad.err;
    EXPECT_EQ(lines(bad.err).size(), 1u);
}

TEST(RidlayoutHelp, EveryCommandHasItsHelp) {
    for (const char* command : {"import", "export", "check", "why", "show", "stats"}) {
        const Outcome r = runCommand({command, "--help"});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_TRUE(contains(r.out, "FILE")) << r.out;
    }
    const Outcome import = runCommand({"import", "--help"});
    EXPECT_TRUE(contains(import.out, "GNOME Mahjongg XML maps (every map of the file)")) << import.out;
    const Outcome wrong = runCommand({"paint"});
    // A wrong command line gives 2, apart from the 1 that stands for refused or faulty files.
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(lines(wrong.err).size(), 1u) << wrong.err;
}

#ifdef STB_IMAGE_IMPLEMENTATION
// The board's lowest row, 3, becomes row 1 at import, which is why the tiles below are looked up
// at row 1.
TEST(RidlayoutShow, PictureOfTheLayersWithFacesOrPairs) {
    Folder in;
    // Two tiles side by side on layer 1, one on layer 2 over the first.
    in.write("three.txt", "1 1 3\n1 3 3\n2 1 3\n2 5 3\n");
    ASSERT_EQ(runCommand({"import", "--deal", "--seed", "3", in.path("three.txt"), "-o", in.dir.string()}).code, 0);
    const std::vector<Tile> tiles = tilesOf(in.read("three.mjo"));
    ASSERT_EQ(tiles.size(), 4u);
    // Both kinds of label go over the same faces, so the colours, edges and size expected are the
    // same in the two rounds.
    for (bool order : {false, true}) {
        SCOPED_TRACE(order ? "--order" : "faces");
        std::vector<std::string> args = {"show", in.path("three.mjo"), "-o", in.path("three.png")};
        if (order) args.push_back("--order");
        const Outcome r = runCommand(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string png = in.read("three.png");
        int w = 0, h = 0, channels = 0;
        // The last argument asks for three channels whatever the file holds, which the factor 3 in
        // the lookup relies on.
        unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                      static_cast<int>(png.size()), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr);
        auto at = [&](int x, int y) {
            const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 3;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        std::vector<ridlayout::PictureTile> picture;
        for (const Tile& t : tiles) picture.push_back({t.layer, t.x, t.y, 0});
        using ridlayout::pictureCell;
        // The rightmost tile starts at column 5 and is two columns wide, so the board takes 6
        // cells. Margins on both sides and room for the depth of the layers are added.
        EXPECT_EQ(w, 2 * ridlayout::pictureMargin + 6 * pictureCell + 8 * ridlayout::pictureDepth);
        EXPECT_EQ(at(0, 0), (std::array<int, 3>{0, 0, 0})) << "background";
        // The tile on layer 1 at column 3: its face in the editor's yellow
        // beside the label, its darker edge to the left below.
        int left, top;
        ridlayout::faceOrigin(picture, {1, 3, 1, 0}, left, top);
        // Three pixels in from the corner is face colour, clear of both the outline and the label.
        EXPECT_EQ(at(left + 3, top + 3), (std::array<int, 3>{255, 255, 0}));
        EXPECT_EQ(at(left + 30, top + 2 * pictureCell - 1), (std::array<int, 3>{127, 127, 0}));
        // The tile on layer 2 at column 5 stands alone: aqua, with its edge.
        ridlayout::faceOrigin(picture, {2, 5, 1, 0}, left, top);
        EXPECT_EQ(at(left + 3, top + 3), (std::array<int, 3>{0, 255, 255}));
        EXPECT_EQ(at(left - 2, top + 2 * pictureCell - 3), (std::array<int, 3>{0, 127, 127}));
        // Every face carries its number: ink at the middle of each top tile.
        int inked = 0;
        // The tile at column 1 of layer 1 is missing here because the one on layer 2 hides its
        // face.
        for (const auto& t : {ridlayout::PictureTile{1, 3, 1, 0}, {2, 1, 1, 0}, {2, 5, 1, 0}}) {
            ridlayout::faceOrigin(picture, t, left, top);
            std::array<int, 3> face = t.layer == 1 ? std::array<int, 3>{255, 255, 0} : std::array<int, 3>{0, 255, 255};
            bool ink = false;
            // Leaves out 4 pixels along each side, so that an outline is not taken for ink. Inside
            // that square, a single pixel of another colour counts as a label.
            for (int dy = 0; dy < 2 * pictureCell - 8; ++dy)
                for (int dx = 0; dx < 2 * pictureCell - 8; ++dx) ink = ink || at(left + 4 + dx, top + 4 + dy) != face;
            inked += ink;
        }
        EXPECT_EQ(inked, 3);
        // The checks since the decoding are EXPECTs, which carry on after a failure, so the pixels
        // are freed in either case.
        stbi_image_free(pixels);
    }
}
#endif

TEST(RidlayoutStats, CountsPerLayerAndFreeTiles) {
    Folder in;
    // Four in a row on layer 1, two on the middle ones: the ends of both rows are free.
    in.write("row.txt", "1 1 1\n1 3 1\n1 5 1\n1 7 1\n2 3 1\n2 5 1\n");
    ASSERT_EQ(runCommand({"import", in.path("row.txt"), "-o", in.dir.string()}).code, 0);
    const Outcome plain = runCommand({"stats", in.path("row.mjo"), "--deals", "5", "--plays", "10"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_TRUE(contains(plain.out, "tiles per layer (1 to 7): 4 2 0 0 0 0 0")) << plain.out;
    // On layer 1 the tiles at columns 3 and 5 are covered, which leaves 1 and 7. The two on layer
    // 2 each have one open side, so 2 + 2 are free.
    EXPECT_TRUE(contains(plain.out, "free at the start: 4\n")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "this file's deal")) << "an undealt file has no deal of its own";
}
