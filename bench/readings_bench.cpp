// A site's readings store on a 5,000-column season (16 depths, 16 keydata
// items): the load into the store and the save with every column changed,
// each beside the plainest recordset code doing the same reads and writes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "bench_support.h"
#include "db/quillon.h"
#include "seasons/sites/site_source.h"
#include "db/table_procedures.h"
#include "readings/vcr_data.h"
#include "app/program_objects.h"

namespace {

constexpr int kColumns = 5000;

terva::bench::BenchSite& Season() {
    static terva::bench::BenchSite site = [] {
        terva::bench::BenchSite s;
        char folder[] = "/tmp/terva-bench-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        terva::StartProgram(folder);
        s.file = std::string(folder) + "/SEASON.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(s.file, db)) std::abort();
        if (!terva::CheckTableAndDatabase("R1", "READINGS.DEF", s.file)) std::abort();
        terva::db::Transaction tx(*db);
        std::string cols = "TYPE, SELECTED, [DATE], COMMENT3, SN, RZ1, RZ2, RZ3, DEFICIT, PDWU, EDWU";
        for (int i = 1; i <= 16; ++i) cols += ", R" + std::to_string(i) + ", K" + std::to_string(i);
        for (int c = 0; c < kColumns; ++c) {
            std::string values = std::to_string(c % 7 == 0 ? 2 : 1) + ", 0, " + std::to_string(40000 + c) +
                                 ", 'reading " + std::to_string(c) + "', 1234, 10.5, 20.5, 30.5, 4.5, 2.5, 3.5";
            for (int i = 1; i <= 16; ++i) values += ", " + std::to_string(100 + c % 50 + i) + ".5, " + std::to_string(i);
            db->RunAction("INSERT INTO R1 (" + cols + ") VALUES (" + values + ")");
        }
        tx.Commit();
        std::string depths, keys;
        for (int i = 1; i <= 16; ++i) {
            depths += std::to_string(i * 10) + "~";
            keys += "K" + std::to_string(i) + "~";
        }
        s.fields = {{"DEPTHS", depths}, {"KEYS", keys}, {"ZONES", "0-70~25-70~0-130"}};
        return s;
    }();
    return site;
}

void BM_StoreLoad(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    terva::CVCRData store;
    store.SetParentSites(&site);
    for (auto _ : state) {
        store.SetLoaded(false);
        if (!store.RefreshReadings(0) || store.RecordCount() != kColumns) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);

// Floor: the same query read into a recordset and every value touched.
void BM_PlainRecordsetRead(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    terva::CVCRData store;
    store.SetParentSites(&site);
    store.RefreshReadings(0);
    const std::string sql = "SELECT " + store.FieldList() + " FROM [R1] WHERE TYPE > 0 ORDER BY DATE";
    for (auto _ : state) {
        long count = 0;
        terva::RecordsetPtr rs;
        if (!terva::OpenRecordset(site.file, sql, terva::db::dbOpenDynaset, count, rs)) state.SkipWithError("open");
        std::size_t cells = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            for (int f = 0; f < rs->FieldCount(); ++f) cells += rs->Value(f).IsEmpty() ? 0 : 1;
        }
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_PlainRecordsetRead)->Unit(benchmark::kMillisecond);

void BM_StoreSaveAllDirty(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    terva::CVCRData store;
    store.SetParentSites(&site);
    store.RefreshReadings(0);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (long c = 1; c <= store.RecordCount(); ++c) store.SetCell(store.SNRow(), c, terva::Variant(round));
        state.ResumeTiming();
        if (!store.SaveReadings()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_StoreSaveAllDirty)->Unit(benchmark::kMillisecond);

// Floor: every record edited through one recordset in one transaction.
void BM_PlainRecordsetWrite(benchmark::State& state) {
    terva::bench::BenchSite& site = Season();
    terva::CVCRData store;
    store.SetParentSites(&site);
    store.RefreshReadings(0);
    const std::string sql = "SELECT " + store.FieldList() + " FROM [R1] WHERE TYPE >= 0";
    int round = 0;
    for (auto _ : state) {
        ++round;
        terva::Database db;
        terva::OpenDatabase(site.file, db);
        long count = 0;
        terva::RecordsetPtr rs;
        if (!terva::OpenRecordsetDB(db, sql, terva::db::dbOpenDynaset, count, rs)) state.SkipWithError("open");
        terva::db::Transaction tx(*db);
        for (; !rs->Eof(); rs->MoveNext()) {
            rs->Edit();
            for (int f = 2; f < rs->FieldCount(); ++f) rs->SetValue(f, rs->Value(f));
            rs->SetValue("SN", terva::Variant(round));
            rs->Update();
        }
        tx.Commit();
    }
}
BENCHMARK(BM_PlainRecordsetWrite)->Unit(benchmark::kMillisecond);

}  // namespace
