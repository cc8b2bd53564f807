// What the graph layer hands down at start-up: the system options' reload
// marks the graph-report files for reading again.
#include "graphs/reports/graph_reports.h"
#include "options/system_options.h"

namespace terva {

void WireGraphsLayer() { SystemOptions().hooks.reloadReports = [] { GReports().ReLoadReports(); }; }

}  // namespace terva
