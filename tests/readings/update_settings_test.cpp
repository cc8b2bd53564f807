// The update settings: defaults, reading and writing section "Update", the
// season dates, the limits as formulas, small deliveries and the parser.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/kernel/errors.h"
#include "base/vb/vb_date.h"
#include "db/data_hooks.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "readings/readings_keys.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Works on the object returned by UpdateSettings(), the one the formula parser and the lower
// layers read from. Where a test must show that a value really went through the file, it loads a
// second, separate CUpdateSettings instead.
class UpdateSettingsTest : public test::ProgramTest {
protected:
    // The clock is set to noon, half a day past kToday, so a default date that kept the time of
    // day would differ from the whole numbers the tests expect.
    void SetUp() override {
        program.SetNow(kToday + 0.5);
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    }
    // Writes straight to the section, past the settings object, to set up what a later load will
    // find. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void Store(std::string_view key, std::string_view value) {
        ASSERT_TRUE(SaveSharedSetting("Update", key, Variant(value)));
    }
    std::string Stored(std::string_view key) { return GetSharedSetting("Update", key, Variant("<none>")); }

    static constexpr double kToday = 45000;  // 15 Mar 2023
    CUpdateSettings& settings = UpdateSettings();
};

TEST_F(UpdateSettingsTest, EmptySectionGivesEveryDefault) {
    // Puts in a value other than the default, so the 1 expected below shows that loading an empty
    // section overwrites what the object held before.
    settings.SetMultipleUpdates(9);
    settings.LoadUpdateSettings();
    EXPECT_EQ(settings.IrrigDWU(), 0);
    EXPECT_EQ(settings.ChopToFull(), 1);
    EXPECT_EQ(settings.KeepPositive(), 1);
    EXPECT_EQ(settings.EffectiveMethod(0), 0);
    EXPECT_EQ(settings.EffectiveFormula(0), "RAIN - 5");
    EXPECT_EQ(settings.EffectiveFormula(1), "IRRIGATION - 3");
    EXPECT_EQ(settings.EffectiveDWU(1), 1);
    EXPECT_EQ(settings.UseNow(), 1);
    EXPECT_EQ(settings.OutputNegativeAsZero(), 1);
    EXPECT_EQ(settings.ScheduleDeliveryLow(), 5);
    EXPECT_EQ(settings.CorrectForLimits(), 2);
    EXPECT_EQ(settings.CorrectPDWU(), 1);
    EXPECT_EQ(settings.ScheduleDWULimitText(0), "0.5");
    EXPECT_EQ(settings.ScheduleDWULimitText(1), "10.0");
    EXPECT_EQ(settings.MultipleUpdates(), 1);
    EXPECT_EQ(settings.PDWUMethod(), 1);
    EXPECT_EQ(settings.SeasonStartProportionText(), "50");
    EXPECT_EQ(settings.ScheduleFrom(), 2);
    EXPECT_EQ(settings.ScheduleTo(), 0);
    EXPECT_EQ(settings.ForecastDays(), 0);
    // Whole days only; the end lies 150 days before the start, as it always has.
    EXPECT_EQ(settings.SeasonEndDate(), kToday - 50);
    EXPECT_EQ(settings.SeasonStartDate(), kToday + 100);
    // Not stored, 0 at start.
    EXPECT_EQ(settings.DisplayMode(), 0);
    EXPECT_EQ(settings.ReCalculateEffective(0), 0);
}

