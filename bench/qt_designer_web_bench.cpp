// The report designer's Build Web over a season of 5,000 sites, offscreen,
// as a consultant presses it: a season made as the demonstration's is, its
// twelve sites copied with plain SQLite to 5,000 in their growers, the
// shipped "Soil water" report over all sites with its web page ticked, from
// the press to the offer to send (declined). Beside its floor: the same
// sites and their readings read with straight SQL and the same page written
// synced, the plainest way.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "bench_support.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/outbox_service.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "demo/demo_site_pass.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_image_codec.h"
#include "qt_demo_season.h"
#include "report_fixture.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/ui/qt_batch_progress.h"

namespace {

using namespace terva;
namespace fs = std::filesystem;

constexpr int kSites = 5000;

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error != nullptr ? error : "?");
        std::abort();
    }
}

// No to the offer to send, OK to every other box, nothing shown.
class DecliningUi : public IMessageUi {
public:
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        return (buttons & 7) == vbYesNo || (buttons & 7) == vbYesNoCancel ? vbNo : vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

const std::string& Season() {
    static const std::string home = [] {
        const std::string h = bench::StartOnDemoSeason(std::make_unique<DecliningUi>());
        sqlite3* db = nullptr;
        if (sqlite3_open(Seasons().RDatabaseNameFull().c_str(), &db) != SQLITE_OK) std::abort();
        Exec(db, "BEGIN");
        bench::CopyDemoSites(db, kSites, 0, 13);
        Exec(db, "COMMIT");
        sqlite3_close(db);
        if (!Seasons().RefreshSites()) std::abort();
        // The program lets events through at each site of a batch.
        InstallBatchEventPump(Seasons());
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        return h;
    }();
    return home;
}

QString Shown(QString caption) { return caption.remove('&'); }

// "All" of the "Which Sites" box, as a user presses it.
void PressAllSites(frm_Export& w) {
    for (QGroupBox* box : w.findChildren<QGroupBox*>()) {
        if (Shown(box->title()) != "Which Sites") continue;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
            if (Shown(b->text()) == "All") {
                b->click();
                return;
            }
        }
    }
    std::abort();
}

void BM_DesignerBuildWeb5000(benchmark::State& state) {
    Season();
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    PressAllSites(w);
    QCheckBox* page = w.chk_Web[static_cast<std::size_t>(web_output::WebPages)];
    page->setChecked(false);
    page->setChecked(true);
    QApplication::processEvents();
    const std::string root = w.Logic().Definition().LocalDataRoot;
    static int done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fs::exists(root)) fs::rename(root, root + ".aside" + std::to_string(++done));
        TheOutbox().Files().clear();
        TheOutbox().Emails().clear();
        state.ResumeTiming();
        w.Cmd_BuildWeb->click();
        QApplication::processEvents();
    }
    // A row a site on the one page, every time.
    const std::string written = bench::ReadBytes(WithTrailingSlash(root) + "soil-water.htm");
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = written.find("<tr id=\"site", at)) != std::string::npos; ++at) ++rows;
    if (rows != kSites) state.SkipWithError("not every site's row was written");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["queued"] = static_cast<double>(TheOutbox().Files().size());
    w.close();
}
BENCHMARK(BM_DesignerBuildWeb5000)->Unit(benchmark::kMillisecond);
// The plainest build of the same page: the sites read in the report's order
// and each site's readings and fixed rows read once with straight SQL, as the
// batch loads them, then the page of a row a site, its style sheet and script
// written synced.
void BM_DesignerBuildWeb5000Floor(benchmark::State& state) {
    const std::string season = Season() + "2025DATA.MDB";
    const std::string root = Season() + "floor/";
    static int done = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fs::exists(root)) fs::rename(root, Season() + "floor.aside" + std::to_string(++done));
        state.ResumeTiming();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(season.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
        auto prepare = [db](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
            return st;
        };
        std::string page = "<!DOCTYPE HTML>\n<html><head><title>soil-water</title></head><body>\n<table>\n";
        sqlite3_stmt* sites = prepare("SELECT SITE, NAME, CRNTAMT, [FROM] FROM SITES ORDER BY SITE");
        rows = 0;
        char amount[32];
        while (sqlite3_step(sites) == SQLITE_ROW) {
            const std::string site = std::to_string(sqlite3_column_int(sites, 0));
            const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(sites, 3));
            for (const char* which : {"TYPE > 0 ORDER BY DATE", "TYPE < 0"}) {
                sqlite3_stmt* readings = prepare("SELECT * FROM [" + table + "] WHERE " + which);
                while (sqlite3_step(readings) == SQLITE_ROW) ++rows;
                sqlite3_finalize(readings);
            }
            std::snprintf(amount, sizeof amount, "%.1f", sqlite3_column_double(sites, 2));
            page += " <tr id=\"site" + site + "\" class=\"evenrow\">\n  <td class=\"left\">" + site +
                    "</td>\n  <td class=\"left\">" + reinterpret_cast<const char*>(sqlite3_column_text(sites, 1)) +
                    "</td>\n  <td class=\"right\">" + amount + "</td>\n </tr>\n";
        }
        sqlite3_finalize(sites);
        sqlite3_close(db);
        page += "</table>\n</body></html>\n";
        fs::create_directories(root);
        bench::WriteSynced(root, "soil-water.htm", page);
        bench::WriteSynced(root, "terva.css", "body { font-family: sans-serif; }\n");
        bench::WriteSynced(root, "terva.js", "// the site script\n");
    }
    state.counters["readings"] = static_cast<double>(rows);
}
BENCHMARK(BM_DesignerBuildWeb5000Floor)->Unit(benchmark::kMillisecond);

}  // namespace
