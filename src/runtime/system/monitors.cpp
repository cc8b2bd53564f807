/*
 * Keeps one process-wide table of monitor rectangles, filled from an installed source, and gathers
 * facts about the system from uname and /proc. The source must be set before InitialiseMonitors,
 * which enumerates and fixes the count and units that the edge functions then use. Rectangles are
 * stored in pixels and converted when read, so a change of the twips factors takes effect at the
 * next read. The virtual rectangle only grows, so the virtual screen size covers every monitor met
 * so far. The system facts are read anew on each call and do not touch the table.
 */
#include "runtime/system/monitors.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

struct MonitorTable {
    // Set by InitialiseMonitors, not by Enumerate, so it can differ from monitors.size() after
    // MonitorMap has enumerated again.
    int count = 0;
    std::vector<MonitorRect> monitors;
    // Never cleared: it keeps every monitor seen in this run.
    MonitorRect virtualRect;
    // 1 means twips; any other value leaves pixels as they are.
    int units = 0;
    double twipsX = 15;
    double twipsY = 15;
    // While this is empty, Enumerate finds no monitors.
    MonitorSource source;
};

MonitorTable& Table() {
    static MonitorTable table;
    return table;
}

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

void MonitorsTrace(const std::string& text, int lineType) {
    DebugTrace(text);
    ProcedureTraceL(TraceGeneral, "MExternalMonitors", lineType, text);
}

bool IsEmpty(const MonitorRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// An empty r is skipped, and an empty target is replaced whole. Without that the table's starting
// rectangle would be joined in as if it were a monitor.
void Unite(MonitorRect& into, const MonitorRect& r) {
    if (IsEmpty(r)) return;
    if (IsEmpty(into)) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// Fills the rectangles afresh and widens the virtual rectangle; answers the
// number of monitors found.
int Enumerate() {
    MonitorTable& t = Table();
    // The source runs before the old list is cleared, so if it throws, the rectangles known so far
    // remain.
    std::vector<MonitorRect> found;
    if (t.source) found = t.source();
    t.monitors.clear();
    for (const MonitorRect& r : found) {
        t.monitors.push_back(r);
        Unite(t.virtualRect, r);
    }
    return static_cast<int>(t.monitors.size());
}

// A pixel value, or twips when asked: rounded half to even; beyond 32 bits
// is an overflow.
std::int32_t InUnits(long long pixels, int units, double twipsPerPixel) {
    // 1920 pixels at 15 twips per pixel give 28800 twips.
    const double value =
        units == 1 ? RoundHalfEven(static_cast<double>(pixels) * twipsPerPixel) : static_cast<double>(pixels);
    // Written as a negated range test so that NaN, which fails every comparison, raises Overflow
    // as well instead of reaching the cast.
    if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())) {
        Raise(vberr::Overflow);
    }
    return static_cast<std::int32_t>(value);
}

enum class Edge { Left, Top, Right, Bottom };

// n is 0 for the virtual rectangle and 1 to count for a monitor; any other n answers 0 without an
// error. Both the count and the list size are checked, since the two are set at different moments
// and the index must stay inside the list.
std::int32_t MonitorEdge(int n, Edge edge) {
    const MonitorTable& t = Table();
    MonitorRect r;
    if (n == 0) {
        r = t.virtualRect;
    } else if (n >= 1 && n <= t.count && static_cast<std::size_t>(n) <= t.monitors.size()) {
        r = t.monitors[static_cast<std::size_t>(n - 1)];
    } else {
        return 0;
    }
    switch (edge) {
        case Edge::Left: return InUnits(r.left, t.units, t.twipsX);
        case Edge::Right: return InUnits(r.right, t.units, t.twipsX);
        case Edge::Top: return InUnits(r.top, t.units, t.twipsY);
        case Edge::Bottom: return InUnits(r.bottom, t.units, t.twipsY);
    }
    return 0;
}

