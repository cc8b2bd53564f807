// The rows of the schedule on the five-site season: the date window they
// share, each row's band, scales and gain cells, the cells' texts and
// colours, the diagram drawn inside its cell, the legend and the totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "schedule/schedule_prediction.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"

namespace terva::test {
namespace {

double At(int day, int month, int year, double hours = 0) { return DateSerial(year, month, day) + hours / 24; }

class ScheduleRowsTest : public ScheduleWindowTest {
protected:
    // Through the site register, which keeps the season's sites in memory.
    static void SiteField(int site, const std::string& field, double value) {
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        Seasons().Sites().SaveField(field, Variant(value));
    }
    // Site 1 made a flood site of 2 ha pumping 100 kl an hour, the window
    // loaded over every site; r is the site's row.
    ScheduleWindowLogic& LoadFloodSite(std::int32_t& r) {
        SiteField(1, "AREA", 2);
        SiteField(1, "WATERVOL", 100);
        SiteField(1, "WATERTIME", 1.0 / 24);
        SiteField(1, "MethodID", 1);
        ScheduleWindowLogic& w = Load();
        w.LetWhereID(kWhereAll, 0);
        r = 1;
        while (w.Record(r).SiteID != 1) ++r;
        return w;
    }
    // A row of the window made ready by hand: an 80-pixel row whose band
    // runs from 20 to 60 in a diagram from x 100 to 400 over 30 days.
    ScheduleRecord& ReadyRow(ScheduleWindowLogic& w, std::int32_t r) {
        ScheduleRecord& rec = w.MutableRecords().at(static_cast<std::size_t>(r));
        if (!rec.Work) rec.Work = std::make_shared<RecordPrediction>();
        rec.Top = 0;
        rec.Bottom = 80;
        rec.BandTop = 20;
        rec.BandBottom = 60;
        rec.AmountScale.SetOriginalScale(0, 0, 99, 50);
        rec.AmountScale.SetAnswerScale(0, 60, 99, 20, "Amount?");  // 0.8 px per mm
        w.fl_ScheduleLeft = 100;
        w.fl_ScheduleRight = 400;
        w.fl_ScheduleWidth = 300;
        w.fd_ScheduleStartDate = At(1, 3, 2026);
        w.fd_ScheduleEndDate = At(31, 3, 2026);
        w.DateScale.SetOriginalScale(w.fd_ScheduleStartDate, 0, w.fd_ScheduleEndDate, 99);
        w.DateScale.SetAnswerScale(100, 0, 400, 99, "PPDate");  // 10 px a day
        w.Gains().Initialise(static_cast<long>(w.fd_ScheduleStartDate), static_cast<long>(w.fd_ScheduleEndDate),
                             w.RecordCount());
        w.fb_DateWindowReady = true;
        return rec;
    }
    // Gains of the row's schedule prediction, after the starting state.
    static void Gains(ScheduleRecord& rec, const std::vector<PredictGain>& gains, int firstIrrigation = 0) {
        PredictRecord& p = rec.Work->Predict.MutableRecord(3);
        p.Gains.assign(gains.size() + 1, PredictGain{});
        std::copy(gains.begin(), gains.end(), p.Gains.begin() + 1);
        p.LastGain = static_cast<int>(gains.size());
        p.FirstIrrigation = firstIrrigation;
        rec.Work->Predict.SetWhichPrediction(3);
    }
    static PredictGain Gain(int type, double start, double end, double amount) {
        PredictGain g;
        g.GainType = type;
        g.ScheduleDate = start;
        g.PredictDate = start;
        g.EndDate = end;
        g.DeliverAmount = amount;
        return g;
    }
    draw::RecordingDevice& Pane(int pane) { return *view.panes.at(static_cast<std::size_t>(pane)); }
    static std::vector<std::string> Ops(const draw::RecordingDevice& d, std::string_view op) {
        std::vector<std::string> out;
        for (const auto& c : d.Calls()) {
            if (c.op == op) out.push_back(c.args);
        }
        return out;
    }
    // Every site's row, a pump limit of 30 and the rates' labels shown, the
    // rates strip drawn on pane 5.
    ScheduleWindowLogic& RatesStrip() {
        ScheduleWindowLogic& w = Load();
        w.LetWhereID(kWhereAll, 0);
        options->SetValue(0, 30);
        options->SetShowLabel(0, true);
        ReadyRow(w, 1);
        w.fi_PumpRatesCanvas = 5;
        w.fl_RatesHeight = 200;
        w.fi_HalfCm = 19;
        return w;
    }
};

TEST_F(ScheduleRowsTest, DateWindowFromPreviousReadingsToTheDayAfterTheLatestScheduleDate) {
    for (int site = 1; site <= 5; ++site) SiteField(site, "PrevDate", At(12, 1, 2026, 8));
    SiteField(2, "PrevDate", At(10, 1, 2026, 14 + 20.0 / 60));
    SiteField(4, "ScheduleDate", At(22, 1, 2026, 16.75));
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    ScheduleWindowLogic& w = Load();
    w.LetWhereID(kWhereAll, 0);
    const long current = Seasons().Sites().CurrentRID();
    options->ChooseFromDate(1);
    options->ChooseToDate(0);
    ASSERT_TRUE(w.fb_DateWindowReady);
    EXPECT_DOUBLE_EQ(w.fd_ScheduleStartDate, At(10, 1, 2026));
    EXPECT_NEAR(w.fd_ScheduleEndDate, At(23, 1, 2026, 23 + 59.0 / 60), 1e-9);
    // The last day column is the end's own day: 23:59 is no day more.
    EXPECT_DOUBLE_EQ(w.Gains().PeriodDate(w.Gains().PeriodsCount()), At(23, 1, 2026));
    // Drawing every row left the user's site current.
    EXPECT_EQ(Seasons().Sites().CurrentRID(), current);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ScheduleRowsTest, NoScheduleDateAnywhereIsOneStatusTextNotABoxPerRedraw) {
    ScheduleWindowLogic& w = Load();
    options->ChooseToDate(0);
    w.RefreshAll();
    w.RefreshAll();
    EXPECT_TRUE(w.fb_DateWindowReady);
    EXPECT_NEAR(w.fd_ScheduleEndDate - w.fd_ScheduleStartDate, 20, 1e-9);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ScheduleRowsTest, ALayoutWithoutADiagramLeavesThePanesAlone) {
    program.WriteFile(
        "Reports/SCHEDULE.SPT",
        " 1 ,0,REPORTTITLE,Plain, 1 \n 1 ,0,FIXEDCOLUMN, 1 \n 1 ,1,Text,NAME, 3 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site\n");
    SaveSharedSetting("Schedule", "ScreenLayoutName", Variant("Plain"));
    ScheduleWindowLogic& w = Load();
    w.fi_ScheduleCanvas = 9;
    w.fi_PumpRatesCanvas = 9;
    EXPECT_FALSE(w.ScheduleControlInitialise());
    EXPECT_EQ(w.fi_ScheduleColumn, 0);
    EXPECT_EQ(w.fi_ScheduleCanvas, 9);
    EXPECT_EQ(w.fi_PumpRatesCanvas, 9);
    // Nothing of the diagram or the totals is drawn.
    Pane(5).ClearLog();
    w.PlotTotals();
    EXPECT_TRUE(Pane(5).Calls().empty());
}

TEST_F(ScheduleRowsTest, ARowsBandDripFactorAndRainScale) {
    SiteField(1, "DripDays", 4);
    SiteField(2, "DripDays", -2);
    ScheduleWindowLogic& w = Load();
    w.LetWhereID(kWhereAll, 0);
    struct Case {
        int site;
        double factor;
    } const cases[] = {{1, 0.225}, {2, 1.0 / 7}};
    // A factor typed with a decimal comma is the same factor: "0,9" was 0.
    for (const char* typed : {"0.9", "0,9"}) {
        SCOPED_TRACE(typed);
        options->ChooseDripFactor(typed);
        w.fl_RowHeight = 80;
        w.fn_BandTopMargin = 0.25F;
        w.fn_BandBottomMargin = 0.25F;
        w.fi_RainScale = 0;
        w.fd_MaxRain = 40;
        for (const Case& c : cases) {
            std::int32_t r = 1;
            while (w.Record(r).SiteID != c.site) ++r;
            ASSERT_TRUE(Seasons().Sites().FindRID(c.site, false));
            w.InitialiseRecord(r);
            const ScheduleRecord& rec = w.Record(r);
            EXPECT_EQ(rec.Top, (r - 1) * 80);
            EXPECT_EQ(rec.BandTop, rec.Top + 20);
            EXPECT_EQ(rec.BandBottom, rec.Bottom - 20);
            EXPECT_NEAR(rec.DripFactor, c.factor, 1e-12) << c.site;
            // "Automatic" rain: the largest rain plus a fifth at the band's top.
            EXPECT_NEAR(rec.RainScale.OriginalY(rec.BandTop), 48, 1e-9);
        }
    }
}

TEST_F(ScheduleRowsTest, ARowIsPredictedOnceUntilWhatItReadsChanges) {
    ScheduleWindowLogic& w = Load();
    ASSERT_GE(w.RecordCount(), 1);
    // A read site: one never read has nothing to predict from.
    SiteField(w.Record(1).SiteID, "CRNTDATE", At(5, 3, 2026));
    ASSERT_TRUE(Seasons().Sites().FindRID(w.Record(1).SiteID, false));
    ScheduleRecord& rec = w.MutableRecords()[1];
    rec.Calculated = false;
    const auto before = w.PredictionRuns();
    w.InitialiseRecord(1);
    if (!rec.Calculated) GTEST_SKIP() << "the fixture's site has no extra rows to predict from";
    EXPECT_EQ(w.PredictionRuns() - before, 1);
    w.InitialiseRecord(1);
    EXPECT_EQ(w.PredictionRuns() - before, 1);
    // Another program writes to the season file: the row is predicted again.
    Run(season, "UPDATE SITES SET YEAR=1");
    w.InitialiseRecord(1);
    EXPECT_EQ(w.PredictionRuns() - before, 2);
    w.ForgetPredictions();
    w.InitialiseRecord(1);
    EXPECT_EQ(w.PredictionRuns() - before, 3);
}

// A row plans only what its own last run planned: when its site has lost
// its reading, or its run fails, nothing of the run before is left, and a
// site not read is not run at all, nor told of on the status line.
TEST_F(ScheduleRowsTest, ARowWithoutARunOfItsOwnPlansNothingOfTheRunBefore) {
    struct Case {
        const char* name;
        double readOn;
        int runs;
        bool told;
    } const cases[] = {
        {"the reading gone", 0, 0, false},
        {"read past the season's end", At(1, 1, 2030), 1, true},
    };
    ScheduleWindowLogic& w = Load();
    ASSERT_GE(w.RecordCount(), 1);
    const int site = w.Record(1).SiteID;
    ScheduleRecord& rec = w.MutableRecords()[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteField(site, "SEASONEND", At(30, 6, 2026));
        SiteField(site, "CRNTDATE", At(5, 3, 2026));
        w.ForgetPredictions();
        w.InitialiseRecord(1);
        ASSERT_TRUE(rec.Work);
        // What the run before planned.
        Gains(rec, {Gain(2, At(8, 3, 2026), At(8, 3, 2026), 56)}, 1);
        SiteField(site, "CRNTDATE", c.readOn);
        w.ForgetPredictions();
        view.status.clear();
        const auto before = w.PredictionRuns();
        w.InitialiseRecord(1);
        EXPECT_EQ(w.PredictionRuns() - before, c.runs);
        ASSERT_TRUE(rec.Work);
        CPredict& p = rec.Work->Predict;
        p.SetWhichPrediction(3);
        for (int g = 1; g <= p.GainCount(); ++g) EXPECT_NE(p.GainType(g), 2) << "gain " << g;
        EXPECT_EQ(view.status.find("Cannot calculate") != std::string::npos, c.told) << view.status;
    }
}

TEST_F(ScheduleRowsTest, GainCellsStandOnTheirScales) {
    ScheduleWindowLogic& w = Load();
    ASSERT_TRUE(Seasons().Sites().FindRID(w.Record(1).SiteID, false));
    ScheduleRecord& rec = ReadyRow(w, 1);
    rec.AmountScale.SetOriginalScale(0, 40, 99, 45);
    rec.AmountScale.SetAnswerScale(0, 60, 99, 20, "Amount?");  // 8 px per mm from 40 mm
    rec.DripFactor = 0.25;
    rec.RainScale.SetOriginalScale(w.fd_ScheduleStartDate, 0, w.fd_ScheduleEndDate, 10);
    rec.RainScale.SetAnswerScale(100, 60, 400, 20, "Rain");
    PredictGain irrigation = Gain(2, At(5, 3, 2026, 6), At(5, 3, 2026, 6), 25);
    irrigation.LowestAmount = 45;
    Gains(rec, {Gain(4, At(3, 3, 2026), At(4, 3, 2026), 3), irrigation, Gain(3, At(8, 3, 2026), At(8, 3, 2026), 0)});
    w.fi_IrrigationBlockStyle = 1;
    w.DoGainStuff(1);
    ASSERT_GE(rec.GainCells.size(), 4u);
    const GainCell& drip = rec.GainCells[1];
    EXPECT_EQ(drip.YBottom, 60);
    EXPECT_EQ(drip.YTop, 54);  // 3 mm x 8 px x 0.25
    EXPECT_EQ(drip.XStart, 120);
    EXPECT_EQ(drip.XEnd, 130);
    const GainCell& flood = rec.GainCells[2];
    EXPECT_EQ(flood.YBottom, w.AmountToY(1, 45));
    EXPECT_EQ(flood.YTop, w.AmountToY(1, 70));
    // A gain of no length: a 3-pixel box ending at its date.
    EXPECT_EQ(flood.XEnd, 142);
    EXPECT_EQ(flood.XStart, 139);
    const GainCell& rain = rec.GainCells[3];
    EXPECT_EQ(rain.YTop, rain.YBottom);
    EXPECT_EQ(rec.LastGainCell, 3);
}

TEST_F(ScheduleRowsTest, PeriodTotalsAddVolumesWhateverUnitsASiteShows) {
    // Shown in hours.
    std::int32_t r = 0;
    ScheduleWindowLogic& w = LoadFloodSite(r);
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(1, false));
    sites.SetSiteOption(58, 2);
    ScheduleRecord& rec = ReadyRow(w, r);
    Gains(rec, {Gain(2, At(5, 3, 2026), At(5, 3, 2026, 12), 10)});
    w.DoGainStuff(r);
    sites.DoAreaStuff();
    const double volume = sites.IrrigationQuantity(10, 1);
    ASSERT_GT(volume, 0);
    EXPECT_NE(rec.GainCells[1].Quantity, volume) << "the cell keeps the site's own units";
    EXPECT_NEAR(w.Gains().SiteVolume(r), volume, 1e-6);
    // Drawn again, the same totals.
    w.DoGainStuff(r);
    EXPECT_NEAR(w.Gains().SiteVolume(r), volume, 1e-6);
}

// A list of more than 32,767 sites: a row past it adds its deliveries to its
// own site of the totals, once however often it is worked out.
TEST_F(ScheduleRowsTest, ARowPast32767AddsToItsOwnTotals) {
    std::int32_t r = 0;
    ScheduleWindowLogic& w = LoadFloodSite(r);
    const std::int32_t row = 33000;
    std::vector<ScheduleRecord>& records = w.MutableRecords();
    records.resize(static_cast<std::size_t>(row) + 1);
    records[static_cast<std::size_t>(row)] = records[static_cast<std::size_t>(r)];
    records[static_cast<std::size_t>(row)].Work.reset();
    w.fi_RecordCount = row;
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    ScheduleRecord& rec = ReadyRow(w, row);
    Gains(rec, {Gain(2, At(5, 3, 2026), At(5, 3, 2026, 12), 10)});
    for (int again = 0; again < 2; ++again) w.DoGainStuff(row);
    const double volume = w.Gains().SiteVolume(row);
    EXPECT_GT(volume, 0);
    EXPECT_EQ(w.Gains().SiteVolume(32767), 0);
    EXPECT_EQ(w.Gains().NumGains(), 2);
    w.Gains().CalculateGrandTotals();
    EXPECT_DOUBLE_EQ(w.Gains().TotalVolume(), volume);
}

TEST_F(ScheduleRowsTest, RowColoursWithAndWithoutAlternateColours) {
    ScheduleWindowLogic& w = Load();
    w.LetWhereID(kWhereAll, 0);
    w.fi_CurrentRecord = 3;
    struct Case {
        bool alternate;
        std::int32_t record;
        draw::Rgb colour;
    } const cases[] = {
        {false, 3, RGB(221, 221, 221)}, {false, 1, RGB(255, 255, 255)}, {false, 2, RGB(255, 255, 255)},
        {true, 3, RGB(0, 255, 255)},    {true, 1, RGB(221, 221, 221)},  {true, 2, RGB(192, 192, 192)},
    };
    for (const Case& c : cases) {
        options->SetAlternateColours(c.alternate);
        EXPECT_EQ(w.RecordBackColour(c.record), c.colour) << c.alternate << " row " << c.record;
    }
}

TEST_F(ScheduleRowsTest, TheGaugeShowsTheSoilWaterBetweenItsLimits) {
    ScheduleWindowLogic& w = Load();
    ScheduleRecord& rec = ReadyRow(w, 1);
    rec.UpperAmount = 40;
    rec.LowerAmount = 20;
    rec.CurrentDate = At(5, 3, 2026);  // the reading shown
    struct Case {
        double amount;
        int state;
        const char* water;  // red, green, blue
    } const cases[] = {{40, 0, "0000FF"}, {40.5, 1, "0000FF"}, {19, 2, "FF0000"}, {30, 0, "0000FF"}};
    for (const Case& c : cases) {
        rec.CurrentAmount = c.amount;
        w.Canvas().fi_Canvas = 3;
        Pane(3).ClearLog();
        EXPECT_EQ(w.PlotGauge(2, 1, 99), c.state) << c.amount;
        const auto boxes = Ops(Pane(3), "Rectangle");
        ASSERT_EQ(boxes.size(), 2u) << c.amount;
        EXPECT_NE(boxes[1].find(std::string("brush=solid/") + c.water), std::string::npos) << boxes[1];
    }
}

// A gauge cell has no clip: a site without Full and Refill, or without a
// reading, draws none (its flat scale put the bar down over the rows
// below), and an amount far past the scale stops at the row's edges.
TEST_F(ScheduleRowsTest, AGaugeCellStaysInItsRowAndASiteWithoutReadingsHasNone) {
    ScheduleWindowLogic& w = Load();
    ScheduleRecord& rec = ReadyRow(w, 1);
    ASSERT_GE(w.fi_ColumnCount, 1);
    LayoutColumn& column = w.MutableColumns()[0];
    column.Left = 10;
    column.Right = 30;
    column.Source = "CRNTAMT";
    struct Case {
        const char* name;
        double upper, lower, date, amount;
        std::size_t boxes;
    } const cases[] = {
        {"a site made from nothing", 0, 0, 0, 0, 0},
        {"limits but no reading", 40, 20, 0, 0, 0},
        {"a missing amount", 40, 20, At(5, 3, 2026), MissingValue, 0},
        {"no Refill", 40, MissingValue, At(5, 3, 2026), 30, 0},
        {"far above Full", 40, 20, At(5, 3, 2026), 500, 2},
        {"far below the scale", 40, 20, At(5, 3, 2026), -400, 2},
        {"between the limits", 40, 20, At(5, 3, 2026), 30, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.AmountScale.SetOriginalScale(0, c.lower, 99, c.upper);
        rec.AmountScale.SetAnswerScale(0, rec.BandBottom, 99, rec.BandTop, "Amount?");
        rec.UpperAmount = c.upper;
        rec.LowerAmount = c.lower;
        rec.CurrentDate = c.date;
        rec.CurrentAmount = c.amount;
        w.Canvas().fi_Canvas = 2;
        Pane(2).ClearLog();
        w.PlotGauge(0, 1, 1);
        const auto boxes = Ops(Pane(2), "Rectangle");
        ASSERT_EQ(boxes.size(), c.boxes);
        for (const auto& b : boxes) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_EQ(std::sscanf(b.c_str(), "%d,%d-%d,%d", &x1, &y1, &x2, &y2), 4) << b;
            for (int y : {y1, y2}) {
                EXPECT_GE(y, rec.Top) << b;
                EXPECT_LE(y, rec.Bottom) << b;
            }
        }
    }
}

TEST_F(ScheduleRowsTest, NotReadyDrawsNothingAndEveryCellIsClippedToItself) {
    ScheduleWindowLogic& w = Load();
    ScheduleRecord& rec = ReadyRow(w, 1);
    Gains(rec, {Gain(4, At(3, 3, 2026), At(4, 3, 2026), 3), Gain(4, At(4, 3, 2026), At(5, 3, 2026), 3)}, 1);
    w.DoGainStuff(1);
    w.Canvas().fi_Canvas = 3;
    w.fb_DateWindowReady = false;
    Pane(3).ClearLog();
    w.PlotSchedule(1, 5);
    EXPECT_TRUE(Pane(3).Calls().empty());

    w.fb_DateWindowReady = true;
    const std::int32_t before = w.Canvas().HitObjectCount;
    Pane(3).ClearLog();
    w.PlotSchedule(1, 5);
    const auto& calls = Pane(3).Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().op, "SaveState");
    EXPECT_EQ(calls[1].op, "SetClipRect");
    EXPECT_EQ(calls[1].args, "100,0-400,80");
    EXPECT_EQ(calls.back().op, "RestoreState");
    EXPECT_EQ(Ops(Pane(3), "RestoreState").size(), 1u);
    // The first drip irrigation's top is the one drag line.
    int drags = 0;
    for (std::int32_t i = before + 1; i <= w.Canvas().HitObjectCount; ++i) {
        const HitObject& o = w.Canvas().HitObjects[static_cast<std::size_t>(i)];
        if (o.DragKind == 8) {
            ++drags;
            EXPECT_EQ(o.Text, "Gain_1");
            EXPECT_EQ(o.Y1, rec.GainCells[1].YTop);
        }
    }
    EXPECT_EQ(drags, 1);

