// ridlayout as a layout author uses it, carelessly: the files it must keep,
// the names it makes, and what it says about a file written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/ridlayout/run.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;
using namespace ridlayout_test;

namespace {

// Plain substring search, case-sensitive. An empty part is found in any text, so the tables below
// handle an empty message or reason in a branch of its own instead of passing it here.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Reads in binary so that the carriage returns and control bytes of a sample come through
// unchanged. A file that cannot be opened gives an empty string, not an error; a missing import
// sample then fails its case, because an empty file is one that export may replace.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two neighbouring tiles as layer, column, row. A tile is two grid units wide, so columns 2 and 4
// touch without overlapping.
const std::string pair = "1 2 2\n1 4 2\n";
// Several tests edit this text in place and depend on its form: its first eight characters are the
// manual setting, it contains "v=2,0" and "&i=", and it is at least 60 characters long. It holds
// the same two tiles as the text above, which is what export prints for it.
const std::string& twoTiles = testing_support::twoTileLayout;

// Nothing a file holds reaches the terminal as a control character.
bool visible(const std::string& text) {
    // The cast matters where char is signed: the bytes of a UTF-8 name, such as \xC2, would be
    // negative, hence below 32, and count as control characters. A tab or a carriage return does
    // count as one; only the newline that ends a message is let through.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c != '\n' && (static_cast<unsigned char>(c) < 32 || c == 127); });
}

}  // namespace

