// The predictions chart's redraw of a year ahead: 365 daily steps and a
// 365-point limit series, about 1,500 chart objects, on a 1200 x 800
// picture, beside the same lines, squares and texts drawn straight with
// QPainter. Then a hover over those objects that finds nothing (the whole
// table searched), beside a plain backward scan of the same records.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "base/kernel/program_context.h"
#include "bench_support.h"
#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_surfaces.h"
#include "predict/chart_fakes.h"
#include "predict/predictions/prediction_chart.h"
#include "qt_bench_support.h"
#include "runtime/units/units.h"

namespace {

using namespace terva;

constexpr int kDays = 365;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr double kStart = 46068;

double Amount(int day) { return 80 + 25 * std::sin(day / 15.0); }

void NeedProgram() {
    static const bool ready = [] {
        bench::NeedQtApplication();
        StartProgramContext(bench::FreshFolder() + "/").SetTraceSink(std::make_unique<bench::QuietTrace>());
        InitialiseUnits();
        draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return &PlotStyles(); });
        return true;
    }();
    (void)ready;
}

// One gain of a year's daily steps and the upper limit as a daily series.
test::FakeChartData& YearAhead() {
    static test::FakeChartData data = [] {
        test::FakeChartData d;
        d.gains[0].steps.reserve(kDays + 1);
        for (int day = 0; day <= kDays; ++day) d.gains[0].steps.emplace_back(kStart + day, Amount(day));
        for (int day = 0; day < kDays; ++day) d.extras[0].emplace_back(kStart + day, 110 + std::cos(day / 9.0));
        return d;
    }();
    return data;
}

ChartView View() {
    ChartView v;
    v.currentDate = kStart;
    v.currentRZ1 = 80;
    v.full = 120;
    v.refill = 60;
    v.upper = 110;
    v.lower = 60;
    v.period = kDays;
    v.sliderMin = 10;
    v.sliderMax = 100;
    v.sliderValue = 10;
    v.today = kStart;
    return v;
}

void BM_PlotPedictYear(benchmark::State& state) {
    NeedProgram();
    draw::QtImageSurface picture("Pic_Predict", kWidth, kHeight);
    PredictionChart chart(YearAhead());
    chart.SetPicture(&picture);
    chart.optionTicked = [](int i) { return i == 1 || i == 4 || i == 6; };
    const ChartView view = View();
    for (auto _ : state) {
        chart.PlotPedict(view);
        benchmark::DoNotOptimize(chart.ObjectCount);
    }
    state.counters["objects"] = chart.ObjectCount;
}
BENCHMARK(BM_PlotPedictYear)->Unit(benchmark::kMillisecond);

// The floor: the curve's lines and squares, the series' lines, squares and
// value texts, and the weekly ticks, each drawn once with QPainter.
void BM_PlotPedictYearFloor(benchmark::State& state) {
    NeedProgram();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double dx = kWidth / (kDays + 2.0);
    const auto px = [&](double day) { return (day + 1) * dx; };
    const auto py = [](double amount) { return kHeight - (amount - 40) * kHeight / 100.0; };
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        for (int day = 1; day <= kDays; ++day) {
            p.setPen(Qt::red);
            p.drawLine(QPointF(px(day - 1), py(Amount(day - 1))), QPointF(px(day), py(Amount(day))));
            p.fillRect(QRectF(px(day) - 1, py(Amount(day)) - 1, 3, 3), Qt::blue);
            const double limit = 110 + std::cos(day / 9.0);
            p.setPen(Qt::darkGreen);
            p.drawLine(QPointF(px(day - 1), py(110 + std::cos((day - 1) / 9.0))), QPointF(px(day), py(limit)));
            p.fillRect(QRectF(px(day) - 1, py(limit) - 1, 3, 3), Qt::darkGreen);
            p.drawText(QPointF(px(day), py(limit) - 4), QString::number(limit, 'f', 1));
        }
        for (int day = 0; day <= kDays; day += 7) p.drawText(QPointF(px(day), kHeight - 2), QString::number(day));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlotPedictYearFloor)->Unit(benchmark::kMillisecond);

// A hover far from every object: the whole table is searched.
void BM_HoverYear(benchmark::State& state) {
    NeedProgram();
    draw::QtImageSurface picture("Pic_Predict", kWidth, kHeight);
    PredictionChart chart(YearAhead());
    chart.SetPicture(&picture);
    chart.optionTicked = [](int i) { return i == 1 || i == 4 || i == 6; };
    chart.PlotPedict(View());
    for (auto _ : state) benchmark::DoNotOptimize(chart.NearSomething(kWidth / 2, 1));
    state.counters["objects"] = chart.ObjectCount;
}
BENCHMARK(BM_HoverYear)->Unit(benchmark::kMicrosecond);

// The floor: the same records' boxes tried from the last with two comparisons each.
void BM_HoverYearFloor(benchmark::State& state) {
    NeedProgram();
    draw::QtImageSurface picture("Pic_Predict", kWidth, kHeight);
    PredictionChart chart(YearAhead());
    chart.SetPicture(&picture);
    chart.optionTicked = [](int i) { return i == 1 || i == 4 || i == 6; };
    chart.PlotPedict(View());
    std::vector<ChartObject> records(chart.Objects.begin() + 1, chart.Objects.begin() + 1 + chart.ObjectCount);
    for (auto _ : state) {
        int found = 0;
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (std::fabs(it->X1 - kWidth / 2.0) < 4 && std::fabs(it->Y1 - 1) < 4) {
                found = 1;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_HoverYearFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
