// ridlayout in the author's language: each command's lines in Czech and in
// English, --lang before or after the command, the user's language when it
// is not given, and a catalogue that translates every text it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ridlayout/translation.h"
#include "tests/ridlayout/run.h"

using namespace ridlayout_test;

namespace {

// "{dir}" stands for the folder as the executable names it, with its separator.
std::string expanded(std::string text, const Folder& dir) {
    const std::string folder = asSeen(dir.dir.string()) + (underWindows() ? "\\" : "/");
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder);
    return text;
}

std::vector<std::string> expandedAll(const std::vector<std::string>& args, const Folder& dir) {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(expanded(a, dir));
    return out;
}

// Tiles side by side on layer 1, as text lines.
std::string row(int tiles) {
    std::string text;
    for (int k = 0; k < tiles; ++k) text += "1 " + std::to_string(1 + 2 * k) + " 1\n";
    return text;
}

void writeInputs(const Folder& dir) {
    dir.write("pair.txt", row(2));
    dir.write("three.txt", row(3));
    dir.write("five.txt", row(5));
    dir.write("tower.txt", "1 1 1\n2 1 1\n");
    dir.write("pair.mjo", "");
}

struct Case {
    std::vector<std::string> args;  // "{dir}" for the folder; the language is added
    const char* language;
    std::string line;  // a whole line of standard output or error
    bool langFirst;    // --lang before the command, else after it
};

class RidlayoutLanguage : public ::testing::TestWithParam<Case> {};

TEST_P(RidlayoutLanguage, CommandSaysTheLineInTheLanguage) {
    const Case& c = GetParam();
    Folder dir;
    writeInputs(dir);
    // A layout file of the pair, for the commands that read one.
    ASSERT_EQ(runCommand({"import", dir.path("pair.txt"), "-o", dir.dir.string(), "--force", "--seed", "1"}).code, 0);
    std::vector<std::string> args = expandedAll(c.args, dir);
    if (c.langFirst)
        args.insert(args.begin(), {"--lang", c.language});
    else
        args.insert(args.end(), {"--lang", c.language});
    const Outcome run = runCommand(args);
    std::vector<std::string> said = lines(run.out);
    for (const std::string& l : lines(run.err)) said.push_back(l);
    const std::string want = expanded(c.line, dir);
    EXPECT_NE(std::find(said.begin(), said.end(), want), said.end())
        << "wanted: " << want << "\nout:\n" << run.out << "err:\n" << run.err;
}

const std::string towerEn =
    "cannot be cleared in pairs of free tiles; not one pair can be taken; left (layer column row): 2 1 1, 1 1 1; a "
    "pile of 2, 2 1 1 on 1 1 1: no two tiles of a pile are ever free together, so each needs a partner from "
    "elsewhere, and no other tile is left";
const std::string towerCs =
    "nejde dohrát po dvojicích volných kamenů; nejde vzít ani jednu dvojici; zbude (vrstva sloupec řádek): 2 1 1, "
    "1 1 1; hromádka z 2 kamenů (2 1 1 na 1 1 1): žádné dva kameny hromádky nejsou nikdy volné současně, takže každý "
    "potřebuje partnera odjinud, a žádný jiný kámen nezbývá";

