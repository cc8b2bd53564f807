#pragma once
// The demonstration season made in a fresh program folder, for the
// benchmarks that open the real windows over it offscreen, and its sites
// copied with plain SQLite into a season of thousands.
#include <QApplication>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "bench_support.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "demo/demo_site_pass.h"
#include "seasons/seasons.h"

namespace terva::bench {

// Starts the toolkit offscreen and the program in a new folder on the
// demonstration season, its trace quiet and its boxes answered by `ui`;
// answers the folder, ending in "/".
inline std::string StartOnDemoSeason(std::unique_ptr<IMessageUi> ui) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: destroyed among the statics at exit,
    // it takes the pointing device the windows made with it after the
    // toolkit's own statics have gone.
    new QApplication(argc, argv);
    const std::string home = FreshFolder() + "/";
    StartProgram(home).SetTraceSink(std::make_unique<QuietTrace>());
    Program().SetUi(std::move(ui));
    if (InstallResources(home, ResourcesFolder()) < 0) std::abort();
    demo::DemoDescription d;
    std::string error;
    demo::DemoResult result;
    if (!demo::ReadDemoDescription(demo::ShippedDemoDescription(), d, error) ||
        !demo::GenerateDemo(d, demo::ProgramSitePass(), result, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    Seasons().SetDatabaseName(AppFullPath(demo::kAllSeasonsFile));
    if (!Seasons().RefreshSeasons()) std::abort();
    return home;
}

// The demonstration's twelve sites copied until SITES holds `total`: copy i,
// counted from `first`, is numbered `base` + i and named "Block <number>",
// and is site 1 + i % 12 of the twelve, reading its readings table.
inline void CopyDemoSites(sqlite3* db, int total, int first, int base) {
    std::string names, values;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(SITES)", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string c = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        std::string value = "s.\"" + c + "\"";
        if (c == "SITE") value = std::to_string(base) + " + n.i";
        if (c == "NAME") value = "'Block ' || (" + std::to_string(base) + " + n.i)";
        names += (names.empty() ? "\"" : ", \"") + c + "\"";
        values += (values.empty() ? "" : ", ") + value;
    }
    sqlite3_finalize(st);
    const std::string from = std::to_string(first);
    const std::string copy = "WITH RECURSIVE n(i) AS (SELECT " + from + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             from + " - 1 + " + std::to_string(total) +
                             " - (SELECT COUNT(*) FROM SITES)) INSERT INTO SITES (" + names + ") SELECT " + values +
                             " FROM n JOIN SITES s ON s.SITE = 1 + n.i % 12";
    char* error = nullptr;
    if (sqlite3_exec(db, copy.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error != nullptr ? error : "?");
        std::abort();
    }
}

}  // namespace terva::bench
