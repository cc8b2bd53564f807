/*
 * Checks how a formatted text box moves a value between its stored form and the text of a bound
 * control. A test creates the box on a fake control, types a text that marks the box dirty, then
 * asks for the value or lets the focus leave. Asking for the value converts dirty text without
 * rewriting it; losing the focus also shows the value again in its format. The unit formats rest
 * on program-wide settings, which the fixture loads before each test.
 */
#include "runtime/controls/formatted_text_box.h"

#include <gtest/gtest.h>

#include <string>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "runtime/units/units.h"
#include "runtime/units/units_fakes.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::FakeTextControl;

class FormattedTextBoxTest : public test::ProgramTest {
protected:
    // The INI file has to exist before the units are set up from it. Its last field is the size of
    // one inch in stored units, so a stored 25.4 is shown as 1.00 ins.
    void SetUp() override {
        SetSiteIrrigation(&site);
        // Amounts shown in inches with two places.
        program.WriteFile("TERVA2.INI", "[UNITS]\nAMT=ins,2,25.4\n");
        LoadFormatCodes();
        InitialiseUnits();
    }
    // The site was registered by address and belongs to the fixture, so the pointer is cleared
    // before the fixture is destroyed.
    void TearDown() override { SetSiteIrrigation(nullptr); }

    // The user types into the control: the window's change event marks the box.
    static void Type(CFTextBox& box, FakeTextControl& control, const std::string& text) {
        // Both steps are needed: a box that is not dirty keeps its value and takes no notice of
        // the new text.
        control.text = text;
        box.SetDirty(true);
    }
    bool Shown(const std::string& part) { return program.Shown(part); }

    test::FakeSite site;
    FakeTextControl text{TextControlKind::TextBox};
};

TEST_F(FormattedTextBoxTest, NumberBoxShowsUserUnitsAndStoresStandardUnits) {
    CFTextBox box;
    // The units flag is left out here, and the unit name is shown.
    box.Create(text, Variant("AMT"), std::nullopt, Variant(25.4));
    EXPECT_EQ(box.FormatKind(), FormatKindNumber);
    EXPECT_EQ(box.FormatCode(), 11);
    EXPECT_EQ(text.text, "1.00 ins");
    EXPECT_FALSE(box.Dirty());

    // 2 inches are 2 * 25.4 = 50.8 in stored units.
    Type(box, text, "2");
    // Asking for the value converts at once and leaves the typed text alone.
    EXPECT_DOUBLE_EQ(box.Value().Number(), 50.8);
    EXPECT_EQ(text.text, "2");
    EXPECT_FALSE(box.Dirty());
    // Reading the value has already cleared the dirty mark, yet leaving the box must still replace
    // the typed 2 by the formatted text.
    box.LostFocus();
    EXPECT_EQ(text.text, "2.00 ins");
}

// A digit format shows that many places, not the two places of a box
// without a format; a unit keeps its own.
TEST_F(FormattedTextBoxTest, ADigitFormatShowsThatManyPlaces) {
    const struct {
        const char* format;
        double value;
        const char* shown;
    } cases[] = {
        {"0", 1234.567, "1235"},
        {"1", 1234.567, "1,234.6"},
        {"3", 2.5, "2.500"},
        {"AMT", 25.4, "1.00 ins"},
        // A name with no pattern of its own, never taken for a date pattern.
        {"IRR2", 10, "10.00"},
    };
    // Format 0 shows no thousands separator, 1235, while format 1 does, 1,234.6.
    for (const auto& c : cases) {
        CFTextBox box;
        box.Create(text, Variant(c.format), std::nullopt, Variant(c.value));
        EXPECT_EQ(text.text, c.shown) << c.format;
    }
}

TEST_F(FormattedTextBoxTest, ClearedNumberBoxIsNullAndClearedDateBoxIsZero) {
    CFTextBox amount;
    // False drops only the name of the unit; the number is still converted to inches.
    amount.Create(text, Variant("AMT"), false, Variant(25.4));
    EXPECT_EQ(text.text, "1.00");  // without units
    // An emptied number box has no value. Value tells this apart from zero by giving Null, while
    // ValueD can only give 0.
    Type(amount, text, "");
    amount.LostFocus();
    EXPECT_TRUE(amount.Value().IsNull());
    EXPECT_EQ(amount.ValueD(), 0);
    EXPECT_EQ(text.text, "");

    FakeTextControl dateText;
    CFTextBox date;
    // The ending after the tilde makes this a date box, in small letters as well as in capitals.
    date.Create(dateText, Variant("d mmm yyyy~dt"), std::nullopt, Variant(DateSerial(2024, 3, 15)));
    EXPECT_EQ(date.FormatKind(), FormatKindDateTime);
    EXPECT_EQ(dateText.text, "15 Mar 2024");
    Type(date, dateText, "");
    date.LostFocus();
    // A date box stores the number 0 where a number box stores Null, and shows that 0 as an empty
    // text.
    ASSERT_TRUE(date.Value().IsNumber());
    EXPECT_EQ(date.Value().Number(), 0);
    EXPECT_EQ(dateText.text, "");
}

