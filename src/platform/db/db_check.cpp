#include "platform/db/db_check.h"

#include <sqlite3.h>

#include <exception>

#include "platform/db/connection.h"

namespace terva::db {

bool DatabaseIsWhole(const std::string& nativePath, std::string& why) {
    try {
        auto connection = Connection::Open(nativePath, nativePath, false, true);
        // The full check: a file that replaces a working one is read once.
        Statement check(*connection, "PRAGMA integrity_check(1)");
        if (!check.Step()) {
            why = "the check gave no answer";
            return false;
        }
        const unsigned char* text = sqlite3_column_text(check.Get(), 0);
        const std::string answer = text ? reinterpret_cast<const char*>(text) : "";
        if (answer == "ok") return true;
        why = "the database is damaged: " + answer;
        return false;
    } catch (const std::exception& e) {
        why = std::string("no database: ") + e.what();
        return false;
    }
}

bool DatabaseTables(const std::string& nativePath, std::vector<std::string>& tables, std::string& why) {
    tables.clear();
    try {
        auto connection = Connection::Open(nativePath, nativePath, false, true);
        Statement list(*connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (list.Step()) {
            const unsigned char* text = sqlite3_column_text(list.Get(), 0);
            const std::string name = text ? reinterpret_cast<const char*>(text) : "";
            if (name.rfind("sqlite_", 0) != 0) tables.push_back(name);
        }
        return true;
    } catch (const std::exception& e) {
        why = std::string("no database: ") + e.what();
        return false;
    }
}

}  // namespace terva::db
