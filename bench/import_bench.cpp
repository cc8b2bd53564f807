// The data-file import over a year of a 15-minute logger (35,040 lines of 12
// columns): the automatic import when a site's readings load and nothing in
// the file is new, and the full import of it aggregated by day with three
// formula items and a Where (365 records); beside a plain getline and split
// of the same file. Then imports at two sizes, by day (100,000 and 1,000,000
// lines) and by line (1,000 and 10,000 lines), each beside its floor: the
// file read, split and summed by day, and the records inserted in one
// transaction, by plain code.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_site.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace {

// Times the import engine on one database and one folder, which Files() builds on first use and
// the benchmarks share. Files() starts the program, creates table R1, binds a register that hands
// out a single site, and writes the logger file and definitions. An import then runs from a
// definition and a CSV file, through CImport and a site made over a CVCRData store, into R1.
// Because the table is shared, a benchmark that fills it empties it first, and the site's
// automatic flag must be off outside the one benchmark that turns it on. Record counts are
// checked, so an incomplete import fails instead of looking fast.
constexpr int kLines = 365 * 96;

// The bench site, set to import its logger file whenever it loads.
class LoggerSite : public terva::bench::BenchSite {
public:
    // Option 49 and OkToImport follow the same flag: while it is false, the site both reports the
    // option as off and refuses an automatic import.
    int SiteOption(int option) override { return option == 49 && automatic ? 1 : 0; }
    bool OkToImport() override { return automatic; }
    std::string ImportDefinition() override { return definition; }
    std::string ImportDataFile() override { return data; }
    bool automatic = false;
    std::string definition, data;
};

// The season register of the one site.
class OneSiteRegister : public terva::ISeasonRegister {
public:
    explicit OneSiteRegister(LoggerSite& site) : site_(site) {}
    terva::ISiteSource* Sites() override { return &site_; }
    bool FindYS(long, long, bool) override { return true; }
    void SaveCurrentSeasonSite() override {}
    bool RestoreCurrentSeasonSite() override { return true; }
    bool FindAssociatedYS(long, long, int, bool) override { return false; }
    terva::ISiteSource* AssociatedSite(int) override { return nullptr; }

private:
    LoggerSite& site_;
};

struct Setup {
    LoggerSite site;
    std::string folder;
    std::string full;
};