TEST_F(FormattedTextBoxTest, DateBoxTextsForSpecialValues) {
    CFTextBox box;
    box.Create(text, Variant("d mmm yyyy~DT"));
    struct {
        Variant value;
        const char* shown;
    } cases[] = {
        {Variant(-1.0), "below refill"}, {Variant(-5.0), ""}, {Variant(0.0), ""},
        {Variant::Null(), ""},           {Variant(""), ""},   {Variant(DateSerial(2024, 1, 2)), "2 Jan 2024"},
    };
    // One box serves all the cases, so a text left over from the case before would show up. Of the
    // negative values tried, only -1 has a text of its own.
    for (const auto& c : cases) {
        box.SetValue(c.value);
        EXPECT_EQ(text.text, c.shown) << c.value.ToText();
    }
}

TEST_F(FormattedTextBoxTest, TypedDateIsReadWithItsTime) {
    CFTextBox box;
    // NN stands for the minutes, as in Visual Basic formats, where MM is the month.
    box.Create(text, Variant("d mmm yyyy HH:NN~DT"));
    Type(box, text, "15 Mar 2024 09:30");
    EXPECT_DOUBLE_EQ(box.ValueD(), DateSerial(2024, 3, 15) + TimeSerial(9, 30, 0));
}

TEST_F(FormattedTextBoxTest, ADateSetByTheProgramReadsAsItsSerial) {
    CFTextBox box;
    box.Create(text, Variant("d mmm yyyy~DT"));
    // Ten hours are 10 / 24 of a day. The format shows no time, but ValueD still returns it, since
    // a box that is not dirty gives its stored value and does not read its text.
    const double date = DateSerial(2025, 8, 31) + 10.0 / 24;
    box.SetValue(Variant::Date(date));
    EXPECT_EQ(text.text, "31 Aug 2025");
    EXPECT_DOUBLE_EQ(box.ValueD(), date);
}

