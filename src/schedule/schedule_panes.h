#pragma once
// The schedule's geometry, in pixels: column positions, the splitter between
// the rows and the totals, the scroll bars' places and ranges, keeping a row
// in view, the heights a layout may hold and the diagram header's interval.
// Sizes are 32-bit: a season of thousands of sites is taller than 32,767
// pixels.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/vb/variant.h"
#include "schedule/schedule_records.h"

namespace terva {

// Lays the columns out from their widths in centimetres: fixed columns from
// the left of pane 0, the others from the left of pane 1. Answers the width
// of the fixed columns and of all columns.
struct ColumnExtent {
    std::int32_t fixedWidth = 0;
    std::int32_t totalWidth = 0;
};
ColumnExtent PositionColumns(std::vector<LayoutColumn>& columns, int fixedColumns,
                             const std::function<std::int32_t(float cm)>& cmToPixels);

// Widens one column (1-based) by extra pixels, the columns after it moving
// along: the diagram takes the room a wider window gives. Nothing for a
// column out of range or no extra room.
void StretchColumn(std::vector<LayoutColumn>& columns, int fixedColumns, int column, std::int32_t extra,
                   ColumnExtent& extent);

struct PaneBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PaneBox&) const = default;
};

// The rows kept visible above the totals when not everything fits.
inline constexpr int kRowsKeptVisible = 3;

// The splitter's y within the viewport (h0 header, h2 rows, h4 totals, H
// the viewport's height, S its inner height); why it lies there goes to
// the trace text.
std::int32_t ScheduleSplitter(std::int32_t h0, std::int32_t h2, std::int32_t h4, std::int32_t H, std::int32_t S,
                              std::int32_t rowHeight, std::vector<std::string>* why = nullptr);

// What the scroll-bar placement needs of the window.
struct ScrollInputs {
    std::int32_t innerWidth = 0;  // the window's client area
    std::int32_t innerHeight = 0;
    std::int32_t topStripHeight = 0;
    std::int32_t bottomStripTop = 0;
    std::int32_t bottomStripHeight = 0;
    std::int32_t viewportTop = 0;
    std::int32_t viewportWidth = 0;
    std::int32_t viewportHeight = 0;
    std::int32_t viewportInnerHeight = 0;
    std::int32_t vBarWidth = 0;
    std::int32_t hBarHeight = 0;
    PaneBox pane0, pane1, pane2, pane4;
    std::int32_t rowHeight = 0;
    std::int32_t dayWidth = 0;  // a day column of the diagram; 0 without one
};

// The three bars' places and ranges (minimum 0; a maximum not above 0
// disables the bar). The rows' bar steps a row and pages the rows in view,
// the bar across steps a day column and pages the dated columns in view;
// a step of 0 leaves the bar its share of its range.
struct ScrollLayout {
    std::int32_t splitter = 0;
    PaneBox sites, subTotals, horizontal;
    bool subTotalsVisible = true;
    std::int32_t sitesMax = 0;
    std::int32_t subTotalsMax = 0;
    std::int32_t horizontalMax = 0;
    std::int32_t sitesStep = 0, sitesPage = 0;
    std::int32_t horizontalStep = 0, horizontalPage = 0;
    std::vector<std::string> trace;
};
ScrollLayout LayOutScrollBars(const ScrollInputs& in);

// While a page is previewed: the bars along the viewport, ranges to the
// page's size.
ScrollLayout LayOutPreviewScrollBars(const ScrollInputs& in, std::int32_t pageWidth, std::int32_t pageHeight);

// The rows bar's new value to bring a row into view; nullopt when it stays.
std::optional<std::int32_t> RepositionValue(std::int32_t value, std::int32_t maximum, std::int32_t viewportHeight,
                                            std::int32_t totalsPaneHeight, std::int32_t headerHeight,
                                            std::int32_t rowTop, std::int32_t rowBottom);

// The heights a layout keeps, clamped: a row 0.5 to 20 cm, the pumping
// rates 1 to 6 cm (anything that is no number 1). False when clamped.
bool ValidateRowHeight(float& cm);
bool ValidateRatesHeight(Variant& cm);

// The diagram header's period: 0 day, 1 week, 2 month, 3 year, by the
// pixels a day gets against the width of "XXX".
struct ScheduleInterval {
    int kind = 0;
    std::string code;  // "d", "ww", "m", "yyyy"
    std::string name;  // "day", "week", "month", "year"
};
ScheduleInterval ChooseInterval(double startDate, double endDate, std::int32_t left, std::int32_t right,
                                std::int32_t minTextWidth);
// True when the date begins a period of the interval.
bool IsPeriodStart(int intervalKind, double date);

}  // namespace terva
