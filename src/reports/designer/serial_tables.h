#pragma once
// The two serial-number tables of the current season's datafile, gathered
// from the readings tables of all its sites: ALLSERIAL (the probe serial
// numbers each site used) and SNRZ1 (every probe reading's serial number,
// count of depth 8, root-zone amount and date). Rebuilt from scratch each time.
#include <functional>
#include <string>
#include <string_view>

#include "db/quillon.h"

namespace terva {

class SerialNumberTables {
public:
    // Kinds of MakeTable.
    enum Kind : int { kSnRz1 = 0, kAllSerial = 1 };

    // The window's progress bar: text, position and the range's top.
    std::function<void(const std::string& text, long value, long maximum)> progress;
    // The window's status line.
    std::function<void(const std::string& text)> showStatus;

    void MakeTable(int kind);
    // True when the table is gone afterwards (deleted, or it was not there).
    static bool DeleteTableIfExists(std::string_view table, const Database& db);
    // False after a report naming the SQL.
    static bool DoActionQuery(std::string_view sql, const Database& db);

    // The action query of one site, the first one making the table. The
    // readings table is bracketed and the site a whole number, both checked
    // by the caller.
    static std::string SiteQuery(int kind, bool first, long site, std::string_view readingsTable);
};

}  // namespace terva
