// The report designer's text file: 500 sites of 20 values each, joined to a
// lookup file of two rows a site, beside a plain loop that walks the same
// sites with SQLite, matches the same rows and writes the same values.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "draw/recording_device.h"
#include "report_fixture.h"
#include "reports/designer/export_logic.h"

namespace {

// Each site gets two lookup rows, so the joined output of the plain loop has 1,000 data rows of
// kItems values under one header line.
constexpr int kSites = 500;
constexpr int kItems = 20;

// Paths of the shared input. Names are appended to folder without a separator, so it has to end
// with one.
struct Fixture {
    std::string folder;
    std::string season;
    std::string lookup;
};

// The static is built on the first call and shared by both benchmarks. They call this before their
// loops, which keeps the set-up out of the timing.
const Fixture& Files() {
    static Fixture fixture = [] {
        const terva::bench::ReportSeason season = terva::bench::StartReportSeason(kSites, "1");
        Fixture f;
        f.folder = season.folder;
        f.season = season.season;
        f.lookup = f.folder + "valves.lkp";
        std::ofstream lookup(f.lookup);
        lookup << "SITEID,VALVE\r\n";
        // Site 7, for example, gives the rows "7,A7" and "7,B7", which is what makes the join one
        // to two.
        for (int site = 1; site <= kSites; ++site)
            lookup << site << ",A" << site << "\r\n" << site << ",B" << site << "\r\n";
        // Closing flushes the rows, so the lookup file is complete on disk before anything reads
        // it.
        lookup.close();
        terva::bench::OpenReportSeason(season);
        return f;
    }();
    return fixture;
}

void BM_TextOutput500SitesJoined(benchmark::State& state) {
    const Fixture& f = Files();
    terva::ExportLogic logic;
    logic.Load();
    // The run lays its items out on a picture, as the window's is.
    terva::draw::RecordingSurface picture("Pic_Preview", 100, 100);
    // Only the address of the picture is handed over, so it must live for as long as the runs
    // below draw on it.
    logic.Writer().Run().MiniCanvas.SetCanvas(&picture);
    logic.Writer().SetScratchPicture(&picture);
    terva::ReportDefinition& d = logic.Definition();
    d.RecordSourceType = 1;
    d.WhichSeason = 2;
    d.WhichSite = 0;
    d.SortField[1] = "SITE";
    d.JoinLookup = 1;
    d.LookupFile = f.lookup;
    // The season's SITE is matched with SITEID, the first column of the lookup file's header. The
    // second pair of names is left blank.
    d.JoinField = {"SITE", "SITEID", "", ""};
    for (int n = 1; n <= kItems; ++n) {
        logic.Writer().AddPrintObject();
        terva::ReportItem& item = d.Item(n);
        // The item is reset before it is filled, so the fields not named below hold their
        // defaults.
        item = terva::ReportItem{};
        item.Active = true;
        item.Section = terva::report_section::Columns;
        item.OpCode = n == 1 ? 20 : n == 2 ? 20 : 22;
        // Column 1 comes from the season, column 2 from the lookup, and the rest are sums: column
        // 3 of site 7 is SITE * 3, or 21.0 in the format below.
        item.Source = n == 1 ? "NAME" : n == 2 ? "VALVE" : "SITE * " + std::to_string(n);
        item.Title = "Column " + std::to_string(n);
        item.Format = "0.0";
        item.Options = terva::kDefaultItemOptions;
    }
    const std::string out = f.folder + "designer.txt";
    // Supplies the output path in place of a question to the user. It holds out by reference, so
    // the string must outlive the loop.
    logic.chooseOutputFile = [&out](std::string& file) {
        file = out;
        return true;
    };
    for (auto _ : state) {
        if (!logic.DoOutputToFile()) state.SkipWithError("output failed");
    }
}
BENCHMARK(BM_TextOutput500SitesJoined)->Unit(benchmark::kMillisecond);

void BM_TextOutput500SitesJoinedFloor(benchmark::State& state) {
    const Fixture& f = Files();
    const std::string out = f.folder + "plain.txt";
    for (auto _ : state) {
        // Keyed by the site number as text. Equal keys keep the order of insertion, so a site's A
        // row comes out before its B row.
        std::multimap<std::string, std::string> rows;
        std::ifstream in(f.lookup);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            // getline stops at the line feed and leaves the carriage return, which would otherwise
            // end up inside the quoted VALVE value.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto comma = line.find(',');
            rows.emplace(line.substr(0, comma), line.substr(comma + 1));
        }
        std::FILE* file = std::fopen(out.c_str(), "wb");
        for (int n = 1; n <= kItems; ++n) std::fprintf(file, n == 1 ? "Column %d" : ",Column %d", n);
        std::fputs("\r\n", file);
        sqlite3* db = nullptr;
        sqlite3_open_v2(f.season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT SITE, NAME FROM SITES ORDER BY SITE", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int site = sqlite3_column_int(st, 0);
            // The text SQLite returns is valid only until the next step, so it is copied here.
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            // A site without lookup rows gives an empty range and writes no line, as in an inner
            // join.
            const auto range = rows.equal_range(std::to_string(site));
            for (auto it = range.first; it != range.second; ++it) {
                std::fprintf(file, "\"%s\",\"%s\"", name.c_str(), it->second.c_str());
                for (int n = 3; n <= kItems; ++n) std::fprintf(file, ",%.1f", site * static_cast<double>(n));
                std::fputs("\r\n", file);
            }
        }
        // The statement goes first, because sqlite3_close refuses a connection that still has one
        // open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::fclose(file);
    }
}
BENCHMARK(BM_TextOutput500SitesJoinedFloor)->Unit(benchmark::kMillisecond);

}  // namespace