// A file that cannot be opened gives an empty text, which the lookups below treat as a missing
// key. The stream is read to its end because files under /proc report a size of 0.
std::string ReadWhole(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value after "key" and ":" on the first line that starts with key.
std::string ProcValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The key must end at the colon (blanks and tabs allowed between).
        if (line.find_first_not_of(" \t", key.size()) != colon) continue;
        const auto start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

// For "MemTotal:       16318480 kB" the value is "16318480 kB", and the conversion stops at the
// blank. A missing key gives 0.
long long MemInfoKb(const std::string& text, const std::string& key) {
    const std::string value = ProcValue(text, key);
    return value.empty() ? 0 : std::strtoll(value.c_str(), nullptr, 10);
}

std::string Kb(long long kb) { return Format(Variant(kb), "###,###,###"); }

}  // namespace

void SetMonitorSource(MonitorSource source) { Table().source = std::move(source); }

void SetTwipsPerPixel(double x, double y) {
    Table().twipsX = x;
    Table().twipsY = y;
}

void InitialiseMonitors(int ai_Units) {
    try {
        MonitorsTrace("InitialiseMonitors():units=" + std::to_string(ai_Units), TraceStart);
        MonitorTable& t = Table();
        const int count = Enumerate();
        // Count and units are set only after the enumeration has succeeded; a source that throws
        // leaves the earlier ones in force.
        t.count = count;
        t.units = ai_Units;
        MonitorsTrace("count=" + std::to_string(count), TraceDetail1);
        // The monitors as if they stood side by side from 0, for the trace only.
        long long start = 0;
        for (int i = 0; i < count; ++i) {
            const MonitorRect& r = t.monitors[static_cast<std::size_t>(i)];
            // Two monitors 1920 wide are traced as 0 to 1920 and 1920 to 3840, whatever their real
            // positions.
            const long long end = start + InUnits(static_cast<long long>(r.right) - r.left, t.units, t.twipsX);
            MonitorsTrace("Monitor(" + std::to_string(i + 1) + "):left=" + std::to_string(start) +
                              ":right=" + std::to_string(end),
                          TraceDetail1);
            start = end;
        }
        MonitorsTrace("InitialiseMonitors():count=" + std::to_string(count), TraceExit);
    } catch (...) {
        ErrorReport("MExternalMonitors:InitialiseMonitors", true, true);
    }
}

double TwipsPerPixelX() { return Table().twipsX; }
double TwipsPerPixelY() { return Table().twipsY; }

int MonitorCount() { return Table().count; }

std::int32_t MonitorLeft(int n) { return MonitorEdge(n, Edge::Left); }
std::int32_t MonitorTop(int n) { return MonitorEdge(n, Edge::Top); }
std::int32_t MonitorRight(int n) { return MonitorEdge(n, Edge::Right); }
std::int32_t MonitorBottom(int n) { return MonitorEdge(n, Edge::Bottom); }

// Takes its units from the argument, not from the last InitialiseMonitors. The edges are widened
// to 64 bits before subtracting, so that only the result is checked for overflow.
std::int32_t VirtualScreenWidth(int ai_Units) {
    const MonitorTable& t = Table();
    return InUnits(static_cast<long long>(t.virtualRect.right) - t.virtualRect.left, ai_Units, t.twipsX);
}

std::int32_t VirtualScreenHeight(int ai_Units) {
    const MonitorTable& t = Table();
    return InUnits(static_cast<long long>(t.virtualRect.bottom) - t.virtualRect.top, ai_Units, t.twipsY);
}

MonitorRect VirtualRect() { return Table().virtualRect; }

// Enumerates afresh, which can widen the virtual rectangle, but leaves the count used by
// MonitorCount alone. Captions are in pixels whatever the units. After an error the labels built
// so far are returned.
std::vector<MonitorMapLabel> MonitorMap() {
    std::vector<MonitorMapLabel> labels;
    try {
        const int n = Enumerate();
        const MonitorRect v = Table().virtualRect;
        MonitorsTrace("ShowMonitors():Virtual:left=" + std::to_string(v.left) + ":top=" + std::to_string(v.top) +
                          ":right=" + std::to_string(v.right) + ":bottom=" + std::to_string(v.bottom) +
                          ":count=" + std::to_string(n),
                      TraceDetail1);
        for (int i = 0; i < n; ++i) {
            const MonitorRect& r = Table().monitors[static_cast<std::size_t>(i)];
            MonitorMapLabel label;
            label.rect = r;
            label.caption = "Monitor " + std::to_string(i + 1) + "\n" +
                            std::to_string(static_cast<long long>(r.right) - r.left) + "*" +
                            std::to_string(static_cast<long long>(r.bottom) - r.top) + "\n" + "Scale (" +
                            std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
                            ", " + std::to_string(r.bottom) + ")";
            label.backColour = i == 0 ? Rgb(173, 216, 230) : Rgb(136, 155, 174);
            labels.push_back(std::move(label));
        }
    } catch (...) {
        ErrorReport("MExternalMonitors:EnumMonitors", true, true);
    }
    return labels;
}

