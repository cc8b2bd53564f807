#pragma once
// The trace: lines that record what the program did, for support. Lines go to
// the program's trace sink (the trace file once the program has started it);
// each procedure line passes its section's level first.
#include <cstdint>
#include <functional>
#include <string>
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

// Slots of the section tables (0 to 16; 16 is spare).
inline constexpr int TraceSectionCount = 17;
// Nesting of start lines stops at this depth.
inline constexpr int TraceMaxDepth = 5;

// Where trace lines go. The program installs the trace file at start; until
// then, and in tests, lines are kept in memory.
class ITraceSink {
public:
    virtual ~ITraceSink() = default;
    virtual void WriteLine(std::string_view line) = 0;
    // True when the section's level admits the line type.
    virtual bool Admits(int section, int lineType) const = 0;

    // A sink backed by a file: whether it is open, the name it was last
    // opened under, and closing it (the next line opens it again).
    virtual bool IsOpen() const { return false; }
    virtual std::string FileName() const { return {}; }
    virtual void Close() {}

    // Nesting depth of start and exit lines: one counter for every section
    // and object, kept with the sink so a fresh program starts at 0.
    int depth = 0;
    // Messages for the user written this run: error reports, failure lines
    // and asserts (not the lines that only record what was done).
    int messages = 0;
    // Of those, the ones the user was also shown in a box: the message log
    // brings no news of them.
    int told = 0;
};

// The messages written so far this run. A caller that shows the user in a
// box what it traced marks the lines written meanwhile as told.
int MessageCount();
void MessagesTold(int count);
// The messages the user has not been shown in a box.
int UntoldMessages();

// Starts the message and trace system: the first step of start-up.
void MessagesInitialise();

// A line written whatever the levels (errors, asserts, events).
void TraceLine(std::string_view text);

// A procedure's line, written when the section's level admits the type:
// time, object name, tag, nesting dashes, blanks and the text.
void ProcedureTraceL(int section, std::string_view name, int lineType, std::string_view text);
// Whether ProcedureTraceL would write a line of the type in the section: a
// caller checks it before building a costly text in a frequent routine.
bool TraceAdmits(int section, int lineType);

// Whether a level admits a line type (0 none, 1 errors, 2 log lines, 3 to 7
// start, exit, log and details up to that level; any other every type).
bool TraceLevelAdmits(int level, int lineType);
// The level of a section: from the system options once they register their
// source at start-up, 0 (errors only) until then.
void SetTraceLevelSource(std::function<int(int section)> level);
int TraceSectionLevel(int section);
// True when the section's level is at least the level.
bool TraceLevelAtLeast(int section, int level);

// ":NONE:", ":st:", ":ex:", ":lg:", ":d1:" to ":d4:", ":er:", else ":n:"; ""
// for types 8 and 12, which carry no tag.
std::string TraceTypeTag(int lineType);

// A section's name (blanks trimmed) and what it covers (the name when no
// description is kept). Outside 0 to 16: VbError 9.
std::string TraceSectionName(int section);
std::string TraceSectionDescription(int section);

// "Event:" + time + TAB + window + TAB + event, when the synchronise section's
// level is 4 or more.
void TraceEvent(std::string_view window, std::string_view event);
// "Assert:" + time + ":" + text; always true.
bool TraceAssert(std::string_view text);
// A hook that writes nothing.
inline void TraceNothing(std::string_view, std::string_view) {}

// The development-run twin of the trace; nothing in normal use.
inline void DebugTrace(std::string_view) {}

// The trace file: closing it and the name it was last opened under.
void CloseTraceFile();
std::string TraceFileName();
// A millisecond stopwatch on a 32-bit tick counter.
void TimerStart(std::string_view label);
void TimerLap(std::string_view label);
// Milliseconds since TimerStart; stops the stopwatch.
std::int32_t TimerElapsed();

// "HH:MM:SS" of a date-time, with the locale's time separator.
std::string TraceClockText(double serial);

}  // namespace terva
