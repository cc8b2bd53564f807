// The update pass: a whole season of 500 sites of 200 columns (a probe
// reading every fifth column, gains in columns or in keydata rows, gains
// chopped at Full), passed again and passed first on freshly loaded stores,
// one site with keydata gains of 1,000, 5,000 and 20,000
// columns (its first pass after a load, and passes repeated), and a partial
// pass from the last column of the 5,000; each beside a plain loop doing the
// same steps on arrays.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "platform/db/connection.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_run.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"
#include "support/keydata_options.h"

namespace {

constexpr int kSites = 500;
constexpr int kColumns = 200;
constexpr int kLongColumns = 5000;
constexpr int kProbeEvery = 5;

class Site : public terva::ISiteSource {
public:
    std::string file, table;
    std::map<std::string, std::string, std::less<>> fields;
    long CurrentRID() override { return 1; }
    long Season() override { return 1; }
    bool FindRID(long) override { return true; }
    std::string GetFieldS(std::string_view f) override {
        const auto it = fields.find(f);
        return it == fields.end() ? std::string() : it->second;
    }
    long GetFieldL(std::string_view f) override { return std::atol(GetFieldS(f).c_str()); }
    std::string RName() override { return "Bench"; }
    std::string RDatabaseName() override { return file; }
    std::string RFrom() override { return table; }
    // Read in place, as the program's sites read their options text.
    int SiteOption(int option) override {
        if (option < 1 || option > 70) return 0;
        const auto it = fields.find(std::string_view("OPTIONS"));
        const auto at = static_cast<std::size_t>(option - 1);
        return it == fields.end() || at >= it->second.size() ? 0 : static_cast<unsigned char>(it->second[at]) - 71;
    }
    bool OkToImport() override { return false; }
    std::string ImportDefinition() override { return {}; }
    std::string ImportDataFile() override { return {}; }
    bool GetAssociated(int, long&, long&) override { return false; }
};

// Probe readings fall 2 % a column and are refilled every 40 columns; the
// columns between are gain columns (type 3), or keydata columns (type 12).
double Vsw(int c) { return 19 - 0.4 * (c % 40) / kProbeEvery; }
int TypeOf(int c, bool keydata) { return c % kProbeEvery == 0 ? 1 : (keydata ? 12 : 3); }
double Gain(int c) { return c % 7 == 0 ? 25.0 : 3.0; }

std::string Folder() {
    static const std::string folder = [] {
        // In memory where there is a memory file system: the update run and
        // its floor both save every site, and the disk's sync times vary by
        // more than the run's own cost, which is what they are compared for.
        const bool memory = std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0;
        const std::string name = terva::bench::FreshFolder(memory ? "/dev/shm" : "/tmp");
        // The settings file lives in the shared folder.
        std::filesystem::create_directories(std::string(name) + "/Shared");
        terva::StartProgram(name).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::UpdateSettings().SetDefaultUpdateSettings();
        terva::UpdateSettings().SetChopToFull(1);
        // The bench's sites are not the season's: the pass writes nothing to them.
        terva::UpdateSiteServices& services = terva::UpdateEngine().SiteServices();
        services = terva::UpdateSiteServices{};
        return std::string(name);
    }();
    return folder;
}

void MakeTable(Site& site, const std::string& table, int columns, bool keydata) {
    site.file = Folder() + "/SEASON.MDB";
    site.table = table;
    terva::Database db;
    // One season file holds the three tables.
    if (!(std::filesystem::exists(site.file) ? terva::OpenDatabase(site.file, db)
                                             : terva::CreateDatabaseFile(site.file, db)))
        std::abort();
    if (!terva::CheckTableAndDatabase(table, "READINGS.DEF", site.file)) std::abort();
    terva::db::Transaction tx(*db);
    for (int c = 0; c < columns; ++c) {
        std::string values = std::to_string(TypeOf(c, keydata)) + ", " + std::to_string(45000 + c);
        std::string names = "TYPE, [DATE]";
        if (TypeOf(c, keydata) == 1) {
            names += ", R1, R2, R3, R4";
            for (int d = 0; d < 4; ++d) values += ", " + std::to_string(Vsw(c));
        }
        db->RunAction("INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")");
    }
    tx.Commit();
    site.fields = {
        {"DEPTHS", "15~30~45~90"}, {"KEYS", "RAIN~IRR~DRAIN~DIRR"}, {"ZONES", "0-100~20-60~0-100"}, {"FULL", "200"}};
    if (keydata) site.fields["OPTIONS"] = terva::test::KeydataSiteOptions();
}

void LoadStore(terva::CVCRData& store, Site& site, int columns, bool keydata) {
    store.SetParentSites(&site);
    if (!store.RefreshReadings(0) || store.RecordCount() != columns) std::abort();
    for (int r = store.FirstProbeRow(); r < store.FirstProbeRow() + 4; ++r) store.SetCell(r, -2, terva::Variant(20.0));
    for (long c = 1; c <= columns; ++c) {
        if (TypeOf(static_cast<int>(c - 1), keydata) == 1) continue;
        if (keydata) {
            store.SetCell(store.ERRow(), c, terva::Variant(Gain(static_cast<int>(c))));
            store.SetCell(store.EIRow(), c, terva::Variant(Gain(static_cast<int>(c + 3))));
        } else {
            store.SetCell(store.EffectiveRow(), c, terva::Variant(Gain(static_cast<int>(c))));
        }
    }
}

struct Season {
    std::vector<Site> sites;
    std::vector<std::unique_ptr<terva::CVCRData>> stores;
};

// Half the sites keep their gains in columns, half in keydata rows.
Season& ManySites() {
    static Season season = [] {
        Season s;
        s.sites.resize(kSites);
        Site columnSite, keydataSite;
        MakeTable(columnSite, "RC", kColumns, false);
        MakeTable(keydataSite, "RK", kColumns, true);
        for (int i = 0; i < kSites; ++i) {
            const bool keydata = i % 2 == 1;
            s.sites[static_cast<std::size_t>(i)] = keydata ? keydataSite : columnSite;
            s.stores.push_back(std::make_unique<terva::CVCRData>());
            LoadStore(*s.stores.back(), s.sites[static_cast<std::size_t>(i)], kColumns, keydata);
        }
        return s;
    }();
    return season;
}

struct LongSite {
    Site site;
    terva::CVCRData store;
};

// One site of that many columns, made once.
LongSite& OneLongSite(int columns = kLongColumns) {
    static std::map<int, LongSite*> sites;
    LongSite*& one = sites[columns];
    if (!one) {
        one = new LongSite;
        MakeTable(one->site, "RL" + std::to_string(columns), columns, true);
        LoadStore(one->store, one->site, columns, true);
    }
    return *one;
}

// The columns of the stores with a deficit, as each pass must leave them.
long Deficits(std::vector<std::unique_ptr<terva::CVCRData>>& stores) {
    long count = 0;
    for (auto& store : stores) {
        for (long c = 1; c <= store->RecordCount(); ++c) {
            const terva::Variant deficit = store->ValueV(store->DeficitRow(), c);
            count += deficit.IsNumber() ? 1 : 0;
        }
    }
    return count;
}

bool Pass(terva::CVCRData& store, bool wholeSeason) {
    terva::CUpdateEngine& engine = terva::UpdateEngine();
    engine.SetReadings(store);
    return engine.UpdateReadingsPrivate(wholeSeason);
}

void BM_UpdateSeason500x200(benchmark::State& state) {
    Season& season = ManySites();
    for (auto _ : state) {
        for (auto& store : season.stores)
            if (!Pass(*store, true)) state.SkipWithError("pass failed");
    }
    // Every column of every site up to its last probe reading has its deficit.
    const long deficits = Deficits(season.stores);
    if (deficits < static_cast<long>(kSites) * (kColumns - kProbeEvery + 1))
        state.SkipWithError("columns without a deficit");
    state.counters["deficits"] = static_cast<double>(deficits);
    state.SetItemsProcessed(state.iterations() * kSites * kColumns);
}
BENCHMARK(BM_UpdateSeason500x200)->Unit(benchmark::kMillisecond);

// The first pass over each site's freshly loaded store, as a posting or an
// Update Options run makes it once a site: nothing is known of the columns
// yet. The loads before each pass are not timed.
void BM_UpdateSeason500x200FirstPass(benchmark::State& state) {
    Season& season = ManySites();
    std::vector<std::unique_ptr<terva::CVCRData>> fresh(kSites);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            fresh[i] = std::make_unique<terva::CVCRData>();
            LoadStore(*fresh[i], season.sites[i], kColumns, i % 2 == 1);
        }
        state.ResumeTiming();
        for (auto& store : fresh)
            if (!Pass(*store, true)) state.SkipWithError("pass failed");
    }
    const long deficits = Deficits(fresh);
    if (deficits < static_cast<long>(kSites) * (kColumns - kProbeEvery + 1))
        state.SkipWithError("columns without a deficit");
    state.counters["deficits"] = static_cast<double>(deficits);
    state.SetItemsProcessed(state.iterations() * kSites * kColumns);
}
BENCHMARK(BM_UpdateSeason500x200FirstPass)->Unit(benchmark::kMillisecond);

