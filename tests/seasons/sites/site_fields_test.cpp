/*
 * Checks the ways a site's values are reached: by field name and number, from formulas, through
 * the option text and through the import, soil and association helpers. A name becomes a number
 * with GetFieldNumber, and GetFieldByNumber then gives either a computed value or a query column.
 * Formulas run through the evaluator and follow whichever site is current. Several tests start
 * their output variables at odd values, so that a failed call can be seen to leave them alone or
 * to reset them.
 */
#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "db/quillon.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

using test::SiteValuesTest;

class SiteFieldsTest : public SiteValuesTest {};

TEST_F(SiteFieldsTest, NamesResolveToPseudoNumbersFirstThenQueryColumns) {
    struct Case {
        const char* name;
        bool found;
        int number;
    };
    // Computed values have numbers from 986 up, query columns count from 0, and case does not
    // matter. A name that is not found leaves the number at its starting -5.
    const Case cases[] = {
        {"sitegdwu", true, 999},
        {"SiteGDWU", true, 999},
        {"croptype", true, 998},
        {"ScheduleQuantity", true, 991},
        {"ScheduleEffectiveAmount", true, 992},
        {"LocationName", true, 987},
        {"ScheduleDWUInformation", true, 986},
        {"SITE", true, 0},
        {"site", true, 0},
        // A formula names a field as the query holds it: the table's name
        // before it finds none.
        {"SITES.SITE", false, -5},
        {"nosuchfield", false, -5},
    };
    for (const Case& c : cases) {
        int number = -5;
        EXPECT_EQ(Sites().GetFieldNumber(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    EXPECT_EQ(Sites().GetFieldByNumber(0).Number(), 2);  // the first column of the query: SITES.SITE

    // Without a query, only the computed values resolve.
    CSites alone;
    alone.SetNoParent(true);
    int number = -5;
    EXPECT_TRUE(alone.GetFieldNumber("WetArea", number));
    EXPECT_EQ(number, 996);
    EXPECT_FALSE(alone.GetFieldNumber("SITE", number));
    // Still the 996 of WetArea: the failed lookup did not write to it.
    EXPECT_EQ(number, 996);
    EXPECT_TRUE(alone.GetFieldByNumber(3).IsEmpty());
}

TEST_F(SiteFieldsTest, ComputedValues) {
    VQ().SetGDWUFormula("4*2");
    EXPECT_DOUBLE_EQ(Sites().GetFieldByNumber(999).Number(), 8);  // no site formula: the global one
    // A site formula takes precedence over the global one, so 1+2 gives 3 where 4*2 gave 8.
    Set({{"SITEGDWU", "1+2"}, {"LocationID", 4}});
    EXPECT_DOUBLE_EQ(Sites().GetFieldByNumber(999).Number(), 3);
    Sites().CropTypeSave(1, 1);
    EXPECT_EQ(Sites().GetFieldByNumber(998).Number(), 1);
    EXPECT_EQ(Sites().GetFieldByNumber(997).Number(), 1);
    EXPECT_EQ(Sites().GetFieldByNumber(987).ToText(), "ID=4");
    EXPECT_EQ(Sites().GetFieldByNumber(990).Number(), -99);  // no predictions
}

TEST_F(SiteFieldsTest, FormulasReadTheCurrentSite) {
    Set({{"AREA", 4.0}, {"WATERVOL", 120.0}, {"WATERTIME", 0.25}});
    CEvaluate& vq = VQ();
    // The formulas below mix SITE and AREA with computed names such as MaxApplicationRate, so the
    // site must be in scope.
    vq.SetScope(scope::Dictionary | scope::Site);
    // Site 2 with 4 ha: 2 * 10 + 4 = 24.
    EXPECT_DOUBLE_EQ(vq.Evaluate("SITE*10+AREA"), 24);
    // 120 kl in a quarter of a day is 480 kl a day; 1 mm over 4 ha takes 40 kl, so the rate is 480
    // / 40 = 12 mm a day.
    EXPECT_DOUBLE_EQ(vq.Evaluate("MaxApplicationRate"), 12);
    ASSERT_TRUE(Sites().FindRID(3, false));
    // The same formula now reads site 3, whose area counts as 0: 3 * 10 + 0 = 30.
    EXPECT_DOUBLE_EQ(vq.Evaluate("SITE*10+AREA"), 30);
}

TEST_F(SiteFieldsTest, OptionValuesOutsideTheirRangeAreRefused) {
    // -71 and 184 are the outermost values accepted; one step past either raises an error and
    // leaves the option text as it was.
    Sites().SetSiteOption(58, -71);
    Sites().SetSiteOption(59, 184);
    EXPECT_EQ(Sites().SiteOption(58), -71);
    EXPECT_EQ(Sites().SiteOption(59), 184);
    const std::string before = Sites().ROptions();
    EXPECT_EQ(test::ErrorOf([&] { Sites().SetSiteOption(58, 185); }), vberr::InvalidCall);
    EXPECT_EQ(test::ErrorOf([&] { Sites().SetSiteOption(58, -72); }), vberr::InvalidCall);
    EXPECT_EQ(Sites().ROptions(), before);
}

TEST_F(SiteFieldsTest, AnOptionSetToWhatTheRecordHoldsWritesNothing) {
    // Opens the database afresh for each count and gives -1 when it cannot be opened.
    const auto changes = [&] {
        Database db;
        EXPECT_TRUE(OpenDatabase(file, db));
        return db ? db->ChangeStamp().changes : -1;
    };
    // The first call may write; it makes sure the record holds 1 before the count is taken.
    Sites().SetSiteOption(52, 1);
    const auto before = changes();
    Sites().SetSiteOption(52, 1);
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(Sites().SiteOption(52), 1);
    // A short text is padded even where the option is already what is set.
    Set({{"OPTIONS", "GGH"}});
    // The third character, H, already stands for 1, so the value stays, yet the text grows from 3
    // to 70 characters with G, which stands for 0.
    Sites().SetSiteOption(3, 1);
    EXPECT_EQ(Sites().ROptions(), "GGH" + std::string(67, 'G'));
}

TEST_F(SiteFieldsTest, ImportFilesSoilCorrectionAndAssociatedSites) {
    EXPECT_FALSE(Sites().OkToImport());
    EXPECT_EQ(Sites().GetFieldS("ImportDataFile"), "site2.csv");  // stored even without a definition

    std::string soil = "unchanged";
    Set({{"KSoilFile", ""}});
    // With option 50 still off, the caller's text is left untouched; once it is on, an empty file
    // name clears the text and still returns false, and a real name comes back trimmed.
    EXPECT_FALSE(Sites().UseKSoilFile(soil));
    EXPECT_EQ(soil, "unchanged");
    Sites().SetSiteOption(50, 1);
    EXPECT_FALSE(Sites().UseKSoilFile(soil));
    EXPECT_EQ(soil, "");
    Set({{"KSoilFile", " ksoil.txt "}});
    EXPECT_TRUE(Sites().UseKSoilFile(soil));
    EXPECT_EQ(soil, "ksoil.txt");

    EXPECT_EQ(Sites().AssociatedField(4), "");
    // The pair is stored as "12:7", and the slot number 2 becomes the associated type in the graph
    // options.
    Sites().SaveAssociated(Sites().AssociatedField(2), 12, 7);
    long season = 0, site = 0;
    ASSERT_TRUE(Sites().GetAssociated(2, season, site));
    EXPECT_EQ(season, 12);
    EXPECT_EQ(site, 7);
    EXPECT_EQ(GOptions().Associated(), "12:7");
    EXPECT_EQ(GOptions().AssociatedType(), 2);

    // Without a colon the text is no pair: season becomes -1, while site keeps its 99 and the type
    // stays at 2.
    Sites().SetAssociated(1, Variant("127"));
    site = 99;
    EXPECT_FALSE(Sites().GetAssociated(1, season, site));
    EXPECT_EQ(season, -1);
    EXPECT_EQ(site, 99);
    EXPECT_EQ(GOptions().AssociatedType(), 2);
}

}  // namespace
}  // namespace terva