// Runs show once per case in a fresh folder and expects a refusal that leaves the input and both
// other layouts byte for byte as they were. The closing part proves that the refusal is not a
// blanket one.
TEST(RidlayoutShow, NeverWritesOverItsInputNorALayoutFile) {
    struct Case {
        const char* name;
        std::string input;   // the layout shown, in the folder
        std::string output;  // -o, or empty for the default
    };
    // B.MJO is the input itself where the file system ignores letter case; where it does not, no
    // such file exists and the refusal is expected all the same. By default the picture takes the
    // input's name with .png, so e.png would be its own output.
    const Case cases[] = {
        {"over its input", "a.mjo", "a.mjo"},
        {"over its input, in capitals", "b.mjo", "B.MJO"},
        {"over another layout file", "c.mjo", "other.mjo"},
        {"over a layout file of another name", "d.mjo", "copy.png"},
        {"over its input of another name, by default", "e.png", ""},
        {"over its input through another path", "f.dat", "./sub/../f.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        // The path ./sub/../f.dat resolves on POSIX systems only if sub exists.
        fs::create_directory(dir.dir / "sub");
        dir.write(c.input, twoTiles);
        // The added "&x=1" makes this file differ from the input, so a mix-up of the two would
        // show in the comparisons.
        dir.write("other.mjo", twoTiles + "&x=1");
        dir.write("copy.png", twoTiles);
        std::vector<std::string> args = {"show", dir.path(c.input)};
        if (!c.output.empty()) args.insert(args.end(), {"-o", dir.path(c.output)});
        const Outcome r = runCommand(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(contains(r.err, "refused")) << r.err;
        // The contents are compared, not just the file's presence: opening the output for writing
        // would already empty it, so the refusal has to come before that.
        EXPECT_EQ(dir.read(c.input), twoTiles);
        EXPECT_EQ(dir.read("other.mjo"), twoTiles + "&x=1");
        EXPECT_EQ(dir.read("copy.png"), twoTiles);
    }
    // A picture is written where no layout file is.
    Folder dir;
    dir.write("a.mjo", twoTiles);
    // The default output of a.mjo. Its old content is plain text, so the signature check below can
    // pass only if the file was replaced.
    dir.write("a.png", "an old picture");
    const Outcome r = runCommand({"show", dir.path("a.mjo")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(dir.read("a.png").starts_with("\x89PNG"));
}

// Every file that import or the game reads as a layout is kept, whatever its
// name and whether or not its layouts are sound; a picture or prose is not one.
TEST(RidlayoutShowAndExport, NeverWriteOverAFileImportReads) {
    struct Case {
        const char* command;  // show or export
        std::vector<std::string> options;
        const char* target;
        std::string content;
        // True when the target must survive with exit code 1; false when it must be replaced with
        // exit code 0.
        bool kept;
    };
    // A real picture made by show itself. It has four tiles in a row, not two, so that the picture
    // of the two-tile layout written over it has other bytes; with equal pictures the "not
    // written" check could not tell a write from none.
    const std::string oldPicture = [] {
        Folder dir;
        dir.write("row.txt", "1 1 1\n1 3 1\n1 5 1\n1 7 1\n");
        runCommand({"show", dir.path("row.txt")});
        return dir.read("row.png");
    }();
    // Stops the test if that picture was not made: an empty string would still be replaced below,
    // and the old.png case would pass without testing a picture.
    ASSERT_TRUE(oldPicture.starts_with("\x89PNG"));
    // The content decides, not the ending: typo.png holds text tiles with one bad row and is kept,
    // while old.png holds a picture and is replaced. A cut XML map and a KMahjongg file with only
    // its first lines still count as layouts; a line of prose and an empty file do not.
    const Case cases[] = {
        {"export", {"--format", "gnome"}, "mahjongg.map", readFile(RIDTOOL_IMPORT_SAMPLES "/mahjongg.map"), true},
        {"export", {}, "clubs.layout", readFile(RIDTOOL_IMPORT_SAMPLES "/clubs.layout"), true},
        {"export", {"--format", "kmahjongg"}, "cut.layout", "kmahjongg-layout-v1.0\n12..\n", true},
        {"show", {}, "turtle.txt", readFile(RIDTOOL_LAYOUTS "/turtle.txt"), true},
        {"show", {}, "typo.png", "1 1 1\n1 3 x\n", true},
        {"export", {}, "game.dat", twoTiles, true},
        {"show", {}, "broken.map", "<mahjongg><map name=\"x\"><tile x=\"1\"", true},
        {"show", {}, "old.png", oldPicture, false},
        {"export", {}, "notes.txt", "layer column row, one tile a line\n", false},
        {"export", {}, "empty.txt", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " over " + c.target);
        Folder dir;
        dir.write("pair.mjo", twoTiles);
        dir.write(c.target, c.content);
        std::vector<std::string> args = {c.command, dir.path("pair.mjo"), "-o", dir.path(c.target)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome r = runCommand(args);
        if (!c.kept) {
            EXPECT_EQ(r.code, 0) << r.err;
            // Compared inside EXPECT_TRUE so that a failure does not print the bytes of a whole
            // picture.
            EXPECT_TRUE(dir.read(c.target) != c.content) << "not written";
            continue;
        }
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(contains(r.err, ": refused: it is a layout file, which " + std::string(c.command) +
                                        " never writes over"))
            << r.err;
        EXPECT_TRUE(dir.read(c.target) == c.content) << "written over";
        // The listing must be exactly the two files put there, so a refused run may not leave a
        // temporary or partial file behind. The names are sorted to match the order of the
        // listing.
        std::vector<std::string> names = {c.target, "pair.mjo"};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.listing(), names);
    }
}

TEST(RidlayoutImport, AnExistingFileIsKeptUnlessForced) {
    Folder in, out;
    in.write("turtle.txt", pair);
    // A layout with faces already dealt, at the same places that the imported pair has once
    // shifted. Positions therefore cannot tell old from new; the check for "manual=1&" after the
    // forced run is what shows the replacement.
    const std::string dealt = "manual=0&v=2,0,0,0,0,0,0&o=17,17&i=1,2&p=1,1&x=1,3&y=1,1";
    out.write("turtle.mjo", dealt);
    const Outcome kept = runCommand({"import", in.path("turtle.txt"), "-o", out.dir.string()});
    EXPECT_EQ(kept.code, 1);
    EXPECT_EQ(kept.out, "");
    EXPECT_TRUE(contains(kept.err, "turtle.mjo exists already and is kept (--force replaces it)")) << kept.err;
    EXPECT_EQ(out.read("turtle.mjo"), dealt);

    const Outcome forced = runCommand({"import", "--force", in.path("turtle.txt"), "-o", out.dir.string()});
    EXPECT_EQ(forced.code, 0) << forced.err;
    // Columns 2 and 4 on row 2 are compared as columns 1 and 3 on row 1, so the test does not
    // depend on where import puts the board in the grid.
    EXPECT_EQ(shifted(tilesOf(out.read("turtle.mjo"))), (std::vector<Tile>{{1, 1, 1}, {1, 3, 1}}));
    EXPECT_TRUE(out.read("turtle.mjo").starts_with("manual=1&"));

    const Outcome help = runCommand({"import", "--help"});
    EXPECT_TRUE(contains(help.out, "--force")) << help.out;
    EXPECT_TRUE(contains(help.out, "<name> is the map's name")) << help.out;
}

// The run is given --force, which may replace a file from before but not one written earlier in
// the same run: otherwise one of the author's layouts would be lost without a word.
TEST(RidlayoutImport, TwoLayoutsForOneFileInARunAreCaught) {
    Folder in, out;
    fs::create_directories(in.dir / "case1");
    fs::create_directories(in.dir / "case2");
    fs::create_directories(in.dir / "case3");
    in.write("case1/turtle.txt", pair);
    // Four tiles where the other two files have two, so the tile count in the output tells which
    // input it came from.
    in.write("case2/TURTLE.txt", "1 1 1\n1 3 1\n1 5 1\n1 7 1\n");
    in.write("case3/turtle.txt", pair);
    const Outcome r = runCommand({"import", in.path("case1/turtle.txt"), in.path("case2/TURTLE.txt"),
                                  in.path("case3/turtle.txt"), "-o", out.dir.string(), "--force"});
    EXPECT_EQ(r.code, 1);
    const auto refusals = lines(r.err);
    if (underWindows()) {
        // One file on Windows, whatever the letter case: the first layout stays.
        ASSERT_EQ(refusals.size(), 2u) << r.err;
        EXPECT_TRUE(contains(refusals[0], "TURTLE.txt: refused:")) << r.err;
        EXPECT_TRUE(contains(refusals[0], "was already written by this import")) << r.err;
        EXPECT_EQ(out.listing(), std::vector<std::string>{"turtle.mjo"});
        EXPECT_EQ(tilesOf(out.read("turtle.mjo")).size(), 2u);
    } else {
        ASSERT_EQ(refusals.size(), 1u) << r.err;
        // TURTLE.mjo comes first because capitals sort before small letters in byte order. Only
        // case3, whose name matches case1 exactly, is refused here.
        EXPECT_EQ(out.listing(), (std::vector<std::string>{"TURTLE.mjo", "turtle.mjo"}));
        EXPECT_EQ(tilesOf(out.read("TURTLE.mjo")).size(), 4u);
    }
    // Refusals come in the order of the arguments, so the last one belongs to case3 on either
    // platform.
    EXPECT_TRUE(contains(refusals.back(), "case3")) << r.err;
    EXPECT_TRUE(contains(refusals.back(), "was already written by this import")) << r.err;
}

// One rule for every name import makes, from a file's name or a map's.
TEST(RidlayoutImport, NamesCarryNothingTheGameOrWindowsCannotCarry) {
    struct Case {
        const char* raw;      // the file's stem, or the map's name
        bool map;             // named by an XML map
        bool posixOnly;       // a file name Windows cannot hold
        const char* written;  // the layout file's name, or empty when refused
        const char* reason;   // for a refusal
    };
    // Characters are dropped, not replaced: "block & tower" keeps both blanks around the lost
    // sign. Trailing dots and blanks go too, which turns "dots. ." into "dots" and leaves nothing
    // of " . ". A device name counts in any letter case, with an extension, and with the
    // superscript digit in \xC2\xB9; com10 passes because device numbers have one digit. A new
    // case needs a result of its own, or it is refused as already written in this run.
    const Case cases[] = {
        {"up&down", false, false, "updown", ""},
        {"a,b", false, false, "ab", ""},
        {"x=y", false, false, "xy", ""},
        {"dots. .", false, false, "dots", ""},
        {"end\x1a" "mark", false, true, "endmark", ""},
        {"tab\there", false, true, "tabhere", ""},
        {"&,=", false, false, "", "keeps no character a layout's name can hold"},
        {"con", false, true, "", "\"con\" is a Windows device name"},
        {"Lpt1.old", false, true, "", "\"Lpt1.old\" is a Windows device name"},
        {"a:b*c?d\"e<f>g|h\\i/j", true, false, "abcdefghij", ""},
        {"block & tower", true, false, "block  tower", ""},
        {"NUL", true, false, "", "\"NUL\" is a Windows device name"},
        {"COM\xC2\xB9", true, false, "", "is a Windows device name"},
        {"com10", true, false, "com10", ""},
        {" . ", true, false, "", "keeps no character"},
    };
    Folder in, out;
    std::vector<std::string> args = {"import", "-o", out.dir.string()};
    // Points into the table and holds just the cases run on this platform, in argument order, so
    // the checks below skip what was skipped here.
    std::vector<const Case*> run;
    for (const Case& c : cases) {
        if ((c.map && underWindows()) || (c.posixOnly && underWindows())) continue;
        // A map gets a neutral file name, so the expected name can only come from the XML. The
        // number is the count of cases added so far, which keeps it unique: the first map case is
        // map9.map when nothing is skipped.
        const std::string file = c.map ? "map" + std::to_string(run.size()) + ".map" : std::string(c.raw) + ".txt";
        if (c.map) {
            std::string name;
            // Escapes the three characters that would break a double-quoted XML attribute; a > may
            // stand there as it is.
            for (const char* p = c.raw; *p; ++p)
                name += *p == '&' ? "&amp;" : *p == '"' ? "&quot;" : *p == '<' ? "&lt;" : std::string(1, *p);
            in.write(file, "<mahjongg><map name=\"" + name +
                               "\"><tile x=\"0\" y=\"0\"/><tile x=\"1\" y=\"0\"/></map></mahjongg>");
        } else {
            in.write(file, pair);
        }
        args.push_back(in.path(file));
        run.push_back(&c);
    }
    // One run takes the whole table, so it also shows that a refused file does not stop those
    // after it. The exit code is 1 as soon as some are refused.
    const Outcome r = runCommand(args);
    EXPECT_EQ(r.code, 1);
    std::vector<std::string> expected;
    std::size_t refused = 0;
    for (const Case* c : run) {
        SCOPED_TRACE(c->raw);
        if (*c->written) {
            expected.push_back(std::string(c->written) + ".mjo");
            EXPECT_EQ(tilesOf(out.read(expected.back())).size(), 2u);
        } else {
            ++refused;
            EXPECT_TRUE(contains(r.err, c->reason)) << r.err;
        }
    }
    std::sort(expected.begin(), expected.end());
    // An exact match: a refused name may not leave a file, and a written one may not appear under
    // a second name.
    EXPECT_EQ(out.listing(), expected);
    // The reasons are looked for in the whole error text, so this count is what ties them to one
    // line for each refused file.
    EXPECT_EQ(lines(r.err).size(), refused) << r.err;
    EXPECT_TRUE(visible(r.out + r.err)) << r.out << r.err;
}

// A line written by hand that is not a tile is named with the reason.
TEST(RidlayoutImport, TextLayoutFaultsNameTheLineAndTheReason) {
    struct Case {
        const char* content;
        const char* message;  // the refusal, or empty when the layout is written
    };
    const Case cases[] = {
        {"1 1 1\n# a comment\n\n1 3 1\n1 3 x\n", "line 5: \"1 3 x\": the row is not a number"},
        {"1 1 1\n1 3 1 7\n", "line 2: \"1 3 1 7\": a fourth field \"7\" after layer column row"},
        {"1 1.5 1\n1 3 1\n", "line 1: \"1 1.5 1\": the column is not a whole number"},
        {"1,5 1 1\n1 3 1\n", "line 1: \"1,5 1 1\": the layer is not a whole number"},
        {"1 1\n1 3 1\n", "line 1: \"1 1\": a tile's line holds three numbers, layer column row; this one holds 2"},
        {"1 1 1\n1 3 99999999999\n", "line 2: \"1 3 99999999999\": the row is beyond the grid"},
        {"1 1 1\n1 3 -2147483649\n", "line 2: \"1 3 -2147483649\": the row is beyond the grid"},
        {"1 1 1\n# between\n1 2 2\n",
         "lines 1 and 3: two tiles of layer 1 overlap, at column 1 row 1 and column 2 row 2"},
        {"1 1 1\n9 3 1\n", "line 2: a tile on layer 9, more than 7 layers"},
        {"1 1 1\n1 300 1\n", "line 2: column 300 is out of range (at most 127 after the shift)"},
        // Four thousand million apart: no column wraps onto another.
        {"1 -2147483648 1\n1 2147483647 1\n",
         "line 2: column 4294967296 is out of range (at most 127 after the shift)"},
        {"1 2147483647 1\n1 -2147483647 1\n",
         "line 1: column 4294967295 is out of range (at most 127 after the shift)"},
        {"1 1 1 # the left one\n1 3 1# the right one\n", ""},
        {"1 -2147483648 5\n1 -2147483646 5\n", ""},
    };
    Folder in, out;
    std::vector<std::string> args = {"import", "-o", out.dir.string()};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        in.write("t" + std::to_string(k) + ".txt", cases[k].content);
        args.push_back(in.path("t" + std::to_string(k) + ".txt"));
    }
    const Outcome r = runCommand(args);
    EXPECT_EQ(r.code, 1);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].content);
        const std::string file = "t" + std::to_string(k);
        std::string line;
        // Picks out the message of this file from the shared error text. The ".txt:" after the
        // number keeps t1 from matching t10, and the line stays empty if nothing was said.
        for (const std::string& l : lines(r.err))
            if (contains(l, file + ".txt:")) line = l;
        if (*cases[k].message) {
            EXPECT_TRUE(line.starts_with("ridlayout: ")) << line;
            // Matching at the end of the line pins the full message, with nothing after it, while
            // the folder's path in front stays open.
            EXPECT_TRUE(line.ends_with(file + ".txt: refused: " + cases[k].message)) << line;
            EXPECT_FALSE(fs::exists(out.dir / (file + ".mjo")));
        } else {
            EXPECT_EQ(line, "");
            EXPECT_EQ(shifted(tilesOf(out.read(file + ".mjo"))), (std::vector<Tile>{{1, 1, 1}, {1, 3, 1}}));
        }
    }
}

