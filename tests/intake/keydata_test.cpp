// Keydata configurations, records, copy, sort and the posting run.
#include <gtest/gtest.h>

#include <map>

#include "base/vb/vb_date.h"
#include "intake/keydata/keydata_config.h"
#include "intake/keydata/keydata_records.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Sites of season 1 on two farms; a readings store per site as appended records.
class FakeKeydataSeason : public IKeydataSeason {
public:
    struct Site {
        std::int32_t id, farm, crop;
        std::string name, farmName;
    };
    // Ids rise in list order, so record 1 of the set is site 3, record 2 site 5, record 3 site 7
    // and record 4 site 9. The tests move between record numbers and site ids on the strength of
    // this order.
    std::vector<Site> sites{{3, 1, 2, "Cab Sav", "stony"},
                            {5, 2, 1, "Apples", "Apple Hill"},
                            {7, 1, 2, "Merlot", "Stony"},
                            {9, 2, 2, "Pears", "Apple Hill"}};
    // Index of the site that FillSiteFields, UpdateAndSave and SitesSharingReadings work on. It is
    // separate from current: FindSite sets current and leaves this index where it was.
    std::size_t at = 0;
    std::int32_t current = 5;
    // AppendRecord adds to this list and to sameDay together, and to neither when it fails, so
    // entry n of both belongs to the same posted site.
    std::vector<std::pair<std::int32_t, ReadingRecord>> appended;
    std::vector<bool> sameDay;
    std::vector<std::int32_t> failAt;
    // Pairs of season and site. BuildGroupList ignores the id it is given, so these pairs alone
    // decide what InGroup answers.
    std::vector<std::pair<std::int32_t, std::int32_t>> group;

    // The comma expression rewinds the index and yields true. With no sites the && stops before
    // it, and the answer is false.
    bool MoveFirstSite() override { return !sites.empty() && (at = 0, true); }
    // After the last site the index equals sites.size(), so FillSiteFields must not be called once
    // this has answered false.
    bool MoveNextSite() override { return ++at < sites.size(); }
    std::int32_t CurrentSiteRID() override { return current; }
    void FindSite(std::int32_t s) override { current = s; }
    void FillSiteFields(KeydataRecord& r) override {
        const Site& s = sites[at];
        r.SeasonID = 1;
        r.SiteID = s.id;
        r.FarmID = s.farm;
        r.FarmNumber = s.farm * 10;
        r.CropID = s.crop;
        r.SiteName = s.name;
        r.FarmName = s.farmName;
    }
    // Moves the index only on a match; a miss leaves it on the site it was on. Sites exist in
    // season 1 alone, so another season is a miss too.
    bool FindYS(std::int32_t season, std::int32_t site, bool) override {
        for (std::size_t i = 0; i < sites.size(); ++i)
            if (season == 1 && sites[i].id == site) return at = i, true;
        return false;
    }
    void BuildGroupList(std::int32_t) override {}
    bool InGroup(std::int32_t season, std::int32_t site) override {
        return std::find(group.begin(), group.end(), std::make_pair(season, site)) != group.end();
    }
    void SaveCurrentSeasonSite() override {}
    void RestoreCurrentSeasonSite() override {}
    bool RefreshReadings() override { return true; }
    // A fixed figure, which the posting test finds again as the third field of a posted record.
    double SiteDwu(double) override { return 4.5; }
    bool AppendRecord(std::int32_t, std::int32_t site, const ReadingRecord& r, bool same) override {
        // The refusal comes before anything is stored, so a failed site leaves no trace in
        // appended.
        if (std::find(failAt.begin(), failAt.end(), site) != failAt.end()) return false;
        appended.emplace_back(site, r);
        sameDay.push_back(same);
        return true;
    }
    bool UpdateAndSave() override {
        // Logs the site under the index, not current, so the list shows where the posting had
        // moved to at the time of the update.
        updated.push_back(sites[at].id);
        return true;
    }
    std::vector<std::int32_t> SitesSharingReadings() override {
        // Looked up with find, as operator[] would add an empty entry for a site that shares with
        // none.
        const auto it = sharing.find(sites[at].id);
        return it == sharing.end() ? std::vector<std::int32_t>{} : it->second;
    }
    void ShowSiteFigures(std::int32_t site) override { shown.push_back(site); }
    // The sites updated, in turn; the sites reading each site's table; the
    // sites whose rows were shown again.
    std::vector<std::int32_t> updated, shown;
    std::map<std::int32_t, std::vector<std::int32_t>> sharing;
};

