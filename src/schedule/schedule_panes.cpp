/*
 * Turns centimetre widths and window measurements into pixel positions and ranges, and holds no
 * changing state: what a function needs comes in through its arguments. PositionColumns places the
 * columns, and StretchColumn then widens one of them using the extent it returned.
 * LayOutScrollBars asks ScheduleSplitter where the rows end and the totals begin, and hangs the
 * bars and their ranges on that answer. RepositionValue works with the rows bar's value and
 * maximum to bring a row into view. The validators clamp in place, and the interval functions pick
 * and test the header's periods.
 */
#include "schedule/schedule_panes.h"

#include <algorithm>
#include <cmath>

#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

}  // namespace

// With two fixed columns, pixel widths 100, 50, 30 and 40 give lefts 0, 100, 0 and 30, a
// fixedWidth of 150 and a totalWidth of 220. The third starts again at 0 because fixedWidth stops
// growing after the fixed columns.
ColumnExtent PositionColumns(std::vector<LayoutColumn>& columns, int fixedColumns,
                             const std::function<std::int32_t(float cm)>& cmToPixels) {
    ColumnExtent extent;
    int c = 0;
    for (LayoutColumn& column : columns) {
        ++c;
        const std::int32_t w = cmToPixels(column.Width);
        if (c <= fixedColumns) {
            column.Left = extent.totalWidth;
            extent.fixedWidth += w;
        } else {
            column.Left = extent.totalWidth - extent.fixedWidth;
        }
        column.Right = column.Left + w;
        column.PixelWidth = w;
        column.HomeLeft = column.Left;
        column.HomeRight = column.Right;
        extent.totalWidth += w;
    }
    return extent;
}

void StretchColumn(std::vector<LayoutColumn>& columns, int fixedColumns, int column, std::int32_t extra,
                   ColumnExtent& extent) {
    if (extra <= 0 || column < 1 || column > static_cast<int>(columns.size())) return;
    const bool fixed = column <= fixedColumns;
    // The loop stops at the pane boundary, since columns of the other pane count from their own
    // origin and must not move. The home positions follow, so they match the stretched layout.
    for (int c = column; c <= static_cast<int>(columns.size()); ++c) {
        // Fixed and scrolling columns count from their own panes.
        if ((c <= fixedColumns) != fixed) break;
        LayoutColumn& at = columns[static_cast<std::size_t>(c - 1)];
        if (c > column) at.Left += extra;
        at.Right += extra;
        if (c == column) at.PixelWidth += extra;
        at.HomeLeft = at.Left;
        at.HomeRight = at.Right;
    }
    extent.totalWidth += extra;
    if (fixed) extent.fixedWidth += extra;
}

std::int32_t ScheduleSplitter(std::int32_t h0, std::int32_t h2, std::int32_t h4, std::int32_t H, std::int32_t S,
                              std::int32_t rowHeight, std::vector<std::string>* why) {
    auto note = [why](std::string text) {
        if (why) why->push_back(std::move(text));
    };
    std::int32_t splitter = 0;
    // Summed in 64 bits so tall seasons do not overflow. With h0 60, h2 1000, h4 200, H and S 600
    // and rows of 30, kept is 150; everything needs 1260, so the first case fails, 150 + 200 fits,
    // and the splitter becomes 600 - 200 = 400. With h4 at 500, 650 exceeds 600 and the splitter
    // stays at 150.
    const std::int64_t kept = std::int64_t{h0} + std::int64_t{kRowsKeptVisible} * rowHeight;
    if (std::int64_t{h0} + h2 + h4 < S) {
        splitter = h0 + h2;
        note("--VP OK, so splitter=" + std::to_string(splitter));
    } else if (kept + h4 > H) {
        splitter = static_cast<std::int32_t>(kept);
        note("--header+" + std::to_string(kRowsKeptVisible) +
             "rows+footer GT viewport, so Splitter=" + std::to_string(splitter));
    } else {
        splitter = H - h4;
        note("--must be higher that VP, so FooterInFull:splitter=" + std::to_string(splitter));
    }
    // Whatever the case chose, the splitter ends between a tenth and nine tenths of the inner
    // height: for S 600, between 60 and 540.
    const std::int32_t high = Nearest(0.9 * S);
    const std::int32_t low = Nearest(0.1 * S);
    if (splitter > high) {
        note("--truncate splitter from=" + std::to_string(splitter) + " to=" + std::to_string(high));
        splitter = high;
    }
    if (splitter < low) {
        note("--truncate splitter from=" + std::to_string(splitter) + " to=" + std::to_string(low));
        splitter = low;
    }
    return splitter;
}

