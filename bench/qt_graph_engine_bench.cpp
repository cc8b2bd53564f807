// The graph engine on whole graphs: a time graph of 20 rows over 365
// readings (limit shading, a row on an axis of its own, symbols, hot spots)
// into a 1200 x 800 picture and onto the recording device, and a depth
// graph of 100 profiles of 16 depths; each beside its floor, the same
// polylines drawn with QPainter::drawPolyline. Last, one interactive step:
// the current reading's marks moved on both graphs. The full time graph adds
// the season's overlays: 6 extra lines of 365 points, 40 gains as bars, a
// prediction of 120 steps and the critical dates. Then graph reports over the
// same site: one report's items run among 3,000, the quick report on a
// picture, and a preview page with the time graph on a QImage. On the
// recording device the floors are the same segments as log lines in a vector.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/paths/program_folders.h"
#include "base/vb/vb_number.h"
#include "bench_support.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "draw/canvas/canvas.h"
#include "draw/hot_spots.h"
#include "draw/recording_device.h"
#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_surfaces.h"
#include "formulas/evaluate.h"
#include "graph_bench_setup.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_preview.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_site.h"
#include "layouts/field_lists.h"
#include "options/graph_options.h"
#include "predict/predict.h"
#include "readings/extra/extra_sources.h"
#include "readings/extra/readings_extra.h"
#include "readings/vcr_data.h"
#include "runtime/units/code_tables.h"

namespace {

constexpr int kRows = 20;
constexpr int kDays = 365;
constexpr int kProfiles = 100;
constexpr int kDepths = 16;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kExtraLines = 6;
constexpr int kGains = 40;
constexpr int kPredictionGains = 6;
constexpr int kStepsPerGain = 20;

class TableSite : public terva::bench::BenchSite {
public:
    std::string table;
    std::string RFrom() override { return table; }
    // Planting and six crop dates through the season.
    std::string CriticalDateText(int number) override { return "Stage " + std::to_string(number); }
    double CriticalDate(int number) override { return number >= 1 && number <= 7 ? 45000 + number * 45 : 0; }
};

// Every extra line's points: one a day through the season.
class DailyForecast : public terva::IExtraForecast {
public:
    bool IsForecast(std::string_view name) override { return name.size() == 3 && name.substr(0, 2) == "ET"; }
    bool Initialise(long, long, double, double, std::string_view) override { return true; }
    int Points() override { return kDays; }
    double PointDate(int point) override { return 45000 + point - 1; }
    double PointValue(int point) override { return 150 + 40 * std::cos(point / 20.0); }
};

class CountingHotSpots : public terva::draw::IHotSpots {
public:
    void AddInfoPoint(const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int16_t,
                      std::int16_t) override {
        ++count;
    }
    long count = 0;
};

double Value(int row, int day) { return 80 + 10 * row + 15 * std::sin(day / 15.0 + row); }

// The graph options every plot takes up from the site.
std::string& SiteCodes() { return terva::bench::GraphSiteCodes(); }

// The season file with a 365-column and a 100-column site, and the options
// of the plots: field list 1 of the 20 rows, the graph positions.
struct Season {
    TableSite time, depth, full;
    std::vector<std::string> rows;
};

Season& TheSeason() {
    static Season s = [] {
        Season season;
        int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
        const std::string home = terva::bench::StartSeasonsFolder();
        // The program's trace at its starting levels: errors only.
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        const std::string file = home + "SEASON.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(file, db)) std::abort();
        for (const char* table : {"R1", "R2", "R3"}) terva::bench::Table(file, table, "READINGS.DEF");
        for (int i = 1; i <= kDepths; ++i) season.rows.push_back("R" + std::to_string(i));
        for (const char* r : {"RZ1", "RZ2", "RZ3", "DEFICIT"}) season.rows.push_back(r);
        terva::db::Transaction tx(*db);
        auto insert = [&](const char* table, int columns, bool gains) {
            for (int c = 0; c < columns; ++c) {
                // With gains, every 9th column is one: irrigation and rain by turns.
                const bool gain = gains && c % 9 == 4 && c / 9 < kGains;
                const char* type = !gain ? "1" : (c / 9) % 2 == 0 ? "2" : "3";
                std::string names = "TYPE, [DATE]", values = std::string(type) + ", " + std::to_string(45000 + c);
                for (int r = 0; r < kRows; ++r) {
                    names += ", " + season.rows[static_cast<std::size_t>(r)];
                    values += ", " + std::to_string(Value(r, c));
                }
                db->RunAction(std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + values + ")");
            }
        };
        insert("R1", kDays, false);
        insert("R2", kProfiles, false);
        insert("R3", kDays, true);
        tx.Commit();
        std::string depths;
        for (int i = 1; i <= kDepths; ++i) depths += std::to_string(i * 10) + "~";
        for (TableSite* site : {&season.time, &season.depth, &season.full}) {
            site->file = file;
            site->fields = {{"DEPTHS", depths},
                            {"KEYS", ""},
                            {"ZONES", "0-70~25-70~0-130"},
                            {"TGRAPH", "Bench~400~0~44999~45366~"},
                            {"DGRAPH", "Bench~0~400~0~170"}};
        }
        season.time.table = "R1";
        season.depth.table = "R2";
        season.full.table = "R3";
        const terva::bench::GraphBenchStyles styles = terva::bench::SetUpGraphRows(season.rows);
        styles.line.StartLabel = 1;
        styles.profile.PlotSymbols = 1;
        return season;
    }();
    return s;
}

// A store of the site with its graph bound to the surface and laid out.
struct Plot {
    terva::CVCRData store;
    CountingHotSpots hotSpots;
    terva::CVQGraph* graph = nullptr;

