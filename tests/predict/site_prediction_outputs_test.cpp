// A season file's site predicted by the update pass: the results land in its
// record, and its export lands in the season file's schedule tables.
#include <gtest/gtest.h>

#include "data/db/quillon.h"
#include "data/seasons/seasons_fixture.h"
#include "data/sites/sites.h"
#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"

namespace terva {
void WirePredictLayer();
}

namespace terva::test {
namespace {

constexpr double kToday = 45000;

// Each test gets a season of two sites, with site 2 current and its record filled in. A failed
// ASSERT in SetUp skips the test body, though TearDown still runs.
class SiteOutputsTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        WirePredictLayer();
        UpdateSettings().SetDefaultUpdateSettings();
        AddSeason(1, "One", "S1.MDB");
        file = SeasonFile("S1.MDB", {{2, "Block A", 8}, {3, "Block B", 8}});
        ASSERT_TRUE(Open(1));
        InitialiseUnits();
        // SaveData and GetFieldD name no site: they act on the one found here, so this comes
        // before both.
        ASSERT_TRUE(Sites().FindRID(2, false));
        // 100 mm less Refill's 60 leaves 40 mm, which at 5 mm a day lasts 8 days: the site comes
        // due near 45008, well before the season ends on 45060.
        const FieldPairs pairs = {{Variant("FULL"), Variant(150.0)},      {Variant("REFILL"), Variant(60.0)},
                                  {Variant("CRNTDATE"), Variant(kToday)}, {Variant("CRNTAMT"), Variant(100.0)},
                                  {Variant("PROBEDWU"), Variant(5.0)},    {Variant("ESTDWU"), Variant(5.0)},
                                  {Variant("FACTOR2"), Variant(1.0)},     {Variant("AREA"), Variant(2.0)},
                                  {Variant("SEASONSTART"), Variant(kToday - 60)},
                                  {Variant("SeasonEnd"), Variant(kToday + 60)}};
        ASSERT_TRUE(Sites().SaveData(pairs, static_cast<int>(pairs.size())));
        Sites().SetScheduleWith(0);
        UpdateEngine().SetReadings(store);
        // Only what the run and the export show counts.
        program.Messages().shown.clear();
    }
    void TearDown() override {
        // The inputs are shared by the whole program and outlive the fixture, so they let go of
        // its store before that is destroyed.
        SitePredictionInputs().SetStore(nullptr);
        SeasonsTest::TearDown();
    }
    CSites& Sites() { return Seasons().Sites(); }

    CVCRData store;
    std::string file;
};

TEST_F(SiteOutputsTest, RunWritesTheSiteAndExportFillsTheTables) {
    ASSERT_TRUE(UpdateStepHooks().doPredictions(UpdateEngine()));
    CPredict* predict = PredictOf(&store);
    ASSERT_NE(predict, nullptr);
    const PredictRecord& schedule = predict->Record(3);
    ASSERT_TRUE(schedule.OK) << schedule.Message;
    // at() throws on an index outside Gains, so a negative FirstIrrigation, huge once cast, fails
    // the test instead of reading stray memory.
    const PredictGain& first = schedule.Gains.at(static_cast<std::size_t>(schedule.FirstIrrigation));
    EXPECT_NEAR(Sites().GetFieldD("ScheduleDate"), first.PredictDate, 1e-6);
    EXPECT_NEAR(Sites().GetFieldD("ScheduleAmt"), first.DeliverAmount, 1e-6);
    EXPECT_DOUBLE_EQ(Sites().ScheduleEffectiveAmount(), first.EffectiveAmount);

    predict->SetExportDetail(true);
    predict->SetSaveAllocation(true);
    ASSERT_TRUE(predict->Export());
    EXPECT_EQ(DCount(file, "*", "SCHEDULE", "SeasonID=1 AND SiteID=2"), 1);
    EXPECT_EQ(DCount(file, "*", "SCHDETAIL", "SeasonID=1 AND SiteID=2"), schedule.LastGain);
    // Two zeros would agree with each other, so the volume must also be above zero, not just equal
    // to the site's field.
    const double volume = DLookUp(file, "STotalVolume", "SCHEDULE", "SiteID=2").Number();
    EXPECT_GT(volume, 0);
    EXPECT_NEAR(Sites().GetFieldD("ALLOCATIONVOL"), volume, 1e-6);
    // ADD_FAILURE does not stop the loop, so every message shown is reported with its text.
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

}  // namespace
}  // namespace terva::test
