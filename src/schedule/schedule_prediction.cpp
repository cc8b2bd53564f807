#include "schedule/schedule_prediction.h"

#include <utility>

#include "base/kernel/trace.h"
#include "readings/extra/extra_sources.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Whether the trace takes any line but an error's, of any section.
bool TraceTakesLines() {
    for (int section = 0; section < TraceSectionCount; ++section) {
        for (const int type :
             {TraceStart, TraceExit, TraceLog, TraceDetail1, TraceDetail2, TraceDetail3, TraceDetail4, TraceRaw}) {
            if (TraceAdmits(section, type)) return true;
        }
    }
    return false;
}

}  // namespace

ScheduleRowInputs::Mark ScheduleRowInputs::Now() { return {MessageCount(), Seasons().Sites().CurrentRecordStamp()}; }

void ScheduleRowInputs::ExtrasCalculated(int messages) {
    calculated_.reset();
    // Something told while they were worked out would be told again.
    if (MessageCount() == messages) calculated_ = Now();
}

bool ScheduleRowInputs::CalculateAllExtras() {
    const std::optional<Mark> calculated = std::exchange(calculated_, std::nullopt);
    // Only the run's set-up lies between the row's working out and this
    // one: it may save to the site and set the weather's variables, and
    // whatever it tells is told here too. Where the site's record is as it
    // was, nothing was told, the rows read that record alone and the trace
    // takes none of their lines, working them out again would only repeat
    // every figure.
    if (calculated && *calculated == Now() && !ExtraSiteSource() && extra_.ReadsOnlyTheSite() && !TraceTakesLines())
        return true;
    return extra_.CalculateAll("CPredict");
}

}  // namespace terva
