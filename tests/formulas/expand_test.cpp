/*
 * Checks how the program's evaluator turns texts with placeholders into finished strings, and how
 * it recognises and rewrites simple formulas. The fixture fills one evaluator with fake readings,
 * a fake site record, a few variables and graph options, and the tests then compare returned
 * strings and numbers with tables of expected results. Message boxes are counted as well, because
 * part of the behaviour under test is how often a failure is reported. Variables and the text
 * assignment switch live in the shared evaluator, so a step in a test can depend on what an
 * earlier step stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/kernel/program_context.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "formula_fakes.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

class ExpandTest : public test::ProgramTest {
protected:
    // Both rows have their value in column 1, the current column of the fake readings, so R1 - R2
    // is 7.5 - 5 = 2.5. The sources hold pointers to members of this fixture, which therefore have
    // to live as long as the formulas use them.
    ExpandTest() {
        readings.records = 1;
        const int r1 = readings.AddRow("R1");
        const int r2 = readings.AddRow("R2");
        readings.cells[{r1, 1}] = 7.5;
        readings.cells[{r2, 1}] = 5;
        // The note contains percent signs, a colon and an assignment on purpose, so a second
        // expansion or an evaluation of it would show in the result.
        site.Add("NOTE", Variant("50% done, %X = 9:0% left"));
        sources.readings = &readings;
        sources.site = &site;
        vq().SetSources(sources);
        vq().SetScope(scope::Dictionary | scope::Site | scope::Readings);
        vq().AssignText("NAME", "Jo");
        vq().AssignValue("A", 2);
        vq().AssignValue("X", 5);
        vq().AssignValue("F", 40);
        vq().AssignValue("G", 10);
        vq().AssignValue("ZERO", 0);
        // Graph options 1 to 3: 0, 5 and 3.
        SaveLocalSetting("GraphOptions", "Options", Variant("GLJ"));
        // The setting must be stored before this call, because the OPTION(n) cases depend on the
        // numbers loaded here.
        GOptions().LoadGraphSettings();
        LoadFormatCodes();
        InitialiseUnits();
    }
    CEvaluate& vq() { return VQ(); }

    test::FakeReadings readings;
    test::FakeFields site;
    FormulaSources sources;
};

TEST_F(ExpandTest, PlaceholdersAndFormats) {
    // The added 0.5 is half a day, which is why the time formats below give 12:00.
    vq().SetCurrentDate(DateSerial(2024, 3, 5) + 0.5);
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%NAME%", "Jo"},
        {"Hello %NAME%, A=%A%.", "Hello Jo, A=2."},
        {"% NAME %", "Jo"},
        {"%UNKNOWN%", "UNKNOWN"},
        {"%R1 - R2:0.0%", "2.5"},
        {"%R1 - R2%", "R1 - R2"},
        {"%A * 1.5:0.00%", "3.00"},
        {"%A:DWU%", "2.0"},
        {"%A:DWU:1%", "2.0 mm/day"},
        {"%A:DWU:0%", "2.0"},
        // A digit is that many places, not a pattern showing the digit.
        {"%A * 1.25:1%", "2.5"},
        {"%A * 617.25:2%", "1,234.50"},
        // A time format keeps its ":" when no label flag follows.
        {"%DATE:d mmm yyyy HH:MM%", "5 Mar 2024 12:00"},
        {"%DATE:HH:MM:1%", "12:00"},
        {"%OPTION(3) * 2:0%", "6"},
        {"%:0.0%", "0.0"},
        // Percent signs that make no placeholder.
        {"50%", "50%"},
        {"50% done", "50% done"},
        {"100%%", "100%"},
        {"100%% of %NAME%", "100% of Jo"},
        {"%%%", "%%"},
        {"", ""},
        // Backslash names in a text without "%".
        {"Dear \\NAME.", "Dear Jo."},
        {"Ends with \\", "Ends with \\"},
        {"C:\\Data\\file.txt", "C:Datafile.txt"},
        {"a\\.b", "a.b"},
        {"a\\\\b", "a\\b"},
        {"\\NAME%", "\\NAME%"},
    };
    // With A = 2, "%A * 617.25:2%" is 1234.5 shown with two places, hence "1,234.50". A formula
    // without a format, such as "%R1 - R2%", comes back as its own text, while the same one with
    // ":0.0" is calculated. The row with "A=%A%" keeps its whole text because text assignment has
    // not been switched on.
    for (const Case& c : cases) EXPECT_EQ(vq().Expand(c.text), c.expected) << c.text;
    // Even the unknown name and the stray percent signs must pass without a message box.
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Expansion is a single pass over the original text. SELF contains itself and PING and PONG
// contain each other, so expanding inserted values again would have no end.
TEST_F(ExpandTest, ExpandedValuesAreNeitherExpandedAgainNorRunAsFormulas) {
    vq().AssignText("SELF", "[%SELF%]");
    vq().AssignText("PING", "%PONG%");
    vq().AssignText("PONG", "%PING%");
    EXPECT_EQ(vq().Expand("%SELF%"), "[%SELF%]");
    EXPECT_EQ(vq().Expand("%PING%"), "%PONG%");
    EXPECT_EQ(vq().Expand("\\SELF"), "[%SELF%]");
    // A site's note holding percent signs and what looks like an assignment
    // is shown as it stands, and assigns nothing.
    EXPECT_EQ(vq().Expand("Note: %NOTE%"), "Note: 50% done, %X = 9:0% left");
    // X still has the fixture's value; running the note's text as a formula would have made it 9.
    EXPECT_EQ(vq().FindVariable("X"), 5);
    // A large value full of placeholders is inserted once.
    std::string big;
    // The value is 20000 times 5 characters, so 100,000 in all. One more pass over it would insert
    // that value 20000 times, about two billion characters.
    for (int i = 0; i < 20000; ++i) big += "%BIG%";
    vq().AssignText("BIG", big);
    EXPECT_EQ(vq().Expand("<%BIG%>"), "<" + big + ">");
}

TEST_F(ExpandTest, TextAssignment) {
    vq().SetAllowTextAssign(true);
    // The outer blanks are dropped, the right side is expanded first, and the result is both
    // returned and stored under the name on the left.
    EXPECT_EQ(vq().Expand(" GREETING = Hi %NAME% "), "Hi Jo");
    EXPECT_EQ(vq().FindTextVariable("GREETING"), "Hi Jo");
    // "=" first or last assigns nothing.
    EXPECT_EQ(vq().Expand("=%NAME%"), "=Jo");
    EXPECT_EQ(vq().Expand("%NAME%="), "Jo=");
    // With the switch off, the same kind of text is only expanded, and the name on the left must
    // not come into being.
    vq().SetAllowTextAssign(false);
    EXPECT_EQ(vq().Expand("OTHER = Hi %NAME%"), "OTHER = Hi Jo");
    EXPECT_FALSE(vq().GetSlot("OTHER").Found());
}

// A text that is just a variable's name gives that variable's value, with numbers turned into
// text. Other texts go through the same expansion as Expand, with both the percent and the
// backslash notation.
TEST_F(ExpandTest, ExpandTextGivesAVariableOrTheExpansion) {
    EXPECT_EQ(vq().ExpandText("NAME"), "Jo");
    EXPECT_EQ(vq().ExpandText("A"), "2");
    EXPECT_EQ(vq().ExpandText("Hi %NAME%"), "Hi Jo");
    EXPECT_EQ(vq().ExpandText("Hi \\NAME"), "Hi Jo");
}

TEST_F(ExpandTest, BadFormulasInPlaceholdersAreShownAndGiveZero) {
    // Three formulas fail here and each leaves a zero in its own format, yet only one box appears:
    // failures within one call are reported together. The next call reports afresh, which brings
    // the count to 2.
    EXPECT_EQ(vq().Expand("[%A +:0.0%] %(:0% %*:0%"), "[0.0] 0 0");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(vq().Expand("[%OPTION(99999):0%]"), "[0]");
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_NE(program.Messages().shown[1].text.find("ReplaceOption():OPTION(99999)"), std::string::npos);
}

TEST_F(ExpandTest, ReplaceOption) {
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"OPTION(3) * 2", "3 * 2"}, {"option(3)+Option(1)", "3+0"},
        {"OPTION( 2 )", "5"},       {"OPTION(2.5)", "5"},  // halves to even
        {"OPTION(3.5)", "0"},                              // 4: beyond the options
        {"OPTION(3", "OPTION(3"},   {"OPTION(3) + OPTION(2", "3 + OPTION(2"},
        {"X + 1", "X + 1"},         {"", ""},
    };
    // The replacement works on text, so the rest of the formula keeps its blanks and operators.
    // OPTION(2.5) rounds to 2 and gives 5, while OPTION(3.5) rounds to 4 and gives 0 without a
    // message. A call with no closing bracket stays as written.
    for (const Case& c : cases) EXPECT_EQ(vq().ReplaceOption(c.formula), c.expected) << c.formula;
    EXPECT_EQ(vq().Evaluate("OPTION(3) * OPTION(2)"), 15);
    EXPECT_TRUE(program.Messages().shown.empty());
    // An index this large is an error rather than an option of 0: the whole result is empty and a
    // box is shown.
    EXPECT_EQ(vq().ReplaceOption("OPTION(1E9)"), "");
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    // Evaluate reports it once and gives 0.
    EXPECT_EQ(vq().Evaluate("OPTION(1E9) + 1"), 0);
    EXPECT_EQ(program.Messages().shown.size(), 2u);
}

TEST_F(ExpandTest, SimpleFormulas) {
    struct Case {
        const char* formula;
        int kind;
        const char* field;
    } cases[] = {
        {" 12.5 ", 1, ""},    {"F", 2, "F"},    {"F + 5", 2, "F "}, {"5+F", 2, "F"},    {"F-1.5", 2, "F"},
        {"5 - F", 2, " F"},   {"F*2", 3, "F"},  {"2 * F", 3, " F"}, {"F / 4", 3, "F "}, {"F + G", 0, ""},
        {"F - 1 - 2", 0, ""}, {"5 + 6", 0, ""}, {"Q + 1", 0, ""},   {"F ^ 2", 0, ""},   {"", 0, ""},
    };
    // The kinds are 1 for a lone number, 2 for a field alone or with one number added or
    // subtracted, 3 for a field multiplied or divided by one number, and 0 for the rest. The field
    // keeps the blanks next to it, so "F + 5" gives "F " with its trailing blank.
    for (const Case& c : cases) {
        std::string field;
        EXPECT_EQ(vq().IsSimpleFormula(c.formula, field), c.kind) << c.formula;
        EXPECT_EQ(field, c.field) << c.formula;
    }
}

TEST_F(ExpandTest, AdjustSimpleFormula) {
    struct Case {
        const char* formula;
        double target;
        bool made;
        const char* result;
    } cases[] = {
        {"F + 5", 50, true, "F +10.0"},
        {"F + 5", 40.005, false, "F "},
        {"F + 5", 31.25, true, "F -8.8"},
        {"5 - F", 30, true, " F-10.0"},
        {"12.5", 7, true, "7.00"},
        {"G * 2", 5, true, "G /2.0"},
        {"G * 2", 30, true, "G *3.0"},
        {"F", 42, true, "F+2.0"},
        {"F + G", 1, false, ""},
        // No factor moves 0, nor reaches 0: the formula stays.
        {"ZERO * 3", 5, false, "ZERO * 3"},
        {"G / 2", 0, false, "G / 2"},
    };
    // The number is recalculated so that the formula meets the target. F is 40, so a target of 50
    // needs +10.0, and 31.25 needs -8.75, written as -8.8. G is 10, so 5 becomes a division by 2.0
    // and 30 a multiplication by 3.0. For 40.005 the difference is too small to write, so only the
    // field is left and the call returns false.
    for (const Case& c : cases) {
        // The starting text shows that the result is overwritten even when the call returns false.
        std::string result = "old";
        EXPECT_EQ(vq().AdjustSimpleFormula(c.formula, c.target, result), c.made) << c.formula;
        EXPECT_EQ(result, c.result) << c.formula;
    }
    // Numbers in formulas keep "." where the user's decimal is ",".
    SetLocale(test::DecimalComma());
    std::string result;
    EXPECT_TRUE(vq().AdjustSimpleFormula("F + 5", 50.5, result));
    EXPECT_EQ(result, "F +10.5");
    // The rewritten text must also be readable as a formula under this locale: 40 + 10.5 = 50.5.
    EXPECT_EQ(vq().Evaluate(result), 50.5);
}

TEST_F(ExpandTest, FileNamesRatherThanFormulas) {
    struct Case {
        const char* text;
        bool file;
    } cases[] = {
        {"crop.dwu", true}, {"dir\\file.lkp", true}, {"", false},      {"a+b.txt", false}, {"a-b.txt", false},
        {"a*b.txt", false}, {"noextension", false},  {"#1.5#", false}, {"@x.y", false},    {"1.5", false},
    };
    // The decision rests on the form of the text, as the test creates none of these files. A dot
    // is needed, but operators, the "#" and "@" forms and plain numbers rule a file name out.
    for (const Case& c : cases) EXPECT_EQ(CEvaluate::IsRDIFile(c.text), c.file) << c.text;
}

}  // namespace
}  // namespace terva
