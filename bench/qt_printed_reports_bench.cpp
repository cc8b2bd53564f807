// Printed reports of 300 sites, each beside the plainest code doing the same
// work: the preview's "Next" to page 40 (every page before it is laid out
// again) against painting the same 40 pages' texts and boxes straight onto
// an image, and the whole report with a gauge per site printed to PDF
// against painting the same pages, with a plain gauge a site, into a PDF file.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/ui/qt_printer_keeper.h"
#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"
#include "reports/report_writer.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"
#include "support/scripted_dialogs.h"

namespace {

// At seven a page, 300 sites fill 43 pages, the last with six, so page 40 exists and is full.
constexpr int kSites = 300;
constexpr int kPageWanted = 40;
// Bands in centimetres: seven details of 3 cm between a 2 cm header and a
// 1 cm footer on A4 with 2.5 cm margins.
constexpr double kHeader = 2.0;
// A4 less its margins leaves 24.7 cm, and less header and footer 21.7 cm: seven details take 21 cm
// and an eighth does not fit.
constexpr double kDetail = 3.0;
constexpr int kPerPage = 7;

// File names are appended to the folder with no separator between, so it must end with one.
struct Fixture {
    std::string folder;
    std::string season;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Builds the season database at the first call and hands the same fixture to all four benchmarks.
// The index file and the season's tables must be filled before the refreshes at the end read them.
const Fixture& Files() {
    static Fixture fixture = [] {
        terva::bench::NeedQtApplication();
        Fixture f;
        f.folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        // The temporary stream closes at the end of this statement, so the copy is complete before
        // the codes are loaded.
        std::ofstream(f.folder + "OPCODES2.TXT") << ReadBytes(std::string(TERVA_RESOURCES_DIR) + "/OPCODES2.TXT");
        terva::LoadAlignCodes();
        auto all = terva::bench::OpenOrStop(f.folder + "ALLSEAS.MDB");
        all->Exec("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'One', 'S1.MDB')");
        f.season = f.folder + "S1.MDB";
        terva::bench::SeasonTables(f.season);
        // Amounts run from 150 to 349 against a refill of 200 and a full of 340, so the gauges
        // show sites below refill, between the two and above full.
        terva::bench::OpenOrStop(f.season)->Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSites) +
            ") INSERT INTO SITES (SITE, NAME, FARM, SELECTED, [FROM], FULL, CRNTAMT, REFILL, PWP) SELECT i,"
            " 'Site ' || i, 1, 0, 'R' || i, 340, 150 + i % 200, 200, 160 FROM n");
        terva::Seasons().SetDatabaseName(f.folder + "ALLSEAS.MDB");
        // Stops the program if a step fails, since a report without sites would give a meaningless
        // time.
        if (!terva::Seasons().RefreshSeasons() || !terva::Seasons().FindRID(1) || !terva::Seasons().RefreshSites()) {
            std::abort();
        }
        return f;
    }();
    return fixture;
}

void AddItem(terva::ReportWriter& w, int section, int opCode, const std::string& source, float x1, float y1, float x2,
             float y2) {
    w.AddPrintObject();
    // Items count from 1, so after the add the new one sits at ItemCount; it is reset before its
    // fields are filled.
    terva::ReportItem& item = w.Definition().Item(w.Definition().ItemCount);
    item = terva::ReportItem{};
    item.Active = true;
    item.Section = section;
    item.OpCode = opCode;
    item.Source = source;
    item.Options = terva::kDefaultItemOptions;
    item.X1 = x1;
    item.Y1 = y1;
    item.X2 = x2;
    item.Y2 = y2;
}

