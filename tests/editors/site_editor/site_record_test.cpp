/*
 * Checks how a site's packed text fields turn into values and back, along with the table name,
 * date, caption and irrigation figures of the same record. '~' parts the items of a list, and ':'
 * parts the fields within a key item. An item's place carries its meaning, so empty places are
 * written out and unreadable depths still hold theirs. The tests that write figures build a
 * TestProgram first; those that only parse lists run without one.
 */
#include "editors/site_editor/site_record.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/text/split_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva::site_editor {
namespace {

TEST(SiteRecordTest, ZonesReadEachItemAndAnItemWithoutSeparatorIsZeroToSeventy) {
    // '~' parts the zones, and either '-' or ':' parts top from bottom. "70" and "abc" both give 0
    // to 70, so that range is a fixed fallback, not the figure read as a bottom.
    const std::vector<ZoneRange> zones = ParseZones("0-60~20:60~70~abc");
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_EQ(zones[0].top, 0);
    EXPECT_EQ(zones[0].bottom, 60);
    EXPECT_EQ(zones[1].top, 20);
    EXPECT_EQ(zones[1].bottom, 60);
    for (int i : {2, 3}) {
        EXPECT_EQ(zones[i].top, 0) << i;
        EXPECT_EQ(zones[i].bottom, 70) << i;
    }
}

TEST(SiteRecordTest, ListsAreWrittenWhole) {
    test::TestProgram program;
    // The array holds the three tops first, then the three bottoms, so zone 1 is built from places
    // 0 and 3: "0-60". A Null is written as 0.
    std::array<Variant, 6> zones{Variant(0.0),  Variant(20.0), Variant::Null(),
                                 Variant(60.0), Variant(60.0), Variant::Null()};
    EXPECT_EQ(ZonesText(zones), "0-60~20-60~0-0");

    std::array<Variant, kMaxDepths> depths;
    depths[0] = Variant(10.0);
    depths[2] = Variant(30.0);
    // Unset depths still get their separators, which keeps 30 in third place when the text is read
    // back.
    EXPECT_EQ(DepthsText(depths), "10~~30~~~~~~~~~~~~~");

    std::array<KeyRow, kMaxKeys> keys;
    keys[0] = {"Rain", "2", ""};
    keys[1] = {"Total", "0.00", "K1+K3"};
    const std::string text = KeysText(keys);
    // A row is filled as name, format, formula but written as formula:name:format. The 22
    // characters end inside the second row's "0.00".
    EXPECT_EQ(text.substr(0, 22), ":Rain:2~K1+K3:Total:0.");
    EXPECT_EQ(SplitList(text).size(), 16u);
    EXPECT_EQ(SplitList(text)[15], "::");
}

// Other windows and the readings read the lists with a decimal point: a
// save under a decimal comma wrote "12,5", which they read as 12, and a
// "12.5" read under it came back empty.
TEST(SiteRecordTest, ListFiguresKeepTheirDecimalsUnderADecimalComma) {
    test::TestProgram program;
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    for (const char decimal : {'.', ','}) {
        SCOPED_TRACE(decimal);
        SetLocale(test::WithDecimalMark(before, decimal));
        std::array<Variant, 6> zones{Variant(0.0),  Variant(20.5), Variant(0.0),
                                     Variant(22.5), Variant(60.0), Variant(100.25)};
        EXPECT_EQ(ZonesText(zones), "0-22.5~20.5-60~0-100.25");
        std::array<Variant, kMaxDepths> depths;
        depths[0] = Variant(12.5);
        depths[1] = Variant(25.4);
        EXPECT_EQ(DepthsText(depths), "12.5~25.4~~~~~~~~~~~~~~");

        // Both marks are accepted in one list under either locale, so a comma never parts items.
        const std::vector<Variant> read = ParseDepths("12.5~25,4~30");
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[0].Number(), 12.5);
        // 25.4 has no exact binary form, so this exact comparison holds only for the nearest
        // double; a figure passed through single precision would fail.
        EXPECT_EQ(read[1].Number(), 25.4);
        EXPECT_EQ(read[2].Number(), 30);
        const std::vector<ZoneRange> ranges = ParseZones("0-22.5~20,5-60");
        ASSERT_EQ(ranges.size(), 2u);
        EXPECT_EQ(ranges[0].bottom, 22.5);
        EXPECT_EQ(ranges[1].top, 20.5);
        EXPECT_EQ(ranges[1].bottom, 60);
    }
}

TEST(SiteRecordTest, DepthsThatAreNoPositiveNumberStayEmpty) {
    // Zero, negative, blank and unreadable items become Null but keep their places, so 100 is
    // still the sixth.
    const std::vector<Variant> depths = ParseDepths("10~0~-5~~x~100");
    ASSERT_EQ(depths.size(), 6u);
    EXPECT_EQ(depths[0].Number(), 10);
    for (int i : {1, 2, 3, 4}) EXPECT_TRUE(depths[i].IsNull()) << i;
    EXPECT_EQ(depths[5].Number(), 100);
}

