// The import run: periods, processes, filters, the summary, the item checks,
// scaling, the formula variables and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "intake/import/import_fixture.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"

namespace terva {
namespace {

using test::Lines;

// Hourly lines of "date,type,value" from 1 Mar 2024 00:00.
std::string Hourly(int count, double value = 1, const std::string& header = "Date,Type,Rain") {
    std::vector<std::string> lines{header};
    for (int i = 0; i < count; ++i) {
        // Line i falls on day 1 + i / 24 at hour i % 24, so i = 47 is 2 March 23:00. The value is
        // the third column, after the filler "x", which is why the items that read it name Col3.
        lines.push_back(test::DateColumns(0, 2024, 3, 1 + i / 24, i % 24, 0) + ",x," + std::to_string(value));
    }
    return Lines(lines);
}

// The tests share the engine, site, program and progress object of the base fixture. One engine
// may serve several runs in a test and the site keeps the records of earlier runs, so a test
// clears `site.records` before it counts again.
class RunTest : public test::ImportTest {
protected:
    // Daily periods that close at midnight, with column 3 summed into R1 (the last field of its
    // item is the process, 2 for a total). `orphan` sets the second field of LATEST: with 1 the
    // part period left at the end of the data is saved, with 0 it is dropped.
    std::string DailyTotals(bool orphan) {
        return Lines({"DELIMIT~0~,", std::string("LATEST~0~") + (orphan ? "1" : "0"), "DATATYPE~2~0~Col1",
                      "FREQ1~1~24:00~FreqUnits~00:00", "POSTGAIN~0", "O1~1~Col1~DATE~0~~G~0~0", "O2~1~Col3~R1~0~~G~0~2",
                      "O3~1~1~TYPE~0~~G~0~0", "O4~1~5~SN", "O5~1~2~EDWU"});
    }
};

TEST_F(RunTest, HourlyLinesBecomeDailyRecordsDatedByTheirLines) {
    // The 48 lines fall into three periods. The line of 1 March 00:00 closes the period before it
    // alone, 01:00 to the next midnight makes 24, and 01:00 to 23:00 of 2 March leaves 23.
    ASSERT_TRUE(Run(DailyTotals(true), Hourly(48)));
    const double day = DateSerial(2024, 3, 1);
    const double minute = 1.0 / 1440;
    ASSERT_EQ(site.records.size(), 3u);
    // A closed period is dated one minute before its end, so that it carries the day it covers:
    // the first ends on 1 March 00:00 and is stored at 23:59 of the day before. The part period at
    // the end takes the time of its last line, 23:00.
    EXPECT_NEAR(site.Value(0, "DATE"), day - minute, 1e-9);
    EXPECT_NEAR(site.Value(1, "DATE"), day + 1 - minute, 1e-9);
    EXPECT_NEAR(site.Value(2, "DATE"), day + 1 + 23.0 / 24, 1e-9);
    EXPECT_EQ(site.Value(0, "R1"), 1);
    EXPECT_EQ(site.Value(1, "R1"), 24);
    EXPECT_EQ(site.Value(2, "R1"), 23);
    EXPECT_EQ(site.Value(1, "TYPE"), 1);
    EXPECT_EQ(engine.Message(),
              "Sites imported: 1\r\nLines read: 48\r\nRecords saved: 3\r\nGains posted automatically: 0");
    // Three records, but one update and one save: both belong to the end of the run and not to the
    // single record.
    EXPECT_EQ(site.updates, 1);
    EXPECT_EQ(site.saves, 1);

    site.records.clear();
    // A second engine on the same site reads the data file that Run wrote above. Only the LATEST
    // field differs, so the 23 lines after the last midnight give no record and two remain.
    CImport without;
    without.SetSite(&site);
    without.SetImportDefinitionFile(program.WriteFile("Shared/import/no.ipt", DailyTotals(false)));
    without.SetInputFile(program.Home() + "import/data.csv");
    ASSERT_TRUE(without.Import());
    EXPECT_EQ(site.records.size(), 2u);
}

TEST_F(RunTest, ALaterRunTakesOnlyNewerLines) {
    // The last reading is the period end stored at 23:59 of 1 March.
    engine.SetLastDateInReadings(DateSerial(2024, 3, 1) + TimeSerial(23, 59, 0));
    // The added LATEST line takes the place of the one in the definition, and its first field
    // limits the run to newer lines. The line of 2 March 00:00 belongs to the period stored at
    // 23:59 and must not count twice, so 01:00 to 23:00 leave 23.
    ASSERT_TRUE(Run(DailyTotals(true) + "LATEST~1~1\r\n", Hourly(48)));
    ASSERT_EQ(site.records.size(), 1u);
    EXPECT_EQ(site.Value(0, "R1"), 23);
    // Nothing newer: no record, no success, no message.
    site.records.clear();
    // This date lies after the last of the 48 lines. Import runs again on the files already set,
    // and a run with nothing to do returns false without a box.
    engine.SetLastDateInReadings(DateSerial(2024, 3, 3));
    EXPECT_FALSE(engine.Import());
    EXPECT_TRUE(site.records.empty());
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(RunTest, ProcessesOfOnePeriod) {
    // Three lines in one day, the period closed by the next day's first line.
    const std::string data =
        Lines({"h", "2024-03-01 01:00,4", "2024-03-01 02:00,1", "2024-03-01 03:00,7", "2024-03-02 00:00,100"});
    // The midnight line counts into the period it closes, so the four values are 4, 1, 7 and 100:
    // total 112, average 112 / 4 = 28, and 100 is both the last value and the maximum.
    const std::vector<std::pair<int, double>> expected = {{ProcessLast, 100},    {ProcessAverage, 28},
                                                          {ProcessTotal, 112},   {ProcessCount, 4},
                                                          {ProcessMaximum, 100}, {ProcessMinimum, 1}};
    for (const auto& [process, value] : expected) {
        SCOPED_TRACE(process);
        site.records.clear();
        // The process number is the last field of the item line; the rest of the definition stays
        // the same from one pass to the next.
        ASSERT_TRUE(
            Run(Definition({"O5~1~Col2~R1~0~~G~0~" + std::to_string(process)}, "FREQ1~1~24:00~FreqUnits~00:00"), data));
        ASSERT_EQ(site.records.size(), 1u);
        EXPECT_DOUBLE_EQ(site.Value(0, "R1"), value);
    }
    // Over 4, 1, 7 alone (a part period saved at the end).
    const std::string three = Lines({"h", "2024-03-01 01:00,4", "2024-03-01 02:00,1", "2024-03-01 03:00,7"});
    const std::vector<std::pair<int, double>> part = {
        {ProcessTotal, 12}, {ProcessAverage, 4}, {ProcessCount, 3}, {ProcessMaximum, 7}, {ProcessMinimum, 1}};
    for (const auto& [process, value] : part) {
        SCOPED_TRACE(process);
        site.records.clear();
        // No line reaches the next midnight, so the period stays open to the end of the data. The
        // 1 in LATEST is what has it saved; then the total is 12 and the average 12 / 3 = 4.
        ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1~0~~G~0~" + std::to_string(process)},
                                   "FREQ1~1~24:00~FreqUnits~00:00\r\nLATEST~0~1"),
                        three));
        ASSERT_EQ(site.records.size(), 1u);
        EXPECT_DOUBLE_EQ(site.Value(0, "R1"), value);
    }
}

