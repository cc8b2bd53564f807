#pragma once
// The display monitors: how many the last enumeration found.
namespace terva {

// The monitor count; 0 before the monitors have been enumerated.
int MonitorCount();

// Sets the count where no enumeration runs (tests).
void SetMonitorCountForTests(int count);

}  // namespace terva
