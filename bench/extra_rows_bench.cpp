// The extra rows of a season of sites: CalculateAll of 6 fixed and 4 added
// rows (2 formulas run every day) over a 365-day season, site after site,
// and a season of daily lookups on 5 rows with 7-day totals; beside the
// floors, the same work on plain arrays.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "readings/extra/extra_sources.h"
#include "readings/extra/readings_extra.h"

#include "bench_support.h"

namespace {

using namespace terva;

// The length of the season in days, shared by the fake site's end date, the daily rows and the
// lookups.
constexpr int kDays = 365;
constexpr int kSites = 500;

class NoTrace : public ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return false; }
};

// A site that answers from constants, so no database is read while the rows are calculated. Only
// rid and start are open to change, and sites with different numbers otherwise look the same.
class Site : public IExtraSite {
public:
    long Season() override { return 1; }
    long CurrentRID() override { return rid; }
    double GetFieldD(std::string_view) override { return 0; }
    std::string GetFieldS(std::string_view field) override {
        if (field == "UPPER") return "90";
        if (field == "LOWER") return "50";
        if (field == "RDIFACTOR") return "0.8";
        return {};
    }
    double SeasonStart() override { return start; }
    double SeasonEnd() override { return start + kDays; }
    std::string SiteDWUFormula() override { return "3.5"; }
    // Gives back two things: the formula as the result and the name of its source through the
    // argument.
    std::string SchedulingDWUFormula(std::string& source) override {
        source = "PDWU";
        return "4";
    }
    long LocationID() override { return 0; }
    double DripDays() override { return 7; }
    bool SaveField(std::string_view, std::string_view) override { return true; }
    bool SaveDWUFormula(std::string_view) override { return true; }
    bool SaveSchedulingDWUFormula(std::string_view) override { return true; }

    long rid = 1;
    double start = DateSerial(2023, 7, 1);
};

// The benchmark library may call a function several times to settle on an iteration count, so the
// flag keeps the program from being started again. The site is static because the source hands out
// its address, and a caller that changes rid changes it for all users.
Site& StartOnce() {
    static Site site;
    static bool started = false;
    if (!started) {
        started = true;
        StartProgram(bench::FreshFolder()).SetTraceSink(std::make_unique<NoTrace>());
        ExtraSiteSource() = [] { return &site; };
    }
    return site;
}

// The first two rows are formulas, worth 7 and 9, and the last two are plain numbers.
void AddRows(CReadingsExtra& extra) {
    extra.AddRow("2*3+1", "");
    extra.AddRow("1+2*4", "");
    extra.AddRow("5", "");
    extra.AddRow("6", "");
}

void BM_CalculateAllPerSite(benchmark::State& state) {
    Site& site = StartOnce();
    CReadingsExtra extra;
    AddRows(extra);
    for (auto _ : state) {
        for (int s = 1; s <= kSites; ++s) {
            // One CReadingsExtra serves all sites. The new number is the only sign that the next
            // calculation belongs to another site.
            site.rid = s;
            benchmark::DoNotOptimize(extra.CalculateAll("bench"));
        }
    }
    // Counts sites, so the reported rate is sites per second.
    state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_CalculateAllPerSite)->Unit(benchmark::kMillisecond);

// A formula of numbers, + - * / as plainly compiled: its steps in postfix
// order (a number, or an operator as its character with no number).
struct PlainStep {
    // Zero marks a number, which is how PlainRun tells the two kinds of step apart.
    char op;
    double number;
};

// Turns infix text into postfix with a stack of waiting operators: "1+2*4" becomes 1 2 4 * +. The
// text may hold only numbers and the four operators; a blank or bracket would be taken for an
// operator.
std::vector<PlainStep> PlainCompile(const std::string& text) {
    std::vector<PlainStep> out;
    std::vector<char> ops;
    auto rank = [](char op) { return op == '*' || op == '/' ? 2 : 1; };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            std::size_t used = 0;
            // stod reports how many characters it read, and i moves on by that many, so a number
            // of several digits becomes one step.
            out.push_back({0, std::stod(text.substr(i), &used)});
            i += used;
            continue;
        }
        // Waiting operators of equal rank go out first, which makes the formula group from the
        // left: 8-3-2 becomes 8 3 - 2 - and gives 3, not 7.
        while (!ops.empty() && rank(ops.back()) >= rank(c)) {
            out.push_back({ops.back(), 0});
            ops.pop_back();
        }
        ops.push_back(c);
        ++i;
    }
    // What still waits is written from the top of the stack down, so the operators that bind
    // tighter come first.
    for (auto it = ops.rbegin(); it != ops.rend(); ++it) out.push_back({*it, 0});
    return out;
}