class KeydataTest : public test::ProgramTest {
protected:
    // The body runs after season and set are built, although they are declared below it. It gives
    // the set one record per site, dated 27 February 2026, a date the posting test expects back.
    KeydataTest() { set.GenerateEmptyRecordsForAllSites(season, DateSerial(2026, 2, 27)); }
    FakeKeydataSeason season;
    KeydataSet set;
};

TEST_F(KeydataTest, ConfigurationLinesDefaultsAndSaveBack) {
    const std::string path =
        program.WriteFile("a.kfg", "My title\r\n\r\nRain,K1\r\nTubes,K2,900.5\r\nX, K3,901.5,x\r\n");
    KeydataConfiguration c;
    ASSERT_TRUE(c.LoadConfiguration(path));
    ASSERT_EQ(c.ItemCount(), 3);
    // Rain gives neither width nor flag and takes the defaults 1245 and 1. Once a width is given,
    // a flag that is absent or is not a number reads as 0, as Tubes and X show.
    EXPECT_EQ(c.Item(1).ItemWidth, 1245);
    EXPECT_EQ(c.Item(1).ItemFlag, 1);
    // Halves round to the even number: 900.5 becomes 900 here, while 901.5 becomes 902 for the
    // third item.
    EXPECT_EQ(c.Item(2).ItemWidth, 900);
    EXPECT_EQ(c.Item(2).ItemFlag, 0);
    // A blank after a comma stays part of the field.
    EXPECT_EQ(c.Item(3).ItemField, " K3");
    EXPECT_EQ(c.Item(3).ItemWidth, 902);
    ASSERT_TRUE(c.SaveConfiguration(path));
    // The title and the blank line are not written back, and the defaults that were filled in
    // become explicit fields.
    EXPECT_EQ(test::ReadFile(path), "Rain,K1,1245,1\r\nTubes,K2,900,0\r\nX, K3,902,0\r\n");
}

TEST_F(KeydataTest, SeventeenItemsKeepSixteenAndTheFileIsNotRewritten) {
    std::string text;
    // One line more than the sixteen items a configuration holds.
    for (int i = 1; i <= 17; ++i) text += "I" + std::to_string(i) + ",K" + std::to_string(i) + "\r\n";
    const std::string path = program.WriteFile("big.kfg", text);
    KeydataConfiguration c;
    EXPECT_FALSE(c.LoadConfiguration(path));
    EXPECT_EQ(c.ItemCount(), 16);
    EXPECT_TRUE(program.Shown("LoadConfiguration: " + path));
    // A column resize after the failed load leaves the file as the user wrote it.
    EXPECT_FALSE(c.SaveConfiguration(path));
    EXPECT_EQ(test::ReadFile(path), text);
}

TEST_F(KeydataTest, ColumnWidthRuleAndRowHeights) {
    // Column 5 is stored above the upper limit, column 6 as text that is no number, and column 7
    // not at all, so it shows the default width.
    SaveLocalSetting("ImportKeydata", "Column5", Variant("5000"));
    SaveLocalSetting("ImportKeydata", "Column6", Variant("abc"));
    EXPECT_EQ(ColumnWidth(5), 3000);
    // Beyond 16 bits: its limit, not an error out of the settings load.
    EXPECT_EQ(ColumnWidthFromSetting("99999"), 3000);
    EXPECT_EQ(ColumnWidthFromSetting("-1e30"), 200);
    // Lands on the lower limit like the text "abc", and not on the upper one as 99999 does.
    EXPECT_EQ(ColumnWidthFromSetting("1e999"), 200);
    EXPECT_EQ(ColumnWidth(6), 200);
    EXPECT_EQ(ColumnWidth(7), 795);
    EXPECT_EQ(ColumnWidth(1), 1245);
    std::string trace;
    EXPECT_EQ(LimitRowHeight(600, trace), 500);
    EXPECT_EQ(trace, "RowHeight chopped to: 500");
    EXPECT_EQ(LimitRowHeight(50, trace), 100);
    EXPECT_EQ(LimitRowHeight(300, trace), 300);
    // The earlier calls had left text in trace, so a height within 100 to 500 must clear it and
    // not merely leave it alone.
    EXPECT_EQ(trace, "");
}

