#pragma once
// Dates as the user reads them in labels, tooltips and status texts.
#include <string>
#include <string_view>

namespace terva {

// An empty date field reads as day 0 (30 Dec 1899) and a missing value as
// -32000: neither is a date, nor is any day of the numbering's first
// hundred, where no reading or irrigation stands.
bool IsNoDate(double date);

// The date in the pattern ("d mmm yyyy"), or "-" when it is no date.
std::string DateOrDash(double date, std::string_view pattern);

}  // namespace terva
