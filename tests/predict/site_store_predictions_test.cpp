// A site's own readings store runs the site's predictions, and the site's
// computed fields answer from them.
#include <gtest/gtest.h>

#include "data/seasons/seasons_fixture.h"
#include "data/sites/sites.h"
#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "readings/site_readings_store.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"

namespace terva {
void WirePredictLayer();
void WireReadingsLayer();
}

namespace terva::test {
namespace {

constexpr double kToday = 45000;

// The store under test is the one got from the site's readings, so the fixture holds none and puts
// rows in the season file instead.
class SiteStorePredictionTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        WireReadingsLayer();
        WirePredictLayer();
        UpdateSettings().SetDefaultUpdateSettings();
        InitialiseUnits();
        AddSeason(1, "One", "S1.MDB");
        const std::string season = SeasonFile("S1.MDB", {{2, "Block A", 8}});
        // The file is changed before Open(1), so the opened season finds the depths, zones and
        // readings already in it.
        Run(season, "UPDATE SITES SET DEPTHS = '20~40~~', ZONES = '0-50~~'");
        // The table must exist before the INSERT below, where R2 names both the table and one of
        // its columns.
        ASSERT_TRUE(CheckTableAndDatabase("R2", "READINGS.DEF", season));
        Run(season, "INSERT INTO R2 (TYPE, DATE, R1, R2) VALUES (1, 44990, 100, 110), (1, 45000, 90, 105)");
        ASSERT_TRUE(Open(1));
        ASSERT_TRUE(Sites().FindRID(2, false));
        // A cyclic site falling 5 mm a day to 100 mm, between Full 150 and Refill 60.
        const FieldPairs pairs = {{Variant("FULL"), Variant(150.0)},      {Variant("REFILL"), Variant(60.0)},
                                  {Variant("CRNTDATE"), Variant(kToday)}, {Variant("CRNTAMT"), Variant(100.0)},
                                  {Variant("PROBEDWU"), Variant(5.0)},    {Variant("ESTDWU"), Variant(5.0)},
                                  {Variant("FACTOR2"), Variant(1.0)},     {Variant("SEASONSTART"), Variant(kToday - 60)},
                                  {Variant("SeasonEnd"), Variant(kToday + 60)}};
        ASSERT_TRUE(Sites().SaveData(pairs, static_cast<int>(pairs.size())));
        Sites().SetScheduleWith(0);
    }
    void TearDown() override {
        // The inputs outlast the test, so they drop the site's store before the base class takes
        // down the season.
        SitePredictionInputs().SetStore(nullptr);
        SeasonsTest::TearDown();
    }
    CSites& Sites() { return Seasons().Sites(); }
};

TEST_F(SiteStorePredictionTest, SiteFieldsAnswerFromItsOwnStoresPredictions) {
    // Before its readings are loaded the site has no predictions to show.
    EXPECT_EQ(Sites().GetFieldByNumber(990), Variant(-99));

    // Loading comes before the store is asked for, and after the check above, which needs a site
    // with nothing loaded.
    ASSERT_TRUE(Sites().Readings().RefreshReadings(0));
    CVCRData* store = StoreOfSiteReadings(Sites().Readings());
    ASSERT_NE(store, nullptr);
    // The engine takes a reference, so the null check above has to be an ASSERT, which stops the
    // test.
    UpdateEngine().SetReadings(*store);
    ASSERT_TRUE(UpdateStepHooks().doPredictions(UpdateEngine()));
    CPredict* predict = PredictOf(store);
    ASSERT_NE(predict, nullptr);
    ASSERT_TRUE(predict->Record(3).OK) << predict->Record(3).Message;

    // The first predicted irrigation: its status, and its description.
    EXPECT_EQ(Sites().GetFieldByNumber(990), Variant(predict->GainStatus(1)));
    // Were GainStatus(1) itself -99, the line above would pass with nothing predicted.
    EXPECT_NE(Sites().GetFieldByNumber(990), Variant(-99));
    const std::string info = Sites().GetFieldByNumber(988).ToText();
    EXPECT_EQ(info.find("Irrigation not predicted"), std::string::npos) << info;
    // An empty text would also lack the phrase looked for above.
    EXPECT_FALSE(info.empty());
    // Day 45003 lies before the irrigation due near 45008: three days at 5 mm take 100 mm down to
    // about 85, hence the bound of 100 below.
    const double mid = kToday + 3;
    EXPECT_DOUBLE_EQ(Sites().PredictedRZ1(mid), predict->PredictedRZ1(mid));
    EXPECT_LT(Sites().PredictedRZ1(mid), 100.0);
}

}  // namespace
}  // namespace terva::test
