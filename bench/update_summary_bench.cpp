// The whole-season update pass with gains in keydata rows: effective amounts
// shared out by water use, gains chopped at Full, totals and site summary.
// 500 sites of 200 columns (one store updated 500 times) and one site of
// 5,000 columns, each beside a plain loop doing the same balance and totals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace {

class Site : public terva::ISiteSource {
public:
    std::string file, table;
    std::map<std::string, std::string> fields;
    long CurrentRID() override { return 1; }
    long Season() override { return 2026; }
    bool FindRID(long) override { return true; }
    std::string GetFieldS(std::string_view f) override {
        const auto it = fields.find(std::string(f));
        return it == fields.end() ? std::string() : it->second;
    }
    long GetFieldL(std::string_view) override { return 1; }
    std::string RName() override { return "Bench"; }
    std::string RDatabaseName() override { return file; }
    std::string RFrom() override { return table; }
    int SiteOption(int option) override {
        std::string text = GetFieldS("OPTIONS");
        text.resize(70, 'G');
        return static_cast<unsigned char>(text[static_cast<std::size_t>(option - 1)]) - 71;
    }
    bool OkToImport() override { return false; }
    std::string ImportDefinition() override { return {}; }
    std::string ImportDataFile() override { return {}; }
    bool GetAssociated(int, long&, long&) override { return false; }
};

std::string& Folder() {
    static std::string folder = [] {
        const std::string name = terva::bench::FreshFolder();
        // The trace off, as in normal use: only error lines are built.
        terva::StartProgram(name).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        terva::UpdateSettings().SetDefaultUpdateSettings();
        terva::UpdateSettings().SetChopToFull(1);
        terva::UpdateSettings().SetEffectiveMethod(0, 3);
        terva::UpdateSettings().SetEffectiveMethod(1, 3);
        return std::string(name);
    }();
    return folder;
}

// Probe readings every 5th day, an irrigation (delivered -30) and a rain
// (delivered -8) in the keydata rows between them.
bool IsIrrigation(int c) { return c % 5 == 2; }
bool IsRain(int c) { return c % 5 == 3; }

Site MakeSite(int columns) {
    Site s;
    s.file = Folder() + "/S" + std::to_string(columns) + ".MDB";
    s.table = "R1";
    terva::Database db;
    if (!terva::CreateDatabaseFile(s.file, db)) std::abort();
    if (!terva::CheckTableAndDatabase("R1", "READINGS.DEF", s.file)) std::abort();
    terva::db::Transaction tx(*db);
    for (int c = 0; c < columns; ++c) {
        const bool probe = c % 5 == 0;
        const double vsw = 15 + (c % 10);
        db->RunAction("INSERT INTO R1 (TYPE, [DATE], R1, R2, R3, R4) VALUES (" + std::to_string(probe ? 1 : 23) + ", " +
                      std::to_string(45000 + c) + ", " +
                      (probe ? std::to_string(vsw) + ", " + std::to_string(vsw) + ", " + std::to_string(vsw) + ", " +
                                   std::to_string(vsw)
                             : std::string("NULL, NULL, NULL, NULL")) +
                      ")");
    }
    // The Full record: wetter than most probe readings, so the keydata gains
    // are chopped.
    db->RunAction("INSERT INTO R1 (TYPE, R1, R2, R3, R4) VALUES (-6, 20, 20, 20, 20)");
    tx.Commit();
    s.fields = {{"DEPTHS", "15~30~45~90"},
                {"KEYS", "DR~ER~DI~EI~"},
                {"ZONES", "0-100~20-60~0-100"},
                {"OPTIONS", std::string(40, 'G') + "HJKHI"},
                {"FULL", "250"}};
    return s;
}

// Marks the gains for recalculation again, as fresh entries would be.
void MarkGains(terva::CVCRData& store, int columns) {
    const std::int16_t source = store.HandleDeliveredGainSource();
    store.SetHandleDeliveredGainSource(1);
    const int k = store.KeyRow();
    for (int c = 1; c <= columns; ++c) {
        if (IsIrrigation(c)) store.SetCell(k + 2, c, terva::Variant(-30.0));
        if (IsRain(c)) store.SetCell(k, c, terva::Variant(-8.0));
    }
    store.SetHandleDeliveredGainSource(source);
}

// One season file per size, made on first use.
Site& SiteOf(int columns) {
    static std::map<int, Site> made;
    auto it = made.find(columns);
    if (it == made.end()) it = made.emplace(columns, MakeSite(columns)).first;
    return it->second;
}

void RunPasses(benchmark::State& state, int columns, int sites) {
    Site& site = SiteOf(columns);
    terva::CVCRData store;
    store.SetParentSites(&site);
    if (!store.RefreshReadings(0) || store.RecordCount() != columns) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        for (int s = 0; s < sites; ++s) {
            MarkGains(store, columns);
            terva::UpdateEngine().SetReadings(store);
            if (!terva::UpdateEngine().UpdateReadingsPrivate(true)) state.SkipWithError("pass failed");
        }
    }
    state.counters["columns"] = static_cast<double>(columns) * sites;
}

void BM_UpdateSeason500x200(benchmark::State& state) { RunPasses(state, 200, 500); }
BENCHMARK(BM_UpdateSeason500x200)->Unit(benchmark::kMillisecond);

void BM_UpdateKeydataSite5000(benchmark::State& state) { RunPasses(state, 5000, 1); }
BENCHMARK(BM_UpdateKeydataSite5000)->Unit(benchmark::kMillisecond);

// The floor: the running balance between probe readings with the gains
// shared out, chopped at Full, then totals and the last irrigation, over
// plain arrays.
void PlainPasses(benchmark::State& state, int columns, int sites) {
    std::vector<double> rz1(static_cast<std::size_t>(columns) + 1), dr(rz1.size()), di(rz1.size()), er(rz1.size()),
        ei(rz1.size());
    for (auto _ : state) {
        for (int s = 0; s < sites; ++s) {
            for (int c = 1; c <= columns; ++c) {
                dr[c] = IsRain(c) ? -8 : 0;
                di[c] = IsIrrigation(c) ? -30 : 0;
            }
            double running = 0, full = 250, totals = 0, last = -1;
            for (int c = 1; c <= columns; ++c) {
                if ((c - 1) % 5 == 0) {
                    running = 10 * (15 + ((c - 1) % 10));
                } else {
                    er[c] = std::fabs(dr[c]) * 0.9;
                    ei[c] = std::fabs(di[c]) * 0.9;
                    running += er[c] + ei[c] - 4;
                    if (running > full + 1) {
                        const double over = running - full;
                        ei[c] = std::max(0.0, ei[c] - over);
                        running = full;
                    }
                }
                rz1[c] = running;
                totals += er[c] + ei[c] + std::fabs(dr[c]) + std::fabs(di[c]);
            }
            for (int c = columns; c >= 1; --c) {
                if (di[c] != 0) {
                    last = rz1[c];
                    break;
                }
            }
            benchmark::DoNotOptimize(totals);
            benchmark::DoNotOptimize(last);
        }
    }
    state.counters["columns"] = static_cast<double>(columns) * sites;
}

void BM_PlainSeason500x200(benchmark::State& state) { PlainPasses(state, 200, 500); }
BENCHMARK(BM_PlainSeason500x200)->Unit(benchmark::kMillisecond);

void BM_PlainKeydataSite5000(benchmark::State& state) { PlainPasses(state, 5000, 1); }
BENCHMARK(BM_PlainKeydataSite5000)->Unit(benchmark::kMillisecond);

}  // namespace
