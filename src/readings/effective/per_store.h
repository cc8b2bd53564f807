#pragma once
// Records the pass keeps from one pass to the next, one a store, held in
// the store (StoreRecords): a store that is gone takes its records with it.
// Every record is made under the store's arrangement stamp and checked
// against it.
#include <cstdint>
#include <memory>

#include "readings/store_records.h"

namespace terva {

class CVCRData;

template <class Record>
class PerStore {
public:
    PerStore() : keeper_(StoreRecords::NewKeeper()) {}
    ~PerStore() { StoreRecords::KeeperGone(keeper_); }
    PerStore(const PerStore&) = delete;
    PerStore& operator=(const PerStore&) = delete;

    // The store's record, made empty if it has none.
    Record& At(const CVCRData& store) {
        StoreRecords& records = RecordsOf(store);
        if (StoreRecords::Kept* kept = records.Find(keeper_)) return static_cast<Held*>(kept)->record;
        return static_cast<Held&>(records.Put(keeper_, std::make_unique<Held>())).record;
    }
    // The store's record, or nullptr.
    Record* Find(const CVCRData& store) {
        StoreRecords::Kept* kept = RecordsOf(store).Find(keeper_);
        return kept ? &static_cast<Held*>(kept)->record : nullptr;
    }
    void Forget(const CVCRData& store) { RecordsOf(store).Drop(keeper_); }

private:
    struct Held final : StoreRecords::Kept {
        Record record{};
    };
    std::uint32_t keeper_;
};

}  // namespace terva
