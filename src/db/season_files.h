#pragma once
// Season datafiles and the all-seasons file: checks, creation, and the copy
// of a readings table.
#include <string>
#include <string_view>

#include "db/quillon.h"

namespace terva {

// A season's datafile as its record or a box names it, full: a relative
// name lies in the data folder.
std::string SeasonDataFilePath(std::string_view file);
// Checks a season datafile (resolved against the data folder) at a level:
// 1 SITES must exist; 2 also links the shared tables again; 3 and 4 also
// check the shared files and bring SITES, SCHEDULE and SCHDETAIL to their
// definitions. Only level 4 makes a missing SITES; below it a file without
// SITES fails and is not written. msg 1 shows problems, 2 also success, 0 or
// less nothing.
bool CheckVQDataBase(std::string_view file, int level, int msg);
// The same check without a box of its own: why the file failed, or "" when
// it passed; msg still says whether the links' own problems are shown.
std::string SeasonDatabaseProblem(std::string_view file, int level, int msg);
bool CheckVQDataBaseDB(const Database& db, int level, int msg);
// Makes a new season datafile (it must not exist) and checks it at level 4.
bool CreateVQDataBaseDB(std::string_view file, Database& db, int msg);
// Makes a new all-seasons file with YEARS and FARMS.
bool CreateAllSeasons(std::string_view file);
// False, with a message, for the program's own, calibrations, groups or
// open all-seasons file.
bool IsSeasonDataFileName(std::string_view file);
// The same without a message: why the file is no season data file, or "".
std::string SeasonDataFileProblem(std::string_view file);
// Copies a readings table into another table (of the same or another file),
// made or completed from the readings definition; with copy, the rows that
// meet the filter.
bool CopyReadingsTable(std::string_view dstTable, std::string_view dstFile, std::string_view srcTable,
                       std::string_view srcFile, bool copy, std::string_view filter);

}  // namespace terva
