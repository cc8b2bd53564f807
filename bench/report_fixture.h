#pragma once
// What the report benchmarks share: the program started with the operation
// codes, one season of numbered sites made current, and a file's bytes.
#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"

namespace terva::bench {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ReportSeason {
    std::string folder;  // ends in "/"
    std::string season;  // the season file
};

// A new program folder whose all-seasons file lists season 1, "S1.MDB", of
// sites 1 to sites named "Site n"; farmSql gives a site's farm from i.
inline ReportSeason StartReportSeason(int sites, const std::string& farmSql) {
    ReportSeason r;
    r.folder = StartSeasonsFolder();
    Program().SetTraceSink(std::make_unique<QuietTrace>());
    std::ofstream(r.folder + "OPCODES2.TXT") << ReadBytes(std::string(TERVA_RESOURCES_DIR) + "/OPCODES2.TXT");
    LoadAlignCodes();
    // The database layer runs one statement a call.
    OpenOrStop(r.folder + "ALLSEAS.MDB")
        ->Exec("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (1, '2001', 'One', 'S1.MDB')");
    r.season = r.folder + "S1.MDB";
    SeasonTables(r.season);
    OpenOrStop(r.season)->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                               std::to_string(sites) + ") INSERT INTO SITES (SITE, NAME, FARM, SELECTED, [FROM])" +
                               " SELECT i, 'Site ' || i, " + farmSql + ", 0, 'R' || i FROM n");
    return r;
}

// The season becomes the current one, or the benchmark stops.
inline void OpenReportSeason(const ReportSeason& r) {
    Seasons().SetDatabaseName(r.folder + "ALLSEAS.MDB");
    if (!Seasons().RefreshSeasons() || !Seasons().FindRID(1) || !Seasons().RefreshSites()) std::abort();
}

}  // namespace terva::bench