    // A device failing half way: reported, and the state is still restored.
    Pane(3).ClearLog();
    Pane(3).FailOn("Rectangle", VbError(5, "refused"));
    w.PlotSchedule(1, 5);
    EXPECT_EQ(Ops(Pane(3), "SaveState").size(), 1u);
    EXPECT_EQ(Ops(Pane(3), "RestoreState").size(), 1u);
    EXPECT_EQ(Pane(3).Calls().back().op, "RestoreState");
}

// The end of season four days before the diagram's end: its three lines
// start at the block's end and would reach past the cell, whose edge cut
// them, on the screen, on a page and in a web picture alike. Each moves in
// to show whole, and no label of the row lies on another.
TEST_F(ScheduleRowsTest, EveryLabelOfARowShowsWholeInItsCellOnEveryDestination) {
    ScheduleWindowLogic& w = Load();
    const struct {
        const char* what;
        std::int16_t destination;
        int pane;
    } cases[] = {{"the screen", kOutputScreen, 3}, {"a page", kOutputPreview, 3}, {"a web picture", kOutputWeb, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduleRecord& rec = ReadyRow(w, 1);
        Gains(rec, {Gain(15, At(25, 3, 2026), At(27, 3, 2026), 0)});
        w.DoGainStuff(1);
        w.Canvas().fi_Destination = c.destination;
        w.Canvas().fi_Canvas = 3;
        Pane(c.pane).ClearLog();
        w.PlotSchedule(1, 5);
        w.Canvas().fi_Destination = kOutputScreen;
        std::vector<std::pair<std::string, draw::RectI>> labels;
        ASSERT_TRUE(w.Canvas().CreateFont(100, 0, false));
        for (const auto& t : Ops(Pane(c.pane), "TextOut")) {
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(t.c_str(), "%d,%d", &x, &y), 2) << t;
            const std::size_t open = t.find('"');
            const std::string text = t.substr(open + 1, t.find('"', open + 1) - open - 1);
            const draw::PointI size = Pane(c.pane).TextExtent(text);
            labels.push_back({text, {x, y, x + size.x, y + size.y}});
        }
        int season = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const auto& [text, box] = labels[i];
            if (text.rfind("EOS: ", 0) == 0 || text.rfind("Usage: ", 0) == 0 || text.rfind("Required: ", 0) == 0)
                ++season;
            EXPECT_TRUE(box.left >= 100 && box.right <= 400 && box.top >= rec.Top && box.bottom <= rec.Bottom)
                << "\"" << text << "\" at " << box.left << "," << box.top << "-" << box.right << "," << box.bottom;
            for (std::size_t j = 0; j < i; ++j) {
                const auto& [other, o] = labels[j];
                EXPECT_FALSE(std::min(box.right, o.right) - std::max(box.left, o.left) > 1 &&
                             std::min(box.bottom, o.bottom) - std::max(box.top, o.top) > 1)
                    << "\"" << text << "\" on \"" << other << "\"";
            }
        }
        EXPECT_EQ(season, 3) << "the end of season's lines all show";
    }
}

