// Report definitions and report runs, each beside the plainest code doing
// the same work: loading and saving a definition of 300 items against
// reading and writing its bytes, and the record loop over 300 sites joined
// to a 5,000-row lookup file at 500 and 5,000 sites against a plain SQLite
// walk of the sites that reads each site's readings and finds its lookup
// rows in a hash.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/quillon.h"
#include "report_fixture.h"
#include "reports/report_writer.h"
#include "seasons/seasons.h"

namespace {

constexpr int kItems = 300;
constexpr int kSites = 300;
constexpr int kLookupRows = 5000;
// The runs at two sizes: 500 sites (season 1) and 5,000 (season 2).
constexpr int kRunSites = 500;
constexpr int kReadingsPerSite = 10;

struct Fixture {
    std::string folder;
    std::string rpt;
    std::string season;
    std::string lookup;
    std::string runLookup;
};

const Fixture& Files() {
    static Fixture fixture = [] {
        // 300 sites of 30 farms in the current season, a lookup of 5,000 rows.
        const terva::bench::ReportSeason season = terva::bench::StartReportSeason(kSites, "1 + i % 30");
        Fixture f;
        f.folder = season.folder;
        f.season = season.season;
        // A definition of 300 items over the sections, as the writer writes it.
        terva::ReportWriter writer;
        for (int n = 1; n <= kItems; ++n) {
            writer.AddPrintObject();
            terva::ReportItem& item = writer.Definition().Item(n);
            item.Active = true;
            item.Section = 1 + n % 11;
            item.OpCode = n % 3 == 0 ? 21 : 22;
            item.Source = "CRNTAMT * " + std::to_string(n);
            item.Title = "Column " + std::to_string(n);
            item.X2 = 2.5F;
            item.Y2 = 0.6F;
            item.Options = terva::kDefaultItemOptions;
        }
        f.rpt = f.folder + "bench.rpt";
        writer.Definition().FileName = f.rpt;
        if (!writer.SaveReportDefinition()) std::abort();
        terva::bench::OpenOrStop(f.folder + "ALLSEAS.MDB")
            ->Exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)"
                " INSERT INTO FARMS (ID, FarmName) SELECT i, 'Farm ' || i FROM n");
        f.lookup = f.folder + "valves.lkp";
        std::ofstream lookup(f.lookup);
        lookup << "SITEID,VALVE\r\n";
        for (int r = 0; r < kLookupRows; ++r) lookup << (1 + r % (kSites * 10)) << ",V" << r << "\r\n";
        lookup.close();
        // The runs at two sizes: season 1 of 500 sites and season 2 of
        // 5,000, each site with a readings table of a few readings, joined to
        // a 5,000-row lookup with a row for each of the 5,000 sites.
        f.runLookup = f.folder + "blocks.lkp";
        std::ofstream blocks(f.runLookup);
        blocks << "SITEID,BLOCK\r\n";
        for (int r = 1; r <= kLookupRows; ++r) blocks << r << ",B" << r << "\r\n";
        blocks.close();
        terva::bench::OpenOrStop(f.folder + "ALLSEAS.MDB")
            ->Exec("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (2, '2002', 'Two', 'S2.MDB')");
        terva::bench::SeasonTables(f.folder + "S2.MDB");
        for (const auto& [file, sites] : {std::pair<std::string, int>{f.season, kRunSites},
                                          std::pair<std::string, int>{f.folder + "S2.MDB", 10 * kRunSites}}) {
            terva::Database db = terva::bench::OpenOrStop(file);
            db->Exec("DELETE FROM SITES");
            db->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(sites) +
                     ") INSERT INTO SITES (SITE, NAME, FARM, SELECTED, [FROM]) SELECT i, 'Site ' || i, 1 + i % 30, 0, "
                     "'R' || i FROM n");
            terva::bench::Table(file, "R1", "READINGS.DEF");
            // The other sites' tables made as the first was.
            long count = 0;
            terva::RecordsetPtr rs;
            if (!terva::OpenRecordset(file, "SELECT sql FROM sqlite_master WHERE name = 'R1'",
                                      terva::db::dbOpenSnapshot, count, rs) ||
                count != 1)
                std::abort();
            const std::string create = rs->Value(0).ToText();
            rs->Close();
            terva::db::Transaction tx(*db);
            for (int site = 1; site <= sites; ++site) {
                const std::string table = "R" + std::to_string(site);
                if (site > 1) db->Exec("CREATE TABLE " + table + create.substr(create.find('(') - 1));
                for (int c = 0; c < kReadingsPerSite; ++c) {
                    db->Exec("INSERT INTO " + table + " (TYPE, [DATE], R1, R2, R3, R4) VALUES (1, " +
                             std::to_string(45900 + 7 * c) + ", 20, 21, 22, 23)");
                }
            }
            tx.Commit();
        }
        terva::bench::OpenReportSeason(season);
        return f;
    }();
    return fixture;
}

