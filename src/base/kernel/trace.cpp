/*
 * Builds trace lines and hands them to the current context's ITraceSink. ProcedureTraceL is the
 * main path: it asks the sink whether the line is admitted, follows the call depth and puts clock,
 * name, tag and indent before the text. TraceLine writes a finished text with no level test. Depth
 * and message counts live in the sink, so a new sink brings its own, while the level source and
 * the stopwatch are shared by the whole process.
 */
#include "base/kernel/trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"

namespace terva {

namespace {

// A row is found by its section number as index, so the order of the table matters as much as the
// names. An empty description makes TraceSectionDescription answer the name.
struct SectionEntry {
    const char* name;
    const char* description;
};

// Names double as settings keys (name + "_TraceLog"), so they stay as they are.
constexpr std::array<SectionEntry, TraceSectionCount> kSections{{
    {"GENERAL", "every ???GENERAL"},
    {"SEASONS", "SeasonsMenu/Show,SeasonsMenu/Edit"},
    {"Sites", "SitesMenu/Show,/Edit"},
    {"READINGS", "SitesMenu/Show,/Edit"},
    {"Graphs", "GraphsMenu/Show,/Options,/Styles"},
    {"SCHEDULE", "SitesMenu/Schedule"},
    {"Web", "FileManu/Transfer,/Internet,/Backup"},
    {"Import", "FileMenu/Import/Keydata, SitesMenu/Import"},
    {"Export", "FileMenu/Export, /PrintGraphReports"},
    {"Farms,Groups,Crops", "Farms,Groups,Crops"},
    {"Post", "RizodOvuz/PostReadings, /PostGains"},
    {"Forecast", "RizodOvuz/Forecast"},
    {"Synchronise", "Seasons,Sites,Readings,Graphs,Comments,Summary"},
    {"Language", ""},
    {"Update", "calculations, keydata formulas, predictions"},
    {"SQL", "mdb and queries"},
    {"", ""},
}};

// The program never runs under a development environment.
constexpr bool kInIDE = false;

// For use inside a catch block, since ErrorReport reads the error being handled.
bool MMessagesErrorReport(std::string_view procedure) {
    return ErrorReport("MMessages:" + std::string(procedure), true, true);
}

void MMessagesTrace(std::string_view text, int lineType) {
    DebugTrace(text);
    ProcedureTraceL(TraceGeneral, "MMessages", lineType, text);
}

// Raises Subscript outside 0 to TraceSectionCount - 1, so the section name and description
// routines throw on a bad number, where TraceAdmits answers false.
const SectionEntry& Section(int section) {
    if (section < 0 || section >= TraceSectionCount) Raise(vberr::Subscript);
    return kSections[static_cast<std::size_t>(section)];
}

// The stopwatch: a 32-bit millisecond tick counter that wraps, as the
// platform's did; differences are taken modulo 2^32.
struct Stopwatch {
    bool running = false;
    std::string label;
    std::uint32_t start = 0;
    std::uint32_t lap = 0;
};

Stopwatch& Watch() {
    static Stopwatch watch;
    return watch;
}

std::uint32_t TickCount() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The cast keeps the low 32 bits, so the count starts again from 0 after about 49.7 days. The
    // steady clock does not jump when the system time is set.
    return static_cast<std::uint32_t>(ms);
}

}  // namespace

std::string TraceClockText(double serial) {
    CivilDate date;
    ClockTime time;
    SplitDateTime(serial, date, time);
    const char sep = Locale().timeSeparator;
    const auto inRange = [](int v) { return v >= 0 && v < 100; };
    // The direct way below writes exactly two digits for each part, so a part outside 0 to 99 goes
    // through the formatter.
    if (!inRange(time.hour) || !inRange(time.minute) || !inRange(time.second)) {
        return fmt::format("{:02d}{}{:02d}{}{:02d}", time.hour, sep, time.minute, sep, time.second);
    }
    // Every trace line starts with this: two digits each, written directly.
    const char text[] = {static_cast<char>('0' + time.hour / 10),   static_cast<char>('0' + time.hour % 10),   sep,
                         static_cast<char>('0' + time.minute / 10), static_cast<char>('0' + time.minute % 10), sep,
                         static_cast<char>('0' + time.second / 10), static_cast<char>('0' + time.second % 10)};
    // The array has no closing zero, so its length is passed. A serial of 0.75 gives 18, 00 and 00
    // with the locale's separator between them.
    return std::string(text, sizeof text);
}

