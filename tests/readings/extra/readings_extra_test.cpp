/*
 * Exercises the table of extra rows from end to end: finding and adding rows, turning formulas
 * into points, reading values and sums by date, dragging points, and writing the rows to files.
 * Most tests fill the fake site's fields, calculate, and then compare the points or values with
 * figures worked out by hand. Points count from 1 while rows count from 0. The last test plugs the
 * rows into the formula evaluator, so that one row's formula reads another row.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "formulas/evaluate.h"
#include "formulas/formula_fakes.h"
#include "readings/extra/extra_fixture.h"
#include "support/decimal_comma.h"

namespace terva::test {

namespace {

double D(int y, int m, int d) { return DateSerial(y, m, d); }

// Splits at CR LF. A closing line end adds no empty last line, and a text without one still yields
// its last piece, because substr cuts the oversized length at the end of the text. An empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

}  // namespace

TEST_F(ExtraTest, ANewObjectHasTheSixFixedRows) {
    // NumExtras is the highest row index, not the number of rows: six rows give 5. Loops over the
    // table therefore run up to and including it.
    EXPECT_EQ(extra.NumExtras(), 5);
    const char* names[] = {"Upper", "Lower", "SiteET", "ScheduleET", "CropFactor", "Target"};
    const int codes[] = {11, 11, 10, 10, 0, 11};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(extra.ExtraName(row), names[row]);
        EXPECT_EQ(extra.VOMAFormatCode(row), codes[row]);
    }
    EXPECT_EQ(extra.VOMAFormatCode(6), 0);
    EXPECT_EQ(extra.VOMAFormatCode(-1), 0);
}

// The new row gets index 6, right after the fixed ones, and its name drops the file extension.
// Asking again with other letter case and another format returns the same row and leaves the count
// alone. A fixed row is found by its name, so "upper" is row 0.
TEST_F(ExtraTest, AddRowFindsARowByFormulaOrNameIgnoringCase) {
    EXPECT_EQ(extra.AddRow("CROP.RDI", "0.00"), 6);
    EXPECT_EQ(extra.ExtraName(6), "CROP");
    EXPECT_EQ(extra.NumExtras(), 6);
    EXPECT_EQ(extra.AddRow("crop.rdi", "#"), 6);
    EXPECT_EQ(extra.AddRow("upper", ""), 0);
    EXPECT_EQ(extra.NumExtras(), 6);
    // Indexes stay valid while the table grows past its spare slots.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(extra.AddRow("ET" + std::to_string(i) + "*2+1", ""), 7 + i);
    EXPECT_EQ(extra.ExtraName(6), "CROP");
    EXPECT_EQ(extra.Formula(13), "ET6*2+1");
}

TEST_F(ExtraTest, SimpleLimitsGiveTwoPointsAndTheTargetBetweenThem) {
    site.fields = {{"UPPER", "90"}, {"LOWER", "50"}};
    ASSERT_TRUE(extra.CalculateAll("test"));
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_Upper), ExtraStyle_Simple);
    ASSERT_EQ(extra.Points(ExtraRow_Target), 2);
    EXPECT_DOUBLE_EQ(extra.XData(ExtraRow_Target, 1), site.start);
    EXPECT_DOUBLE_EQ(extra.XData(ExtraRow_Target, 2), site.end);
    // The target is the middle of the two limits, (90 + 50) / 2 = 70, at both ends of the season.
    EXPECT_DOUBLE_EQ(extra.YData2(ExtraRow_Target, 1), 70);
    EXPECT_DOUBLE_EQ(extra.YData2(ExtraRow_Target, 2), 70);
    // The dates lie before, inside and after the season; a limit holds its value beyond both of
    // its points.
    for (const double date : {D(2020, 1, 1), D(2023, 12, 25) + 0.3, D(2030, 1, 1)}) {
        EXPECT_DOUBLE_EQ(extra.YValueByDate(ExtraRow_Lower, date), 50);
    }
    // An empty field leaves its row without a style or points.
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_CropFactor), ExtraStyle_None);
    EXPECT_EQ(extra.Points(ExtraRow_CropFactor), 0);
    EXPECT_DOUBLE_EQ(extra.YValueByDate(ExtraRow_CropFactor, site.start), 0);
}

TEST_F(ExtraTest, AComplexRowHasOnePointADay) {
    site.end = site.start + 150;
    const int row = extra.AddRow("2*3+1", "");
    ASSERT_TRUE(extra.CalculateExtra(row, "test"));
    EXPECT_EQ(extra.FormulaStyle(row), ExtraStyle_Complex);
    // Day p of the season is start + p - 1, so the last of the 150 points is at start + 149 and
    // the end date itself gets none.
    ASSERT_EQ(extra.Points(row), 150);
    for (const int p : {1, 2, 75, 150}) {
        EXPECT_DOUBLE_EQ(extra.XData(row, p), site.start + p - 1);
        EXPECT_DOUBLE_EQ(extra.YData2(row, p), 7);
    }
    // A season that does not end after it starts gives no points.
    site.end = site.start;
    ASSERT_TRUE(extra.CalculateExtra(row, "test"));
    EXPECT_EQ(extra.Points(row), 0);
}

// The file has a first line of its own and then nine pairs from "20,1" to "180,9". Point p comes
// from pair p, so its DWUPoint and its value are both p. The row also becomes draggable.
TEST_F(ExtraTest, ASeasonFileRowHasOnePointPerFileRow) {
    std::string text = "0\r\n";
    for (int i = 1; i <= 9; ++i) text += std::to_string(i * 20) + "," + std::to_string(i) + "\r\n";
    program.WriteFile("Shared/CROP.RDI", text);
    site.fields["RDIFACTOR"] = "CROP.RDI";
    ASSERT_TRUE(extra.CalculateExtra(ExtraRow_CropFactor, "test"));
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_CropFactor), ExtraStyle_RDI);
    EXPECT_TRUE(extra.Draggable(ExtraRow_CropFactor));
    ASSERT_EQ(extra.Points(ExtraRow_CropFactor), 9);
    for (int p = 1; p <= 9; ++p) {
        EXPECT_EQ(extra.Row(ExtraRow_CropFactor).PointData[static_cast<std::size_t>(p)].DWUPoint, p);
        EXPECT_DOUBLE_EQ(extra.YData2(ExtraRow_CropFactor, p), p);
    }
}

// Which changes of the current site make every row be worked out again at
// the next calculation: a row calculated then is clean again, the others
// stay marked until they are calculated.
TEST_F(ExtraTest, ChangesOfTheSiteMarkEveryRowForRecalculation) {
    // The apply step runs after a full calculation, when no row is marked any longer. The changed
    // FULL differs by only 1e-9, so the comparison must not round or allow a tolerance.
    const struct {
        const char* change;
        std::function<void(FakeExtraSite&)> apply;
        bool marks;
    } cases[] = {
        {"nothing", [](FakeExtraSite&) {}, false},
        {"season", [](FakeExtraSite& s) { s.season = 3; }, true},
        {"site", [](FakeExtraSite& s) { s.site = 8; }, true},
        {"FULL by 1e-9", [](FakeExtraSite& s) { s.fields["FULL"] = "120.000000001"; }, true},
        {"REFILL", [](FakeExtraSite& s) { s.fields["REFILL"] = "81"; }, true},
        {"PWP", [](FakeExtraSite& s) { s.fields["PWP"] = "39"; }, true},
        {"season end later", [](FakeExtraSite& s) { s.end += 1; }, true},
        {"season end earlier", [](FakeExtraSite& s) { s.end -= 1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from a new site and a new table, so a mark left by one case cannot
        // reach the next. Assigning to the member keeps its address, which the fixture's site
        // source hands out.
        site = FakeExtraSite{};
        site.fields = {{"UPPER", "90"}, {"LOWER", "50"},  {"RDIFACTOR", "1"},
                       {"FULL", "120"}, {"REFILL", "80"}, {"PWP", "40"}};
        CReadingsExtra rows;
        const int added = rows.AddRow("2*3+1", "");
        ASSERT_TRUE(rows.CalculateAll("test"));
        for (int r = 0; r <= rows.NumExtras(); ++r) ASSERT_FALSE(rows.Row(r).CalculateRequired) << r;
        c.apply(site);
        // Calculating a single row is enough to notice the change and mark the whole table. This
        // row is clean again afterwards, which is why index 4 is absent from the loop over the
        // other rows.
        ASSERT_TRUE(rows.CalculateExtra(ExtraRow_CropFactor, "test"));
        EXPECT_FALSE(rows.Row(ExtraRow_CropFactor).CalculateRequired);
        for (int r : {0, 1, 2, 3, 5, added}) EXPECT_EQ(rows.Row(r).CalculateRequired, c.marks) << r;
        // The earlier end is taken over: the Complex row ends there.
        ASSERT_TRUE(rows.CalculateExtra(added, "test"));
        // The default season runs from 1 October 2023 to 30 April 2024, which is 212 days. The row
        // has 213 points with the later end and 211 with the earlier one, even though the earlier
        // end marked no rows.
        EXPECT_EQ(rows.Points(added), static_cast<int>(site.end - site.start));
    }
}

TEST_F(ExtraTest, RowsAddedOrAskedForBeforeAnyCalculation) {
    // A formula row added before any calculation knows no season yet.
    const int complex = extra.AddRow("2*3+1", "");
    // The style is known as soon as the row is added, but the points wait for the first
    // calculation, which brings in the season.
    EXPECT_EQ(extra.FormulaStyle(complex), ExtraStyle_Complex);
    EXPECT_EQ(extra.Points(complex), 0);
    ASSERT_TRUE(extra.CalculateExtra(complex, "test"));
    EXPECT_EQ(extra.Points(complex), static_cast<int>(site.end - site.start));
    // An empty formula adds nothing: it finds the first row without one.
    CReadingsExtra fresh;
    EXPECT_EQ(fresh.AddRow("", ""), ExtraRow_Upper);
    EXPECT_EQ(fresh.NumExtras(), 5);
    site.fields = {{"UPPER", "90"}, {"LOWER", "50"}, {"RDIFACTOR", "1"}};
    site.siteDWU = "2";
    site.scheduleDWU = "3";
    ASSERT_TRUE(fresh.CalculateAll("test"));
    // The calculation has given the first five rows their formulas from the site. The target has
    // none of its own, so it is now the first row without a formula.
    EXPECT_EQ(fresh.AddRow("", ""), ExtraRow_Target);
    EXPECT_EQ(fresh.NumExtras(), 5);
}

// A scenario that cannot be set up is not an error: the calculation answers true, the row keeps
// the forecast style, and no message is shown.
TEST_F(ExtraTest, AForecastScheduleRowWithoutAScenarioHasNoPoints) {
    site.scheduleDWU = "ET1";
    site.scheduleSource = "FORECAST";
    forecast.points.clear();
    EXPECT_TRUE(extra.CalculateExtra(ExtraRow_ScheduleDWU, "test"));
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_ScheduleDWU), ExtraStyle_Forecast);
    EXPECT_EQ(extra.Points(ExtraRow_ScheduleDWU), 0);
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

// The menu, date and season-file style calls change nothing on a row that
// is no season-file row; a row outside the table is an error to the caller.
TEST_F(ExtraTest, MenuDateAndStyleCallsLeaveOtherRowsAlone) {
    site.fields = {{"UPPER", "90"}, {"LOWER", "50"}};
    ASSERT_TRUE(extra.CalculateAll("test"));
    for (int r = 0; r <= extra.NumExtras(); ++r) {
        EXPECT_FALSE(extra.ConfigureMenu(r, 1, nullptr)) << r;
        // The date asked for differs from the point's own, so the check of XData further down
        // would show a move.
        EXPECT_FALSE(extra.SetDate(r, 1, site.start + 3)) << r;
    }
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_Upper), ExtraStyle_Simple);
    // Style 0 is what a row without a season file answers, both before and after the attempt to
    // set 3.
    EXPECT_EQ(extra.RDIStyle(ExtraRow_Upper, 1), 0);
    extra.SetRDIStyle(ExtraRow_Upper, 1, 3);
    EXPECT_EQ(extra.RDIStyle(ExtraRow_Upper, 1), 0);
    EXPECT_DOUBLE_EQ(extra.XData(ExtraRow_Upper, 1), site.start);
    EXPECT_DOUBLE_EQ(extra.YData2(ExtraRow_Upper, 1), 90);
    // Row 6 is the first index past the table and -1 the one before it. Both throw, unlike the
    // valid rows above, which just answer false.
    EXPECT_THROW(extra.ConfigureMenu(6, 1, nullptr), VbError);
    EXPECT_THROW(extra.SetDate(-1, 1, site.start), VbError);
}

// The line climbs from 20 to 40 over 20 days, one unit a day, so 20 June gives 30 and noon on 15
// June gives 25.5. Before the first point the value stays 20 and after the last one 40.
TEST_F(ExtraTest, ValuesByDateFollowThePolyline) {
    const int row = RowOf({{D(2023, 6, 10), 20}, {D(2023, 6, 30), 40}});
    const struct {
        double date;
        double value;
    } cases[] = {{D(2023, 6, 20), 30}, {D(2023, 6, 1), 20},  {D(2023, 7, 5), 40},
                 {D(2023, 6, 10), 20}, {D(2023, 6, 30), 40}, {D(2023, 6, 15) + 0.5, 25.5}};
    // Each date is first asked of a table of its own, so the answer cannot lean on an earlier
    // lookup.
    for (const auto& c : cases) {
        CReadingsExtra alone;
        ExtraSiteSource() = [this]() -> IExtraSite* { return &site; };
        const int r = alone.AddRow("ET1", "");
        ASSERT_TRUE(alone.CalculateExtra(r, "test"));
        EXPECT_DOUBLE_EQ(alone.YValueByDate(r, c.date), c.value) << c.date;
    }
    // The same dates in one run, rising and falling, give the same values.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(extra.YValueByDate(row, c.date), c.value) << c.date;
    // Going through the dates backwards shows that the result does not depend on the date asked
    // for just before.
    for (int i = 5; i >= 0; --i) EXPECT_DOUBLE_EQ(extra.YValueByDate(row, cases[i].date), cases[i].value);
}

// Methods 0 and 1 give the sum here and method 2 the mean per day. For 20 days from 20 June, the
// first ten average 35 and give 350, the next ten stay at 40 and give 400; that is 750, or 37.5 a
// day. For 6 days from 6 June it is 4 * 20 + 2 * 21 = 122. A span of no days has the mean 0.
TEST_F(ExtraTest, AggregatesIntegrateThePolyline) {
    const int row = RowOf({{D(2023, 6, 10), 20}, {D(2023, 6, 30), 40}});
    const struct {
        double start;
        double days;
        int method;
        double result;
    } cases[] = {
        {D(2023, 6, 20), 20, 1, 750}, {D(2023, 6, 20), 20, 2, 37.5},
        {D(2023, 6, 6), 6, 0, 122},   {D(2023, 6, 1), 5, 2, 20},
        {D(2023, 7, 2), 4, 0, 160},   {D(2023, 6, 30), 4, 0, 160},
        {D(2023, 6, 5), 5, 0, 100},   {D(2023, 6, 10), 20, 2, 30},
        {D(2023, 6, 20), 0, 2, 0},    {D(2023, 6, 20) + 0.25, 1.5, 0, 1.5 * (30.25 + 0.75)},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(extra.YValueAggregateByDate(row, c.start, c.days, c.method), c.result)
            << c.start << " " << c.days;
    }
    // Working out a sum must leave the row's own points as they were.
    EXPECT_EQ(extra.Points(row), 2);
    EXPECT_DOUBLE_EQ(extra.YData2(row, 1), 20);
    EXPECT_TRUE(program.Messages().shown.empty());
    // A row without points adds up to nothing, whatever its scratch holds.
    EXPECT_DOUBLE_EQ(extra.YValueAggregateByDate(ExtraRow_Target, D(2023, 6, 1), 7, 0), 0);
}

TEST_F(ExtraTest, AForecastScheduleRowIsReadByWholeDay) {
    site.siteDWU = "2";
    site.scheduleDWU = "ET1";
    site.scheduleSource = "FORECAST";
    // The events lie at noon and 12 June is missing. A lookup compares whole days and does not
    // interpolate: 11 June at 0.9 of the day is still 4, not something between 4 and 6.
    forecast.points = {
        {D(2023, 6, 10) + 0.5, 3}, {D(2023, 6, 11) + 0.5, 4}, {D(2023, 6, 13) + 0.5, 6}, {D(2023, 6, 14) + 0.5, 7}};
    ASSERT_TRUE(extra.CalculateExtra(ExtraRow_HistoricalDWU, "test"));
    ASSERT_TRUE(extra.CalculateExtra(ExtraRow_ScheduleDWU, "test"));
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_ScheduleDWU), ExtraStyle_Forecast);
    EXPECT_EQ(extra.Points(ExtraRow_ScheduleDWU), 4);
    EXPECT_DOUBLE_EQ(extra.YValueByDate(ExtraRow_ScheduleDWU, D(2023, 6, 11) + 0.9), 4);
    EXPECT_DOUBLE_EQ(extra.YValueByDate(ExtraRow_ScheduleDWU, D(2023, 6, 13) + 0.6), 6);
    // A day the scenario lacks takes the day before and says so in the trace.
    EXPECT_DOUBLE_EQ(extra.YValueByDate(ExtraRow_ScheduleDWU, D(2023, 6, 12) + 0.2), 4);
    EXPECT_TRUE(program.Traced("CExtraData", "no forecast for"));
    EXPECT_TRUE(program.Messages().shown.empty());
    // Past the last event the site's own water use carries on.
    EXPECT_DOUBLE_EQ(extra.YValueByDate(ExtraRow_ScheduleDWU, D(2023, 6, 20)), 2);
}

TEST_F(ExtraTest, DraggingASimpleLimitRewritesTheSiteField) {
    site.fields = {{"UPPER", "90"}, {"LOWER", "45"}};
    ASSERT_TRUE(extra.CalculateAll("test"));
    std::string date = "unchanged", value, caption;
    // Asking for the new point only prepares texts: the value with two decimals and a caption that
    // still shows the old formula. Nothing reaches the site until SavePoint. The date text stays
    // untouched because a limit has no date of its own to move.
    EXPECT_TRUE(extra.GetNewPoint(ExtraRow_Lower, 1, site.start, 48, date, value, caption));
    EXPECT_EQ(value, "48.00");
    EXPECT_EQ(caption, "Lower=45");
    EXPECT_EQ(date, "unchanged");
    EXPECT_EQ(extra.GetAdjustedFormula(ExtraRow_Lower, 1, site.start, 48), "48.00");
    ASSERT_TRUE(extra.SavePoint(ExtraRow_Lower, 1, site.start, 48));
    EXPECT_EQ(site.fields["LOWER"], "48.00");
    ASSERT_TRUE(extra.CalculateAll("test"));
    EXPECT_DOUBLE_EQ(extra.YValueByDate(ExtraRow_Lower, site.start), 48);
    // The recalculated target follows the dragged limit: (90 + 48) / 2 = 69.
    EXPECT_DOUBLE_EQ(extra.YData2(ExtraRow_Target, 1), 69);
}

// The result is the site's own answer to the write. A refused write returns false yet is still
// logged once, with the value as "4.00". The added row and the target have no place in the site,
// so they return false without trying to write.
TEST_F(ExtraTest, SavingAPointAnswersWhatTheSiteStored) {
    site.fields = {{"UPPER", "90"}};
    site.siteDWU = "3";
    const int added = extra.AddRow("5", "");
    ASSERT_TRUE(extra.CalculateAll("test"));
    const struct {
        int row;
        bool fail;
        bool saved;
        const char* field;
    } cases[] = {
        {ExtraRow_HistoricalDWU, false, true, "<site ET>"},
        {ExtraRow_Upper, true, false, "UPPER"},
        {added, false, false, nullptr},  // no field holds an added row
        {ExtraRow_Target, false, false, nullptr},
    };
    for (const auto& c : cases) {
        site.writes.clear();
        site.writesFail = c.fail;
        EXPECT_EQ(extra.SavePoint(c.row, 1, site.start, 4), c.saved) << c.row;
        if (c.field) {
            ASSERT_EQ(site.writes.size(), 1u);
            EXPECT_EQ(site.writes[0].first, c.field);
            EXPECT_EQ(site.writes[0].second, "4.00");
        } else {
            EXPECT_TRUE(site.writes.empty());
        }
    }
}

TEST_F(ExtraTest, InformationTextsNameTheRowAndItsFormula) {
    site.fields = {{"UPPER", "90"}};
    site.scheduleDWU = "GDWU*1.1";
    site.scheduleSource = "CROP";
    ASSERT_TRUE(extra.CalculateExtra(ExtraRow_Upper, "test"));
    // The result is not checked; the text expected next is built from the row's name, its formula
    // and the source.
    extra.CalculateExtra(ExtraRow_ScheduleDWU, "test");
    EXPECT_EQ(extra.ExtraInfo(ExtraRow_ScheduleDWU), "ScheduleET [GDWU*1.1 (from CROP)]");
    EXPECT_EQ(extra.ExtraInfo(ExtraRow_Upper), "Upper [90]");
    EXPECT_EQ(extra.ExtraInfo(-1), "");
    EXPECT_EQ(extra.ExtraInfo(6), "");
    EXPECT_EQ(extra.PointInfo(ExtraRow_Upper, 0), "");
    // The row has two points, so 3 is the first number past them and 0 the one before them. Both
    // give an empty text.
    EXPECT_EQ(extra.PointInfo(ExtraRow_Upper, 3), "");
    const std::string info = extra.PointInfo(ExtraRow_Upper, 1);
    EXPECT_EQ(info.rfind("Upper [90] = ", 0), 0u) << info;
    // A limit holds for the whole season, so its text names no date.
    EXPECT_EQ(info.find(" on "), std::string::npos) << info;
}

// Without a calculation the files still get their six heading lines, with season and site written
// as 0. The file name already carries the current site, 7. After the calculation the limit's two
// points follow, which makes eight lines.
TEST_F(ExtraTest, OutputFilesHoldTheRowsContext) {
    ASSERT_TRUE(extra.OutputExtras());
    const char* names[] = {"Upper", "Lower", "SiteET", "ScheduleET", "CropFactor", "Target"};
    for (const char* name : names) {
        const auto lines = Lines(ReadFile(program.Home() + "7_" + name + ".csv"));
        ASSERT_EQ(lines.size(), 6u) << name;
        EXPECT_EQ(lines[0], name);
        EXPECT_EQ(lines[1], "SeasonID=,0,SiteID=,0");
        EXPECT_EQ(lines[5], "Point, DWUPoint, Date, Value");
    }
    site.fields = {{"UPPER", "55"}};
    ASSERT_TRUE(extra.CalculateAll("test"));
    ASSERT_TRUE(extra.OutputExtra(ExtraRow_Upper));
    const auto lines = Lines(ReadFile(program.Home() + "7_Upper.csv"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "SeasonID=,2,SiteID=,7");
    EXPECT_EQ(lines[4], "Formula,1:Source=,,55");
    // The line starts with the point number and its DWUPoint, which is 0 for a limit.
    EXPECT_EQ(lines[6].substr(0, 6), "1, 0, ");
    EXPECT_EQ(lines[6].substr(lines[6].size() - 8), ", 55.000");
}

// The file is comma separated: a figure holds no comma of its own, no
// thousands mark and no decimal comma under a language that writes one.
TEST_F(ExtraTest, AnOutputFilesFiguresHoldNoCommaUnderAnyLanguage) {
    const LocaleProfile usual = Locale();
    const test::LocaleRestored restore(usual);
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
        SetLocale(comma ? test::DecimalComma(usual, ' ') : usual);
        site.fields = {{"UPPER", "1234.5"}};
        ASSERT_TRUE(extra.CalculateAll("test"));
        ASSERT_TRUE(extra.OutputExtra(ExtraRow_Upper));
        const auto lines = Lines(ReadFile(program.Home() + "7_Upper.csv"));
        ASSERT_GE(lines.size(), 7u);
        // Fields are counted as commas plus one. A point line has four: point, DWUPoint, date and
        // value. Written as 1234,500 the value would make a fifth and shift every column after it.
        const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
        EXPECT_EQ(fields(lines[3]), 6) << lines[3];
        EXPECT_EQ(fields(lines[6]), 4) << lines[6];
        EXPECT_EQ(lines[6].substr(lines[6].size() - 10), ", 1234.500");
    }
}

// A row's name comes from its formula and may hold path characters. Joined as it stands, "a/b"
// would lead into a subfolder, so the file name has to be built without them for the parent to
// remain the program folder.
TEST_F(ExtraTest, AnOutputFileStaysInTheProgramFolder) {
    for (const char* formula : {"a/b", "../x", ".."}) {
        const int row = extra.AddRow(formula, "");
        const std::filesystem::path file = extra.OutputFileName(row);
        EXPECT_EQ(file.parent_path().string() + "/", program.Home()) << formula;
        EXPECT_NE(file.filename().string().find('_'), std::string::npos);
        EXPECT_TRUE(extra.OutputExtra(row));
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
}

TEST_F(ExtraTest, AFileThatCannotBeWrittenIsReportedOnce) {
    // A folder in the place of every file: no row can be written.
    for (const char* name : {"Upper", "Lower", "SiteET", "ScheduleET", "CropFactor", "Target"}) {
        program.WriteFile(std::string("7_") + name + ".csv/keep", "x");
    }
    EXPECT_FALSE(extra.OutputExtras());
    // Six rows fail but one message appears, and it names row 0, the first to fail.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("OutputExtra:0"), std::string::npos)
        << program.Messages().shown[0].text;
    EXPECT_EQ(ReadFile(program.Home() + "7_Upper.csv/keep"), "x");
}

// A bad Upper formula ends the whole run: Lower stays without style and points although its 50 is
// valid. The failure shows in the result only, with no message box.
TEST_F(ExtraTest, AnUpperFormulaThatCannotBeClassifiedStopsTheCalculation) {
    site.fields = {{"UPPER", "90+*"}, {"LOWER", "50"}};
    EXPECT_FALSE(extra.CalculateAll("test"));
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_Upper), ExtraStyle_None);
    EXPECT_EQ(extra.Points(ExtraRow_Lower), 0);
    EXPECT_EQ(extra.FormulaStyle(ExtraRow_Lower), ExtraStyle_None);
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

TEST_F(ExtraTest, AnUnknownRowNumberInADayLoopIsReportedOnce) {
    site.fields = {{"UPPER", "90"}, {"LOWER", "50"}};
    // Nothing has been calculated before this, so asking for a value must bring the rows up to
    // date by itself. Row 99 does not exist and reads as 0 on each of the 365 days, while the
    // report comes once and not once a day.
    for (int day = 0; day < 365; ++day) EXPECT_DOUBLE_EQ(extra.YValueByDate_gop("99", site.start + day), 0);
    int reports = 0;
    for (const auto& m : program.Messages().shown) reports += m.text.find("YValueByDate_gop") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // Names ignore case; a text that is neither name nor number is the Upper row.
    EXPECT_DOUBLE_EQ(extra.YValueByDate_gop("lower", site.start), 50);
    EXPECT_DOUBLE_EQ(extra.YValueByDate_gop("1", site.start), 50);
    EXPECT_DOUBLE_EQ(extra.YValueByDate_gop("nothing", site.start), 90);
}

}  // namespace terva::test

namespace terva::test {

namespace {

// The current store as formulas see it: its extra rows are these.
class ExtraStore : public FakeReadings {
public:
    // Only a reference is kept, so the table must live longer than this store.
    explicit ExtraStore(CReadingsExtra& rows) : rows_(rows) {}
    double ExtraValueByDate(std::string_view row, double date) override { return rows_.ValueByDate(row, date); }

private:
    CReadingsExtra& rows_;
};

}  // namespace

// The outer formula reads row 7 for every day of its own calculation, so one calculation runs
// inside another. Each outer day is 7 + 1 = 8.
TEST_F(ExtraTest, ARowReadByAnotherRowsFormulaLeavesThatCalculationIntact) {
    site.end = site.start + 30;
    ExtraStore store(extra);
    FormulaSources sources = VQ().Sources();
    // The sources are taken over as they are and only the readings are replaced, so the formula's
    // row lookup reaches the table under test.
    sources.readings = &store;
    VQ().SetSources(sources);
    const int outer = extra.AddRow("YVALUEBYDATE(45200, 7)+1", "");
    const int inner = extra.AddRow("2*3+1", "");
    // The outer formula names this row by its number, so any other index would make it read a
    // different row.
    ASSERT_EQ(inner, 7);
    const double date = 123.25;
    VQ().SetCurrentDate(date);
    // The inner row is calculated for the first time inside the outer one's
    // first day, and again whenever the outer formula reads it.
    ASSERT_TRUE(extra.CalculateExtra(outer, "test"));
    ASSERT_EQ(extra.Points(outer), 30);
    for (int p = 1; p <= 30; ++p) {
        EXPECT_DOUBLE_EQ(extra.YData2(outer, p), 8) << p;
        // The dates are checked along with the values, because the nested calculation steps
        // through days of its own and must not shift the outer row's.
        EXPECT_DOUBLE_EQ(extra.XData(outer, p), site.start + p - 1);
    }
    EXPECT_EQ(extra.Points(inner), 30);
    // A formula run that reads a row gets its own date back.
    VQ().SetCurrentDate(date);
    EXPECT_DOUBLE_EQ(store.ExtraValueByDate("7", site.start), 7);
    // Reading a row moves the evaluator's date while it works, so it has to be put back to 123.25
    // for the formula that asked.
    EXPECT_DOUBLE_EQ(VQ().CurrentDate(), date);
}

}  // namespace terva::test
