// The graph settings file and a year's graph: Load + Save of the default
// file beside reading its lines plainly; a 365-day date axis, two value axes
// and the shading of a 365-point lower line through the canvas into a
// 1200 x 800 picture beside the same pixels drawn with QPainter alone.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "draw/axes/axes.h"
#include "draw/axes/axis_grids.h"
#include "draw/canvas/canvas.h"
#include "draw/canvas/fill_poly.h"
#include "draw/styles/plot_style_table.h"
#include "draw/ui/qt_surfaces.h"

#include "bench_support.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr double kStart = 38018;  // 1 Feb 2004

// Admits no message at any level and drops what is written, so tracing adds next to nothing to the
// times.
class QuietTrace : public terva::ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return false; }
};

// Answers each box with OK at once, so a message cannot leave the run waiting for someone to press
// a button.
class SilentUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override { return terva::vbOK; }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

// A fixed table that gives the same answers for any style, so the graph does not depend on stored
// settings. The one exception is option 18 of style 1, which answers 2.
class Styles : public terva::draw::IPlotStyleTable {
public:
    bool IsValidStyle(int style) const override { return style >= 0 && style <= 30; }
    terva::draw::Rgb Colour(int) const override { return 0x404040; }
    float Width(int) const override { return 1; }
    int DrawStyle(int) const override { return 0; }
    std::string Label(int) const override { return {}; }
    std::string AxisTitle(int) const override { return "Rain"; }
    std::string ScaleMax(int) const override { return "50"; }
    std::string ScaleMin(int) const override { return "0"; }
    std::string RelativeMax(int) const override { return "100"; }
    std::string RelativeMin(int) const override { return "0"; }
    int Option(int style, int n) const override { return style == 1 && n == 18 ? 2 : 0; }
};

// Doubles as the started flag: NeedProgram takes an empty string to mean that nothing has been set
// up yet.
std::string& Home() {
    static std::string home;
    return home;
}

void NeedProgram() {
    if (!Home().empty()) return;
    // Static, since the application holds on to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Must be set before the application is constructed, which is when Qt picks its platform;
    // afterwards it would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    // The slash at the end lets file names be added directly, as in Home() + "GRAPH.INI".
    Home() = terva::bench::FreshFolder() + "/";
    terva::ProgramContext& p = terva::StartProgramContext(Home());
    p.SetTraceSink(std::make_unique<QuietTrace>());
    p.SetUi(std::make_unique<SilentUi>());
    // Static because the bound function hands out its address long after NeedProgram has returned.
    static Styles styles;
    terva::draw::BindPlotStyleTable([] { return &styles; });
}

void BM_AxisGridsLoadSave(benchmark::State& state) {
    NeedProgram();
    const std::string file = Home() + "GRAPH.INI";
    terva::CAxisGrids grids(file);
    for (auto _ : state) {
        grids.Load();
        grids.Save();
    }
}
BENCHMARK(BM_AxisGridsLoadSave)->Unit(benchmark::kMillisecond);

