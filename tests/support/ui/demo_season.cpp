#include "support/ui/demo_season.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"

namespace terva::test {

bool UseDemoSeason(TestProgram& program) {
    namespace fs = std::filesystem;
    for (const char* file : {"ALLSEAS.MDB", "2025DATA.MDB", "CROPS.MDB", "VQLOCAL.MDB"}) {
        std::error_code ec;
        fs::copy_file(fs::path(TERVA_DEMO_SET) / file, fs::path(program.Home()) / file,
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            ADD_FAILURE() << "no demonstration file " << file << " in " << TERVA_DEMO_SET << ": " << ec.message();
            return false;
        }
    }
    CSeasons& seasons = Seasons();
    seasons.SetDatabaseName(program.Home() + "ALLSEAS.MDB");
    if (!seasons.RefreshSeasons() || !seasons.RefreshSites()) {
        ADD_FAILURE() << "the demonstration season does not open";
        return false;
    }
    return true;
}

}  // namespace terva::test
