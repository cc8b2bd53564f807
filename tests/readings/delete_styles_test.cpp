// Deleting readings, the default graph styles and the associated-site plot.
#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "options/graph_options.h"
#include "readings_fixture.h"

namespace terva {
namespace {

using test::ReadingsTest;

// The value of each field of the record of that type; empty when none.
std::map<std::string, Variant> Record(const std::string& file, int type) {
    std::map<std::string, Variant> fields;
    long count = 0;
    RecordsetPtr rs;
    // A table that will not open and a type with no record both end in an empty map, so callers
    // assert that the map is not empty before they look at a field.
    if (!OpenRecordset(file, "SELECT * FROM R10 WHERE TYPE = " + std::to_string(type), db::dbOpenDynaset, count, rs)) {
        return fields;
    }
    if (count == 0) return fields;
    // Null fields get an entry too. A name the record lacks is not caught later: operator[] on the
    // map adds a default Variant for it.
    for (int f = 0; f < rs->FieldCount(); ++f) fields[rs->FieldName(f)] = rs->Value(f);
    return fields;
}

TEST_F(ReadingsTest, DeleteTheLastReadingsAfterAsking) {
    // The six readings take the IDs 201 to 206, so the last two are 206 and 205, the order in
    // which the question lists them.
    AddReadings({1, 1, 2, 1, 3, 1}, 201);
    int wholeUpdates = 0;
    // Adding the bool counts whole updates alone; a partial one adds 0.
    ReadingsHooks().updateReadings = [&](CVCRData&, bool whole) {
        wholeUpdates += whole;
        return true;
    };
    Load();
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(store.DeleteAllColumns(2));
    const auto& asked = program.Messages().shown.back().text;
    EXPECT_NE(asked.find("Last 2 reading(s)\r\n" + file + "\r\nDELETE * FROM [R10] WHERE (ID IN (206,205))"),
              std::string::npos);
    EXPECT_EQ(Count("TYPE > 0"), 6);
    EXPECT_EQ(wholeUpdates, 0);

    program.Messages().answers = {vbYes};
    EXPECT_TRUE(store.DeleteAllColumns(2));
    EXPECT_EQ(Count("TYPE > 0"), 4);
    EXPECT_EQ(Count("ID >= 205"), 0);
    EXPECT_EQ(store.RecordCount(), 4);
    EXPECT_EQ(wholeUpdates, 1);

    // More than there are lists every reading, newest first.
    program.Messages().answers = {vbNo};
    store.DeleteAllColumns(20);
    EXPECT_TRUE(program.Shown("WHERE (ID IN (204,203,202,201))"));
}

TEST_F(ReadingsTest, DeleteAllKeepsTheFixedRecords) {
    AddReadings({1, 1});
    // Four records stand in the table before the delete: two readings, a -6 and a 0. One is left,
    // the -6, so type 0 goes with the readings.
    Exec("INSERT INTO R10 (TYPE) VALUES (-6), (0)");
    Load();
    EXPECT_TRUE(store.DeleteAllColumns(0));
    EXPECT_TRUE(program.Shown(" All readings"));
    EXPECT_EQ(Count(""), 1);
    EXPECT_EQ(Count("TYPE = -6"), 1);
    EXPECT_TRUE(store.DeleteColumnSQL(999));
}

TEST_F(ReadingsTest, LastReadingsOfAStoreWithoutReadingsDeletesNothing) {
    // Loading has to come before the readings are added. The delete goes by the columns the store
    // holds, so it returns false without asking although the table has two rows.
    Load();
    AddReadings({1, 1});  // written behind the store's back: it shows none
    EXPECT_FALSE(store.DeleteAllColumns(1));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(Count("TYPE > 0"), 2);
}

TEST_F(ReadingsTest, NewReadingsTableGetsTheDefaultStyleRecord) {
    RegisterReadingsHooks();
    ASSERT_TRUE(CreateReadingsTable("R10", file, false));
    auto styles = Record(file, -8);
    ASSERT_FALSE(styles.empty());
    // The numbers run on within a group: R1 to R16 take 26 to 41 and K1 to K16 take 45 to 60, so
    // the third probe row is 26 + 2 = 28 and the second key row 45 + 1 = 46.
    const std::map<std::string, double> expected{{"DATE", 2}, {"RZ1", 2},  {"RZ2", 42},    {"RZ3", 43}, {"DEFICIT", 44},
                                                 {"PDWU", 3}, {"EDWU", 4}, {"R1", 26},     {"R16", 41}, {"K1", 45},
                                                 {"K16", 60}, {"SN", 1},   {"COMMENT3", 1}};
    for (const auto& [field, style] : expected) {
        const Variant& v = styles[field];
        // A style may come back as text, depending on the field, and is then parsed before it is
        // compared.
        EXPECT_DOUBLE_EQ(v.IsText() ? NumberOrZero(v) : v.Number(), style) << field;
    }
    for (int type : {-19, -10, -15}) {
        auto cleared = Record(file, type);
        ASSERT_FALSE(cleared.empty()) << type;
        EXPECT_TRUE(cleared["R1"].IsNull()) << type;
        EXPECT_TRUE(cleared["COMMENT3"].IsNull()) << type;
    }
    // A store reads the styles back onto its rows.
    Load();
    EXPECT_EQ(store.gStyle(store.RZ1Row() + 1), 42);
    EXPECT_EQ(store.gStyle(store.FirstProbeRow() + 2), 28);
    EXPECT_EQ(store.gStyle(store.KeyRow() + 1), 46);

    // Writing them again edits the records and empties the others.
    Exec("UPDATE R10 SET R1 = 5 WHERE TYPE = -19");
    Exec("UPDATE R10 SET RZ1 = 9 WHERE TYPE = -8");
    CVCRData maker;
    maker.SetDatabaseName(Variant(file));
    maker.SetTable(Variant("R10"));
    ASSERT_TRUE(maker.SetDefaultGraphStyles2());
    // Still one record for each of -8, -19, -10 and -15: a second run that inserted instead of
    // editing would leave more.
    EXPECT_EQ(Count("TYPE < 0"), 4);
    EXPECT_TRUE(Record(file, -19)["R1"].IsNull());
    EXPECT_DOUBLE_EQ(Record(file, -8)["RZ1"].Number(), 2);
}

TEST_F(ReadingsTest, DefaultStylesOnTheRowsInMemory) {
    ReadingsHooks().plotStyleCount = [] { return 60; };
    Load();
    // All rows start at 1, so any other number below comes from SetDefaultGraphStyles.
    for (int r = 1; r <= store.FieldCount(); ++r) EXPECT_EQ(store.gStyle(r), 1);
    store.SetDefaultGraphStyles();
    EXPECT_TRUE(store.FixedDirty());
    EXPECT_EQ(store.gStyle(store.RZ1Row()), 2);
    EXPECT_EQ(store.gStyle(store.RZ1Row() + 2), 43);
    EXPECT_EQ(store.gStyle(store.DeficitRow()), 44);
    EXPECT_EQ(store.gStyle(store.EDwuRow()), 4);
    // The last probe row has the style of R3, 26 + 2, as this store has three probe rows.
    EXPECT_EQ(store.gStyle(store.LastProbeRow()), 28);
    EXPECT_EQ(store.gStyle(store.KeyRow() + 1), 46);
    // The date row stays at 1 in memory, while the -8 record of a new table gives DATE a 2.
    EXPECT_EQ(store.gStyle(store.DateRow()), 1);
    // Saving writes the style records even though no reading changed.
    ASSERT_TRUE(store.SaveReadings());
    EXPECT_DOUBLE_EQ(Record(file, -8)["K2"].Number(), 46);
}

// Notes the stores bound to it and, at each plot, the one bound at that moment. SetReadings must
// come before a plot, since back() needs an entry. The pointers are not owned.
struct FakeGraph : IReadingsGraph {
    void SetReadings(CVCRData* store) override { bound.push_back(store); }
    bool PlotGraphPrivate() override {
        plotted.push_back(bound.back());
        return true;
    }
    std::vector<CVCRData*> bound;
    std::vector<CVCRData*> plotted;
};

class AssociatedGraphTest : public ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        ReadingsHooks().makeGraph = [this] {
            auto graph = std::make_unique<FakeGraph>();
            // The caller owns the graph; the raw pointer kept here is good only while that owner
            // lives, so the tests read it with their own store still in scope.
            graphs.push_back(graph.get());
            return graph;
        };
        seasons.sites = &sites;
        seasons.associated = &lastYear;
        BindSeasonRegister([this]() -> ISeasonRegister* { return &seasons; });
        GOptions().SetGraphOption(8, 1);
    }