// Reading the same file's lines into keys and values, nothing more.
void BM_FloorReadIniLines(benchmark::State& state) {
    NeedProgram();
    const std::string file = Home() + "GRAPH.INI";
    { terva::CAxisGrids make(file); }
    for (auto _ : state) {
        // Opened afresh on each pass, so opening is part of the time. Binary mode leaves line ends
        // alone, so a carriage return would stay in the value.
        std::ifstream in(file, std::ios::binary);
        std::vector<std::pair<std::string, std::string>> keys;
        std::string line;
        while (std::getline(in, line)) {
            // Splits at the first equals sign, so a=b=c gives a and b=c; lines without one, such
            // as section headings, are dropped.
            const auto eq = line.find('=');
            if (eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_FloorReadIniLines)->Unit(benchmark::kMillisecond);

// Swings between 37 and 53 over about 188 days, so it stays between the 55 and 25 given below as
// refill and PWP.
double Lower(int day) { return 45 + 8 * std::sin(day / 30.0); }

void BM_YearGraphOnQtImage(benchmark::State& state) {
    NeedProgram();
    (void)terva::AxisGrids();
    terva::draw::QtImageSurface surface("picBench", kWidth, kHeight);
    terva::CCanvas c;
    c.SetCanvas(&surface);
    c.Margins(0.5F, 0.5F, 0.5F, 0.5F);
    c.InitialisePort();
    c.OpenPort();
    for (auto _ : state) {
        c.ClearScreen();
        // Of 1200 by 800 pixels, 0.08 and 0.85 across give 96 and 1020, and 0.05 and 0.85 down
        // give 40 and 680: the frame the floor draws.
        c.SetGraphLeftPCNT(1, 0.08);
        c.SetGraphRightPCNT(1, 0.85);
        c.SetGraphLeftPCNT(2, 0.05);
        c.SetGraphRightPCNT(2, 0.85);
        c.SetGraphLeftP(1, kStart);
        c.SetGraphRightP(1, kStart + 365);
        // Runs from 100 down to 0 because pixel rows count downwards, which puts 100 at the top.
        c.SetGraphLeftP(2, 100);
        c.SetGraphRightP(2, 0);
        // Comes after the limits above and before any DeviceX or DeviceY, whose answers depend on
        // them.
        c.CalculateXYTransposeMatrices();
        terva::CAxes axes;
        axes.SetC(&c);
        axes.SetGraphType(1);
        axes.InitialiseAxes();
        axes.MainAxesConfigure(1);
        // The axes are given the same limits as the canvas; if they differed, ticks and shading
        // would no longer line up.
        axes.Axis(1).SetLeftProblem(kStart);
        axes.Axis(1).SetRightProblem(kStart + 365);
        axes.Axis(1).SetIsDate(true);
        axes.Axis(2).SetLeftProblem(100);
        axes.Axis(2).SetRightProblem(0);
        axes.Plot();
        terva::CFillPoly shade;
        shade.SetCanvas(c);
        shade.Initialise(1);
        // The shading works in device units, so its levels, dates and points all pass through the
        // canvas's mapping first.
        shade.SetY1(c.DeviceY(100));
        shade.SetY2(c.DeviceY(0));
        shade.SetFull(c.DeviceY(80));
        shade.SetRefill(c.DeviceY(55));
        shade.SetPWP(c.DeviceY(25));
        shade.SetDates(c.DeviceX(kStart), c.DeviceX(kStart + 365));
        // Both ends are included, so 366 points make 365 daily steps.
        for (int d = 0; d <= 365; ++d) shade.AddPoint(c.DeviceX(kStart + d), c.DeviceY(Lower(d)), 1);
        c.DoClipping2(3, "bench");
        shade.PlotShading();
        // Ends the clipping put on for the shading, before the extra axis is set.
        c.DoClipping2(0, "bench");
        axes.ExtraAxisSet(50, 0, 3, 5);
        axes.SetCurrent(2);
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
}
BENCHMARK(BM_YearGraphOnQtImage)->Unit(benchmark::kMillisecond);

// The same frame, about as many ticks and labels, the four bands and the
// 365-point zone with QPainter alone, points worked out before timing.
void BM_FloorYearGraphWithQPainter(benchmark::State& state) {
    NeedProgram();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const QRect frame(96, 40, 924, 640);
    std::vector<QPoint> lower;
    // A unit of value is 640 / 100 = 6.4 pixels, so day 0, at 45, lands on row 40 + 55 * 6.4 =
    // 392.
    for (int d = 0; d <= 365; ++d)
        lower.emplace_back(96 + d * 924 / 365, 40 + static_cast<int>((100 - Lower(d)) * 6.4));
    // This corner and the next close the shape along the bottom of the frame; without them the
    // fill would run straight from the last point to the first.
    lower.emplace_back(1020, 680);
    lower.emplace_back(96, 680);
    QFont font("Arial");
    font.setPixelSize(11);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawRect(frame);
        p.setFont(font);
        for (int i = 0; i <= 365; i += 7) p.drawLine(96 + i * 924 / 365, 680, 96 + i * 924 / 365, 670);
        // 924 / 12 = 77 pixels to a month.
        for (int m = 0; m < 12; ++m) {
            p.drawLine(96 + m * 77, 680, 96 + m * 77, 40);
            p.drawText(96 + m * 77 + 30, 700, "Mar");
        }
        for (int v = 0; v <= 10; ++v) {
            p.drawLine(96, 40 + v * 64, 104, 40 + v * 64);
            p.drawText(70, 44 + v * 64, QString::number(100 - 10 * v));
            p.drawLine(1020, 40 + v * 64, 1012, 40 + v * 64);
            p.drawText(1026, 44 + v * 64, QString::number(50 - 5 * v));
        }
        // Set after the labels, which lie outside the frame and would otherwise be cut off.
        p.setClipRect(frame);
        // Without this the bands and the zone would get outlines as well.
        p.setPen(Qt::NoPen);
        for (int band = 0; band < 3; ++band) {
            p.setBrush(QColor::fromRgb(0x40 * band, 0xC0, 0xFF));
            p.drawRect(96, 40 + band * 100, 924, 100);
        }
        p.setBrush(QColor(255, 192, 192));
        p.drawPolygon(lower.data(), static_cast<int>(lower.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FloorYearGraphWithQPainter)->Unit(benchmark::kMillisecond);

}  // namespace