ScrollLayout LayOutScrollBars(const ScrollInputs& in) {
    ScrollLayout out;
    const std::int32_t h0 = in.pane0.height;
    const std::int32_t h4 = in.pane4.height;
    const std::int32_t H = in.viewportHeight;
    out.splitter = ScheduleSplitter(h0, in.pane2.height, h4, H, in.viewportInnerHeight, in.rowHeight, &out.trace);

    out.sites.left = in.innerWidth - in.vBarWidth;
    out.sites.top = in.viewportTop + h0 + 1;
    out.sites.width = in.vBarWidth;
    out.sites.height = std::max(0, out.splitter - h0);

    out.subTotals.left = out.sites.left;
    out.subTotals.top = out.sites.top + out.sites.height;
    out.subTotals.width = in.vBarWidth;
    if (std::int64_t{out.splitter} + h4 <= H) {
        out.subTotals.height = h4;
    } else {
        // Down to the viewport's foot, where the totals end when scrolled
        // to their last line: a bar reaching less far scrolled them up off
        // an empty band.
        out.subTotals.height = in.viewportTop + H - out.subTotals.top;
    }
    // A splitter lying below the viewport's foot would otherwise give a negative height.
    out.subTotals.height = std::max(0, out.subTotals.height);
    out.trace.push_back("--VScroll_Sites.top=" + std::to_string(out.sites.top) +
                        ":height=" + std::to_string(out.sites.height));
    out.trace.push_back("--VScroll_Subtotals.top=" + std::to_string(out.subTotals.top) +
                        ":height=" + std::to_string(out.subTotals.height));
    out.trace.push_back("--ViewPort.Top=" + std::to_string(in.viewportTop) +
                        ":Splitter=" + std::to_string(out.splitter));
    out.trace.push_back("--HeaderHeight=" + std::to_string(h0) + ":SitesHeight=" + std::to_string(in.pane2.height));

    out.horizontal.top = in.bottomStripTop - in.hBarHeight;
    out.horizontal.left = in.pane0.left + in.pane0.width;
    out.horizontal.width = std::max(0, in.innerWidth - in.vBarWidth - out.horizontal.left);
    out.horizontal.height = in.hBarHeight;

    out.horizontalMax = in.pane0.width + in.pane1.width - in.viewportWidth;
    // A range is the content's height less the bar's: rows of 1000 beside a bar of 340 scroll up
    // to 660. Totals shown in full give exactly 0, which disables their bar.
    out.sitesMax = in.pane2.height - out.sites.height;
    out.subTotalsMax = in.pane4.height - out.subTotals.height;
    // A step of a share of the whole is thousands of rows in a large season.
    if (in.rowHeight > 0) {
        out.sitesStep = in.rowHeight;
        // A page is at least one step, even when the pane shows less than a row.
        out.sitesPage = std::max(in.rowHeight, out.sites.height);
    }
    if (in.dayWidth > 0) {
        out.horizontalStep = in.dayWidth;
        out.horizontalPage = std::max(in.dayWidth, in.viewportWidth - in.pane0.width);
    }
    out.trace.push_back("--HScroll1:difference=" + std::to_string(out.horizontalMax));
    out.trace.push_back("--VScroll_Sites Difference:" + std::to_string(out.sitesMax));
    return out;
}

