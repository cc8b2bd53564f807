// Predictions over a real season file's site: the update pass runs them for
// its store, the site answers the store's predicted curve and fields, and the
// results land in its record and the season's schedule tables.
#include <gtest/gtest.h>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "db/quillon.h"
#include "options/graph_options.h"
#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "readings/site_readings_store.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "seasons/seasons_fixture.h"
#include "seasons/sites/sites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace terva {
void WirePredictLayer();
}

namespace terva::test {
namespace {

constexpr double kToday = 45000;

class SitePredictionTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        WirePredictLayer();
        UpdateSettings().SetDefaultUpdateSettings();
        AddSeason(1, "One", "S1.MDB");
        SeasonFile("S1.MDB", {{2, "Block A", 8}, {3, "Block B", 8}});
        ASSERT_TRUE(Open(1));
        InitialiseUnits();
        ASSERT_TRUE(Sites().FindRID(2, false));
        // What the pass leaves on a cyclic site whose readings fell 5 mm a
        // day to 100 mm, between Full 150 and Refill 60.
        const FieldPairs pairs = {{Variant("FULL"), Variant(150.0)},
                                  {Variant("REFILL"), Variant(60.0)},
                                  {Variant("CRNTDATE"), Variant(kToday)},
                                  {Variant("CRNTAMT"), Variant(100.0)},
                                  {Variant("PROBEDWU"), Variant(5.0)},
                                  {Variant("ESTDWU"), Variant(5.0)},
                                  {Variant("FACTOR2"), Variant(1.0)},
                                  {Variant("AREA"), Variant(2.0)},
                                  {Variant("SEASONSTART"), Variant(kToday - 60)},
                                  {Variant("SeasonEnd"), Variant(kToday + 60)}};
        ASSERT_TRUE(Sites().SaveData(pairs, static_cast<int>(pairs.size())));
        Sites().SetScheduleWith(0);
        UpdateEngine().SetReadings(store);
    }
    void TearDown() override {
        SitePredictionInputs().SetStore(nullptr);
        SeasonsTest::TearDown();
    }
    CSites& Sites() { return Seasons().Sites(); }
    bool RunStep() { return UpdateStepHooks().doPredictions(UpdateEngine()); }

    CVCRData store;
};

TEST_F(SitePredictionTest, FallingSiteIsScheduledBeforeTheSeasonEnds) {
    CPredict* predict = PredictOf(&store);
    ASSERT_NE(predict, nullptr);
    ASSERT_TRUE(RunStep()) << predict->Record(3).Message;
    EXPECT_EQ(predict->SiteID(), 2);

    const PredictRecord& schedule = predict->Record(3);
    ASSERT_TRUE(schedule.OK) << schedule.Message;
    ASSERT_GE(schedule.NumIrrigations, 1);
    const PredictGain& first = schedule.Gains.at(static_cast<std::size_t>(schedule.FirstIrrigation));
    // 40 mm above Refill at 5 mm a day: due in about 8 days.
    EXPECT_GT(first.PredictDate, kToday);
    EXPECT_LT(first.PredictDate, kToday + 60);
    EXPECT_NEAR(first.PredictDate, kToday + 8, 1.0);
}

// A run asks its days' rows at once; the answers are the rows of each date.
TEST_F(SitePredictionTest, RowsForManyDatesAreEachDatesRow) {
    const FieldPairs limits = {{Variant("UPPER"), Variant("FULL")}, {Variant("LOWER"), Variant("REFILL")}};
    ASSERT_TRUE(Sites().SaveData(limits, static_cast<int>(limits.size())));
    CSitePredictionInputs& site = SitePredictionInputs();
    site.SetStore(&store);
    ASSERT_TRUE(site.CalculateAllExtras());
    const double dates[] = {kToday - 0.5, kToday, kToday + 1, kToday + 30.25, kToday + 90};
    bool anyRow = false;
    for (int series = 0; series <= 4; ++series) {
        double values[std::size(dates)] = {};
        site.ExtraValues(series, dates, static_cast<int>(std::size(dates)), values);
        for (std::size_t i = 0; i < std::size(dates); ++i) {
            EXPECT_EQ(values[i], site.ExtraValue(series, dates[i])) << "series " << series << " date " << i;
            anyRow = anyRow || values[i] != 0;
        }
    }
    EXPECT_TRUE(anyRow);
}

TEST_F(SitePredictionTest, SiteAnswersTheStoresCurveOnlyForItself) {
    ASSERT_TRUE(RunStep());
    CPredict* predict = PredictOf(&store);
    const double mid = kToday + 3;
    EXPECT_DOUBLE_EQ(Sites().PredictedRZ1(mid), predict->PredictedRZ1(mid));
    EXPECT_LT(Sites().PredictedRZ1(mid), 100.0);
    EXPECT_GT(Sites().PredictedRZ1(mid), 60.0);

    // Another site must not read this site's curve.
    ASSERT_TRUE(Sites().FindRID(3, false));
    EXPECT_EQ(Sites().PredictedRZ1(mid), 0);
}

