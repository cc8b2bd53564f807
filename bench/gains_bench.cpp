// Gains: 100,000 cell writes into the delivered row of a 5,000-column store
// with the delivered-gain handling skipped and with it on; the billing-file
// conversion over 1,000 files of 300 valves; the period volumes and peak flow
// of 500 sites with 5 deliveries each in a 60-day window. Each beside its
// floor, the plainest code doing the same work on the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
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

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "readings/gains/gains.h"
#include "readings/gains/mir5000.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace {

constexpr int kColumns = 5000;
// 20 writes to each of the 5,000 columns per iteration.
constexpr int kWrites = 100000;
constexpr int kFlood = 26;

const std::string& Folder() { return terva::bench::QuietProgramFolder(); }

// Column types in turn: probe, irrigation, rain, flood.
int TypeOfColumn(int c) {
    // Takes a column number counted from 0, while the store's cells count from 1, so store column
    // 1 has the type of c = 0. With 5,000 columns each type gets 1,250.
    static const int types[] = {1, 2, 3, kFlood};
    return types[c % 4];
}

// Creates the season database on first use and returns the same site afterwards. Any failure
// aborts, since the store benchmark would have nothing valid to measure.
terva::bench::BenchSite& Season() {
    static terva::bench::BenchSite site = [] {
        terva::bench::BenchSite s;
        s.file = Folder() + "SEASON.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(s.file, db)) std::abort();
        if (!terva::CheckTableAndDatabase("R1", "READINGS.DEF", s.file)) std::abort();
        // One transaction holds all 5,000 inserts, and it must be committed before the store reads
        // the table.
        terva::db::Transaction tx(*db);
        std::string cols = "TYPE, SELECTED, [DATE], COMMENT3, SN, RZ1, RZ2, RZ3, DEFICIT, PDWU, EDWU";
        for (int i = 1; i <= 16; ++i) cols += ", R" + std::to_string(i) + ", K" + std::to_string(i);
        for (int c = 0; c < kColumns; ++c) {
            // Each reading gets its own day number, 40000 upwards, so no two readings share a
            // date.
            std::string values = std::to_string(TypeOfColumn(c)) + ", 0, " + std::to_string(40000 + c) +
                                 ", 'reading', 1234, 10.5, 20.5, 30.5, 4.5, 2.5, 3.5";
            for (int i = 1; i <= 16; ++i)
                values += ", " + std::to_string(100 + c % 50 + i) + ".5, " + std::to_string(i);
            db->RunAction("INSERT INTO R1 (" + cols + ") VALUES (" + values + ")");
        }
        tx.Commit();
        std::string depths, keys;
        for (int i = 1; i <= 16; ++i) {
            // Lists in these fields end each item with a tilde, the last one too: 10~20~ and so on
            // up to 160~, matched by K1~ to K16~.
            depths += std::to_string(i * 10) + "~";
            keys += "K" + std::to_string(i) + "~";
        }
        s.fields = {{"DEPTHS", depths}, {"KEYS", keys}, {"ZONES", "0-70~25-70~0-130"}};
        return s;
    }();
    return site;
}

terva::CVCRData& Store() {
    // Built once and never deleted, so loading is not timed and the store is shared by both runs
    // of StoreDeliveredWrites. The parent site is a static object, so the address handed over
    // stays valid, and it must be set before the readings are refreshed.
    static terva::CVCRData* store = [] {
        auto* s = new terva::CVCRData;
        s->SetParentSites(&Season());
        // Checks that all the readings arrived and that there is a delivered row to write to, as
        // the benchmark takes both for granted.
        if (!s->RefreshReadings(0) || s->RecordCount() != kColumns || s->DeliveredRow() <= 0) std::abort();
        return s;
    }();
    return *store;
}

