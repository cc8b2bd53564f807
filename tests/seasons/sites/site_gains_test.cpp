/*
 * Checks what posting a rain, an irrigation or a flood to a site adds to the readings. Post passes
 * a date, an amount, a kind and units to PostGain, and the fake readings keep the records, cells
 * and updates that result. A gain becomes a record of its own, or goes into key rows of that day's
 * reading when option 41 is on. A post with no usable date, no needed amount or a failing readings
 * store returns false, and its messages appear only when asked for.
 */
#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "runtime/language/language.h"
#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

using test::SiteValuesTest;

// Noon, so that a test can move the time by a few hours and stay on the same day.
constexpr double kDay = 45000.5;

class SiteGainsTest : public SiteValuesTest {
protected:
    // Fixes the water use at 4.2 and defaults the trailing arguments, so that each test spells out
    // only what it varies.
    bool Post(const Variant& date, const Variant& amount, int kind, int units, int negative = 0, bool estimate = false,
              bool messages = false, bool update = false) {
        return Sites().PostGain(date, amount, Variant(4.2), kind, units, negative, estimate, messages, update);
    }
    // R1 and R3 both carry the gain; they differ when it is negative or has no depth, which is why
    // the tests read them separately.
    double R1(std::size_t record) { return readings->RecordField(record, "R1").Number(); }
    double R3(std::size_t record) { return readings->RecordField(record, "R3").Number(); }
};

TEST_F(SiteGainsTest, ARainInDepthUnitsIsOneRecord) {
    ASSERT_TRUE(Post(Variant(kDay), Variant(8.0), 0, 0));
    ASSERT_EQ(readings->records.size(), 1u);
    std::vector<std::string> names;
    for (const auto& p : readings->records[0]) names.push_back(p.name.ToText());
    // The names are compared as a list, so the order of the fields counts as well as their
    // presence.
    EXPECT_EQ(names, (std::vector<std::string>{"DATE", "TYPE", "EDWU", "R1", "R3", "SN"}));
    EXPECT_DOUBLE_EQ(readings->RecordField(0, "DATE").Number(), kDay);
    EXPECT_EQ(readings->RecordField(0, "TYPE").Number(), 3);
    // Compared as floats, because 4.2 in single precision is not equal to 4.2 as a double.
    EXPECT_FLOAT_EQ(static_cast<float>(readings->RecordField(0, "EDWU").Number()), 4.2f);
    EXPECT_EQ(R1(0), 8);
    EXPECT_EQ(R3(0), 8);
    EXPECT_TRUE(readings->RecordField(0, "SN").IsNull());
    EXPECT_TRUE(readings->updates.empty());
}

TEST_F(SiteGainsTest, EstimateNegativeDeliveredFloodAndUpdate) {
    // Kind 1 in depth units, with the negative, estimate and update arguments set. R1 keeps the
    // amount as given and only R3 takes the minus sign.
    ASSERT_TRUE(Post(Variant(kDay), Variant(12.0), 1, 0, 1, true, false, true));
    ASSERT_EQ(readings->records.size(), 2u);
    EXPECT_EQ(readings->RecordField(0, "TYPE").Number(), 2);
    EXPECT_EQ(R1(0), 12);
    EXPECT_EQ(R3(0), -12);
    EXPECT_EQ(readings->RecordField(1, "TYPE").Number(), 14);
    // The second record holds no water and lies five minutes earlier: a day has 1440 minutes.
    EXPECT_NEAR(readings->RecordField(1, "DATE").Number(), kDay - 5.0 / 1440, 1e-9);
    EXPECT_EQ(R1(1), 0);
    EXPECT_EQ(R3(1), 0);
    EXPECT_EQ(readings->updates, std::vector<bool>{false});
    EXPECT_EQ(readings->saves, 1);

    readings->records.clear();
    ASSERT_TRUE(Post(Variant(kDay), Variant::Null(), 2, 0));  // a flood needs no amount
    EXPECT_EQ(readings->RecordField(0, "TYPE").Number(), 26);
    // -32000 marks a missing depth; the unit conversions below give the same value when they
    // cannot work one out.
    EXPECT_EQ(R1(0), -32000);
    EXPECT_EQ(R3(0), 1);  // the set depth of a site without area
}

