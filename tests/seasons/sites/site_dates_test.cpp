/*
 * Checks how a site turns its stored date fields and water limits into values and texts, and how
 * its comment is copied into a reading. The first tests write site fields with Set and read the
 * results back through Sites(). The comment tests add a setting, a hook that records removed site
 * numbers and three fake readings, since the copy depends on all of these.
 */
#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "db/data_hooks.h"
#include "runtime/settings/settings.h"
#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

using test::SiteValuesTest;

class SiteDatesTest : public SiteValuesTest {};

TEST_F(SiteDatesTest, CriticalDateNamesLabelsAndValues) {
    // Slots 2 to 7 are named one lower than their number, so 7 gives DATE6; 9 is past the last
    // named slot and gives an empty name.
    const std::pair<int, const char*> names[] = {{0, "SEASONSTART"}, {1, "PDATE"},     {2, "DATE1"},
                                                 {7, "DATE6"},       {8, "SEASONEND"}, {9, ""}};
    for (const auto& [n, name] : names) EXPECT_EQ(Sites().CriticalDateFieldname(n), name) << n;
    // The site has no crop: every crop label is empty.
    const std::pair<int, const char*> labels[] = {
        {0, "Season Start"}, {1, ""}, {3, "CD2"}, {8, "Season End"}, {9, "CD0"}};
    for (const auto& [n, label] : labels) EXPECT_EQ(Sites().CriticalDateText(n).ToText(), label) << n;

    // An unset date reads as 0 from one method and as Null from the other.
    EXPECT_DOUBLE_EQ(Sites().CriticalDate(1), 0);
    EXPECT_TRUE(Sites().GetCriticalDate(1, DateSerial(2024, 7, 1)).IsNull());
    // The 0.75 is a time of 18:00, which both readers drop.
    Set({{"PDATE", Variant::Date(DateSerial(2019, 3, 15) + 0.75)}});
    EXPECT_DOUBLE_EQ(Sites().CriticalDate(1), DateSerial(2019, 3, 15));
    // 15 March 2019 moves to the first 15 March after 1 July 2024, which falls in 2025.
    EXPECT_DOUBLE_EQ(Sites().GetCriticalDate(1, DateSerial(2024, 7, 1)).Number(), DateSerial(2025, 3, 15));
}

TEST_F(SiteDatesTest, AvailableWaterAsAPercentage) {
    // For 140, mode 0 gives (140 - 100) / (150 - 100) = 80% and mode 2 gives (140 - 50) / (150 -
    // 50) = 90%; modes 1 and 3 give the rest up to 100%. An amount above FULL is not capped: 160
    // gives 60 / 50 = 120%.
    Set({{"FULL", 150.0}, {"REFILL", 100.0}, {"PWP", 50.0}});
    struct Case {
        int mode;
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {0, 140, "80%"}, {1, 140, "20%"}, {2, 140, "90%"}, {3, 140, "10%"}, {0, 160, "120%"},
    };
    for (const Case& c : cases) {
        SiteHooks().availableMode = [&] { return c.mode; };
        EXPECT_EQ(Sites().Available(c.amount), c.text) << c.mode << " " << c.amount;
    }
    // FULL now equals REFILL, so the span to divide by is 0 and a dash is shown.
    Set({{"FULL", 100.0}});
    SiteHooks().availableMode = [] { return 0; };
    EXPECT_EQ(Sites().Available(100), "-");
}

class CommentToReadingsTest : public SiteDatesTest {
protected:
    void SetUp() override {
        SiteDatesTest::SetUp();
        SaveLocalSetting("GENERAL", "AutoSaveToReadings", Variant("1"));
        Hooks().removeFromToDoGroup = [this](long site) {
            removed.push_back(site);
            return true;
        };
        readings->records.resize(3);
    }
    std::vector<long> removed;
};

TEST_F(CommentToReadingsTest, ThePendingCommentGoesIntoTheLatestReadingAsItIs) {
    const std::string comment = "O'Brien's \"block\"; DROP";
    Set({{"SITES.COMMENT", comment}});
    Sites().CopyCommentToReadings();
    EXPECT_EQ(readings->GetField(1003, "COMMENT3").ToText(), comment);
    EXPECT_EQ(removed, std::vector<long>{2});
    EXPECT_EQ(Sites().GetFieldS("SITES.COMMENT"), comment);
}

TEST_F(CommentToReadingsTest, NothingChangesWhenThereIsNothingToCopy) {
    Set({{"SITES.COMMENT", "new"}});
    // The latest reading already holds a comment, and the copy must not overwrite it.
    readings->SaveField(1003, "COMMENT3", Variant("kept"));
    Sites().CopyCommentToReadings();
    EXPECT_EQ(readings->GetField(1003, "COMMENT3").ToText(), "kept");
    readings->records.clear();
    Sites().CopyCommentToReadings();
    SaveLocalSetting("GENERAL", "AutoSaveToReadings", Variant("0"));
    // The fourth reading has no comment yet, so only the setting at 0 can stop this copy.
    readings->records.resize(4);
    Sites().CopyCommentToReadings();
    EXPECT_TRUE(readings->GetField(1004, "COMMENT3").IsNull());
    EXPECT_TRUE(removed.empty());
}

}  // namespace
}  // namespace terva
