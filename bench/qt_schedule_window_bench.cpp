// The schedule window over seasons made the way the demonstration season
// is (its twelve sites over and over), a layout of 10 columns and a 60-day
// date window, drawn on offscreen images. The season holds two farms, one
// of 500 sites and one of 5,000, so each path is measured at two sizes:
// - the first drawing (a new window: every row predicted once and drawn),
//   beside the same predictions alone;
// - the window itself opened as a user opens it over the 5,000 sites (made,
//   loaded, sized, shown, made active and painted, the program's pointer on
//   the screen), beside the plain predictions, the same drawing's shapes and
//   a plain window painting them;
// - a redraw (nothing predicted again, nothing written to the season file),
//   beside the same device calls replayed straight on QImages;
// - the rows' diagrams alone, beside the same shapes drawn straight on a
//   QImage with QPainter;
// - a change of the current row (the old and the new row drawn again), and
//   an amount typed and saved (its row and the totals drawn again), beside
//   the amount saved through the sites, the row predicted and the same
//   shapes drawn straight on QImages;
// - the preview and the web pages of the 500 sites.
// A third farm of 50,000 sites shows how a redraw and the window's pictures
// hold at a hundred times the rows: its sites are copies of the first
// farm's, made with plain SQLite and reading the first farm's tables, since
// making 50,000 tables the program's way takes hours.
// TERVA_BENCH_SITES sets another number of sites for the smaller farm (a
// quick check run); the larger farms have ten and a hundred times as many.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "bench_support.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "demo/demo_site_pass.h"
#include "draw/recording_device.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "qt_bench_support.h"
#include "runtime/controls/scroll_bars.h"
#include "runtime/settings/setting_key.h"
#include "runtime/ui/qt_message_ui.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "schedule/schedule_keys.h"
#include "schedule/schedule_options.h"
#include "schedule/schedule_prediction.h"
#include "schedule/schedule_window.h"
#include "schedule/ui/frm_schedule.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

using namespace terva;

int SiteCount() {
    const char* n = std::getenv("TERVA_BENCH_SITES");
    return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 500;
}

// The sites of the farm a window of that many rows shows: the first
// SiteCount() sites, the ten times as many after them, or the hundred times
// as many after those.
long FirstSiteOf(int rows) {
    if (rows == SiteCount()) return 1;
    return rows == 10 * SiteCount() ? SiteCount() + 1 : 11L * SiteCount() + 1;
}

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error != nullptr ? error : "?");
        std::abort();
    }
}

