#include "readings/store_records.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "readings/vcr_data.h"

namespace terva {

namespace {

std::atomic<std::uint32_t> g_lastKeeper{0};

// The keepers alive: a store outlives some of them (a test's engine), and
// their records are dropped where a new one needs the room. Never freed: a
// keeper may go at the program's end after any static list would have.
std::mutex& KeepersLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<std::uint32_t>& LiveKeepers() {
    static auto* live = new std::vector<std::uint32_t>;
    return *live;
}

bool Alive(std::uint32_t keeper) {
    std::lock_guard<std::mutex> hold(KeepersLock());
    const auto& live = LiveKeepers();
    return std::find(live.begin(), live.end(), keeper) != live.end();
}

}  // namespace

std::uint32_t StoreRecords::NewKeeper() {
    const std::uint32_t keeper = ++g_lastKeeper;
    std::lock_guard<std::mutex> hold(KeepersLock());
    LiveKeepers().push_back(keeper);
    return keeper;
}

void StoreRecords::KeeperGone(std::uint32_t keeper) {
    std::lock_guard<std::mutex> hold(KeepersLock());
    auto& live = LiveKeepers();
    live.erase(std::remove(live.begin(), live.end(), keeper), live.end());
}

StoreRecords::Kept& StoreRecords::Put(std::uint32_t keeper, std::unique_ptr<Kept> kept) {
    Drop(keeper);
    for (Entry& entry : near_) {
        if (entry.kept && !Alive(entry.keeper)) entry = Entry{};
    }
    std::erase_if(far_, [](const Entry& entry) { return !Alive(entry.keeper); });
    for (Entry& entry : near_) {
        if (!entry.kept) {
            entry = Entry{keeper, std::move(kept)};
            return *entry.kept;
        }
    }
    far_.push_back(Entry{keeper, std::move(kept)});
    return *far_.back().kept;
}

void StoreRecords::Drop(std::uint32_t keeper) {
    for (Entry& entry : near_) {
        if (entry.keeper == keeper) entry = Entry{};
    }
    std::erase_if(far_, [keeper](const Entry& entry) { return entry.keeper == keeper; });
}

StoreRecords& RecordsOf(const CVCRData& store) { return store.KeptRecords(); }

}  // namespace terva
