// The file's text alone, from a board already numbered and searched: the one
// writer of ".mjo" text, for the editor's save and ridlayout's import alike.
#include "layoutfile/writer.h"

namespace {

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

}  // namespace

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
    section(out, "&e=", [&](ListWriter& w) {
        for (TLayer* l = board.firstLayer; l; l = l->above)
            for (TFreeNode* f = l->freeTiles; f; f = f->next) w(l->number);
    });
    // One "k" section per tile, keyed by its layer and order, gives the game
    // the links the board holds, so that it never works out overlaps from
    // positions itself. Twelve slots would mostly be zeros, so the value holds
    // only the span from the first to the last occupied slot, led by the count
    // of empty slots before it; an empty value means a tile with no neighbour.
    // A neighbour is named by its order alone: its slot range says its layer,
    // and the save numbered every layer, so an order is unique within one.
    std::uint16_t sideLinks = 0, stackLinks = 0;
    for (int k = 1; k <= n; ++k) {
        const TTile& t = removed(k);
        int first = 0, last = 0;
        for (int slot : allSlots)
            if (t.neighbour(slot)) {
                if (!first) first = slot;
                last = slot;
                ++(besideSlots.holds(slot) ? sideLinks : stackLinks);
            }
        std::string key = "&k" + std::to_string(t.layer->number) + std::to_string(t.order) + "=";
        section(out, key.c_str(), [&](ListWriter& w) {
            if (!first) return;
            w(first - 1);
            for (int slot = first; slot <= last; ++slot) {
                const TTile* nb = t.neighbour(slot);
                w(nb ? nb->order : 0);
            }
        });
    }
    // The game's score of how packed a layout is. Both tiles of a link hold
    // it, so sideLinks is twice the contacts side by side and stackLinks twice
    // the overlaps between layers: the score counts an overlap as one and a
    // contact beside as two thirds, each quotient rounded down on its own.
    // At most 144 x 12 links, far inside the 16-bit counters.
    out += "&ok=1&slozit=";
    out += std::to_string(sideLinks / 3 + stackLinks / 2);
    return out;
}