// A date box shown under one language and read under another (a folder
// shared by two computers, or the language changed) keeps its day; a box
// merely entered and left must not lose its date.
TEST_F(FormattedTextBoxTest, ADateShownUnderAnyLanguageReadsBackAsTheSameDay) {
    // SetLocale changes a program-wide setting, so this guard spans the test and keeps the
    // languages tried here from reaching later tests.
    const test::LocaleRestored restored{LocaleProfile{}};
    // The form without a year can only come back as the same day if the date lies in the year the
    // reader fills in, the current one.
    const double thisYear = DateSerial(Year(Now()), 4, 15);
    struct {
        const char* format;
        double date;
    } forms[] = {{"d mmm yyyy", DateSerial(2027, 4, 15)},
                 {"d mmmm yyyy", DateSerial(2027, 2, 3)},
                 {"d mmm yyyy hh:nn", DateSerial(2026, 12, 24) + TimeSerial(7, 45, 0)},
                 {"d mmm", thisYear}};
    for (const auto& form : forms) {
        for (const test::Language& writer : test::Languages()) {
            for (const test::Language& reader : test::Languages()) {
                // The writer's language must be set before Create, which makes the text, and the
                // reader's before the text is read back.
                SetLocale(test::DecimalComma(writer.profile, ' '));
                CFTextBox box;
                box.Create(text, Variant(std::string(form.format) + "~DT"), std::nullopt, Variant::Date(form.date));
                const std::string shown = text.text;
                SCOPED_TRACE(std::string(form.format) + ", " + writer.name + " then " + reader.name + ": " + shown);
                SetLocale(test::DecimalComma(reader.profile, ' '));
                // Typing the same text again marks the box dirty and so forces a parse. Without it
                // ValueD would return the stored date and the test would prove nothing.
                Type(box, text, shown);
                box.LostFocus();
                EXPECT_DOUBLE_EQ(box.ValueD(), form.date);
            }
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(FormattedTextBoxTest, AnUnreadableDateKeepsTheBoxDate) {
    const test::LocaleRestored restored{LocaleProfile{}};
    SetLocale(test::DecimalComma(test::French(), ' '));
    CFTextBox box;
    const double date = DateSerial(2027, 4, 15);
    box.Create(text, Variant("d mmm yyyy~DT"), std::nullopt, Variant::Date(date));
    // No month is called zorg, so the reading fails. The message quotes the typed text, and the
    // box goes back to its earlier date, shown with the French month name.
    Type(box, text, "15 zorg 2027");
    box.LostFocus();
    EXPECT_TRUE(Shown("15 zorg 2027"));
    EXPECT_DOUBLE_EQ(box.ValueD(), date);
    EXPECT_EQ(text.text, "15 avr. 2027");
}

TEST_F(FormattedTextBoxTest, LongTimeIsReadAsADurationOnlyWhenSpelledInCapitals) {
    CFTextBox longTime;
    longTime.Create(text, Variant("LONGTIME~DT"));
    // 27:15 is 27.25 hours, stored as 27.25 / 24 days. It is more than one day, which a time of
    // day could not hold.
    Type(longTime, text, "27:15");
    longTime.LostFocus();
    EXPECT_DOUBLE_EQ(longTime.ValueD(), 27.25 / 24);
    EXPECT_EQ(text.text, "27:15");

    // The test of the format text respects case: read as a date-time instead.
    FakeTextControl other;
    CFTextBox lower;
    lower.Create(other, Variant("longtime~DT"));
    Type(lower, other, "27:15");
    EXPECT_NE(lower.ValueD(), 27.25 / 24);
}

TEST_F(FormattedTextBoxTest, BoxWithoutFormatKeepsText) {
    CFTextBox box;
    box.Create(text);
    EXPECT_EQ(box.FormatKind(), FormatKindNone);
    Type(box, text, "abc");
    // Without a format nothing is converted: the typed text itself is the value.
    EXPECT_EQ(box.Value(), Variant("abc"));
    box.LostFocus();
    EXPECT_EQ(text.text, "abc");
}

TEST_F(FormattedTextBoxTest, FormatComesFromTheTagWhenNotGiven) {
    FakeTextControl tagged(TextControlKind::Label, "lbl_Date", "d mmm~DT");
    CFTextBox box;
    // Create is given no format and falls back on the control's tag, the last argument of the fake
    // above.
    box.Create(tagged, std::nullopt, std::nullopt, Variant(DateSerial(2024, 7, 4)));
    EXPECT_EQ(box.BoundControlKind(), BoundLabel);
    EXPECT_EQ(tagged.text, "4 Jul");
}

TEST_F(FormattedTextBoxTest, TextLetConvertsOnlyWhatTheUserChanged) {
    CFTextBox box;
    box.Create(text, Variant("AMT"), false, Variant(25.4));
    // Not marked dirty: the text is replaced by the unchanged value.
    box.SetText("3");
    EXPECT_EQ(text.text, "1.00");
    EXPECT_DOUBLE_EQ(box.ValueD(), 25.4);
    // Marked: the text becomes the value.
    box.SetDirty(true);
    box.SetText("3");
    // 3 is taken as inches, so 3 * 25.4 = 76.2 is stored and 3.00 is shown.
    EXPECT_EQ(text.text, "3.00");
    EXPECT_DOUBLE_EQ(box.ValueD(), 3 * 25.4);
}

TEST_F(FormattedTextBoxTest, UnknownControlTypeIsRefusedAndStaysUnbound) {
    FakeTextControl check(TextControlKind::Other, "chk_Option");
    CFTextBox box;
    box.Create(check, Variant("AMT"));
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, "Unknown control type: chk_Option");
    // After the refusal the box holds no control, and its getters answer with an empty text and
    // false instead of failing.
    EXPECT_FALSE(box.Bound());
    EXPECT_EQ(box.Text(), "");
    EXPECT_FALSE(box.Visible());

    // Displaying into it fails and is reported.
    box.SetValue(Variant(1.0));
    EXPECT_TRUE(Shown("CTextBox:DisplayText"));
    // The refused control must not be written to, not even by the display that failed.
    EXPECT_EQ(check.setTextCalls, 0);
}

TEST_F(FormattedTextBoxTest, SubTypeRedisplaysAndSetFormatDoesNot) {
    CFTextBox box;
    box.Create(text, Variant("AMT"), false, Variant(25.4));
    box.SetFormat("2", false);
    EXPECT_EQ(text.text, "1.00");  // not redisplayed yet
    // SetFormat only stores the new format; setting the subtype is what shows the value again.
    // Format 2 has no unit, so the stored 25.4 appears with two places and is not turned into
    // inches.
    box.SetSubType(0);
    EXPECT_EQ(text.text, "25.40");
}

TEST_F(FormattedTextBoxTest, SiteIrrigationUnitsBoxTakesTheSiteChoiceOnDisplay) {
    CFTextBox box;
    box.Create(text, Variant("IRR"));
    EXPECT_EQ(box.FormatCode(), 26);
    box.SetSubType(2);
    // Displaying the value replaces the subtype set by hand, 2, by the site's choice, 9.
    box.SetValue(Variant(10.0));
    EXPECT_EQ(box.SubType(), 9);
}

TEST_F(FormattedTextBoxTest, VisibleFollowsTheControl) {
    CFTextBox box;
    box.Create(text, Variant("2"));
    box.SetVisible(false);
    EXPECT_FALSE(text.visible);
    EXPECT_FALSE(box.Visible());
}

}  // namespace
}  // namespace terva
