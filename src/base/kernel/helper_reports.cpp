#include "base/kernel/helper_reports.h"

#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"

namespace terva {

bool TamsorErrorReport(std::string_view context) { return ErrorReport("Tamsor:" + std::string(context), true, true); }

void TamsorTrace(std::string_view text, int lineType, int section) {
    DebugTrace(text);
    ProcedureTraceL(section, "Tamsor", lineType, text);
}

}  // namespace terva