TEST_F(RunTest, MissingValuesTakeNoPartInAPeriod) {
    const std::string data = Lines({"h", "2024-03-01 01:00,4", "2024-03-01 02:00,-32000", "2024-03-01 03:00,2"});
    // -32000 marks a missing value. It is left out of the count as well as the sum, so the average
    // is 6 / 2 = 3 and not 6 / 3, and the minimum is 2 and not the mark itself.
    const std::vector<std::pair<int, double>> expected = {
        {ProcessAverage, 3}, {ProcessTotal, 6}, {ProcessCount, 2}, {ProcessMinimum, 2}};
    for (const auto& [process, value] : expected) {
        SCOPED_TRACE(process);
        site.records.clear();
        ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1~0~~G~0~" + std::to_string(process)},
                                   "FREQ1~1~24:00~FreqUnits~00:00\r\nLATEST~0~1"),
                        data));
        ASSERT_EQ(site.records.size(), 1u);
        EXPECT_DOUBLE_EQ(site.Value(0, "R1"), value);
    }
    // A missing last value leaves the item out, not the record.
    site.records.clear();
    // Without a FREQ1 setting a line is a record of its own, and the default process keeps the
    // last value. R1 is absent from the record here, not stored as -32000.
    ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1"}), Lines({"h", "2024-03-01 01:00,-32000"})));
    ASSERT_EQ(site.records.size(), 1u);
    EXPECT_FALSE(site.Has(0, "R1"));
    EXPECT_TRUE(site.Has(0, "TYPE"));
}

