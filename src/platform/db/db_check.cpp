#include "platform/db/db_check.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "platform/db/connection.h"

namespace terva::db {

namespace {

// Exceptions from opening or stepping end here as false, so callers handle one kind of failure.
// why is written on failure only.
bool PassesCheck(const std::string& nativePath, const char* pragma, std::string& why) {
    try {
        auto connection = Connection::Open(nativePath, nativePath, false, true);
        Statement check(*connection, pragma);
        if (!check.Step()) {
            why = "the check gave no answer";
            return false;
        }
        const unsigned char* text = sqlite3_column_text(check.Get(), 0);
        const std::string answer = text ? reinterpret_cast<const char*>(text) : "";
        // A sound file gives a single row reading "ok"; other text is SQLite's description of the
        // first problem and goes into why.
        if (answer == "ok") return true;
        why = "the database is damaged: " + answer;
        return false;
    } catch (const std::exception& e) {
        why = std::string("no database: ") + e.what();
        return false;
    }
}

}  // namespace

// The full check: a file that replaces a working one is read once.
bool DatabaseIsWhole(const std::string& nativePath, std::string& why) {
    // The argument 1 stops the check at the first problem, which is enough for a yes or no.
    return PassesCheck(nativePath, "PRAGMA integrity_check(1)", why);
}

bool DatabasePassesQuickCheck(const std::string& nativePath, std::string& why) {
    // quick_check skips comparing index contents with their tables, so it costs less and can miss
    // a bad index.
    return PassesCheck(nativePath, "PRAGMA quick_check(1)", why);
}

bool DatabaseTables(const std::string& nativePath, std::vector<std::string>& tables, std::string& why) {
    // Cleared before opening, so a failed open leaves an empty list. A failure while stepping can
    // leave some names in it: use the list only on true.
    tables.clear();
    try {
        auto connection = Connection::Open(nativePath, nativePath, false, true);
        Statement list(*connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (list.Step()) {
            const unsigned char* text = sqlite3_column_text(list.Get(), 0);
            const std::string name = text ? reinterpret_cast<const char*>(text) : "";
            // rfind from position 0 is a prefix test: "sqlite_sequence" is dropped, "my_sqlite_x"
            // is kept.
            if (name.rfind("sqlite_", 0) != 0) tables.push_back(name);
        }
        return true;
    } catch (const std::exception& e) {
        why = std::string("no database: ") + e.what();
        return false;
    }
}

bool HasDatabaseHeader(const std::string& nativePath) {
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f) return false;
    char head[16] = {};
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    // The length 16 is given because the signature ends in a NUL byte, which a plain C string
    // comparison would drop.
    return read && std::string(head, sizeof head) == std::string("SQLite format 3\0", 16);
}

bool CopyDatabaseWhole(const std::string& sourcePath, const std::string& targetPath, std::string& why) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    auto fail = [&](sqlite3* on, const std::string& what) {
        // The message belongs to the connection, so it is copied before the handles close. Closing
        // a handle that is still null does nothing.
        why = what + (on ? std::string(": ") + sqlite3_errmsg(on) : std::string());
        sqlite3_close_v2(source);
        sqlite3_close_v2(target);
        return false;
    };
    if (sqlite3_open_v2(sourcePath.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        return fail(source, "the database cannot be opened");
    }
    if (sqlite3_open_v2(targetPath.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        return fail(target, "the copy cannot be made");
    }
    sqlite3_busy_timeout(source, 2000);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) return fail(target, "the copy cannot be started");
    // A writer holds the file for its commits only: wait for a gap a while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int rc = SQLITE_OK;
    do {
        // -1 asks for all remaining pages in one step. Busy and locked are worth a retry; other
        // results end the loop.
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    // Finishing releases the backup's hold on both connections, so it comes before they are
    // closed.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        why = std::string("the database could not be copied: ") + sqlite3_errstr(rc);
        sqlite3_close_v2(source);
        sqlite3_close_v2(target);
        return false;
    }
    sqlite3_close_v2(source);
    if (sqlite3_close_v2(target) != SQLITE_OK) {
        why = "the copy could not be written";
        return false;
    }
    std::string damage;
    // The target is closed by now, so the check reads the finished file through a connection of
    // its own.
    if (!DatabaseIsWhole(targetPath, damage)) {
        why = "the copy is not whole: " + damage;
        return false;
    }
    return true;
}

}  // namespace terva::db