// Changes the count alone; without matching rectangles the edges of the added monitors read as 0.
void SetMonitorCountForTests(int count) { Table().count = count; }

// Also drops the monitor source and puts the twips factors back to 15.
void ResetMonitorsForTests() { Table() = MonitorTable{}; }

SystemFacts ReadSystemFacts() {
    SystemFacts facts;
    utsname names{};
    std::string machine;
    if (uname(&names) == 0) {
        facts.versionKnown = true;
        facts.osName = names.sysname;
        machine = names.machine;
        // "6.1.0-18-amd64": the first three numbers.
        const char* p = names.release;
        long long* parts[] = {&facts.major, &facts.minor, &facts.build};
        for (long long* part : parts) {
            char* end = nullptr;
            *part = std::strtoll(p, &end, 10);
            // Ends at the first part without digits or without a dot after it. "6.1-rc3" sets
            // major 6 and minor 1 and never reaches build.
            if (end == p || *end != '.') break;
            p = end + 1;
        }
    }
    const std::string cpuinfo = ReadWhole("/proc/cpuinfo");
    facts.cpu = ProcValue(cpuinfo, "model name");
    // Not every processor type lists "model name" in /proc/cpuinfo, so the machine name from uname
    // is the last resort.
    if (facts.cpu.empty()) facts.cpu = ProcValue(cpuinfo, "Hardware");
    if (facts.cpu.empty()) facts.cpu = machine;
    const std::string meminfo = ReadWhole("/proc/meminfo");
    facts.physicalTotalKb = MemInfoKb(meminfo, "MemTotal");
    facts.physicalAvailableKb = MemInfoKb(meminfo, "MemAvailable");
    // Older kernels do not list MemAvailable; MemFree is the nearest figure they give.
    if (facts.physicalAvailableKb == 0) facts.physicalAvailableKb = MemInfoKb(meminfo, "MemFree");
    // Virtual memory: what the system may commit, and what of it is not yet committed.
    facts.virtualTotalKb = MemInfoKb(meminfo, "CommitLimit");
    // Linux can commit more than CommitLimit when overcommit is allowed. A limit of 10,000,000 kB
    // with 12,500,000 committed would give a negative figure, so it is held at 0.
    facts.virtualAvailableKb = std::max(0LL, facts.virtualTotalKb - MemInfoKb(meminfo, "Committed_AS"));
    return facts;
}

std::string SystemInfoText(const SystemFacts& facts) {
    std::string text = facts.osName + " [" + std::to_string(facts.major) + "." + std::to_string(facts.minor) + "." +
                       std::to_string(facts.build) + "]";
    text += "\r\nCPU: " + facts.cpu;
    text += "\r\nPhysical Memory:total=" + Kb(facts.physicalTotalKb) + " kb" +
            ":available=" + Kb(facts.physicalAvailableKb) + " kb";
    text += "\r\nVirtual Memory:total= " + Kb(facts.virtualTotalKb) + " kb" +
            ":available=" + Kb(facts.virtualAvailableKb) + " kb";
    return text;
}

std::string SystemInfo() {
    try {
        SystemFacts facts = ReadSystemFacts();
        // An unknown version is told in a box, but the text is still built, with no system name,
        // version 0.0.0 and the processor and memory lines as read.
        if (!facts.versionKnown) {
            MyMsgBox("Error Getting Version Information");
            facts.osName.clear();
            facts.major = facts.minor = facts.build = 0;
        }
        return SystemInfoText(facts);
    } catch (...) {
        ErrorReport("MMonitor:SystemInfo", true, true);
        return {};
    }
}

bool SystemResourcesOK() { return true; }

std::string SystemResources() { return {}; }

}  // namespace terva
