#pragma once
// The SQL record source of a report comes from its definition file, which
// anyone may have written: it must be one query that only reads.
#include <string>
#include <string_view>

namespace terva {

// True for one SELECT statement (a final ";" allowed); false with the
// reason for anything else: another statement, a second statement, a
// SELECT ... INTO that makes a table.
bool IsReadingQuery(std::string_view sql, std::string& reason);

}  // namespace terva