// The engine's own work alone: the effective-gain, chop and special-function
// steps left out, to tell where the time goes.
void BM_UpdateSeason500x200EngineOnly(benchmark::State& state) {
    Season& season = ManySites();
    const terva::UpdateSteps steps = terva::UpdateStepHooks();
    terva::ResetUpdateStepHooks();
    for (auto _ : state) {
        for (auto& store : season.stores)
            if (!Pass(*store, true)) state.SkipWithError("pass failed");
    }
    terva::UpdateStepHooks() = steps;
    state.SetItemsProcessed(state.iterations() * kSites * kColumns);
}
BENCHMARK(BM_UpdateSeason500x200EngineOnly)->Unit(benchmark::kMillisecond);

// A keydata site of 1,000 to 20,000 columns (a logger read every 10 minutes
// gives 25,000 a season): the time per column should not grow with them.
void BM_UpdateLongKeydataSite(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    LongSite& one = OneLongSite(columns);
    for (auto _ : state)
        if (!Pass(one.store, true)) state.SkipWithError("pass failed");
    state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(BM_UpdateLongKeydataSite)->Arg(1000)->Arg(kLongColumns)->Arg(20000)->Unit(benchmark::kMillisecond);

// The first pass over a freshly loaded site, as when a site is opened and
// updated: nothing is known of the columns yet. The load is not timed.
void BM_UpdateLongKeydataSiteFirstPass(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    LongSite& one = OneLongSite(columns);
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<terva::CVCRData>();
        LoadStore(*store, one.site, columns, true);
        state.ResumeTiming();
        if (!Pass(*store, true)) state.SkipWithError("pass failed");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(BM_UpdateLongKeydataSiteFirstPass)->Arg(1000)->Arg(kLongColumns)->Arg(20000)->Unit(benchmark::kMillisecond);

// The cost per column at 20,000 columns against 1,000: twenty passes over the
// short site and one over the long one take turns. first: each pass over a
// freshly loaded site (the loads not counted); else passes repeated on the
// same store.
void LongKeydataPerColumnInTurns(benchmark::State& state, bool first) {
    constexpr int kShort = 1000;
    constexpr int kLong = 20000;
    LongSite& shortSite = OneLongSite(kShort);
    LongSite& longSite = OneLongSite(kLong);
    // Ours: the long site; its floor: the short one.
    terva::bench::Turns turns;
    const auto passes = [&](LongSite& one, int columns, int count, double& total) {
        // The update keeps what it knows of one site's columns, the last one
        // it passed: a repeat starts after an untimed pass over its site.
        if (!first && !Pass(one.store, true)) state.SkipWithError("pass failed");
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<terva::CVCRData> fresh;
            if (first) {
                fresh = std::make_unique<terva::CVCRData>();
                LoadStore(*fresh, one.site, columns, true);
            }
            terva::bench::Turns::Time(total, [&] {
                if (!Pass(first ? *fresh : one.store, true)) state.SkipWithError("pass failed");
            });
        }
    };
    for (auto _ : state) {
        turns.Round([&] { passes(longSite, kLong, 1, turns.ours); },
                    [&] { passes(shortSite, kShort, kLong / kShort, turns.floor); });
    }
    // Both sides passed the same number of columns.
    state.counters["per_column_ratio"] = turns.Ratio();
    state.counters["long_ms"] = 1e3 * turns.ours / static_cast<double>(state.iterations());
}
void BM_LongKeydataPerColumnInTurns(benchmark::State& state) { LongKeydataPerColumnInTurns(state, false); }
void BM_LongKeydataFirstPassPerColumnInTurns(benchmark::State& state) { LongKeydataPerColumnInTurns(state, true); }
// Five repetitions: the goals on these medians leave little room.
BENCHMARK(BM_LongKeydataPerColumnInTurns)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LongKeydataFirstPassPerColumnInTurns)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same site with the engine's own work alone.
void BM_UpdateLongKeydataSiteEngineOnly(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    LongSite& one = OneLongSite(columns);
    const terva::UpdateSteps steps = terva::UpdateStepHooks();
    terva::ResetUpdateStepHooks();
    for (auto _ : state)
        if (!Pass(one.store, true)) state.SkipWithError("pass failed");
    terva::UpdateStepHooks() = steps;
    state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(BM_UpdateLongKeydataSiteEngineOnly)->Arg(1000)->Arg(kLongColumns)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UpdatePartialFromLastColumn(benchmark::State& state) {
    LongSite& one = OneLongSite();
    for (auto _ : state) {
        one.store.SetFirstDirty(kLongColumns);
        if (!Pass(one.store, false)) state.SkipWithError("pass failed");
    }
}
BENCHMARK(BM_UpdatePartialFromLastColumn)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- floors

// The same pass on plain arrays: the effective-gain step's look for gains
// marked for recalculation (a negative delivered amount), the three zones
// of the probe columns from their four depths, water use between probes, a
// running RZ1 with gains chopped at Full, the deficit of every column, the
// special-function rows looked at for a formula, the season's gain totals
// and the site's summary.
struct Plain {
    std::vector<int> type;
    std::vector<double> date, vsw, delivered1, delivered2, gain1, gain2, rz1, rz2, rz3, deficit, pdwu;
    std::vector<std::string> formulas;
    double totalRain = 0, totalIrrigation = 0, lastRz1 = 0, lastDeficit = 0, lastProbeDate = 0;
};

Plain PlainSite(int columns, bool keydata) {
    Plain p;
    for (int c = 0; c < columns; ++c) {
        p.type.push_back(TypeOf(c, keydata));
        p.date.push_back(45000 + c);
        p.vsw.push_back(p.type.back() == 1 ? Vsw(c) : NAN);
        p.gain1.push_back(p.type.back() == 1 ? 0 : Gain(c + 1));
        p.gain2.push_back(keydata && p.type.back() != 1 ? Gain(c + 4) : 0);
    }
    p.delivered1 = p.gain1;
    p.delivered2 = p.gain2;
    p.rz1.assign(static_cast<std::size_t>(columns), 0);
    p.rz2 = p.rz3 = p.deficit = p.pdwu = p.rz1;
    // A row per field of the readings table, none with a formula.
    p.formulas.assign(48, std::string());
    return p;
}

void PlainPass(Plain& p, std::size_t from) {
    // The depths 15, 30, 45 and 90 over the zones 0-100, 20-60 and 0-100.
    static const double increment[3][4] = {{22.5, 15, 30, 32.5}, {2.5, 15, 22.5, 0}, {22.5, 15, 30, 32.5}};
    const double full = 200;
    for (std::size_t c = 0; c < p.type.size(); ++c) {
        if (p.type[c] == 1) continue;
        if (p.delivered1[c] < 0) p.gain1[c] = -p.delivered1[c];
        if (p.delivered2[c] < 0) p.gain2[c] = -p.delivered2[c];
    }
    std::size_t lastProbe = from;
    while (lastProbe > 0 && p.type[lastProbe] != 1) --lastProbe;
    double running = 0, rate = 0, gains = 0;
    for (std::size_t c = lastProbe; c < p.type.size(); ++c) {
        if (p.type[c] == 1) {
            double rz[3] = {};
            for (int k = 0; k < 3; ++k)
                for (double inc : increment[k]) rz[k] += 0.1 * inc * p.vsw[c];
            if (c != lastProbe && p.date[c] > p.date[lastProbe])
                rate = (p.rz1[lastProbe] + gains - rz[0]) / (p.date[c] - p.date[lastProbe]);
            p.pdwu[c] = rate;
            p.rz1[c] = running = rz[0];
            p.rz2[c] = rz[1];
            p.rz3[c] = rz[2];
            lastProbe = c;
            gains = 0;
        } else {
            running -= rate;
            double g = p.gain1[c] + p.gain2[c];
            if (running + g > full) g = std::max(0.0, full - running);
            gains += g;
            p.rz1[c] = running += g;
        }
    }
    for (std::size_t c = from; c < p.type.size(); ++c) p.deficit[c] = full - p.rz1[c];
    long formulas = 0;
    for (const std::string& formula : p.formulas) formulas += formula.empty() ? 0 : 1;
    p.totalRain = p.totalIrrigation = static_cast<double>(formulas);
    for (std::size_t c = 0; c < p.type.size(); ++c) {
        p.totalRain += p.gain1[c];
        p.totalIrrigation += p.gain2[c];
    }
    p.lastRz1 = p.rz1[lastProbe];
    p.lastDeficit = p.deficit.back();
    p.lastProbeDate = p.date[lastProbe];
}

void BM_FloorSeason500x200(benchmark::State& state) {
    std::vector<Plain> sites;
    for (int i = 0; i < kSites; ++i) sites.push_back(PlainSite(kColumns, i % 2 == 1));
    for (auto _ : state) {
        for (auto& p : sites) PlainPass(p, 0);
        benchmark::DoNotOptimize(sites.front().rz1.data());
    }
    long deficits = 0;
    for (const Plain& p : sites)
        deficits += static_cast<long>(
            std::count_if(p.deficit.begin(), p.deficit.end(), [](double d) { return std::isfinite(d); }));
    state.counters["deficits"] = static_cast<double>(deficits);
    state.SetItemsProcessed(state.iterations() * kSites * kColumns);
}
BENCHMARK(BM_FloorSeason500x200)->Unit(benchmark::kMillisecond);

void BM_FloorLongKeydataSite(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    Plain p = PlainSite(columns, true);
    for (auto _ : state) {
        PlainPass(p, 0);
        benchmark::DoNotOptimize(p.rz1.data());
    }
    state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(BM_FloorLongKeydataSite)->Arg(1000)->Arg(kLongColumns)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FloorPartialFromLastColumn(benchmark::State& state) {
    Plain p = PlainSite(kLongColumns, true);
    PlainPass(p, 0);
    for (auto _ : state) {
        PlainPass(p, kLongColumns - 1);
        benchmark::DoNotOptimize(p.rz1.data());
    }
}
BENCHMARK(BM_FloorPartialFromLastColumn)->Unit(benchmark::kMicrosecond);

// The Update Options window's run over 300 sites of that kind (the list
// walked, the re-calculate flags handed over before each site, every step
// under its error routine), and over 3,000; beside the same updates and
// saves in a plain loop, and beside plain code.
constexpr int kRunSites = 300;

Season& OwnTablesSeason(int count);

Season& RunSeason() { return OwnTablesSeason(kRunSites); }

// The sites first to last - 1 of the season, or all 300; each on its own
// store, kept loaded from run to run, or, given one store, each site's
// readings loaded into it as the run reaches the site, as the program's run
// loads them.
class RunSites final : public terva::IUpdateRunSeasons {
public:
    explicit RunSites(Season& season, int first = 0, int last = kRunSites, terva::CVCRData* loadInto = nullptr)
        : season_(season), first_(first), last_(last), loadInto_(loadInto) {}
    void BigLoopProgress(terva::CProgress*) override {}
    std::string SeasonFileProblem() override { return {}; }
    bool BigLoopCreate(int, int, long) override {
        at_ = first_;
        return true;
    }
    std::string BigLoopMessage() override { return "Sites: All"; }
    bool RefreshReadings() override {
        if (!loadInto_) return true;
        loadInto_->SetParentSites(&season_.sites[static_cast<std::size_t>(at_)]);
        return loadInto_->RefreshReadings(0);
    }
    bool Update(bool wholeSeason) override { return Pass(Store(), wholeSeason); }
    bool ExportSchedule(bool, bool) override { return true; }
    int SaveAnswer(int held) override { return Store().RunSaveAnswer(held); }
    bool SaveReadings(int answer) override {
        return answer == 0 ? Store().SaveReadings() : Store().SaveReadingsAs(answer);
    }
    void DropChanges() override { Store().SaveReadingsAs(terva::vbNo); }
    std::string SiteName() override { return Store().Name(); }
    std::string ReadingsFile() override { return Store().DatabaseName(); }
    bool BigLoopMoveNext() override { return ++at_ < last_; }
    void BigLoopEnd() override {}
    void BLUserCancel() override {}

private:
    terva::CVCRData& Store() { return loadInto_ ? *loadInto_ : *season_.stores[static_cast<std::size_t>(at_)]; }
    Season& season_;
    int first_;
    int last_;
    terva::CVCRData* loadInto_;
    int at_ = 0;
};

// A season file of that many sites for the run, each site with a readings
// table of its own as a season has (the column and keydata kinds in turn,
// the tables made as the program makes them and filled with plain SQLite),
// every site loaded, updated and saved until a pass leaves every site as
// saved, so that neither side pays a save: the keydata sites' gains chopped
// at Full move for the first three passes.
Season& OwnTablesSeason(int count) {
    static std::map<int, Season*> made;
    Season*& season = made[count];
    if (season) return *season;
    season = new Season;
    (void)ManySites();  // the two kinds' tables to copy
    const std::string file = Folder() + "/RUN" + std::to_string(count) + ".MDB";
    {
        terva::Database db;
        if (!terva::CreateDatabaseFile(file, db)) std::abort();
    }
    for (int i = 0; i < count; ++i) {
        if (!terva::CheckTableAndDatabase("S" + std::to_string(i), "READINGS.DEF", file)) std::abort();
    }
    {
        terva::Database db;
        if (!terva::OpenDatabase(file, db)) std::abort();
        db->RunAction("ATTACH DATABASE '" + Folder() + "/SEASON.MDB' AS kinds");
        terva::db::Transaction tx(*db);
        for (int i = 0; i < count; ++i)
            db->RunAction("INSERT INTO S" + std::to_string(i) + " SELECT * FROM kinds." + (i % 2 == 1 ? "RK" : "RC"));
        tx.Commit();
        db->RunAction("DETACH DATABASE kinds");
    }
    season->sites.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool keydata = i % 2 == 1;
        Site& site = season->sites[static_cast<std::size_t>(i)];
        site = ManySites().sites[keydata ? 1 : 0];
        site.file = file;
        site.table = "S" + std::to_string(i);
        season->stores.push_back(std::make_unique<terva::CVCRData>());
        LoadStore(*season->stores.back(), site, kColumns, keydata);
    }
    terva::Database db;
    if (!terva::OpenDatabase(file, db)) std::abort();
    for (int round = 0;; ++round) {
        const std::int64_t before = db->ChangeStamp().changes;
        for (auto& store : season->stores) {
            if (!Pass(*store, true) || !store->SaveReadings()) std::abort();
        }
        if (round > 0 && db->ChangeStamp().changes == before) break;
        if (round == 10) std::abort();
    }
    return *season;
}

// The run over the sites of a season of their own tables.
void UpdateRunOverOwnTables(benchmark::State& state, int count) {
    Season& season = OwnTablesSeason(count);
    RunSites sites(season, 0, count);
    terva::UpdateRun run(sites);
    terva::UpdateRunChoice choice;
    choice.wholeSeason = true;
    // Both sizes are timed settled: the 300-site line's sizing runs settle it
    // before it is timed, and the 3,000-site line runs a fixed three times,
    // so each starts after an untimed run (its statements prepared, its first
    // pass's extra rows written).
    if (!run.Run(choice, nullptr).completed) {
        state.SkipWithError("run failed");
        return;
    }
    for (auto _ : state) {
        if (!run.Run(choice, nullptr).completed) state.SkipWithError("run failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_UpdateRun300Sites(benchmark::State& state) { UpdateRunOverOwnTables(state, kRunSites); }
BENCHMARK(BM_UpdateRun300Sites)->Unit(benchmark::kMillisecond);

// Ten times the sites: the cost a site must not grow with them.
void BM_UpdateRun3000Sites(benchmark::State& state) { UpdateRunOverOwnTables(state, 10 * kRunSites); }
BENCHMARK(BM_UpdateRun3000Sites)->Unit(benchmark::kMillisecond)->Iterations(3);

// The run over 3,000 sites and ten runs over 300 taking turns, so the host's
// load moves both alike: the same sites' work, once in a season ten times
// the size. Each side is run once untimed first.
void BM_UpdateRun3000SitesBesideTen300(benchmark::State& state) {
    terva::UpdateRunChoice choice;
    choice.wholeSeason = true;
    RunSites largeSites(OwnTablesSeason(10 * kRunSites), 0, 10 * kRunSites);
    RunSites smallSites(OwnTablesSeason(kRunSites), 0, kRunSites);
    terva::UpdateRun large(largeSites);
    terva::UpdateRun small(smallSites);
    if (!large.Run(choice, nullptr).completed || !small.Run(choice, nullptr).completed) {
        state.SkipWithError("run failed");
        return;
    }
    terva::bench::Turns turns;
    for (auto _ : state) {
        turns.TimedRound(
            [&] {
                if (!large.Run(choice, nullptr).completed) state.SkipWithError("run failed");
            },
            [&] {
                for (int i = 0; i < 10; ++i)
                    if (!small.Run(choice, nullptr).completed) state.SkipWithError("run failed");
            });
    }
    state.counters["times_ten_small"] = turns.Ratio();
}
BENCHMARK(BM_UpdateRun3000SitesBesideTen300)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same turns with each site's readings loaded into one store as the run
// reaches it, as the program runs them: the line above keeps every site's
// store loaded from run to run, which the program never does, and at 3,000
// sites those stores no longer fit the processor's caches. The sites are
// the same, settled; each side is run once untimed first.
void BM_UpdateRunLoaded3000SitesBesideTen300(benchmark::State& state) {
    terva::UpdateRunChoice choice;
    choice.wholeSeason = true;
    terva::CVCRData largeStore, smallStore;
    RunSites largeSites(OwnTablesSeason(10 * kRunSites), 0, 10 * kRunSites, &largeStore);
    RunSites smallSites(OwnTablesSeason(kRunSites), 0, kRunSites, &smallStore);
    terva::UpdateRun large(largeSites);
    terva::UpdateRun small(smallSites);
    if (!large.Run(choice, nullptr).completed || !small.Run(choice, nullptr).completed) {
        state.SkipWithError("run failed");
        return;
    }
    const std::uint64_t written = largeStore.TableWrites() + smallStore.TableWrites();
    terva::bench::Turns turns;
    for (auto _ : state) {
        turns.TimedRound(
            [&] {
                if (!large.Run(choice, nullptr).completed) state.SkipWithError("run failed");
            },
            [&] {
                for (int i = 0; i < 10; ++i)
                    if (!small.Run(choice, nullptr).completed) state.SkipWithError("run failed");
            });
    }
    // Settled: a timed run that wrote would time the disk, not the run.
    if (largeStore.TableWrites() + smallStore.TableWrites() != written) state.SkipWithError("a timed run wrote");
    state.counters["times_ten_small"] = turns.Ratio();
}
BENCHMARK(BM_UpdateRunLoaded3000SitesBesideTen300)->Unit(benchmark::kMillisecond)->Iterations(2);

// The run's plain floor: each site's pass on plain arrays (PlainPass), and
// the values it changed written to the site's own table with plain SQLite,
// a prepared UPDATE a row in one transaction a site, on one connection
// written as the program writes a season file (its synchronous level and
// journal). It leaves out the list walked, the store's cells, the steps'
// hooks, the predictions, the site's summary and the fixed records, and
// holds what its rows hold in memory, where the run reads the site's table
// to tell whether anything changed. A run after the first writes nothing,
// on either side.
struct PlainRunSite {
    Plain p;
    std::string table;
    std::vector<sqlite3_int64> rowids;           // a column's record
    std::vector<std::array<double, 5>> written;  // what its record holds
};

std::vector<PlainRunSite>& PlainRunSites(int count) {
    static std::map<int, std::vector<PlainRunSite>> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    (void)OwnTablesSeason(count);  // the same tables, saved once
    std::vector<PlainRunSite> sites(static_cast<std::size_t>(count));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((Folder() + "/RUN" + std::to_string(count) + ".MDB").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        std::abort();
    for (int i = 0; i < count; ++i) {
        PlainRunSite& site = sites[static_cast<std::size_t>(i)];
        site.p = PlainSite(kColumns, i % 2 == 1);
        site.table = "S" + std::to_string(i);
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            "SELECT rowid, RZ1, RZ2, RZ3, DEFICIT, PDWU FROM " + site.table + " WHERE TYPE > 0 ORDER BY DATE, rowid";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
        while (sqlite3_step(st) == SQLITE_ROW) {
            site.rowids.push_back(sqlite3_column_int64(st, 0));
            std::array<double, 5> values{};
            for (int k = 0; k < 5; ++k) values[static_cast<std::size_t>(k)] = sqlite3_column_double(st, k + 1);
            site.written.push_back(values);
        }
        sqlite3_finalize(st);
        if (site.rowids.size() != static_cast<std::size_t>(kColumns)) std::abort();
        PlainPass(site.p, 0);
    }
    sqlite3_close(db);
    return made.emplace(count, std::move(sites)).first->second;
}

void PlainUpdateRun(benchmark::State& state, int count) {
    std::vector<PlainRunSite>& sites = PlainRunSites(count);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((Folder() + "/RUN" + std::to_string(count) + ".MDB").c_str(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    long rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (PlainRunSite& site : sites) {
            PlainPass(site.p, 0);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* update = nullptr;
            for (std::size_t c = 0; c < site.rowids.size(); ++c) {
                const Plain& p = site.p;
                const std::array<double, 5> now = {p.rz1[c], p.rz2[c], p.rz3[c], p.deficit[c], p.pdwu[c]};
                if (now == site.written[c]) continue;
                if (!update) {
                    const std::string sql =
                        "UPDATE " + site.table +
                        " SET RZ1 = ?1, RZ2 = ?2, RZ3 = ?3, DEFICIT = ?4, PDWU = ?5 WHERE rowid = ?6";
                    sqlite3_prepare_v2(db, sql.c_str(), -1, &update, nullptr);
                }
                for (int k = 0; k < 5; ++k) sqlite3_bind_double(update, k + 1, now[static_cast<std::size_t>(k)]);
                sqlite3_bind_int64(update, 6, site.rowids[c]);
                if (sqlite3_step(update) == SQLITE_DONE) ++rows;
                sqlite3_reset(update);
                site.written[c] = now;
            }
            sqlite3_finalize(update);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close(db);
    state.counters["rows_written_per_run"] = static_cast<double>(rows);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_PlainUpdateRun300Sites(benchmark::State& state) { PlainUpdateRun(state, kRunSites); }
BENCHMARK(BM_PlainUpdateRun300Sites)->Unit(benchmark::kMillisecond);

void BM_PlainUpdateRun3000Sites(benchmark::State& state) { PlainUpdateRun(state, 10 * kRunSites); }
BENCHMARK(BM_PlainUpdateRun3000Sites)->Unit(benchmark::kMillisecond);

void BM_FloorUpdateAndSave300Sites(benchmark::State& state) {
    Season& season = RunSeason();
    for (auto _ : state) {
        for (int i = 0; i < kRunSites; ++i) {
            terva::CVCRData& store = *season.stores[static_cast<std::size_t>(i)];
            if (!Pass(store, true) || !store.SaveReadings()) state.SkipWithError("pass failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRunSites);
}
BENCHMARK(BM_FloorUpdateAndSave300Sites)->Unit(benchmark::kMillisecond);

// What the run adds to the same updates and saves, the two taking turns over
// every 10 sites.
void BM_UpdateRunBesideFloor300Sites(benchmark::State& state) {
    Season& season = RunSeason();
    constexpr int kChunk = 10;
    terva::UpdateRunChoice choice;
    choice.wholeSeason = true;
    terva::bench::Turns turns;
    for (auto _ : state) {
        for (int first = 0; first < kRunSites; first += kChunk) {
            turns.Round(
                [&] {
                    RunSites sites(season, first, first + kChunk);
                    terva::UpdateRun run(sites);
                    terva::bench::Turns::Time(turns.ours, [&] {
                        if (!run.Run(choice, nullptr).completed) state.SkipWithError("run failed");
                    });
                },
                [&] {
                    terva::bench::Turns::Time(turns.floor, [&] {
                        for (int i = first; i < first + kChunk; ++i) {
                            terva::CVCRData& store = *season.stores[static_cast<std::size_t>(i)];
                            if (!Pass(store, true) || !store.SaveReadings()) state.SkipWithError("pass failed");
                        }
                    });
                });
        }
    }
    state.counters["added_percent"] = turns.floor > 0 ? 100.0 * (turns.Ratio() - 1.0) : 0.0;
    state.SetItemsProcessed(state.iterations() * kRunSites);
}
// Five repetitions: the goal on this median leaves little room.
BENCHMARK(BM_UpdateRunBesideFloor300Sites)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
