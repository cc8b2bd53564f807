#pragma once
// The error and trace routines of the text, date, line and scale helpers.
#include <string_view>

namespace terva {

// Reports the error being handled with the context alone (never the
// module's name), shown and traced; true means run the failed step again
// (never in normal use).
bool TamsorErrorReport(std::string_view context);

// A line of the helpers through the procedure trace under the tag "Tamsor".
void TamsorTrace(std::string_view text, int lineType, int section = 0);

}  // namespace terva