// Builds everything on the first call and keeps it until the process ends. The object is never
// deleted, so the references held by the register and the benchmarks stay valid.
Setup& Files() {
    static Setup* setup = [] {
        auto* s = new Setup;
        const std::string folder = terva::bench::FreshFolder();
        s->folder = std::string(folder) + "/";
        terva::StartProgram(s->folder).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        s->site.file = s->folder + "SEASON.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(s->site.file, db)) std::abort();
        if (!terva::CheckTableAndDatabase("R1", "READINGS.DEF", s->site.file)) std::abort();
        s->site.fields = {{"DEPTHS", "10~20~30~40~"}, {"KEYS", "K1~K2~K3~K4~"}, {"ZONES", "0-70~25-70~0-130"}};
        // Static, so the captureless function below can return its address on any later call.
        static OneSiteRegister seasons(s->site);
        terva::BindSeasonRegister([] { return &seasons; });
        std::ofstream out(s->folder + "logger.csv", std::ios::binary);
        out << "Date,R1,R2,R3,R4,K1,K2,T1,T2,T3,T4,Batt\r\n";
        const double start = 44927;  // 1 Jan 2023
        for (int i = 1; i <= kLines; ++i) {
            // Line i is stamped at the end of its quarter hour: i = 1 gives 44927.010417 and i =
            // 35,040 gives exactly 45292. Midnight has to belong to the day that ends there for
            // the year to make 365 daily records; counted with the day it starts, it would make
            // 366.
            const double date = start + i / 96.0;
            char line[200];
            std::snprintf(line, sizeof line, "%.6f,%d.5,%d.25,%d,%d,%.1f,%.1f,12.5,13.5,14.5,15.5,12.8\r\n", date,
                          1000 + i % 50, 1100 + i % 40, 1200 + i % 30, 1300 + i % 20, (i % 96 == 0) ? 2.5 : 0.0,
                          0.25 * (i % 4));
            out << line;
        }
        out.close();
        const std::string head = "DELIMIT~0~,\r\nDATATYPE~2~7~Col1\r\nPOSTGAIN~0\r\n";
        const std::string items =
            "O1~1~Col1~DATE~0~~G~0~0\r\nO2~1~1~TYPE\r\nO3~1~9999~SN\r\nO4~1~2~EDWU\r\nO5~1~Col2~R1~0~~G~0~1\r\n"
            "O6~1~Col3~R2~0~~G~0~4\r\nO7~1~Col4~R3~0~~G~0~5\r\nO8~1~Col6~K1~0~~G~0~2\r\n";
        // Each temporary stream closes its file at the end of its statement, so both definitions
        // are complete before they are moved below.
        std::ofstream(s->folder + "latest.ipt", std::ios::binary) << head << "LATEST~1~1\r\n" << items;
        // K1 is 0.0 or 2.5 in every line, so the Where holds for the whole file and drops nothing.
        // The formulas name R1, K1 and R2, the targets of items O5, O8 and O6.
        std::ofstream(s->folder + "full.ipt", std::ios::binary)
            << head << "LATEST~0~1\r\nFREQ1~1~24:00~FreqUnits~00:00\r\nWHERE~K1 >= 0\r\n"
            << items << "O9~1~R1*2~K2~0~~G~0~0\r\nO10~1~K1 + 1~K3~0~~G~0~1\r\nO11~1~R2/2~K4~0~~G~0~0\r\n";
        s->full = s->folder + "full.ipt";
        s->site.definition = s->folder + "latest.ipt";
        std::filesystem::create_directories(s->folder + "Shared");
        std::filesystem::rename(s->full, s->folder + "Shared/full.ipt");
        std::filesystem::rename(s->site.definition, s->folder + "Shared/latest.ipt");
        s->full = s->folder + "Shared/full.ipt";
        s->site.definition = s->folder + "Shared/latest.ipt";
        s->site.data = s->folder + "logger.csv";
        return s;
    }();
    return *setup;
}

void Exec(const std::string& file, const std::string& sql) {
    terva::Database db = terva::bench::OpenOrStop(file);
    db->Exec(sql);
}

void BM_AutomaticImportNothingNew(benchmark::State& state) {
    Setup& s = Files();
    // The readings already hold every day of the file.
    Exec(s.site.file, "DELETE FROM R1");
    // 45292 is the date of the file's last line (44927 + 365), so no line is later than this
    // record and the table should keep it alone; the loop checks for a count of 1.
    Exec(s.site.file, "INSERT INTO R1 (TYPE, [DATE], R1) VALUES (1, 45292, 1000)");
    // Set for this benchmark alone and cleared after the loop. Left on, the site would also agree
    // to an automatic import during the loads of the other benchmarks.
    s.site.automatic = true;
    terva::CVCRData store;
    store.SetParentSites(&s.site);
    for (auto _ : state) {
        // Marks the store as not loaded before each pass, so RefreshReadings has the load to do
        // again, and with it the automatic import.
        store.SetLoaded(false);
        if (!store.RefreshReadings(0) || store.RecordCount() != 1) state.SkipWithError("load failed");
    }
    s.site.automatic = false;
}
BENCHMARK(BM_AutomaticImportNothingNew)->Unit(benchmark::kMillisecond);

