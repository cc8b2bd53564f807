// The report designer's Preview over every site of a season of 5,000 sites,
// offscreen: the season made as the demonstration's is, its twelve sites
// copied with plain SQLite up to 5,000 (each copy on its original's farm and
// reading its original's readings table), the shipped "Soil water" report
// (site, name and soil water a row) over "All" sites. Measured from the press
// of Preview to the preview window showing its first page, beside the
// plainest code doing the same work: the first page's sites read with the
// sqlite3 C API in the report's order, their rows painted with QPainter on
// a page-sized image and shown in a plain dialog.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "bench_support.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "demo/demo_site_pass.h"
#include "draw/printer_keeper.h"
#include "draw/ui/frm_preview_reports.h"
#include "qt_demo_season.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"

namespace {

using namespace terva;

constexpr int kSites = 5000;
// A4 at the screen's 96 dots an inch, as the preview's page is.
constexpr int kPageWidth = 794;
constexpr int kPageHeight = 1123;

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error != nullptr ? error : "?");
        std::abort();
    }
}

struct Files {
    std::string season;
};

const Files& Season() {
    static const Files files = [] {
        bench::StartOnDemoSeason(std::make_unique<bench::QuietUi>());
        // The offscreen platform warns of every dialog shown, a line an iteration.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (!text.contains("propagateSizeHints")) std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        Files f{Seasons().RDatabaseNameFull()};
        sqlite3* db = nullptr;
        if (sqlite3_open(f.season.c_str(), &db) != SQLITE_OK) std::abort();
        Exec(db, "BEGIN");
        bench::CopyDemoSites(db, kSites, 1, 100);
        Exec(db, "COMMIT");
        sqlite3_close(db);
        if (!Seasons().RefreshSites()) std::abort();
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        return f;
    }();
    return files;
}

// Closes the modal window `open` finds once `shown` says its first page is
// there, looked at from the window's own event loop; the timing stops
// there, and the window's closing is not timed.
void CloseWhenShown(benchmark::State& state, std::function<QDialog*()> open, std::function<bool(QDialog&)> shown) {
    auto* look = new QTimer;
    QObject::connect(look, &QTimer::timeout, [&state, look, open, shown] {
        QDialog* dialog = open();
        if (dialog == nullptr || !shown(*dialog)) return;
        state.PauseTiming();
        look->stop();
        look->deleteLater();
        dialog->reject();
    });
    look->start(0);
}

// The page and its window drawn, the run of pages over.
bool FirstPageShown(frm_Export& w, QDialog& dialog) {
    auto* preview = qobject_cast<Frm_PreviewReports*>(&dialog);
    return preview != nullptr && w.Logic().Writer().Run().ActiveRun == 0 && w.Logic().Writer().PageDrawn() &&
           !preview->Pic_Preview->pixmap().isNull();
}

void BM_PreviewAllSites(benchmark::State& state) {
    Season();
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(900, 620);
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    w.Opt_WhichSite[0]->click();
    QApplication::processEvents();
    for (auto _ : state) {
        CloseWhenShown(
            state, [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
            [&w](QDialog& dialog) { return FirstPageShown(w, dialog); });
        w.cmd_Preview->click();
        QApplication::processEvents();
        if (w.Logic().Writer().Run().PageNumber != 1) state.SkipWithError("not on page 1");
        state.ResumeTiming();
    }
    if (Seasons().BigLoopCount() != kSites) state.SkipWithError("not every site");
    w.close();
    QApplication::processEvents();
}
BENCHMARK(BM_PreviewAllSites)->Unit(benchmark::kMillisecond);

// The first page of the same report: the title, the headings and a row a
// site in the report's order (by site) until the page is full.
QImage PlainFirstPage() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Season().season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT SITE, NAME, CRNTAMT FROM SITES ORDER BY SITE", -1, &st, nullptr);
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        const double perCm = kPageWidth / 21.0;
        auto cm = [perCm](double v) { return static_cast<int>(v * perCm); };
        p.setFont(QFont("Arial", 14));
        p.drawText(QRect(cm(2), cm(2), cm(12), cm(0.8)), "Soil water 1 Jan 2027");
        p.setFont(QFont("Arial", 10));
        double y = 2.8;
        const char* headings[] = {"Site", "Name", "Soil water"};
        const double x[] = {2, 3.5, 8.5, 11};
        for (int c = 0; c < 3; ++c) p.drawText(QRect(cm(x[c]), cm(y), cm(x[c + 1] - x[c]), cm(0.5)), headings[c]);
        p.drawLine(cm(2), cm(y), cm(11), cm(y));
        y += 0.6;
        while (y + 0.6 < 29.7 - 2 && sqlite3_step(st) == SQLITE_ROW) {
            p.drawText(QRect(cm(x[0]), cm(y), cm(1.5), cm(0.5)), QString::number(sqlite3_column_int(st, 0)));
            p.drawText(QRect(cm(x[1]), cm(y), cm(5), cm(0.5)),
                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            p.drawText(QRect(cm(x[2]), cm(y), cm(2.5), cm(0.5)), Qt::AlignRight,
                       QString::number(sqlite3_column_double(st, 2), 'f', 1));
            p.drawLine(cm(2), cm(y), cm(11), cm(y));
            y += 0.6;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
}

void BM_PreviewAllSitesFloor(benchmark::State& state) {
    Season();
    QWidget owner;
    owner.resize(900, 620);
    owner.show();
    QApplication::processEvents();
    for (auto _ : state) {
        auto dialog = std::make_unique<QDialog>(&owner);
        auto* layout = new QVBoxLayout(dialog.get());
        auto* close = new QPushButton("Close", dialog.get());
        auto* page = new QLabel(dialog.get());
        layout->addWidget(close);
        layout->addWidget(page, 1);
        dialog->setWindowState(Qt::WindowMaximized);
        QObject::connect(close, &QPushButton::clicked, dialog.get(), &QDialog::reject);
        QDialog* shown = dialog.get();
        CloseWhenShown(
            state, [shown] { return shown->isVisible() ? shown : nullptr; },
            [page](QDialog&) { return !page->pixmap().isNull(); });
        page->setPixmap(QPixmap::fromImage(PlainFirstPage()));
        dialog->exec();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewAllSitesFloor)->Unit(benchmark::kMillisecond);

}  // namespace
