// Formatting a grid's worth of cells by format code: 100,000 values per
// iteration with units on, mixing unit codes, an irrigation time, places
// codes with a pattern and dates; beside it the same texts made directly
// with std::to_chars, the same grouping and the units' labels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "bench_support.h"
#include "plain_text.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace {

constexpr std::size_t kCells = 100000;

// The format pointer is not owned: it refers to a string literal, which lasts for the whole
// program, so cells can be copied and moved freely.
struct Cell {
    terva::Variant value;
    const char* format;
    std::int16_t code;
};

// Both benchmarks call this, and the fixed seed gives them the same values in the same order, so
// their times can be compared.
std::vector<Cell> MakeCells() {
    struct Kind {
        const char* format;
        std::int16_t code;
    };
    static const Kind kKinds[] = {
        {"", 10}, {"", 11}, {"", 13}, {"", 17}, {"", 29}, {"#,##0.0", 3}, {"d mmm yyyy", 7}, {"", 0},
    };
    std::vector<Cell> cells;
    cells.reserve(kCells);
    unsigned seed = 12345;
    for (std::size_t i = 0; i < kCells; ++i) {
        // Unsigned arithmetic wraps on overflow by definition; a signed seed would overflow with
        // undefined behaviour here.
        seed = seed * 1103515245u + 12345u;
        // With a 32-bit unsigned, the shift leaves 24 bits, so dividing by 2^24 gives r from 0 up
        // to but not including 1.
        const double r = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
        // The kinds take turns, so neighbouring cells differ in code and each of the eight gets
        // 12,500 of the 100,000 cells. The divisor follows the table's length.
        const Kind& kind = kKinds[i % (sizeof kKinds / sizeof kKinds[0])];
        // Code 7 gets day numbers from 43000 to below 46000. The rest run from -1000 to below
        // 4000, so about a fifth are negative: r = 0.1 gives -500, r = 0.5 gives 1500.
        const double value = kind.code == 7 ? 43000.0 + r * 3000.0 : (r - 0.2) * 5000.0;
        cells.push_back({terva::Variant(value), kind.format, kind.code});
    }
    return cells;
}

void BM_MyFormatNCells(benchmark::State& state) {
    terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    terva::LoadFormatCodes();
    terva::InitialiseUnits();
    const std::vector<Cell> cells = MakeCells();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const Cell& cell : cells) {
            // Set afresh for each cell, so nothing a call might write to it reaches the next.
            std::int16_t units = 9;
            std::string text = terva::MyFormatN(cell.value, cell.format, cell.code, true, units);
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCells));
}
BENCHMARK(BM_MyFormatNCells)->Unit(benchmark::kMillisecond);

// Each code as its conversion, places and label come out for these cells.
void BM_MyFormatNCellsFloor(benchmark::State& state) {
    // The values as plain numbers beforehand: the floor reads no variant.
    std::vector<std::pair<double, std::int16_t>> cells;
    // The format text is left behind because the switch below goes by code alone.
    for (const Cell& cell : MakeCells()) cells.emplace_back(cell.value.Number(), cell.code);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& [value, code] : cells) {
            // A new string for each cell, as in the measured loop, so both pay for building one.
            std::string text;
            switch (code) {
                case 10:
                    bench_plain::AppendNumber(text, value, 1);
                    text += " mm/day";
                    break;
                case 11:
                    bench_plain::AppendNumber(text, value, 0, false);
                    text += " mm";
                    break;
                case 13:
                    bench_plain::AppendNumber(text, value, 0, false);
                    text += " Kl";
                    break;
                case 17:
                    // The division comes before the rounding to places: 1200 is passed on as 50.
                    bench_plain::AppendNumber(text, value / 24, 1);
                    text += " Kl/hr";
                    break;
                // The value counts days. Rounding to whole seconds first keeps a tiny
                // floating-point error from losing a minute; leftover seconds are then dropped.
                // Hours run past 24 and the sign is written apart: -1.5 gives 129600 seconds and
                // "-36:00". The braces are needed because later case labels may not jump over
                // these initialised variables.
                case 29: {
                    const double seconds = std::round(std::fabs(value) * 86400.0);
                    const auto hours = static_cast<long long>(seconds / 3600);
                    const auto minutes = static_cast<long long>((seconds - hours * 3600.0) / 60);
                    char buffer[32];
                    // snprintf returns the length it needed, even when it cuts the text short, so
                    // that must stay below 32. These cells need at most 9 characters, as in
                    // "-24000:00".
                    text.append(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld",
                                                                               value < 0 ? "-" : "", hours, minutes)));
                    break;
                }
                case 3: bench_plain::AppendNumber(text, value, 1); break;
                case 7: bench_plain::AppendDate(text, value); break;
                // Of the codes in the table, only 0 arrives here.
                default: bench_plain::AppendNumber(text, value, 2); break;
            }
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCells));
}
BENCHMARK(BM_MyFormatNCellsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