// The hundred-times farm: the first farm's sites, their schedule rows and
// details copied a hundred times in one transaction, each copy numbered
// after the last and reading the first farm's readings tables.
void AddLargeFarm(const std::string& seasonFile, long firstFarm, long largeFarm) {
    sqlite3* db = nullptr;
    if (sqlite3_open(seasonFile.c_str(), &db) != SQLITE_OK) std::abort();
    const std::string n = std::to_string(SiteCount());
    Exec(db, "BEGIN");
    Exec(db, "CREATE TEMP TABLE s AS SELECT * FROM SITES WHERE FARM = " + std::to_string(firstFarm));
    Exec(db, "CREATE TEMP TABLE h AS SELECT * FROM SCHEDULE WHERE SiteID <= " + n);
    Exec(db, "CREATE TEMP TABLE d AS SELECT * FROM SCHDETAIL WHERE SiteID <= " + n);
    for (int copy = 0; copy < 100; ++copy) {
        // The first copy starts after the two farms of 11 times the sites.
        const std::string step = copy == 0 ? std::to_string(11L * SiteCount()) : n;
        Exec(db, "UPDATE s SET SITE = SITE + " + step + ", NAME = 'Block ' || (SITE + " + step +
                     "), FARM = " + std::to_string(largeFarm));
        Exec(db, "UPDATE h SET SiteID = SiteID + " + step);
        Exec(db, "UPDATE d SET SiteID = SiteID + " + step);
        Exec(db, "INSERT INTO SITES SELECT * FROM s");
        Exec(db, "INSERT INTO SCHEDULE SELECT * FROM h");
        Exec(db, "INSERT INTO SCHDETAIL SELECT * FROM d");
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// Name, two dates, an amount, a gauge, the diagram, the irrigation type and
// three more values: ten columns.
constexpr const char* kLayout =
    " 1 ,0,REPORTTITLE,Scheduling, 1 \n"
    " 1 ,0,FIXEDCOLUMN, 1 \n"
    " 1 ,0,ROWHEIGHT, 1.2 \n"
    " 1 ,0,RATESHEIGHT, 2.5 \n"
    " 1 ,0,OPTIONS, 1 , 1 , 0 , 1 , 0 , 0 , 0 , 1 , 60 , 0 \n"
    "1,0,LAYOUTSIZE,0,1.2,1.5,1,1,2,2.5,-1,-1,-1,15,15,-1\n"
    "1,0,LAYOUTSHOW,1,0,1,1,1,1,1,0,0,0,1,1,1,0,0,0,1,0,0,0,0\n"
    "1,0,LAYOUTSHOWLABEL,1,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0\n"
    " 1 ,1,Text,NAME, 3.6 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site\n"
    " 1 ,2,Value,SCHEDULEDATE, 2.4 ,d mmm,Right,GGGGHGGGGGGGGGGGGGGG,Next\n"
    " 1 ,3,Value,SCHEDULEAMT, 1.8 ,AMT,Right,GGGGHGGGGGGGGGGGGGGG,Amount\n"
    " 1 ,4,Gauge,CRNTAMT, 1.3 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Soil\n"
    " 1 ,5,ScheduleDiagram,-, 12 ,,Left,GGGGGGGGGGGGGGGGGGGG,Predicted\n"
    " 1 ,6,IrrigationType,-, 1.6 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Irrigation\n"
    " 1 ,7,Value,CRNTDATE, 2.2 ,d mmm,Right,GGGGGGGGGGGGGGGGGGGG,Read\n"
    " 1 ,8,Value,CRNTAMT, 1.8 ,AMT,Right,GGGGGGGGGGGGGGGGGGGG,RZ1\n"
    " 1 ,9,Value,FULL, 1.8 ,AMT,Right,GGGGGGGGGGGGGGGGGGGG,Full\n"
    " 1 ,10,Value,REFILL, 1.8 ,AMT,Right,GGGGGGGGGGGGGGGGGGGG,Refill\n";

// The printed and web pages' layout: name, amount, gauge and diagram.
constexpr const char* kPrinterLayout =
    " 2 ,0,REPORTTITLE,SchedulingPrinter, 1 \n"
    " 2 ,0,FIXEDCOLUMN, 1 \n"
    " 2 ,0,ROWHEIGHT, 1.2 \n"
    " 2 ,0,RATESHEIGHT, 2.5 \n"
    "2,0,PRINTERMARGIN,1.5,1.5,1,1.5\n"
    "2,0,LAYOUTSIZE,0,1.2,1.5,1,1,2,2.5,-1,-1,-1,15,15,-1\n"
    " 2 ,1,Text,NAME, 3.6 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site\n"
    " 2 ,2,Value,SCHEDULEAMT, 1.8 ,AMT,Right,GGGGHGGGGGGGGGGGGGGG,Amount\n"
    " 2 ,3,Gauge,CRNTAMT, 1.3 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Soil\n"
    " 2 ,4,ScheduleDiagram,-, 9 ,,Left,GGGGGGGGGGGGGGGGGGGG,Predicted\n";

struct BenchBar : IScrollBar {
    void SetRange(int lo, int hi) override {
        min = lo;
        max = hi;
    }
    void SetSmallChange(int) override {}
    void SetLargeChange(int) override {}
    void SetEnabled(bool) override {}
    int min = 0, max = 0, value = 0;
};

// A rows' pane as the window's: a picture of the band the logic keeps in
// view, however tall the pane.
class BandSurface : public draw::Surface {
public:
    explicit BandSurface(const std::string& name) : image_(1, 1, QImage::Format_RGB32), device_(name, &image_) {
        image_.fill(Qt::white);
        device_.onResize = [this](int, int) { Place(top_, height_); };
    }
    std::string Name() const override { return "band"; }
    int WidthPx() const override { return device_.WidthPx(); }
    int HeightPx() const override { return device_.HeightPx(); }
    draw::Device& Dev() override { return device_; }
    void Place(int top, int height) {
        top_ = std::clamp(top, 0, std::max(0, device_.HeightPx() - 1));
        height_ = std::clamp(height, 1, std::max(1, device_.HeightPx() - top_));
        if (image_.width() == std::max(1, device_.WidthPx()) && image_.height() == height_ &&
            device_.ImageTop() == top_)
            return;
        device_.EndPainting();
        image_ = QImage(std::max(1, device_.WidthPx()), height_, QImage::Format_RGB32);
        image_.fill(Qt::white);
        device_.SetImage(&image_);
        device_.SetImageTop(top_);
    }
    std::int64_t PictureBytes() const { return image_.sizeInBytes(); }

private:
    QImage image_;
    draw::QtDevice device_;
    int top_ = 0, height_ = 1;
};

// The window's panes as offscreen images (the rows' panes as bands), or as
// recordings that tell what was drawn.
class BenchScheduleView : public IScheduleView {
public:
    explicit BenchScheduleView(bool recording) {
        for (int i = 0; i < kPaneCount; ++i) {
            const std::string name = "Pic_ListBox(" + std::to_string(i) + ")";
            if (recording) {
                surfaces.push_back(std::make_unique<draw::RecordingSurface>(name, 10, 10));
            } else if (i == 2 || i == 3) {
                surfaces.push_back(std::make_unique<BandSurface>(name));
            } else {
                surfaces.push_back(std::make_unique<draw::QtImageSurface>(name, 10, 10));
            }
        }
    }
    void SetPaneBand(int pane, std::int32_t top, std::int32_t height) override {
        bands.at(static_cast<std::size_t>(pane)) = {top, height};
        if (auto* band = dynamic_cast<BandSurface*>(surfaces.at(static_cast<std::size_t>(pane)).get()))
            band->Place(top, height);
    }
    // The bytes of every pane's picture.
    std::int64_t PictureBytes() {
        std::int64_t bytes = 0;
        for (auto& surface : surfaces) {
            if (auto* band = dynamic_cast<BandSurface*>(surface.get()))
                bytes += band->PictureBytes();
            else if (auto* image = dynamic_cast<draw::QtImageSurface*>(surface.get()))
                bytes += image->Image().sizeInBytes();
        }
        return bytes;
    }
    // Each pane's band (top, height); none is {0, 0}.
    std::array<std::pair<std::int32_t, std::int32_t>, kPaneCount> bands{};
    void SetCaption(const std::string&) override {}
    IListControl& SeasonCombo() override { return season; }
    IListControl& FarmCombo() override { return farm; }
    void SetStatus(const std::string&) override {}
    void EnableControls(bool) override {}
    bool Visible() const override { return true; }
    bool Minimised() const override { return false; }
    void HideWindow() override {}
    ScheduleFrame Frame() const override { return ScheduleFrame{1400, 900, 40, 40, 16, 16}; }
    void PlaceViewport(const PaneBox&) override {}
    draw::Device& Pane(int pane) override { return surfaces.at(static_cast<std::size_t>(pane))->Dev(); }
    void PlacePane(int pane, const PaneBox& box) override {
        if (box.width > 0 && box.height > 0) Pane(pane).ResizeTwips(box.width * 15.0, box.height * 15.0);
    }
    void ShowPane(int, bool) override {}
    IScrollBar& Bar(int bar) override { return bars.at(static_cast<std::size_t>(bar)); }
    void PlaceBar(int, const PaneBox&, bool) override {}
    std::int32_t BarValue(int bar) const override { return bars.at(static_cast<std::size_t>(bar)).value; }
    void SetBarValue(int bar, std::int32_t v) override { bars.at(static_cast<std::size_t>(bar)).value = v; }
    std::int32_t BarMaximum(int bar) const override { return bars.at(static_cast<std::size_t>(bar)).max; }
    bool BarEnabled(int) const override { return true; }
    void ShowWindow(const std::string&) override {}
    void ShowOptions() override {}
    void SetHourglass(bool) override {}

    std::vector<std::unique_ptr<draw::Surface>> surfaces;
    test::FakeListControl season{ListKind::ComboBox}, farm{ListKind::ComboBox};
    std::array<BenchBar, 3> bars;
};

class BenchOptionsView : public IScheduleOptionsView {
public:
    ITextControl& DateBox(int kind) override { return dates.at(static_cast<std::size_t>(kind)); }
    ITextControl& ValueBox(int kind) override { return values.at(static_cast<std::size_t>(kind)); }
    void ShowOptions() override {}
    void SetStatus(const std::string&) override {}
    void EnableSave(bool) override {}
    void HideDialog() override {}
    std::array<test::FakeTextControl, 4> dates;
    std::array<test::FakeTextControl, 2> values;
};

double storyEnd = 0;

// The season, made once: the demonstration's sites repeated, the program's
// styles and the ten-column layout.
void Season() {
    static const bool ready = [] {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "bench";
            static char* argv[] = {name, nullptr};
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QApplication(argc, argv);
        }
        // The season is some 200 MB: it goes with the run.
        const std::string name = bench::FreshFolder();
        const std::string home = std::string(name) + "/";
        StartProgram(home).SetTraceSink(std::make_unique<bench::QuietTrace>());
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        if (InstallResources(home, ResourcesFolder()) < 0) std::abort();
        // The web pages' pictures are written as the program writes them.
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        demo::DemoDescription d;
        std::string error;
        if (!demo::ReadDemoDescription(demo::ShippedDemoDescription(), d, error)) std::abort();
        std::vector<demo::DemoSite> sites;
        if (d.farms.size() < 3) std::abort();
        for (int i = 0; i < 11 * SiteCount(); ++i) {
            demo::DemoSite s = d.sites[static_cast<std::size_t>(i) % d.sites.size()];
            s.number = i + 1;
            s.name = "Block " + std::to_string(i + 1);
            s.farm = d.farms[i < SiteCount() ? 0 : 1].number;
            sites.push_back(std::move(s));
        }
        d.sites = std::move(sites);
        // The groups name the demonstration's own sites.
        d.groups.clear();
        storyEnd = d.storyEnd;
        demo::DemoResult result;
        if (!demo::GenerateDemo(d, demo::ProgramSitePass(), result, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        Seasons().SetDatabaseName(AppFullPath(demo::kAllSeasonsFile));
        if (!Seasons().RefreshSeasons()) std::abort();
        AddLargeFarm(Seasons().RDatabaseNameFull(), d.farms[0].number, d.farms[2].number);
        if (!Seasons().RefreshSites()) std::abort();
        BindProgramSeasonRegister();
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        if (!PlotStyles().Initialise()) std::abort();
        std::filesystem::create_directories(home + "Reports");
        std::ofstream(home + "Reports/SCHEDULE.SPT", std::ios::binary) << kLayout << kPrinterLayout;
        return true;
    }();
    (void)ready;
}

// A window loaded on the season: 60 days from ten days before the season's
// day (or the date window the options hold), on the farm of that many rows.
struct Window {
    explicit Window(int rows, bool recording = false, bool sixtyDays = true) : view(recording) {
        options.Load();
        if (sixtyDays) {
            options.SetDate(0, storyEnd - 10);
            options.SetDate(1, storyEnd + 50);
            options.ChooseFromDate(4);
            options.ChooseToDate(2);
        }
        if (!Seasons().Sites().FindRID(FirstSiteOf(rows), false)) std::abort();
        logic = std::make_unique<ScheduleWindowLogic>(view, options);
        logic->Load();
        logic->ArrangeAndScroll();
    }
    // A window gone is no longer told of site changes.
    ~Window() { Seasons().Windows().Unregister("SCHEDULE"); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    BenchScheduleView view;
    BenchOptionsView optionsView;
    ScheduleOptionsLogic options{optionsView};
    std::unique_ptr<ScheduleWindowLogic> logic;
};

// Rows the season file saw changed since the start of the program.
std::int64_t SeasonFileChanges() {
    Database db;
    if (!OpenDatabase(Seasons().RDatabaseNameFull(), db)) std::abort();
    return db->ChangeStamp().changes;
}

void Figures(benchmark::State& state, ScheduleWindowLogic& w) {
    long gains = 0;
    for (std::int32_t r = 1; r <= w.RecordCount(); ++r) {
        const ScheduleRecord& rec = w.Record(r);
        if (rec.Work) gains += rec.Work->Predict.GainCount();
    }
    state.counters["rows"] = w.RecordCount();
    state.counters["columns"] = w.ColumnCount();
    state.counters["days"] = w.fd_ScheduleEndDate - w.fd_ScheduleStartDate;
    state.counters["gains_a_row"] = w.RecordCount() > 0 ? static_cast<double>(gains) / w.RecordCount() : 0;
}

void TwoSizes(benchmark::internal::Benchmark* b) {
    b->Arg(SiteCount());
    b->Arg(10 * SiteCount());
}

void BM_ScheduleFirstDraw(benchmark::State& state) {
    Season();
    const int rows = static_cast<int>(state.range(0));
    std::int64_t predictions = 0;
    // A drawing writes only the rows whose results changed: none, where
    // nothing changed since the last.
    const std::int64_t changes = SeasonFileChanges();
    for (auto _ : state) {
        Window w(rows);
        benchmark::DoNotOptimize(w.logic->RecordCount());
        state.PauseTiming();
        if (w.logic->RecordCount() != rows) state.SkipWithError("not every site listed");
        predictions = w.logic->PredictionRuns();
        Figures(state, *w.logic);
        state.ResumeTiming();
    }
    state.counters["predictions_a_row"] = static_cast<double>(predictions) / rows;
    state.counters["rows_written_a_drawing"] =
        static_cast<double>(SeasonFileChanges() - changes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScheduleFirstDraw)->Apply(TwoSizes)->Unit(benchmark::kMillisecond);

Window& Loaded(int rows = SiteCount());

// A redraw computes nothing it computed before and writes nothing: counted,
// so a redraw that predicts or saves again is told by name.
void BM_ScheduleRedraw(benchmark::State& state) {
    Season();
    const int rows = static_cast<int>(state.range(0));
    Window& w = Loaded(rows);
    // Other benchmarks write to the season file, which rightly makes the
    // window predict again: one redraw first, untimed.
    w.logic->RefreshAll();
    const std::int64_t predictions = w.logic->PredictionRuns();
    const std::int64_t changes = SeasonFileChanges();
    for (auto _ : state) w.logic->RefreshAll();
    if (w.logic->RecordCount() != rows) state.SkipWithError("not every site drawn");
    // The panes' pictures: the size of the view, not of every row.
    state.counters["picture_bytes"] = static_cast<double>(w.view.PictureBytes());
    state.counters["predictions_per_redraw"] =
        static_cast<double>(w.logic->PredictionRuns() - predictions) / static_cast<double>(state.iterations());
    state.counters["rows_written_per_redraw"] =
        static_cast<double>(SeasonFileChanges() - changes) / static_cast<double>(state.iterations());
    Figures(state, *w.logic);
}
// At a hundred times the rows the redraw alone: no floor is drawn there.
BENCHMARK(BM_ScheduleRedraw)->Apply(TwoSizes)->Arg(100 * SiteCount())->Unit(benchmark::kMillisecond);

// The floor of a first drawing: each row's prediction once, nothing drawn.
void BM_ScheduleRedrawPredictions(benchmark::State& state) {
    Season();
    const int rows = static_cast<int>(state.range(0));
    ScheduleWindowLogic& w = *Loaded(rows).logic;
    std::vector<long> sites;
    for (std::int32_t r = 1; r <= w.RecordCount(); ++r) sites.push_back(w.Record(r).SiteID);
    int predicted = 0;
    for (auto _ : state) {
        predicted = 0;
        for (long site : sites) {
            Seasons().Sites().FindRID(site, false);
            RecordPrediction work;
            work.Predict.SetMode(1);
            if (work.Extra.CalculateAll("bench") && work.Predict.DoPredictions()) ++predicted;
            benchmark::DoNotOptimize(work.Predict.GainCount());
        }
    }
    if (predicted != rows) state.SkipWithError("not every row predicted");
    state.counters["rows"] = static_cast<double>(sites.size());
}
BENCHMARK(BM_ScheduleRedrawPredictions)->Apply(TwoSizes)->Unit(benchmark::kMillisecond);

// Every row's diagram drawn again on the rows' pane, the predictions kept.
void PlotDiagrams(ScheduleWindowLogic& w) {
    for (std::int32_t r = 1; r <= w.RecordCount(); ++r) {
        w.Canvas().fi_Canvas = w.fi_ScheduleCanvas;
        w.PlotSchedule(r, w.fi_ScheduleColumn);
    }
}

// The preview and web pages leave the printer's layout loaded till the
// window's next drawing: one drawing first, untimed, so the diagrams are the
// screen's whichever benchmark ran before.
ScheduleWindowLogic& OnScreenLayout() {
    ScheduleWindowLogic& w = *Loaded().logic;
    w.RefreshAll();
    return w;
}

void BM_ScheduleDiagrams(benchmark::State& state) {
    Season();
    ScheduleWindowLogic& w = OnScreenLayout();
    if (w.ColumnCount() != 10) state.SkipWithError("the diagrams are not of the screen's ten columns");
    for (auto _ : state) PlotDiagrams(w);
    Figures(state, w);
}
BENCHMARK(BM_ScheduleDiagrams)->Unit(benchmark::kMillisecond);

// What the diagrams draw, read off a recording: lines, boxes, polygons and
// texts with their colours.
struct Shape {
    enum Kind { Line, Box, Ellipse, Polygon, Text } kind = Line;
    QPolygon points;
    QRect rect;
    QColor pen, brush;
    bool filled = false;
    QString text;
};

QColor Colour(const std::string& args, const std::string& key) {
    const std::size_t at = args.find(key);
    if (at == std::string::npos) return Qt::black;
    std::size_t hex = at + key.size();
    // A pen's colour follows its style and width.
    if (key == "pen=") hex = args.find('/', args.find('/', hex) + 1) + 1;
    if (key == "brush=") hex = args.find('/', hex) + 1;
    const unsigned long v = std::stoul(args.substr(hex, 6), nullptr, 16);
    return QColor(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

QString Quoted(const std::string& args) {
    const std::size_t open = args.find('"');
    const std::size_t close = args.find('"', open + 1);
    return QString::fromStdString(args.substr(open + 1, close - open - 1));
}

// The shapes of a recording: what the floors draw straight with QPainter.
std::vector<Shape> ShapesOf(const std::vector<draw::DeviceCall>& calls) {
    std::vector<Shape> shapes;
    QPoint at;
    for (const draw::DeviceCall& c : calls) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const bool rect = std::sscanf(c.args.c_str(), "%d,%d-%d,%d", &x1, &y1, &x2, &y2) == 4;
        if (c.op == "MoveTo" && std::sscanf(c.args.c_str(), "%d,%d", &x1, &y1) == 2) {
            at = QPoint(x1, y1);
        } else if (c.op == "LineTo" && std::sscanf(c.args.c_str(), "%d,%d", &x1, &y1) == 2) {
            Shape s;
            s.points << at << QPoint(x1, y1);
            s.pen = Colour(c.args, "pen=");
            shapes.push_back(s);
            at = QPoint(x1, y1);
        } else if (c.op == "Line" && rect) {
            Shape s;
            s.points << QPoint(x1, y1) << QPoint(x2, y2);
            s.pen = Colour(c.args, "pen=");
            shapes.push_back(s);
        } else if ((c.op == "Rectangle" || c.op == "LineBox" || c.op == "Ellipse") && rect) {
            Shape s;
            s.kind = c.op == "Ellipse" ? Shape::Ellipse : Shape::Box;
            s.rect = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
            s.pen = Colour(c.args, "pen=");
            s.filled = c.args.find("brush=none") == std::string::npos;
            s.brush = Colour(c.args, "brush=");
            shapes.push_back(s);
        } else if (c.op == "Circle" && std::sscanf(c.args.c_str(), "%d,%d r=%d", &x1, &y1, &x2) == 3) {
            Shape s;
            s.kind = Shape::Ellipse;
            s.rect = QRect(x1 - x2, y1 - x2, 2 * x2 + 1, 2 * x2 + 1);
            s.pen = Colour(c.args, "pen=");
            s.filled = c.args.find("brush=none") == std::string::npos;
            s.brush = Colour(c.args, "brush=");
            shapes.push_back(s);
        } else if (c.op == "Polygon") {
            Shape s;
            s.kind = Shape::Polygon;
            std::size_t from = 0;
            while (std::sscanf(c.args.c_str() + from, "%d,%d", &x1, &y1) == 2) {
                s.points << QPoint(x1, y1);
                from = c.args.find(' ', from);
                if (from == std::string::npos || c.args.compare(from + 1, 4, "pen=") == 0) break;
                ++from;
            }
            s.pen = Colour(c.args, "pen=");
            s.brush = Colour(c.args, "brush=");
            s.filled = true;
            shapes.push_back(s);
        } else if ((c.op == "TextOut" || c.op == "DrawText" || c.op == "Print") &&
                   std::sscanf(c.args.c_str(), "%d,%d", &x1, &y1) == 2) {
            Shape s;
            s.kind = Shape::Text;
            s.points << QPoint(x1, y1);
            s.text = Quoted(c.args);
            shapes.push_back(s);
        }
    }
    return shapes;
}

void DrawShapes(QPainter& p, const std::vector<Shape>& shapes) {
    for (const Shape& s : shapes) {
        p.setPen(s.pen);
        switch (s.kind) {
            case Shape::Line: p.drawLine(s.points[0], s.points[1]); break;
            case Shape::Box:
            case Shape::Ellipse:
                p.setBrush(s.filled ? QBrush(s.brush) : QBrush(Qt::NoBrush));
                if (s.kind == Shape::Box)
                    p.drawRect(s.rect);
                else
                    p.drawEllipse(s.rect);
                break;
            case Shape::Polygon:
                p.setBrush(s.brush);
                p.drawPolygon(s.points);
                break;
            case Shape::Text: p.drawText(s.points[0], s.text); break;
        }
    }
}

std::vector<Shape> DiagramShapes() {
    Window recorded(SiteCount(), true);
    ScheduleWindowLogic& w = *recorded.logic;
    auto& rows =
        static_cast<draw::RecordingSurface&>(*recorded.view.surfaces.at(static_cast<std::size_t>(w.fi_ScheduleCanvas)));
    rows.Recorder().ClearLog();
    PlotDiagrams(w);
    return ShapesOf(rows.Recorder().Calls());
}

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = DiagramShapes();
    return shapes;
}

// A whole redraw of that many rows, pane by pane, with each pane's picture
// size and its top in the pane (the band of a rows' pane).
struct RedrawShapes {
    std::vector<std::vector<Shape>> panes;
    std::vector<QSize> sizes;
    std::vector<int> tops;
    std::size_t count = 0;
};

// Each pane's shapes since its log was cleared, and its picture's size.
void AddPanes(RedrawShapes& r, BenchScheduleView& view) {
    for (std::size_t pane = 0; pane < view.surfaces.size(); ++pane) {
        auto& recording = static_cast<draw::RecordingSurface&>(*view.surfaces[pane]);
        r.panes.push_back(ShapesOf(recording.Recorder().Calls()));
        const auto [top, height] = view.bands[pane];
        const int paneHeight = std::max(1, static_cast<int>(recording.Dev().HeightTwips() / 15));
        r.tops.push_back(height > 0 ? top : 0);
        r.sizes.emplace_back(std::max(1, static_cast<int>(recording.Dev().WidthTwips() / 15)),
                             height > 0 ? std::clamp(height, 1, std::max(1, paneHeight - top)) : paneHeight);
        r.count += r.panes.back().size();
        recording.Recorder().ClearLog();
    }
}

const RedrawShapes& Redrawn(int rows) {
    static std::map<int, RedrawShapes> made;
    auto it = made.find(rows);
    if (it != made.end()) return it->second;
    RedrawShapes r;
    {
        Window recorded(rows, true);
        for (auto& surface : recorded.view.surfaces)
            static_cast<draw::RecordingSurface&>(*surface).Recorder().ClearLog();
        recorded.logic->RefreshAll();
        AddPanes(r, recorded.view);
    }
    return made.emplace(rows, std::move(r)).first->second;
}

// What an amount saved on the second row draws, pane by pane: the row and
// the totals under the rows.
const RedrawShapes& EntryShapes() {
    static const RedrawShapes made = [] {
        RedrawShapes r;
        Window recorded(SiteCount(), true);
        ScheduleWindowLogic& w = *recorded.logic;
        w.SetCurrentRecord(2);
        w.ConfigureDataEntry(2, w.fi_ScheduleAmtColumn);
        for (auto& surface : recorded.view.surfaces)
            static_cast<draw::RecordingSurface&>(*surface).Recorder().ClearLog();
        w.Txt_DataEntry_Change(w.fi_EntryBox, "25");
        w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
        AddPanes(r, recorded.view);
        return r;
    }();
    return made;
}

// Never destroyed: their images must not outlive the Qt application at exit.
// The shapes are recorded first, by windows of their own.
Window& Loaded(int rows) {
    static std::map<int, Window*> windows;
    Window*& w = windows[rows];
    if (w == nullptr) {
        (void)Shapes();
        if (rows <= 10 * SiteCount()) (void)Redrawn(rows);
        if (rows == SiteCount()) (void)EntryShapes();
        w = new Window(rows);
    }
    return *w;
}

// The panes' pictures of a recorded drawing, and its shapes drawn straight
// on them pane by pane: every picture blank first (new ones), or only the
// totals' panes, which the program clears; panes that drew nothing are left
// alone.
struct Pictures {
    explicit Pictures(const RedrawShapes& shapes) : font("Arial") {
        for (const QSize& size : shapes.sizes) images.emplace_back(size, QImage::Format_RGB32);
        font.setPixelSize(11);
    }
    void Draw(const RedrawShapes& shapes, bool blankEvery) {
        for (std::size_t pane = 0; pane < images.size(); ++pane) {
            if (shapes.panes[pane].empty() && !blankEvery) continue;
            if (blankEvery || pane == 4 || pane == 5) images[pane].fill(Qt::white);
            QPainter p(&images[pane]);
            p.translate(0, -shapes.tops[pane]);
            p.setFont(font);
            DrawShapes(p, shapes.panes[pane]);
            p.end();
            benchmark::DoNotOptimize(images[pane].constBits());
        }
    }
    std::vector<QImage> images;
    QFont font;
};

// The plainest prediction of a site: four runs of daily steps over a season
// of 365 days with rain and refills, as predict:BM_PlainStepping500Sites.
int PlainPrediction(int site) {
    int irrigations = 0;
    for (int p = 0; p < 4; ++p) {
        double amount = 110 + site % 7;
        for (int day = 0; day < 365; ++day) {
            const double kc = 0.8 + 0.2 * ((day % 30) / 30.0);
            const double ks = amount > 95 ? 1.0 : 0.6 + 0.4 * (amount - 75) / 20;
            const double dwu = 6 * kc * ks;
            if (day % 12 == 3) amount += 8.0 + day % 5;
            if (amount - dwu <= 75) {
                amount = 130;
                ++irrigations;
            } else {
                amount -= dwu;
            }
        }
    }
    return irrigations;
}

// The floor of a first drawing: each row's plain prediction, then the
// redraw's shapes drawn straight on QImages of the panes' pictures. It
// leaves out reading the sites, the extra rows a prediction reads, saving
// its results and the cells' texts.
void BM_ScheduleFirstDrawFloor(benchmark::State& state) {
    Season();
    const int rows = static_cast<int>(state.range(0));
    (void)Loaded(rows);
    const RedrawShapes& shapes = Redrawn(rows);
    Pictures pictures(shapes);
    for (auto _ : state) {
        int irrigations = 0;
        for (int site = 0; site < rows; ++site) irrigations += PlainPrediction(site);
        benchmark::DoNotOptimize(irrigations);
        pictures.Draw(shapes, true);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ScheduleFirstDrawFloor)->Apply(TwoSizes)->Unit(benchmark::kMillisecond);

// The program's pointer as the program sets it on the screen (each change
// lets the display's waiting drawing through), its boxes answered as
// QuietUi answers them.
class ScreenPointerUi : public QtMessageUi {
public:
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        return (buttons & 7) == vbYesNo || (buttons & 7) == vbYesNoCancel ? vbYes : vbOK;
    }
    std::optional<std::string> InputText(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
};

constexpr int kWindowWidth = 1400;
constexpr int kWindowHeight = 900;

// A new user's date window, from the earliest latest reading to the next
// irrigation: the other benchmarks' windows choose their dates, and a choice
// is kept in the settings.
void NewUsersDateWindow() {
    SaveSharedSetting(keys::ScheduleFromDate, Variant(std::string(keys::ScheduleFromDate.defaultValue)));
    SaveSharedSetting(keys::ScheduleToDate, Variant(std::string(keys::ScheduleToDate.defaultValue)));
}

// The schedule window as a user opens it over every row of the farm: made
// and loaded (its controls and menus, the rows read, each predicted once,
// the rows in view drawn), sized, shown, made active and painted, with the
// program's own pointer and the date window the options hold.
void BM_ScheduleWindowOpened(benchmark::State& state) {
    Season();
    const int rows = static_cast<int>(state.range(0));
    if (!Seasons().Sites().FindRID(FirstSiteOf(rows), false)) std::abort();
    NewUsersDateWindow();
    Program().SetUi(std::make_unique<ScreenPointerUi>());
    const std::int64_t changes = SeasonFileChanges();
    std::int64_t predictions = 0;
    for (auto _ : state) {
        auto window = std::make_unique<frm_Schedule>();
        window->resize(kWindowWidth, kWindowHeight);
        window->show();
        window->Activate();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        if (window->Logic().RecordCount() != rows) state.SkipWithError("not every site listed");
        predictions = window->Logic().PredictionRuns();
        Figures(state, window->Logic());
        window->close();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    Program().SetUi(std::make_unique<ConsoleMessageUi>());
    state.counters["predictions_a_row"] = static_cast<double>(predictions) / rows;
    state.counters["rows_written_a_window"] =
        static_cast<double>(SeasonFileChanges() - changes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScheduleWindowOpened)->Arg(10 * SiteCount())->Unit(benchmark::kMillisecond);

// A drawing of that many rows in the date window the options hold, pane by
// pane.
const RedrawShapes& OpenedShapes(int rows) {
    static std::map<int, RedrawShapes> made;
    auto it = made.find(rows);
    if (it != made.end()) return it->second;
    RedrawShapes r;
    {
        Window recorded(rows, true, false);
        for (auto& surface : recorded.view.surfaces)
            static_cast<draw::RecordingSurface&>(*surface).Recorder().ClearLog();
        recorded.logic->RefreshAll();
        AddPanes(r, recorded.view);
    }
    return made.emplace(rows, std::move(r)).first->second;
}

// A plain window of the schedule's size painting the panes' pictures one
// under the other.
class PlainPanesWindow : public QWidget {
public:
    explicit PlainPanesWindow(const std::vector<QImage>& pictures) : pictures_(pictures) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        int y = 0;
        for (const QImage& picture : pictures_) {
            p.drawImage(0, y, picture);
            y += picture.height();
        }
    }

private:
    const std::vector<QImage>& pictures_;
};

// The floor of the window opened: each row's plain prediction, the same
// drawing's shapes straight on QImages, and a plain window of the same size
// shown, painting those pictures, and grabbed. It leaves out the window's
// controls and menus, reading the sites, the extra rows a prediction reads,
// comparing the results with those held and the cells' texts.
void BM_ScheduleWindowOpenedFloor(benchmark::State& state) {
    Season();
    const int rows = static_cast<int>(state.range(0));
    NewUsersDateWindow();
    const RedrawShapes& shapes = OpenedShapes(rows);
    Pictures pictures(shapes);
    for (auto _ : state) {
        int irrigations = 0;
        for (int site = 0; site < rows; ++site) irrigations += PlainPrediction(site);
        benchmark::DoNotOptimize(irrigations);
        pictures.Draw(shapes, true);
        auto window = std::make_unique<PlainPanesWindow>(pictures.images);
        window->resize(kWindowWidth, kWindowHeight);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ScheduleWindowOpenedFloor)->Arg(10 * SiteCount())->Unit(benchmark::kMillisecond);

// The floor of a redraw: the same shapes, pane by pane, drawn straight on
// QImages of the panes' pictures' sizes (the rows' panes' bands), with the
// fill of the totals' panes the program clears; it leaves out finding the
// rows in view, the cells' texts and the predictions' drawing arithmetic.
void BM_ScheduleRedrawFloor(benchmark::State& state) {
    Season();
    const int rows = static_cast<int>(state.range(0));
    (void)Loaded(rows);
    const RedrawShapes& shapes = Redrawn(rows);
    Pictures pictures(shapes);
    for (auto _ : state) {
        pictures.Draw(shapes, false);
    }
    if (shapes.count < static_cast<std::size_t>(rows)) state.SkipWithError("the redraw recorded too little");
    state.counters["shapes"] = static_cast<double>(shapes.count);
}
BENCHMARK(BM_ScheduleRedrawFloor)->Apply(TwoSizes)->Unit(benchmark::kMillisecond);

void BM_ScheduleDiagramShapesFloor(benchmark::State& state) {
    Season();
    const std::vector<Shape>& shapes = Shapes();
    ScheduleWindowLogic& w = OnScreenLayout();
    QImage image(std::max(1, w.fi_TotalWidth), std::max(1, w.RecordCount() * w.fl_RowHeight), QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font("Arial");
    font.setPixelSize(11);
    for (auto _ : state) {
        QPainter p(&image);
        p.setFont(font);
        DrawShapes(p, shapes);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_ScheduleDiagramShapesFloor)->Unit(benchmark::kMillisecond);

// The user steps between two rows: the old row and the new one are drawn
// again from their kept predictions.
void BM_ScheduleCurrentRecordChange(benchmark::State& state) {
    Season();
    ScheduleWindowLogic& w = *Loaded().logic;
    w.RefreshAll();
    const std::int64_t predictions = w.PredictionRuns();
    std::int32_t next = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.SetCurrentRecord(next));
        next = next == 2 ? 3 : 2;
    }
    if (w.CurrentRecord() != (next == 2 ? 3 : 2)) state.SkipWithError("the current row did not move");
    state.counters["predictions"] = static_cast<double>(w.PredictionRuns() - predictions);
}
BENCHMARK(BM_ScheduleCurrentRecordChange)->Unit(benchmark::kMillisecond);

// The user types an amount into the second row and leaves the box: the
// amount saved with its tick, the row predicted and drawn again, and the
// totals below the rows drawn again.
void BM_ScheduleSavedEntry(benchmark::State& state) {
    Season();
    ScheduleWindowLogic& w = *Loaded().logic;
    w.SetCurrentRecord(2);
    bool odd = false;
    for (auto _ : state) {
        state.PauseTiming();
        w.ConfigureDataEntry(2, w.fi_ScheduleAmtColumn);
        state.ResumeTiming();
        w.Txt_DataEntry_Change(w.fi_EntryBox, (odd = !odd) ? "25" : "30");
        w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
    }
    if (w.fb_EntryChanged) state.SkipWithError("the amount was not saved");
}
BENCHMARK(BM_ScheduleSavedEntry)->Unit(benchmark::kMillisecond);

// What a plain prediction of a row gives the site's record: each run's
// first irrigation (its day and the amount that fills again), the limits it
// kept and its daily use.
struct PlainRow {
    std::array<double, 3> date{}, amount{};
    double upper = 0, lower = 0, dwu = 0;
};

// The same four runs of daily steps as PlainPrediction, from the day given.
PlainRow PlainRowPrediction(int site, double day0) {
    PlainRow row;
    row.upper = 130;
    row.lower = 75;
    for (int p = 0; p < 4; ++p) {
        double amount = 110 + site % 7 + p;
        bool first = true;
        for (int day = 0; day < 365; ++day) {
            const double kc = 0.8 + 0.2 * ((day % 30) / 30.0);
            const double ks = amount > 95 ? 1.0 : 0.6 + 0.4 * (amount - 75) / 20;
            const double dwu = 6 * kc * ks;
            if (day % 12 == 3) amount += 8.0 + day % 5;
            if (amount - dwu <= row.lower) {
                if (first && p < 3) {
                    row.date[static_cast<std::size_t>(p)] = day0 + day;
                    row.amount[static_cast<std::size_t>(p)] = row.upper - amount + dwu;
                    first = false;
                }
                amount = row.upper;
            } else {
                amount -= dwu;
            }
            if (p == 0 && day == 0) row.dwu = dwu;
        }
    }
    return row;
}

// Its floor, in plain code: the amount and its tick written to the site's
// record, the row's plain prediction and its figures written there, each
// write committed as the season file is written (its synchronous level and
// journal), and the shapes the entry draws (its row, the totals cleared and
// drawn again) straight on QImages of the panes' sizes. It leaves out the
// site found and read, the amount's units, the extra rows a prediction
// reads and the cells' texts.
void BM_ScheduleSavedEntryFloor(benchmark::State& state) {
    Season();
    ScheduleWindowLogic& w = *Loaded().logic;
    const RedrawShapes& shapes = EntryShapes();
    Pictures pictures(shapes);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(Seasons().RDatabaseNameFull().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    Exec(db, "PRAGMA synchronous = NORMAL; PRAGMA journal_mode = DELETE");
    // The site's row and options, found before the timing.
    const long site = w.Record(2).SiteID;
    sqlite3_int64 rowid = 0;
    std::string options;
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, OPTIONS FROM SITES WHERE SITE = ?1", -1, &find, nullptr);
    sqlite3_bind_int64(find, 1, site);
    if (sqlite3_step(find) == SQLITE_ROW) {
        rowid = sqlite3_column_int64(find, 0);
        const unsigned char* text = sqlite3_column_text(find, 1);
        options = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(find);
    if (rowid == 0) state.SkipWithError("no site");
    options.resize(std::max<std::size_t>(options.size(), 70), 'G');
    options[51] = 'H';  // the amount is the user's
    const double day0 = storyEnd;
    sqlite3_stmt* entry = nullptr;
    sqlite3_stmt* figures = nullptr;
    sqlite3_prepare_v2(db, "UPDATE SITES SET SCHEDULEAMT = ?1, OPTIONS = ?2 WHERE rowid = ?3", -1, &entry, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE SITES SET SCHEDULEDATE = ?1, PPIAMT = ?2, PPIDATE = ?3, EPIAMT = ?4, EPIDATE = ?5, "
                       "GPIAMT = ?6, GPIDATE = ?7, UPPERAMT = ?8, LOWERAMT = ?9, SUPPERAMT = ?10, SLOWERAMT = ?11, "
                       "ScheduleDWU = ?12 WHERE rowid = ?13",
                       -1, &figures, nullptr);
    bool odd = false;
    long written = 0;
    for (auto _ : state) {
        sqlite3_bind_double(entry, 1, (odd = !odd) ? 25 : 30);
        sqlite3_bind_text(entry, 2, options.c_str(), static_cast<int>(options.size()), SQLITE_STATIC);
        sqlite3_bind_int64(entry, 3, rowid);
        if (sqlite3_step(entry) == SQLITE_DONE) written += sqlite3_changes(db);
        sqlite3_reset(entry);
        const PlainRow row = PlainRowPrediction(static_cast<int>(site), day0);
        const double values[] = {row.date[0], row.amount[0], row.date[0], row.amount[1], row.date[1], row.amount[2],
                                 row.date[2], row.upper,     row.lower,   row.upper,     row.lower,   row.dwu};
        for (int i = 0; i < 12; ++i) sqlite3_bind_double(figures, i + 1, values[i]);
        sqlite3_bind_int64(figures, 13, rowid);
        if (sqlite3_step(figures) == SQLITE_DONE) written += sqlite3_changes(db);
        sqlite3_reset(figures);
        pictures.Draw(shapes, false);
    }
    sqlite3_finalize(entry);
    sqlite3_finalize(figures);
    sqlite3_close(db);
    // Written behind the program's back, the sites query no longer stands
    // for the file, and every later save of the run would write its row
    // whatever it holds: the program reads the sites again, as after any
    // outside change it is told of.
    Seasons().Sites().RecordsChanged("bench");
    if (written != 2 * static_cast<long>(state.iterations())) state.SkipWithError("the rows were not written");
    if (shapes.count == 0) state.SkipWithError("the entry recorded nothing");
    state.counters["shapes"] = static_cast<double>(shapes.count);
}
BENCHMARK(BM_ScheduleSavedEntryFloor)->Unit(benchmark::kMillisecond);

// --- Output: the previewed pages and the web pages of the 200 sites -----------------

struct CountingOutbox : IOutbox {
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view name) override { names.emplace_back(name); }
    void AddEmail(long, long, std::string_view, std::string_view) override {}
    void AddSMS(long, long, std::string_view) override {}
    int FileCount() const override { return static_cast<int>(names.size()); }
    void DoSendFiles() override {}
    void ShowModal() override {}
    void SetUserCancel(bool) override {}
    std::vector<std::string> names;
};

// The farm of the season's sites, as the output dialog gives it.
std::string FarmOfSites(ScheduleWindowLogic& w) {
    Seasons().Sites().FindRID(w.Record(1).SiteID, false);
    return std::to_string(static_cast<long>(NumberOrZero(Seasons().Sites().Farm())));
}

void BM_SchedulePreviewPages(benchmark::State& state) {
    Season();
    ScheduleWindowLogic& w = *Loaded().logic;
    for (auto _ : state) w.PrintReport(0, kOutputPreview);
    state.counters["pages"] = w.PreviewPageCount();
    state.counters["rows"] = w.RecordCount();
}
BENCHMARK(BM_SchedulePreviewPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The summary styles over 180 days (a period a day), the window's own 60
// days given back after.
struct SummaryWindow {
    SummaryWindow(Window& w, int style) : window(w), on(style == 1 || style == 2) {
        if (on) w.options.SetDate(1, storyEnd + 170);
    }
    ~SummaryWindow() {
        if (on) window.options.SetDate(1, storyEnd + 50);
    }
    SummaryWindow(const SummaryWindow&) = delete;
    SummaryWindow& operator=(const SummaryWindow&) = delete;
    Window& window;
    bool on;
};

// Styles 1 and 2, or 4 for all three styles one after the other.
int WebRun(ScheduleWindowLogic& w, int style, const std::string& farm) {
    int files = 0;
    if (style == 4) {
        for (int s : {0, 1, 2}) files += w.WebReport(s, farm);
    } else {
        files = w.WebReport(style, farm);
    }
    return files;
}

// The pictures of a web run; the files the outbox was given.
int Pictures(const std::vector<std::string>& names) {
    return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    }));
}

void BM_ScheduleWebPages(benchmark::State& state) {
    Season();
    ScheduleWindowLogic& w = *Loaded().logic;
    const SummaryWindow days(Loaded(), static_cast<int>(state.range(0)));
    const std::string farm = FarmOfSites(w);
    CountingOutbox outbox;
    Outbox() = &outbox;
    int files = 0;
    for (auto _ : state) {
        outbox.names.clear();
        files = WebRun(w, static_cast<int>(state.range(0)), farm);
    }
    Outbox() = nullptr;
    const int pictures = Pictures(outbox.names);
    // The summaries are tables; the diagram style (in all three) has a
    // picture a row.
    if (files < 1) state.SkipWithError("no page was written");
    if (state.range(0) == 4 && pictures < w.RecordCount())
        state.SkipWithError("the pages were written without their pictures");
    state.counters["files"] = files;
    state.counters["pictures"] = pictures;
    state.counters["periods"] = w.Gains().PeriodsCount();
    state.counters["rows"] = w.RecordCount();
}
BENCHMARK(BM_ScheduleWebPages)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same pictures saved with QImage::save and the same pages
// written with std::ofstream.
void BM_ScheduleWebPagesFloor(benchmark::State& state) {
    Season();
    ScheduleWindowLogic& w = *Loaded().logic;
    const SummaryWindow days(Loaded(), static_cast<int>(state.range(0)));
    CountingOutbox outbox;
    Outbox() = &outbox;
    WebRun(w, static_cast<int>(state.range(0)), FarmOfSites(w));
    Outbox() = nullptr;
    std::vector<std::pair<std::string, QImage>> pictures;
    std::vector<std::pair<std::string, std::string>> pages;
    for (const std::string& name : outbox.names) {
        const std::string path = w.fs_LocalDataRoot + name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
            pictures.emplace_back(path, QImage(QString::fromStdString(path)));
        } else {
            std::ifstream in(path, std::ios::binary);
            pages.emplace_back(path, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    for (auto _ : state) {
        for (const auto& [path, image] : pictures) image.save(QString::fromStdString(path), "PNG");
        for (const auto& [path, text] : pages) std::ofstream(path, std::ios::binary) << text;
    }
    state.counters["files"] = static_cast<double>(outbox.names.size());
}
BENCHMARK(BM_ScheduleWebPagesFloor)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
