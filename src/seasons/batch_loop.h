#pragma once
// The checks a batch puts on the condition and order a report or an export
// window adds to its site query, before they go into SQL as they stand.
#include <string>
#include <string_view>

namespace terva {

struct ErrorInfo;

// A condition that goes into a WHERE clause as it stands: one expression
// the Jet translator reads, of names, literals, operators and the functions
// it knows (no sub-select, statement word, comment or ";"). False with the
// reason.
bool IsReadOnlyCondition(std::string_view text, std::string& reason);
// Whether a query failed through the user's condition or order (an unknown
// name, bad syntax, a value too big, the step budget) rather than its file.
bool IsConditionFault(const ErrorInfo& error);
// An order that goes into ORDER BY as it stands: (table.)column names, each
// with ASC or DESC.
bool IsOrderList(std::string_view text);

}  // namespace terva
