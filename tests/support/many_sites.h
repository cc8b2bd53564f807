#pragma once
// A season of many sites made from the demonstration's twelve with plain
// SQLite: each copy is numbered after them, lies on its original's farm and
// reads its original's readings table.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace terva::test {

// Copies sites in the season file until it holds `sites`.
inline void CopySitesTo(const std::string& season, int sites) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(season.c_str(), &db), SQLITE_OK) << season;
    std::string names, values;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(SITES)", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string c = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        std::string value = "s.\"" + c + "\"";
        if (c == "SITE") value = "100 + n.i";
        if (c == "NAME") value = "'Block ' || (100 + n.i)";
        names += (names.empty() ? "\"" : ", \"") + c + "\"";
        values += (values.empty() ? "" : ", ") + value;
    }
    sqlite3_finalize(st);
    const std::string copy = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::to_string(sites) + " - (SELECT COUNT(*) FROM SITES)) INSERT INTO SITES (" + names +
                             ") SELECT " + values + " FROM n JOIN SITES s ON s.SITE = 1 + n.i % 12";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, copy.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace terva::test
