#pragma once
// The readings update's arithmetic as floors write it plainly: a column's
// water use from the one before, and the three summary records a site
// without a calibration gets (the totals of no soil water and the count).
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace terva::bench {

// A column's daily use: what the root zone lost since the column before.
inline double PlainDailyUse(double beforeDate, double beforeAmount, double date, double amount) {
    const double days = date - beforeDate;
    return days > 0 ? (beforeAmount - amount) / days : 0;
}

// The summary records of a site's readings table with the given readings
// rows, one prepared UPDATE for the three.
inline void WritePlainSummaryRecords(sqlite3* db, const std::string& table, int depths) {
    std::string sets = "DATE = ?1, PDWU = ?1, RZ1 = ?1";
    for (int i = 1; i <= depths; ++i) sets += ", R" + std::to_string(i) + " = ?1";
    const std::string sql = "UPDATE " + table + " SET " + sets + " WHERE TYPE = ?2";
    sqlite3_stmt* summary = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &summary, nullptr) != SQLITE_OK) std::abort();
    for (const auto& [type, value] : {std::pair{-13, 0.0}, {-19, 0.0}, {-8, 1.0}}) {
        sqlite3_bind_double(summary, 1, value);
        sqlite3_bind_int(summary, 2, type);
        sqlite3_step(summary);
        sqlite3_reset(summary);
    }
    sqlite3_finalize(summary);
}

}  // namespace terva::bench