TEST_F(RunTest, FiltersOfLines) {
    const std::string data =
        Lines({"h", "2024-03-01 00:00,1,A", "2024-03-01 12:00,0,B", "2024-03-02 00:00,3,a", "2024-03-03 00:00,4,A"});
    struct Case {
        std::string settings;
        std::vector<std::string> items;
        std::vector<double> r1;
    };
    // A limit without a time means midnight, and the limits themselves are included. Kind 2 runs
    // from the first date to the second, so 1 March to 1 March takes the 00:00 line and leaves out
    // 12:00. Kind 1 takes what lies up to the first date, kind 3 what lies from the second date
    // on. ARRAYID compares without regard to case, so "a" also finds "A".
    const std::vector<Case> cases = {
        {"DATELIMIT~2~1 Mar 2024~1 Mar 2024", {}, {1}},
        {"DATELIMIT~1~2 Mar 2024~", {}, {1, 0, 3}},
        {"DATELIMIT~3~~2 Mar 2024", {}, {3, 4}},
        {"ARRAYID~a~Col3", {}, {1, 3, 4}},
        {"WHERE~R1 > 2", {}, {3, 4}},
        {"", {"O6~1~Col2~R2~0~~H~0~0"}, {1, 0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        site.records.clear();
        std::vector<std::string> items{"O5~1~Col2~R1"};
        items.insert(items.end(), c.items.begin(), c.items.end());
        ASSERT_TRUE(Run(Definition(items, c.settings), data));
        std::vector<double> r1;
        for (std::size_t r = 0; r < site.records.size(); ++r) r1.push_back(site.Value(r, "R1"));
        EXPECT_EQ(r1, c.r1);
        // The H in the added item sets a lower bound for that item alone: all four records stay,
        // and only R2 is missing where column 2 is 0.
        if (!c.items.empty()) {
            // "Only import if value greater than" 0 drops the 0.
            EXPECT_FALSE(site.Has(1, "R2"));
            EXPECT_TRUE(site.Has(0, "R2"));
        }
    }
}

// A definition saved under another language, or by an older run that kept
// the user's month names, limits the same lines.
TEST_F(RunTest, DateLimitsWrittenInAnotherLanguageFilterTheSameLines) {
    const std::string data =
        Lines({"h", "2024-03-01 00:00,1", "2024-03-01 12:00,0", "2024-03-02 00:00,3", "2024-03-03 00:00,4"});
    struct Case {
        const char* reader;
        LocaleProfile profile;
        std::string settings;
        std::vector<double> r1;
    };
    // In these cases the month name belongs to a language other than the reader's. The last one
    // also gives a time: from 1 March 12:00 to 2 March 00:00, both included, leaves the values 0
    // and 3.
    const Case cases[] = {
        {"English", LocaleProfile{}, "DATELIMIT~2~1 mars 2024~1 mars 2024", {1}},
        {"English", LocaleProfile{}, "DATELIMIT~1~2 M\xC3\xA4r 2024~", {1, 0, 3}},
        {"German", test::German(), "DATELIMIT~3~~2 mars 2024", {3, 4}},
        {"French", test::French(), "DATELIMIT~2~1 Mrz 2024 12:00~2 Mrz 2024", {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + ": " + c.settings);
        SetLocale(c.profile);
        site.records.clear();
        // Messages are emptied for each case, so the check below speaks of this run alone: a limit
        // in a foreign language must be read without a box.
        program.Messages().shown.clear();
        ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1"}, c.settings), data));
        std::vector<double> r1;
        for (std::size_t r = 0; r < site.records.size(); ++r) r1.push_back(site.Value(r, "R1"));
        EXPECT_EQ(r1, c.r1);
        EXPECT_TRUE(program.Messages().shown.empty());
    }
}

TEST_F(RunTest, WhereRefusedPeriodsCountIntoTheNextRecord) {
    const std::string data =
        Lines({"h", "2024-03-01 01:00,1", "2024-03-02 00:00,2", "2024-03-02 01:00,5", "2024-03-03 00:00,10"});
    // The first period totals 1 + 2 = 3 and fails R1 > 4. Its sum is carried on, so the second
    // period stores 3 + 5 + 10 = 18; were the refused sum thrown away, it would store 15.
    ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1~0~~G~0~2"}, "FREQ1~1~24:00~FreqUnits~00:00\r\nWHERE~R1 > 4"), data));
    ASSERT_EQ(site.records.size(), 1u);
    EXPECT_DOUBLE_EQ(site.Value(0, "R1"), 18);
}

TEST_F(RunTest, ItemChecksStopTheRun) {
    // The tests that expect a box hand the engine a progress object before the run that is to show
    // it.
    engine.SetProgress(&progress);
    // The 0 in the second field of O1 makes the DATE item inactive, and that alone stops the run.
    // The missing SN and EstDWU are remarks: they are shown beside a real problem, but the second
    // run below lacks them too and imports in silence.
    ASSERT_FALSE(Run(Lines({"DELIMIT~0~,", "DATATYPE~2~0~Col1", "O1~0~Col1~DATE", "O2~1~1~TYPE"}), Hourly(3)));
    EXPECT_TRUE(program.Shown("Must have an active DATE item\r\nDo you need an SN item\r\nDo you need an EstDWU item"));
    EXPECT_TRUE(site.records.empty());
    // Without a problem the remarks are not shown.
    program.Messages().shown.clear();
    ASSERT_TRUE(Run(Lines({"DELIMIT~0~,", "DATATYPE~2~0~Col1", "O1~1~Col1~DATE", "O2~1~1~TYPE"}), Hourly(3)));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(site.records.size(), 3u);
}

// The run's summary and the items' check are in the words of the language
// file, around the counts they show.
TEST_F(RunTest, TheSummaryAndItemCheckReadTheLanguageFile) {
    // The language file must be written before the run. Its first line is a header, and an entry
    // is a number, a field and the text. The text carries its own colon; the engine adds a blank
    // and the count, so "Lignes lues :" becomes "Lignes lues : 48".
    program.WriteFile("ENG.LNG",
                      "header~\r\n42135~0~Sites importes :\r\n42136~0~Lignes lues :\r\n"
                      "42137~0~Enregistrements :\r\n42138~0~Apports postes :\r\n42177~0~Il faut un DATE actif\r\n"
                      "42179~0~Un SN ?\r\n42180~0~Une EstDWU ?\r\n");
    ASSERT_TRUE(Run(DailyTotals(true), Hourly(48)));
    EXPECT_EQ(engine.Message(), "Sites importes : 1\r\nLignes lues : 48\r\nEnregistrements : 3\r\nApports postes : 0");
    engine.SetProgress(&progress);
    program.Messages().shown.clear();
    ASSERT_FALSE(Run(Lines({"DELIMIT~0~,", "DATATYPE~2~0~Col1", "O1~0~Col1~DATE", "O2~1~1~TYPE"}), Hourly(3)));
    EXPECT_TRUE(program.Shown("Il faut un DATE actif\r\nUn SN ?\r\nUne EstDWU ?"));
}

TEST_F(RunTest, KeydataGainsCannotBeBothPostedAndImported) {
    // Options are letters counted up from G: G is 0, H is 1 and J is 3. Places count from 1, so
    // the H after forty Gs stands at 41.
    site.options = std::string(40, 'G') + "H" + "G" + "G" + "J";  // 41 = 1, 44 = 3
    engine.SetProgress(&progress);
    ASSERT_FALSE(Run(Definition({"O5~1~Col3~K3"}, "POSTGAIN~1~0~1~0~2~~0"), Hourly(2)));
    EXPECT_TRUE(program.Shown("Posting rain automatically, but also posting to: K3 [item=5]"));
    site.records.clear();
    // This definition differs from the refused one only in the second field of POSTGAIN, 1 in
    // place of 0. The gain posted is then of type 1 and no longer rain, so the K3 item may stay.
    // The threshold 2 comes from the same line and reaches the site once for each of the two
    // records.
    ASSERT_TRUE(Run(Definition({"O5~1~Col3~K3"}, "POSTGAIN~1~1~1~0~2~~0"), Hourly(2)));
    EXPECT_EQ(site.records.size(), 2u);
    EXPECT_EQ(site.gainTypes.back(), 1);
    EXPECT_EQ(site.thresholds, (std::vector<double>{2, 2}));
}

TEST_F(RunTest, MeterScaleTexts) {
    engine.InsertItem(1);
    site.fields = {{"POSITION", "2"},   {"PlantSpace", "100"}, {"RowSpace", "400"},
                   {"EMITSPACE", "25"}, {"WETWIDTH", "80"},    {"AREA", "1"}};
    engine.SetScaleFactor(1, "10");
    engine.SetItemOption(2, 1, 1);
    // With meter option 1 the scale is divided by an area in square metres. POSITION x EMITSPACE x
    // RowSpace is 2 x 0.25 x 4 = 2, so 10 becomes 5.
    EXPECT_EQ(engine.ScaleFactorText(1), "5.00000");
    site.fields["WETWIDTH"] = "0";
    // With WETWIDTH 0 the plant spacing takes the place of the emitter spacing: 2 x 1 x 4 = 8, and
    // 10 / 8 = 1.25.
    EXPECT_EQ(engine.ScaleFactorText(1), "1.25000");
    // An empty scale is 1 with the meter as without it.
    engine.SetScaleFactor(1, "");
    EXPECT_EQ(engine.ScaleFactorText(1), "0.12500");
    // The block's litres over its area: 1 ha at 50 cm by 400 cm is 5,000
    // emitters of 2 m2, so 10,000 litres are 1 mm.
    site.fields["EMITSPACE"] = "50";
    engine.SetItemOption(2, 1, 2);
    engine.SetScaleFactor(1, "1");
    EXPECT_EQ(engine.ScaleFactorText(1), "0.00010");
    engine.SetItemOption(2, 1, 1);
    engine.SetScaleFactor(1, "10");
    site.fields["POSITION"] = "0";
    engine.SetProgress(&progress);
    // POSITION is a factor of the area, so 0 leaves nothing to divide by: the text is a dash and a
    // box gives the reason.
    EXPECT_EQ(engine.ScaleFactorText(1), "-");
    EXPECT_TRUE(program.Shown("Using Meter Plant Space, but Position=0"));
    // With option 0 the meter plays no part and the fields of the site no longer matter. An empty
    // scale is then 1, text that is no number is 0, and an item that does not exist gives an empty
    // text.
    engine.SetItemOption(2, 1, 0);
    engine.SetScaleFactor(1, "");
    EXPECT_EQ(engine.ScaleFactorText(1), "1.00000");
    engine.SetScaleFactor(1, "abc");
    EXPECT_EQ(engine.ScaleFactorText(1), "0.00000");
    EXPECT_EQ(engine.ScaleFactorText(99), "");
}

TEST_F(RunTest, ScaleAndSourcesOfValues) {
    site.gdwu = 3.25;
    // The items take their values from a column, a constant, the site or a formula. The factor 0.5
    // turns the 8 into 4 for R1. EXTRA holds the unscaled 8 under a name of its own, and the later
    // item O7 reads it on the same line, so R3 is 8 + 1 = 9.
    ASSERT_TRUE(Run(Lines({"DELIMIT~0~,", "DATATYPE~2~0~Col1", "O1~1~Col1~DATE", "O2~1~1~TYPE", "O3~1~Col2~R1~0~0.5",
                           "O4~1~SiteGDWU~EDWU", "O5~1~R1*2+1~R2", "O6~1~Col2~EXTRA", "O7~1~EXTRA+1~R3"}),
                    Lines({"h", "2024-03-01 10:00,8"})));
    ASSERT_EQ(site.records.size(), 1u);
    EXPECT_EQ(site.Value(0, "R1"), 4);
    EXPECT_EQ(site.Value(0, "EDWU"), 3.25);
    EXPECT_EQ(site.Value(0, "R3"), 9);
}

// A scale factor kept with a decimal comma, by an older version or typed
// into the file by hand, scales by that figure under every language; it
// read as 0 and so made every value 0.
TEST_F(RunTest, AScaleFactorWithADecimalCommaScalesByItsFigure) {
    for (const LocaleProfile& profile : {LocaleProfile{}, test::DecimalComma(LocaleProfile{}, ' ')}) {
        SCOPED_TRACE(std::string(1, profile.decimal));
        site.records.clear();
        SetLocale(profile);
        // Column 3 holds 8. "0,5" cannot be thousands, since no three digits follow the comma, so
        // it is a half under both profiles and gives 4.
        const bool imported =
            Run(Definition({"O5~1~Col3~R1~0~0,5", "O6~1~Col3~R2~0~1,000"}), Lines({"h", "2024-03-01 10:00,x,8"}));
        // The locale goes back before the first ASSERT, because a failing ASSERT leaves the test
        // at once and would skip a later reset.
        SetLocale(LocaleProfile{});
        ASSERT_TRUE(imported);
        ASSERT_EQ(site.records.size(), 1u);
        EXPECT_EQ(site.Value(0, "R1"), 4);
        // Placed as thousands under English it is a thousand, under French one.
        EXPECT_EQ(site.Value(0, "R2"), profile.decimal == '.' ? 8000 : 8);
    }
}

TEST_F(RunTest, FormulaVariablesAreAsBeforeTheRun) {
    // VQ() is the evaluator outside the engine, and a run works on its variables. DATE and EDWU
    // are given values beforehand to show that they come back, and MINE and TYPE are unknown to
    // it, so they must be gone afterwards.
    CEvaluate& vq = VQ();
    vq.SetCurrentDate(DateSerial(2020, 1, 1));
    vq.AssignValue("EDWU", 2.5, "0.0");
    // Looks a variable up by name; the numbers run from 1. "none" stands for a name that is not in
    // the list, which differs from a variable with an empty value.
    const auto valueOf = [&vq](const std::string& name) {
        for (int i = 1; i <= vq.VariablesCount(); ++i) {
            if (vq.VariableName(i) == name) return vq.VariableValue(i);
        }
        return std::string("none");
    };
    const std::string dateBefore = valueOf("DATE");
    ASSERT_TRUE(Run(Definition({"O5~1~Col2~MINE"}), Lines({"h", "2024-03-01 10:00,8"})));
    EXPECT_EQ(valueOf("DATE"), dateBefore);
    EXPECT_EQ(valueOf("EDWU"), "2.5");
    EXPECT_EQ(valueOf("MINE"), "none");
    EXPECT_EQ(valueOf("TYPE"), "none");
}

TEST_F(RunTest, ATabFileStoredWithItsCodeImportsAsItsCommaTwin) {
    const std::string comma = Lines({"h", "2024-03-01 10:00,8", "2024-03-01 11:00,9"});
    std::string tab = comma;
    for (char& c : tab) c = c == ',' ? '\t' : c;
    ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1"}), comma));
    // The records are copied before the site is emptied for the second run, so the two results can
    // be compared.
    const auto commaRecords = site.records;
    site.records.clear();
    // The definition stores the tab as the text "{tab}" and not as the character. If the code were
    // not translated, the line would stay one field and Col2 would have no value.
    ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1"}, "DELIMIT~0~{tab}"), tab));
    ASSERT_EQ(site.records.size(), 2u);
    EXPECT_EQ(Dates().size(), commaRecords.size());
    EXPECT_EQ(site.Value(1, "R1"), 9);
}

TEST_F(RunTest, RefusedRecordsAndAFailedSaveAreNoSuccess) {
    // The site turns the record away. The line still counts as read and the summary is still
    // written, but the saved count stays 0.
    site.refuse = true;
    Run(Definition({"O5~1~Col2~R1"}), Lines({"h", "2024-03-01 10:00,8"}));
    EXPECT_EQ(engine.SavedCount(), 0);
    EXPECT_EQ(engine.Message(),
              "Sites imported: 1\r\nLines read: 1\r\nRecords saved: 0\r\nGains posted automatically: 0");
    site.refuse = false;
    site.saveOk = false;
    // Now the record is accepted and counted, and only the final save fails. That alone makes
    // Import return false, so a saved count above 0 is no proof of success.
    EXPECT_FALSE(engine.Import());
    EXPECT_EQ(engine.SavedCount(), 1);
}

TEST_F(RunTest, FirstDataLineSkipsHeaderLines) {
    // The first field of DATATYPE is the first data line, counted from 1. With 3 the good line of
    // 09:00 is skipped along with the header, and LinesRead leaves skipped lines out.
    ASSERT_TRUE(Run(Definition({"O5~1~Col2~R1"}, "DATATYPE~3~0~Col1"),
                    Lines({"h1", "2024-03-01 09:00,1", "2024-03-01 10:00,2"})));
    ASSERT_EQ(site.records.size(), 1u);
    EXPECT_EQ(site.Value(0, "R1"), 2);
    EXPECT_EQ(engine.LinesRead(), 1);
}

TEST_F(RunTest, BadInput) {
    engine.SetProgress(&progress);
    // An unreadable date in one column skips its line only.
    ASSERT_TRUE(
        Run(Definition({"O5~1~Col2~R1"}), Lines({"h", "2024-03-01 10:00,1", "garbage 99:99,2", "2024-03-01 12:00,3"})));
    EXPECT_TRUE(program.Shown("data.csv, line 3: the date and time \"garbage 99:99\" do not read"));
    ASSERT_EQ(site.records.size(), 2u);
    EXPECT_EQ(site.Value(1, "R1"), 3);

    // Unreadable separate date and time columns are an error that ends the run.
    site.records.clear();
    // Date and time come from columns 1 and 2 here, and the bad date ends the run: the two good
    // lines after it are not imported.
    EXPECT_FALSE(Run(Definition({"O5~1~Col3~R1"}, "DATATYPE~2~1~Col1~Col2"),
                     Lines({"h", "2024-03-01,10:00,1", "bad,10:00,2", "2024-03-03,10:00,3", "2024-03-04,10:00,4"})));
    EXPECT_TRUE(program.Shown("CImport:AnalyseDate()"));
    EXPECT_EQ(site.records.size(), 1u);
    // One save is from the run above and one from this one: a run that ends in an error still
    // saves the record it had stored.
    EXPECT_EQ(site.saves, 2);

    // A numeric date beyond the calendar is an error too.
    site.records.clear();
    // 1e308 reads well as a number but lies far outside the dates there are, so the failure comes
    // from turning it into a date. The line before it is kept, the one after it is not.
    EXPECT_FALSE(
        Run(Definition({"O5~1~Col2~R1"}, "DATATYPE~2~7~Col1"), Lines({"h", "45352.5,1", "1e308,2", "45354.5,3"})));
    EXPECT_EQ(site.records.size(), 1u);

    // Text in the Campbell year column, read as a number, ends the run after its line.
    site.records.clear();
    // The columns are year, day of the year and time: 2024, 61, 1000 is 1 March, 10:00.
    EXPECT_FALSE(Run(Definition({"O5~1~Col4~R1"}, "DATATYPE~2~3~Col1~Col2~Col3"),
                     Lines({"h", "2024,61,1000,1", "year,61,1100,2", "2024,61,1200,3", "2024,62,1200,4"})));
    EXPECT_EQ(site.records.size(), 1u);
}

// Data files a run cannot read: one box each, naming the file (and line)
// and the reason, and nothing imported.
TEST_F(RunTest, UnreadableDataFilesAreToldOnceWithFileAndReason) {
    engine.SetProgress(&progress);
    const std::string fifo = program.Home() + "import/pipe.csv";
    std::filesystem::create_directories(program.Home() + "import");
    // Opening a FIFO that has no writer blocks, and /dev/zero has no end. The engine has to look
    // at the kind of file before it reads, or these cases would hang the test. The directory is
    // made first because mkfifo does not create it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The length 21 is needed: without it the string would end at the NUL inside the literal. The
    // count takes in the NUL and the closing line break, so it must change with the text.
    const std::string nulDate =
        Lines({"h", "2024-03-01 10:00,1"}) + std::string("2026-01\0-05 10:00,2\r\n", 21) + "2024-03-01 12:00,3\r\n";
    // An empty `definition` stands for the usual good one, and `said` is the part of the message
    // that must appear. `imports` is true only for the NUL case, where one line is lost and the
    // run goes on.
    struct Case {
        const char* name;
        std::string definition, data;
        std::string said;
        bool imports = false;
    };
    const std::string missingDefinition = program.Home() + "Shared/none.ipt";
    const Case cases[] = {
        {"no definition", missingDefinition, program.WriteFile("import/data.csv", Hourly(2)),
         "The import definition " + missingDefinition + " does not exist"},
        {"no data file", "", program.Home() + "none.csv",
         "The data file " + program.Home() + "none.csv does not exist"},
        {"a FIFO", "", fifo, "The data file " + fifo + " is not read: it is no plain file"},
        {"a device", "", "/dev/zero", "The data file /dev/zero is not read: it is no plain file"},
        {"a NUL in a date", "", program.WriteFile("import/nul.csv", nulDate),
         "nul.csv, line 3: the date and time \"2026-01?-05 10:00\" do not read", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        site.records.clear();
        engine.SetImportDefinitionFile(c.definition.empty()
                                           ? program.WriteFile("Shared/import/def.ipt", Definition({"O5~1~Col2~R1"}))
                                           : c.definition);
        engine.SetInputFile(c.data);
        EXPECT_EQ(engine.Import(), c.imports);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        // The NUL has to appear as "?": a raw one would cut the message short wherever it is
        // handled as a C string.
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
    // The lines around the one with the NUL were imported.
    EXPECT_EQ(site.records.size(), 2u);
}

TEST_F(RunTest, JunkAndHugeLinesEndWithOneMessageAndKeepWhatCameBefore) {
    engine.SetProgress(&progress);
    std::string junk = Lines({"h", "2024-03-01 10:00,1"});
    // Three hundred lines whose date does not read. The explicit length 10 keeps the NUL in the
    // middle of the literal.
    for (int i = 0; i < 300; ++i) junk += std::string("\x01\xff\x00\x7f,\x80junk", 10) + "\r\n";
    std::string wide = "2024-03-01 11:00";
    for (int i = 0; i < 100000; ++i) wide += ",1";
    junk += wide + "\r\n" + "2024-03-01 12:00,3\r\n";
    // The wide line has 100,001 fields, over the limit of 32,767, and ends the run, so the good
    // line of 12:00 behind it gives no record. The record of 10:00 is saved all the same.
    EXPECT_FALSE(Run(Definition({"O5~1~Col2~R1"}), junk));
    ASSERT_EQ(site.records.size(), 1u);
    EXPECT_EQ(site.saves, 1);
    // The junk lines fail 300 times, yet at most two boxes may appear: the user must not have to
    // close one for each line.
    EXPECT_LE(program.Messages().shown.size(), 2u);
    EXPECT_TRUE(program.Shown("32,767 fields"));
}

// A logger file read by "Numeric" items (Col3..Col9 into R1..R7): an empty
// cell, or one a short line lacks, is taken as 0 as the format says, and the
// summary says how many and where the first was; a quoted field is one
// field, delimiter and all.
TEST_F(RunTest, EmptyValuesAreCountedAndAQuotedFieldIsOneField) {
    // Under a decimal comma the quoted "7,5" is the number 7.5, while the same comma outside
    // quotes separates fields.
    SetLocale(test::DecimalComma(Locale()));
    std::vector<std::string> items;
    // The items are O5 to O11. Item 4 + i reads column i + 2, past the date and the probe, into
    // Ri.
    for (int i = 1; i <= 7; ++i)
        items.push_back("O" + std::to_string(4 + i) + "~1~Col" + std::to_string(i + 2) + "~R" + std::to_string(i));
    const bool imported = Run(
        Definition(items),
        Lines({"Date,Probe,R1,R2,R3,R4,R5,R6,R7", "2024-03-01 10:00,x,1,2,3,4,5,6,7", "2024-03-01 11:00,x,1,,3,4,5,6,7",
               "2024-03-01 12:00,x,1,2,3", "2024-03-01 13:00,x,\"7,5\",2,3,4,5,6,7"}));
    SetLocale(LocaleProfile{});
    ASSERT_TRUE(imported);
    ASSERT_EQ(site.records.size(), 4u);
    EXPECT_EQ(site.Value(1, "R2"), 0);
    EXPECT_EQ(site.Value(2, "R4"), 0);
    EXPECT_EQ(site.Value(2, "R7"), 0);
    EXPECT_EQ(site.Value(3, "R1"), 7.5);
    // R2 is still 2 and R7 still 7, so the comma inside the quotes did not shift the later
    // columns.
    EXPECT_EQ(site.Value(3, "R2"), 2);
    EXPECT_EQ(site.Value(3, "R7"), 7);
    EXPECT_NE(engine.Message().find("Values that did not read, taken as 0: 5 (the first in " + program.Home() +
                                    "import/data.csv, line 3, column 4)"),
              std::string::npos)
        << engine.Message();
}

// A "Numeric" cell that holds no number is an error, as the format says:
// one box naming the file, line, column and the text, the lines before it
// kept, nothing stored for it or after it, and the run not done.
TEST_F(RunTest, ACellThatIsNoNumberStopsTheImportAtItsLine) {
    engine.SetProgress(&progress);
    std::vector<std::string> items;
    for (int i = 1; i <= 3; ++i)
        items.push_back("O" + std::to_string(4 + i) + "~1~Col" + std::to_string(i + 2) + "~R" + std::to_string(i));
    // The last two cells are written as numbers but are too large for a double. They are refused
    // like plain text, where they might otherwise be stored as infinity.
    for (const char* cell : {"abc", "x", "-1e400", "1e999"}) {
        SCOPED_TRACE(cell);
        site.records.clear();
        program.Messages().shown.clear();
        EXPECT_FALSE(Run(Definition(items),
                         Lines({"h", "2024-03-01 10:00,x,1,2,3", std::string("2024-03-01 11:00,x,1,") + cell + ",3",
                                "2024-03-01 12:00,x,1,2,3"})));
        // The bad cell belongs to R2, after R1 of the same line has a good value. Still one
        // record: a line is stored whole or not at all.
        ASSERT_EQ(site.records.size(), 1u);
        EXPECT_EQ(site.Value(0, "R2"), 2);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find("import/data.csv, line 3, column 4: \"" + std::string(cell) +
                                                        "\" is no number"),
                  std::string::npos)
            << program.Messages().shown[0].text;
    }
}

// A bad cell met while a period is gathered: the part period kept at the
// end holds the lines before it whole, and nothing of the bad line, in
// every item, whether the item comes before or after the bad cell.
TEST_F(RunTest, ALineThatFailsInAPeriodLeavesNoPartOfItInThePartPeriod) {
    struct Case {
        const char* bad;
        double r1, r2;
    };
    // The bad cell stands once after the good one and once before it. The sums must stay at 0 + 1
    // = 1 and 0 + 2 = 2 both times, so no value of a line may be added to its period until the
    // whole line has been read. If the items were added one by one, the first case would give R1 =
    // 2.
    for (const Case& c : {Case{"2024-03-01 11:00,x,1,abc", 1, 2}, Case{"2024-03-01 11:00,x,abc,2", 1, 2}}) {
        SCOPED_TRACE(c.bad);
        site.records.clear();
        EXPECT_FALSE(
            Run(Definition({"O5~1~Col3~R1~0~~G~0~2", "O6~1~Col4~R2~0~~G~0~2"}, "FREQ1~1~24:00~FreqUnits~00:00"),
                Lines({"h", "2024-03-01 09:00,x,0,0", "2024-03-01 10:00,x,1,2", c.bad})));
        ASSERT_EQ(site.records.size(), 1u);
        EXPECT_EQ(site.Value(0, "R1"), c.r1);
        EXPECT_EQ(site.Value(0, "R2"), c.r2);
    }
}

// A logger's file holds decimal points, a file saved under a decimal comma
// "7,5" between semicolons: each reads the same figure under English, German
// (thousands ".") and French (thousands " "); a grouping placed as such is
// still read as thousands.
TEST_F(RunTest, DataFileNumbersReadTheSameUnderEveryLanguage) {
    struct Case {
        char decimal, thousands;
        const char* line;
        double expected;
    };
    // A mark is judged by its place as well as by the locale. "7,5" under English has one digit
    // after the comma and so is 7.5, while "1,250" has three and is 1250; the quotes keep that
    // comma from splitting the line.
    const Case cases[] = {
        {'.', ',', "2024-03-01 10:00;x;7,5", 7.5},        {',', '.', "2024-03-01 10:00,x,7.5", 7.5},
        {',', ' ', "2024-03-01 10:00,x,7.5", 7.5},        {',', '.', "2024-03-01 10:00,x,1234.5", 1234.5},
        {',', ' ', "2024-03-01 10:00;x;7,5", 7.5},        {'.', ',', "2024-03-01 10:00,x,\"1,250\"", 1250},
        {',', '.', "2024-03-01 10:00;x;1.234,5", 1234.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.decimal) + " " + c.line);
        LocaleProfile profile;
        profile.decimal = c.decimal;
        profile.thousands = c.thousands;
        site.records.clear();
        SetLocale(profile);
        // The delimiter follows the line: a semicolon if it holds one, so that the decimal comma
        // stays in its field, and otherwise a comma.
        const bool imported =
            Run(Definition({"O5~1~Col3~R1"}, std::string("DELIMIT~0~") +
                                                 (std::string(c.line).find(';') != std::string::npos ? ";" : ",")),
                Lines({"h", c.line}));
        SetLocale(LocaleProfile{});
        ASSERT_TRUE(imported);
        ASSERT_EQ(site.records.size(), 1u);
        EXPECT_EQ(site.Value(0, "R1"), c.expected);
    }
}

TEST_F(RunTest, CheckOfSeveralSitesSummarisesTheFiles) {
    // The counts are emptied here and then add up over the two InitialiseImport calls that follow,
    // one for each site checked.
    engine.ImportClear();
    engine.SetImportDefinitionFile("");
    engine.SetInputFile(program.WriteFile("import/data.csv", Hourly(2)));
    // The first site has no definition but a good data file. The check fails, yet a single site
    // gives no summary.
    EXPECT_FALSE(engine.InitialiseImport());
    EXPECT_EQ(engine.Message(), "");
    // Forty-eight Gs put the H, a 1, at place 49, which marks this site as automatic.
    site.options = std::string(48, 'G') + "H";
    engine.SetImportDefinitionFile(program.WriteFile("Shared/import/def.ipt", Definition({})));
    engine.SetInputFile(program.Home() + "gone.csv");
    EXPECT_FALSE(engine.InitialiseImport());
    // The second site has a definition but its data file is gone, so the totals mix both: one
    // definition good and one not given, one data file good and one missing. Only the second site
    // is automatic, and it lacks a file, so both automatic counts are 1.
    EXPECT_EQ(engine.Message(),
              "Sites checked: 2\r\n --file.ipt: ok= 1 no file= 1 :file not exist= 0\r\n --file.csv: ok= 1 no file= 0 "
              ":file not exist= 1\r\n --automatic import: 1\r\n  ---automatic, but no IPT or CSV: 1\r\n"
              "The data file " +
                  program.Home() + "gone.csv does not exist");
}

}  // namespace
}  // namespace terva
