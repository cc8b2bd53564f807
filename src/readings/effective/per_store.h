#pragma once
// Records the pass keeps from one pass to the next, one a store, keyed by
// the store's address. Stores that are gone leave theirs behind until there
// are many; a new store at a gone one's address has another arrangement
// stamp, which every record is made under and checked against.
#include <cstddef>
#include <unordered_map>

namespace terva {

class CVCRData;

template <class Record>
class PerStore {
public:
    // The store's record, made empty if it has none.
    Record& At(const CVCRData& store) {
        if (records_.size() >= kMost && !records_.contains(&store)) records_.clear();
        return records_[&store];
    }
    // The store's record, or nullptr.
    Record* Find(const CVCRData& store) {
        const auto found = records_.find(&store);
        return found == records_.end() ? nullptr : &found->second;
    }
    void Forget(const CVCRData& store) { records_.erase(&store); }

private:
    static constexpr std::size_t kMost = 4096;
    std::unordered_map<const CVCRData*, Record> records_;
};

}  // namespace terva
