// The memory of dead positions and the stack bound serve both searches, so
// they stand apart from either.
#include "analysis/pruning.h"

#include <algorithm>

bool DeadMemory::isDead(const TileSet& position) const {
    if (slots_.empty()) return false;
    // Masking stands in for a modulo, so the table size must be a power of two: 1024 slots give
    // mask 1023, and growing by four keeps the form.
    std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(position.hash()) & mask;
    for (int probe = 0; probe < maxProbes; ++probe, at = (at + 1) & mask) {
        // Entries are overwritten but never erased, so a free slot proves the position was not
        // stored further along.
        if (slots_[at].empty()) return false;
        if (slots_[at] == position) return true;
    }
    return false;
}

void DeadMemory::rememberDead(const TileSet& position, std::uint32_t worth) {
    if (position.empty()) return;
    if (slots_.empty()) {
        slots_.assign(initialSlots_, TileSet{});
        worth_.assign(initialSlots_, 0);
    }
    // At most half the slots fill before growth: with 1024 slots the 512th entry still fits (2 *
    // 512 is not above 1024), the 513th makes 1026 and grows the table first.
    if (2 * (used_ + 1) > slots_.size() && slots_.size() < maxSlots_) grow();
    place(position, worth);
}

void DeadMemory::place(const TileSet& position, std::uint32_t worth) {
    std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(position.hash()) & mask;
    std::size_t least = at;
    for (int probe = 0; probe < maxProbes; ++probe, at = (at + 1) & mask) {
        if (slots_[at] == position) {
            worth_[at] = std::max(worth_[at], worth);
            return;
        }
        if (slots_[at].empty()) {
            slots_[at] = position;
            worth_[at] = worth;
            ++used_;
            return;
        }
        // Strictly less, so among equals the slot nearest the home slot is the one given up.
        if (worth_[at] < worth_[least]) least = at;
    }
    ++forgotten_;
    if (worth_[least] > worth) return;
    // One entry replaces another here, so used_ stays as it is.
    slots_[least] = position;
    worth_[least] = worth;
}

void DeadMemory::grow() {
    std::vector<TileSet> old(slots_.size() * 4);
    std::vector<std::uint32_t> oldWorth(old.size(), 0);
    old.swap(slots_);
    oldWorth.swap(worth_);
    // place counts each entry again as it goes in, and finds it a new home under the wider mask.
    used_ = 0;
    for (std::size_t i = 0; i < old.size(); ++i)
        if (!old[i].empty()) place(old[i], oldWorth[i]);
}

std::vector<TTile*> tilesTopLayerFirst(const TBoard& board) {
    std::vector<TLayer*> layers;
    for (TLayer* l = board.firstLayer; l; l = l->above) layers.push_back(l);
    std::vector<TTile*> tiles;
    for (auto l = layers.rbegin(); l != layers.rend(); ++l)
        for (TTile* t = (*l)->tiles; t; t = t->next) tiles.push_back(t);
    return tiles;
}

bool stackTooTall(const TileSet& left, int count, const std::vector<OnTopList>& onTop,
                  std::vector<std::uint8_t>& height) {
    // A stack is at most layerCount high, so twice its height cannot exceed count here; height is
    // left untouched.
    if (count >= 2 * layerCount) return false;
    // The tallest stack with each tile at its foot; those resting on it come earlier.
    int best = 0;
    left.forEach([&](int i) {
        int h = 0;
        // forEach runs upward by index, so the heights above are already set for this call;
        // left.test keeps out stale ones of tiles taken off.
        for (int up : onTop[static_cast<std::size_t>(i)])
            if (up >= 0 && left.test(up)) h = std::max<int>(h, height[static_cast<std::size_t>(up)]);
        height[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h + 1);
        best = std::max(best, h + 1);
    });
    // With 8 tiles left, a stack of 5 is dead (10 > 8), while one of 4 may still pair with the
    // other 4.
    return 2 * best > count;
}

SearchPosition::SearchPosition(const TBoard& board) : tiles_(tilesTopLayerFirst(board)) {
    remaining_ = static_cast<int>(tiles_.size());
    keyed_ = remaining_ <= TileSet::capacity;
    if (!keyed_) return;
    for (std::size_t i = 0; i < tiles_.size(); ++i) index_.put(tiles_[i], static_cast<int>(i));
}

DeadPositions::DeadPositions(const SearchPosition& start, SearchStats& stats, const PruneWatcher* watch)
    : stats_(stats), watch_(watch) {
    if (!start.keyed()) return;
    const std::vector<TTile*>& tiles = start.tiles();
    onTop_.resize(tiles.size());
    height_.resize(tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        all_.set(static_cast<int>(i));
        for (int k : aboveSlots) {
            const TTile* up = tiles[i]->neighbour(k);
            // Slot numbers are shifted to start at 0, and -1 lets stackTooTall skip a missing
            // neighbour.
            onTop_[i][static_cast<std::size_t>(k - aboveSlots.first)] = up ? start.indexOf(up) : -1;
        }
    }
}

bool DeadPositions::isDead(const SearchPosition& position) {
    if (!position.keyed()) return false;
    if (memory_.isDead(position.takenOff())) {
        ++stats_.deadHits;
        if (watch_) (*watch_)(Prune::remembered);
        return true;
    }
    // The tiles left are rebuilt from all_, whose indices match onTop_ because both come from the
    // same tile list.
    if (stackTooTall(all_.without(position.takenOff()), position.remaining(), onTop_, height_)) {
        ++stats_.chainPrunes;
        if (watch_) (*watch_)(Prune::stack);
        return true;
    }
    return false;
}

void DeadPositions::rememberDead(const SearchPosition& position) {
    // The start is never met again.
    if (!position.keyed() || position.takenOff().empty()) return;
    // Every entry gets the default worth of 1, so in a full neighbourhood the newcomer takes its
    // own home slot.
    memory_.rememberDead(position.takenOff());
    ++stats_.deadStored;
}

