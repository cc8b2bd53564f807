// The posting run: a post file of sites x 3 tubes (16 depths, 4 keydata
// items) into a season of as many sites of 40 columns each, every site's
// column appended, updated and saved through the readings store; at 333
// sites (999 readings) and at ten times as many; the sites hold their fixed
// records, as the program's first save leaves them. The calibrations file is
// missing, as on a new machine. Its floor does the same work per site
// straight through the store: the site loaded, the column appended, the
// site updated and saved.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "intake/posting/posting_run.h"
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
    bool AppendColumn(const terva::ReadingRecord& record, bool) override { return store_.AppendRecord(record); }
    bool GainNeedsPosting(int, float, double&, float&) override { return false; }
    bool PostGain(const terva::Variant&, const terva::Variant&, double, int, int, int, bool) override { return true; }
    bool UpdateAndSave() override {
        ++saved;
        return store_.Update(true) && store_.SaveReadings();
    }
    void ClearLatestGroup(std::string_view, int) override {}
    void AddToLatestGroup(std::int32_t, std::int32_t, int) override {}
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
        char name[] = "/tmp/terva-bench-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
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

void BM_PostingRun(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0)) / kTubes;
    const Files& f = Prepared(sites);
    terva::PostingOptions options;
    options.bottomToTop = 1;
    int saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshCopies(f);
        TableSites season(f.season, sites);
        PostingWithoutPauses ui;
        terva::PostingRunSetup setup;
        setup.postFilePath = f.postFile;
        setup.postFileName = std::filesystem::path(f.postFile).filename().string();
        setup.folder = f.folder;
        setup.season = 2025;
        state.ResumeTiming();
        terva::PostingRun run(ui, season, options, setup);
        if (!run.Run() || season.saved != sites) state.SkipWithError("the run did not post every site");
        saved = season.saved;
    }
    state.counters["sites_saved"] = saved;
}
BENCHMARK(BM_PostingRun)->Arg(999)->Arg(9990)->Unit(benchmark::kMillisecond);

// Floor: the same columns through the store, site by site: loaded, the
// column appended, updated and saved, as the run must do for each.
void BM_PostingFloor(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0)) / kTubes;
    const Files& f = Prepared(sites);
    int saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshCopies(f);
        TableSites season(f.season, sites);
        state.ResumeTiming();
        saved = 0;
        for (int s = 1; s <= sites; ++s) {
            if (!season.PositionReadings(2025, s, false)) state.SkipWithError("load");
            terva::ReadingRecord record{{"TYPE", terva::Variant(1L)}, {"DATE", terva::Variant(46080.4375)},
                                        {"SN", terva::Variant(31001L)}};
            for (int i = 1; i <= kDepths; ++i) record.push_back({"R" + std::to_string(i), terva::Variant(1200.0 + 7 * i + 2)});
            for (int i = 1; i <= kKeys; ++i) record.push_back({"K" + std::to_string(i), terva::Variant(i == kKeys ? 2.0 : 0.0)});
            if (!season.AppendColumn(record, false) || !season.UpdateAndSave()) state.SkipWithError("save");
            ++saved;
        }
    }
    state.counters["sites_saved"] = saved;
}
BENCHMARK(BM_PostingFloor)->Arg(999)->Arg(9990)->Unit(benchmark::kMillisecond);

}  // namespace
