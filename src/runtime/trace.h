#pragma once
// The trace: lines that record what the program did, for support.
#include <string_view>

namespace terva {

// Line types of ProcedureTraceL.
enum TraceLineType : int {
    TraceNone = 0,
    TraceStart = 1,
    TraceExit = 2,
    TraceLog = 3,
    TraceDetail1 = 4,
    TraceDetail2 = 5,
    TraceDetail3 = 6,
    TraceDetail4 = 7,
    TraceNoContext = 8,
    TraceError = 11,
    TraceRaw = 12,
};

// Trace sections, each with its own level.
enum TraceSection : int {
    TraceGeneral = 0,
    TraceSeasons = 1,
    TraceSites = 2,
    TraceReadings = 3,
    TraceGraphs = 4,
    TraceSchedule = 5,
    TraceWeb = 6,
    TraceImport = 7,
    TraceExport = 8,
    TraceFarmsGroupsCrops = 9,
    TracePost = 10,
    TraceForecast = 11,
    TraceSynchronise = 12,
    TraceLanguage = 13,
    TraceUpdate = 14,
    TraceSql = 15,
};

// A line written whatever the levels (errors, asserts).
void TraceLine(std::string_view text);

// A procedure's line, written when the section's level admits the type.
void ProcedureTraceL(int section, std::string_view name, int lineType, std::string_view text);

// A window event.
void TraceEvent(std::string_view window, std::string_view event);

// The development-run twin of the trace; nothing in normal use.
inline void DebugTrace(std::string_view) {}

// Where trace lines go. The program sets the trace file; until then, and in
// tests, lines are kept in memory.
class ITraceSink {
public:
    virtual ~ITraceSink() = default;
    virtual void WriteLine(std::string_view line) = 0;
    // True when the section's level admits the line type.
    virtual bool Admits(int section, int lineType) const = 0;
};

}  // namespace terva