// Notepad's byte order mark; a KMahjongg file that starts with a blank line;
// board sizes that are there but wrong.
TEST(RidlayoutImport, FilesAsEditorsWriteThem) {
    const std::string bom = "\xEF\xBB\xBF";
    // A board four quarters wide, two high and one layer deep. The digits 1 2 over 4 3 are the
    // corners of one tile, so 1212 over 4343 is two tiles side by side, the same pair that the
    // other formats give.
    const std::string small = "kmahjongg-layout-v1.1\nw4\nh2\nd1\n1212\n4343\n";
    const std::string map = "<?xml version=\"1.0\"?>\n<mahjongg><map name=\"bommap\"><tile x=\"0\" y=\"0\"/>"
                            "<tile x=\"1\" y=\"0\"/></map></mahjongg>";
    struct Case {
        const char* file;
        std::string content;
        const char* message;  // empty: written with the two tiles
    };
    // after.txt follows the three refused files to show that they do not end the run. When a row
    // is added, the totals checked at the end of the test change with it.
    const Case cases[] = {
        {"bomtext.txt", bom + pair, ""},
        {"bomcrlf.txt", bom + "1 2 2\r\n1 4 2\r\n", ""},
        {"bomk.layout", bom + small, ""},
        {"bommap.map", bom + map, ""},
        {"blankfirst.layout", "\n\n" + small, ""},
        {"w0.layout", "kmahjongg-layout-v1.1\nw0\nh2\nd1\n1212\n4343\n",
         "line 2: \"w0\": the board's width is wrong (a whole number from 1 up)"},
        {"w-4.layout", "kmahjongg-layout-v1.1\nw-4\nh2\nd1\n1212\n4343\n", "the board's width is wrong"},
        {"hx.layout", "kmahjongg-layout-v1.1\nw4\nhx\nd1\n1212\n4343\n", "the board's height is wrong"},
        {"after.txt", pair, ""},
    };
    Folder in, out;
    std::vector<std::string> args = {"import", "-o", out.dir.string()};
    for (const Case& c : cases) {
        if (underWindows() && std::string(c.file).ends_with(".map")) continue;
        in.write(c.file, c.content);
        args.push_back(in.path(c.file));
    }
    const Outcome r = runCommand(args);
    EXPECT_EQ(r.code, 1);
    for (const Case& c : cases) {
        // The same skip as when the files were written; without it the test would look for a
        // layout that was not asked for.
        if (underWindows() && std::string(c.file).ends_with(".map")) continue;
        SCOPED_TRACE(c.file);
        const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
        if (*c.message) {
            EXPECT_TRUE(contains(r.err, std::string(c.file) + ": refused: ")) << r.err;
            EXPECT_TRUE(contains(r.err, c.message)) << r.err;
            continue;
        }
        EXPECT_EQ(shifted(tilesOf(out.read(stem + ".mjo"))), (std::vector<Tile>{{1, 1, 1}, {1, 3, 1}}));
    }
    // Nine files less three refused leave six; without the .map file on Windows it is eight and
    // five.
    EXPECT_TRUE(r.out.ends_with(std::string(underWindows() ? "5" : "6") + " layouts written, 3 refused, from " +
                                (underWindows() ? "8" : "9") + " files\n"))
        << r.out;
}

