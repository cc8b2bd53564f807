// The comments window following the sites window as it walks a season of
// 500 sites with 100 readings each: its whole Synchronise at each site
// change (the site bar, the date list and the comment), beside the plainest
// work on the same objects (the store refreshed, its dates listed and the
// two comments read). Goal: 10 ms a site.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/comments/comments_window.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/fake_controls.h"
#include "windows/navigate.h"

namespace {

constexpr int kSites = 500;
constexpr int kReadings = 100;

void Files() {
    static const bool made = [] {
        const std::string folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        const std::string all = folder + "ALLSEAS.MDB";
        terva::bench::OpenOrStop(all)->Exec(
            "INSERT INTO FARMS (ID, FarmName, FarmNumber) VALUES (1, 'Farm 1', 1), (2, 'Farm 2', 2)");
        terva::bench::OpenOrStop(all)->Exec(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, 2025, 'Season', 'S1.MDB')");
        const std::string season = folder + "S1.MDB";
        terva::bench::SeasonTables(season);
        terva::bench::OpenOrStop(season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, [FROM], DEPTHS, ZONES, COMMENT) SELECT i, 'Site ' || i, "
            "1 + i % 2, 'R' || i, '10~20~30~40~', '0-70~25-70~0-130', 'Check site ' || i FROM n");
        for (int s = 1; s <= kSites; ++s) {
            const std::string table = "R" + std::to_string(s);
            if (!terva::CheckTableAndDatabase(table, "READINGS.DEF", season)) std::abort();
            terva::bench::OpenOrStop(season)->Exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(kReadings) + ") INSERT INTO " + table +
                " (TYPE, [DATE], R1, R2, R3, R4, COMMENT3) SELECT 1, 45000 + i * 2, 100 + i, 110 + i, 120 + i, "
                "130 + i, CASE WHEN i % 3 = 0 THEN 'note ' || i ELSE NULL END FROM n");
        }
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites())
            std::abort();
        return true;
    }();
    (void)made;
}

// The site bar over the navigation logic with a list standing in for its chooser.
class Bar : public terva::ICommentsSiteBar {
public:
    Bar() { navigate_.Configure("COMMENTS"); }
    bool Load() override { return navigate_.Load(list_); }
    int Changed() const override { return navigate_.Changed(); }
    bool Navigate(int code) override { return navigate_.Navigate(code); }
    long Value() override { return navigate_.Value(); }
    bool Click() override { return navigate_.Click(); }
    bool ButtonEnabled(int index) override { return navigate_.ButtonEnabled(index); }
    std::string ToolTipText(int index) override { return navigate_.ToolTipText(index); }

private:
    terva::test::FakeListControl list_{terva::ListKind::OwnerDrawnCombo};
    terva::CNavigate navigate_;
};

class View : public terva::ICommentsView {
public:
    terva::IListControl& Source() override { return source_; }
    terva::IListControl& Dates() override { return dates_; }
    terva::IListControl& Standard() override { return standard_; }
    std::string EditorText() const override { return text_; }
    void SetEditorText(const std::string& text) override { text_ = text; }
    void SetCaption(const std::string&) override {}
    void SetStatus(const std::string&, std::int32_t) override {}
    void ShowEditStatus(const terva::EditStatusLook&) override {}
    void SetEnabled(std::string_view, int, bool) override {}
    void SetToolTip(std::string_view, int, const std::string&) override {}
    void SetVisible(std::string_view, int, bool) override {}
    bool OnTopChecked() const override { return false; }
    void SetOnTopChecked(bool) override {}
    bool Visible() const override { return true; }
    void HideWindow() override {}
    const std::string& Shown() const { return text_; }

private:
    terva::test::FakeListControl source_{terva::ListKind::ComboBox}, dates_{terva::ListKind::ComboBox},
        standard_{terva::ListKind::ComboBox};
    std::string text_;
};

long NextSite(long& site) { return site = site % kSites + 1; }

void BM_CommentsSynchroniseAtEachSite(benchmark::State& state) {
    Files();
    View view;
    Bar bar;
    terva::CommentsLogic logic(view, bar);
    logic.Load();
    logic.Activate();
    long site = 1;
    for (auto _ : state) {
        if (!terva::Seasons().Sites().FindRID(NextSite(site), false) || !logic.Synchronise("SITES")) {
            state.SkipWithError("synchronise failed");
        }
        benchmark::DoNotOptimize(view.Shown().size());
    }
    logic.Unload();
}
BENCHMARK(BM_CommentsSynchroniseAtEachSite)->Unit(benchmark::kMillisecond);

// Floor: the register moved, the store refreshed, its dates listed and the
// newest reading's and the site's comments read.
void BM_PlainStoreCallsAtEachSite(benchmark::State& state) {
    Files();
    terva::test::FakeListControl dates{terva::ListKind::ComboBox};
    long site = 1;
    for (auto _ : state) {
        terva::CSites& sites = terva::Seasons().Sites();
        if (!sites.FindRID(NextSite(site), false) || !terva::Seasons().RefreshSites() || !sites.Readings().RefreshReadings(0)) {
            state.SkipWithError("refresh failed");
        }
        terva::CVCRData* store = terva::StoreOfSiteReadings(sites.Readings());
        store->LoadNames(dates, "bench");
        const std::string comment = store->GetField(0, "COMMENT3").ToText() + sites.GetFieldS("SITES.COMMENT");
        benchmark::DoNotOptimize(comment.size());
    }
}
BENCHMARK(BM_PlainStoreCallsAtEachSite)->Unit(benchmark::kMillisecond);

}  // namespace
