#pragma once
// The Jet functions that SQL of the program and of users may call, as SQLite
// application functions over day serials, and LIKE with Jet patterns.
#include <string_view>

struct sqlite3;

namespace terva::db {

// Registers like() (Jet wildcards *, ?, #, [a-z], [!x]; letters without
// regard to case) and the jet_* functions on a connection.
void RegisterJetFunctions(sqlite3* db);

// Jet LIKE: whether the text matches the pattern.
bool JetLike(std::string_view text, std::string_view pattern);

}  // namespace terva::db
