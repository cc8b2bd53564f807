// The records the update keeps with each store from one pass to the next:
// each keeper's own, each store's own, and gone with what they belong to.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "readings/effective/per_store.h"
#include "readings/vcr_data.h"

namespace terva {
namespace {

struct Counted {
    int value = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

TEST(StoreRecordsTest, EachKeeperAndEachStoreHasItsOwnRecord) {
    CVCRData first, second;
    PerStore<Counted> walks, zones;
    walks.At(first).value = 1;
    walks.At(second).value = 2;
    zones.At(first).value = 3;
    EXPECT_EQ(walks.At(first).value, 1);
    EXPECT_EQ(walks.At(second).value, 2);
    EXPECT_EQ(zones.At(first).value, 3);
    EXPECT_EQ(zones.Find(second), nullptr);
    // The same record at every look, not a fresh one.
    EXPECT_EQ(&walks.At(first), walks.Find(first));
}

TEST(StoreRecordsTest, AForgottenRecordOrAGoneKeepersIsNotFound) {
    CVCRData store;
    {
        PerStore<Counted> gone;
        gone.At(store).value = 7;
    }
    // A keeper made after it, of the same kind, starts empty.
    PerStore<Counted> next;
    EXPECT_EQ(next.Find(store), nullptr);
    EXPECT_EQ(next.At(store).value, 0);
    next.At(store).value = 5;
    next.Forget(store);
    EXPECT_EQ(next.Find(store), nullptr);
    EXPECT_EQ(next.At(store).value, 0);
}

TEST(StoreRecordsTest, MoreKeepersThanTheStoreHoldsInPlaceKeepTheirRecords) {
    CVCRData store;
    std::vector<std::unique_ptr<PerStore<Counted>>> keepers;
    for (int i = 0; i < 20; ++i) {
        keepers.push_back(std::make_unique<PerStore<Counted>>());
        keepers.back()->At(store).value = i + 1;
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(keepers[static_cast<std::size_t>(i)]->At(store).value, i + 1) << i;
    // Room a gone keeper's record took is given to the next.
    keepers.erase(keepers.begin(), keepers.begin() + 10);
    PerStore<Counted> later;
    EXPECT_EQ(later.At(store).value, 0);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(keepers[static_cast<std::size_t>(i - 10)]->At(store).value, i + 1) << i;
}

TEST(StoreRecordsTest, AStoresRecordsGoWithIt) {
    PerStore<Counted> keeper;
    std::weak_ptr<int> alive;
    {
        CVCRData store;
        alive = keeper.At(store).alive;
        EXPECT_FALSE(alive.expired());
    }
    EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace terva
