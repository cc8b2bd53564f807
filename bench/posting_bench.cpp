// The posting run: a post file of sites x 3 tubes (16 depths, 4 keydata
// items) into a season of as many sites of 40 columns each, every site's
// column appended, updated and saved through the readings store; at 333
// sites (999 readings) and at ten times as many; the sites hold their fixed
// records, as the program's first save leaves them. The calibrations file is
// missing, as on a new machine. Its floor is plain code: the post file read
// line by line, the tubes averaged, and per site in one transaction its
// rows read, the new column inserted and the rows the update writes (each
// column's water use, the three summary records) written with one prepared
// statement a table and the update's arithmetic done plainly. It leaves out
// the readings store, the layout of the post file's header, the site's
// lookups and the update's other columns, which come out unchanged here.
// Both sides count the rows they write.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "intake/posting/posting_run.h"
#include "plain_readings.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace {

constexpr int kTubes = 3;
constexpr int kColumns = 40;
constexpr int kDepths = 16;
constexpr int kKeys = 4;

class SilentMessages : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbOK; }
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int pointer) override { pointer_ = pointer; }

private:
    int pointer_ = terva::vbDefault;
};

// The window with its pauses scripted off: every wait goes on posting.
class PostingWithoutPauses : public terva::IPostingUi {
public:
    int Mode() const override { return mode_; }
    void SetMode(int mode) override { mode_ = mode; }
    void PauseForCommand(std::string_view) override { mode_ = terva::ModePosting; }
    double PostDate() const override { return postDate_; }
    void SetPostDate(double date) override { postDate_ = date; }
    double EstimatedDwu() const override { return dwu_; }
    void SetEstimatedDwu(double dwu) override { dwu_ = dwu; }
    terva::GainEntries Gains() const override { return {}; }
    void SetIrrigation(const terva::Variant&, const terva::Variant&, bool) override {}
    void SetGainDates() override {}
    void ShowPostStatus(std::string_view) override {}
    void ShowGainsNote(std::string_view) override {}
    void ShowSite(std::string_view, std::int32_t) override {}
    bool Activated() const override { return true; }
    bool ConfirmHeader(const terva::HeaderCheck&, std::int32_t&, std::int32_t&) override { return true; }

private:
    int mode_ = terva::ModeStart;
    double postDate_ = 46080.25;
    double dwu_ = 4;
};

// One site's readings table in the season file.
class TableSite : public terva::bench::BenchSite {
public:
    std::string table;
    std::string RFrom() override { return table; }
};

// The season side over the sites' tables; groups are left to their own
// benchmark.
class TableSites : public terva::IPostingSites {
public:
    TableSites(const std::string& file, int sites) : sites_(sites) {
        std::string depths, keys;
        for (int i = 1; i <= kDepths; ++i) depths += std::to_string(i * 10) + "~";
        for (int i = 1; i <= kKeys; ++i) keys += "K" + std::to_string(i) + "~";
        site_.file = file;
        site_.fields = {{"DEPTHS", depths}, {"KEYS", keys}, {"ZONES", "0-70~25-70~0-130"}};
        store_.SetParentSites(&site_);
    }
    void SaveCurrentSeasonSite() override {}
    void RestoreCurrentSeasonSite() override {}
    bool SaveCurrentReadings() override { return store_.SaveReadings(); }
    bool FindSeason(std::int32_t) override { return true; }
    std::string SeasonText(std::int32_t season) override { return std::to_string(season); }
    bool FindSite(std::int32_t, std::int32_t site) override { return site >= 1 && site <= sites_; }
    std::string SiteFullName() override { return "Bench"; }
    std::string SiteName() override { return "Bench"; }
    std::string FarmText() override { return "1"; }
    std::optional<double> SiteDwu(double) override { return 4; }
    bool PositionReadings(std::int32_t, std::int32_t site, bool) override {
        site_.table = "R" + std::to_string(site);
        store_.SetLoaded(false);
        return store_.RefreshReadings(0) && store_.RecordCount() == kColumns;
    }
    std::string SeasonFileProblem(std::int32_t) override { return {}; }
    std::string SeasonFileName() override { return {}; }
    bool HoldsReading(std::int32_t, std::int32_t, const terva::ReadingRecord& record, bool) override {
        return terva::ColumnHoldingReading(store_, record) > 0;
    }
    bool AppendColumn(const terva::ReadingRecord& record, bool) override { return store_.AppendRecord(record); }
    bool GainNeedsPosting(int, float, double&, float&) override { return false; }
    bool PostGain(const terva::Variant&, const terva::Variant&, double, int, int, int, bool) override { return true; }
    bool UpdateAndSave() override {
        ++saved;
        return store_.Update(true) && store_.SaveReadings();
    }
    bool ClearLatestGroup(std::string_view, int) override { return true; }
    bool AddToLatestGroup(std::int32_t, std::int32_t, int) override { return true; }
    std::string Owner() override { return "Bench"; }

