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
#include "support/demo_site_copies.h"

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

// The demonstration's twelve sites copied until SITES holds `total`
// (test::CopyDemoSites); a failure ends the benchmark.
inline void CopyDemoSites(sqlite3* db, int total, int first, int base) {
    const std::string reason = test::CopyDemoSites(db, total, first, base);
    if (!reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::abort();
    }
}

}  // namespace terva::bench