TEST_F(SiteGainsTest, AmountsInOtherUnits) {
    struct Case {
        const char* what;
        FieldPairs geometry;
        Variant amount;
        int units;
        double mm;
    };
    // 1 ha is 100,000,000 square cm, and 400 by 50 cm per emitter gives 5,000 emitters. The wetted
    // width of 120 is cut to the spacing along the row, so each wets 120 * 50 = 6,000 square cm,
    // and 6 l over that is 1 cm, or 10 mm.
    const FieldPairs emitters = {{"AREA", 1.0},     {"ROWSPACE", 400.0}, {"EMITSPACE", 50.0}, {"WETWIDTH", 120.0},
                                 {"EmitRate", 2.0}, {"WATERVOL", 30.0},  {"WATERTIME", 0.5},  {"MethodID", 2}};
    const FieldPairs noArea = {{"AREA", 0.0}, {"WATERVOL", 30.0}, {"WATERTIME", 0.5}, {"MethodID", 0}};
    // 1 mm over 1 ha is 10 kl, so 100 kl over 2 ha is 5 mm. As a time, the pump gives 100 / 0.5 =
    // 200 kl a day, and half a day is the same 100 kl.
    const FieldPairs sprinkler = {{"AREA", 2.0}, {"WATERVOL", 100.0}, {"WATERTIME", 0.5}, {"MethodID", 0}};
    // 1 square metre divided by 6 square metres per emitter is 0.17, which rounds to no emitters.
    const FieldPairs noEmitters = {{"AREA", 0.0001},  {"ROWSPACE", 300.0}, {"EMITSPACE", 200.0}, {"WETWIDTH", 40.0},
                                   {"EmitRate", 2.0}, {"WATERVOL", 1.0},   {"WATERTIME", 0.5},   {"MethodID", 2}};
    const Case cases[] = {
        {"6 l on each of 5,000 emitters wetting 0.3 ha", emitters, Variant(6.0), 3, 10},
        {"a volume without area", noArea, Variant(100.0), 1, -32000},
        {"100 kl over 2 ha", sprinkler, Variant("100"), 1, 5},
        {"half a day at 200 kl a day over 2 ha", sprinkler, Variant(0.5), 2, 5},
        {"per emitter without emitters", sprinkler, Variant(4.0), 3, -32000},
        {"emitters that wet nothing", noEmitters, Variant(4.0), 3, -32000},
        {"unknown units", sprinkler, Variant(4.0), 7, -32000},
    };
    for (const Case& c : cases) {
        // The site keeps its fields between cases and two of the geometries name no emitter
        // fields, so values left from the case before would give them emitters.
        Set({{"ROWSPACE", 0.0}, {"EMITSPACE", 0.0}, {"WETWIDTH", 0.0}, {"EmitRate", 0.0}});
        Set(c.geometry);
        readings->records.clear();
        ASSERT_TRUE(Post(Variant(kDay), c.amount, 1, c.units)) << c.what;
        EXPECT_NEAR(R1(0), c.mm, 1e-9) << c.what;
        EXPECT_NEAR(R3(0), c.mm, 1e-9) << c.what;
    }
}

TEST_F(SiteGainsTest, GainsInKeydataRowsGoIntoTheReadingOfThatDay) {
    Sites().SetSiteOption(41, 1);
    readings->keyRows[0] = 11;  // delivered irrigation
    readings->keyRows[1] = 12;  // effective irrigation
    // 0.3 of a day before noon is still day 45000, so this reading takes the gain although the
    // times differ.
    readings->records.push_back({{"DATE", kDay - 0.3}, {"TYPE", 1}});
    ASSERT_TRUE(Post(Variant(kDay), Variant(9.0), 1, 0));
    EXPECT_EQ(readings->records.size(), 1u);
    // Each key is the row and the record: the 9 mm go into rows 11 and 12 of record 1, and no
    // record is added.
    EXPECT_EQ(readings->cells, (std::map<std::pair<int, long>, double>{{{11, 1}, 9.0}, {{12, 1}, 9.0}}));

    // No reading that day: a record of date, type and water use takes them.
    ASSERT_TRUE(Post(Variant(kDay + 3), Variant(6.0), 0, 0));
    ASSERT_EQ(readings->records.size(), 2u);
    EXPECT_EQ(readings->records[1].size(), 3u);
    EXPECT_EQ(readings->cells.size(), 2u);  // rain rows are not chosen

    // No reading exists on that day either, so the post has to append one and fails with it.
    readings->appendOk = false;
    EXPECT_FALSE(Post(Variant(kDay + 9), Variant(6.0), 1, 0));
}

// A date given as text is read under any language; one that reads as no
// date posts nothing, told when messages are shown, where the gain went in
// on 30 Dec 1899.
TEST_F(SiteGainsTest, ADateTextIsReadOrThePostIsRefused) {
    ASSERT_TRUE(Post(Variant(std::string("15 mars 2026 08:00")), Variant(8.0), 0, 0));
    ASSERT_EQ(readings->records.size(), 1u);
    EXPECT_DOUBLE_EQ(readings->RecordField(0, "DATE").Number(), DateSerial(2026, 3, 15) + 8.0 / 24);
    readings->records.clear();
    // The refusal is the same in both passes; only the message depends on the flag.
    for (const bool messages : {true, false}) {
        SCOPED_TRACE(messages);
        program.Messages().shown.clear();
        EXPECT_FALSE(Post(Variant(std::string("31/02/2026")), Variant(8.0), 0, 0, 0, false, messages));
        EXPECT_TRUE(readings->records.empty());
        ASSERT_EQ(program.Messages().shown.size(), messages ? 1u : 0u);
        if (messages) {
            EXPECT_EQ(program.Messages().shown[0].text, "Date+Time Error with: 31/02/2026");
        }
    }
}

TEST_F(SiteGainsTest, MissingDateOrAmount) {
    // The language file has both texts (a missing one would show "NT…").
    EXPECT_EQ(GetLanguageText(12010).rfind("NT", 0), std::string::npos);
    EXPECT_EQ(GetLanguageText(12011).rfind("NT", 0), std::string::npos);
    EXPECT_FALSE(Post(Variant::Null(), Variant(8.0), 0, 0, 0, false, true));
    EXPECT_TRUE(Shown(GetLanguageText(12010)));
    EXPECT_FALSE(Post(Variant(kDay), Variant::Null(), 1, 0, 0, false, true));
    EXPECT_TRUE(Shown(GetLanguageText(12011)));
    // Cleared so that the silent refusal that follows can be seen to add no message.
    program.Messages().shown.clear();
    EXPECT_FALSE(Post(Variant::Null(), Variant(8.0), 0, 0));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(readings->records.empty());

    // The date and the amount are both good here, so the failure comes from the refresh alone.
    readings->refreshOk = false;
    EXPECT_FALSE(Post(Variant(kDay), Variant(8.0), 0, 0));
    readings->refreshOk = true;
    EXPECT_TRUE(Sites().AddColumn(14, kDay));
    EXPECT_EQ(readings->records.back().size(), 3u);
}

}  // namespace
}  // namespace terva
