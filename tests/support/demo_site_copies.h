#pragma once
// The demonstration's twelve sites copied in a season file with plain
// SQLite, for tests and benchmarks of seasons of many sites: each copy lies
// on its original's farm and reads its original's readings table.
#include <sqlite3.h>

#include <string>

namespace terva::test {

// Copies sites until SITES holds `total`: copy i, counted from `first`, is
// numbered `base` + i and named "Block <number>", and is site 1 + i % 12 of
// the twelve. Empty, or SQLite's reason.
inline std::string CopyDemoSites(sqlite3* db, int total, int first, int base) {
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
    std::string reason;
    if (sqlite3_exec(db, copy.c_str(), nullptr, nullptr, &error) != SQLITE_OK) reason = error ? error : "?";
    sqlite3_free(error);
    return reason;
}

}  // namespace terva::test