TEST_F(UpdateSettingsTest, StoredTextsAreReadByTheirKind) {
    // Fractions round to the nearest whole number, and halves go to the even one: 2.5 gives 2 but
    // 3.5 gives 4. Text that is no number, an empty text, zero and negative values all end as 1.
    struct Case {
        std::string value;
        std::int16_t multipleUpdates;
    } cases[] = {{"1.7", 2}, {"2.5", 2}, {"3.5", 4}, {"abc", 1}, {"-1", 1}, {"0", 1}, {"", 1}};
    // An update always calculates at least once.
    for (const auto& c : cases) {
        Store("MultipleUpdates", c.value);
        settings.LoadUpdateSettings();
        EXPECT_EQ(settings.MultipleUpdates(), c.multipleUpdates) << c.value;
    }
    // The setter keeps the same lower bound as the load, so neither way in can leave a count of 0.
    settings.SetMultipleUpdates(0);
    EXPECT_EQ(settings.MultipleUpdates(), 1);
    Store("ScheduleDeliveryLow", "7.25");
    Store("EffectiveFormulaRain", "RAIN*0.8");
    // A limit is kept as the text of a formula and worked out when asked for: the text stays "2*3"
    // while ScheduleDWULimit gives 6. The low limit is not stored here, so it comes from its
    // default text "0.5".
    Store("ScheduleDWUHigh", "2*3");
    Store("SeasonStartDate", "1 Jan 2024");
    Store("ForecastDays", "999");
    settings.LoadUpdateSettings();
    EXPECT_EQ(settings.ScheduleDeliveryLow(), 7.25);
    EXPECT_EQ(settings.EffectiveFormula(0), "RAIN*0.8");
    EXPECT_EQ(settings.ScheduleDWULimitText(1), "2*3");
    EXPECT_DOUBLE_EQ(settings.ScheduleDWULimit(1), 6);
    EXPECT_DOUBLE_EQ(settings.ScheduleDWULimit(0), 0.5);
    EXPECT_EQ(settings.SeasonStartDate(), 45292);
    EXPECT_EQ(settings.ForecastDays(), 999);
}

TEST_F(UpdateSettingsTest, UnreadableValuesTakeTheirDefaultAndTheRestStillLoad) {
    // The largest 16-bit signed value is 32767, so neither 99999 nor 70000 fits and each setting
    // falls back to its own default. PDWUMethod comes after both in the order the keys are
    // written, and its 2 shows that the load carries on past them.
    Store("ChopToFull", "99999");     // beyond 16 bits
    Store("AvailableMode", "70000");  // and again: one box only
    Store("PDWUMethod", "2");
    settings.LoadUpdateSettings();
    EXPECT_EQ(settings.ChopToFull(), 1);
    EXPECT_EQ(settings.AvailableMode(), 0);
    EXPECT_EQ(settings.PDWUMethod(), 2);
    int boxes = 0;
    // Adds 1 for each message that names the load routine, since a true comparison counts as 1.
    // Other messages do not disturb the count.
    for (const auto& m : program.Messages().shown)
        boxes += m.text.find("MUpdate:LoadUpdateSettings") != std::string::npos;
    EXPECT_EQ(boxes, 1);
}

// A stored date that reads in no language: one box naming the file, the key
// and the text; the default is used, and saving never writes a date over the
// stored text (before, the close of Update Options wrote 30 Dec 1899).
TEST_F(UpdateSettingsTest, AnUnreadableDateIsToldByItsKeyAndKeptInTheFile) {
    // Only the end date is unreadable. The start date beside it must still load, so the fallback
    // applies to one key and not to the pair.
    Store("SeasonEndDate", "1 brumaire 2025");
    Store("SeasonStartDate", "1 Sep 2025");
    settings.LoadUpdateSettings();
    EXPECT_EQ(settings.SeasonEndDate(), kToday - 50);
    EXPECT_EQ(settings.SeasonStartDate(), DateSerial(2025, 9, 1));
    // An ASSERT, because the next line takes the first message and would read past the end of an
    // empty list.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& box = program.Messages().shown[0].text;
    EXPECT_NE(box.find(GOptions().SharedINIFile()), std::string::npos) << box;
    EXPECT_NE(box.find("SeasonEndDate in [Update]"), std::string::npos) << box;
    EXPECT_NE(box.find("\"1 brumaire 2025\""), std::string::npos) << box;
    EXPECT_NE(box.find("24 Jan 2023 is used meanwhile"), std::string::npos) << box;

    // The window shows the default and saves what it shows; an empty date
    // box writes nothing either.
    settings.SetSeasonEndDate(settings.SeasonEndDate());
    settings.SetSeasonStartDate(0);
    EXPECT_EQ(Stored("SeasonEndDate"), "1 brumaire 2025");
    EXPECT_EQ(Stored("SeasonStartDate"), "1 Sep 2025");
    // Another date is saved.
    settings.SetSeasonEndDate(DateSerial(2026, 4, 30));
    settings.SaveUpdateSettings();
    EXPECT_EQ(Stored("SeasonEndDate"), "30 Apr 2026");
}

