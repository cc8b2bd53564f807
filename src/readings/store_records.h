#pragma once
// What other code keeps with a readings store from one use of it to the
// next (the update's kept walks, zones, totals and chop marks), held in the
// store itself: a season's stores are more than the caches hold, and a
// record found through a map keyed by the store's address waited on the
// map's buckets and nodes before the record. A store's records go with it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace terva {

class CVCRData;

class StoreRecords {
public:
    struct Kept {
        virtual ~Kept() = default;
    };

    StoreRecords() = default;
    StoreRecords(const StoreRecords&) = delete;
    StoreRecords& operator=(const StoreRecords&) = delete;

    // A keeper is one kind of record's owner, its number never used again.
    static std::uint32_t NewKeeper();
    static void KeeperGone(std::uint32_t keeper);

    Kept* Find(std::uint32_t keeper) const {
        for (const Entry& entry : near_)
            if (entry.keeper == keeper) return entry.kept.get();
        for (const Entry& entry : far_)
            if (entry.keeper == keeper) return entry.kept.get();
        return nullptr;
    }
    Kept& Put(std::uint32_t keeper, std::unique_ptr<Kept> kept);
    void Drop(std::uint32_t keeper);

private:
    struct Entry {
        std::uint32_t keeper = 0;
        std::unique_ptr<Kept> kept;
    };
    // As many as the update keeps kinds of, inside the store.
    std::array<Entry, 6> near_;
    std::vector<Entry> far_;
};

// The records kept with the store.
StoreRecords& RecordsOf(const CVCRData& store);

}  // namespace terva