TEST_F(ScheduleRowsTest, UnknownGainsAreMarkedAndGainsPastTheWindowStopTheDrawing) {
    ScheduleWindowLogic& w = Load();
    ScheduleRecord& rec = ReadyRow(w, 1);
    Gains(rec, {Gain(7, At(3, 3, 2026), At(3, 3, 2026, 12), 5), Gain(2, At(20, 4, 2026), At(20, 4, 2026), 20),
                Gain(2, At(25, 4, 2026), At(25, 4, 2026), 20)});
    w.DoGainStuff(1);
    w.Canvas().fi_Canvas = 3;
    Pane(3).ClearLog();
    w.PlotSchedule(1, 5);
    bool marked = false;
    for (const auto& t : Ops(Pane(3), "TextOut")) marked = marked || t.find("\"?7?\"") != std::string::npos;
    EXPECT_TRUE(marked);
    // The first irrigation past the window's end ends the gains: the second one is not drawn.
    int irrigationBoxes = 0;
    const std::string right = std::to_string(rec.GainCells[3].XEnd) + ",";
    for (const auto& b : Ops(Pane(3), "Rectangle")) irrigationBoxes += b.find("-" + right) != std::string::npos ? 1 : 0;
    EXPECT_EQ(irrigationBoxes, 0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ScheduleRowsTest, ARowWhoseSiteWasDeletedKeepsOnlyItsLine) {
    ScheduleWindowLogic& w = Load();
    ASSERT_GE(w.RecordCount(), 1);
    w.MutableRecords()[1].SiteID = 999;
    Pane(2).ClearLog();
    w.ScreenRecord(1);
    const auto lines = Ops(Pane(2), "LineTo");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Ops(Pane(2), "DrawText").empty());
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ScheduleRowsTest, ColumnsUnderThePointerByPane) {
    ScheduleWindowLogic& w = Load();
    ASSERT_EQ(w.fi_FixedColumns, 1);
    const LayoutColumn& name = w.Columns()[0];
    const LayoutColumn& diagram = w.Columns()[static_cast<std::size_t>(w.fi_ScheduleColumn - 1)];
    EXPECT_EQ(w.WhichColumn(2, static_cast<float>(name.Left + 1)), 1);
    EXPECT_EQ(w.WhichColumn(3, static_cast<float>(diagram.Left + 1)), w.fi_ScheduleColumn);
    // Left of every scrolling column: the first column.
    EXPECT_EQ(w.WhichColumn(3, -5), 1);
    std::int32_t y = 0;
    ScheduleRecord& rec = ReadyRow(w, 1);
    rec.CropFactorScale.SetOriginalScale(0, 0, 99, 1.5);
    rec.CropFactorScale.SetAnswerScale(0, 60, 99, 20, "RDIFactor");
    ASSERT_TRUE(w.ExtraValueToY(1, 4, 0.75, y));
    EXPECT_EQ(y, 40);
    ASSERT_TRUE(w.ExtraValueToY(1, 0, 25, y));
    EXPECT_EQ(y, 40);
    ASSERT_TRUE(w.ExtraValueToY(1, 7, 25, y));
    EXPECT_EQ(y, 0);
}