    Plot(TableSite& site, terva::draw::Surface& surface, std::int16_t which) {
        store.SetParentSites(&site);
        if (!store.RefreshReadings(0)) std::abort();
        for (int r = 1; r <= store.GraphFieldCount(); ++r) store.GraphField(r).SetStyleNumber(terva::Variant(101));
        // One row on an axis of its own.
        store.GraphField(store.RowNumber("DEFICIT")).ScaleMin = terva::Variant(std::string("0"));
        store.GraphField(store.RowNumber("DEFICIT")).ScaleMax = terva::Variant(std::string("300"));
        // Full and Refill of every row, the bands of the limit shading.
        for (int r = 1; r <= store.FieldCount(); ++r) {
            store.SetCell(r, -2, terva::Variant(250.0));
            store.SetCell(r, -1, terva::Variant(90.0));
        }
        graph = terva::GraphOf(store);
        if (!graph) std::abort();
        graph->C().SetCanvas(&surface);
        graph->SetHotSpots(&hotSpots);
        graph->InitialiseGraphs();
        graph->C().OpenPort();
        for (const char* code : {"T", "D"}) {
            terva::VQ().AssignValue(std::string(code) + "LEFT", 8);
            terva::VQ().AssignValue(std::string(code) + "RIGHT", 92);
            terva::VQ().AssignValue(std::string(code) + "TOP", 5);
            terva::VQ().AssignValue(std::string(code) + "BOTTOM", 90);
            terva::VQ().AssignValue(std::string(code) + "XLEG", 10);
            terva::VQ().AssignValue(std::string(code) + "YLEG", 40);
        }
        graph->SetCurrentGraphIndex(which);
    }
    void Draw(benchmark::State& state) {
        graph->C().ClearScreen();
        if (!store.PlotGraph()) state.SkipWithError("plot failed");
    }
};

void OnQtImage(benchmark::State& state, TableSite& site, std::int16_t which, long items) {
    terva::draw::QtImageSurface surface("graphBench", kWidth, kHeight);
    Plot plot(site, surface, which);
    for (auto _ : state) {
        plot.Draw(state);
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    state.counters["hot spots"] = static_cast<double>(plot.hotSpots.count) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_TimeGraphOnQtImage(benchmark::State& state) { OnQtImage(state, TheSeason().time, 1, kRows * kDays); }
BENCHMARK(BM_TimeGraphOnQtImage)->Unit(benchmark::kMillisecond);

void BM_TimeGraphOnRecordingDevice(benchmark::State& state) {
    Season& season = TheSeason();
    terva::draw::RecordingSurface surface("timeBench", kWidth, kHeight);
    Plot plot(season.time, surface, 1);
    for (auto _ : state) {
        surface.Recorder().ClearLog();
        plot.Draw(state);
        benchmark::DoNotOptimize(surface.Recorder().Calls().data());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kDays);
}
BENCHMARK(BM_TimeGraphOnRecordingDevice)->Unit(benchmark::kMillisecond);

// The same polylines with QPainter alone, device points worked out before;
// more draws what else the graph holds.
void Floor(benchmark::State& state, int lines, int points, const std::function<void(QPainter&)>& more = {},
           QSize size = {kWidth, kHeight}) {
    std::vector<QPoint> all;
    for (int l = 0; l < lines; ++l)
        for (int p = 0; p < points; ++p) all.emplace_back(100 + p * 1000 / points, 700 - static_cast<int>(Value(l, p)));
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        for (int l = 0; l < lines; ++l) {
            p.setPen(QColor::fromRgb(static_cast<QRgb>((l * 2654435761U) & 0x7F7F7F)));
            p.drawPolyline(all.data() + static_cast<std::ptrdiff_t>(l) * points, points);
        }
        if (more) more(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * lines * points);
}

void BM_FloorTimePolylines(benchmark::State& state) { Floor(state, kRows, kDays); }
BENCHMARK(BM_FloorTimePolylines)->Unit(benchmark::kMillisecond);

// The floor on the recording device: the same polylines' segments as log
// lines built straight into a vector, and as many more segments as the
// graph holds besides.
void LogFloor(benchmark::State& state, int lines, int points, int more) {
    std::vector<std::array<int, 4>> segments;
    for (int l = 0; l < lines; ++l) {
        for (int p = 1; p < points; ++p) {
            segments.push_back({100 + (p - 1) * 1000 / points, 700 - static_cast<int>(Value(l, p - 1)),
                                100 + p * 1000 / points, 700 - static_cast<int>(Value(l, p))});
        }
    }
    for (int m = 0; m < more; ++m) segments.push_back({600 + m * 3, 300 + (m % 20) * 5, 603 + m * 3, 305});
    std::vector<std::string> log;
    for (auto _ : state) {
        log.clear();
        for (const auto& [x1, y1, x2, y2] : segments) {
            log.push_back(std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                          std::to_string(y2) + " pen=solid/1/404040");
        }
        benchmark::DoNotOptimize(log.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(segments.size()));
}

void BM_FloorTimeLogLines(benchmark::State& state) { LogFloor(state, kRows, kDays, 0); }
BENCHMARK(BM_FloorTimeLogLines)->Unit(benchmark::kMillisecond);

// The season's overlays switched on for the full time graph: the gain
// series, the prediction and the critical dates, with the extra lines' rows.
struct Overlays {
    DailyForecast forecast;
    std::vector<int> extraRows;
    std::string keptCodes = SiteCodes();
    std::function<terva::IExtraForecast*()> keptForecast = terva::ExtraHooks().forecast;

    explicit Overlays(Plot& plot) {
        for (int option : {1, 2, 3, 4, 11, 17}) SiteCodes()[static_cast<std::size_t>(option - 1)] = 'H';
        terva::ExtraHooks().forecast = [this]() -> terva::IExtraForecast* { return &forecast; };
        auto& extras = dynamic_cast<terva::CReadingsExtra&>(*plot.store.Extra());
        for (int i = 1; i <= kExtraLines; ++i) extraRows.push_back(extras.AddRow("ET" + std::to_string(i), ""));
        terva::MPlotStyles& styles = terva::PlotStyles();
        for (int style : {10, 11, 12, 13, 74, 76, 82}) {
            terva::PlotStyle& s = styles.Style(style);
            s.PlotLines = 1;
            s.PlotSymbols = 1;
            s.Legend = 1;
            s.DataLabels = 1;
            s.StartLabel = 1;
        }
        styles.Style(102) = styles.Style(101);
        styles.Style(102).ShadeLimits = 0;
    }
    ~Overlays() {
        SiteCodes() = keptCodes;
        terva::ExtraHooks().forecast = keptForecast;
    }

    // Prediction 3: the starting state and irrigations, 20 daily steps each.
    static void Predict(terva::CPredict& predict) {
        terva::PredictRecord& record = predict.MutableRecord(3);
        record.OK = true;
        record.Gains.resize(kPredictionGains + 2);
        record.LastGain = kPredictionGains;
        record.PlotGainCount = kPredictionGains;
        for (int g = 0; g <= kPredictionGains; ++g) {
            terva::PredictGain& gain = record.Gains[static_cast<std::size_t>(g)];
            const double start = 45200 + g * kStepsPerGain;
            gain.GainType = g == 0 ? 1 : 2;
            gain.ScheduleDate = gain.PredictDate = start;
            gain.EndDate = start + 0.5;
            gain.DeliverAmount = gain.EffectiveAmount = 40;
            gain.LowerLimit = 100;
            gain.UpperLimit = 250;
            gain.Steps.Renew(kStepsPerGain + 1);
            gain.LastStep = kStepsPerGain;
            for (int s = 0; s <= kStepsPerGain; ++s) {
                gain.Steps[static_cast<std::size_t>(s)].Date = start + 0.5 + s;
                gain.Steps[static_cast<std::size_t>(s)].Amount = 240 - 5 * s;
            }
        }
        predict.SetWhichPrediction(3);
        predict.PlotPredict(3);
    }

    void Draw(Plot& plot, benchmark::State& state) {
        plot.Draw(state);
        for (int row : extraRows) {
            plot.graph->UseAndSetYStyle(102);
            plot.graph->PlotExtraLine(static_cast<std::int16_t>(row));
        }
        auto& predict = dynamic_cast<terva::CPredict&>(*plot.store.Predict());
        Predict(predict);
        plot.graph->PlotPrediction(3);
    }
};

void BM_FullTimeGraphOnQtImage(benchmark::State& state) {
    terva::draw::QtImageSurface surface("fullBench", kWidth, kHeight);
    Plot plot(TheSeason().full, surface, 1);
    Overlays overlays(plot);
    for (auto _ : state) {
        overlays.Draw(plot, state);
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    state.counters["hot spots"] = static_cast<double>(plot.hotSpots.count) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * (kRows + kExtraLines) * kDays);
}
BENCHMARK(BM_FullTimeGraphOnQtImage)->Unit(benchmark::kMillisecond);

void BM_FullTimeGraphOnRecordingDevice(benchmark::State& state) {
    terva::draw::RecordingSurface surface("fullBenchLog", kWidth, kHeight);
    Plot plot(TheSeason().full, surface, 1);
    Overlays overlays(plot);
    for (auto _ : state) {
        surface.Recorder().ClearLog();
        overlays.Draw(plot, state);
        benchmark::DoNotOptimize(surface.Recorder().Calls().data());
    }
    state.SetItemsProcessed(state.iterations() * (kRows + kExtraLines) * kDays);
}
BENCHMARK(BM_FullTimeGraphOnRecordingDevice)->Unit(benchmark::kMillisecond);

// Its floor: the rows and extra lines as polylines, the prediction's steps as
// one, and a line for each gain and critical date.
void BM_FloorFullTimeGraph(benchmark::State& state) {
    std::vector<QPoint> steps;
    for (int s = 0; s < kPredictionGains * kStepsPerGain; ++s) steps.emplace_back(600 + s * 3, 300 + (s % 20) * 5);
    Floor(state, kRows + kExtraLines, kDays, [&](QPainter& p) {
        p.drawPolyline(steps.data(), static_cast<int>(steps.size()));
        for (int g = 0; g < kGains + 7; ++g) p.drawLine(100 + g * 20, 700, 100 + g * 20, 600);
    });
}
BENCHMARK(BM_FloorFullTimeGraph)->Unit(benchmark::kMillisecond);

void BM_FloorFullTimeLogLines(benchmark::State& state) {
    LogFloor(state, kRows + kExtraLines, kDays, kPredictionGains * kStepsPerGain + kGains + 7);
}
BENCHMARK(BM_FloorFullTimeLogLines)->Unit(benchmark::kMillisecond);

void BM_DepthGraphOnQtImage(benchmark::State& state) { OnQtImage(state, TheSeason().depth, 0, kProfiles * kDepths); }
BENCHMARK(BM_DepthGraphOnQtImage)->Unit(benchmark::kMillisecond);

void BM_FloorDepthPolylines(benchmark::State& state) { Floor(state, kProfiles, kDepths); }
BENCHMARK(BM_FloorDepthPolylines)->Unit(benchmark::kMillisecond);

// One step of the user through the readings with both graphs on the screen:
// the marks of the column left are cleared and those of the next drawn.
void BM_InteractiveStepOnQtImage(benchmark::State& state) {
    terva::draw::QtImageSurface surface("stepBench", kWidth, kHeight);
    Plot plot(TheSeason().time, surface, 0);
    terva::GOptions().SetGraphMode(2);
    plot.graph->SetGraphUserMode(true);
    plot.graph->C().ClearScreen();
    for (std::int16_t which : {0, 1}) {
        plot.graph->SetCurrentGraphIndex(which);
        if (!plot.store.PlotGraph()) state.SkipWithError("plot failed");
    }
    int column = 1;
    for (auto _ : state) {
        plot.graph->ClearCurrentProfile();
        column = column % kDays + 1;
        plot.store.SetCurrentColumn(column);
        plot.graph->DoCurrentProfile();
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    plot.graph->SetGraphUserMode(false);
}
BENCHMARK(BM_InteractiveStepOnQtImage)->Unit(benchmark::kMillisecond);

// The floor of a step: the old marks drawn over and the new ones drawn (a
// marker line on the time graph, a profile on the depth graph) with a plain pen.
void BM_FloorInteractiveStep(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<QPoint> profile;
    for (int d = 0; d < kDepths; ++d) profile.emplace_back(300 + static_cast<int>(Value(0, d)), 100 + d * 40);
    int column = 1;
    for (auto _ : state) {
        QPainter p(&image);
        for (int pass = 0; pass < 2; ++pass) {
            const int x = 100 + ((column + pass) % kDays) * 1000 / kDays;
            p.setPen(pass == 0 ? Qt::white : Qt::black);
            p.drawLine(x, 50, x, kHeight - 50);
            p.drawPolyline(profile.data(), kDepths);
        }
        p.end();
        column = column % kDays + 1;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FloorInteractiveStep)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ graph reports

constexpr int kReportItems = 100;
constexpr int kAllReportItems = 3000;
constexpr int kIncludes = 3;
constexpr int kIncludedItems = 10;

// Operation codes as these reports give them: numbers, and the name of a
// report's heading.
class NumberOpCodes : public terva::IReportOpCodes {
public:
    std::int16_t GetOpCode(std::string_view text, std::string_view) override {
        if (text == "Report") return 1;
        const auto n = terva::ParseLocaleNumber(text);
        return n ? static_cast<std::int16_t>(terva::RoundHalfEven(*n)) : 0;
    }
    std::string PublicOpCode(int code) override { return std::to_string(code); }
};

// The report site of a bench plot.
class PlotReportSite : public terva::IReportSite {
public:
    explicit PlotReportSite(Plot& plot) : plot_(plot) {}
    terva::CVQGraph* Graph() override { return plot_.graph; }
    double CurrentDate() override { return 45200; }
    void CopyCommentToReadings() override {}
    std::string ScaleText(bool timeGraph) override {
        return timeGraph ? "Bench~400~0~44999~45366~" : "Bench~0~400~0~170";
    }
    void SetScaleText(bool, std::string_view) override {}
    void SetIrrigationDisplayUnits(int) override {}
    void SetDisplayMode(int) override {}
    void PlotGraph() override { plot_.store.PlotGraph(); }
    const terva::CReadingsExtra* Extras() override { return nullptr; }

private:
    Plot& plot_;
};

// Item n of a report: a text, a line or a box by turns, placed by n.
std::string ReportItem(int report, int n) {
    const int kind = n % 3;
    const std::string x1 = std::to_string(5 + (n * 7) % 80), y1 = std::to_string(5 + (n * 13) % 80);
    const std::string x2 = std::to_string(10 + (n * 7) % 80), y2 = std::to_string(8 + (n * 13) % 80);
    const std::string code = kind == 0 ? "21" : kind == 1 ? "30" : "31";
    const std::string source = kind == 0 ? "Item " + std::to_string(n) : "";
    return std::to_string(report) + "~" + std::to_string(n) + "~" + code + "~" + source + "~~~0~GGGGGGGGGGGG~0~10~~" +
           x1 + "~" + y1 + "~" + (kind == 0 ? "" : x2) + "~" + (kind == 0 ? "" : y2) + "~";
}

// The main report file: "Page" of 100 items, 3 of them includes of a
// 10-item part, the rest of the 3,000 items in reports of 100.
void WriteReports() {
    std::string text =
        "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~Y2~Extra\r\n";
    int items = 0;
    text += "1~0~Report~Page\r\n";
    for (int n = 1; n <= kReportItems; ++n, ++items) {
        if (n % (kReportItems / kIncludes) == 0 && n / (kReportItems / kIncludes) <= kIncludes)
            text += "1~" + std::to_string(n) + "~28~Part " + std::to_string(n / (kReportItems / kIncludes)) +
                    "~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n";
        else
            text += ReportItem(1, n) + "\r\n";
    }
    for (int part = 1; part <= kIncludes; ++part) {
        text += std::to_string(1 + part) + "~0~Report~Part " + std::to_string(part) + "\r\n";
        for (int n = 1; n <= kIncludedItems; ++n, ++items) text += ReportItem(1 + part, n) + "\r\n";
    }
    // The time graph with a title and a frame: the preview page.
    text +=
        "5~0~Report~Preview\r\n5~1~21~Bench site~~~0~GGGGGGGGGGGG~0~14~~10~5~~~\r\n"
        "5~2~31~~~~0~GGGGGGGGGGGG~0~10~~10~20~90~80~\r\n5~3~9~1~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n"
        "5~4~10~~~~0~GGGGGGGGGGGG~0~10~~12~22~88~78~\r\n5~5~56~~~~0~GGGGGGGGGGGG~0~10~~~~~~\r\n";
    items += 5;
    for (int report = 6; items < kAllReportItems; ++report) {
        text += std::to_string(report) + "~0~Report~Other " + std::to_string(report) + "\r\n";
        for (int n = 1; n <= kReportItems && items < kAllReportItems; ++n, ++items)
            text += ReportItem(report, n) + "\r\n";
    }
    std::filesystem::create_directories(terva::ReportsFolder());
    std::filesystem::create_directories(terva::SharedFolder());
    std::ofstream(terva::ReportsFolder() + "/TERVA.GPT", std::ios::binary) << text;
}

// Reports loaded, codes bound and a plot of the full site on the surface as
// the report run's site.
struct ReportRun {
    NumberOpCodes codes;
    Plot plot;
    PlotReportSite site{plot};

    ReportRun(terva::draw::Surface& surface, std::int16_t destination) : plot(Site(), surface, 1) {
        terva::BindReportOpCodes([this] { return &codes; });
        terva::SetReportSite(&site);
        terva::CGraphReports& r = terva::GReports();
        r.ReLoadReports();
        r.Destination = destination;
        r.Report = "Page";
    }
    ~ReportRun() {
        terva::SetReportSite(nullptr);
        terva::BindReportOpCodes({});
    }
    // The full site, its reports written once the program has started.
    static TableSite& Site() {
        Season& season = TheSeason();
        static const bool written = [] {
            WriteReports();
            terva::LoadAlignCodes();
            terva::LoadOrientationCodes();
            return true;
        }();
        (void)written;
        return season.full;
    }
};

// The items of "Page" within a run the public call prepared.
void BM_PrivateProcessReport(benchmark::State& state) {
    terva::draw::QtImageSurface surface("reportBench", kWidth, kHeight);
    ReportRun run(surface, 3);
    terva::CGraphReports& r = terva::GReports();
    if (!r.PublicProcessReport("Page")) state.SkipWithError("report failed");
    for (auto _ : state) {
        if (!r.PrivateProcessReport("Page")) state.SkipWithError("report failed");
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kReportItems - kIncludes + kIncludes * kIncludedItems));
}
BENCHMARK(BM_PrivateProcessReport)->Unit(benchmark::kMillisecond);

// Its floor: the same texts, lines and boxes with QPainter alone on a picture
// of that size, placed in percent of it as the report places them, the
// pixels and texts worked out before timing.
void PlainReportItems(benchmark::State& state, int width, int height) {
    TheSeason();  // the application its pictures need
    struct Item {
        int kind;
        QRect box;
        QString text;
    };
    std::vector<int> numbers;
    for (int n = 1; n <= kReportItems; ++n)
        if (!(n % (kReportItems / kIncludes) == 0 && n / (kReportItems / kIncludes) <= kIncludes)) numbers.push_back(n);
    for (int part = 0; part < kIncludes; ++part)
        for (int n = 1; n <= kIncludedItems; ++n) numbers.push_back(n);
    std::vector<Item> items;
    for (int n : numbers) {
        const QPoint a((5 + (n * 7) % 80) * width / 100, (5 + (n * 13) % 80) * height / 100);
        const QPoint b((10 + (n * 7) % 80) * width / 100, (8 + (n * 13) % 80) * height / 100);
        items.push_back({n % 3, QRect(a, b), QStringLiteral("Item %1").arg(n)});
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font("Arial");
    font.setPixelSize(13);
    const int ascent = QFontMetrics(font).ascent();
    for (auto _ : state) {
        QPainter p(&image);
        p.setFont(font);
        for (const Item& item : items) {
            switch (item.kind) {
                case 0: p.drawText(item.box.left(), item.box.top() + ascent, item.text); break;
                case 1: p.drawLine(item.box.topLeft(), item.box.bottomRight()); break;
                default: p.drawRect(item.box); break;
            }
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(items.size()));
}

void BM_FloorReportCanvasCalls(benchmark::State& state) { PlainReportItems(state, kWidth, kHeight); }
BENCHMARK(BM_FloorReportCanvasCalls)->Unit(benchmark::kMillisecond);

// The quick report of "Page" on a picture.
void BM_ProcessQuickReport(benchmark::State& state) {
    terva::draw::QtImageSurface surface("quickBench", kWidth, kHeight);
    terva::draw::QtImageSurface box("quickBox", 400, 300);
    ReportRun run(surface, 0);
    for (auto _ : state) {
        terva::GReports().ProcessQuickReport(box.Dev(), "Page");
        benchmark::DoNotOptimize(box.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kReportItems);
}
BENCHMARK(BM_ProcessQuickReport)->Unit(benchmark::kMillisecond);

// The quick report's floor: the same items on a picture of its box's size.
void BM_FloorQuickReportItems(benchmark::State& state) { PlainReportItems(state, 400, 300); }
BENCHMARK(BM_FloorQuickReportItems)->Unit(benchmark::kMillisecond);

// The preview's page: the report "Preview" (title, frame, the full time
// graph) drawn by the preview on a page-sized QImage.
void BM_PreviewPageOnQImage(benchmark::State& state) {
    terva::draw::QtImageSurface page("previewBench", 794, 1123);
    ReportRun run(page, 3);
    terva::GReports().Report = "Preview";
    terva::GraphPreviewLogic preview;
    for (auto _ : state) {
        if (!preview.RefreshScreen(page, true)) state.SkipWithError("page not drawn");
        benchmark::DoNotOptimize(page.Image().constBits());
    }
}
BENCHMARK(BM_PreviewPageOnQImage)->Unit(benchmark::kMillisecond);

// Its floor: the rows' polylines on a picture of the page's size.
void BM_FloorPreviewPagePolylines(benchmark::State& state) { Floor(state, kRows, kDays, {}, QSize(794, 1123)); }
BENCHMARK(BM_FloorPreviewPagePolylines)->Unit(benchmark::kMillisecond);

}  // namespace
