// File names in any script, and the wildcards that Windows leaves to the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "tests/ridlayout/run.h"

namespace fs = std::filesystem;
using namespace ridlayout_test;

namespace {

const std::string samples = RIDTOOL_IMPORT_SAMPLES;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> wroteLines(const std::string& out) {
    std::vector<std::string> wrote;
    for (const std::string& line : lines(out))
        if (contains(line, ": wrote ")) wrote.push_back(line);
    return wrote;
}

}  // namespace

// Neither Japanese nor Greek letters are in the Czech ANSI code page (1250):
// the Windows build reaches such names through the wide calls only.
TEST(RidlayoutPaths, NamesOutsideTheAnsiCodePageAreReadAndWritten) {
    Folder root;
    fs::create_directories(root.dir / "日本");
    fs::create_directories(root.dir / "Ελλάδα");
    root.write("日本/t.txt", "1 2 2\n1 4 2\n");
    fs::copy_file(samples + "/default.layout", root.dir / "Ελλάδα/x.layout");
    const std::string out = root.path("出力 Ελλάδα");

    const Outcome imported =
        runCommand({"import", root.path("日本/t.txt"), root.path("Ελλάδα/x.layout"), "-o", out});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(wroteLines(imported.out),
              (std::vector<std::string>{
                  asSeen(root.path("日本/t.txt")) + ": wrote " + asSeen(out + "/t.mjo") + ", 2 tiles",
                  asSeen(root.path("Ελλάδα/x.layout")) + ": wrote " + asSeen(out + "/x.mjo") + ", 144 tiles"}));
    EXPECT_EQ(shifted(tilesOf(readFile(out + "/t.mjo"))), (std::vector<Tile>{{1, 1, 1}, {1, 3, 1}}));
    EXPECT_EQ(tilesOf(readFile(out + "/x.mjo")).size(), 144u);

    const Outcome check = runCommand({"check", out + "/t.mjo", out + "/x.mjo"});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_EQ(lines(check.out),
              (std::vector<std::string>{asSeen(out + "/t.mjo") + ": OK", asSeen(out + "/x.mjo") + ": OK"}));

    const Outcome exported = runCommand({"export", out + "/x.mjo"});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_TRUE(exported.out.starts_with("# x.mjo: 144 tiles")) << exported.out.substr(0, 60);

    const Outcome stats = runCommand({"stats", out + "/t.mjo"});
    EXPECT_EQ(stats.code, 0) << stats.err;
    EXPECT_TRUE(stats.out.starts_with(asSeen(out + "/t.mjo") + ": 2 tiles\n")) << stats.out;

    // Written over through the safe replace, whose temporary for a name that
    // ends in such a letter is made from the whole letter, and goes.
    const std::string picture = out + "/図絵";
    { std::ofstream(picture, std::ios::binary) << "old"; }
    const Outcome shown = runCommand({"show", out + "/x.mjo", "-o", picture});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.out, asSeen(out + "/x.mjo") + ": wrote " + asSeen(picture) + "\n");
    EXPECT_TRUE(readFile(picture).starts_with("\x89PNG\r\n\x1a\n"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"t.mjo", "x.mjo", "図絵"})) << "no temporary is left";
}

// cmd hands "in\*.layout" over as it is; the program expands it, as a shell
// elsewhere does before the program starts.
TEST(RidlayoutPaths, WildcardsStandForTheFilesTheyMatch) {
    if (!underWindows()) GTEST_SKIP() << "elsewhere the shell expands wildcards";
    Folder root, out;
    const fs::path in = root.dir / "vstup Ελλάδα";
    fs::create_directories(in / "sub.layout");  // a folder: not taken
    const std::string pair = "1 2 2\n1 4 2\n";
    for (const char* name : {"b.layout", "A.LAYOUT", "žζ.layout", "plain.txt", "old.txtx", "other.lay"})
        root.write("vstup Ελλάδα/" + std::string(name), pair);
    const std::string dir = (in / "").string();

    // "*.txt" matches the 8.3 alias of "old.txtx" too; the long name decides.
    const Outcome r = runCommand(
        {"import", dir + "*.Layout", dir + "*.txt", dir + "?ther.lay", dir + "*.none", "-o", out.dir.string()});
    EXPECT_EQ(r.code, 1) << "the pattern that matches nothing is a file that cannot be opened";
    std::vector<std::string> expected;
    // The Greek letter is not in the Czech ANSI code page, so not in the layout's name.
    for (auto [name, made] : {std::pair{"A.LAYOUT", "A"}, {"b.layout", "b"}, {"žζ.layout", "ž"}, {"plain.txt", "plain"},
                              {"other.lay", "other"}})
        expected.push_back(asSeen(dir + name) + ": wrote " + asSeen(out.path(std::string(made) + ".mjo")) + ", 2 tiles");
    std::vector<std::string> wrote = wroteLines(r.out);
    EXPECT_EQ(wrote, expected) << "in the order of names, letter case ignored";
    // Told with the system's reason: a name with a wildcard is no name Windows takes.
    EXPECT_TRUE(contains(r.err, "ridlayout: " + asSeen(dir + "*.none") + ": cannot check " + asSeen(dir + "*.none") +
                                    ": "))
        << r.err;
    for (const char* other : {"old.txtx", "sub.layout"}) EXPECT_FALSE(contains(r.out + r.err, other)) << r.out << r.err;
    EXPECT_EQ(out.listing(), (std::vector<std::string>{"A.mjo", "b.mjo", "other.mjo", "plain.mjo", "ž.mjo"}));
}

// The game's tool lists the game folder in the ANSI code page: a name made on
// Windows keeps only the letters it holds (Czech ones, in a Czech Windows).
TEST(RidlayoutPaths, ANameMadeOnWindowsKeepsTheLettersOfTheAnsiCodePage) {
    Folder root;
    root.write("mapy.xml",
               "<mahjongg><map name=\"\xC5\xBD" "elva \xE6\x97\xA5\xE6\x9C\xAC\"><tile x=\"0\" y=\"0\"/>"
               "<tile x=\"2\" y=\"0\"/></map></mahjongg>");
    const std::string out = root.path("out");
    const Outcome imported = runCommand({"import", root.path("mapy.xml"), "-o", out});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::string name = underWindows() ? "\xC5\xBD" "elva" : "\xC5\xBD" "elva \xE6\x97\xA5\xE6\x9C\xAC";
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(out)) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{name + ".mjo"});
}