INSTANTIATE_TEST_SUITE_P(
    RidlayoutCommands, RidlayoutLanguage,
    ::testing::Values(
        Case{{"import", "{dir}pair.txt", "-o", "{dir}", "--force", "--deal", "--seed", "1"}, "en",
             "{dir}pair.txt: wrote {dir}pair.mjo, 2 tiles, dealt", true},
        Case{{"import", "{dir}pair.txt", "-o", "{dir}", "--force", "--deal", "--seed", "1"}, "cs",
             "{dir}pair.txt: zapsáno {dir}pair.mjo, 2 kameny, rozdáno", false},
        Case{{"import", "{dir}tower.txt", "-o", "{dir}"}, "en",
             "ridlayout: {dir}tower.txt: refused: the board " + towerEn, false},
        Case{{"import", "{dir}tower.txt", "-o", "{dir}"}, "cs",
             "ridlayout: {dir}tower.txt: odmítnuto: plochu " + towerCs, true},
        Case{{"import", "{dir}pair.txt", "-o", "{dir}"}, "cs",
             "ridlayout: {dir}pair.txt: odmítnuto: {dir}pair.mjo už existuje a zůstane (--force jej nahradí)", true},
        Case{{"import", "{dir}pair.txt", "{dir}five.txt", "-o", "{dir}", "--force"}, "en",
             "1 layout written, 1 refused, from 2 files", true},
        Case{{"import", "{dir}pair.txt", "{dir}five.txt", "-o", "{dir}", "--force"}, "cs",
             "zapsáno 1 rozložení, odmítnuto 1, vstup: 2 soubory", false},
        Case{{"check", "{dir}pair.mjo"}, "en", "{dir}pair.mjo: OK", false},
        Case{{"check", "{dir}pair.mjo"}, "cs", "{dir}pair.mjo: OK", true},
        Case{{"check", "{dir}tower.txt"}, "en",
             "{dir}tower.txt: FAULTY: manual, the first 7 characters: expected \"manual=\", found \"1 1 1\\x0A2\"", true},
        Case{{"check", "{dir}tower.txt"}, "cs",
             "{dir}tower.txt: VADNÝ: manual, prvních 7 znaků: má být \"manual=\", je \"1 1 1\\x0A2\"", false},
        Case{{"why", "{dir}pair.mjo"}, "en", "{dir}pair.mjo: can be cleared in pairs of free tiles", true},
        Case{{"why", "{dir}pair.mjo"}, "cs", "{dir}pair.mjo: jde dohrát po dvojicích volných kamenů", false},
        Case{{"why", "{dir}tower.txt"}, "en", "  left (layer column row): 2 1 1, 1 1 1", false},
        Case{{"why", "{dir}tower.txt"}, "cs", "  zbude (vrstva sloupec řádek): 2 1 1, 1 1 1", true},
        // Czech's three forms: 1; 2 to 4; 5 and up.
        Case{{"why", "{dir}three.txt"}, "en",
             "{dir}three.txt: cannot be cleared: 3 tiles, an odd number, so one is always left over", true},
        Case{{"why", "{dir}three.txt"}, "cs",
             "{dir}three.txt: nejde dohrát: 3 kameny, lichý počet, takže jeden vždy zbude", true},
        Case{{"why", "{dir}five.txt"}, "cs",
             "{dir}five.txt: nejde dohrát: 5 kamenů, lichý počet, takže jeden vždy zbude", false},
        Case{{"show", "{dir}pair.mjo", "--stuck"}, "en", "{dir}pair.mjo: wrote {dir}pair.png", true},
        Case{{"show", "{dir}pair.mjo", "--stuck"}, "cs", "{dir}pair.mjo: zapsáno {dir}pair.png", false},
        Case{{"show", "{dir}pair.mjo", "-o", "{dir}five.txt"}, "cs",
             "ridlayout: {dir}five.txt: odmítnuto: je to soubor rozložení a ten show nikdy nepřepíše", true},
        Case{{"export", "{dir}pair.mjo"}, "en", "# pair.mjo: 2 tiles; one tile a line: layer column row", false},
        Case{{"export", "{dir}pair.mjo"}, "cs", "# pair.mjo: 2 kameny; jeden kámen na řádku: vrstva sloupec řádek",
             true},
        Case{{"export", "{dir}pair.mjo", "-o", "{dir}pair.layout", "--format", "kmahjongg"}, "cs",
             "{dir}pair.mjo: zapsáno {dir}pair.layout", false},
        Case{{"stats", "{dir}pair.mjo", "--deals", "2", "--plays", "3"}, "en", "tiles per layer (1 to 7): 2 0 0 0 0 0 0",
             true},
        Case{{"stats", "{dir}pair.mjo", "--deals", "2", "--plays", "3"}, "cs",
             "kameny ve vrstvách (1 až 7): 2 0 0 0 0 0 0", false},
        Case{{"stats", "{dir}pair.mjo", "--deals", "2", "--plays", "3"}, "en",
             "cleared by random play, over 2 deals of 3 plays each as the game deals them (seed 1):", false},
        Case{{"stats", "{dir}pair.mjo", "--deals", "2", "--plays", "3"}, "cs",
             "dohráno náhodnou hrou: 2 rozdání, jak je rozdává hra, každé zahrané 3krát (semínko 1):", true},
        // A Czech reader's decimal comma and the space before the percent sign.
        Case{{"stats", "{dir}pair.mjo", "--deals", "2", "--plays", "3"}, "cs",
             "  90. percentil 100,0 % (rozsah 95 %: 100,0 % až 100,0 %)", true},
        Case{{"stats", "{dir}pair.mjo", "--deals", "2", "--plays", "3"}, "en",
             "  90th percentile 100.0% (95% range 100.0% to 100.0%)", true},
        // The command line: CLI11's own messages and labels.
        Case{{}, "en", "ridlayout: A subcommand is required (see ridlayout --help)", true},
        Case{{}, "cs", "ridlayout: Chybí příkaz (viz ridlayout --help)", true},
        Case{{"check"}, "cs", "ridlayout: Chybí FILE (viz ridlayout --help)", false},
        Case{{"stats", "{dir}pair.mjo", "--deals", "0"}, "cs",
             "ridlayout: --deals: hodnota 0 není v rozsahu 1 až 100000 (viz ridlayout --help)", false},
        Case{{"--help"}, "cs", "Příkazy:", true},
        Case{{"--help"}, "en", "Subcommands:", false},
        Case{{"--help"}, "cs", "  -h,--help                   Vypíše tuto nápovědu a skončí", false},
        Case{{"why", "--help"}, "cs", "Parametry:", false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const std::string command = info.param.args.empty() ? "none" : info.param.args[0].substr(0, 2) == "--"
                                                                            ? info.param.args[0].substr(2)
                                                                            : info.param.args[0];
        return command + "_" + info.param.language + "_" + std::to_string(info.index);
    });

// Without --lang the user's language: Czech from a Czech locale (under wine
// the user interface language that wine takes from it), else English.
TEST(RidlayoutLanguage, FollowsTheUsersLanguage) {
    Folder dir;
    writeInputs(dir);
    const Outcome czech = runInLocale("cs_CZ.UTF-8", {"why", dir.path("three.txt")});
    EXPECT_EQ(czech.out, asSeen(dir.path("three.txt")) +
                             ": nejde dohrát: 3 kameny, lichý počet, takže jeden vždy zbude\n");
    const Outcome english = runInLocale("C.UTF-8", {"why", dir.path("three.txt")});
    EXPECT_EQ(english.out, asSeen(dir.path("three.txt")) +
                               ": cannot be cleared: 3 tiles, an odd number, so one is always left over\n");
    EXPECT_EQ(runCommand({"--lang", "de", "why", dir.path("three.txt")}).code, 2);
}

std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> found;
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}')
            found.insert(text.substr(i, 3));
    return found;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
        parts.push_back(text.substr(at, end - at));
    parts.push_back(text.substr(at));
    return parts;
}

