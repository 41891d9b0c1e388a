// Layouts written in other games' formats come back through import as the
// same boards: every real layout and every import sample the game can hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ridlayout/export.h"
#include "ridlayout/sources.h"
#include "tests/ridlayout/run.h"

namespace fs = std::filesystem;
using namespace ridlayout_test;

namespace {

const std::string layouts = RIDTOOL_LAYOUTS;
const std::string samples = RIDTOOL_IMPORT_SAMPLES;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Tile> sorted(const std::vector<ridlayout::Tile>& tiles) {
    std::vector<Tile> out;
    for (const auto& t : tiles) out.push_back({t.layer, t.column, t.row});
    return shifted(out);
}

}  // namespace

TEST(RidlayoutExport, KMahjonggAndGnomeRoundTripsGiveTheSameBoards) {
    // Every layout the game can hold: the real layouts, and the import
    // samples import takes (castle and cross hold more than 144 tiles).
    Folder source, first, out, again;
    std::vector<std::string> inputs;
    for (const auto& e : fs::directory_iterator(layouts))
        if (e.path().extension() == ".txt" && e.path().stem() != "README") inputs.push_back(e.path().string());
    for (const char* name : {"default", "cat", "clubs", "pillars"}) inputs.push_back(samples + "/" + name + ".layout");
    if (!underWindows()) inputs.push_back(samples + "/mahjongg.map");
    std::vector<std::string> args = {"import", "--seed", "1", "-o", first.dir.string()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(runCommand(args).code, 0);
    const std::vector<std::string> written = first.listing();
    ASSERT_EQ(written.size(), underWindows() ? 14u : 24u);

    for (const char* format : {"kmahjongg", "gnome"}) {
        SCOPED_TRACE(format);
        const bool gnome = std::string(format) == "gnome";
        std::vector<std::string> back = {"import", "--seed", "1", "-o", again.dir.string(), "--force"};
        for (const std::string& mjo : written) {
            const std::string stem = mjo.substr(0, mjo.size() - 4);
            const std::string file = out.path(stem + (gnome ? ".map" : ".layout"));
            const Outcome r = runCommand({"export", first.path(mjo), "--format", format, "-o", file});
            ASSERT_EQ(r.code, 0) << r.err;
            // Under wine the files are named as Windows names them.
            if (!underWindows()) {
                EXPECT_EQ(r.out, first.path(mjo) + ": wrote " + file + "\n");
            }
            EXPECT_TRUE(r.out.ends_with(".layout\n") || r.out.ends_with(".map\n")) << r.out;
            back.push_back(file);
        }
        const Outcome r = runCommand(back);
        ASSERT_EQ(r.code, 0) << r.err;
        for (const std::string& mjo : written) {
            SCOPED_TRACE(mjo);
            EXPECT_EQ(shifted(tilesOf(again.read(mjo))), shifted(tilesOf(first.read(mjo))));
        }
    }
}

TEST(RidlayoutExport, FormatsOnStandardOutputAndTheFilesKept) {
    Folder in;
    in.write("pair.txt", "1 1 1\n1 4 2\n2 2 2\n2 4 4\n");
    ASSERT_EQ(runCommand({"import", in.path("pair.txt"), "-o", in.dir.string()}).code, 0);
    const std::string mjo = in.path("pair.mjo");
    const Outcome k = runCommand({"export", mjo, "--format", "kmahjongg"});
    ASSERT_EQ(k.code, 0) << k.err;
    // Layer 1 at columns 1 and 4 (rows 1 and 2), layer 2 at 2 and 4 (rows 2 and 4): 5 quarters wide, 5 high.
    EXPECT_EQ(k.out,
              "kmahjongg-layout-v1.1\n# pair: 4 tiles, written by ridlayout\n# Board size in quarter tiles\nw5\nh5\n"
              "# Board depth\nd2\n# Level 0 -------------------------\n12...\n43.12\n...43\n.....\n.....\n"
              "# Level 1 -------------------------\n.....\n.12..\n.43..\n...12\n...43\n");
    const Outcome g = runCommand({"export", mjo, "--format", "gnome"});
    ASSERT_EQ(g.code, 0) << g.err;
    EXPECT_TRUE(contains(g.out, "<map name=\"pair\" scorename=\"pair\">\n    <layer z=\"0\">\n      <tile x=\"0\" "
                                "y=\"0\"/>\n      <tile x=\"1.5\" y=\"0.5\"/>\n    </layer>\n    <layer z=\"1\">\n"
                                "      <tile x=\"0.5\" y=\"0.5\"/>\n      <tile x=\"1.5\" y=\"1.5\"/>\n"))
        << g.out;
    EXPECT_EQ(runCommand({"export", mjo}).out, runCommand({"export", mjo, "--format", "text"}).out)
        << "plain text stays the default";
    const Outcome t = runCommand({"export", mjo, "-o", in.path("pair-again.txt")});
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(in.read("pair-again.txt"), runCommand({"export", mjo}).out);

    // export never writes over its input nor a layout file, also one Notepad saved as "Unicode".
    in.write("other.dat", "manual=1&v=2");
    const std::string utf16 = std::string("\xFF\xFE" "1\0 \0" "2\0 \0" "2\0\n\0" "1\0 \0" "4\0 \0" "2\0\n\0", 26);
    in.write("notepad.txt", utf16);
    for (const std::string& target : {mjo, in.path("copy.mjo"), in.path("other.dat"), in.path("notepad.txt")}) {
        SCOPED_TRACE(target);
        const Outcome r = runCommand({"export", mjo, "--format", "gnome", "-o", target});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(contains(r.err, "refused")) << r.err;
    }
    EXPECT_FALSE(fs::exists(in.dir / "copy.mjo"));
    EXPECT_EQ(in.read("other.dat"), "manual=1&v=2");
    EXPECT_EQ(in.read("notepad.txt"), utf16);
    const Outcome wrong = runCommand({"export", mjo, "--format", "png"});
    EXPECT_EQ(wrong.code, 2);
}

TEST(ExportWriters, EverySampleReadsBackAsItsTiles) {
    // Also the samples too large for the game: the writers know no limit,
    // and KMahjongg's reader none either.
    for (const char* name : {"castle.layout", "cross.layout", "default.layout", "mahjongg.map"}) {
        SCOPED_TRACE(name);
        const ridlayout::SourceFile file = ridlayout::parseSource(readFile(samples + "/" + name));
        ASSERT_EQ(file.fault, "");
        for (const ridlayout::SourceLayout& layout : file.layouts) {
            for (const std::string& text :
                 {ridlayout::kmahjonggLayout(layout.tiles, layout.name), ridlayout::gnomeMap(layout.tiles, layout.name)}) {
                const ridlayout::SourceFile back = ridlayout::parseSource(text);
                ASSERT_EQ(back.fault, "") << text.substr(0, 200);
                ASSERT_EQ(back.layouts.size(), 1u);
                // A map is expanded only up to one tile past the game's limit.
                if (back.format == "xml" && layout.tiles.size() > 144) {
                    EXPECT_EQ(back.layouts[0].fault, "more than the game's 144 tiles");
                    continue;
                }
                EXPECT_EQ(sorted(back.layouts[0].tiles), sorted(layout.tiles));
                if (back.format == "xml") {
                    EXPECT_EQ(back.layouts[0].name, layout.name);
                }
            }
        }
    }
    // A name that XML must escape comes back whole.
    const ridlayout::SourceFile back = ridlayout::parseSource(ridlayout::gnomeMap({{1, 1, 1}, {1, 3, 1}}, "a<b>&\"c\""));
    ASSERT_EQ(back.layouts.size(), 1u);
    EXPECT_EQ(back.layouts[0].name, "a<b>&\"c\"");
}