TEST_F(ScheduleRowsTest, UnsetCriticalDatesStandInARowFromTheRightEdge) {
    ScheduleWindowLogic& w = Load();
    options->SetShow(10, true);
    ScheduleRecord& rec = ReadyRow(w, 1);
    rec.CriticalDates = {};
    rec.CriticalDates[3].Date = At(10, 3, 2026);
    // On the screen: symbols; on a web picture: only the dotted ticks.
    for (int canvas : {3, 6}) {
        w.Canvas().fi_Canvas = static_cast<std::int16_t>(canvas);
        Pane(canvas).ClearLog();
        w.PlotSchedule(1, 5);
        const auto polygons = Ops(Pane(canvas), "Polygon");
        std::vector<std::string> expected;
        if (canvas == 3) {
            const int w1 = w.Canvas().MyTextWidth("X");
            // Date 8 at right - 20, date 5 at right - 40 ... the set date 3 at its day.
            for (int x : {380, 360, 340, 320, 300, 190, 280, 260, 240}) {
                expected.push_back(std::to_string(x - w1));
            }
            ASSERT_EQ(polygons.size(), 9u);
            for (std::size_t i = 0; i < polygons.size(); ++i) {
                EXPECT_EQ(polygons[i].substr(0, polygons[i].find(',')), expected[i]) << i;
            }
        } else {
            // Only the set date keeps its symbol; the unset ones are dotted ticks.
            ASSERT_EQ(polygons.size(), 1u);
            EXPECT_EQ(polygons[0].substr(0, polygons[0].find(',')), std::to_string(190 - w.Canvas().MyTextWidth("X")));
            EXPECT_GE(Ops(Pane(canvas), "SetDrawStyle").size(), 1u);
        }
    }
}