// Every text of the catalogue has its Czech, and each Czech form keeps the
// placeholders of its English: a lost {2} would drop a name from a message.
TEST(RidlayoutCatalogue, EveryEntryTranslatedWithItsPlaceholders) {
    const auto entries = ridlayout::czechCatalogue();
    ASSERT_GT(entries.size(), 100u);
    for (const auto& [english, czech] : entries) {
        const std::vector<std::string> originals = split(english), forms = split(czech);
        std::set<std::string> wanted;
        for (const std::string& o : originals) {
            const std::set<std::string> p = placeholders(o);
            wanted.insert(p.begin(), p.end());
        }
        // A plural entry has Czech's three forms; a plain one, one text.
        EXPECT_EQ(forms.size(), originals.size() == 2 ? 3u : 1u) << english;
        for (const std::string& form : forms) {
            EXPECT_FALSE(form.empty()) << english;
            EXPECT_EQ(placeholders(form), wanted) << english << " -> " << form;
        }
    }
}

// The forms chosen by the count, as Czech counts: 1; 2 to 4; 0 and 5 up.
TEST(RidlayoutCatalogue, CzechCountsTakeTheirForm) {
    ridlayout::useLanguage(ridlayout::Language::czech);
    const struct {
        std::size_t n;
        const char* said;
    } cases[] = {{0, "0 kamenů"}, {1, "1 kámen"}, {2, "2 kameny"}, {4, "4 kameny"}, {5, "5 kamenů"}, {22, "22 kamenů"}};
    for (const auto& c : cases) EXPECT_EQ(ridlayout::trn(c.n, "{1} tile", "{1} tiles"), c.said) << c.n;
    ridlayout::useLanguage(ridlayout::Language::english);
    EXPECT_EQ(ridlayout::trn(1, "{1} tile", "{1} tiles"), "1 tile");
    EXPECT_EQ(ridlayout::trn(0, "{1} tile", "{1} tiles"), "0 tiles");
}

}  // namespace