// Standard input is a pipe here: what it carries can be read once only.
TEST(RidlayoutStandardInput, EveryCommandReadsADashAndCheckReadsOnce) {
    Folder dir;
    // The second argument is what the command finds on its standard input.
    const Outcome check = runCommand({"check", "-"}, &twoTiles);
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "standard input: OK\n");
    if (!underWindows()) {
        const Outcome devStdin = runCommand({"check", "/dev/stdin"}, &twoTiles);
        EXPECT_EQ(devStdin.out, "/dev/stdin: OK\n") << devStdin.err;
    }
    const Outcome exported = runCommand({"export", "-"}, &twoTiles);
    EXPECT_EQ(exported.out, "# standard input: 2 tiles; one tile a line: layer column row\n1 2 2\n1 4 2\n");
    const Outcome stats = runCommand({"stats", "-"}, &twoTiles);
    EXPECT_TRUE(contains(stats.out, "standard input: 2 tiles\n")) << stats.out << stats.err;
    const Outcome show = runCommand({"show", "-", "-o", dir.path("pic.png")}, &twoTiles);
    EXPECT_EQ(show.code, 0) << show.err;
    EXPECT_TRUE(dir.read("pic.png").starts_with("\x89PNG"));
    // Standard input has no file name to derive a picture's name from, so show must ask for one,
    // whereas import falls back on stdin.mjo below.
    const Outcome unnamed = runCommand({"show", "-"}, &twoTiles);
    EXPECT_EQ(unnamed.code, 1);
    EXPECT_TRUE(contains(unnamed.err, "name the picture with -o")) << unnamed.err;
    const Outcome imported = runCommand({"import", "-", "-o", dir.dir.string()}, &pair);
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(shifted(tilesOf(dir.read("stdin.mjo"))), (std::vector<Tile>{{1, 1, 1}, {1, 3, 1}}));
    for (const char* command : {"import", "export", "check", "why", "show", "stats"})
        EXPECT_TRUE(contains(runCommand({command, "--help"}).out, "- reads standard input")) << command;

    // Every byte comes through as from a file: Windows' text mode would drop
    // the carriage returns and end the input at the character of code 26.
    for (const std::string& bytes : {twoTiles + "\r\n", twoTiles.substr(0, 30) + "\x1a" + twoTiles.substr(30)}) {
        dir.write("same.mjo", bytes);
        const Outcome fromFile = runCommand({"check", dir.path("same.mjo")});
        // The two reports must agree from the colon after the name onward. For the file, that
        // colon is found through the last ".mjo:", four characters in, because a Windows path has
        // an earlier colon after its drive letter.
        const Outcome fromPipe = runCommand({"check", "-"}, &bytes);
        EXPECT_EQ(fromPipe.code, fromFile.code);
        EXPECT_EQ(fromPipe.out.substr(fromPipe.out.find(':')), fromFile.out.substr(fromFile.out.rfind(".mjo:") + 4));
    }
}

