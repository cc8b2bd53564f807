/*
 * Checks conversions of text and values: line breaks, hexadecimal numbers, depth ranges and
 * labels, map coordinates and spelling. The depth tests first set up the display units with
 * StartUnits, then convert between stored centimetres and what the user sees. Depth labels are
 * kept between calls, so several tests change a setting and ask again. The coordinate functions
 * share one running total, which makes their order of calls matter. The spelling tests replace the
 * window or the checker with a fake and look at the text returned and the messages shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "platform/spell/spell_checker.h"
#include "runtime/settings/settings.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

using test::ErrorOf;

class TextConversionsTest : public ProgramTest {
protected:
    // The display units from a local settings file's "UNITS" section.
    void StartUnits(const std::string& depth = {}) {
        // The setting must be saved before the units are read, or it would have no effect. It
        // holds the label, the decimal places and the factor, as in "ins,1,2.54". With no text
        // given, nothing is saved and the depth stays in cm.
        if (!depth.empty()) SaveLocalSetting("UNITS", "DEPTH", depth);
        ASSERT_TRUE(LoadFormatCodes());
        InitialiseUnits();
    }
    size_t Shown() { return program.Messages().shown.size(); }
};

TEST_F(TextConversionsTest, SeparatorsAndLineBreaks) {
    EXPECT_EQ(CommaToSemicolon("a@x.com,b@y.com,"), "a@x.com;b@y.com;");
    EXPECT_EQ(CRLFToBar("one\r\ntwo\r\n"), "one|two|");
    EXPECT_EQ(BarToCRLF(CRLFToBar("one\r\ntwo")), "one\r\ntwo");
    EXPECT_EQ(BarToCRLF(CRLFToBar("a|b\r\nc")), "a\r\nb\r\nc");  // its own bar comes back as a break
    // Only the pair of carriage return and line feed becomes a bar; a line feed by itself stays.
    EXPECT_EQ(CRLFToBar("lone\nbreak"), "lone\nbreak");
    EXPECT_EQ(BarsAndNewLinesToBR("a|b\r\nc"), "a<br>b<br>c");
    // Here a lone line feed, a lone carriage return and the pair each give one break.
    EXPECT_EQ(BarsAndNewLinesToBR("a\nb\rc\r\n"), "a<br>b<br>c<br>");
    // This variant leaves bars alone. The pair counts once and the extra line feed once more,
    // hence two breaks.
    EXPECT_EQ(NewLinesToBR("a|b\r\n\nc"), "a|b<br><br>c");
}

TEST_F(TextConversionsTest, HexPadded) {
    struct Case {
        Variant value;
        int width;
        const char* text;
    } cases[] = {
        {Variant(255), 4, "00FF"},       {Variant(255), 1, "F"},   {Variant(0), 3, "000"},
        {Variant(-1), 8, "FFFFFFFF"},    {Variant(-1), 4, "FFFF"}, {Variant::Null(), 3, "000"},
        {Variant("26"), 2, "1A"},        {Variant(2.5), 2, "02"},  {Variant(255), 0, ""},
        {Variant(1193046), 6, "123456"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexPadded(c.value, static_cast<std::int16_t>(c.width)), c.text) << c.value.ToText();
    }
    EXPECT_EQ(ErrorOf([] { HexPadded(Variant("abc"), 2); }), vberr::TypeMismatch);
    // 3e9 is above 2147483647, the largest signed 32-bit number, and is refused although it would
    // fit eight hexadecimal digits.
    EXPECT_EQ(ErrorOf([] { HexPadded(Variant(3e9), 8); }), vberr::Overflow);
    EXPECT_EQ(ErrorOf([] { HexPadded(Variant(1), -1); }), vberr::InvalidCall);
}

TEST_F(TextConversionsTest, FindFirstOfStopsBeforeTheLastCharacter) {
    struct Case {
        const char* text;
        int start;
        int found;
        int startAfter;
    } cases[] = {
        {"10-30", 1, 3, 3}, {"10-30", 4, 0, 5}, {"10-", 1, 0, 3}, {"0:20", 1, 2, 2}, {"", 1, 0, 1}, {"30", 1, 0, 2},
    };
    for (const auto& c : cases) {
        int start = c.start;
        EXPECT_EQ(FindFirstOf(start, c.text, "-: "), c.found) << c.text;
        EXPECT_EQ(start, c.startAfter) << c.text;
    }
    int zero = 0;
    EXPECT_EQ(ErrorOf([&] { FindFirstOf(zero, "1-2", "-"); }), vberr::InvalidCall);
}

TEST_F(TextConversionsTest, DepthRanges) {
    StartUnits();
    struct Case {
        const char* text;
        bool separator;
        double top;
        double bottom;
    } cases[] = {
        {"10-30", true, 10, 30},       {"0:20", true, 0, 20},      {"10 30", true, 10, 30}, {"30", false, 0, 30},
        {"-20", true, 0, 20},          {"10-", false, 0, 10},      {"", false, 0, 0},       {"a-b", true, 0, 0},
        {"5.5-7.25", true, 5.5, 7.25}, {"10-20-30", true, 10, 20},
    };
    for (const auto& c : cases) {
        // Starts from -1 so that a value left unset would show up; even a text without depths must
        // set both to 0.
        double top = -1;
        double bottom = -1;
        EXPECT_EQ(ParseDepthRange(c.text, top, bottom, true), c.separator) << c.text;
        EXPECT_DOUBLE_EQ(top, c.top) << c.text;
        EXPECT_DOUBLE_EQ(bottom, c.bottom) << c.text;
    }
    EXPECT_EQ(FormatDepthRange(Variant(10), Variant("30"), true), "10-30");
    EXPECT_EQ(FormatDepthRange(Variant::Null(), Variant("x"), false), "0-0");
}

TEST_F(TextConversionsTest, DepthLabelsInCentimetres) {
    StartUnits();
    EXPECT_EQ(FormatDepthLabel("10-30", true), "10-30 cm");
    EXPECT_EQ(FormatDepthLabel("10-30", false), "10-30");
    EXPECT_EQ(FormatDepthLabel("0:20", true), "0-20 cm");
    // A single depth is no range and gives an empty label, while unreadable parts around a
    // separator count as 0.
    EXPECT_EQ(FormatDepthLabel("30", true), "");
    EXPECT_EQ(FormatDepthLabel("x-y", true), "0-0 cm");
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(TextConversionsTest, DepthLabelsAndRangesInInches) {
    StartUnits("ins,1,2.54");
    // Stored centimetres are divided by the factor and rounded to one place: 10 / 2.54 = 3.94
    // gives 3.9 and 30 / 2.54 = 11.81 gives 11.8.
    EXPECT_EQ(FormatDepthLabel("10-30", true), "3.9-11.8 ins");
    EXPECT_EQ(FormatDepthLabel("10-30", false), "3.9-11.8");
    double top = 0;
    double bottom = 0;
    // The last argument asks for the way back, from inches to stored centimetres: 4 * 2.54 =
    // 10.16. With false the numbers stay as typed.
    ASSERT_TRUE(ParseDepthRange("4-12", top, bottom, true));
    EXPECT_DOUBLE_EQ(top, 10.16);
    EXPECT_DOUBLE_EQ(bottom, 30.48);
    ASSERT_TRUE(ParseDepthRange("4-12", top, bottom, false));
    EXPECT_DOUBLE_EQ(top, 4);
    // The stored range is not rounded to the unit's one decimal place, unlike the label.
    EXPECT_EQ(FormatDepthRange(Variant(4), Variant(12), true), "10.16-30.48");
}

// A label asked for again is kept, so each thing its text is made from is
// changed between two calls: the second call must show the change.
TEST_F(TextConversionsTest, DepthLabelsFollowEveryChangeOfWhatTheyAreMadeFrom) {
    // One change and the label before and after it. The step in "before" runs ahead of the first
    // call, and "change" between the calls. An empty secondZone means that the second call uses
    // the same zone.
    struct Case {
        const char* name;
        const char* zone;
        std::function<void()> before;
        std::function<void()> change;
        const char* first;
        const char* second;
        const char* secondZone = nullptr;
        bool secondWithUnits = true;
    } cases[] = {
        {"zone", "10-30", {}, {}, "10-30 cm", "10-40 cm", "10-40"},
        {"with units", "10-30", {}, {}, "10-30 cm", "10-30", nullptr, false},
        {"depth label", "10-30", {}, [] { SetUnitLabel(FormatCodeDepth, "mm"); }, "10-30 cm", "10-30 mm"},
        {"depth places", "10-30", {}, [] { SetUnitDecimals(FormatCodeDepth, 1); }, "10-30 cm", "10.0-30.0 cm"},
        {"depth factor", "10-30", {}, [] { SetUnitFactor(FormatCodeDepth, 2.5); }, "10-30 cm", "4-12 cm"},
        // Units not yet read leave the value as it is stored.
        {"volume factor", "10-30", [] { SetUnitFactor(FormatCodeDepth, 2.5); },
         [] { SetUnitFactor(FormatCodeVolume, 0); }, "4-12 cm", "10-30 cm"},
        // Without "DEPTH" in the table the text is a date pattern, though
        // the row it is read from is the same as the depth row.
        {"depth code gone", "10-300",
         [] {
             // Once no code is named "DEPTH", that word itself serves as the date pattern. Day 10
             // is too early to be a date and gives "-", then comes the separator. Day 300 is 26
             // October 1900: D gives 26, the letters EPT stay, and H gives hour 0, so the whole
             // reads "--26EPT0".
             SetFormatCodeFormatText(0, "DEPTH");
             SetUnitLabel(0, "cm");
             SetUnitDecimals(0, 0);
             SetUnitFactor(0, 1);
         },
         [] { SetFormatCodeFormatText(FormatCodeDepth, "DEPTHS"); }, "10-300 cm", "--26EPT0"},
        {"earlier code named so",
         "10-30",
         {},
         [] { SetFormatCodeFormatText(FormatCodeVsw, "depth"); },
         "10-30 cm",
         "10.0-30.0 %"},
        {"pumping label", "24-48",
         [] {
             // The depth code gives up its name so that the pump rate is found under "DEPTH". 24
             // then shows as 1.0 and 48 as 2.0. The label is joined from the volume's and the pump
             // rate's labels, so this case and the next change one of them each.
             SetFormatCodeFormatText(FormatCodeDepth, "");
             SetFormatCodeFormatText(FormatCodePumpRate, "DEPTH");
         },
         [] { SetUnitLabel(FormatCodePumpRate, "day"); }, "1.0-2.0 Kl/hr", "1.0-2.0 Kl/day"},
        {"volume label", "24-48",
         [] {
             // Same start as the case before, but here the volume half of the joined label
             // changes.
             SetFormatCodeFormatText(FormatCodeDepth, "");
             SetFormatCodeFormatText(FormatCodePumpRate, "DEPTH");
         },
         [] { SetUnitLabel(FormatCodeVolume, "ML"); }, "1.0-2.0 Kl/hr", "1.0-2.0 ML/hr"},
        {"decimal mark", "10-30", [] { SetUnitDecimals(FormatCodeDepth, 1); }, [] { SetLocale(test::DecimalComma()); },
         "10.0-30.0 cm", "10,0-30,0 cm"},
        {"thousands mark", "1000-3000", [] { SetUnitDecimals(FormatCodeDepth, 1); },
         [] {
             LocaleProfile blank;
             blank.thousands = ' ';
             SetLocale(blank);
         },
         "1,000.0-3,000.0 cm", "1 000.0-3 000.0 cm"},
        // The text of 0.00001 is "1E-05": a date once "E" names a month.
        {"month names",
         "0.00001-10",
         {},
         [] {
             LocaleProfile named;
             named.monthShort[0] = "E";
             SetLocale(named);
         },
         "0-10 cm",
         "38353-10 cm"},
        // Then the order tells the day from the year: 1 January 2005 or
        // 5 January 2001.
        {"date order", "0.00001-10",
         [] {
             // The month name is in place before the first call, so the date order is the one
             // thing that changes between the two.
             LocaleProfile named;
             named.monthShort[0] = "E";
             SetLocale(named);
         },
         [] {
             // Starts from the locale in force, not a fresh one, to keep "E" as a month name.
             LocaleProfile named = Locale();
             named.dateOrder = DateOrder::YMD;
             SetLocale(named);
         },
         "38353-10 cm", "36896-10 cm"},
    };
    for (const Case& c : cases) {
        // Locale and units are set up again for each case, because the changes of one would
        // otherwise spoil the first label of the next.
        SetLocale(LocaleProfile{});
        StartUnits();
        if (c.before) c.before();
        EXPECT_EQ(FormatDepthLabel(c.zone, true), c.first) << c.name;
        // The repeated call can be answered from the kept label and must give the same text as the
        // first.
        EXPECT_EQ(FormatDepthLabel(c.zone, true), c.first) << c.name;
        if (c.change) c.change();
        EXPECT_EQ(FormatDepthLabel(c.secondZone ? c.secondZone : c.zone, c.secondWithUnits), c.second) << c.name;
    }
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(TextConversionsTest, DepthLabelsReportAFailureAndReadTheClockEveryTime) {
    StartUnits();
    // A factor of 0 makes the conversion fail: the depths show as 0 and messages appear. The
    // second call must bring as many again, so a label that came from a failure may not be kept.
    SetUnitFactor(FormatCodeDepth, 0);
    EXPECT_EQ(FormatDepthLabel("10-30", true), "0-0 cm");
    const size_t once = Shown();
    EXPECT_GT(once, 0u);
    EXPECT_EQ(FormatDepthLabel("10-30", true), "0-0 cm");
    EXPECT_EQ(Shown(), 2 * once);

    // With "/" as decimal mark 12.5 reads as 12 May of the clock's year.
    SetUnitFactor(FormatCodeDepth, 1);
    // 12.5 becomes the text "12/5", which is then read as a date without a year. 12 May 2025 is
    // day 45789 and 12 May 2026 is day 46154, 365 later. A label kept from the first call would
    // still show the old year.
    LocaleProfile slash;
    slash.decimal = '/';
    SetLocale(slash);
    program.SetNow(DateSerial(2025, 6, 1));
    EXPECT_EQ(FormatDepthLabel("12.5-30", true), "45789-30 cm");
    program.SetNow(DateSerial(2026, 6, 1));
    EXPECT_EQ(FormatDepthLabel("12.5-30", true), "46154-30 cm");
}

TEST_F(TextConversionsTest, KilometresPerDegreeOfLongitude) {
    struct Case {
        double latitude;
        double km;
    } cases[] = {
        {0, 111.32},  {22.5, 102.018}, {-45, 78.847}, {15, 107.55},   {14.999999, 107.551},   {74, 30.6952},
        {75, 111.32}, {80, 111.32},    {90, 111.32},  {-200, 111.32}, {std::nan(""), 111.32},
    };
    for (const auto& c : cases) EXPECT_NEAR(KmPerDegreeLongitude(c.latitude), c.km, 1e-4) << c.latitude;
}

TEST_F(TextConversionsTest, RandomVariationStaysInItsSpread) {
    // The values are random, so many are drawn and held against the limits. A spread of 10 means 5
    // to either side, the lower limit included and the upper not. A last argument of 1 makes the
    // spread a hundredth of that, 0.05 to either side.
    for (int i = 0; i < 2000; ++i) {
        const double hundredths = AddRandomVariation(100, 10, 1);
        EXPECT_GE(hundredths, 99.95);
        EXPECT_LT(hundredths, 100.05);
        const double whole = AddRandomVariation(100, 10, 0);
        EXPECT_GE(whole, 95);
        EXPECT_LT(whole, 105);
    }
    EXPECT_EQ(AddRandomVariation(100, 0, 0), 100);
}

TEST_F(TextConversionsTest, CoordinateAccumulator) {
    // Longitude comes first, then latitude. A part that is 0, Null or not a number makes the pair
    // invalid, while numbers given as text are accepted.
    EXPECT_FALSE(IsValidCoordinate(Variant(150.25), Variant(0)));
    EXPECT_FALSE(IsValidCoordinate(Variant::Null(), Variant(-34.5)));
    EXPECT_FALSE(IsValidCoordinate(Variant("abc"), Variant(-34.5)));
    EXPECT_TRUE(IsValidCoordinate(Variant("150.25"), Variant(-34.5)));

    EXPECT_EQ(GPSAverage(1), 0);  // the map's reset
    GPSAccumulate(Variant(150.25), Variant(-34.5));
    GPSAccumulate(Variant(0), Variant(-60));  // ignored
    GPSAccumulate(Variant("150.75"), Variant(-35.5));
    // The index is 0 for longitude and 1 for latitude. (150.25 + 150.75) / 2 = 150.5, so the
    // invalid pair was not counted; otherwise -60 would also appear as the lowest latitude below.
    EXPECT_DOUBLE_EQ(GPSAverage(0), 150.5);
    EXPECT_DOUBLE_EQ(GPSMinimum(0), 150.25);
    EXPECT_DOUBLE_EQ(GPSMaximum(0), 150.75);
    EXPECT_DOUBLE_EQ(GPSMinimum(1), -35.5);
    EXPECT_DOUBLE_EQ(GPSMaximum(1), -34.5);
    EXPECT_EQ(ErrorOf([] { GPSMinimum(2); }), vberr::Subscript);
    // The latitude average has to be read last, because reading it clears the extremes and the
    // longitude along with it.
    EXPECT_DOUBLE_EQ(GPSAverage(1), -35);
    // Reading the latitude average reset it.
    EXPECT_EQ(GPSAverage(0), 0);
    EXPECT_EQ(GPSMaximum(1), 0);
    // With no points gathered the answer is 0 before the index is looked at, so 2 raises no error
    // here as it did above.
    EXPECT_EQ(GPSMinimum(2), 0);
}

TEST_F(TextConversionsTest, AccumulatorKeepsPrecisionAndRefusesHugeValues) {
    // The longitudes alternate between 150.1 and 150.3, so their mean is 150.2. Their sum reaches
    // about 1.5 million, where single precision would lose far more than the tolerance allows.
    for (int i = 0; i < 10000; ++i) GPSAccumulate(Variant(150.1 + (i % 2) * 0.2), Variant(-34.1));
    EXPECT_NEAR(GPSAverage(0), 150.2, 1e-9);
    EXPECT_NEAR(GPSAverage(1), -34.1, 1e-9);

    EXPECT_EQ(ErrorOf([] { GPSAccumulate(Variant(1e12), Variant(1)); }), vberr::Overflow);
    EXPECT_EQ(GPSAverage(0), 0);  // nothing was added
    GPSAccumulate(Variant(10), Variant(20));
    // The average is exactly 10, which shows that the refused pair did not raise the count either.
    EXPECT_EQ(GPSAverage(0), 10);
}

// A spelling window that records what it was shown and answers a fixed text.
struct FakeSpellDialog : ISpellDialog {
    // Asks the checker for suggestions while it is being shown, as a real window would, so a test
    // can see that the checker handed over works.
    std::optional<std::string> Correct(std::string_view text, const std::vector<Misspelling>& misspellings,
                                       ISpellChecker& checker) override {
        shownText = text;
        for (const auto& m : misspellings) {
            words.push_back(m.word);
            suggestions.push_back(checker.Suggestions(m.word));
        }
        return answer;
    }
    // Left empty, it stands for a window that the user cancelled.
    std::optional<std::string> answer;
    std::string shownText;
    std::vector<std::string> words;
    std::vector<std::vector<std::string>> suggestions;
};

TEST(SpellChecker, InstalledDictionaryFindsMisspeltWords) {
    // This test does not use the fixture, so it makes its own program and keeps it alive to the
    // end.
    test::TestProgram program;
    auto checker = HunspellChecker::OpenInstalled();
    EXPECT_TRUE(checker->IsCorrect("colour"));
    EXPECT_TRUE(checker->IsCorrect("Irrigation"));
    EXPECT_FALSE(checker->IsCorrect("recieve"));
    const auto suggestions = checker->Suggestions("recieve");
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "receive"), suggestions.end());

    // Quotes around a word are not part of it, the apostrophe inside "didn't" is, and "10mm" is
    // not reported. Positions count from 0: "Probe 'wet' didn't " takes 19 characters, so
    // "recieve" starts at 19.
    const auto found = FindMisspellings("Probe 'wet' didn't recieve 10mm of rainn.", *checker);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].word, "recieve");
    EXPECT_EQ(found[0].start, 19u);
    EXPECT_EQ(found[0].length, 7u);
    EXPECT_EQ(found[1].word, "rainn");

    EXPECT_EQ(ErrorOf([] { HunspellChecker("/nonexistent/xx.aff", "/nonexistent/xx.dic"); }), vberr::FileNotFound);
}

TEST_F(TextConversionsTest, SpellCheckGoesThroughTheSpellingWindow) {
    auto dialog = std::make_unique<FakeSpellDialog>();
    // The plain pointer is taken before ownership moves to SetSpellDialog, and it stays valid as
    // long as that window is not replaced.
    FakeSpellDialog* d = dialog.get();
    d->answer = "The probe did receive it";
    SetSpellDialog(std::move(dialog));

    EXPECT_EQ(SpellCheck("The probe did recieve it"), "The probe did receive it");
    EXPECT_EQ(d->words, (std::vector<std::string>{"recieve"}));
    ASSERT_EQ(d->suggestions.size(), 1u);
    EXPECT_FALSE(d->suggestions[0].empty());

    // A correct text does not open the window; a cancelled window keeps the text.
    d->words.clear();
    EXPECT_EQ(SpellCheck("The probe did receive it"), "The probe did receive it");
    EXPECT_TRUE(d->words.empty());
    d->answer.reset();
    EXPECT_EQ(SpellCheck("Teh text"), "Teh text");
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(TextConversionsTest, SpellCheckFailuresKeepTheText) {
    // No spelling window in this run.
    EXPECT_EQ(SpellCheck("recieve"), "recieve");
    ASSERT_EQ(Shown(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("MChecks:SpellCheck:recieve"), std::string::npos);

    // A checker that fails.
    struct Broken : ISpellChecker {
        // Fails at the first word looked up, so the second message comes from the checker and not
        // from the window, which is still absent.
        bool IsCorrect(std::string_view) override { Raise(vberr::DeviceIO); }
        std::vector<std::string> Suggestions(std::string_view) override { return {}; }
    };
    SetSpellChecker(std::make_unique<Broken>());
    EXPECT_EQ(SpellCheck("any text"), "any text");
    EXPECT_EQ(Shown(), 2u);
}

}  // namespace
}  // namespace terva
