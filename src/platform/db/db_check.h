#pragma once
// Whether a file is a whole SQLite database, before it takes the place of a
// working one.
#include <string>

namespace terva::db {

// Opens the file read-only and runs SQLite's quick check; false with the
// reason when it is no database or the check finds damage.
bool DatabaseIsWhole(const std::string& nativePath, std::string& why);

}  // namespace terva::db
