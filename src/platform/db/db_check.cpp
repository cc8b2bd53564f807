#include "platform/db/db_check.h"

#include <sqlite3.h>

#include <exception>

#include "platform/db/connection.h"

namespace terva::db {

bool DatabaseIsWhole(const std::string& nativePath, std::string& why) {
    try {
        auto connection = Connection::Open(nativePath, nativePath, false, true);
        Statement check(*connection, "PRAGMA quick_check");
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

}  // namespace terva::db
