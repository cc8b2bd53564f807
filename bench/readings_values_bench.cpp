// The display text of every cell of a 5,000-column x 40-row readings store
// (16 depths calibrated through serial numbers, 16 keydata items) in the
// normal and a percent display mode, and the sort of a store whose columns
// come in reverse date order; each beside its floor, the plainest code that
// does the same work on the same grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_format.h"
#include "bench_support.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "plain_text.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/sites/site_source.h"

namespace {

constexpr int kColumns = 5000;

// A season of 5,000 readings with Full, Refill and PWP, probe serials 1001
// to 1004 and their equations.
terva::bench::BenchSite& Season() {
    static terva::bench::BenchSite site = [] {
        terva::bench::BenchSite s;
        const std::string folder = terva::bench::FreshFolder();
        terva::StartProgram(folder);
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        // The display formats' codes and units, as the program loads them at its start.
        terva::LoadFormatCodes();
        terva::InitialiseUnits();
        const std::string cals = terva::CalibrationsDatabaseName();
        terva::Database cdb;
        if (!terva::CreateDatabaseFile(cals, cdb)) std::abort();
        if (!terva::CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", cals)) std::abort();
        for (int serial = 1001; serial <= 1004; ++serial) {
            cdb->RunAction("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (" +
                           std::to_string(serial) + ", 1, 0.002, 1)");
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

// A row's format text as the plain formatter takes it: a date, or places
// and grouping.
struct PlainFormat {
    bool date = false;
    bool grouped = false;
    int places = 0;
    double scale = 1;  // 10 to the places, for rounding halves up
};

PlainFormat PlainFormatOf(const std::string& format) {
    PlainFormat f;
    f.date = format == "d/mmm/yy h:nn";
    f.grouped = format.find(',') != std::string::npos;
    const auto point = format.find('.');
    if (point != std::string::npos) {
        while (point + 1 + f.places < format.size() && format[point + 1 + f.places] == '0') ++f.places;
    }
    f.scale = std::pow(10.0, f.places);
    return f;
}

// A date as the date row shows it, d/mmm/yy h:nn.
void AppendDateTime(std::string& out, double serial) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    using namespace std::chrono;
    const double day = std::floor(serial);
    const year_month_day date{sys_days{days{static_cast<long>(day) - 25569}}};
    const long minutes = std::lround((serial - day) * 1440);
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%u/%s/%02d %ld:%02ld", static_cast<unsigned>(date.day()),
                                kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()) % 100,
                                minutes / 60, minutes % 60);
    out.append(text, static_cast<std::size_t>(n));
}

void AppendPlain(std::string& out, double x, const PlainFormat& f) {
    if (f.date) {
        AppendDateTime(out, x);
    } else {
        bench_plain::AppendNumber(out, std::round(x * f.scale) / f.scale, f.places, f.grouped);
    }
}

// Floor: every stored cell, copied beforehand into a plain grid of numbers,
// calibrated with one line and formatted with its row's places.
void PlainFormatOfEveryCell(benchmark::State& state) {
    terva::CVCRData& store = Store();
    const int rows = store.FieldCount();
    std::vector<PlainFormat> formats(static_cast<std::size_t>(rows) + 1);
    std::vector<double> grid;
    std::vector<char> probe(static_cast<std::size_t>(rows) + 1);
    for (int r = 1; r <= rows; ++r) {
        formats[static_cast<std::size_t>(r)] = PlainFormatOf(store.GraphField(r).MSFormat());
        probe[static_cast<std::size_t>(r)] = r >= store.FirstProbeRow() && r <= store.LastProbeRow();
    }
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            const terva::Variant& v = store.Cell(r, c);
            grid.push_back(v.IsNumber() || v.IsDate() ? v.Number() : NAN);
        }
    }
    // The plain texts are the program's formats of the same numbers.
    for (int r = 1; r <= rows; ++r) {
        const double x = grid[static_cast<std::size_t>(r - 1)];
        if (std::isnan(x)) continue;
        std::string text;
        AppendPlain(text, x, formats[static_cast<std::size_t>(r)]);
        if (text != terva::Format(x, store.GraphField(r).MSFormat())) {
            state.SkipWithError(("row " + std::to_string(r) + " formats otherwise: " + text).c_str());
            return;
        }
    }
    std::string text;
    for (auto _ : state) {
        std::size_t chars = 0;
        const double* x = grid.data();
        for (int c = 1; c <= kColumns; ++c) {
            for (std::size_t r = 1; r <= static_cast<std::size_t>(rows); ++r, ++x) {
                if (std::isnan(*x)) continue;
                text.clear();
                AppendPlain(text, probe[r] ? *x * 0.002 + 1 : *x, formats[r]);
                chars += text.size();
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