void MessagesInitialise() {
    // The section tables are constant; the levels come later from the system
    // options, so at start this line normally reaches no file.
    MMessagesTrace(fmt::format("/MessagesInitialise():fb_InIDE={}:fi_TraceSection={}", TrueFalse(kInIDE), 0),
                   TraceDetail1);
}

// Swallows failures so that it can be called while another error is being handled.
void TraceLine(std::string_view text) {
    try {
        Program().TraceSink().WriteLine(text);
    } catch (...) {
        // The sink shows its own failures; a trace line never becomes an
        // error of its own.
    }
}

// Levels 3 to 7 compare the numbers of the line types, so the order of those constants matters:
// level 4 admits types from TraceStart up to number 4, and errors whatever their number. A level
// outside 0 to 7 admits all lines.
bool TraceLevelAdmits(int level, int lineType) {
    switch (level) {
        case 0: return false;
        case 1: return lineType == TraceError;
        case 2: return lineType == TraceLog || lineType == TraceError;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: return lineType == TraceError || (lineType >= TraceStart && lineType <= level);
        default: return true;
    }
}

namespace {
// Held inside a function so that it exists at first use, even if that comes during the start-up of
// other static objects.
std::function<int(int)>& LevelSource() {
    static std::function<int(int)> source;
    return source;
}
}  // namespace

void SetTraceLevelSource(std::function<int(int section)> level) { LevelSource() = std::move(level); }

// With no source set the level is 0, which admits nothing.
int TraceSectionLevel(int section) { return LevelSource() ? LevelSource()(section) : 0; }

bool TraceLevelAtLeast(int section, int level) { return TraceSectionLevel(section) >= level; }

// An unknown type shows its number, so 42 gives ":42:". ProcedureTraceL puts the tag in capitals.
std::string TraceTypeTag(int lineType) {
    switch (lineType) {
        case TraceNone: return ":NONE:";
        case TraceStart: return ":st:";
        case TraceExit: return ":ex:";
        case TraceLog: return ":lg:";
        case TraceDetail1: return ":d1:";
        case TraceDetail2: return ":d2:";
        case TraceDetail3: return ":d3:";
        case TraceDetail4: return ":d4:";
        case TraceError: return ":er:";
        case TraceNoContext:
        case TraceRaw: return "";
        default: return ":" + std::to_string(lineType) + ":";
    }
}

std::string TraceSectionName(int section) { return Trim(Section(section).name); }

std::string TraceSectionDescription(int section) {
    const SectionEntry& entry = Section(section);
    return entry.description[0] != '\0' ? std::string(entry.description) : TraceSectionName(section);
}

// Lets a caller find out beforehand whether a line would be written, without raising on a bad
// section.
bool TraceAdmits(int section, int lineType) {
    if (lineType == TraceNoContext || section < 0 || section >= TraceSectionCount) return false;
    return Program().TraceSink().Admits(section, lineType);
}