// Each site's name and amount in a box, with its gauge when asked.
void SiteReport(terva::ReportWriter& w, bool gauges) {
    using namespace terva::report_section;
    terva::ReportDefinition& d = w.Definition();
    d.RecordSourceType = 1;
    d.WhichSeason = 2;
    d.FontName = "Arial";
    d.FontSize = "10";
    // Switches all sections off first, so that just the three bands below take up room on the
    // page.
    for (int n = 1; n <= terva::kReportSections; ++n) d.Section(n).Active = false;
    for (auto [section, height] :
         {std::pair{PageHeader, kHeader}, std::pair{Detail, kDetail}, std::pair{PageFooter, 1.0}}) {
        d.Section(section).Active = true;
        d.Section(section).Height = static_cast<float>(height);
    }
    // Positions are centimetres within the band. PaintPages repeats them as numbers of its own, so
    // a change here needs the same change there to keep the two comparable.
    AddItem(w, PageHeader, 21, "Soil water by site", 0, 0.2F, 12, 1.2F);
    AddItem(w, Detail, 21, "%NAME%", 0.5F, 0.3F, 8, 1.0F);
    AddItem(w, Detail, 22, "CRNTAMT", 8, 0.3F, 11, 1.0F);
    AddItem(w, Detail, 31, "", 0, 0.1F, 16, 2.9F);
    if (gauges) AddItem(w, Detail, 36, "", 13, 0.2F, 14.5F, 2.8F);
    AddItem(w, PageFooter, 21, "Page %PAGE%", 0, 0.2F, 5, 0.8F);
}

