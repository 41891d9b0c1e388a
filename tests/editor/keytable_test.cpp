// The table of the editor's keys against what uses it: the form takes exactly
// its keys, and every text for users lists each of them, saying what it does
// in the table's words, and no key it does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/keytable.h"
#include "tests/editor/editor_fixture.h"

using namespace editor_test;

namespace {

// One listed key (or keys) and what the text says it does.
struct Listing {
    std::vector<std::string> names;
    std::string does;
};

std::string readText(const std::string& relative) {
    std::ifstream in(std::string(RIDTOOL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Runs of white space as one space, so that a text's line breaks and column
// padding do not count.
std::string collapsed(std::string_view s) {
    std::string out;
    for (char c : s) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return trimmed(out);
}

// "Left, Right, Up, Down" or "1 to 7 (top row, ...)": the names, without what
// the brackets add about them.
std::vector<std::string> keyNames(std::string column) {
    for (std::size_t open; (open = column.find('(')) != std::string::npos;)
        column.erase(open, column.find(')', open) + 1 - open);
    std::vector<std::string> names;
    for (std::size_t from = 0; from <= column.size();) {
        const std::size_t comma = std::min(column.find(", ", from), column.size());
        if (std::string name = trimmed(std::string_view(column).substr(from, comma - from)); !name.empty())
            names.push_back(name);
        from = comma + 2;
    }
    return names;
}

// The Markdown table under the header row `header`: a row a listing.
std::vector<Listing> markdownTable(const std::string& text, const std::string& header) {
    const std::vector<std::string> lines = linesOf(text);
    std::vector<Listing> out;
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != header) ++at;
    EXPECT_LT(at, lines.size()) << "no table " << header;
    for (at += 2; at < lines.size() && lines[at].rfind("| ", 0) == 0; ++at) {
        const std::string_view row = std::string_view(lines[at]).substr(2, lines[at].size() - 4);  // "| ... |"
        const std::size_t bar = row.find(" | ");
        out.push_back({keyNames(std::string(row.substr(0, bar))), collapsed(row.substr(bar + 3))});
    }
    return out;
}

// The plain-text block after the line `header`: a key at the indent of two,
// what it does after two spaces or more, lines indented further going on with
// it; one line may hold two keys.
std::vector<Listing> textBlock(const std::string& text, const std::string& header) {
    const std::vector<std::string> lines = linesOf(text);
    std::vector<Listing> out;
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != header) ++at;
    EXPECT_LT(at, lines.size()) << "no block " << header;
    for (++at; at < lines.size() && lines[at].empty(); ++at) {
    }
    for (; at < lines.size() && !lines[at].empty(); ++at) {
        const std::string& line = lines[at];
        if (line.rfind("   ", 0) == 0) {
            if (!out.empty()) out.back().does = collapsed(out.back().does + " " + line);
            continue;
        }
        std::vector<std::string> fields;
        for (std::size_t from = 2; from < line.size();) {
            std::size_t gap = line.find("  ", from);
            if (gap == std::string::npos) gap = line.size();
            fields.push_back(line.substr(from, gap - from));
            from = line.find_first_not_of(' ', gap);
            if (from == std::string::npos) break;
        }
        for (std::size_t k = 0; k < fields.size(); k += 2)
            out.push_back({keyNames(fields[k]), k + 1 < fields.size() ? collapsed(fields[k + 1]) : ""});
    }
    return out;
}

struct Document {
    const char* path;
    bool czech;
    bool brief;  // the archive's short texts
    std::vector<Listing> listings;
};

std::vector<Document> documents() {
    return {
        {"README.md", false, false, markdownTable(readText("README.md"), "| key | does |")},
        {"docs/authoring.md", false, false, markdownTable(readText("docs/authoring.md"), "| key | does |")},
        {"docs/authoring.cs.md", true, false, markdownTable(readText("docs/authoring.cs.md"), "| klávesa | co dělá |")},
        {"packaging/README.txt", false, true, textBlock(readText("packaging/README.txt"), "Keys:")},
        {"packaging/CTIMNE.txt", true, true, textBlock(readText("packaging/CTIMNE.txt"), "Klávesy:")},
    };
}

std::string_view wordsFor(const KeyWords& w, const Document& d) {
    const std::string_view brief = d.czech ? w.briefCzech : w.briefEnglish;
    if (d.brief && !brief.empty()) return brief;
    return d.czech ? w.czech : w.english;
}

std::string describe(const EditorKey& k) { return std::string(k.name.english) + " (" + std::string(k.name.czech) + ")"; }

}  // namespace

TEST(KeyTable, EveryTextListsEveryKeyWithWhatItDoes) {
    for (const Document& d : documents()) {
        SCOPED_TRACE(d.path);
        ASSERT_FALSE(d.listings.empty());
        for (const EditorKey& k : editorKeys()) {
            const std::string name(wordsFor(k.name, d)), does(wordsFor(k.does, d));
            bool listed = false, said = false;
            for (const Listing& l : d.listings) {
                if (std::find(l.names.begin(), l.names.end(), name) == l.names.end()) continue;
                listed = true;
                said = said || l.does.find(does) != std::string::npos;
            }
            EXPECT_TRUE(listed) << describe(k) << " is not listed as \"" << name << "\"";
            EXPECT_TRUE(!listed || said) << describe(k) << " is listed without \"" << does << "\"";
        }
    }
}

TEST(KeyTable, NoTextListsAKeyTheTableHasNot) {
    for (const Document& d : documents()) {
        SCOPED_TRACE(d.path);
        std::set<std::string> known;
        for (const EditorKey& k : editorKeys()) known.insert(std::string(wordsFor(k.name, d)));
        for (const Listing& l : d.listings)
            for (const std::string& name : l.names) EXPECT_TRUE(known.count(name)) << "\"" << name << "\" is no key of the table";
    }
}

// Each key is reached by its own press, and has a letter of its own in the
// editor's event scripts, so that the fuzz target presses every one.
TEST(KeyTable, EachKeyIsItsOwn) {
    std::set<char> letters;
    for (const EditorKey& k : editorKeys()) {
        SCOPED_TRACE(describe(k));
        for (std::uint16_t first : {k.code, k.keypad}) {
            if (!first) continue;
            for (int i = 0; i < k.count; ++i) {
                int index = -1;
                EXPECT_EQ(editorKeyOf(static_cast<std::uint16_t>(first + i), k.pressedWith(), &index), &k);
                EXPECT_EQ(index, i);
            }
        }
        for (int i = 0; i < k.count; ++i) EXPECT_TRUE(letters.insert(static_cast<char>(k.letter + i)).second);
    }
}

// The form takes a key exactly when the table has it, with every state of
// Shift, Alt and Ctrl: no key is handled that the texts cannot list.
TEST_F(EditorTest, TheFormTakesTheKeysOfTheTableAndNoOther) {
    moveTo(2, 2);
    click();
    moveTo(4, 2);
    click();  // the board keys have a board to speak of
    gui::headless().messages.clear();
    for (unsigned held = 0; held < 8; ++held)
        for (unsigned code = 1; code < 256; ++code) {
            const bool listed = editorKeyOf(static_cast<std::uint16_t>(code), held) != nullptr;
            EXPECT_EQ(f().keyDown(static_cast<std::uint16_t>(code), held), listed) << "key " << code << " with " << held;
        }
    EXPECT_FALSE(gui::headless().messages.empty()) << "the board keys were pressed";
}