// The steps stay 0 and the trace empty here, and the totals bar is hidden because a page scrolls
// as one piece.
ScrollLayout LayOutPreviewScrollBars(const ScrollInputs& in, std::int32_t pageWidth, std::int32_t pageHeight) {
    ScrollLayout out;
    out.sites = {in.innerWidth - in.vBarWidth, in.viewportTop, in.vBarWidth, in.viewportHeight};
    out.subTotalsVisible = false;
    out.horizontal = {0, in.viewportTop, in.viewportWidth, in.hBarHeight};
    out.sitesMax = pageHeight - in.viewportHeight;
    out.horizontalMax = pageWidth - in.viewportWidth;
    return out;
}

std::optional<std::int32_t> RepositionValue(std::int32_t value, std::int32_t maximum, std::int32_t viewportHeight,
                                            std::int32_t totalsPaneHeight, std::int32_t headerHeight,
                                            std::int32_t rowTop, std::int32_t rowBottom) {
    const std::int64_t visible = std::int64_t{viewportHeight} - totalsPaneHeight;
    // The row's bottom as it now lies in the viewport. With a viewport of 600, totals of 200, a
    // header of 60 and a row from 500 to 530 at value 0, that is 590 against 400 visible, so the
    // bar moves to 190 and the row ends just above the totals.
    const std::int64_t needed = std::int64_t{headerHeight} + rowBottom - value;
    if (visible < needed) {
        const std::int64_t wanted = std::int64_t{headerHeight} + rowBottom - visible;
        if (wanted <= maximum) return static_cast<std::int32_t>(wanted);
        return std::nullopt;
    }
    // A row scrolled off above is brought right under the header; one already in view falls
    // through and leaves the bar alone.
    if (rowTop - value < 0) {
        if (rowTop <= maximum) return rowTop;
    }
    return std::nullopt;
}

bool ValidateRowHeight(float& cm) {
    if (cm < 0.5F) {
        cm = 0.5F;
        return false;
    }
    if (cm > 20.0F) {
        cm = 20.0F;
        return false;
    }
    return true;
}

bool ValidateRatesHeight(Variant& cm) {
    // IsNumeric comes first so that CDbl is not asked to convert text that is no number.
    if (!IsNumeric(cm) || CDbl(cm) < 1) {
        cm = Variant(1.0);
        return false;
    }
    if (CDbl(cm) > 6) {
        cm = Variant(6.0);
        return false;
    }
    return true;
}

ScheduleInterval ChooseInterval(double startDate, double endDate, std::int32_t left, std::int32_t right,
                                std::int32_t minTextWidth) {
    static const ScheduleInterval kIntervals[4] = {
        {0, "d", "day"}, {1, "ww", "week"}, {2, "m", "month"}, {3, "yyyy", "year"}};
    const double days = RoundHalfEven(endDate - startDate);
    // Rounded to whole pixels: 140 days over 1000 pixels give 7, so with a text width of 24 a day
    // is too narrow but a week, 49, fits. Half a pixel or less rounds to 0 and ends at the year. A
    // span of no days counts as 50 pixels a day.
    const double perDay = days <= 0 ? 50 : RoundHalfEven((static_cast<double>(right) - left) / days);
    if (perDay > minTextWidth) return kIntervals[0];
    if (perDay * 7 > minTextWidth) return kIntervals[1];
    if (perDay * 30 > minTextWidth) return kIntervals[2];
    return kIntervals[3];
}

bool IsPeriodStart(int intervalKind, double date) {
    switch (intervalKind) {
        case 0: return true;
        // Weekday counts Sunday as 1, so weeks begin on Monday.
        case 1: return Weekday(date) == 2;
        case 2: return Day(date) == 1;
        case 3: return Day(date) == 1 && Month(date) == 1;
        default: return false;
    }
}

}  // namespace terva