    int saved = 0;

private:
    int sites_;
    TableSite site_;
    terva::CVCRData store_;
};

std::string Columns() {
    std::string cols = "TYPE, [DATE], SN";
    for (int i = 1; i <= kDepths; ++i) cols += ", R" + std::to_string(i);
    for (int i = 1; i <= kKeys; ++i) cols += ", K" + std::to_string(i);
    return cols;
}

struct Files {
    std::string folder;
    std::string pristine;  // the season as made
    std::string season;    // the copy each round posts into
    std::string postFile;
};

const Files& Prepared(int sites) {
    static std::map<int, Files> made;
    if (const auto it = made.find(sites); it != made.end()) return it->second;
    static const std::string folder = [] {
        const std::string name = terva::bench::FreshFolder();
        terva::ProgramContext& program = terva::StartProgram(std::string(name) + "/");
        program.SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        program.SetUi(std::make_unique<SilentMessages>());
        terva::UpdateSettings().SetDefaultUpdateSettings();
        terva::UpdateEngine().SiteServices() = terva::UpdateSiteServices{};
        return std::string(name) + "/";
    }();
    Files f;
    f.folder = folder;
    const std::string size = std::to_string(sites);
    f.pristine = f.folder + "PRISTINE" + size + ".MDB";
    f.season = f.folder + "SEASON" + size + ".MDB";
    terva::Database db;
    if (!terva::CreateDatabaseFile(f.pristine, db)) std::abort();
    for (int s = 1; s <= sites; ++s) {
        if (!terva::CheckTableAndDatabase("R" + std::to_string(s), "READINGS.DEF", f.pristine)) std::abort();
    }
    {
        terva::db::Transaction tx(*db);
        for (int s = 1; s <= sites; ++s) {
            // The fixed records a site holds once the program has saved it.
            db->RunAction("INSERT INTO R" + std::to_string(s) +
                          " (TYPE) VALUES (-13), (-6), (-5), (-7), (-10), (-15), (-19), (-8)");
            for (int c = 0; c < kColumns; ++c) {
                std::string values = "1, " + std::to_string(45900 + c * 4) + ", 31001";
                for (int i = 1; i <= kDepths; ++i) values += ", " + std::to_string(1000 + 10 * i + c);
                for (int i = 1; i <= kKeys; ++i) values += ", 0";
                db->RunAction("INSERT INTO R" + std::to_string(s) + " (" + Columns() + ") VALUES (" + values + ")");
            }
        }
        tx.Commit();
    }
    terva::CloseDatabaseDB(db);
    f.postFile = f.folder + "27FEB" + size + ".PST";
    std::ofstream out(f.postFile, std::ios::binary);
    out << " 03,31001,CNT,8800," << kKeys << "," << kDepths << "\r\n";
    for (int i = 1; i <= 16; ++i) out << i << ",1.0,0.0\r\n";
    for (int s = 1; s <= sites; ++s) {
        for (int t = 1; t <= kTubes; ++t) {
            out << s << "," << (t == 1 ? "46080.4375" : "0");
            for (int k = kKeys; k >= 1; --k) out << "," << (k == kKeys ? t : 0);
            for (int d = 1; d <= kDepths; ++d) out << "," << 1200 + 7 * d + t;
            out << "\r\n";
        }
    }
    return made.emplace(sites, f).first->second;
}

