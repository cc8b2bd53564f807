#pragma once
// What a database holds, as text: every table's schema and rows in rowid
// order. A copy made through SQLite's backup differs from its source in the
// header's counters, not in this.
#include <sqlite3.h>

#include <string>
#include <vector>

namespace terva::test {

inline std::string DatabaseContents(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + path;
    }
    std::string out;
    const auto each = [&](const std::string& sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            out += "cannot read: " + sql + "\n";
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    std::vector<std::string> tables;
    each("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name", [&](sqlite3_stmt* st) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        out += reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        out += "\n";
    });
    for (const std::string& table : tables) {
        std::string quoted = "\"";
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        each("SELECT * FROM " + quoted + " ORDER BY rowid", [&](sqlite3_stmt* st) {
            out += table + ":";
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* v = sqlite3_column_text(st, c);
                out += v ? "|" + std::string(reinterpret_cast<const char*>(v)) : std::string("|NULL");
            }
            out += "\n";
        });
    }
    sqlite3_close(db);
    return out;
}

// A database's contents, any other file's bytes.
inline std::string FileContents(const std::string& path, const std::string& bytes) {
    return bytes.rfind("SQLite format 3", 0) == 0 ? DatabaseContents(path) : bytes;
}

}  // namespace terva::test
