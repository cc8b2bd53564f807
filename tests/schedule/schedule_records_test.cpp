/*
 * Checks how schedule records are sorted, how the combo of farms and groups is filled, and which
 * sites a farm, group or full listing returns. The sort tests build their records in memory and
 * need no fixture; the combo tests work on the season data of ScheduleSeasonTest, which some of
 * them change with SQL before loading. Both sides compare results as plain lists of site numbers,
 * so a site number serves as a row's identity throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "options/system_options.h"
#include "schedule/schedule_records.h"
#include "schedule_fixture.h"

namespace terva::test {
namespace {

// Sets just the fields the sort keys read; everything else in a record keeps its default.
std::vector<ScheduleRecord> Rows(std::initializer_list<std::tuple<int, const char*, double, double>> rows) {
    std::vector<ScheduleRecord> out;
    for (const auto& [site, name, latest, scheduled] : rows) {
        ScheduleRecord r;
        r.SiteID = site;
        r.Name = name;
        r.CurrentDate = latest;
        r.ScheduleDate = scheduled;
        out.push_back(r);
    }
    return out;
}

std::vector<int> Sites(const std::vector<ScheduleRecord>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r.SiteID);
    return out;
}

TEST(ScheduleSortTest, EachButtonSortsByItsOwnKey) {
    // Query order is by site number; a Null date reads 0.
    const auto rows = Rows({{1, "beta", 46000, 46010},
                            {2, "Alpha", 0, 46020},
                            {3, "alpha", 46000, 0},
                            {4, "Gamma", 45990, 46010},
                            {5, "BETA", 46000, 46005}});
    struct Case {
        int button;
        bool reversed;
        std::vector<int> order;
    } cases[] = {
        {kSortName, false, {2, 3, 1, 5, 4}},           // case ignored; equal names keep site order
        {kSortLatestReading, false, {2, 4, 3, 1, 5}},  // Null first, equal dates by name
        {kSortScheduleDate, false, {3, 5, 1, 4, 2}},
        {kSortSite, true, {1, 2, 3, 4, 5}},
        {3, true, {5, 4, 3, 2, 1}},  // no button: the order stays
    };
    for (const Case& c : cases) {
        auto sorted = rows;
        // Reversed input proves that the site sort really moves rows: 5,4,3,2,1 must come back as
        // 1 to 5. With the unknown button 3 the same input has to stay reversed.
        if (c.reversed) std::reverse(sorted.begin(), sorted.end());
        SortScheduleRecords(sorted, c.button);
        EXPECT_EQ(Sites(sorted), c.order) << "button " << c.button;
    }
}

TEST(ScheduleSortTest, FifteenHundredSitesInReverseSortWhole) {
    std::vector<ScheduleRecord> rows;
    for (int i = 1500; i >= 1; --i) {
        ScheduleRecord r;
        // Site numbers rise while names fall (site 1 is "Site 1500"), so rows left in their
        // original order would fail the check.
        r.SiteID = 1501 - i;
        // Zero padding makes text order equal number order: 7 gives "Site 0007", which sorts
        // before "Site 0010".
        r.Name = "Site " + std::string(4 - std::to_string(i).size(), '0') + std::to_string(i);
        rows.push_back(r);
    }
    SortScheduleRecords(rows, kSortName);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const ScheduleRecord& a, const ScheduleRecord& b) { return a.Name < b.Name; }));
    EXPECT_EQ(rows.front().Name, "Site 0001");
}

class ScheduleCombosTest : public ScheduleSeasonTest {};

TEST_F(ScheduleCombosTest, FarmsThenGroupsWithThisSeasonsCounts) {
    FakeListControl combo(ListKind::ComboBox);
    ASSERT_TRUE(LoadScheduleFarmNames(combo, Seasons().RDatabaseNameFull()));
    ASSERT_EQ(combo.ListCount(), 4);
    EXPECT_EQ(combo.List(0), "Creek [2]");
    EXPECT_EQ(combo.List(1), "Hillside [3]");
    EXPECT_EQ(combo.List(2), "--Groups--");
    // Site 3 of season 2 is no member of this season's listing.
    EXPECT_EQ(combo.List(3), "North [2]");
    EXPECT_EQ(combo.ItemData(0), 3);
    EXPECT_EQ(combo.ItemData(2), 0);
    // Groups carry their ID negated, which tells them from farms in the one list: group 21 is
    // stored as -21, and the heading as 0.
    EXPECT_EQ(combo.ItemData(3), -21);

    // With this setting the farm number leads the text. The same combo is loaded again, so the new
    // entries must replace the old ones from index 0.
    SystemOptions().SetNavigationSort(1, 2);
    ASSERT_TRUE(LoadScheduleFarmNames(combo, Seasons().RDatabaseNameFull()));
    EXPECT_EQ(combo.List(0), "7:Creek [2]");
    EXPECT_EQ(combo.List(1), "12:Hillside [3]");
}

// Count(SITE) leaves out rows without a site number, and a farm whose only
// rows have none is still listed, with no sites.
TEST_F(ScheduleCombosTest, RowsWithoutASiteNumberAreNotCounted) {
    Run(all, "INSERT INTO FARMS (ID, FarmName, FarmNumber) VALUES (5, 'Dry', 9), (6, 'Bare', 10)");
    // Farm 3 is Creek, whose count stays 2 despite two more rows. Dry gets one row and shows 0,
    // while Bare has no row at all and is not listed.
    Run(season, "INSERT INTO SITES (SITE, YEAR, FARM) VALUES (NULL, 1, 3), (NULL, 1, 3), (NULL, 1, 5)");
    FakeListControl combo(ListKind::ComboBox);
    ASSERT_TRUE(LoadScheduleFarmNames(combo, Seasons().RDatabaseNameFull()));
    ASSERT_GE(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(0), "Creek [2]");
    EXPECT_EQ(combo.List(1), "Dry [0]");
    EXPECT_EQ(combo.List(2), "Hillside [3]");
    EXPECT_EQ(combo.List(3), "--Groups--");
}

TEST_F(ScheduleCombosTest, ListingsOfAFarmAGroupAndAllSites) {
    const std::string file = Seasons().RDatabaseNameFull();
    auto farm = QueryScheduleSites(file, kWhereFarm, 4);
    ASSERT_TRUE(farm);
    EXPECT_EQ(Sites(*farm), (std::vector<int>{2, 3, 4}));
    // The query takes the group's ID as a positive number, unlike the combo's item data.
    auto group = QueryScheduleSites(file, kWhereGroup, 21);
    ASSERT_TRUE(group);
    EXPECT_EQ(Sites(*group), (std::vector<int>{1, 2}));
    auto every = QueryScheduleSites(file, kWhereAll, 0);
    ASSERT_TRUE(every);
    ASSERT_EQ(every->size(), 5u);
    EXPECT_EQ((*every)[3].Name, "");  // a Null name
    // A farm name with markup or quotes changes nothing of the query: the
    // ID is bound.
    Run(all, "UPDATE FARMS SET FarmName='R&D <x>''' WHERE ID=3");
    FakeListControl combo(ListKind::ComboBox);
    ASSERT_TRUE(LoadScheduleFarmNames(combo, file));
    // Index 1 because the renamed Creek now sorts after Hillside. The doubled quote in the SQL is
    // one quote in the stored name.
    EXPECT_EQ(combo.List(1), "R&D <x>' [2]");
}

}  // namespace
}  // namespace terva::test
