#pragma once
// The demonstration season as a first start leaves it: its files made, the
// register read and bound as the program's own, without the main window. For
// tests of a window or a run that works on that season.
#include <filesystem>
#include <string>

#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "draw/styles/plot_styles.h"
#include "options/graph_options.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"

namespace terva::test {

// False when the season could not be made or read.
inline bool OpenTheDemoSeason() {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    if (!demo::InstallDemoSeason()) return false;
    Seasons().SetDatabaseName(AppFullPath(demo::kAllSeasonsFile));
    if (!Seasons().RefreshSeasons() || !Seasons().RefreshSites()) return false;
    BindProgramSeasonRegister();
    return true;
}

// The same with the program's resources installed in home and the code
// tables, units and plot styles read, as a first start of the program does.
inline bool StartOnTheDemoSeason(const std::string& home) {
    if (InstallResources(home, ResourcesFolder()) < 0 || !OpenTheDemoSeason()) return false;
    LoadAlignCodes();
    LoadFormatCodes();
    InitialiseUnits();
    return PlotStyles().Initialise();
}

}  // namespace terva::test