void FreshCopies(const Files& f) {
    terva::CloseDatabase(f.season);
    std::filesystem::copy_file(f.pristine, f.season, std::filesystem::copy_options::overwrite_existing);
    // The run marks the file as posted; each round posts it afresh.
    std::fstream mark(f.postFile, std::ios::in | std::ios::out | std::ios::binary);
    mark.put(' ');
}

// A run made ready outside the timing: a fresh copy of the season, opened,
// and the run's window and sites.
struct ReadyRun {
    ReadyRun(const Files& f, int sites) : season(f.season, sites) {
        FreshCopies(f);
        if (!terva::OpenDatabase(f.season, db)) std::abort();
        before = db->ChangeStamp().changes;
        options.bottomToTop = 1;
        setup.postFilePath = f.postFile;
        setup.postFileName = std::filesystem::path(f.postFile).filename().string();
        setup.folder = f.folder;
        setup.season = 2025;
    }
    bool Post(int sites) {
        terva::PostingRun run(ui, season, options, setup);
        return run.Run() && season.saved >= sites;
    }
    std::int64_t RowsWritten() const { return db->ChangeStamp().changes - before; }

    terva::Database db;
    std::int64_t before = 0;
    TableSites season;
    PostingWithoutPauses ui;
    terva::PostingOptions options;
    terva::PostingRunSetup setup;
};

void BM_PostingRun(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0)) / kTubes;
    const Files& f = Prepared(sites);
    int saved = 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReadyRun ready(f, sites);
        state.ResumeTiming();
        if (!ready.Post(sites)) state.SkipWithError("the run did not post every site");
        state.PauseTiming();
        saved = ready.season.saved;
        rows = ready.RowsWritten();
        state.ResumeTiming();
    }
    state.counters["sites_saved"] = saved;
    state.counters["rows_written_a_site"] = static_cast<double>(rows) / sites;
}
BENCHMARK(BM_PostingRun)->Arg(999)->Arg(9990)->Unit(benchmark::kMillisecond);

// The cost a reading at 9,990 readings over the same at 999 ("growth"). Run
// minutes apart, the two sizes meet different loads of a shared host, and
// the load's change lands in their ratio; here they take turns. A round is
// half of ten runs at 999, one run at 9,990 and the other half, so the two
// sizes cover the same stretch of time and a host growing busier or quieter
// through the round weighs on both alike. Each run is timed on the
// process's CPU clock, its copy of the season made outside. The growth is
// the median of the rounds'.
void BM_PostingGrowth(benchmark::State& state) {
    constexpr int kSmall = 999 / kTubes;
    constexpr int kLarge = 9990 / kTubes;
    constexpr int kSmallRuns = kLarge / kSmall;
    const Files& small = Prepared(kSmall);
    const Files& large = Prepared(kLarge);
    const auto post = [&](const Files& f, int sites, double& seconds) {
        {
            ReadyRun ready(f, sites);
            bool posted = false;
            terva::bench::Turns::Time(seconds, [&] { posted = ready.Post(sites); });
            if (!posted) state.SkipWithError("the run did not post every site");
        }
        // Only the size whose turn it is keeps its season open.
        terva::CloseDatabase(f.season);
    };
    std::vector<double> growth;
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state) {
        double smallRound = 0;
        double largeRound = 0;
        for (int i = 0; i < kSmallRuns / 2; ++i) post(small, kSmall, smallRound);
        post(large, kLarge, largeRound);
        for (int i = kSmallRuns / 2; i < kSmallRuns; ++i) post(small, kSmall, smallRound);
        growth.push_back(largeRound / smallRound);
        smallSeconds += smallRound;
        largeSeconds += largeRound;
    }
    const double smallReadings = static_cast<double>(state.iterations()) * kSmallRuns * kSmall * kTubes;
    const double largeReadings = static_cast<double>(state.iterations()) * kLarge * kTubes;
    state.counters["us_a_reading_999"] = smallSeconds * 1e6 / smallReadings;
    state.counters["us_a_reading_9990"] = largeSeconds * 1e6 / largeReadings;
    std::sort(growth.begin(), growth.end());
    state.counters["growth"] = growth.empty() ? 0.0 : growth[growth.size() / 2];
}
BENCHMARK(BM_PostingGrowth)->Iterations(3)->Unit(benchmark::kMillisecond);

