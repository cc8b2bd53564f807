#pragma once
// Whether a file is a whole SQLite database, before it takes the place of a
// working one.
#include <string>
#include <vector>

namespace terva::db {

// Opens the file read-only and runs SQLite's quick check; false with the
// reason when it is no database or the check finds damage.
bool DatabaseIsWhole(const std::string& nativePath, std::string& why);
// The same with SQLite's quicker check, for a file that is only read.
bool DatabasePassesQuickCheck(const std::string& nativePath, std::string& why);

// The tables the file holds, SQLite's own left out; false with the reason
// when it cannot be read as a database.
bool DatabaseTables(const std::string& nativePath, std::vector<std::string>& tables, std::string& why);

// Whether the file begins as an SQLite database does (its first 16 bytes).
bool HasDatabaseHeader(const std::string& nativePath);

// Copies a database as it stood at one moment: SQLite's backup, all pages in
// one read transaction, so another process's changes land wholly before or
// after it; then the copy is checked. target is an empty file or none. False
// with the reason when no whole copy could be made.
bool CopyDatabaseWhole(const std::string& sourcePath, const std::string& targetPath, std::string& why);

}  // namespace terva::db
