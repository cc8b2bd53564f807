#pragma once
// The soil-water gauge and the bucket of graph reports.
#include "graphs/reports/report_site.h"

namespace terva {

// The current site's root-zone water between its Full and stress levels.
void PlotReportGauge(CVQGraph& graph, const ReportGauge& gauge);
// How much of the span between a row's Full and Refill its value has used.
void PlotReportBucket(CVQGraph& graph, const ReportGauge& gauge);

}  // namespace terva
