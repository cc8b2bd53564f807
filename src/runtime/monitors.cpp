/*
 * Holds one process-wide monitor count, 0 until a caller sets it.
 */
#include "runtime/monitors.h"

namespace terva {

namespace {
int g_monitorCount = 0;
}  // namespace

int MonitorCount() { return g_monitorCount; }

void SetMonitorCountForTests(int count) { g_monitorCount = count; }

}  // namespace terva