void ProcedureTraceL(int section, std::string_view name, int lineType, std::string_view text) {
    try {
        if (lineType == TraceNoContext) return;
        // Caught below and reported, so a bad section does not reach the caller as an error.
        if (section < 0 || section >= TraceSectionCount) Raise(vberr::Subscript);
        ITraceSink& sink = Program().TraceSink();
        // A raw line is the text alone: no clock, tag or indent, and the depth stays as it is.
        if (lineType == TraceRaw) {
            if (sink.Admits(section, TraceRaw)) sink.WriteLine(text);
            return;
        }
        // The level test comes before the season context is built: a line
        // that is not written costs only the lookup.
        if (!sink.Admits(section, lineType)) return;

        // The depth grows before a start line and shrinks after an exit line, so the two stand at
        // the same indent. Lines turned away above do not change it.
        if (lineType == TraceStart && sink.depth < TraceMaxDepth) ++sink.depth;
        // The indent is depth * 2 - 2 as an unsigned size, so a depth of 0 would ask for an
        // enormous run of dashes. Depth 1 gives none and depth 3 gives four.
        if (sink.depth < 1) sink.depth = 1;

        const std::string tag = UpperAscii(TraceTypeTag(lineType));
        // One buffer, kept between lines, so that a line costs no
        // allocation; a line traced while another is being written (a sink's
        // failure box) gets one of its own.
        thread_local std::string buffer;
        thread_local bool inUse = false;
        std::string own;
        std::string& line = inUse ? own : buffer;
        // Frees the buffer on every way out, exceptions included. A nested line has held false, so
        // it does not free the buffer its outer line is still filling.
        struct Release {
            bool& flag;
            bool held;
            ~Release() {
                if (held) flag = false;
            }
        } release{inUse, !inUse};
        // Set after the choice of buffer and after release has read the flag, as both depend on
        // its earlier value.
        inUse = true;
        line = TraceClockText(Program().Now());
        line.reserve(line.size() + name.size() + text.size() + 64);
        line += ':';
        line += name;
        line += tag;
        line.append(static_cast<std::size_t>(sink.depth * 2 - 2), '-');
        if (lineType == TraceLog || lineType == TraceDetail1 || lineType == TraceError) {
            line += "  ";
        } else if (lineType == TraceDetail2) {
            line += "    ";
        }
        line += text;
        // When the season cannot be read the added text is empty and the line ends in the colon.
        if (lineType == TraceStart || lineType == TraceLog || lineType == TraceError) {
            line += ':';
            line += SeasonSiteText();
        }
        if (lineType == TraceError) {
            line += ": ! ERROR !";
            // Counted before the write, so an admitted error still counts if the sink then fails.
            ++sink.messages;
        }
        sink.WriteLine(line);

        if (lineType == TraceExit) --sink.depth;
    } catch (...) {
        MMessagesErrorReport("ProcedureTraceL");
    }
}

void TraceEvent(std::string_view window, std::string_view event) {
    try {
        // Asks the level source directly and not the sink's Admits: events need level 4 or more in
        // the Synchronise section.
        if (!TraceLevelAtLeast(TraceSynchronise, 4)) return;
        std::string line = "Event:" + TraceClockText(Program().Now());
        line += '\t';
        line += window;
        line += '\t';
        line += event;
        TraceLine(line);
    } catch (...) {
        MMessagesErrorReport("TraceEvent");
    }
}

// Written whatever the levels are, and counted with the error lines in MessageCount.
bool TraceAssert(std::string_view text) {
    std::string line = "Assert:" + TraceClockText(Program().Now()) + ":";
    line += text;
    ++Program().TraceSink().messages;
    TraceLine(line);
    return true;
}

int MessageCount() { return Program().TraceSink().messages; }

void MessagesTold(int count) {
    ITraceSink& sink = Program().TraceSink();
    // A negative count is taken as 0, and told cannot pass messages, so this never leaves a
    // negative number untold. With 5 messages, 3 told and a count of 4, told becomes 5.
    sink.told = std::min(sink.messages, sink.told + std::max(count, 0));
}

int UntoldMessages() {
    const ITraceSink& sink = Program().TraceSink();
    return sink.messages - sink.told;
}

void CloseTraceFile() { Program().TraceSink().Close(); }

std::string TraceFileName() { return Program().TraceSink().FileName(); }

// There is one watch for the process, so a new start replaces a measurement still under way.
void TimerStart(std::string_view label) {
    Stopwatch& w = Watch();
    w.running = true;
    w.label = label;
    w.start = TickCount();
    w.lap = w.start;
}

void TimerLap(std::string_view) {
    Stopwatch& w = Watch();
    if (!w.running) return;
    w.lap = TickCount();
}

std::int32_t TimerElapsed() {
    Stopwatch& w = Watch();
    w.running = false;
    // The unsigned difference stays right across one wrap of the counter: from 4294967290 to 10
    // gives 16 milliseconds.
    return static_cast<std::int32_t>(TickCount() - w.start);
}

}  // namespace terva
