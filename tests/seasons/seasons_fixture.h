/*
 * Builds the files a season test needs and opens the register on them. SetUp makes the shared
 * files and the register's own, with two farms and no seasons; a test then adds seasons and
 * datafiles and calls Open. A season row and its datafile are made separately, so a test can have
 * one without the other.
 */
#pragma once
// An all-seasons file with its shared files (groups, crops) and season
// datafiles in the test's program folder, built from the table definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "db/data_hooks.h"
#include "db/db_fixture.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"

namespace terva::test {

struct SiteRow {
    long site;
    std::string name;
    long farm;
    // Left empty, it is stored as NULL and not as empty text.
    std::string options = {};
    long crop = 0;
    bool selected = false;
};

class SeasonsTest : public DbTest {
protected:
    void SetUp() override {
        SystemOptions().dataFolder = program.Home();
        // The hooks are reset before and after each test so that none set by one test reaches the
        // next.
        ResetHooks();
        Shared("VQLOCAL.MDB", {"GROUPNAMES", "GROUPITEMS"});
        Shared("CROPS.MDB", {"CROPS"});
        all = Shared("ALLSEAS.MDB", {"YEARS", "FARMS"});
        Run(all, "INSERT INTO FARMS (ID, FarmName, Folder) VALUES (8, 'Hill', NULL), (9, 'Vale', 'vale-dir')");
    }
    void TearDown() override {
        ResetHooks();
        CloseAllDatabases();
    }

    // A file with its tables made from their definitions.
    std::string Shared(const std::string& name, std::initializer_list<const char*> tables) {
        const std::string path = program.Home() + name;
        for (const char* table : tables) {
            // SITES is the one table whose definition file is not named after it.
            const std::string def = std::string(table) == "SITES" ? "SITES2.DEF" : std::string(table) + ".DEF";
            EXPECT_TRUE(CheckTableAndDatabase(table, def, path)) << table;
        }
        return path;
    }

    // A failed ASSERT here leaves Run but not the calling test, which goes on with the failure
    // recorded.
    void Run(const std::string& file, const std::string& sql) { ASSERT_TRUE(DoActionQuery(sql, file)) << sql; }

    // The season number is 2000 plus the ID, so season 3 has 2003. Values go into the SQL as they
    // are, so a name must not hold a single quote.
    void AddSeason(long id, const std::string& name, const std::string& file) {
        Run(all, "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" + std::to_string(id) + ", '" +
                     std::to_string(2000 + id) + "', '" + name + "', '" + file + "')");
    }

    // A season datafile with its sites.
    std::string SeasonFile(const std::string& name, const std::vector<SiteRow>& sites) {
        const std::string path = Shared(name, {"SITES", "SCHEDULE", "SCHDETAIL"});
        for (const auto& s : sites) {
            // The readings table is named after the site: site 2 gets R2.
            Run(path, "INSERT INTO SITES (SITE, NAME, FARM, CropNum, SELECTED, [FROM], OPTIONS) VALUES (" +
                          std::to_string(s.site) + ", '" + s.name + "', " + std::to_string(s.farm) + ", " +
                          std::to_string(s.crop) + ", " + (s.selected ? "True" : "False") + ", 'R" +
                          std::to_string(s.site) + "', " + (s.options.empty() ? "NULL" : "'" + s.options + "'") + ")");
        }
        return path;
    }

    // Opens the all-seasons file and the sites of a season.
    bool Open(long season = 0) {
        Seasons().SetDatabaseName(all);
        if (!Seasons().RefreshSeasons()) return false;
        if (season > 0 && !Seasons().FindRID(season)) return false;
        return Seasons().RefreshSites();
    }

    std::string all;
};

}  // namespace terva::test
