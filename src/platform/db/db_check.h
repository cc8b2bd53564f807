#pragma once
// Whether a file is a whole SQLite database, before it takes the place of a
// working one.
#include <string>
#include <vector>

namespace terva::db {

// Opens the file read-only and runs SQLite's quick check; false with the
// reason when it is no database or the check finds damage.
bool DatabaseIsWhole(const std::string& nativePath, std::string& why);

// The tables the file holds, SQLite's own left out; false with the reason
// when it cannot be read as a database.
bool DatabaseTables(const std::string& nativePath, std::vector<std::string>& tables, std::string& why);

}  // namespace terva::db
