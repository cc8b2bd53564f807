#pragma once
// The display monitors (a table the windows fill from the screens they see)
// and the system description of the machine.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace terva {

// A rectangle in screen pixels of the virtual screen (the primary monitor's
// top left corner is 0, 0).
struct MonitorRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// What enumerates the monitors, in the platform's order. The windows install
// one over the screens; without one no monitor is found.
using MonitorSource = std::function<std::vector<MonitorRect>()>;
void SetMonitorSource(MonitorSource source);
// The screen's twips per pixel (15 by default).
void SetTwipsPerPixel(double x, double y);
double TwipsPerPixelX();
double TwipsPerPixelY();

// Enumerates the monitors into the table and records the units (1 twips, any
// other pixels). The virtual rectangle keeps every monitor ever seen.
void InitialiseMonitors(int ai_Units);
// Monitors found by the last InitialiseMonitors; 0 before the first.
int MonitorCount();
// Edges of monitor n (1 to the count), of the virtual rectangle for n = 0, 0
// for any other n; in twips when the recorded units are 1.
std::int32_t MonitorLeft(int n);
std::int32_t MonitorTop(int n);
std::int32_t MonitorRight(int n);
std::int32_t MonitorBottom(int n);
// Size of the virtual rectangle, in twips when the argument is 1.
std::int32_t VirtualScreenWidth(int ai_Units);
std::int32_t VirtualScreenHeight(int ai_Units);

// One label of the monitor map: the monitor's rectangle in pixels, its
// caption and back colour.
struct MonitorMapLabel {
    MonitorRect rect;
    std::string caption;
    std::uint32_t backColour = 0;
};
// Enumerates the monitors again (count and units stay) and answers the labels
// of the map the windows draw, in virtual-screen pixels.
std::vector<MonitorMapLabel> MonitorMap();
// The virtual rectangle in pixels.
MonitorRect VirtualRect();

// Tests: set the count without enumerating; forget everything.
void SetMonitorCountForTests(int count);
void ResetMonitorsForTests();

// What the system description is made of.
struct SystemFacts {
    bool versionKnown = false;
    std::string osName;
    long long major = 0;
    long long minor = 0;
    long long build = 0;
    std::string cpu;
    long long physicalTotalKb = 0;
    long long physicalAvailableKb = 0;
    long long virtualTotalKb = 0;
    long long virtualAvailableKb = 0;
};
// Reads the facts of this machine (uname, /proc/cpuinfo, /proc/meminfo).
SystemFacts ReadSystemFacts();
// The four lines, joined by CR LF: system name and [major.minor.build], "CPU: "
// and the processor, physical and virtual memory in kb.
std::string SystemInfoText(const SystemFacts& facts);
// The description of this machine; "Error Getting Version Information" is
// shown when the system cannot name itself.
std::string SystemInfo();
bool SystemResourcesOK();
std::string SystemResources();

}  // namespace terva