// The soil correction's band that holds an amount on a day of a lower
// limit lies between the limits its file's bands sort to for that limit,
// and gives within it what the correction gives, to the last digit. A
// traced correction, which writes lines each time it is asked, tells none.
TEST_F(SitePredictionTest, TheSoilCorrectionTellsTheBandThatHoldsAnAmount) {
    {
        const std::string path = SharedFullPath("soil.ks");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream ks(path, std::ios::binary | std::ios::trunc);
        ks << "Style,Limit,Factor_1,Drainage_1\r\nREFILL,0,0.9,1\r\nLOWER,40,0.95,0.5\r\nSTRESS,-30,0.4,3\r\n";
    }
    CSitePredictionInputs& inputs = SitePredictionInputs();
    ASSERT_TRUE(inputs.InitialiseKSoil("soil.ks", 200, 120, 1));
    Program().SetTraceSink(std::make_unique<ErrorsOnlyTrace>());
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // The limit's own band over Refill's at a limit of 100, under it at 60,
    // and again at 100.
    const struct {
        double lower, amount, from, to;
    } cases[] = {{100, 200, 140, kNone}, {100, 130, 120, 140}, {100, 100, 70, 120}, {100, 50, -kNone, 70},
                 {60, 110, 100, 120},    {60, 10, -kNone, 30}, {100, 130, 120, 140}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lower) + " " + std::to_string(c.amount));
        SoilCorrectionBand band;
        ASSERT_TRUE(inputs.CorrectionBand(c.amount, c.lower, band));
        EXPECT_EQ(band.from, c.from);
        EXPECT_EQ(band.to, c.to);
        ASSERT_TRUE(band.Holds(c.amount));
        const double inside[] = {c.amount, std::nextafter(std::max(c.from, -1e6), kNone),
                                 std::nextafter(std::min(c.to, 1e6), -kNone), (std::max(c.from, -1e6) + c.amount) / 2};
        for (const double amount : inside) {
            if (!band.Holds(amount)) continue;
            const SoilCorrection told = band.At(amount), asked = inputs.CorrectionFactor(amount, c.lower);
            EXPECT_EQ(told.factor, asked.factor) << amount;
            EXPECT_EQ(told.drainage, asked.drainage) << amount;
        }
    }
    Program().SetTraceSink(std::make_unique<RecordingTrace>());
    SoilCorrectionBand band;
    EXPECT_FALSE(inputs.CorrectionBand(100, 100, band));
    inputs.ClearKSoil();
}

TEST_F(SitePredictionTest, TheGraphOptionsSayHowFarTheGraphsDrawAndWhetherTheSiteIsWritten) {
    CPredict* predict = PredictOf(&store);
    const PredictRecord& schedule = predict->Record(3);
    struct Case {
        bool wholeSeason;
        bool associated;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wholeSeason ? "whole season" : "") + (c.associated ? "associated" : ""));
        GOptions().SetGraphOption(16, c.wholeSeason ? 1 : 0);
        GOptions().SetPlottingAssociated(c.associated);
        const FieldPairs marked = {{Variant("SCHEDULEAMT"), Variant(-7.0)}};
        ASSERT_TRUE(Sites().SaveData(marked, 1));
        ASSERT_TRUE(RunStep()) << schedule.Message;
        ASSERT_GT(schedule.LastGain, schedule.FirstIrrigation);
        // Up to the first irrigation, or every gain of the season.
        EXPECT_EQ(schedule.PlotGainCount, c.wholeSeason ? schedule.LastGain : schedule.FirstIrrigation);
        // Another site's data on the graph: this site keeps its fields.
        EXPECT_EQ(Sites().GetFieldD("SCHEDULEAMT") == -7.0, c.associated);
    }
    GOptions().SetPlottingAssociated(false);
    GOptions().SetGraphOption(16, 0);
}

TEST_F(SitePredictionTest, SeasonAlreadyOverIsRefused) {
    const FieldPairs pairs = {{Variant("SeasonEnd"), Variant(kToday - 1)}};
    ASSERT_TRUE(Sites().SaveData(pairs, 1));
    std::string status;
    PredictOf(&store)->SetParent([&](const std::string& s) { status = s; });
    EXPECT_FALSE(RunStep());
    EXPECT_NE(status.find("is past SeasonEnd ("), std::string::npos) << status;
}