TEST_F(KeydataTest, FiltersChooseTheShownRows) {
    EXPECT_EQ(set.CountText(), "4/4");
    // Site 3 is paired with season 2, so the group filter must pass it over and show site 7 alone.
    season.group = {{1, 7}, {2, 3}};
    struct Case {
        int kind;
        std::int32_t id;
        std::vector<std::int32_t> sites;
    } cases[] = {{FilterFarm, 2, {5, 9}},
                 {FilterCrop, 2, {3, 7, 9}},
                 {FilterGroup, 4, {7}},
                 {FilterSelected, 0, {}},
                 {FilterAll, 0, {3, 5, 7, 9}}};
    for (const Case& c : cases) {
        // Filters do not narrow one another: farm 2 shows 5 and 9, yet crop 2 straight after it
        // shows 3, 7 and 9.
        set.ApplyFilter(c.kind, c.id, season);
        std::vector<std::int32_t> shown;
        for (int r = 0; r < set.ActiveRecordCount(); ++r) shown.push_back(set.RowRecord(r).SiteID);
        EXPECT_EQ(shown, c.sites) << c.kind;
    }
}

TEST_F(KeydataTest, CopyAsksThenFillsTheShownRows) {
    set.ApplyFilter(FilterFarm, 1, season);
    // Column 5 of the grid is the first value, Values[0]. With farm 1 shown, row 0 is site 3 and
    // row 1 is site 7.
    set.StoreUserData(0, 5, Variant("7"), season);
    EXPECT_TRUE(set.Copy(2, "d mmm yyyy", "Rain", 0));
    EXPECT_TRUE(program.Shown("Copy Rain = 7 to 2 site(s) ?"));
    EXPECT_EQ(set.RowRecord(1).Values[0].ToText(), "7");
    // Record 2 is site 5 of the other farm, hidden by the filter, so the copy must not reach it.
    EXPECT_TRUE(set.Record(2).Values[0].IsEmpty());
    // One answer serves one question: the first date copy is refused, and the same call repeated
    // below goes through.
    program.Messages().answers = {vbNo};
    set.RowRecord(0).PostDate = DateSerial(2026, 3, 1) + 0.5;
    EXPECT_FALSE(set.Copy(0, "d mmm yyyy", "", 0));
    EXPECT_NE(set.RowRecord(1).PostDate, set.RowRecord(0).PostDate);
    EXPECT_TRUE(set.Copy(0, "d mmm yyyy", "", 0));
    // The stored date-time, time of day included.
    EXPECT_EQ(set.RowRecord(1).PostDate, DateSerial(2026, 3, 1) + 0.5);
}

TEST_F(KeydataTest, GridCellsStoreWhatTheyMay) {
    // A date that reads as none is refused: the row keeps its date.
    const std::string before = set.GetUserData(0, 4, "d mmm yyyy").ToText();
    EXPECT_NE(test::ErrorOf([&] { set.StoreUserData(0, 4, Variant("not a date"), season); }), 0);
    EXPECT_EQ(set.GetUserData(0, 4, "d mmm yyyy").ToText(), before);
    // This is the date with serial 0, which the row would show if unreadable text had been stored
    // as zero.
    EXPECT_NE(before, "30 Dec 1899");
    EXPECT_NE(test::ErrorOf([&] { set.StoreUserData(0, 1, Variant("x"), season); }), 0);
    EXPECT_NE(test::ErrorOf([&] { set.StoreUserData(0, 2, Variant("x"), season); }), 0);
    // An existing site takes its names; another number changes the number only.
    set.StoreUserData(0, 2, Variant("9"), season);
    EXPECT_EQ(set.RowRecord(0).SiteName, "Pears");
    set.StoreUserData(0, 2, Variant("99"), season);
    EXPECT_EQ(set.RowRecord(0).SiteID, 99);
    EXPECT_EQ(set.RowRecord(0).SiteName, "Pears");
    EXPECT_TRUE(set.Dirty());
}