TEST(SiteRecordTest, KeyItemsWithoutColonsStillGiveNamesAndPartsThatWouldSplitAreRefused) {
    // An item with no colon is a name alone, whereas a full item starts with its formula. The
    // leading '=' stays in the formula.
    const std::vector<KeyRow> keys = ParseKeys("Rain~=K1*2:Double:0.0");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].name, "Rain");
    EXPECT_EQ(keys[1].formula, "=K1*2");
    EXPECT_EQ(keys[1].name, "Double");
    EXPECT_EQ(keys[1].format, "0.0");
    // "a~b" written into the list would come back as two items. The row number passed in appears
    // in the message, and an empty result means the row is accepted.
    EXPECT_EQ(KeyRowProblem(3, {"a~b", "", ""}), "Key 3: ':' and '~' cannot be used in a name, format or formula");
    EXPECT_EQ(KeyRowProblem(3, {"ab", "0.0", "K1+1"}), "");
}

TEST(SiteRecordTest, OptionsArePaddedAndWrittenAtTheirPosition) {
    EXPECT_EQ(OptionAt("", 41), 0);
    // Positions count from 1, so option 41 is the character at index 40. Values are letters around
    // 'G' for 0: 'H' is 1 and 'F' is -1.
    const std::string options = WithOption("GGH", 41, 1);
    EXPECT_EQ(options.size(), 70u);
    EXPECT_EQ(options[40], 'H');
    EXPECT_EQ(options.substr(0, 3), "GGH");
    EXPECT_EQ(OptionAt(options, 41), 1);
    EXPECT_EQ(OptionAt(WithOption(options, 44, -1), 44), -1);
    EXPECT_EQ(WithOption(options, 44, -1)[43], 'F');
}

TEST(SiteRecordTest, IrrigationQuantitiesInTheDefaultUnits) {
    test::TestProgram program;
    LoadFormatCodes();
    InitialiseUnits();
    const struct {
        double area, time, volume;
        Quantities want;
    } cases[] = {
        {6, 0.5, 600, {"10 mm", "50 Kl/hr", "1 mm/hr"}}, {6, 0, 600, {"Time=0", "Time=0", "Time=0"}},
        {0, 0, 600, {"Time=0", "Time=0", "Time=0"}},     {0, 2.0 / 24, 600, {"Area=0", "Area=0", "Area=0"}},
        {6, 0.5, 0, {"0 mm", "0 Kl/hr", "0 mm/hr"}},
    };
    for (const auto& c : cases) {
        // Time is a fraction of a day: 0.5 is 12 hours, so 600 Kl gives 50 Kl/hr. Over 6 hectares
        // that is 10 mm, and 10 / 12 = 0.83 shows as 1 mm/hr. A zero time is reported ahead of a
        // zero area, while a zero volume gives plain zeros.
        const Quantities q = IrrigationQuantities(c.area, c.time, c.volume);
        EXPECT_EQ(q.depth, c.want.depth) << c.area << " " << c.time;
        EXPECT_EQ(q.pumping, c.want.pumping) << c.area << " " << c.time;
        EXPECT_EQ(q.delivery, c.want.delivery) << c.area << " " << c.time;
    }
}

TEST(SiteRecordTest, ReadingsTableNamesAreLettersDigitsAndUnderscoreAndNotTheSeasonsOwn) {
    for (const char* good : {"SITE13", "North_Block", "t1"}) EXPECT_EQ(TableNameProblem(good), "") << good;
    // The last three use only permitted characters and are refused as whole names; sqlite_master
    // is SQLite's own catalogue.
    for (const char* bad : {"", "SITE 13", "SITE\"13", "a;DROP TABLE SITES", "x'y", "SITES", "years", "sqlite_master"})
        EXPECT_NE(TableNameProblem(bad), "") << bad;
}

TEST(SiteRecordTest, DatesMoveByWholeYearsToTheSeasonStartAndEmptyDatesStay) {
    std::array<Variant, 9> dates;
    dates[0] = Variant::Date(DateSerial(2025, 9, 1));
    dates[1] = Variant::Date(DateSerial(2023, 10, 10));
    dates[2] = Variant::Date(DateSerial(2026, 11, 20));
    dates[8] = Variant::Date(DateSerial(2024, 4, 30));
    // The first date is the season start, and each later one keeps its day and month but lands in
    // the twelve months from there. 10 October 2023 moves to 2025, 20 November 2026 moves back to
    // 2025, and 30 April goes to 2026 because April 2025 falls before the start.
    const std::array<Variant, 9> moved = DatesFromSeasonStart(dates);
    EXPECT_EQ(moved[0].Number(), DateSerial(2025, 9, 1));
    EXPECT_EQ(moved[1].Number(), DateSerial(2025, 10, 10));
    EXPECT_EQ(moved[2].Number(), DateSerial(2025, 11, 20));
    EXPECT_EQ(moved[8].Number(), DateSerial(2026, 4, 30));
    EXPECT_TRUE(moved[3].IsEmpty());
}

TEST(SiteRecordTest, CriticalDateCaptionsComeFromTheCropElseTheDesignTexts) {
    EXPECT_EQ(CriticalDateCaption(4, true, "Flowering"), "Flowering:");
    EXPECT_EQ(CriticalDateCaption(4, true, "CD3"), "CD3:");
    EXPECT_EQ(CriticalDateCaption(1, false, ""), "Planting date:");
    // With the flag false the crop's text is ignored even when given. The number in the design
    // text is one less than the index, as index 1 is the planting date.
    EXPECT_EQ(CriticalDateCaption(4, false, "Flowering"), "Critical date 3:");
}

}  // namespace
}  // namespace terva::site_editor