// The legend's first line names the current site's kind of watering, from
// its irrigation mode (there is no "Drip" field to read).
TEST_F(ScheduleRowsTest, TheIrrigationLineIsNamedByTheCurrentSitesMode) {
    ScheduleWindowLogic& w = Load();
    w.fi_CurrentRecord = 1;
    for (const auto& [mode, name] : {std::pair{2, "Drip"}, std::pair{1, "Irrigation"}}) {
        SiteField(1, "MethodID", mode);
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        w.SetOptionStyle(0);
        EXPECT_EQ(w.LineNames[0], name);
    }
}

TEST_F(ScheduleRowsTest, ALegendWithNothingShownHoldsTheLimitAlone) {
    ScheduleWindowLogic& w = Load();
    ReadyRow(w, 1);
    for (int k = 0; k < kShowItems; ++k) options->SetShow(k, false);
    w.fi_PumpRatesCanvas = 5;
    Pane(5).ClearLog();
    w.PlotLegend();
    const auto boxes = Ops(Pane(5), "Rectangle");
    ASSERT_EQ(boxes.size(), 1u);
    const int h = w.Canvas().MyTextHeight("X");
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(boxes[0].c_str(), "%d,%d-%d,%d", &x1, &y1, &x2, &y2), 4);
    EXPECT_EQ(y2 - y1, 3 * h);
    const auto texts = Ops(Pane(5), "TextOut");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Pump limit"), std::string::npos);
    EXPECT_NE(texts[1].find("Max="), std::string::npos);
}

TEST_F(ScheduleRowsTest, WeeklyTotalsStartWithTheLeadingPartWeek) {
    ScheduleWindowLogic& w = Load();
    ReadyRow(w, 1);
    // Wednesday 4 March to 31 March, weekly.
    w.fd_ScheduleStartDate = At(4, 3, 2026);
    w.DateScale.SetOriginalScale(w.fd_ScheduleStartDate, 0, w.fd_ScheduleEndDate, 99);
    w.DateScale.SetAnswerScale(100, 0, 400, 99, "PPDate");
    w.Gains().Initialise(static_cast<long>(At(4, 3, 2026)), static_cast<long>(At(31, 3, 2026)), 1);
    w.Gains().AccumulateGain(1, 2, 70, At(5, 3, 2026), At(12, 3, 2026));
    w.Gains().CalculateGrandTotals();
    w.fi_Interval = 1;
    w.fs_Interval = "ww";
    w.fi_PumpRatesCanvas = 5;
    Pane(5).ClearLog();
    w.PlotScheduleTotals(0);
    std::vector<std::pair<int, std::string>> cells;
    double sum = 0;
    for (const auto& c : Pane(5).Calls()) {
        if (c.op != "DrawText") continue;
        int left = 0;
        std::sscanf(c.args.c_str(), "%d", &left);
        const auto open = c.args.find('"');
        const std::string text = c.args.substr(open + 1, c.args.find('"', open + 1) - open - 1);
        cells.emplace_back(left, text);
        if (text != "-") sum += std::stod(text);
    }
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().first, 100 + 2);  // the diagram's left, inset
    EXPECT_NEAR(sum, 70, 0.5);
    bool total = false;
    for (const auto& t : Ops(Pane(5), "TextOut")) total = total || t.find("Total= ") != std::string::npos;
    EXPECT_TRUE(total);
}

TEST_F(ScheduleRowsTest, RatesScaleWithoutIrrigation) {
    ScheduleWindowLogic& w = Load();
    ReadyRow(w, 1);
    w.fi_PumpRatesCanvas = 5;
    w.fl_RatesHeight = 200;
    w.fi_HalfCm = 19;
    struct Case {
        double limit;
        double top;
    } const cases[] = {{30, RateToUser(60)}, {0, 10}};
    for (const Case& c : cases) {
        options->SetValue(0, c.limit);
        w.PlotScheduleRates();
        const double topRate = RateToUser(w.RatesScale.OriginalY(w.fi_HalfCm + 4));
        EXPECT_NEAR(topRate, c.top, 1e-6) << c.limit;
    }
}