// The floor's pages: texts and boxes of every site, painted in place, with a
// gauge filled to the site's water when asked.
void PaintPages(QPainter& p, double dotsPerCm, int pages, sqlite3_stmt* st, bool gauges = false) {
    // Cuts to whole dots: 2.5 cm is 94 dots at 96 dpi and 590 at 600 dpi.
    auto cm = [dotsPerCm](double v) { return static_cast<int>(v * dotsPerCm); };
    const double left = 2.5;
    const double top = 2.5;
    for (int page = 1; page <= pages; ++page) {
        p.drawText(QRect(cm(left), cm(top + 0.2), cm(12), cm(1)), "Soil water by site");
        // The row is tested before the step, so a full page does not consume a site; the statement
        // stays where it is and the next page goes on from there.
        for (int row = 0; row < kPerPage && sqlite3_step(st) == SQLITE_ROW; ++row) {
            const double y = top + kHeader + row * kDetail;
            p.drawText(QRect(cm(left + 0.5), cm(y + 0.3), cm(7.5), cm(0.7)),
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            p.drawText(QRect(cm(left + 8), cm(y + 0.3), cm(3), cm(0.7)),
                       QString::number(sqlite3_column_double(st, 1), 'f', 1));
            p.drawRect(QRect(cm(left), cm(y + 0.1), cm(16), cm(2.8)));
            if (gauges) {
                const QRect gauge(cm(left + 13), cm(y + 0.2), cm(1.5), cm(2.6));
                const double full = sqlite3_column_double(st, 2);
                // A full of zero gives an empty gauge instead of a division by zero, and an amount
                // of 349 against 340 is held at 1.
                const double level = full > 0 ? std::clamp(sqlite3_column_double(st, 1) / full, 0.0, 1.0) : 0.0;
                const int filled = static_cast<int>(level * gauge.height());
                // Moves the top edge down and keeps the bottom, so the gauge fills from below: at
                // level 0.5 and a height of 614 dots the lower 307 are painted.
                p.fillRect(gauge.adjusted(0, gauge.height() - filled, 0, 0),
                           sqlite3_column_double(st, 1) < sqlite3_column_double(st, 3) ? Qt::red : Qt::blue);
                p.drawRect(gauge);
            }
        }
        // The 1 cm footer begins 23.7 cm below the top margin, and its text 0.2 cm further down.
        p.drawText(QRect(cm(left), cm(top + 23.9), cm(5), cm(0.6)), QString("Page %1").arg(page));
    }
}

// The caller owns both the statement and the connection, and must finalize the first before
// closing the second. PaintPages reads the columns by number, so their order in the query matters.
sqlite3_stmt* Sites(sqlite3*& db) {
    sqlite3_open_v2(Files().season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT NAME, CRNTAMT, FULL, REFILL FROM SITES ORDER BY SITE", -1, &st, nullptr);
    return st;
}

void BM_PreviewNextToPage40(benchmark::State& state) {
    Files();
    terva::SetPrinterKeeper(nullptr);
    terva::ReportWriter writer;
    SiteReport(writer, false);
    for (auto _ : state) {
        terva::draw::QtImageSurface page("Pic_HiddenPicture", 794, 1123);
        // The print below moves on to page 40, so the number is set back to 39 in each round.
        writer.Run().PageNumber = kPageWanted - 1;
        writer.PrintReport(page, 3, 3);
        if (writer.Run().PageNumber != kPageWanted) state.SkipWithError("not on page 40");
        benchmark::DoNotOptimize(page.Image().constBits());
    }
}
BENCHMARK(BM_PreviewNextToPage40)->Unit(benchmark::kMillisecond);

void BM_PreviewNextToPage40Floor(benchmark::State& state) {
    Files();
    for (auto _ : state) {
        QImage image(794, 1123, QImage::Format_RGB32);
        sqlite3* db = nullptr;
        // Opened inside the loop, so that reading the sites counts in the floor's time too.
        sqlite3_stmt* st = Sites(db);
        for (int page = 1; page <= kPageWanted; ++page) {
            image.fill(Qt::white);
            QPainter p(&image);
            // Asks for one page at a time, since the image is cleared between pages; the shared
            // statement carries the place in the list.
            PaintPages(p, 96 / 2.54, 1, st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreviewNextToPage40Floor)->Unit(benchmark::kMillisecond);

void BM_PrintWithGaugesToPdf(benchmark::State& state) {
    const Fixture& f = Files();
    const std::string pdf = f.folder + "report.pdf";
    terva::SetPrinterKeeper(
        std::make_unique<terva::QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", pdf}}));
    // The name must match the one given to the keeper above and the one in the dialog's answer
    // below.
    terva::ProgramPrinter().SetPrinter("Terva-PDF");
    terva::ReportWriter writer;
    SiteReport(writer, true);
    terva::test::ScriptedDialogs dialogs;
    terva::draw::QtImageSurface unused("Pic_Preview", 10, 10);
    for (auto _ : state) {
        terva::test::DialogAnswer answer;
        terva::PrinterDialogSettings chosen;
        chosen.deviceName = "Terva-PDF";
        answer.printer = chosen;
        // One answer is queued for each round's print.
        dialogs.answers.push_back(answer);
        writer.PrintReport(unused, 0, 1);
        if (writer.Run().RunError || writer.Run().TotalPages < 40) state.SkipWithError("not printed");
    }
    // The printer is released before its keeper is taken away.
    terva::ReleaseProgramPrinter();
    terva::SetPrinterKeeper(nullptr);
}
BENCHMARK(BM_PrintWithGaugesToPdf)->Unit(benchmark::kMillisecond);

void BM_PrintWithGaugesToPdfFloor(benchmark::State& state) {
    const Fixture& f = Files();
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(f.folder + "floor.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Must agree with the 600 / 2.54 dots per centimetre passed to PaintPages, or the layout
        // would not fit the page.
        writer.setResolution(600);
        QPainter p(&writer);
        sqlite3* db = nullptr;
        sqlite3_stmt* st = Sites(db);
        // Rounds up: (300 + 6) / 7 gives 43, so the last six sites get a page.
        const int pages = (kSites + kPerPage - 1) / kPerPage;
        for (int page = 1; page <= pages; ++page) {
            // The writer already starts on a first page; calling newPage for it too would leave a
            // blank one in front.
            if (page > 1) writer.newPage();
            PaintPages(p, 600 / 2.54, 1, st, true);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_PrintWithGaugesToPdfFloor)->Unit(benchmark::kMillisecond);

}  // namespace