void BM_FullImportDaily(benchmark::State& state) {
    Setup& s = Files();
    terva::CVCRData store;
    store.SetParentSites(&s.site);
    for (auto _ : state) {
        state.PauseTiming();
        Exec(s.site.file, "DELETE FROM R1");
        store.SetLoaded(false);
        if (!store.RefreshReadings(1)) state.SkipWithError("load failed");
        // Declared before the engine, which gets a plain pointer to it, so it is destroyed after
        // the engine.
        auto site = terva::MakeStoreImportSite(store);
        terva::CImport engine;
        engine.SetSite(site.get());
        engine.SetImportDefinitionFile(s.full);
        engine.SetInputFile(s.site.data);
        state.ResumeTiming();
        if (!engine.Import() || engine.SavedCount() != 365) state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_FullImportDaily)->Unit(benchmark::kMillisecond);

// The plainest reading of the file: every line split at its commas.
void BM_GetlineSplitFloor(benchmark::State& state) {
    Setup& s = Files();
    for (auto _ : state) {
        std::ifstream in(s.site.data, std::ios::binary);
        std::string line;
        std::vector<std::string> fields(16);
        long total = 0;
        while (std::getline(in, line)) {
            std::size_t start = 0, n = 0;
            for (;;) {
                const std::size_t end = line.find(',', start);
                if (n >= fields.size()) fields.resize(n + 16);
                // The last field has no comma after it and takes the rest of the line, carriage
                // return included. The whole file gives 12 * 35,041 fields, the header counted.
                fields[n++].assign(line, start, end == std::string::npos ? std::string::npos : end - start);
                if (end == std::string::npos) break;
                start = end + 1;
            }
            total += static_cast<long>(n);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_GetlineSplitFloor)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- two sizes

// A logger file of n lines, one every 15 minutes: date, four counts, rain.
const std::string& SizedFile(long n) {
    static std::map<long, std::string> files;
    // A new size gets an empty name, which marks its file as not yet written. Map references stay
    // valid when other sizes are added, so callers can keep the one returned.
    auto& name = files[n];
    if (name.empty()) {
        name = Files().folder + "lines" + std::to_string(n) + ".csv";
        std::ofstream out(name, std::ios::binary);
        out << "Date,R1,R2,R3,R4,K1\r\n";
        char line[160];
        for (long i = 1; i <= n; ++i) {
            std::snprintf(line, sizeof line, "%.6f,%ld.5,%ld.25,%ld,%ld,%.1f\r\n", 36526 + i / 96.0, 1000 + i % 50,
                          1100 + i % 40, 1200 + i % 30, 1300 + i % 20, (i % 96 == 0) ? 2.5 : 0.0);
            out << line;
        }
    }
    return name;
}

// The definitions: every line a record, or the lines of a day averaged
// (rain summed) into one.
const std::string& SizedDefinition(bool byDay) {
    static const std::array<std::string, 2> files = [] {
        const std::string head = "DELIMIT~0~,\r\nLATEST~0~1\r\nDATATYPE~2~7~Col1\r\nPOSTGAIN~0\r\n";
        const std::string items =
            "O1~1~Col1~DATE~0~~G~0~0\r\nO2~1~1~TYPE\r\nO3~1~9999~SN\r\nO4~1~2~EDWU\r\nO5~1~Col2~R1~0~~G~0~1\r\n"
            "O6~1~Col3~R2~0~~G~0~1\r\nO7~1~Col4~R3~0~~G~0~1\r\nO8~1~Col5~R4~0~~G~0~1\r\nO9~1~Col6~K1~0~~G~0~2\r\n";
        const std::string folder = Files().folder + "Shared/";
        std::ofstream(folder + "line.ipt", std::ios::binary) << head << "FREQ1~0\r\n" << items;
        std::ofstream(folder + "day.ipt", std::ios::binary) << head << "FREQ1~1~24:00~FreqUnits~00:00\r\n" << items;
        return std::array<std::string, 2>{folder + "line.ipt", folder + "day.ipt"};
    }();
    return files[byDay ? 1 : 0];
}

long Records(long lines, bool byDay) {
    if (!byDay) return lines;
    // The lines of each day from the first one's on, and the part day at the end.
    return static_cast<long>(std::floor((36526 + lines / 96.0) - 1e-9) - std::floor(36526 + 1 / 96.0)) + 1;
}

void Import(benchmark::State& state, bool byDay) {
    Setup& s = Files();
    const long lines = state.range(0);
    const std::string& data = SizedFile(lines);
    const std::string& definition = SizedDefinition(byDay);
    terva::CVCRData store;
    store.SetParentSites(&s.site);
    long saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Exec(s.site.file, "DELETE FROM R1");
        store.SetLoaded(false);
        if (!store.RefreshReadings(1)) state.SkipWithError("load failed");
        auto site = terva::MakeStoreImportSite(store);
        terva::CImport engine;
        engine.SetSite(site.get());
        engine.SetImportDefinitionFile(definition);
        engine.SetInputFile(data);
        state.ResumeTiming();
        if (!engine.Import()) state.SkipWithError("import failed");
        saved = engine.SavedCount();
    }
    // Every record is in the table, and no more.
    const long rows = terva::DCount(s.site.file, "ID", "R1", "TYPE = 1");
    if (saved != Records(lines, byDay) || rows != saved) state.SkipWithError("records missing");
    state.counters["records"] = static_cast<double>(rows);
}

// The same work by the plainest code: the lines read and split, the values
// summed by day, the records inserted in one transaction.
void Floor(benchmark::State& state, bool byDay) {
    Setup& s = Files();
    const long lines = state.range(0);
    const std::string& data = SizedFile(lines);
    long saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Exec(s.site.file, "DELETE FROM R1");
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(s.site.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db, "INSERT INTO R1 (TYPE, [DATE], SN, EDWU, R1, R2, R3, R4, K1) VALUES (1, ?, 9999, 2, ?, ?, ?, ?, ?)", -1,
            &st, nullptr);
        std::ifstream in(data, std::ios::binary);
        std::string line;
        // Drops the header, which strtod would read as zeros and the loop would count as data.
        std::getline(in, line);
        // Index 0 is unused, so that sums and v share their indexes, v[0] being the date.
        double sums[6] = {};
        long count = 0;
        double day = -1, last = 0;
        saved = 0;
        const auto save = [&] {
            // The record takes the date of the last line added, so a full day is stamped with its
            // closing midnight.
            sqlite3_bind_double(st, 1, last);
            // By day the counts are averaged, while rain stays a sum. count is at least 1 here,
            // since each call to save follows an added line.
            for (int i = 1; i <= 4; ++i) sqlite3_bind_double(st, i + 1, byDay ? sums[i] / count : sums[i]);
            sqlite3_bind_double(st, 6, sums[5]);
            sqlite3_step(st);
            // A stepped statement must be reset before it can be bound again; all six bindings are
            // replaced by the next record.
            sqlite3_reset(st);
            for (double& v : sums) v = 0;
            count = 0;
            ++saved;
        };
        while (std::getline(in, line)) {
            double v[6];
            const char* p = line.c_str();
            for (double& x : v) {
                char* end = nullptr;
                x = std::strtod(p, &end);
                // Steps over a comma; in the last column strtod stops at the carriage return and p
                // stays there.
                p = *end == ',' ? end + 1 : end;
            }
            if (byDay && count > 0 && std::floor(v[0] - 1e-9) != day) save();
            day = std::floor(v[0] - 1e-9);
            last = v[0];
            for (int i = 1; i <= 5; ++i) sums[i] += v[i];
            ++count;
            if (!byDay) save();
        }
        // Writes the part day left at the end. By line, save has already set count back to 0, so
        // nothing is added.
        if (count > 0) save();
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    if (saved != Records(lines, byDay)) state.SkipWithError("records missing");
    state.counters["records"] = static_cast<double>(saved);
}

void BM_ImportByDay(benchmark::State& state) { Import(state, true); }
BENCHMARK(BM_ImportByDay)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
void BM_ImportByDayFloor(benchmark::State& state) { Floor(state, true); }
BENCHMARK(BM_ImportByDayFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
void BM_ImportByLine(benchmark::State& state) { Import(state, false); }
BENCHMARK(BM_ImportByLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_ImportByLineFloor(benchmark::State& state) { Floor(state, false); }
BENCHMARK(BM_ImportByLineFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
