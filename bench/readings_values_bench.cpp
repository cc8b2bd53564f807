// The display text of every cell of a 5,000-column x 40-row readings store
// (16 depths calibrated through serial numbers, 16 keydata items) in the
// normal and a percent display mode, and the sort of a store whose columns
// come in reverse date order; each beside its floor, the plainest code that
// does the same work on the same grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "app/program_objects.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "seasons/sites/site_source.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_format.h"

namespace {

constexpr int kColumns = 5000;

// A season of 5,000 readings with Full, Refill and PWP, probe serials 1001
// to 1004 and their equations.
terva::bench::BenchSite& Season() {
    static terva::bench::BenchSite site = [] {
        terva::bench::BenchSite s;
        char folder[] = "/tmp/terva-bench-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        terva::StartProgram(folder);
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        const std::string cals = terva::CalibrationsDatabaseName();
        terva::Database cdb;
        if (!terva::CreateDatabaseFile(cals, cdb)) std::abort();
        if (!terva::CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", cals)) std::abort();
        for (int serial = 1001; serial <= 1004; ++serial) {
            cdb->RunAction("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (" + std::to_string(serial) +
                           ", 1, 0.002, 1)");
        }
        s.file = std::string(folder) + "/SEASON.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(s.file, db)) std::abort();
        if (!terva::CheckTableAndDatabase("R1", "READINGS.DEF", s.file)) std::abort();
        terva::db::Transaction tx(*db);
        std::string cols = "TYPE, SELECTED, [DATE], COMMENT3, SN, RZ1, RZ2, RZ3, DEFICIT, PDWU, EDWU";
        for (int i = 1; i <= 16; ++i) cols += ", R" + std::to_string(i) + ", K" + std::to_string(i);
        // The fixed records hold soil water (fixed > 0), the readings counts.
        auto insert = [&](int type, double date, int serial, int fixed = 0) {
            std::string values = std::to_string(type) + ", 0, " + std::to_string(date) + ", 'reading', " +
                                 std::to_string(serial) + ", 110.5, 120.5, 130.5, 4.5, 2.5, 3.5";
            for (int i = 1; i <= 16; ++i) {
                const int r = fixed > 0 ? fixed : 10000 + 37 * i + static_cast<int>(date) % 50;
                values += ", " + std::to_string(r) + ", " + std::to_string(i);
            }
            db->RunAction("INSERT INTO R1 (" + cols + ") VALUES (" + values + ")");
        };
        insert(-6, 0, 0, 40);  // Full
        insert(-5, 0, 0, 25);  // Refill
        insert(-7, 0, 0, 15);  // PWP
        db->RunAction("UPDATE R1 SET SN = NULL WHERE TYPE < 0");
        for (int c = 0; c < kColumns; ++c) insert(c % 7 == 0 ? 2 : 1, 40000 + c, 1001 + c % 4);
        tx.Commit();
        std::string depths, keys, horizons;
        for (int i = 1; i <= 16; ++i) {
            depths += std::to_string(i * 10) + "~";
            keys += "K" + std::to_string(i) + "~";
            horizons += i > 1 ? "~1" : "1";
        }
        s.fields = {{"DEPTHS", depths}, {"KEYS", keys}, {"ZONES", "0-70~25-70~0-130"}, {"HORIZONS", horizons}};
        return s;
    }();
    return site;
}

terva::CVCRData& Store() {
    static terva::CVCRData* store = [] {
        auto* s = new terva::CVCRData;
        s->SetParentSites(&Season());
        if (!s->RefreshReadings(0) || s->RecordCount() != kColumns) std::abort();
        return s;
    }();
    return *store;
}

void TextOfEveryCell(benchmark::State& state) {
    terva::CVCRData& store = Store();
    terva::UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(state.range(0)));
    const int rows = store.FieldCount();
    for (auto _ : state) {
        std::size_t chars = 0;
        for (int c = 1; c <= kColumns; ++c) {
            for (int r = 1; r <= rows; ++r) chars += store.Text(r, c).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    terva::UpdateSettings().SetDisplayMode(0);
    state.counters["cells"] = static_cast<double>(kColumns) * rows;
}
BENCHMARK(TextOfEveryCell)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Floor: every stored cell calibrated with one line and formatted with its
// row's format text, straight from the grid.
void PlainFormatOfEveryCell(benchmark::State& state) {
    terva::CVCRData& store = Store();
    const int rows = store.FieldCount();
    std::vector<std::string> formats(static_cast<std::size_t>(rows) + 1);
    for (int r = 1; r <= rows; ++r) formats[static_cast<std::size_t>(r)] = store.GraphField(r).MSFormat();
    for (auto _ : state) {
        std::size_t chars = 0;
        for (int c = 1; c <= kColumns; ++c) {
            for (int r = 1; r <= rows; ++r) {
                const terva::Variant& v = store.Cell(r, c);
                if (!v.IsNumber() && !v.IsDate()) continue;
                double x = v.Number();
                if (r >= store.FirstProbeRow() && r <= store.LastProbeRow()) x = x * 0.002 + 1;
                chars += terva::Format(x, formats[static_cast<std::size_t>(r)]).size();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(PlainFormatOfEveryCell)->Unit(benchmark::kMillisecond);

// The columns put in reverse date order, then sorted back by DATE.
void Reverse(terva::CVCRData& store) {
    const int date = store.DateRow();
    for (long a = 1, b = kColumns; a < b; ++a, --b) {
        const terva::Variant da = store.Cell(date, a);
        store.SetCell(date, a, store.Cell(date, b));
        store.SetCell(date, b, da);
    }
}

void SortReversedStore(benchmark::State& state) {
    terva::CVCRData& store = Store();
    for (auto _ : state) {
        state.PauseTiming();
        Reverse(store);
        state.ResumeTiming();
        store.SortReadings("DATE");
    }
}
BENCHMARK(SortReversedStore)->Unit(benchmark::kMillisecond);

// Floor: the same dates sorted as plain numbers with their column numbers.
void PlainSortOfDates(benchmark::State& state) {
    terva::CVCRData& store = Store();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<double, long>> dates;
        for (long c = kColumns; c >= 1; --c) dates.emplace_back(store.Cell(store.DateRow(), c).Number(), c);
        state.ResumeTiming();
        std::stable_sort(dates.begin(), dates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(dates.data());
    }
}
BENCHMARK(PlainSortOfDates)->Unit(benchmark::kMillisecond);

}  // namespace
