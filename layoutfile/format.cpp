/*
 * Writes a board as the text of a layout file and holds the steps that take such a text apart.
 * formatLayout follows the removal order for the sections about tiles and the layer chain for the
 * rest, so numbering and search must come first. A table from dealFaces can supply its faces. On
 * the reading side, lastChar tells one LayoutReader call where the one before it stopped.
 */
#include "layoutfile/format.h"

#include <utility>

#include "platform/os/convert.h"
#include "platform/os/random.h"

namespace {

// Puts a comma after each value and takes the last one back when destroyed, so nothing else may
// append to the string while a writer lives. An empty list must take nothing back, or the "=" of
// the key would go.
class ListWriter {
public:
    explicit ListWriter(std::string& out) : out_(out) {}
    ~ListWriter() {
        if (any_) out_.pop_back();  // the comma after the last value
    }
    ListWriter(const ListWriter&) = delete;
    ListWriter& operator=(const ListWriter&) = delete;
    void operator()(int value) {
        out_ += std::to_string(value);
        out_ += ',';
        any_ = true;
    }

private:
    std::string& out_;
    bool any_ = false;
};

template <class F>
void section(std::string& out, const char* key, F&& values) {
    out += key;
    ListWriter list(out);
    values(list);
}

// One exchange happens on every path. With base 69 and both draws 0, the rows {35, 36} and {37,
// 38} become {35, 37} and {36, 38}.
void repairGroup(FaceTable& table, std::size_t base) {
    std::size_t a = base + platform::random(2);
    std::size_t b = a == base ? base + 1 : base;
    if (platform::random(2) == 0)
        std::swap(table[a][1], table[b][0]);
    else
        std::swap(table[a][0], table[b][1]);
}

}  // namespace

FaceTable dealFaces() {
    FaceTable table{};
    // Face v fills rows 2v - 1 and 2v, so face 34 ends at row 68 and the two groups start at 69.
    for (std::uint8_t v = 1; v <= 34; ++v) table[2u * v - 1] = table[2u * v] = {v, v};
    table[69] = {35, 36};
    table[70] = {37, 38};
    table[71] = {39, 40};
    table[72] = {41, 42};
    repairGroup(table, 69);
    repairGroup(table, 71);
    // Each exchange avoids the two pairs the one before it moved.
    std::uint32_t lastA = 0, lastB = 0;
    for (int exchange = 0; exchange < 256; ++exchange) {
        std::uint32_t a, b;
        // Draws run from 1 to 72, so the zeros that lastA and lastB start with exclude no row in
        // the first round.
        do a = platform::random(72) + 1;
        while (a == lastA || a == lastB);
        do b = platform::random(72) + 1;
        while (b == a || b == lastA || b == lastB);
        lastA = a;
        lastB = b;
        std::swap(table[a], table[b]);
    }
    return table;
}

std::string formatLayout(const TBoard& board, const FaceTable* deal) {
    const int n = board.tileCount;
    auto removed = [&](int k) -> const TTile& { return *board.removalOrder[static_cast<std::size_t>(k)]; };
    std::string out;
    out.reserve(4096);
    out += deal ? "manual=0" : "manual=1";
    section(out, "&v=", [&](ListWriter& w) {
        for (TLayer* l = board.firstLayer; l; l = l->above) w(l->tileCount);
    });
    if (deal)
        section(out, "&o=", [&](ListWriter& w) {
            // Pair d is the tiles removed as 2d - 1 and 2d, and its second face is written first.
            // Four tiles use rows 1 and 2; n / 2 must not pass 72, the last row.
            for (int d = 1; d <= n / 2; ++d) {
                w((*deal)[static_cast<std::size_t>(d)][1]);
                w((*deal)[static_cast<std::size_t>(d)][0]);
            }
        });
    section(out, "&i=", [&](ListWriter& w) {
        for (int k = 1; k <= n; ++k) w(removed(k).order);
    });
    section(out, "&p=", [&](ListWriter& w) {
        for (int k = 1; k <= n; ++k) w(removed(k).layer->number);
    });
    section(out, "&x=", [&](ListWriter& w) {
        for (int k = 1; k <= n; ++k) w(removed(k).x);
    });
    section(out, "&y=", [&](ListWriter& w) {
        for (int k = 1; k <= n; ++k) w(removed(k).y);
    });
    section(out, "&l=", [&](ListWriter& w) {
        for (TLayer* l = board.firstLayer; l; l = l->above)
            for (TFreeNode* f = l->freeTiles; f; f = f->next) w(f->tile->order);
    });
    // The same walk as for "&l=", so equal positions in the two lists describe one free tile.
    section(out, "&e=", [&](ListWriter& w) {
        for (TLayer* l = board.firstLayer; l; l = l->above)
            for (TFreeNode* f = l->freeTiles; f; f = f->next) w(l->number);
    });
    std::uint16_t sideLinks = 0, stackLinks = 0;
    for (int k = 1; k <= n; ++k) {
        const TTile& t = removed(k);
        int first = 0, last = 0;
        for (int slot = 1; slot <= 12; ++slot)
            if (t.neighbours[static_cast<std::size_t>(slot)]) {
                if (!first) first = slot;
                last = slot;
                ++(slot <= 4 ? sideLinks : stackLinks);
            }
        std::string key = "&k" + std::to_string(t.layer->number) + std::to_string(t.order) + "=";
        section(out, key.c_str(), [&](ListWriter& w) {
            if (!first) return;
            // The number of empty slots before the first neighbour, then each slot up to the last
            // neighbour, 0 for a gap: orders 7 in slot 3 and 9 in slot 5 give 2,7,0,9.
            w(first - 1);
            for (int slot = first; slot <= last; ++slot) {
                const TTile* nb = t.neighbours[static_cast<std::size_t>(slot)];
                w(nb ? nb->order : 0);
            }
        });
    }
    out += "&ok=1&slozit=";
    // Each kind is divided on its own and rounded down: 7 side links and 5 stack links give 2 + 2
    // = 4.
    out += std::to_string(sideLinks / 3 + stackLinks / 2);
    return out;
}

// From "manual=0&" this returns "manual=" and leaves the 0 in lastChar; a text of seven characters
// or fewer leaves lastChar as it was.
std::string LayoutReader::readHeader() {
    std::string header;
    char c;
    while (header.size() < 7 && read(c)) header += c;
    if (!atEnd()) readChar();
    return header;
}

// Reading starts after the character in lastChar. If that is still the "&" of an earlier list, the
// result is empty and nothing is read.
std::vector<std::uint8_t> LayoutReader::readNumberList() {
    std::vector<std::uint8_t> values;
    while (lastChar != '&' && !atEnd()) {
        std::string token;
        while (read(lastChar)) {
            if (lastChar == ',' || lastChar == '&') break;
            // Characters past the fourth are consumed but dropped: 12345 is taken as 1234, which
            // is stored as 210.
            if (token.size() < 4) token += lastChar;
        }
        values.push_back(static_cast<std::uint8_t>(platform::strToInt(token)));
    }
    return values;
}
