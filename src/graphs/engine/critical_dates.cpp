// The crop's critical dates on the time graph: a line across the plot area,
// a triangle on its top or bottom edge, the date's name and day, and a hot
// spot, all in style 76.
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_format.h"
#include "draw/hot_spots.h"
#include "graphs/engine/at_exit.h"
#include "graphs/engine/vq_graph.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

constexpr std::int16_t kCriticalDateStyle = 76;
constexpr int kCriticalDateCount = 8;
// The triangle's half width and height, pixels.
constexpr std::int32_t kHalfWidth = 7, kHeight = 14;

}  // namespace

void CVQGraph::PlotCriticalDates() {
    CCanvas& c = *f_C;
    Attempt("PlotCriticalDates", [&] {
        c.SaveGraphicState();
        // The drawing state comes back even when a date fails part way.
        AtExit restore([&] { c.RestoreGraphicState(); });
        SetStyleOptions(PlotStyles().Style(kCriticalDateStyle));
        for (int which = 0; which <= kCriticalDateCount; ++which) PlotCriticalDate(static_cast<std::int16_t>(which));
    });
    TimerLap("PlotCriticalDates");
}

void CVQGraph::PlotCriticalDate(std::int16_t which) {
    CCanvas& c = *f_C;
    bool plotted = false;
    Attempt("PlotCriticalDate:" + std::to_string(which), [&] {
        plotted = false;
        ApplyStyleToCanvas(PlotStyles().Style(kCriticalDateStyle));
        ISiteSource* site = f_Readings ? f_Readings->ParentSites() : nullptr;
        if (!site) return;
        const std::string name = site->CriticalDateText(which);
        const double date = site->CriticalDate(which);
        const std::int32_t top = c.GraphLeftD(2), bottom = c.GraphRightD(2);
        const std::int32_t x = c.DeviceX(date);
        // The season's start and end bound the graph; they are not marks.
        if (which == 0 || which == kCriticalDateCount || x < c.GraphLeftD(1) || x > c.GraphRightD(1)) return;
        plotted = true;
        std::int32_t edge = bottom, depth = kHeight;
        std::int16_t orientation = -4;
        if (f_EndLabel) {
            edge = top;
            depth = -kHeight;
            orientation = -8;
        }
        if (!f_PlotSymbols) depth = 0;
        if (f_PlotLine) c.LineXYToXYDev(x, top, x, bottom, {}, -1);
        c.SetDrawWidth(1);
        c.SetDrawStyle(0);
        c.SetForeColor(0);
        if (f_PlotSymbols) {
            c.SetPolygonCount(0);
            c.PutInPolygonDev(x, edge);
            c.PutInPolygonDev(x - kHalfWidth, edge + depth);
            c.PutInPolygonDev(x + kHalfWidth, edge + depth);
            c.PlotPolygon();
        }
        // Both labels stack: the name outside the day and month.
        std::int32_t nameOffset = 0, dateOffset = 0;
        if (f_DataLabels && f_StartLabel) {
            if (f_EndLabel)
                nameOffset = -c.TextHeightD();
            else
                dateOffset = c.TextHeightD();
        }
        if (f_StartLabel) c.LabelXYDev(name, x, edge + depth + nameOffset, orientation, 100, 0, false);
        if (date > 0 && f_DataLabels)
            c.LabelXYDev(Format(date, "d mmm"), x, edge + depth + dateOffset, orientation, 100, 0, false);
        if (f_HotSpots)
            f_HotSpots->AddInfoPoint(name + " = " + Format(date, "d mmm yyyy"), x, edge + depth / 2, 0, 0, -1, 0);
    });
    TraceModule("/PlotCriticalDate():which=" + std::to_string(which) + ":plot=" + TrueFalse(plotted), TraceDetail2);
}

}  // namespace terva