// A named pipe, as /dev/stdin or a shell's <(...) gives it, is read once by
// every command: a second read would find it empty.
TEST(RidlayoutStandardInput, APipeByItsNameIsReadOnce) {
    if (underWindows()) GTEST_SKIP() << "Windows has no /dev/stdin";
    // A stacked pair on a row of three, its order wrong as any order must be.
    const std::string pile = "manual=1&v=1,3,0,0,0,0,0&i=1,1,2,3&p=1,2,2,2&x=3,1,3,5&y=1,1,1,1";
    Folder dir;
    struct Case {
        std::vector<std::string> args;
        // A reference, so it must bind to a string that outlives the table, as the three used here
        // do.
        const std::string& input;
        int code;
        const char* said;  // on standard output
    };
    // why and check return 1 for the pile, but show --stuck returns 0, since drawing a stuck board
    // is what it was asked for. The small deal and play counts keep stats short. A command that
    // read the pipe twice would get nothing the second time and miss its code or its text.
    const Case cases[] = {
        {{"why", "/dev/stdin"}, twoTiles, 0, "/dev/stdin: can be cleared in pairs of free tiles\n"},
        {{"why", "/dev/stdin"}, pile, 1, "  left (layer column row): 2 3 1, 1 3 1\n"},
        {{"check", "/dev/stdin"}, pile, 1, "; the board cannot be cleared in pairs of free tiles; at best 2"},
        {{"show", "/dev/stdin", "-o", dir.path("a.png")}, twoTiles, 0, "/dev/stdin: wrote "},
        {{"show", "/dev/stdin", "-o", dir.path("b.png"), "--stuck"}, pile, 0, "/dev/stdin: wrote "},
        {{"export", "/dev/stdin"}, twoTiles, 0, "# stdin: 2 tiles; one tile a line: layer column row\n1 2 2\n"},
        {{"stats", "/dev/stdin", "--deals", "2", "--plays", "2"}, twoTiles, 0, "/dev/stdin: 2 tiles\n"},
        {{"import", "/dev/stdin", "-o", dir.dir.string()}, pair, 0, "/dev/stdin: wrote "},
    };
    for (const Case& c : cases) {
        std::string command;
        for (const std::string& a : c.args) command += a + " ";
        SCOPED_TRACE(command);
        const Outcome r = runCommand(c.args, &c.input);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_TRUE(contains(r.out, c.said)) << r.out << r.err;
    }
    // Only the two pictures and the import may leave a file; why, check, stats and export without
    // -o write none.
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"a.png", "b.png", "stdin.mjo"}));
}

