// The comments window following the sites window as it walks a season of
// 500 sites with 100 readings each: its whole Synchronise at each site
// change (the site bar, the date list and the comment), beside the plainest
// work on the same rows (the site's row and its readings read with sqlite3,
// their dates made texts and the two comments read). Goal: 10 ms a site.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/comments/comments_window.h"
#include "plain_text.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/fake_controls.h"
#include "windows/navigate.h"

namespace {

// The window's logic runs here without a window: Bar passes its calls to the real navigation code
// over a fake list, and View keeps lists and text in memory. Both benchmarks use the season file
// made by Files() and walk its sites with NextSite. The program's side first moves the season
// register to a site and then lets the logic follow it. The floor reads the file over its own
// read-only connection and never touches the register.
constexpr int kSites = 500;
constexpr int kReadings = 100;

// The season file, made on first use.
const std::string& Files() {
    static const std::string made = [] {
        const std::string folder = terva::bench::StartSeasonsFolder();
        // StartSeasonsFolder has started the program by now, which Program() relies on here.
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        const std::string all = folder + "ALLSEAS.MDB";
        terva::bench::OpenOrStop(all)->Exec(
            "INSERT INTO FARMS (ID, FarmName, FarmNumber) VALUES (1, 'Farm 1', 1), (2, 'Farm 2', 2)");
        terva::bench::OpenOrStop(all)->Exec(
            "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, 2025, 'Season', 'S1.MDB')");
        const std::string season = folder + "S1.MDB";
        terva::bench::SeasonTables(season);
        // Farms alternate: odd sites get farm 2 and even sites farm 1. 'R' || i must match the
        // tables made in the loop below.
        terva::bench::OpenOrStop(season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, [FROM], DEPTHS, ZONES, COMMENT) SELECT i, 'Site ' || i, "
            "1 + i % 2, 'R' || i, '10~20~30~40~', '0-70~25-70~0-130', 'Check site ' || i FROM n");
        for (int s = 1; s <= kSites; ++s) {
            const std::string table = "R" + std::to_string(s);
            if (!terva::CheckTableAndDatabase(table, "READINGS.DEF", season)) std::abort();
            // Dates run from 45002 to 45200, two days apart. Readings 3, 6 and so on to 99 carry a
            // note; the newest, number 100, has none.
            terva::bench::OpenOrStop(season)->Exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(kReadings) + ") INSERT INTO " + table +
                " (TYPE, [DATE], R1, R2, R3, R4, COMMENT3) SELECT 1, 45000 + i * 2, 100 + i, 110 + i, 120 + i, "
                "130 + i, CASE WHEN i % 3 = 0 THEN 'note ' || i ELSE NULL END FROM n");
        }
        // The register is pointed at the files only once they are complete, then the season is
        // chosen before its sites are read.
        terva::Seasons().SetDatabaseName(all);
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites())
            std::abort();
        return season;
    }();
    return made;
}

// The site bar over the navigation logic with a list standing in for its chooser.
class Bar : public terva::ICommentsSiteBar {
public:
    // The navigation is configured on construction, so this comes before any Load.
    Bar() { navigate_.Configure("COMMENTS"); }
    bool Load() override { return navigate_.Load(list_); }
    int Changed() const override { return navigate_.Changed(); }
    bool Navigate(int code) override { return navigate_.Navigate(code); }
    long Value() override { return navigate_.Value(); }
    bool Click() override { return navigate_.Click(); }
    bool ButtonEnabled(int index) override { return navigate_.ButtonEnabled(index); }
    std::string ToolTipText(int index) override { return navigate_.ToolTipText(index); }

private:
    // Declared before navigate_, which is given this list in Load, so the list is destroyed after
    // it.
    terva::test::FakeListControl list_{terva::ListKind::OwnerDrawnCombo};
    terva::CNavigate navigate_;
};

