#include "base/kernel/helper_reports.h"

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"

namespace terva {

// The context alone: the module's name means nothing to a user.
bool TamsorErrorReport(std::string_view context) { return ErrorReport(context, true, true); }

void TamsorTrace(std::string_view text, int lineType, int section) {
    DebugTrace(text);
    ProcedureTraceL(section, "Tamsor", lineType, text);
}

}  // namespace terva