TEST(RidlayoutEscapes, ControlCharactersOfAFileAreShownEscaped) {
    struct Case {
        const char* command;
        const char* file;
        std::string content;
        const char* shown;  // how the control character reads on the terminal
    };
    // The literal "\x07" "1" is split because a hex escape takes in every hex digit that follows,
    // so \x071 would be one character. The faulty header is quoted for seven characters, the
    // length of "manual=". The last two cases name the fault without quoting the bytes, so there
    // the check for visible text carries the weight.
    const Case cases[] = {
        {"import", "line.txt", "1 1 1\n1 3 \x1b[2J\n", "\"1 3 \\x1B[2J\""},
        {"import", "version.layout", "kmahjongg-layout-v\x07" "1\n", "\"\\x071\""},
        {"check", "header.mjo", "\x1b]0;x\x07manual=1", "\"\\x1B]0;x\\x07m\""},
        {"check", "token.mjo", twoTiles.substr(0, 60) + "\x08\x08" + twoTiles.substr(60), "code 8"},
        {"export", "cut.mjo", "manual=1&v=2,0,0,0,0,0,0&p=1,1\r\x1b[K", "a value that is not a number"},
    };
    Folder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.write(c.file, c.content);
        std::vector<std::string> args = {c.command, dir.path(c.file)};
        if (std::string(c.command) == "import") args.insert(args.end(), {"-o", dir.dir.string()});
        const Outcome r = runCommand(args);
        EXPECT_EQ(r.code, 1);
        // Both streams are searched because check reports faults on standard output and import
        // reports refusals on standard error.
        EXPECT_TRUE(contains(r.out + r.err, c.shown)) << r.out << r.err;
        EXPECT_TRUE(visible(r.out + r.err)) << r.out << r.err;
    }
    if (underWindows()) return;
    // A map's name, and a file's own name.
    dir.write("named.map", "<mahjongg><map name=\"\x1b[31mred\"><tile x=\"0\" y=\"0\"/><tile x=\"9\" y=\"0\"/>"
                           "<tile x=\"1\" y=\"0\"/></map></mahjongg>");
    // The control character is in the file's own name, so it would reach the terminal through the
    // path in the report, not through the content.
    dir.write("bell\x07.mjo", "manual=1");
    for (const auto& args : {std::vector<std::string>{"import", dir.path("named.map"), "-o", dir.dir.string()},
                             std::vector<std::string>{"check", dir.path("bell\x07.mjo")}}) {
        const Outcome r = runCommand(args);
        EXPECT_EQ(r.code, 1);
        // One condition serves both runs: the first can meet only the map's name, the second only
        // the file's.
        EXPECT_TRUE(contains(r.out + r.err, "\\x1B[31mred") || contains(r.out + r.err, "bell\\x07")) << r.out << r.err;
        EXPECT_TRUE(visible(r.out + r.err)) << r.out << r.err;
    }
}