// Sites stopping at one moment: the blocks are drawn, but a rate label
// that would lie over one already drawn, or over a block, is left out.
TEST_F(ScheduleRowsTest, ARateLabelOverAnotherIsLeftOutAndEveryBlockStays) {
    ScheduleWindowLogic& w = RatesStrip();
    ASSERT_GE(w.RecordCount(), 3);
    // 20, 1 and 0.5 a day stop together on 4 March; 10 a day stops on 20 March.
    w.Gains().AccumulateGain(1, 2, 40, At(2, 3, 2026), At(4, 3, 2026));
    w.Gains().AccumulateGain(2, 2, 2, At(2, 3, 2026), At(4, 3, 2026));
    w.Gains().AccumulateGain(4, 2, 1, At(2, 3, 2026), At(4, 3, 2026));
    w.Gains().AccumulateGain(3, 2, 20, At(18, 3, 2026), At(20, 3, 2026));
    ASSERT_EQ(w.Gains().NumGains(), 8);
    Pane(5).ClearLog();
    w.PlotScheduleRates();
    const auto labelAt = [&](double rate, double date) {
        const std::string point = std::to_string(static_cast<int>(std::lround(w.DateScale.AnswerX(date))));
        const std::string text = '"' + FormatRate(rate, false) + '"';
        int n = 0;
        for (const auto& t : Ops(Pane(5), "TextOut")) {
            const int x = std::stoi(t.substr(0, t.find(',')));
            const int width = w.Canvas().MyTextWidth(FormatRate(rate, false));
            if (t.find(text) != std::string::npos && std::abs(x + width / 2 - std::stoi(point)) <= 1) ++n;
        }
        return n;
    };
    EXPECT_EQ(labelAt(21.5, At(4, 3, 2026)), 1);
    // Centred on the stop, half of it would stand on the block of all three.
    EXPECT_EQ(labelAt(1.5, At(4, 3, 2026)), 0);
    EXPECT_EQ(labelAt(0.5, At(4, 3, 2026)), 0);
    EXPECT_EQ(labelAt(10, At(20, 3, 2026)), 1);
    // A red block between each two events; those of no width at one pixel
    // as one, as tall as the tallest of them.
    std::vector<std::string> blocks;
    for (const auto& b : Ops(Pane(5), "Rectangle")) {
        if (b.find("brush=solid/FF0000") != std::string::npos) blocks.push_back(b.substr(0, b.find(' ')));
    }
    const auto px = [&](double date) {
        return std::to_string(static_cast<int>(std::lround(w.DateScale.AnswerX(date))));
    };
    const auto py = [&](double rate) { return std::to_string(static_cast<int>(std::lround(w.RateToY(rate)))); };
    const std::string y0 = py(0), start = px(At(2, 3, 2026)), stop = px(At(4, 3, 2026));
    EXPECT_EQ(blocks, (std::vector<std::string>{
                          start + "," + py(21) + "-" + start + "," + y0,   // the starts, as one
                          start + "," + py(21.5) + "-" + stop + "," + y0,  // all three running
                          stop + "," + py(1.5) + "-" + stop + "," + y0,    // the stops, as one
                          stop + "," + y0 + "-" + px(At(18, 3, 2026)) + "," + y0,
                          px(At(18, 3, 2026)) + "," + py(10) + "-" + px(At(20, 3, 2026)) + "," + y0,
                      }));
}

// A label whose box just meets the one drawn before it is drawn; a pixel
// nearer, it is left out, whatever the drawing leaves out before it
// measures a text.
TEST_F(ScheduleRowsTest, ALabelThatJustFitsBesideTheLastIsDrawn) {
    ScheduleWindowLogic& w = RatesStrip();
    ASSERT_GE(w.RecordCount(), 3);
    const struct Case {
        int nearer;  // pixels the second label's box reaches over the first's
        bool drawn;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nearer);
        w.Gains().Initialise(static_cast<long>(At(1, 3, 2026)), static_cast<long>(At(20, 3, 2026)), w.RecordCount());
        // A long delivery keeps the strip near its top, so both stops' labels
        // stand on one line; two small ones stop apart.
        const double first = At(4, 3, 2026, 12);
        const std::int32_t x1 = static_cast<std::int32_t>(std::lround(w.DateScale.AnswerX(first)));
        const std::int32_t w1 = w.Canvas().MyTextWidth(FormatRate(1010, false));
        const std::int32_t w2 = w.Canvas().MyTextWidth(FormatRate(1005, false));
        const std::int32_t x2 = x1 - w1 / 2 + w1 + w2 / 2 - c.nearer;
        const double second = w.DateScale.OriginalX(x2);
        ASSERT_EQ(std::lround(w.DateScale.AnswerX(second)), x2);
        w.Gains().AccumulateGain(3, 2, 1000 * 18, At(2, 3, 2026), At(20, 3, 2026));
        w.Gains().AccumulateGain(1, 2, 5 * (first - At(2, 3, 2026)), At(2, 3, 2026), first);
        w.Gains().AccumulateGain(2, 2, 5 * (second - At(2, 3, 2026)), At(2, 3, 2026), second);
        Pane(5).ClearLog();
        w.PlotScheduleRates();
        const auto shown = [&](double rate) {
            int n = 0;
            for (const auto& t : Ops(Pane(5), "TextOut"))
                if (t.find('"' + FormatRate(rate, false) + '"') != std::string::npos) ++n;
            return n;
        };
        EXPECT_EQ(shown(1010), 1);
        EXPECT_EQ(shown(1005), c.drawn ? 1 : 0);
    }
}

// Ten days from Thursday 26 Feb 2026 over the diagram's 300 pixels: one
// 30-pixel cell a day, Saturday 28 Feb, Sunday 1 Mar and Saturday 7 Mar in it.
class ScheduleDatesTest : public ScheduleRowsTest {
protected:
    ScheduleWindowLogic& TenDays() {
        ScheduleWindowLogic& w = Load();
        TenDaysOn(w);
        return w;
    }
    // Again after an option's change has redrawn the window on its own dates.
    void TenDaysOn(ScheduleWindowLogic& w) {
        ReadyRow(w, 1);
        w.fd_ScheduleStartDate = At(26, 2, 2026);
        w.fd_ScheduleEndDate = At(8, 3, 2026);
        w.DateScale.SetOriginalScale(w.fd_ScheduleStartDate, 0, w.fd_ScheduleEndDate, 99);
        w.DateScale.SetAnswerScale(100, 0, 400, 99, "PPDate");
        w.Gains().Initialise(static_cast<long>(At(26, 2, 2026)), static_cast<long>(At(7, 3, 2026)), 1);
        w.fi_PumpRatesCanvas = 5;
        w.fi_HeaderHeight = 40;
        w.fi_DatesHeight = 20;
    }
    // The vertical lines drawn from y1 to y2, each as "x:colour".
    std::vector<std::string> Verticals(int pane, int y1, int y2) {
        std::vector<std::string> lines;
        const auto& calls = Pane(pane).Calls();
        for (std::size_t i = 1; i < calls.size(); ++i) {
            if (calls[i].op != "LineTo" || calls[i - 1].op != "MoveTo") continue;
            int x = 0, y = 0, xa = 0, ya = 0;
            if (std::sscanf(calls[i - 1].args.c_str(), "%d,%d", &xa, &ya) != 2) continue;
            if (std::sscanf(calls[i].args.c_str(), "%d,%d", &x, &y) != 2) continue;
            if (x != xa || ya != y1 || y != y2) continue;
            // The pen's colour: its third field, after style and width.
            const std::string& a = calls[i].args;
            const std::size_t colour = a.find('/', a.find('/', a.find("pen=")) + 1) + 1;
            lines.push_back(std::to_string(x) + ":" + a.substr(colour, 6));
        }
        return lines;
    }
};