// Source 1 skips the handling (the write-back path); source 0 is an edit.
void StoreDeliveredWrites(benchmark::State& state) {
    terva::CVCRData& store = Store();
    terva::UpdateSettings().SetEffectiveMethod(0, 1);
    terva::UpdateSettings().SetEffectiveMethod(1, 1);
    // The benchmark's argument goes straight in as the source, so one body measures both paths.
    store.SetHandleDeliveredGainSource(static_cast<std::int16_t>(state.range(0)));
    const int row = store.DeliveredRow();
    for (auto _ : state) {
        for (int w = 0; w < kWrites; ++w)
            store.SetCell(row, w % kColumns + 1, terva::Variant(static_cast<double>(w % 40 + 1)));
    }
    long marked = 0;
    // The amounts written are 1 to 40, never negative, so a negative cell can only come from the
    // store's own marking. The count is made after the timed loop.
    for (long c = 1; c <= kColumns; ++c) marked += store.Cell(row, c).Number() < 0 ? 1 : 0;
    // The store outlives this run, so the source is put back to 0 before anything else uses it.
    store.SetHandleDeliveredGainSource(0);
    // Irrigation and rain are two of the four types, so 2,500 columns must be marked when the
    // handling is on. Without this check a run that skipped the work would pass for a fast one.
    if (state.range(0) == 0 && marked != kColumns / 2) state.SkipWithError("gain columns not marked");
    state.counters["marked"] = static_cast<double>(marked);
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(StoreDeliveredWrites)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Floor: the same writes into a flat grid of numbers, irrigation and rain
// columns marked negative by one inline test.
void PlainGridDeliveredWrites(benchmark::State& state) {
    std::vector<double> grid(kColumns);
    // Types are worked out beforehand, so the timed part is one look-up and one test per write.
    std::vector<int> types(kColumns);
    for (int c = 0; c < kColumns; ++c) types[static_cast<std::size_t>(c)] = TypeOfColumn(c);
    for (auto _ : state) {
        for (int w = 0; w < kWrites; ++w) {
            const std::size_t c = static_cast<std::size_t>(w % kColumns);
            const double amount = w % 40 + 1;
            const bool gain = types[c] == 2 || types[c] == 3;
            grid[c] = gain ? -amount : amount;
        }
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(PlainGridDeliveredWrites)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- billing files

constexpr int kBillingFiles = 1000;
constexpr int kValves = 300;

// Aligns to the right with spaces. Text already as wide as the column comes back whole, not cut,
// which would push later columns along.
std::string PadLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// 1,000 snapshots an hour apart; valve v rises by (v % 5) / 2 each hour, so
// a fifth of the valves never rise.
const std::string& BillingFolder() {
    static const std::string folder = [] {
        const std::string f = Folder() + "billing/";
        std::filesystem::create_directories(f);
        std::filesystem::create_directories(Folder() + "irr/");
        for (int i = 0; i < kBillingFiles; ++i) {
            const int day = i / 24;
            char name[32];
            // The name carries the time: year 23, month, day, then hour and a tens-of-minutes
            // digit after the dot. Months of 28 days keep every date real. Snapshot 999 is day 41,
            // hour 15, so it becomes BL230214.150.
            std::snprintf(name, sizeof name, "BL23%02d%02d.%02d0", 1 + day / 28, 1 + day % 28, i % 24);
            std::string text = "MIR5000 BILLING\r\nheader 2\r\nheader 3\r\nheader 4\r\n";
            for (int v = 1; v <= kValves; ++v) {
                char total[32];
                std::snprintf(total, sizeof total, "%.1f", 1000.0 + i * (v % 5) * 0.5);
                // The valve number fills characters 0 to 4 and the total 47 to 56, after 42
                // spaces. PlainBillingConversion cuts at these same positions.
                std::string line = PadLeft(std::to_string(v), 5) + std::string(42, ' ') + PadLeft(total, 10);
                text += line + "\r\n";
            }
            std::ofstream(f + name, std::ios::binary) << text;
        }
        return f;
    }();
    return folder;
}

void Mir5000Conversion(benchmark::State& state) {
    const std::string& billing = BillingFolder();
    const std::string out = Folder() + "irr/";
    std::string output;
    for (auto _ : state) {
        // The converter and this text are new in each iteration, so no run starts from what the
        // one before left in them. The output name is kept outside because the size counter needs
        // it after the loop.
        std::string last;
        terva::MMIR5000 mir;
        if (!mir.DoMir5000(billing, out, last, output)) state.SkipWithError("conversion failed");
    }
    state.counters["bytes_out"] = static_cast<double>(std::filesystem::file_size(out + output));
}
BENCHMARK(Mir5000Conversion)->Unit(benchmark::kMillisecond);

// Floor: the folder listed and sorted, each file read whole and its lines cut
// at the same character positions, totals kept per valve, and one line
// written per rise.
void PlainBillingConversion(benchmark::State& state) {
    const std::string& billing = BillingFolder();
    const std::string outPath = Folder() + "irr/plain.IRR";
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(billing)) {
            const std::string n = e.path().filename().string();
            if (n.size() >= 2 && (n[0] == 'B' || n[0] == 'b') && (n[1] == 'L' || n[1] == 'l')) names.push_back(n);
        }
        // A directory is listed in no particular order. Sorting the names puts the snapshots in
        // time order, and the rises below are only right if each file is later than the one
        // before.
        std::sort(names.begin(), names.end());
        std::vector<double> totals;
        std::vector<char> seen;
        std::string out = "Valve, Year, Month, Day, Hour, Minute, Amount\r\n";
        for (const auto& n : names) {
            std::ifstream in(billing + n, std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string text = buffer.str();
            std::size_t pos = 0;
            int lineNumber = 0;
            while (pos < text.size()) {
                std::size_t end = text.find('\n', pos);
                if (end == std::string::npos) end = text.size();
                const std::string_view line(text.data() + pos, end - pos);
                pos = end + 1;
                // The counter comes first in the test so that it advances on every line, including
                // short ones. After the four header lines, a line needs at least 48 characters for
                // the cut at 47 to exist.
                if (++lineNumber <= 4 || line.size() < 48) continue;
                // The pieces are copied into strings because strtol and strtod need a terminated
                // text, which a view into the buffer does not give.
                const long valve = std::strtol(std::string(line.substr(0, 5)).c_str(), nullptr, 10);
                const double total = std::strtod(std::string(line.substr(47, 10)).c_str(), nullptr);
                // Must come before the cast below, which would turn a negative number into a huge
                // index.
                if (valve < 0) continue;
                const auto v = static_cast<std::size_t>(valve);
                if (v >= totals.size()) {
                    totals.resize(v + 1, 0);
                    seen.resize(v + 1, 0);
                }
                // The first total seen for a valve is only its starting point and writes no row.
                // Valve 4 begins at 1000.0 and reads 1002.0 an hour later, which writes an amount
                // of 2. A total that falls or stays level writes nothing and leaves the kept total
                // as it was.
                if (!seen[v]) {
                    seen[v] = 1;
                    totals[v] = total;
                } else if (total > totals[v]) {
                    char row[96];
                    // Date and hour are cut from the file name two characters at a time, and the
                    // digit at position 11 counts tens of minutes. BL230214.150 gives 23, 02, 14,
                    // 15 and 0.
                    std::snprintf(row, sizeof row, " %ld ,%.2s,%.2s,%.2s,%.2s, %d , %g \r\n", valve, n.c_str() + 2,
                                  n.c_str() + 4, n.c_str() + 6, n.c_str() + 9, (n[11] - '0') * 10, total - totals[v]);
                    out += row;
                    totals[v] = total;
                }
            }
        }
        std::ofstream(outPath, std::ios::binary | std::ios::trunc) << out;
    }
}
BENCHMARK(PlainBillingConversion)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- schedule volumes

constexpr int kSites = 500;
constexpr int kDeliveries = 5;
constexpr long kWindowStart = 46000;
// The last day is included, so the window is 60 days long.
constexpr long kWindowEnd = kWindowStart + 59;

// The times are day numbers with the time of day as a fraction. The end must lie after the start,
// since PlainScheduleGains divides by the difference.
struct Delivery {
    std::int16_t site;
    double volume, start, end;
};

// Deliveries of a quarter to most of a day, spread over the window in an
// order unrelated to their dates.
const std::vector<Delivery>& Deliveries() {
    static const std::vector<Delivery> list = [] {
        std::vector<Delivery> d;
        for (int s = 1; s <= kSites; ++s) {
            for (int k = 0; k < kDeliveries; ++k) {
                // Starts fall on days 0 to 57 of the window, at a whole hour. The longest delivery
                // is 1.05 days, so the latest possible end is about day 59.01 and every delivery
                // fits the window whole. Site 1's first one starts at 46007 plus an hour, lasts
                // 0.45 days and carries 11.
                const double start = kWindowStart + (s * 7 + k * 11) % 58 + (s % 24) / 24.0;
                d.push_back({static_cast<std::int16_t>(s), 10.0 + s % 13, start, start + 0.25 + (s % 5) * 0.2});
            }
        }
        return d;
    }();
    return list;
}

void ScheduleGains(benchmark::State& state) {
    const auto& deliveries = Deliveries();
    // Reused across iterations, with Initialise beginning each one afresh. It stands outside the
    // loop so that the counters can read the last iteration's results and be set beside the
    // floor's peak and total.
    terva::CGains gains;
    for (auto _ : state) {
        gains.Initialise(kWindowStart, kWindowEnd, kSites);
        for (const auto& d : deliveries) gains.AccumulateGain(d.site, 1, d.volume, d.start, d.end);
        gains.CalculateGrandTotals();
        gains.SortGains();
        double last = 0;
        // Events are numbered from 1 to NumGains.
        for (std::int32_t e = 1; e <= gains.NumGains(); ++e) last = gains.NetRate(e);
        benchmark::DoNotOptimize(last);
    }
    state.counters["events"] = gains.NumGains();
    state.counters["max_rate"] = gains.MaxRate();
    state.counters["total"] = gains.TotalVolume();
}
BENCHMARK(ScheduleGains)->Unit(benchmark::kMicrosecond);

// The sort alone, on the events as added.
void ScheduleGainsSortOnly(benchmark::State& state) {
    const auto& deliveries = Deliveries();
    terva::CGains gains;
    for (auto _ : state) {
        // Sorting leaves the events in order, so they are added again, untimed, before each sort;
        // otherwise every iteration after the first would sort a sorted list.
        state.PauseTiming();
        gains.Initialise(kWindowStart, kWindowEnd, kSites);
        for (const auto& d : deliveries) gains.AccumulateGain(d.site, 1, d.volume, d.start, d.end);
        state.ResumeTiming();
        gains.SortGains();
    }
}
BENCHMARK(ScheduleGainsSortOnly)->Unit(benchmark::kMicrosecond);

// Floor: a flat site-by-day table filled by the overlaps of the days each
// delivery meets, the events sorted with the standard stable sort and summed
// for the peak at each moment.
void PlainScheduleGains(benchmark::State& state) {
    const auto& deliveries = Deliveries();
    const long periods = kWindowEnd - kWindowStart + 1;
    struct Event {
        double date, delta;
    };
    double peak = 0, total = 0;
    for (auto _ : state) {
        std::vector<double> table(static_cast<std::size_t>(kSites * periods), 0);
        std::vector<double> periodTotals(static_cast<std::size_t>(periods), 0);
        std::vector<Event> events;
        events.reserve(deliveries.size() * 2);
        for (const auto& d : deliveries) {
            const double rate = d.volume / (d.end - d.start);
            // Each delivery becomes two steps in the flow, up by its rate at the start and down by
            // the same rate at the end, so a running sum over sorted events is the flow at that
            // moment.
            events.push_back({d.start, rate});
            events.push_back({d.end, -rate});
            // Only the days the delivery meets.
            const long first = std::max(0L, static_cast<long>(std::floor(d.start - kWindowStart)));
            // Rounding up and stepping back one leaves out a day that the delivery only touches at
            // midnight: an end at exactly day 8 gives 7 as the last day, and an end at 8.2 gives
            // 8. Both limits are held inside the window.
            const long last = std::min(periods - 1, static_cast<long>(std::ceil(d.end - kWindowStart)) - 1);
            for (long p = first; p <= last; ++p) {
                const double day = static_cast<double>(kWindowStart + p);
                const double from = std::max(day, d.start), to = std::min(day + 1, d.end);
                // The part of the day covered, times the rate, is that day's share, so the shares
                // of a delivery inside the window add up to its volume. Sites count from 1 and
                // table rows from 0.
                if (to > from) table[static_cast<std::size_t>((d.site - 1) * periods + p)] += (to - from) * rate;
            }
        }
        // Declared outside the loop for the counters, so it must be cleared here or it would grow
        // with each iteration.
        total = 0;
        for (int s = 0; s < kSites; ++s) {
            for (long p = 0; p < periods; ++p) {
                const double v = table[static_cast<std::size_t>(s * periods + p)];
                periodTotals[static_cast<std::size_t>(p)] += v;
                total += v;
            }
        }
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.date < b.date; });
        double sum = 0;
        peak = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            sum += events[i].delta;
            // The peak is looked at only after the last event of a moment. If a flow of 10 stops
            // just as one of 8 starts, the sum could pass through 18 on the way, but only the
            // settled 8 counts.
            if (i + 1 == events.size() || events[i + 1].date != events[i].date) peak = std::max(peak, sum);
        }
        benchmark::DoNotOptimize(periodTotals.data());
    }
    state.counters["max_rate"] = peak;
    state.counters["total"] = total;
}
BENCHMARK(PlainScheduleGains)->Unit(benchmark::kMicrosecond);

}  // namespace