// A site's own readings store runs the site's predictions, and the site's
// computed fields answer from them.
class SiteStorePredictionTest : public SitePredictionTest {
protected:
    void SetUp() override {
        SitePredictionTest::SetUp();
        const std::string season = program.Home() + "S1.MDB";
        Run(season, "UPDATE SITES SET DEPTHS = '20~40~~', ZONES = '0-50~~'");
        ASSERT_TRUE(CheckTableAndDatabase("R2", "READINGS.DEF", season));
        Run(season, "INSERT INTO R2 (TYPE, DATE, R1, R2) VALUES (1, 44990, 100, 110), (1, 45000, 90, 105)");
        ASSERT_TRUE(Sites().RefreshSites());
        ASSERT_TRUE(Sites().FindRID(2, false));
    }
};

TEST_F(SiteStorePredictionTest, SiteFieldsAnswerFromItsOwnStoresPredictions) {
    // Before its readings are loaded the site has no predictions to show.
    EXPECT_EQ(Sites().GetFieldByNumber(990), Variant(-99));

    ASSERT_TRUE(Sites().Readings().RefreshReadings(0));
    CVCRData* store = StoreOfSiteReadings(Sites().Readings());
    ASSERT_NE(store, nullptr);
    UpdateEngine().SetReadings(*store);
    ASSERT_TRUE(UpdateStepHooks().doPredictions(UpdateEngine()));
    CPredict* predict = PredictOf(store);
    ASSERT_NE(predict, nullptr);
    ASSERT_TRUE(predict->Record(3).OK) << predict->Record(3).Message;

    // The first predicted irrigation: its status, and its description.
    EXPECT_EQ(Sites().GetFieldByNumber(990), Variant(predict->GainStatus(1)));
    EXPECT_NE(Sites().GetFieldByNumber(990), Variant(-99));
    const std::string info = Sites().GetFieldByNumber(988).ToText();
    EXPECT_EQ(info.find("Irrigation not predicted"), std::string::npos) << info;
    EXPECT_FALSE(info.empty());
    const double mid = kToday + 3;
    EXPECT_DOUBLE_EQ(Sites().PredictedRZ1(mid), predict->PredictedRZ1(mid));
    EXPECT_LT(Sites().PredictedRZ1(mid), 100.0);
}

// The results land in the site's record, and its export in the season
// file's schedule tables.
TEST_F(SitePredictionTest, RunWritesTheSiteAndExportFillsTheTables) {
    const std::string file = program.Home() + "S1.MDB";
    // Only what the run and the export show counts.
    program.Messages().shown.clear();
    ASSERT_TRUE(UpdateStepHooks().doPredictions(UpdateEngine()));
    CPredict* predict = PredictOf(&store);
    ASSERT_NE(predict, nullptr);
    const PredictRecord& schedule = predict->Record(3);
    ASSERT_TRUE(schedule.OK) << schedule.Message;
    const PredictGain& first = schedule.Gains.at(static_cast<std::size_t>(schedule.FirstIrrigation));
    EXPECT_NEAR(Sites().GetFieldD("ScheduleDate"), first.PredictDate, 1e-6);
    EXPECT_NEAR(Sites().GetFieldD("ScheduleAmt"), first.DeliverAmount, 1e-6);
    EXPECT_DOUBLE_EQ(Sites().ScheduleEffectiveAmount(), first.EffectiveAmount);

    predict->SetExportDetail(true);
    predict->SetSaveAllocation(true);
    ASSERT_TRUE(predict->Export());
    EXPECT_EQ(DCount(file, "*", "SCHEDULE", "SeasonID=1 AND SiteID=2"), 1);
    EXPECT_EQ(DCount(file, "*", "SCHDETAIL", "SeasonID=1 AND SiteID=2"), schedule.LastGain);
    const double volume = DLookUp(file, "STotalVolume", "SCHEDULE", "SiteID=2").Number();
    EXPECT_GT(volume, 0);
    EXPECT_NEAR(Sites().GetFieldD("ALLOCATIONVOL"), volume, 1e-6);
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

}  // namespace
}  // namespace terva::test

namespace terva::test {
namespace {

TEST_F(SitePredictionTest, ReleasedStoreNoLongerAnswers) {
    auto other = std::make_unique<CVCRData>();
    UpdateEngine().SetReadings(*other);
    ASSERT_TRUE(RunStep());
    EXPECT_GT(Sites().PredictedRZ1(kToday + 3), 0);
    UpdateEngine().SetReadings(store);
    other.reset();
    EXPECT_EQ(Sites().PredictedRZ1(kToday + 3), 0);
    // The program's inputs no longer point at the store that went.
    EXPECT_EQ(SitePredictionInputs().Store(), nullptr);
}

}  // namespace
}  // namespace terva::test
