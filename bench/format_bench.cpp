// Formatting a grid's worth of cells: 100,000 values per iteration, numbers
// under number and unit patterns and dates under a date pattern; beside it
// the same texts made with std::to_chars and the same grouping.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "plain_text.h"

namespace {

constexpr std::size_t kCells = 100000;

// The pattern is a bare pointer, which holds because each one points to a string literal that
// lives as long as the program.
struct Cell {
    terva::Variant value;
    const char* pattern;
};

// The seed is fixed, so each call gives the same cells and both benchmarks format the same values.
std::vector<Cell> MakeCells() {
    static const char* const kNumberPatterns[] = {"#,##0.0", "#,##0.00%", "#,##0.0 \"mm/day\""};
    std::vector<Cell> cells;
    cells.reserve(kCells);
    unsigned seed = 12345;
    for (std::size_t i = 0; i < kCells; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Unsigned arithmetic wraps, and the top 24 bits divided by 2^24 give r from 0 up to but
        // not including 1.
        const double r = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
        if (i % 4 == 3) {
            cells.push_back({terva::Variant::Date(43000.0 + r * 3000.0), "d mmm yyyy"});
        } else {
            // Odd cells run from -45,000 to 105,000 and need digit grouping; even ones run from
            // -0.45 to 1.05. Both ranges include negatives.
            const double value = (r - 0.3) * (i % 2 ? 150000.0 : 1.5);
            cells.push_back({terva::Variant(value), kNumberPatterns[i % 3]});
        }
    }
    return cells;
}

void BM_FormatCells(benchmark::State& state) {
    const std::vector<Cell> cells = MakeCells();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const Cell& cell : cells) {
            std::string text = terva::Format(cell.value, cell.pattern);
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCells));
}
BENCHMARK(BM_FormatCells)->Unit(benchmark::kMillisecond);

void BM_FormatCellsFloor(benchmark::State& state) {
    // The same values as plain numbers.
    std::vector<double> values;
    // Taken out of the variants before timing, so the floor pays only for making text.
    for (const Cell& cell : MakeCells()) values.push_back(cell.value.Number());
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double value = values[i];
            std::string text;
            // These tests must follow the choices in MakeCells, dates first: cell 7 is a date
            // although 7 % 3 is 1. The percent pattern scales by 100, so 0.5 becomes 50.00%.
            if (i % 4 == 3) {
                bench_plain::AppendDate(text, value);
            } else if (i % 3 == 1) {
                bench_plain::AppendNumber(text, value * 100, 2);
                text += '%';
            } else {
                bench_plain::AppendNumber(text, value, 1);
                if (i % 3 == 2) text += " mm/day";
            }
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCells));
}
BENCHMARK(BM_FormatCellsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