TEST_F(ScheduleDatesTest, TheDatedHeaderFillsTheWeekendDaysAndMarksTheFirstOfTheMonthRed) {
    ScheduleWindowLogic& w = TenDays();
    Pane(1).ClearLog();
    w.PlotScheduleDates(0);
    ASSERT_EQ(w.fi_Interval, 0);
    std::vector<std::string> filled;
    for (const auto& b : Ops(Pane(1), "Rectangle")) {
        EXPECT_NE(b.find("brush=solid/408080"), std::string::npos) << b;
        filled.push_back(b.substr(0, b.find(' ')));
    }
    EXPECT_EQ(filled, (std::vector<std::string>{"160,20-190,40", "190,20-220,40", "370,20-400,40"}));
    // A line at each day's start, the first of March's red.
    EXPECT_EQ(Verticals(1, 20, 40), (std::vector<std::string>{"100:000000", "100:000000", "130:000000", "160:000000",
                                                              "190:FF0000", "220:000000", "250:000000", "280:000000",
                                                              "310:000000", "340:000000", "370:000000", "400:000000"}));
    // Each day's number in its own cell, the weekday and date as its tip.
    int labels = 0;
    for (const auto& t : Ops(Pane(1), "DrawText")) labels += t.find("\"1\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(labels, 1);
    bool tip = false;
    for (std::int32_t i = 1; i <= w.Canvas().HitObjectCount; ++i) {
        tip = tip || w.Canvas().HitObjects[static_cast<std::size_t>(i)].Text == "Sunday, 1 Mar 2026";
    }
    EXPECT_TRUE(tip);
}

// Daily drip blocks 10 pixels wide: their amount labels ("[none]" before
// the first delivery) and targets would run into each other, so those that
// would are left out and none drawn overlaps another.
TEST_F(ScheduleRowsTest, AnAmountStaysInsideItsRowWhenTheBlockReachesTheTop) {
    ScheduleWindowLogic& w = Load();
    options->SetShowLabel(0, true);
    ScheduleRecord& rec = ReadyRow(w, 1);
    PredictGain tall = Gain(2, At(5, 3, 2026), At(5, 3, 2026), 50);
    tall.LowestAmount = 20;  // up to 70 mm, 4 pixels under the row's top
    PredictGain low = Gain(2, At(20, 3, 2026), At(20, 3, 2026), 10);
    low.LowestAmount = 10;  // up to 20 mm, in the middle of the band
    Gains(rec, {tall, low});
    w.DoGainStuff(1);
    w.Canvas().fi_Canvas = 3;
    Pane(3).ClearLog();
    w.PlotSchedule(1, 5);
    std::map<std::string, int> tops;
    for (const auto& t : Ops(Pane(3), "TextOut")) {
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(t.c_str(), "%d,%d", &x, &y), 2) << t;
        const std::size_t open = t.find('"');
        tops[t.substr(open + 1, t.find('"', open + 1) - open - 1)] = y;
    }
    const auto top = [&](const std::string& start) {
        for (const auto& [text, y] : tops) {
            if (text.rfind(start, 0) == 0) return y;
        }
        ADD_FAILURE() << "no label " << start;
        return -1000;
    };
    EXPECT_GE(top("50"), rec.Top) << "inside the row, under the block's top";
    EXPECT_LT(top("10"), rec.GainCells[2].YTop) << "room enough: above its block";
}

TEST_F(ScheduleRowsTest, LabelsOfAdjacentDripBlocksDoNotOverlap) {
    ScheduleWindowLogic& w = Load();
    options->SetShow(0, true);
    options->SetShowLabel(0, true);
    ScheduleRecord& rec = ReadyRow(w, 1);
    std::vector<PredictGain> gains;
    for (int d = 0; d < 4; ++d) {
        PredictGain g = Gain(4, At(3 + d, 3, 2026), At(4 + d, 3, 2026), d < 2 ? 0 : 12);
        g.TargetAmount = 37;
        gains.push_back(g);
    }
    Gains(rec, gains, 1);
    w.DoGainStuff(1);
    w.Canvas().fi_Canvas = 3;
    Pane(3).ClearLog();
    w.PlotSchedule(1, 5);
    struct Label {
        std::string text;
        int left, top, right, bottom;
    };
    std::vector<Label> labels;
    for (const auto& t : Ops(Pane(3), "TextOut")) {
        int x = 0, y = 0, height = 0;
        ASSERT_EQ(std::sscanf(t.c_str(), "%d,%d", &x, &y), 2) << t;
        const std::string text = t.substr(t.find('"') + 1, t.find('"', t.find('"') + 1) - t.find('"') - 1);
        const std::size_t font = t.find("font=");
        ASSERT_EQ(std::sscanf(t.c_str() + t.find('/', font) + 1, "%d", &height), 1) << t;
        const int width = static_cast<int>(text.size()) * static_cast<int>(std::lround(0.6 * height));
        labels.push_back({text, x, y, x + width, y + static_cast<int>(std::lround(1.2 * height))});
    }
    // The first block's target stands; what would cover it is left out.
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].text.rfind("37", 0), 0u) << labels[0].text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const Label& a = labels[i];
            const Label& b = labels[j];
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << a.text << " at " << a.left << "," << a.top << " and " << b.text << " at " << b.left << "," << b.top;
        }
    }
}

// A drip block through the row's top, and a thin one low in a short row:
// their amounts and targets are drawn between the row's lines.
TEST_F(ScheduleRowsTest, DripLabelsStayInsideTheirRow) {
    struct Case {
        const char* what;
        std::int32_t bottom;
        double amount, target;
    };
    ScheduleWindowLogic& w = Load();
    options->SetShow(0, true);
    options->SetShowLabel(0, true);
    for (const Case& c : {Case{"through the row's top", 80, 90, 137}, Case{"thin, in a short row", 62, 1, 137},
                          Case{"in the middle", 80, 20, 25}}) {
        SCOPED_TRACE(c.what);
        ScheduleRecord& rec = ReadyRow(w, 1);
        rec.Bottom = c.bottom;
        PredictGain g = Gain(4, At(5, 3, 2026), At(9, 3, 2026), c.amount);
        g.TargetAmount = c.target;
        Gains(rec, {g}, 1);
        w.DoGainStuff(1);
        w.Canvas().fi_Canvas = 3;
        Pane(3).ClearLog();
        w.PlotSchedule(1, 5);
        int labels = 0;
        for (const auto& t : Ops(Pane(3), "TextOut")) {
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(t.c_str(), "%d,%d", &x, &y), 2) << t;
            const std::size_t open = t.find('"');
            const std::string text = t.substr(open + 1, t.find('"', open + 1) - open - 1);
            const bool ours = text.rfind(std::to_string(static_cast<int>(c.amount)), 0) == 0 ||
                              text.rfind(std::to_string(static_cast<int>(c.target)), 0) == 0;
            if (!ours) continue;
            ++labels;
            EXPECT_GE(y, rec.Top) << text;
            EXPECT_LE(y + w.Canvas().MyTextHeight(text), rec.Bottom) << text;
        }
        EXPECT_GE(labels, 1);
    }
}