void BM_LoadSave300Items(benchmark::State& state) {
    const Fixture& f = Files();
    terva::ReportWriter writer;
    for (auto _ : state) {
        if (!writer.LoadReportDefinition(f.rpt)) state.SkipWithError("load failed");
        writer.Definition().FileName = f.folder + "saved.rpt";
        if (!writer.SaveReportDefinition()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_LoadSave300Items)->Unit(benchmark::kMillisecond);

void BM_LoadSave300ItemsFloor(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        const std::string bytes = terva::bench::ReadBytes(f.rpt);
        std::vector<std::string> lines;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::ofstream out(f.folder + "plain.rpt", std::ios::binary | std::ios::trunc);
        for (const auto& line : lines) out << line << '\n';
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_LoadSave300ItemsFloor)->Unit(benchmark::kMillisecond);

// Despatches counted, as a run's output would print them.
class CountingWriter : public terva::ReportWriter {
public:
    long details = 0;

protected:
    bool DoHTMLSection(int) override {
        ++details;
        return true;
    }
};

// The season of that many sites made current.
void UseSeasonOf(int sites) {
    const long season = sites == kRunSites ? 1 : 2;
    if (terva::Seasons().RID() != season && (!terva::Seasons().FindRID(season) || !terva::Seasons().RefreshSites()))
        std::abort();
}

void BM_RunSitesJoined(benchmark::State& state) {
    const Fixture& f = Files();
    const int sites = static_cast<int>(state.range(0));
    UseSeasonOf(sites);
    CountingWriter writer;
    terva::ReportDefinition& d = writer.Definition();
    d.RecordSourceType = 1;
    d.WhichSeason = 2;
    d.SortField[1] = "FARM";
    d.BreakOnChange[1] = 1;
    d.JoinLookup = 1;
    d.LookupFile = f.runLookup;
    d.JoinField = {"SITE", "SITEID", "", ""};
    for (auto _ : state) {
        writer.details = 0;
        if (!writer.ReportsInitialise(terva::destination::Web)) state.SkipWithError("set-up failed");
        bool more = true;
        while (more) {
            writer.GroupBreak(1);
            writer.DoDespatch(1);
            more = writer.MoveNext();
        }
        writer.EndBatch();
        // Each site joined to its one lookup row, its readings loaded.
        if (writer.details != sites) state.SkipWithError("not every site joined");
    }
    state.counters["details"] = static_cast<double>(writer.details);
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_RunSitesJoined)->Arg(kRunSites)->Arg(10 * kRunSites)->Unit(benchmark::kMillisecond);

// The same by the plainest code: the lookup read into a hash of its join
// texts, the sites walked in the report's order, each site's readings and
// fixed records read from its table (a statement a site, as the tables
// differ), and its lookup rows found.
void BM_RunSitesJoinedFloor(benchmark::State& state) {
    const Fixture& f = Files();
    const int sites = static_cast<int>(state.range(0));
    const std::string season = sites == kRunSites ? f.season : f.folder + "S2.MDB";
    long details = 0;
    for (auto _ : state) {
        std::unordered_multimap<std::string, std::string> rows;
        std::ifstream in(f.runLookup);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto comma = line.find(',');
            rows.emplace(line.substr(0, comma), line.substr(comma + 1));
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT SITE, NAME, FARM, [FROM] FROM SITES ORDER BY FARM, SITE", -1, &st, nullptr);
        details = 0;
        double readings = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string site = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
            for (const char* where : {" WHERE TYPE > 0 ORDER BY [DATE], ID", " WHERE TYPE < 0"}) {
                sqlite3_stmt* load = nullptr;
                sqlite3_prepare_v2(db, ("SELECT * FROM " + table + where).c_str(), -1, &load, nullptr);
                while (sqlite3_step(load) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(load); ++c) readings += sqlite3_column_double(load, c);
                }
                sqlite3_finalize(load);
            }
            const auto [first, last] = rows.equal_range(site);
            details += std::distance(first, last);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(readings);
        if (details != sites) state.SkipWithError("not every site joined");
    }
    state.counters["details"] = static_cast<double>(details);
    state.SetItemsProcessed(state.iterations() * sites);
}
BENCHMARK(BM_RunSitesJoinedFloor)->Arg(kRunSites)->Arg(10 * kRunSites)->Unit(benchmark::kMillisecond);

}  // namespace