    test::FakeSeasons seasons;
    test::FakeSites lastYear;
    std::vector<FakeGraph*> graphs;
};

TEST_F(AssociatedGraphTest, PlotsTheAssociatedSitesReadingsThroughTheOwnGraph) {
    CVCRData own;
    own.SetParentSites(&sites);
    CVCRData other;
    other.SetParentSites(&lastYear);
    // The text is season, colon, site: "6:33" leads to the find of season 6, site 33 checked
    // below.
    sites.Set(10, "LastYear", "6:33");
    own.DoAssociatedGraph(8, 1);
    FakeGraph& graph = *graphs[0];
    // The other store is found through its parent sites, which are the ones the register hands out
    // as associated.
    EXPECT_EQ(graph.plotted, (std::vector<CVCRData*>{&other}));
    // The graph is bound back to its own store after the plot; otherwise later plots would show
    // the other site's readings.
    EXPECT_EQ(graph.bound.back(), &own);
    EXPECT_EQ(seasons.associatedFinds, (std::vector<std::pair<long, long>>{{6, 33}}));
    EXPECT_EQ(seasons.restores, 1);
    EXPECT_FALSE(GOptions().PlottingAssociated());
    EXPECT_EQ(GOptions().WhichAssociated(), 1);
}

TEST_F(AssociatedGraphTest, StopsEarlyAndAlwaysRestores) {
    program.TraceEverything();
    CVCRData own;
    own.SetParentSites(&sites);
    // While an associated plot runs, another only traces.
    GOptions().SetPlottingAssociated(true);
    own.DoAssociatedGraph(8, 1);
    EXPECT_TRUE(program.Traced("CVCRData", "so do not daisy-chain"));
    EXPECT_EQ(seasons.saves, 0);
    EXPECT_TRUE(GOptions().PlottingAssociated());
    // Left set, this flag would stop the next call at the same early check, and the option would
    // not be reached.
    GOptions().SetPlottingAssociated(false);
    // An option that is off plots nothing.
    own.DoAssociatedGraph(9, 0);
    EXPECT_TRUE(program.Traced("CVCRData", "--GraphOption(9)=0 , so no plot associated"));
    EXPECT_EQ(seasons.saves, 0);
    // No associated site named: the season and site come back all the same.
    sites.Set(10, "LastYear", "nothing");
    sites.current = 10;
    own.DoAssociatedGraph(8, 1);
    EXPECT_TRUE(program.Traced("CVCRData", "GetAssociated():fail:SeasonID=-1"));
    EXPECT_EQ(seasons.restores, 1);
    EXPECT_EQ(sites.current, 10);
    EXPECT_FALSE(GOptions().PlottingAssociated());
    EXPECT_TRUE(graphs[0]->plotted.empty());
}

TEST_F(ReadingsTest, PredictionsRunForTheStore) {
    CVCRData* ran = nullptr;
    ReadingsHooks().predictAndUpdateSiteData = [&](CVCRData& s) { ran = &s; };
    store.PredictAndUpdateSite();
    // Comparing addresses shows that the hook gets the store itself, not a copy.
    EXPECT_EQ(ran, &store);
}

}  // namespace
}  // namespace terva