// Every season date written under French, German or English reads back the
// same under each of them; so do the texts the program wrote before in the
// user's own language.
TEST_F(UpdateSettingsTest, SeasonDatesReadTheSameUnderEveryLanguage) {
    const double start = DateSerial(2025, 9, 1);
    const double end = DateSerial(2026, 4, 30);
    // Every language writes once for every language that reads, including itself. The stored text
    // is the same whatever the writer's language, with the English short month, and that is what
    // lets any reader load it.
    for (const test::Language& writer : test::Languages()) {
        for (const test::Language& reader : test::Languages()) {
            SCOPED_TRACE(std::string(writer.name) + " then " + std::string(reader.name));
            SetLocale(writer.profile);
            settings.SetSeasonEndDate(end);
            settings.SetSeasonStartDate(start);
            EXPECT_EQ(Stored("SeasonStartDate"), "1 Sep 2025");
            SetLocale(reader.profile);
            // A new object for each reader, so the dates compared below come from the file and not
            // from the values set just above.
            CUpdateSettings again;
            again.LoadUpdateSettings();
            EXPECT_EQ(again.SeasonStartDate(), start);
            EXPECT_EQ(again.SeasonEndDate(), end);
        }
    }
    const struct {
        const char* start;
        const char* end;
    } earlier[] = {{"1 sept. 2025", "30 avril 2026"}, {"1 Sep 2025", "30 Apr 2026"}};
    for (const auto& e : earlier) {
        for (const test::Language& reader : test::Languages()) {
            SCOPED_TRACE(std::string(e.start) + " under " + reader.name);
            Store("SeasonStartDate", e.start);
            Store("SeasonEndDate", e.end);
            SetLocale(reader.profile);
            CUpdateSettings again;
            again.LoadUpdateSettings();
            EXPECT_EQ(again.SeasonStartDate(), start);
            EXPECT_EQ(again.SeasonEndDate(), end);
        }
    }
    // Dates that read under some language must load silently, so not one of the combinations above
    // may have shown a box.
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The section's figures are written with a point; under a language writing
// a decimal comma "7.5" read as no number and loaded as 0. A comma an
// earlier build wrote reads as its decimal under either mark.
TEST_F(UpdateSettingsTest, FiguresReadTheSameUnderEitherDecimalMark) {
    const LocaleProfile before = Locale();
    // Puts the locale back when the test ends, also when it leaves early, so a changed decimal
    // mark does not reach other tests.
    const test::LocaleRestored restore(before);
    const struct {
        const char* delivery;
        const char* proportion;
    } stored[] = {{"7.5", "62.5"}, {"7,5", "62,5"}};
    for (const auto& s : stored) {
        for (char mark : {'.', ','}) {
            SCOPED_TRACE(std::string(s.delivery) + " read under " + mark);
            Store("ScheduleDeliveryLow", s.delivery);
            Store("SeasonStartProportion", s.proportion);
            SetLocale(test::WithDecimalMark(before, mark));
            CUpdateSettings again;
            again.LoadUpdateSettings();
            EXPECT_EQ(again.ScheduleDeliveryLow(), 7.5);
            EXPECT_EQ(again.SeasonStartProportion(), 62.5f);
            // Restores the locale inside the loop too, so each Store runs under the starting
            // locale and only the load sees the changed mark.
            SetLocale(before);
        }
    }
}

// One key read as a figure: "2.5" read as no number under a decimal comma.
TEST_F(UpdateSettingsTest, OneFigureReadsTheSameUnderEitherDecimalMark) {
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    for (const char* stored : {"2.5", "2,5"}) {
        for (char mark : {'.', ','}) {
            SCOPED_TRACE(std::string(stored) + " read under " + mark);
            Store("OneFigure", stored);
            SetLocale(test::WithDecimalMark(before, mark));
            // The fallback 9 is far from 2.5, so a figure that failed to read would show up at
            // once. The missing key on the next line returns the fallback it was given, unchanged.
            EXPECT_EQ(settings.GetUpdateSettingNumber("OneFigure", 9), 2.5);
            EXPECT_EQ(settings.GetUpdateSettingNumber("NoSuchKey", 1.25), 1.25);
            SetLocale(before);
        }
    }
}

TEST_F(UpdateSettingsTest, SavedSettingsLoadBackAndDatesLoseTheirTime) {
    settings.SetScheduleDeliveryLow(7.5);
    // The number at the front of the text is used and the rest dropped, so "62.5 percent" is
    // stored as "62.5".
    settings.SetSeasonStartProportionText("62.5 percent");
    settings.SetEffectiveMethod(1, 3);
    // The limit has to come back as the text that was typed. Comparing the text also means that
    // cotton.dwu need not have a value in this test.
    settings.SetScheduleDWULimitText(0, "cotton.dwu*1.8");
    // The fraction is a time of day, three quarters past midnight. It is dropped, so 45100.75 is
    // stored as "23 Jun 2023" and reads back as 45100.
    settings.SetSeasonEndDate(45100.75);
    settings.SetWholeSeasonScheduling(1, 1);
    settings.SaveUpdateSettings();
    EXPECT_EQ(Stored("SeasonEndDate"), "23 Jun 2023");
    EXPECT_EQ(Stored("ScheduleDeliveryLow"), "7.5");
    EXPECT_EQ(Stored("SeasonStartProportion"), "62.5");

    CUpdateSettings again;
    again.LoadUpdateSettings();
    EXPECT_EQ(again.ScheduleDeliveryLow(), 7.5);
    EXPECT_EQ(again.SeasonStartProportion(), 62.5f);
    EXPECT_EQ(again.EffectiveMethod(1), 3);
    EXPECT_EQ(again.ScheduleDWULimitText(0), "cotton.dwu*1.8");
    EXPECT_EQ(again.SeasonEndDate(), 45100);
    EXPECT_EQ(again.WholeSeasonScheduling(1), 1);
}

TEST_F(UpdateSettingsTest, KeysAreWrittenInTheirOrder) {
    settings.SaveUpdateSettings();
    const std::string text = test::ReadFile(GOptions().SharedINIFile());
    const std::vector<std::string> order = {"IrrigDWU",
                                            "ChopToFull",
                                            "KeepPositive",
                                            "EffectiveMethodRain",
                                            "EffectiveMethodIrrigation",
                                            "EffectiveFormulaRain",
                                            "EffectiveFormulaIrrigation",
                                            "EffectiveDWURain",
                                            "EffectiveDWUIrrigation",
                                            "UseNow",
                                            "OutputNegativeAsZero",
                                            "ScheduleDeliveryLow",
                                            "CorrectForLimits",
                                            "CorrectPDWU",
                                            "AvailableMode",
                                            "MultipleUpdates",
                                            "PDWUMethod",
                                            "ScheduleInitialAmount",
                                            "SeasonStartProportion",
                                            "WholeSeasonScheduling0",
                                            "WholeSeasonScheduling1",
                                            "ScheduleFrom",
                                            "ScheduleTo",
                                            "SeasonEndDate",
                                            "SeasonStartDate",
                                            "ScheduleDWULow",
                                            "ScheduleDWUHigh",
                                            "ForecastDays"};
    std::size_t at = 0;
    for (const auto& key : order) {
        // The newline before the key and the "=" after it make sure a whole key is matched, not a
        // part of a longer name or of a value. Each search starts just behind the previous hit, so
        // a key that stands too early in the file is not found and the test stops with its name.
        const std::size_t found = text.find("\n" + key + "=", at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found + 1;
    }
}

TEST_F(UpdateSettingsTest, SeasonStartReachesFormulasAtOnceAndIsSaved) {
    // Setting the start date does two things without any call to save or to restart the parser:
    // the formula variable GSeasonStart takes the new value, and the date is written to the file.
    // 45200 is 1 Oct 2023.
    settings.SetSeasonStartDate(45200);
    VQ().SetScope(scope::Dictionary);
    EXPECT_EQ(VQ().FindVariable("GSeasonStart"), 45200);
    EXPECT_EQ(Stored("SeasonStartDate"), "1 Oct 2023");
    // The end date waits for the parser's next start.
    settings.SetSeasonEndDate(45300);
    EXPECT_NE(VQ().FindVariable("GSeasonEnd"), 45300);
    // Starting the parser again copies the current end date into GSeasonEnd. The scope is chosen
    // again afterwards, before the variable is looked up.
    VQ().InitialiseParser();
    VQ().SetScope(scope::Dictionary);
    EXPECT_EQ(VQ().FindVariable("GSeasonEnd"), 45300);
}

TEST_F(UpdateSettingsTest, ParserStartsWithTheLoadedSettings) {
    Store("ScheduleDeliveryLow", "8");
    Store("ScheduleDWULow", "1+1");
    // The settings must be loaded before the parser starts, as it takes its values from them at
    // that moment. A limit arrives as its result and not its text, so "1+1" is found as 2. The
    // season start was not stored, so its default of 100 days after today is expected.
    settings.LoadUpdateSettings();
    ASSERT_TRUE(VQ().InitialiseParser());
    VQ().SetScope(scope::Dictionary);
    EXPECT_EQ(VQ().FindVariable("ScheduleDeliveryLow"), 8);
    EXPECT_EQ(VQ().FindVariable("ScheduleDWULow"), 2);
    EXPECT_EQ(VQ().FindVariable("GSeasonStart"), kToday + 100);
}

TEST_F(UpdateSettingsTest, DefaultsAreSavedAndTheDisplayModeStays) {
    settings.SetChopToFull(0);
    settings.SetEffectiveFormula(0, "RAIN");
    settings.SetDisplayMode(3);
    settings.SetReCalculateEffective(1, 1);
    // Resets the stored settings and writes them in the same call, so the file can be checked
    // without SaveUpdateSettings. The display mode and the recalculation flags are not among the
    // stored keys and keep what the user set.
    settings.SetDefaultUpdateSettings();
    EXPECT_EQ(settings.ChopToFull(), 1);
    EXPECT_EQ(settings.EffectiveFormula(0), "RAIN - 5");
    EXPECT_EQ(Stored("ChopToFull"), "1");
    EXPECT_EQ(Stored("EffectiveFormulaRain"), "RAIN - 5");
    EXPECT_EQ(settings.DisplayMode(), 3);
    EXPECT_EQ(settings.ReCalculateEffective(1), 1);
}

TEST_F(UpdateSettingsTest, SmallDeliveriesBecomeZero) {
    settings.SetScheduleDeliveryLow(8);
    // With the flag on, an amount below the limit of 8 becomes 0: 7.5 and -1 change, while 8
    // itself is kept. An amount of 0 is below the limit too but already has its final value, so it
    // is reported as unchanged. With the flag off nothing changes, not even -1.
    struct Case {
        double deliver;
        std::int16_t outputNegativeAsZero;
        double after;
        bool changed;
    } cases[] = {{7.5, 1, 0, true}, {8, 1, 8, false},     {-1, 1, 0, true},
                 {0, 1, 0, false},  {7.5, 0, 7.5, false}, {-1, 0, -1, false}};
    for (const auto& c : cases) {
        settings.SetOutputNegativeAsZero(c.outputNegativeAsZero);
        // CheckDelivered alters the amount in place, so it works on a copy and leaves the table as
        // it was.
        double deliver = c.deliver;
        std::string message;
        EXPECT_EQ(settings.CheckDelivered(deliver, message, "Caller."), c.changed) << c.deliver;
        EXPECT_EQ(deliver, c.after) << c.deliver;
        // The message is filled exactly when the amount was changed, so an empty message means the
        // amount was left alone.
        EXPECT_EQ(message.empty(), !c.changed) << c.deliver;
    }
    double deliver = 7.5;
    std::string message;
    settings.SetOutputNegativeAsZero(1);
    settings.CheckDelivered(deliver, message, "Caller.");
    // The caller's name goes in front, followed by the old amount and the limit it was measured
    // against.
    EXPECT_EQ(message, "Caller.AddIrrigation():deliver=7.5<8, so set delivered=0");
}

TEST_F(UpdateSettingsTest, LayersBelowReadThemThroughTheWiring) {
    // The free functions read the current settings at each call, so a change shows without a
    // reload. The two indexes are separate: switching on 0 leaves 1 off.
    EXPECT_FALSE(WholeSeasonScheduling(0));
    settings.SetWholeSeasonScheduling(0, 1);
    EXPECT_TRUE(WholeSeasonScheduling(0));
    EXPECT_FALSE(WholeSeasonScheduling(1));
    settings.SetDisplayMode(6);
    EXPECT_EQ(UnitsDisplayMode(), 6);
    settings.SetDisplayMode(0);
    EXPECT_EQ(UnitsDisplayMode(), 0);
}

TEST_F(UpdateSettingsTest, SmallHelpers) {
    // While KeepPositive is on, a negative amount becomes 0 and a positive one passes through.
    // Once it is off, -2 is returned as it is.
    EXPECT_EQ(settings.ApplyKeepPositive(-2), 0);
    EXPECT_EQ(settings.ApplyKeepPositive(3), 3);
    settings.SetKeepPositive(0);
    EXPECT_EQ(settings.ApplyKeepPositive(-2), -2);

    test::FakeListControl combo(ListKind::ComboBox);
    // An entry left from before must be gone after the load, which is why the count is 3 and not
    // 4.
    combo.Add("old", 9);
    settings.LoadIrrigDWUCombo(combo);
    ASSERT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(0), "ProbeDWU");
    // The item data hold the setting's value, not the position in the list: they run 0, 3, 1. Code
    // that picks or reads an entry has to go by the item data, as the list index would give the
    // wrong method for the second and third entries.
    EXPECT_EQ(combo.ItemData(0), 0);
    EXPECT_EQ(combo.List(1), "ProbeDWU (if ok)");
    EXPECT_EQ(combo.ItemData(1), 3);
    EXPECT_EQ(combo.List(2), "EstimatedDWU");
    EXPECT_EQ(combo.ItemData(2), 1);

    // These settings come in pairs with indexes 0 and 1. An index on either side of that range,
    // here 2 and -1, raises the subscript error for reading as well as for setting.
    EXPECT_EQ(test::ErrorOf([&] { settings.EffectiveMethod(2); }), vberr::Subscript);
    EXPECT_EQ(test::ErrorOf([&] { settings.SetReCalculateEffective(-1, 1); }), vberr::Subscript);
}

}  // namespace
}  // namespace terva