// Runs the steps on a stack that the caller keeps, so its memory is reused from day to day. The
// steps must be well formed, with two values ready for each operator and one left at the end.
double PlainRun(const std::vector<PlainStep>& steps, std::vector<double>& stack) {
    stack.clear();
    for (const PlainStep& step : steps) {
        if (step.op == 0) {
            stack.push_back(step.number);
            continue;
        }
        // The right operand lies on top and is taken off first; the left one is then overwritten
        // with the result. For 1 2 4 * + the stack goes from 1 2 4 to 1 8 and then 9.
        const double b = stack.back();
        stack.pop_back();
        double& a = stack.back();
        switch (step.op) {
            case '+': a += b; break;
            case '-': a -= b; break;
            case '*': a *= b; break;
            default: a /= b; break;
        }
    }
    return stack.back();
}

// Floor: the same points on plain arrays, each daily formula compiled once
// a site by a plain postfix compiler and run once a day.
void BM_CalculateAllFloor(benchmark::State& state) {
    StartOnce();
    std::vector<std::vector<double>> rows(10);
    const std::string daily[] = {"2*3+1", "1+2*4"};
    std::vector<double> stack;
    for (auto _ : state) {
        for (int s = 1; s <= kSites; ++s) {
            // Eight of the ten rows don't vary by day and need only two points each.
            for (int r = 0; r < 8; ++r) rows[static_cast<std::size_t>(r)].assign(2, 70.0 + r);
            for (int r = 0; r < 2; ++r) {
                std::vector<double>& row = rows[static_cast<std::size_t>(8 + r)];
                row.resize(kDays);
                // Compiled once for each row and site, outside the loop over days, so a day costs
                // only a run of the steps.
                const std::vector<PlainStep> steps = PlainCompile(daily[r]);
                for (int d = 0; d < kDays; ++d) row[static_cast<std::size_t>(d)] = PlainRun(steps, stack);
            }
            benchmark::DoNotOptimize(rows.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}
BENCHMARK(BM_CalculateAllFloor)->Unit(benchmark::kMillisecond);

void BM_SeasonOfLookups(benchmark::State& state) {
    Site& site = StartOnce();
    site.rid = 1;
    CReadingsExtra extra;
    AddRows(extra);
    // The rows are calculated once before the loop, so only the lookups are timed.
    extra.CalculateAll("bench");
    const int rows[] = {0, 1, 2, 4, 6};
    for (auto _ : state) {
        double sum = 0;
        for (int d = 0; d < kDays; ++d) {
            // Half a day past the date, so the time asked for falls between two daily points.
            for (const int r : rows) sum += extra.YValueByDate(r, site.start + d + 0.5);
            sum += extra.YValueAggregateByDate(6, site.start + d, 7, 2);
            sum += extra.YValueAggregateByDate(4, site.start + d, 7, 2);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SeasonOfLookups)->Unit(benchmark::kMicrosecond);

// Floor: interpolation with a moving cursor over plain sorted arrays.
void BM_SeasonOfLookupsFloor(benchmark::State& state) {
    std::vector<double> x(kDays), y(kDays);
    for (int i = 0; i < kDays; ++i) {
        x[static_cast<std::size_t>(i)] = i;
        // 7 is the value of the first added formula, 2*3+1.
        y[static_cast<std::size_t>(i)] = 7;
    }
    for (auto _ : state) {
        double sum = 0;
        // The times only increase within a season, so the cursor never has to go back, and the
        // five rows of a day share its position.
        std::size_t cursor = 0;
        for (int d = 0; d < kDays; ++d) {
            const double at = d + 0.5;
            for (int r = 0; r < 5; ++r) {
                while (cursor + 1 < x.size() && at >= x[cursor + 1]) ++cursor;
                // On day 10 the time is 10.5, so the cursor stands at 10 and t is 0.5. Past the
                // last point there is no next one to divide by, so t is 0 and the last value
                // holds.
                const double t = cursor + 1 < x.size() ? (at - x[cursor]) / (x[cursor + 1] - x[cursor]) : 0;
                sum += y[cursor] + t * (cursor + 1 < x.size() ? y[cursor + 1] - y[cursor] : 0);
            }
            // The two 7-day aggregates.
            for (int a = 0; a < 2; ++a) {
                double total = 0;
                // The window is cut off at the end of the season. Day 362 adds only three values,
                // 21 in all, yet the sum is still divided by 7 and gives 6, where a full week
                // gives 14.
                for (int k = 0; k < 7 && static_cast<std::size_t>(d + k) < y.size(); ++k)
                    total += y[static_cast<std::size_t>(d + k)];
                sum += total / 7 * 2;
                benchmark::ClobberMemory();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SeasonOfLookupsFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
