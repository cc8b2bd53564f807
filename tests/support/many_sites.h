#pragma once
// A season of many sites made from the demonstration's twelve with plain
// SQLite: each copy is numbered after them, lies on its original's farm and
// reads its original's readings table.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "support/demo_site_copies.h"

namespace terva::test {

// Copies sites in the season file until it holds `sites`, numbered from 101.
inline void CopySitesTo(const std::string& season, int sites) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(season.c_str(), &db), SQLITE_OK) << season;
    EXPECT_EQ(CopyDemoSites(db, sites, 1, 100), "");
    sqlite3_close(db);
}

}  // namespace terva::test
