// Lines and dates: splitting, the date styles, the file scan, the date
// settings and the period grid.
#include <gtest/gtest.h>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "intake/import/import_fixture.h"

namespace terva {
namespace {

using test::Lines;

class LinesTest : public test::ImportTest {};

// Fields are numbered from 1. Number 0 and numbers past the last field read as empty text instead
// of failing, so a column that is not chosen or not there needs no check by the caller.
TEST_F(LinesTest, SplitPlainAndQuotedLines) {
    engine.Settings().ParseCharacter = ",";
    ASSERT_TRUE(engine.SplitLine("2024-03-01 10:00, 5"));
    EXPECT_EQ(engine.FieldText(1), "2024-03-01 10:00");
    // The blank after the comma is not part of the field.
    EXPECT_EQ(engine.FieldText(2), "5");
    EXPECT_EQ(engine.FieldText(3), "");
    EXPECT_EQ(engine.FieldText(0), "");
    ASSERT_TRUE(engine.SplitLine("\"a\", \"b\""));
    EXPECT_EQ(engine.FieldText(1), "a");
    EXPECT_EQ(engine.FieldText(2), "b");
    // A quoted field is one field: its delimiters split nothing, a doubled
    // quote in it is one quote, and one left open runs to the line's end.
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // In the last case the first field is quoted and empty, the second is empty without quotes,
    // and the quote after x opens nothing because it does not start the field.
    const Case cases[] = {
        {"2024-03-01,\"7,5\",3", {"2024-03-01", "7,5", "3"}},
        {"\"say \"\"hi\"\", then\",2", {"say \"hi\", then", "2"}},
        {"1,\"open, to the end", {"1", "open, to the end"}},
        {"\"\",,x\"", {"", "", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(engine.SplitLine(c.line));
        // Checking the count as well catches extra fields, which the loop below would not look at.
        ASSERT_EQ(engine.FieldCount(), static_cast<int>(c.fields.size()));
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(engine.FieldText(static_cast<int>(i) + 1), c.fields[i]);
    }
}

TEST_F(LinesTest, EveryDateStyleGivesTheLineDate) {
    // Each style over a header and two lines: 1 Mar 2024 14:15 and 2 Mar 06:00.
    for (int style = 0; style <= 7; ++style) {
        SCOPED_TRACE(style);
        // One site serves all the styles, so the records of the style before have to go first.
        site.records.clear();
        const int columns = test::DateColumnCount(style);
        std::string dataType = "DATATYPE~2~" + std::to_string(style);
        for (int c = 1; c <= columns; ++c) dataType += "~Col" + std::to_string(c);
        // The value stands right after the date columns: Col2 for style 0, Col6 for style 2 with
        // its five.
        const std::string value = "Col" + std::to_string(columns + 1);
        const std::string data = Lines({"header", test::DateColumns(style, 2024, 3, 1, 14, 15) + ",3.5",
                                        test::DateColumns(style, 2024, 3, 2, 6, 0) + ",4"});
        ASSERT_TRUE(Run(Definition({"O5~1~" + value + "~R1~0~~G~0~0"}, dataType), data));
        ASSERT_EQ(site.records.size(), 2u);
        EXPECT_NEAR(site.Value(0, "DATE"), DateSerial(2024, 3, 1) + TimeSerial(14, 15, 0), 1e-6);
        EXPECT_NEAR(site.Value(1, "DATE"), DateSerial(2024, 3, 2) + TimeSerial(6, 0, 0), 1e-6);
        EXPECT_EQ(site.Value(0, "R1"), 3.5);
    }
}

// A file written under French, a readings export say, imports under
// English at the same dates, in one column or in two.
TEST_F(LinesTest, MonthNamesOfAnotherLanguageGiveTheSameDates) {
    const LocaleProfile english = Locale();
    LocaleProfile french = english;
    // french starts as a copy of english, so whatever the call does not fill in stays English. A
    // machine without that locale skips the test instead of failing it.
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    const double first = DateSerial(2026, 2, 3) + TimeSerial(14, 15, 0);
    const double second = DateSerial(2026, 12, 24) + TimeSerial(6, 0, 0);
    // French is in force only while the dates are written as text. English has to be back before
    // Run, or the import would read the names in the language they were written in and prove
    // nothing.
    SetLocale(french);
    const std::string oneColumn[] = {FormatDateTime(first, "d mmm yyyy HH:MM"),
                                     FormatDateTime(second, "d mmm yyyy HH:MM")};
    const std::string twoColumns[] = {FormatDateTime(first, "d mmm yyyy") + ",14:15",
                                      FormatDateTime(second, "d mmm yyyy") + ",06:00"};
    SetLocale(english);
    for (int style = 0; style <= 1; ++style) {
        SCOPED_TRACE(style);
        site.records.clear();
        const std::string* dates = style == 0 ? oneColumn : twoColumns;
        const std::string dataType = style == 0 ? "DATATYPE~2~0~Col1" : "DATATYPE~2~1~Col1~Col2";
        const std::string value = style == 0 ? "Col2" : "Col3";
        ASSERT_TRUE(Run(Definition({"O5~1~" + value + "~R1~0~~G~0~0"}, dataType),
                        Lines({"header", dates[0] + ",3.5", dates[1] + ",4"})));
        ASSERT_EQ(site.records.size(), 2u);
        EXPECT_NEAR(site.Value(0, "DATE"), first, 1e-6);
        EXPECT_NEAR(site.Value(1, "DATE"), second, 1e-6);
        EXPECT_EQ(site.Value(1, "R1"), 4);
    }
}

TEST_F(LinesTest, DateStyleExamples) {
    struct Case {
        int style;
        std::string line;
        double date;
    };
    // Day 60 of 2023 is 1 March, as January and February have 59 days, and 630 is 06:30. Month 13
    // of 2024 rolls over to January 2025. In style 7 the fraction is the time of day: .5 is noon
    // and .75 is 18:00.
    const std::vector<Case> cases = {
        {3, "2023,60,1415", DateSerial(2023, 3, 1) + TimeSerial(14, 15, 0)},
        {3, "2024,32,630", DateSerial(2024, 2, 1) + TimeSerial(6, 30, 0)},
        {6, "8766,90", DateSerial(2024, 1, 1) + TimeSerial(1, 30, 0)},
        {2, "2024,13,1", DateSerial(2025, 1, 1)},
        {5, "Tue, 5 Mar 2024 14:00", DateSerial(2024, 3, 5) + TimeSerial(14, 0, 0)},
        // A serial saved under a decimal comma keeps its time of day.
        {7, "45352.5", DateSerial(2024, 3, 1) + TimeSerial(12, 0, 0)},
        {7, "45352,75;3", DateSerial(2024, 3, 1) + TimeSerial(18, 0, 0)},
        {7, "45352", DateSerial(2024, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine.Settings().DateStyle = static_cast<std::int16_t>(c.style);
        // Styles 5 and 7 can have a comma inside the date, as in "Tue, 5 Mar" or 45352,75.
        // Splitting at commas would cut it in two, so these lines split at a semicolon.
        engine.Settings().ParseCharacter = c.style == 5 || c.style == 7 ? ";" : ",";
        for (int i = 1; i <= 6; ++i) engine.Settings().DateColumn[i] = static_cast<std::int16_t>(i);
        // The style 2 example has no time, so its hour and minute columns are set to 0, which
        // means no column.
        if (c.style == 2) engine.Settings().DateColumn[4] = engine.Settings().DateColumn[5] = 0;
        engine.SetInputFile(program.WriteFile("import/one.csv", c.line + "\r\n"));
        // The scan leaves the date of the line in CurrentDate, so a single date can be checked
        // without running an import.
        ASSERT_TRUE(engine.GetLastDate());
        EXPECT_NEAR(engine.CurrentDate(), c.date, 1e-6);
    }
}

TEST_F(LinesTest, DateColumnsAreNumbersWhateverTheItemOfTheSameNumber) {
    // Item 2 is the TYPE constant with the HHMM format; the day of year in
    // column 2 is still read as a number.
    ASSERT_TRUE(
        Run(Lines({"DELIMIT~0~,", "DATATYPE~1~3~Col1~Col2~Col3", "O1~1~Date~DATE", "O2~1~1~TYPE~6", "O3~1~Col4~R1"}),
            Lines({"2023,60,1415,7"})));
    ASSERT_EQ(site.records.size(), 1u);
    EXPECT_NEAR(site.Value(0, "DATE"), DateSerial(2023, 3, 1) + TimeSerial(14, 15, 0), 1e-6);
}

TEST_F(LinesTest, FileScanCountsLinesKeepsHeadersAndSkipsTrailingBlankLines) {
    engine.Settings().ParseCharacter = ",";
    engine.Settings().DateColumn[1] = 1;
    engine.SetInputFile(program.WriteFile(
        "import/scan.csv", Lines({"Date,Temp,Rain", "2024-03-01 10:00,1,2", "2024-03-02 11:00,1,2", "", ""})));
    ASSERT_TRUE(engine.GetLastDate());
    // The date comes from the last line that has one; the two blank lines at the end are passed
    // over here but still counted in the 5 below.
    EXPECT_NEAR(engine.LastDateInCSV(), DateSerial(2024, 3, 2) + TimeSerial(11, 0, 0), 1e-6);
    EXPECT_EQ(engine.FileLineCount(), 5);
    EXPECT_EQ(engine.LineCount(), "5 lines");
    // Place 0 is kept empty so that a name's index is its column number.
    EXPECT_EQ(engine.HeaderNames(), (std::vector<std::string>{"", "Date", "Temp", "Rain"}));
    const auto entries = engine.FieldNameEntries(false);
    ASSERT_EQ(entries.size(), 51u);
    EXPECT_EQ(entries[0], (std::pair<std::string, int>{"[None]", 0}));
    EXPECT_EQ(entries[2], (std::pair<std::string, int>{"Temp", 2}));
    // The header names three columns, so from the fourth on the plain ColN names stand in.
    EXPECT_EQ(entries[4], (std::pair<std::string, int>{"Col4", 4}));
    const auto sources = engine.FieldNameEntries(true);
    // With true, other entries come before the columns, so place and column number no longer
    // agree: Col1 is at place 3. Callers must use the number in the entry. The header's names are
    // not used in this list either.
    EXPECT_EQ(sources[2].first, "9993");
    EXPECT_EQ(sources[3], (std::pair<std::string, int>{"Col1", 1}));

    engine.SetInputFile(program.WriteFile("import/header.csv", Lines({"Date,Temp,Rain"})));
    EXPECT_FALSE(engine.GetLastDate());
    // The scan of the new file clears the date found in the one before.
    EXPECT_EQ(engine.LastDateInCSV(), 0);
}

TEST_F(LinesTest, DateSettingProblems) {
    struct Case {
        std::string settings;
        std::string message;
    };
    // Each line replaces the default of its kind in Definition. The last asks for style 3, which
    // reads three columns, but names only Col1.
    const std::vector<Case> cases = {
        {"DATELIMIT~3~1 Mar 2024~", "Need an end date"},
        {"DATELIMIT~1~~", "Need a start date"},
        {"FREQ1~1~-01:00~FreqUnits~", "Need a time increment"},
        {"FREQ1~1~0:00~FreqUnits~", "Need a time increment"},
        {"ARRAYID~12~Col0", "Select column for ArrayID"},
        {"DATATYPE~2~3~Col1", "Need to select 3 column(s) for this date format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        program.Messages().shown.clear();
        CImport fresh;
        fresh.SetSite(&site);
        fresh.SetProgress(&progress);
        // A Campbell line is a year alone here, so that the scan finds its date.
        const bool campbell = c.settings.rfind("DATATYPE", 0) == 0;
        // This points the fixture's engine at the files as well, but only fresh is run on them.
        Files(Definition({}, c.settings), Lines({"h", campbell ? "2024" : "2024-03-01 10:00"}));
        fresh.SetImportDefinitionFile(program.Home() + "Shared/import/def.ipt");
        fresh.SetInputFile(program.Home() + "import/data.csv");
        EXPECT_FALSE(fresh.Import());
        EXPECT_TRUE(program.Shown(c.message));
        // The settings are checked before any line is stored, so the site gets nothing.
        EXPECT_TRUE(site.records.empty());
        // Shown once, not once per missing column.
        int times = 0;
        for (const auto& box : program.Messages().shown) {
            const std::string& text = box.text;
            for (std::size_t at = text.find(c.message); at != std::string::npos; at = text.find(c.message, at + 1))
                ++times;
        }
        EXPECT_EQ(times, 1);
    }
}

TEST_F(LinesTest, LongTimeAndThePeriodGrid) {
    // Times are fractions of a day: 24:00 is a whole day, and a number without a colon counts
    // days.
    EXPECT_DOUBLE_EQ(engine.LongTime("24:00"), 1);
    EXPECT_DOUBLE_EQ(engine.LongTime("1"), 1);
    EXPECT_NEAR(engine.LongTime("01:00"), 1.0 / 24, 1e-12);
    // The run is there to put the period settings into the engine; NextLogDate works from them.
    ASSERT_TRUE(Run(Definition({}, "FREQ1~1~24:00~FreqUnits~06:00"), Lines({"h", "2024-03-01 10:00"})));
    const double day = DateSerial(2024, 3, 1);
    // The grid has one point a day at 06:00. 05:00 moves up to 06:00 the same day, 06:00 is on the
    // grid and stays, and 07:00 goes on to 06:00 the next day.
    EXPECT_NEAR(engine.NextLogDate(day + 5.0 / 24), day + 6.0 / 24, 1e-9);
    EXPECT_NEAR(engine.NextLogDate(day + 6.0 / 24), day + 6.0 / 24, 1e-9);
    EXPECT_NEAR(engine.NextLogDate(day + 7.0 / 24), day + 1 + 6.0 / 24, 1e-9);
}

TEST_F(LinesTest, LatestThresholdMovesAStoredMidnightOn) {
    const double day = DateSerial(2024, 3, 1);
    engine.Settings().DateColumn[1] = 1;
    // 23:59 is taken as the midnight that follows and becomes the start of 2 March, while 23:58
    // below stays as it is. The threshold is worked out in InitialiseDateStuff, so that has to be
    // called again after each change of the last date.
    engine.SetLastDateInReadings(day + TimeSerial(23, 59, 0));
    ASSERT_TRUE(engine.InitialiseDateStuff());
    EXPECT_NEAR(engine.LatestThreshold(), day + 1, 1e-9);
    engine.SetLastDateInReadings(day + TimeSerial(23, 58, 0));
    ASSERT_TRUE(engine.InitialiseDateStuff());
    EXPECT_NEAR(engine.LatestThreshold(), day + TimeSerial(23, 58, 0), 1e-9);
}

}  // namespace
}  // namespace terva