// Every pairing that the file format allows, not only what our deal makes.
TEST(RidlayoutCheck, FacesPairAsTheFormatAllows) {
    struct Case {
        int a, b;
        bool ok;
    };
    // Faces 35 to 38 form one group and 39 to 42 another, and two different faces of a group pair.
    // 38 with 39 fails because it crosses the groups; 17 and 34 pair only with themselves. 0 and
    // 43 fail even when doubled, being outside the range of faces.
    const Case cases[] = {{17, 17, true}, {35, 37, true}, {35, 36, true}, {38, 35, true}, {39, 42, true},
                          {40, 41, true}, {34, 34, true}, {38, 39, false}, {1, 2, false},  {0, 0, false},
                          {43, 43, false}, {35, 35, false}};
    Folder dir;
    std::vector<std::string> args = {"check"};
    for (const Case& c : cases) {
        std::string text = twoTiles;
        text.replace(0, 8, "manual=0");
        // Inserts the two faces before the "i" list, for example "&o=35,37&i=". If "&i=" were not
        // in the text, insert would throw.
        text.insert(text.find("&i="), "&o=" + std::to_string(c.a) + "," + std::to_string(c.b));
        const std::string name = std::to_string(c.a) + "-" + std::to_string(c.b) + ".mjo";
        dir.write(name, text);
        args.push_back(dir.path(name));
    }
    const Outcome r = runCommand(args);
    const auto out = lines(r.out);
    // Faults go to standard output, one line a file in argument order, so line k belongs to case
    // k. The assertion stops the test before the loop could index past the end.
    ASSERT_EQ(out.size(), std::size(cases)) << r.out;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(out[k]);
        EXPECT_EQ(out[k].ends_with(": OK"), cases[k].ok);
        // 35 twice pairs, but a deal holds each face of the groups once.
        if (!cases[k].ok) {
            EXPECT_TRUE(contains(out[k], cases[k].a == 35 ? "FAULTY: o, face 35" : "FAULTY: o, pair 1"));
        }
    }
}

