// Report definitions and report runs, each beside the plainest code doing
// the same work: loading and saving a definition of 300 items against
// reading and writing its bytes, and the record loop over 300 sites joined
// to a 5,000-row lookup file against a plain SQLite walk of the sites that
// scans the lookup rows in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report_fixture.h"
#include "reports/report_writer.h"

namespace {

constexpr int kItems = 300;
constexpr int kSites = 300;
constexpr int kLookupRows = 5000;

struct Fixture {
    std::string folder;
    std::string rpt;
    std::string season;
    std::string lookup;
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
            ->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)"
                   " INSERT INTO FARMS (ID, FarmName) SELECT i, 'Farm ' || i FROM n");
        f.lookup = f.folder + "valves.lkp";
        std::ofstream lookup(f.lookup);
        lookup << "SITEID,VALVE\r\n";
        for (int r = 0; r < kLookupRows; ++r) lookup << (1 + r % (kSites * 10)) << ",V" << r << "\r\n";
        lookup.close();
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

void BM_Run300SitesJoined(benchmark::State& state) {
    const Fixture& f = Files();
    CountingWriter writer;
    terva::ReportDefinition& d = writer.Definition();
    d.RecordSourceType = 1;
    d.WhichSeason = 2;
    d.SortField[1] = "FARM";
    d.BreakOnChange[1] = 1;
    d.JoinLookup = 1;
    d.LookupFile = f.lookup;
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
        if (writer.details == 0) state.SkipWithError("nothing joined");
    }
}
BENCHMARK(BM_Run300SitesJoined)->Unit(benchmark::kMillisecond);

void BM_Run300SitesJoinedFloor(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> rows;
        std::ifstream in(f.lookup);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            const auto comma = line.find(',');
            rows.emplace_back(line.substr(0, comma), line.substr(comma + 1));
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT SITE, NAME, FARM FROM SITES ORDER BY FARM, SITE", -1, &st, nullptr);
        long details = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string site = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            for (const auto& row : rows) details += row.first == site ? 1 : 0;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(details);
    }
}
BENCHMARK(BM_Run300SitesJoinedFloor)->Unit(benchmark::kMillisecond);

}  // namespace