// A window that ends at midnight, as the 20 days of a season without sites
// do, touches the end day: its period starts on the diagram's right edge,
// where there is no column to label, neither in the header nor in the
// totals pane beside "Total=".
TEST_F(ScheduleDatesTest, NoDayIsLabelledPastTheLastColumn) {
    ScheduleWindowLogic& w = TenDays();
    w.Gains().Initialise(static_cast<long>(At(26, 2, 2026)), static_cast<long>(At(8, 3, 2026)), 1);
    w.fl_RatesHeight = 200;
    for (const int where : {0, 1}) {
        SCOPED_TRACE(where);
        const int pane = where == 0 ? 1 : 5;
        Pane(pane).ClearLog();
        w.PlotScheduleDates(static_cast<std::int16_t>(where));
        ASSERT_EQ(w.fi_Interval, 0);
        std::vector<std::string> labels;
        for (const auto& t : Ops(Pane(pane), "DrawText")) {
            int left = 0;
            ASSERT_EQ(std::sscanf(t.c_str(), "%d,", &left), 1) << t;
            EXPECT_LT(left, 400) << t;
            const std::size_t open = t.find('"') + 1;
            labels.push_back(t.substr(open, t.find('"', open) - open));
        }
        // 26 February to 7 March: the ten days the diagram shows.
        EXPECT_EQ(labels, (std::vector<std::string>{"26", "27", "28", "1", "2", "3", "4", "5", "6", "7"}));
    }
}

TEST_F(ScheduleDatesTest, TheGridMarksTheWeekendsEdgesAndTheFirstOfTheMonthOnlyWhenAsked) {
    ScheduleWindowLogic& w = TenDays();
    options->SetGrid(false);
    TenDaysOn(w);
    w.SetScheduleColumnInterval();
    w.Canvas().fi_Canvas = 3;
    Pane(3).ClearLog();
    w.PPPlotGrid(0, 80);
    EXPECT_TRUE(Ops(Pane(3), "LineTo").empty());

    options->SetGrid(true);
    TenDaysOn(w);
    w.SetScheduleColumnInterval();
    w.Canvas().fi_Canvas = 3;
    Pane(3).ClearLog();
    w.PPPlotGrid(0, 80);
    // Saturday and Monday in the header's colour, 1 March red, the other days black.
    EXPECT_EQ(Verticals(3, 0, 80),
              (std::vector<std::string>{"100:000000", "130:000000", "160:408080", "190:FF0000", "220:408080",
                                        "250:000000", "280:000000", "310:000000", "340:000000", "370:408080"}));
}

}  // namespace
}  // namespace terva::test

namespace terva::test {
namespace {

class ScheduleCellsTest : public ScheduleWindowTest {
protected:
    void SetUp() override {
        ScheduleWindowTest::SetUp();
        // Columns of numbers: the second option letter (H) asks for negative
        // numbers to be flagged.
        program.WriteFile("Reports/SCHEDULE.SPT",
                          " 1 ,0,REPORTTITLE,Cells, 1 \n 1 ,0,FIXEDCOLUMN, 1 \n"
                          " 1 ,1,Value,-31999.5, 2 ,0.0,Right,GHGGGGGGGGGGGGGGGGGG,A\n"
                          " 1 ,2,Value,-32001, 2 ,0.0,Right,GHGGGGGGGGGGGGGGGGGG,B\n"
                          " 1 ,3,Value,2.5E10, 2 ,0.0,Right,GHGGGGGGGGGGGGGGGGGG,C\n"
                          " 1 ,4,Value,-3, 2 ,0.0,Right,GHGGGGGGGGGGGGGGGGGG,D\n"
                          " 1 ,5,Value,-3, 2 ,0.0,Right,GGGGGGGGGGGGGGGGGGGG,E\n"
                          " 1 ,6,ScheduleDiagram,-, 8 ,,Left,GGGGGGGGGGGGGGGGGGGG,Diagram\n");
        SaveSharedSetting("Schedule", "ScreenLayoutName", Variant("Cells"));
    }
};

TEST_F(ScheduleCellsTest, NumbersTheirLimitsAndFlaggedNegatives) {
    ScheduleWindowLogic& w = Load();
    ASSERT_EQ(w.ColumnCount(), 6);
    ASSERT_GE(w.RecordCount(), 1);
    struct Case {
        std::int32_t column;
        const char* text;
        bool flagged;
    } const cases[] = {
        {1, "-31999.5", true}, {2, "-", false}, {3, "-", false}, {4, "-3.0", true}, {5, "-3.0", false},
    };
    for (const Case& c : cases) {
        for (std::int16_t destination : {kOutputScreen, kOutputWeb}) {
            w.Canvas().fi_Destination = destination;
            w.Canvas().fi_Canvas = 2;
            view.panes[2]->ClearLog();
            EXPECT_EQ(w.CellText(1, c.column), c.text) << c.column;
            const LayoutColumn& column = w.Columns()[static_cast<std::size_t>(c.column - 1)];
            const bool screen = destination == kOutputScreen;
            EXPECT_EQ(column.TextColour, c.flagged && screen ? 0xFFFFFF : 0) << c.column;
            EXPECT_EQ(column.CssClass, c.flagged && !screen ? "negative" : "") << c.column;
            int boxes = 0;
            for (const auto& call : view.panes[2]->Calls()) boxes += call.op == "Rectangle" ? 1 : 0;
            EXPECT_EQ(boxes, c.flagged && screen ? 1 : 0) << c.column;
        }
    }
    w.Canvas().fi_Destination = kOutputScreen;
    EXPECT_THROW(w.CellText(1, 7), VbError);
}

// A cell of code 25 takes its formula from the text variable its source
// names; the source itself is no formula and has no placeholders.
TEST_F(ScheduleCellsTest, AFormulaCellEvaluatesTheTextVariableItsSourceNames) {
    program.WriteFile("Reports/SCHEDULE.SPT",
                      " 1 ,0,REPORTTITLE,Formulas, 1 \n 1 ,0,FIXEDCOLUMN, 1 \n"
                      " 1 ,1,VariableFormula,AREA_F, 2 ,0.0,Right,GHGGGGGGGGGGGGGGGGGG,A\n"
                      " 1 ,2,VariableFormula,EMPTY_F, 2 ,0.0,Right,GHGGGGGGGGGGGGGGGGGG,B\n"
                      " 1 ,3,VariableFormula,LOSS_F, 2 ,0.0,Right,GHGGGGGGGGGGGGGGGGGG,C\n"
                      " 1 ,4,ScheduleDiagram,-, 8 ,,Left,GGGGGGGGGGGGGGGGGGGG,Diagram\n");
    SaveSharedSetting("Schedule", "ScreenLayoutName", Variant("Formulas"));
    ScheduleWindowLogic& w = Load();
    ASSERT_EQ(w.ColumnCount(), 4);
    ASSERT_GE(w.RecordCount(), 1);
    VQ().AssignText("AREA_F", "6*7");
    VQ().AssignText("EMPTY_F", "");
    VQ().AssignText("LOSS_F", "2-5");
    w.Canvas().fi_Destination = kOutputWeb;
    EXPECT_EQ(w.CellText(1, 1), "42.0");
    EXPECT_EQ(w.CellText(1, 2), "-");
    EXPECT_EQ(w.Columns()[1].CssClass, "");
    // The formula's number is flagged as any number of the column is.
    EXPECT_EQ(w.CellText(1, 3), "-3.0");
    EXPECT_EQ(w.Columns()[2].CssClass, "negative");
    w.Canvas().fi_Destination = kOutputScreen;
}

}  // namespace
}  // namespace terva::test