TEST_F(KeydataTest, SortByFarmNameThenDateKeepsTiesInOrder) {
    set.Record(1).PostDate = 5;  // stony 3
    set.Record(2).PostDate = 2;  // Apple Hill 5
    set.Record(3).PostDate = 1;  // Stony 7
    set.Record(4).PostDate = 2;  // Apple Hill 9
    EXPECT_EQ(set.SortGrid(1, 2), "Sort: farm name,date");
    // With all rows shown, rows 0 to 3 are the four records in sorted order. Sites 5 and 9 tie on
    // farm name and date and keep their order; sites 7 and 3 follow by date, 1 before 5.
    set.ApplyFilter(FilterAll, 0, season);
    std::vector<std::int32_t> order;
    for (int r = 0; r < 4; ++r) order.push_back(set.RowRecord(r).SiteID);
    EXPECT_EQ(order, (std::vector<std::int32_t>{5, 9, 7, 3}));
    EXPECT_EQ(set.SortGrid(2, 0), "Sort: ,site");
}

// The grid's questions, boxes and sort status are in the words of the
// language file, around the labels, values and counts they show.
TEST_F(KeydataTest, TheQuestionsBoxesAndSortReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n37076~0~Aucun site\r\n37079~0~Copier\r\n37081~0~Aujourd'hui\r\n"
                      "37082~0~vers\r\n37083~0~site(s) ?!\r\n37084~0~Tri :\r\n37087~0~la date\r\n"
                      "37089~0~le nom de ferme\r\n37090~0~Site suivant\r\n");
    FakeKeydataSeason none;
    // With no sites MoveFirstSite answers false, which leads to the box of the second case.
    none.sites.clear();
    const std::string path = program.WriteFile("k.kfg", "Rain,K1\r\n");
    KeydataConfiguration c;
    ASSERT_TRUE(c.LoadConfiguration(path));
    // This value and failAt serve the last case: site 3 has something to post, and its refusal
    // raises the question.
    set.Record(1).Values[0] = Variant("7");
    season.failAt = {3};
    const test::SaysCase cases[] = {
        {"today copied",
         [&] {
             program.Messages().answers = {vbNo};
             set.Copy(1, "d mmm yyyy", "", DateSerial(2026, 3, 1));
         },
         "Copier Aujourd'hui = 1 Mar 2026 vers 4 site(s) ?! ?"},
        {"no sites to make rows of", [&] { set.GenerateRecords(none); }, "Aucun site"},
        {"a site not posted",
         [&] {
             program.Messages().answers = {vbNo};
             PostKeydata(set, c, season, true, {});
         },
         "Site suivant ?"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    EXPECT_EQ(set.SortGrid(1, 2), "Tri : le nom de ferme,la date");
}

TEST_F(KeydataTest, PostingSendsTypedValuesAndAsksAfterAFailure) {
    const std::string path = program.WriteFile("k.kfg", "Rain,K1\r\nTubes,K2\r\nNote,COMMENT\r\n");
    KeydataConfiguration c;
    ASSERT_TRUE(c.LoadConfiguration(path));
    // Records 1, 3 and 4 get a value and record 2 none, so sites 3, 7 and 9 are to be posted and
    // site 5 is passed over.
    set.Record(1).Values[0] = Variant("7");
    set.Record(3).Values[1] = Variant("4");
    set.Record(4).Values[0] = Variant("1");
    season.failAt = {7};
    // Yes to the question after site 7 fails lets the run go on to site 9, hence two saved.
    program.Messages().answers = {vbYes};
    std::vector<std::string> progress;
    const int saved = PostKeydata(set, c, season, true,
                                  {[&](std::string_view s, int p, int n) {
                                       progress.push_back(std::string(s) + std::to_string(p) + "/" + std::to_string(n));
                                   },
                                   [] { return false; }});
    EXPECT_EQ(saved, 2);
    EXPECT_TRUE(program.Shown("Next Site ?"));
    ASSERT_EQ(season.appended.size(), 2u);
    const ReadingRecord& first = season.appended[0].second;
    ASSERT_EQ(first.size(), 4u);  // the empty Tubes and Note are left out
    EXPECT_EQ(first[0].field, "DATE");
    EXPECT_EQ(first[0].value.Number(), DateSerial(2026, 2, 27));
    EXPECT_EQ(first[1].field, "TYPE");
    EXPECT_EQ(first[1].value.Number(), 12);
    EXPECT_EQ(first[2].value.Number(), 4.5);
    EXPECT_EQ(first[3].field, "K1");
    EXPECT_EQ(season.appended[1].first, 9);
    // The true passed to PostKeydata arrives here as the last argument of AppendRecord.
    EXPECT_TRUE(season.sameDay[0]);
    EXPECT_EQ(progress.size(), 4u);
}

// Merlot (7) is a copy of Cab Sav (3) and reads its readings table: posted
// to either, each is updated once more after the posting, so both show what
// their own update works out of the table as the last record left it, and
// the sites window shows the row of every site updated, once.
TEST_F(KeydataTest, SitesReadingAPostedTableAreUpdatedAfterThePosting) {
    KeydataConfiguration c;
    ASSERT_TRUE(c.LoadConfiguration(program.WriteFile("k.kfg", "Rain,K1\r\n")));
    // Sharing is entered in both directions, because the posting asks from whichever site it
    // posted to.
    season.sharing = {{3, {7}}, {7, {3}}};
    struct Case {
        const char* posted;
        std::vector<int> records;
        std::vector<std::int32_t> updated;
        std::vector<std::int32_t> shown;
    };
    for (const Case& k : {Case{"to the original and another site", {1, 2}, {3, 5, 7}, {3, 5, 7}},
                          Case{"to both", {1, 3}, {3, 7, 7, 3}, {3, 7}}, Case{"to neither", {2, 4}, {5, 9}, {5, 9}}}) {
        SCOPED_TRACE(k.posted);
        season.updated.clear();
        season.shown.clear();
        // The set outlives the round, so values of the round before must be emptied or their sites
        // would be posted again.
        for (int n = 1; n <= 4; ++n) set.Record(n).Values[0] = Variant();
        for (const int n : k.records) set.Record(n).Values[0] = Variant("1");
        EXPECT_EQ(PostKeydata(set, c, season, false, {}), static_cast<int>(k.records.size()));
        // For records 1 and 3 the posting updates 3 and 7, then 7 as sharer of 3 and 3 as sharer
        // of 7, giving 3, 7, 7, 3; shown still lists both once.
        EXPECT_EQ(season.updated, k.updated);
        EXPECT_EQ(season.shown, k.shown);
    }
}

TEST_F(KeydataTest, CancelAsksNextSiteAndNoStops) {
    KeydataConfiguration c;
    ASSERT_TRUE(c.LoadConfiguration(program.WriteFile("k.kfg", "Rain,K1\r\n")));
    for (int n = 1; n <= 4; ++n) set.Record(n).Values[0] = Variant("1");
    program.Messages().answers = {vbNo};
    // The cancel callback answers true from the start, yet one site is saved: the posting finishes
    // that site before No ends the run. The progress callback may be null.
    EXPECT_EQ(PostKeydata(set, c, season, false, {nullptr, [] { return true; }}), 1);
    EXPECT_EQ(season.appended.size(), 1u);
}

}  // namespace
}  // namespace terva