// Captions, status, tooltips and enabling are dropped, so the benchmark measures the logic and the
// list filling, not drawing. The editor text is kept, as the logic can read it back.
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
    // The logic is told the window is showing, though there is none.
    bool Visible() const override { return true; }
    void HideWindow() override {}
    const std::string& Shown() const { return text_; }

private:
    terva::test::FakeListControl source_{terva::ListKind::ComboBox}, dates_{terva::ListKind::ComboBox},
        standard_{terva::ListKind::ComboBox};
    std::string text_;
};

// Advances the caller's variable and returns it: 1 becomes 2, and 500 wraps round to 1. Sites stay
// within 1 to kSites.
long NextSite(long& site) { return site = site % kSites + 1; }

void BM_CommentsSynchroniseAtEachSite(benchmark::State& state) {
    // Called for its effect: it starts the program and fills the register that the logic works on.
    Files();
    View view;
    Bar bar;
    // view and bar are declared first, so they outlive the logic built on them.
    terva::CommentsLogic logic(view, bar);
    // Loading and activating are done once, before the timed loop, so only the site changes are
    // measured.
    logic.Load();
    logic.Activate();
    long site = 1;
    for (auto _ : state) {
        // The register moves first; if the site is not found, Synchronise is not called.
        if (!terva::Seasons().Sites().FindRID(NextSite(site), false) || !logic.Synchronise("SITES")) {
            state.SkipWithError("synchronise failed");
        }
        benchmark::DoNotOptimize(view.Shown().size());
    }
    logic.Unload();
}
BENCHMARK(BM_CommentsSynchroniseAtEachSite)->Unit(benchmark::kMillisecond);

// Floor: the site's row and its readings' dates and comments read with
// sqlite3, the dates made texts, the newest reading's and the site's
// comments joined.
void BM_PlainStoreCallsAtEachSite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Files().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* siteRow = nullptr;
    sqlite3_prepare_v2(db, "SELECT NAME, FARM, COMMENT FROM SITES WHERE SITE = ?", -1, &siteRow, nullptr);
    long site = 1;
    for (auto _ : state) {
        // A statement that has been stepped must be reset before it takes a new value.
        sqlite3_reset(siteRow);
        sqlite3_bind_int64(siteRow, 1, NextSite(site));
        if (sqlite3_step(siteRow) != SQLITE_ROW) state.SkipWithError("no site");
        // This pointer belongs to SQLite and lasts until siteRow is stepped, reset or finalized,
        // so the statement is left on its row until the comments are joined.
        const auto* siteComment = sqlite3_column_text(siteRow, 2);
        sqlite3_stmt* readings = nullptr;
        // NextSite has already advanced site, so this names the same site's table. A table name
        // cannot be bound, so this query is prepared afresh at every site.
        const std::string sql = "SELECT ID, [DATE], COMMENT3 FROM R" + std::to_string(site) + " ORDER BY [DATE], ID";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &readings, nullptr);
        std::vector<std::pair<long, std::string>> dates;
        std::string newest;
        while (sqlite3_step(readings) == SQLITE_ROW) {
            std::string text;
            bench_plain::AppendDate(text, sqlite3_column_double(readings, 1));
            dates.emplace_back(static_cast<long>(sqlite3_column_int64(readings, 0)), std::move(text));
            const auto* comment = sqlite3_column_text(readings, 2);
            // Rows come in date order, so the last one wins. A missing comment clears the text
            // instead of leaving an older note: reading 100 replaces 'note 99' with nothing.
            newest = comment ? reinterpret_cast<const char*>(comment) : "";
        }
        sqlite3_finalize(readings);
        const std::string comment = newest + (siteComment ? reinterpret_cast<const char*>(siteComment) : "");
        benchmark::DoNotOptimize(comment.size() + dates.size());
    }
    // Statements are finalized before the close, since sqlite3_close refuses a connection that
    // still has any.
    sqlite3_finalize(siteRow);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainStoreCallsAtEachSite)->Unit(benchmark::kMillisecond);

}  // namespace