// One site's tubes averaged, as the run averages a site's lines.
struct PlainSite {
    int site = 0, tubes = 0;
    double date = 0;
    double keys[kKeys] = {}, counts[kDepths] = {};
};

// The post file read plainly: the header line and the calibration lines
// skipped, every data line split on commas.
std::vector<PlainSite> ReadPostFile(const std::string& file) {
    std::vector<PlainSite> sites;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    for (int i = 0; i < 16 && std::getline(in, line);) ++i;
    while (std::getline(in, line)) {
        const char* p = line.c_str();
        char* end = nullptr;
        const int site = static_cast<int>(std::strtol(p, &end, 10));
        const double date = std::strtod(end + 1, &end);
        if (sites.empty() || sites.back().site != site) {
            sites.push_back({});
            sites.back().site = site;
            sites.back().date = date;
        }
        PlainSite& s = sites.back();
        ++s.tubes;
        for (int k = kKeys - 1; k >= 0; --k) s.keys[k] += std::strtod(end + 1, &end);
        for (int d = 0; d < kDepths; ++d) s.counts[d] += std::strtod(end + 1, &end);
    }
    return sites;
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
    return st;
}

void BM_PostingFloor(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0)) / kTubes;
    const Files& f = Prepared(sites);
    int saved = 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshCopies(f);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        if (sqlite3_open(f.season.c_str(), &db) != SQLITE_OK) std::abort();
        const std::vector<PlainSite> posted = ReadPostFile(f.postFile);
        saved = 0;
        for (const PlainSite& p : posted) {
            const std::string table = "R" + std::to_string(p.site);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            // The rows the update reads: every column by date.
            std::vector<std::pair<std::int64_t, double>> columns;
            std::vector<double> rz1;
            sqlite3_stmt* read = Prepare(db, "SELECT ID, DATE, RZ1 FROM " + table + " WHERE TYPE = 1 ORDER BY DATE");
            while (sqlite3_step(read) == SQLITE_ROW) {
                columns.emplace_back(sqlite3_column_int64(read, 0), sqlite3_column_double(read, 1));
                rz1.push_back(sqlite3_column_double(read, 2));
            }
            sqlite3_finalize(read);
            std::string marks = "?";
            for (int i = 1; i < 3 + kDepths + kKeys; ++i) marks += ", ?";
            sqlite3_stmt* insert = Prepare(db, "INSERT INTO " + table + " (" + Columns() + ") VALUES (" + marks + ")");
            int at = 1;
            sqlite3_bind_int(insert, at++, 1);
            sqlite3_bind_double(insert, at++, p.date);
            sqlite3_bind_int(insert, at++, 31001);
            for (double c : p.counts) sqlite3_bind_double(insert, at++, c / p.tubes);
            for (double k : p.keys) sqlite3_bind_double(insert, at++, k / p.tubes);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_finalize(insert);
            columns.emplace_back(sqlite3_last_insert_rowid(db), p.date);
            rz1.push_back(0);
            // Each column's water use from the one before: no calibration
            // gives no soil water, so no use.
            sqlite3_stmt* dwu = Prepare(db, "UPDATE " + table + " SET PDWU = ? WHERE ID = ?");
            for (std::size_t c = 1; c < columns.size(); ++c) {
                sqlite3_bind_double(
                    dwu, 1, terva::bench::PlainDailyUse(columns[c - 1].second, rz1[c - 1], columns[c].second, rz1[c]));
                sqlite3_bind_int64(dwu, 2, columns[c].first);
                sqlite3_step(dwu);
                sqlite3_reset(dwu);
            }
            sqlite3_finalize(dwu);
            terva::bench::WritePlainSummaryRecords(db, table, kDepths);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            ++saved;
        }
        state.PauseTiming();
        rows = sqlite3_total_changes64(db);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    if (saved != sites) state.SkipWithError("the floor did not post every site");
    state.counters["sites_saved"] = saved;
    state.counters["rows_written_a_site"] = static_cast<double>(rows) / sites;
}
BENCHMARK(BM_PostingFloor)->Arg(999)->Arg(9990)->Unit(benchmark::kMillisecond);

}  // namespace