// The game places the 8-bit sum of the first seven "v" values: 255 and 3 are
// the 2 tiles that the lists hold, for every command as for the game.
TEST(RidlayoutCommands, TakeTheTilesOfVAsTheGameCountsThem) {
    std::string wrapped = twoTiles;
    // 255 + 3 = 258, which is 2 in eight bits. The five characters "v=2,0" are replaced and the
    // other values of the list stay.
    wrapped.replace(wrapped.find("v=2,0"), 5, "v=255,3");
    Folder dir;
    dir.write("wrapped.mjo", wrapped);
    const std::string file = dir.path("wrapped.mjo");

    // check reads its 2 tiles and finds the counts per layer wrong.
    const Outcome check = runCommand({"check", file});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(contains(check.out, "FAULTY: v, layer 1: expected 2 tiles, found 255; v, layer 2: expected 0 tiles, "
                                    "found 3\n"))
        << check.out;
    const Outcome why = runCommand({"why", file});
    EXPECT_EQ(why.code, 0) << why.err;
    EXPECT_TRUE(why.out.ends_with("wrapped.mjo: can be cleared in pairs of free tiles\n")) << why.out << why.err;
    const Outcome exported = runCommand({"export", file});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_TRUE(exported.out.ends_with(": 2 tiles; one tile a line: layer column row\n1 2 2\n1 4 2\n")) << exported.out;
    const Outcome stats = runCommand({"stats", file, "--deals", "2", "--plays", "2"});
    EXPECT_EQ(stats.code, 0) << stats.err;
    // The count per layer comes from the tiles themselves: layer 1 shows 2, not the 255 that "v"
    // claims.
    EXPECT_TRUE(contains(stats.out, "wrapped.mjo: 2 tiles\ntiles per layer (1 to 7): 2 0 0 0 0 0 0\n")) << stats.out;
    const Outcome show = runCommand({"show", file});
    EXPECT_EQ(show.code, 0) << show.err;
    EXPECT_TRUE(dir.read("wrapped.png").starts_with("\x89PNG"));
}

// A tile that overlaps an earlier one of its layer is left out by the game's
// load; every command sees the board the game places.
TEST(RidlayoutCommands, SeeTheBoardTheGamePlacesWithoutAnOverlappingTile) {
    Folder dir;
    // The tile at column 2 covers columns 2 and 3, so the one at column 3 is dropped and 2 and 6
    // remain. In the second file 2, 6 and 8 remain, an odd number although four tiles are listed.
    dir.write("three.mjo", "manual=1&v=3,0,0,0,0,0,0&p=1,1,1&x=2,3,6&y=2,2,2");
    dir.write("four.mjo", "manual=1&v=4,0,0,0,0,0,0&p=1,1,1,1&x=2,3,6,8&y=2,2,2,2");
    const std::string three = dir.path("three.mjo"), four = dir.path("four.mjo");
    const Outcome why = runCommand({"why", three, four});
    EXPECT_TRUE(contains(why.out, "three.mjo: can be cleared in pairs of free tiles\n")) << why.out;
    EXPECT_TRUE(contains(why.out, "four.mjo: cannot be cleared: 3 tiles, an odd number, so one is always left over\n"))
        << why.out;
    const Outcome exported = runCommand({"export", three});
    EXPECT_TRUE(exported.out.ends_with(": 2 tiles; one tile a line: layer column row\n1 2 2\n1 6 2\n")) << exported.out;
    const Outcome stats = runCommand({"stats", three, "--deals", "2", "--plays", "2"});
    // Both remaining tiles are free, since columns 2 and 6 leave a gap between them; counting the
    // dropped tile would change both numbers.
    EXPECT_TRUE(contains(stats.out, "three.mjo: 2 tiles\ntiles per layer (1 to 7): 2 0 0 0 0 0 0\nfree at the start: 2\n"))
        << stats.out;
    const Outcome check = runCommand({"check", four});
    EXPECT_TRUE(contains(check.out, "the board cannot be cleared: 3 tiles, an odd number")) << check.out;
}
