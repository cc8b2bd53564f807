/*
 * Lays out and draws one axis: a round tick step is worked out from the range, positions and title
 * are configured, then the line, ticks, labels and title go to the canvas. PlotHorizontalAxis and
 * PlotVerticalAxis are the entries, and both need the owner and canvas set. The horizontal layout
 * starts from the vertical one and overrides parts of it. Date axes take up to six calendar grids
 * instead of a fixed step. Grid settings are read from AxisGrids() for whichever grid was selected
 * last, so selection must come before reading.
 */
#include "draw/axes/axis.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/numbers/day_of_year_and_lines.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/axes/axes.h"
#include "draw/axes/axis_grids.h"
#include "draw/axes/dates.h"
#include "draw/axes/graph_site.h"
#include "draw/canvas/canvas.h"
#include "draw/styles/plot_style_table.h"
#include "options/graph_options.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// A drawing without a style table draws the main axes plainly: the whole
// height, no markers.
draw::IPlotStyleTable* Styles() { return draw::PlotStyleTable(); }

double RelativeMaxOf(int style) { return Styles() ? Val(Styles()->RelativeMax(style)) : 100.0; }
double RelativeMinOf(int style) { return Styles() ? Val(Styles()->RelativeMin(style)) : 0.0; }

// Ticks a grid draws at most: more than one a pixel shows nothing more.
constexpr int MaxGridTicks = 2000;

}  // namespace

bool CAxis::ErrorReport(const std::string& procedure) const { return ErrorWithContext("CAxis:" + procedure); }

// Raises rather than returning null, so drawing code can chain calls on the result; the public
// plot methods catch it.
CCanvas& CAxis::Canvas() const {
    if (f_C == nullptr) Raise(91, "Object variable or With block variable not set");
    return *f_C;
}

CAxes& CAxis::Owner() const {
    if (f_Axes == nullptr) Raise(91, "Object variable or With block variable not set");
    return *f_Axes;
}

int CAxis::MarkToAxis() const { return Styles() ? Styles()->Option(std::abs(fi_AxisStyle), 22) : 0; }

// The absolute value is needed because an axis made for one line carries its line style negated.
// Without a style table the answer is 0 and the axis is drawn.
int CAxis::HideAxis() const { return Styles() ? Styles()->Option(std::abs(fi_AxisStyle), 17) : 0; }

// Made on first use and then kept, so a title text set when the axis was created is still there
// when it is plotted.
CTextXY& CAxis::TitleXY() {
    if (!f_TitleXY) f_TitleXY = std::make_unique<CTextXY>();
    return *f_TitleXY;
}

std::string CAxis::Title() { return TitleXY().Text(); }

void CAxis::SetTitle(std::string text) { TitleXY().SetText(std::move(text)); }

void CAxis::Line(double x1, double y1, double x2, double y2, const std::string& tooltip) {
    Canvas().RuleXyToXy(x1, y1, x2, y2, tooltip);
}

void CAxis::Label(const std::string& text, double x, double y, std::int16_t orientation) {
    Canvas().LabelXY(text, x, y, orientation, 100, 0, false);
}

// --- step and format

void CAxis::CalculateDxSx() {
    try {
        // A zero or infinite span skips the calculation and leaves the previous step and power in
        // place.
        const double span = std::abs(fd_RightProblem - fd_LeftProblem);
        if (span != 0 && std::isfinite(span)) {
            // Starts from a power of ten that gives roughly 5 to 50 steps, then widens it to 2 or
            // 5 times that until about 12 or fewer remain. A span of 100 gives 10 at once; a span
            // of 40 starts at 1, finds 40 and then 20 steps too many, and ends at 5 with 8 steps.
            fi_PowerOfTen = CInt(std::floor(std::log(span) / std::log(10.0) + 0.3) - 1);
            fd_Delta = std::pow(10.0, fi_PowerOfTen);
            if (span / fd_Delta > 12) {
                fd_Delta *= 2;
                if (span / fd_Delta > 12) fd_Delta *= 2.5;
            }
        }
        // The step takes the direction of the axis, so adding it leads from the left end to the
        // right end even when values fall. The grid loops depend on this sign to know when they
        // are past the end.
        if (fd_RightProblem < fd_LeftProblem) fd_Delta = -std::abs(fd_Delta);
        if (fd_RightProblem > fd_LeftProblem) fd_Delta = std::abs(fd_Delta);
        // The places follow the power, not the step: a step of 0.05 has power -2 and asks for two
        // places.
        fs_AxisFormat = fb_IsDate ? "d mmm yyyy" : PlacesFormat(-fi_PowerOfTen);
    } catch (...) {
        ErrorReport("CalculateDxSx");
    }
}

double CAxis::NextRoundValue(double x) {
    try {
        // Rounds down to a multiple of ten base steps. On a rising axis the result may lie before
        // the left end, and the grid loops skip such ticks by their range tests.
        const double u = std::pow(10.0, fi_PowerOfTen + 1);
        double r = std::floor(x / u) * u;
        // A falling axis must start at or above its left end. From 47 down to 7 the step is -5 and
        // the rounded value 40; subtracting the step gives 45, then 50, the first tick.
        if (fd_LeftProblem > fd_RightProblem && fd_Delta < 0) {
            // Ten steps at most; a step below the value's precision stops.
            for (int n = 0; n < 20 && r < x; ++n) r -= fd_Delta;
        }
        return r;
    } catch (...) {
        ErrorReport("NextRoundValue");
        return 0;
    }
}

// Used for labels, which may stand on the very ends. The ends are sorted first because a falling
// axis has the larger value on its left.
bool CAxis::InClosedRange(double v) const {
    const double lo = std::min(fd_LeftProblem, fd_RightProblem);
    const double hi = std::max(fd_LeftProblem, fd_RightProblem);
    return lo <= v && v <= hi;
}

// Used for ticks: one exactly on an end would lie on the edge of the graph, so the ends are left
// out.
bool CAxis::InOpenRange(double v) const {
    const double lo = std::min(fd_LeftProblem, fd_RightProblem);
    const double hi = std::max(fd_LeftProblem, fd_RightProblem);
    return lo < v && v < hi;
}

// --- configuration

void CAxis::SetGridNumber() {
    // The number selects a settings entry under period 0 in AxisGrids(). On a time graph, axes
    // numbered other than 1 and 2 share one entry; on a depth graph all but axis 1 do.
    if (Owner().GraphType() == 1) {
        if (fi_AxisNumber == 1) {
            fi_GridNumber = fb_IsDate ? 11 : 8;
        } else if (fi_AxisNumber == 2) {
            fi_GridNumber = 11;
        } else {
            fi_GridNumber = 7;
        }
    } else {
        fi_GridNumber = fi_AxisNumber == 1 ? 10 : 9;
    }
}

// Also the first half of the horizontal layout, so it must work for axis 1 too. The order matters:
// the step comes before the first tick, the grid number before the grid is selected, and the tick
// type before the tick length.
void CAxis::AxisVerticalConfigure() {
    try {
        CCanvas& c = Canvas();
        CAxes& axes = Owner();
        CalculateDxSx();
        fd_FirstTick = NextRoundValue(fd_LeftProblem);
        SetGridNumber();
        CAxisGrids& grids = AxisGrids();
        grids.SetCurrentGrid(0, fi_GridNumber);
        CAxis& crossing = axes.Axis(fi_AxisNumber == 1 ? 2 : 1);
        c.SetForeColor(grids.Colour());
        fi_TickLabelPosition = grids.TickLabelPosition();
        fi_TickType = grids.TickType();
        const double length = axes.TickLengthP(fi_AxisNumber, fi_TickType);
        if (axes.GraphType() == 1) {
            if (fi_TickPosition == 1) {
                fi_LabelOrientation = -6;
                fd_PositionProblem = crossing.LeftProblem();
            } else {
                // Here the position is left as it stands, which lets the owner place an extra axis
                // further right beforehand. Its ticks then run back towards the graph.
                fi_LabelOrientation = -2;
            }
            fd_TickStart = fd_PositionProblem;
            fd_TickEnd = fi_TickPosition == 1 ? fd_TickStart + length : fd_TickStart - length;
        } else {
            fi_LabelOrientation = fi_TickPosition == 1 ? -6 : -8;
            fd_PositionProblem = crossing.LeftProblem();
            fd_TickStart = fd_PositionProblem;
            fd_TickEnd = fd_TickStart + length;
        }
        CTextXY& title = TitleXY();
        // Extra axes on a time graph match neither branch and keep the title they were created
        // with.
        if (axes.GraphType() == 1 && fi_AxisNumber == 2) {
            title.SetText(UnitLabel(11));
        } else if (axes.GraphType() == 0) {
            title.SetText("Depth (" + UnitLabel(15) + ")");
        }
        title.SetSize(100);
        title.SetBold(true);
        fi_AxisTitlePosition = grids.AxisTitlePosition(fi_GridNumber);
        // Positions 1 and 4 put the title at the left end of the range, 2 in the middle and 3 at
        // the right end. The x set here is provisional: PlotVerticalAxis moves it clear of the
        // labels, except for position 4.
        switch (fi_AxisTitlePosition) {
            case 1:
                title.SetXp(fd_PositionProblem);
                title.SetRotate(fi_TickPosition == 1 ? 90 : 0);
                title.SetOrientation(fi_TickPosition == 1 ? 7 : 1);
                title.SetYp(fd_LeftProblem);
                break;
            case 2:
                title.SetXp(fd_PositionProblem);
                title.SetRotate(90);
                title.SetOrientation(8);
                title.SetYp((fd_LeftProblem + fd_RightProblem) / 2);
                break;
            case 3:
                title.SetXp(fd_PositionProblem);
                title.SetRotate(90);
                title.SetOrientation(1);
                title.SetYp(fd_RightProblem);
                break;
            case 4:
                title.SetXp(fd_PositionProblem);
                title.SetRotate(0);
                title.SetOrientation(fi_TickPosition == 1 ? -7 : -1);
                title.SetYp(fd_LeftProblem);
                break;
            default: break;
        }
    } catch (...) {
        ErrorReport("AxisVerticalConfigure");
    }
}

void CAxis::AxisHorizontalConfigure() {
    try {
        // Supplies the step, first tick, grid settings and tick type. Label orientation, position
        // and title placement are then replaced, so this call has to stay first.
        AxisVerticalConfigure();
        CCanvas& c = Canvas();
        CAxis& y = Owner().Axis(2);
        if (fi_TickPosition == 1) {
            fi_LabelOrientation = -4;
            fd_PositionProblem = y.RightProblem();
            // Ticks rise from the bottom edge into the graph.
            const double length = Owner().TickLengthP(fi_AxisNumber, fi_TickType);
            fd_TickStart = fd_PositionProblem;
            // The sign follows the y direction so that the tick points up. With y from 100 at the
            // top to 0 at the bottom, a length of 2 runs from 0 to 2; with depth from 0 to 50 it
            // runs from 50 to 48.
            fd_TickEnd = fd_PositionProblem + (y.LeftProblem() >= y.RightProblem() ? length : -length);
        } else {
            fi_LabelOrientation = -8;
            // The tick ends stay as AxisVerticalConfigure set them.
            fd_PositionProblem = y.LeftProblem();
        }
        CTextXY& title = TitleXY();
        title.SetRotate(0);
        title.SetSize(100);
        title.SetBold(true);
        if (fi_TickPosition == 1) {
            title.SetOrientation(-4);
            title.SetYp(fd_PositionProblem + c.TextHeight());
        } else {
            // A line and a half up: one line leaves the title on the labels.
            title.SetOrientation(-8);
            title.SetYp(fd_PositionProblem - 1.5 * c.TextHeight());
        }
        title.SetXp((fd_LeftProblem + fd_RightProblem) / 2);
        // On a date axis the title is the range itself, first date to last. Its y is provisional,
        // since InitialiseGrids moves it past the label rows.
        if (fb_IsDate) {
            const std::string format = GOptions().DateFormat(6);
            title.SetText(Format(Variant::Date(fd_LeftProblem), format) + " - " +
                          Format(Variant::Date(fd_RightProblem), format));
        } else if (Owner().GraphType() != 0) {
            title.SetText("");
        } else {
            title.SetText("VSW (" + UnitLabel(14) + ")");
            fi_AxisTitlePosition = AxisGrids().AxisTitlePosition(fi_GridNumber);
            if (fi_AxisTitlePosition == 1) {
                title.SetOrientation(1);
                title.SetXp(fd_LeftProblem);
            } else if (fi_AxisTitlePosition == 2) {
                title.SetOrientation(8);
            } else if (fi_AxisTitlePosition == 3) {
                title.SetOrientation(7);
                title.SetXp(fd_RightProblem);
                // At the axis's end the last value's label stands where the
                // title would: above the labels, the title is on a line of
                // its own.
                if (fi_TickPosition != 1) title.SetYp(fd_PositionProblem - 2 * c.TextHeight());
            }
        }
    } catch (...) {
        ErrorReport("AxisHorizontalConfigure");
    }
}

// --- drawing

void CAxis::PlotHorizontalAxis() {
    try {
        AxisHorizontalConfigure();
        CCanvas& c = Canvas();
        c.SetForeColor(0);
        c.SetDrawStyle(0);
        c.UseDrawWidth(0);
        Line(fd_LeftProblem, fd_PositionProblem, fd_RightProblem, fd_PositionProblem);
        if (fb_IsDate) {
            PlotGrids();
        } else {
            PlotHorizontalGrid();
        }
        // The title is printed after the grids because a date axis learns its y only while they
        // are set up.
        if (fi_AxisTitlePosition != 0) {
            c.SetForeColor(0);
            c.PrintTextXY(TitleXY());
        }
    } catch (...) {
        ErrorReport("PlotHorizontalAxis");
    }
}

void CAxis::PlotHorizontalGrid() {
    try {
        CCanvas& c = Canvas();
        CAxisGrids& grids = AxisGrids();
        c.SetForeColor(grids.Colour());
        c.SetDrawStyle(grids.LineStyle());
        c.SetDrawWidthPoints(grids.TickWidth());
        // The first tick may lie outside the range, so ticks and labels are tested one by one
        // instead of the start being trimmed.
        double v = fd_FirstTick;
        for (int n = 0;; ++n) {
            if (fi_TickType != 0 && InOpenRange(v)) {
                c.SetForeColor(grids.Colour());
                Line(v, fd_TickStart, v, fd_TickEnd);
            }
            if (fi_TickLabelPosition != 0 && InClosedRange(v)) {
                c.SetForeColor(grids.TickLabelColour());
                Label(FormatTimeOrValue(Variant(v), Variant(fs_AxisFormat)), v, fd_PositionProblem,
                      fi_LabelOrientation);
            }
            v += fd_Delta;
            // Ends on a zero step, after 51 passes, or once the value has passed the right end in
            // the direction of the step. Without the first two, a step too small to move the value
            // would loop for ever.
            if (fd_Delta == 0 || n + 1 > 50 || (fd_Delta < 0 && v < fd_RightProblem) ||
                (fd_Delta > 0 && v > fd_RightProblem)) {
                break;
            }
        }
        c.SetForeColor(0);
    } catch (...) {
        ErrorReport("PlotHorizontalGrid");
    }
}

void CAxis::PlotVerticalAxis() {
    try {
        CCanvas& c = Canvas();
        c.DoClipping2(0, "PlotVerticaAxis");
        AxisVerticalConfigure();
        const int style = std::abs(fi_AxisStyle);
        // Kept on the axis for CAxes::SameAxis, which compares them when a later line looks for an
        // axis to share.
        fd_RelativePositionMax = RelativeMaxOf(style);
        fd_RelativePositionMin = RelativeMinOf(style);
        c.UseDrawWidth(0);
        // Only a positive style lends the axis its own pen; an axis made for one line has a
        // negative style and gets the plain pen.
        if (fi_AxisStyle > 0 && Styles()) {
            c.SetDrawWidthPoints(Styles()->Width(fi_AxisStyle));
            c.SetDrawStyle(static_cast<std::int16_t>(Styles()->DrawStyle(fi_AxisStyle)));
            c.SetForeColor(Styles()->Colour(fi_AxisStyle));
        } else {
            c.SetDrawStyle(0);
            c.SetForeColor(0);
        }
        Line(fd_PositionProblem, fd_LeftProblem, fd_PositionProblem, fd_RightProblem);
        // Must run before the title is placed, since it measures the widest label and sets the
        // next axis position used below.
        PlotVerticalGrid();
        CTextXY& title = TitleXY();
        if (fi_AxisTitlePosition != 4) {
            // The title moves outwards by the widest label. On the right this adds to the x that
            // the configuration has just set, so the shift does not build up from one plot to the
            // next, and one more character of room is kept before the next axis.
            if (fi_TickPosition == 1) {
                title.SetXp(fd_PositionProblem - fd_MaxLabelWidth);
            } else {
                title.SetXp(title.Xp() + fd_MaxLabelWidth);
                fd_NextYAxisPosition += c.TextWidth("X");
            }
        }
        if (fi_AxisTitlePosition != 0) {
            c.SetForeColor(fi_AxisStyle > 0 && Styles() ? Styles()->Colour(fi_AxisStyle) : 0);
            c.PrintTextXY(title);
        }
        if (draw::IPlotStyleTable* styles = Styles(); styles && styles->IsValidStyle(fi_AxisStyle)) {
            c.SetForeColor(styles->Colour(fi_AxisStyle));
            const double left = Owner().Axis(1).LeftProblem();
            // Lines from the left of the graph to this axis mark the ends of its scale. An end is
            // marked only if the style asks for it and the axis stops short of the full height
            // there; the text goes along as the tooltip.
            if (styles->Option(fi_AxisStyle, 15) != 0 && Val(styles->RelativeMax(fi_AxisStyle)) < 100) {
                Line(left, fd_LeftProblem, fd_PositionProblem, fd_LeftProblem,
                     styles->AxisTitle(fi_AxisStyle) + " axis max=" + styles->ScaleMax(fi_AxisStyle));
            }
            if (styles->Option(fi_AxisStyle, 1) != 0 && Val(styles->RelativeMin(fi_AxisStyle)) > 0) {
                Line(left, fd_RightProblem, fd_PositionProblem, fd_RightProblem,
                     styles->AxisTitle(fi_AxisStyle) + " axis min=" + styles->ScaleMin(fi_AxisStyle));
            }
        }
        c.DoClipping2(3, "PlotVerticaAxis");
    } catch (...) {
        ErrorReport("PlotVerticalAxis()");
    }
}

void CAxis::PlotVerticalGrid() {
    try {
        CCanvas& c = Canvas();
        CAxisGrids& grids = AxisGrids();
        c.SetDrawStyle(grids.LineStyle());
        c.SetDrawWidthPoints(grids.TickWidth());
        // Starts from zero on each plot, otherwise wide labels from an earlier range would keep
        // pushing the title and the next axis away.
        fd_MaxLabelWidth = 0;
        // On a short axis the labels of every tick would touch: they thin
        // out to every 2nd, 3rd... tick, and every tick stays.
        const double spacing =
            std::abs(static_cast<double>(c.DeviceY(fd_FirstTick + fd_Delta)) - c.DeviceY(fd_FirstTick));
        // With a text height of 12 and ticks 5 apart, 13 / 5 rounds up to 3, so every 3rd tick has
        // a label. A zero spacing leaves the labels unthinned and avoids the division.
        const int every = spacing > 0 ? std::max(1, static_cast<int>(std::ceil((c.TextHeightD() + 1) / spacing))) : 1;
        double v = fd_FirstTick;
        for (int n = 0;; ++n) {
            if (fi_TickType != 0 && InOpenRange(v)) {
                c.SetForeColor(grids.Colour());
                Line(fd_TickStart, v, fd_TickEnd, v);
            }
            if (fi_TickLabelPosition != 0 && InClosedRange(v) && n % every == 0) {
                const std::string text = FormatTimeOrValue(Variant(v), Variant(fs_AxisFormat));
                c.SetForeColor(grids.TickLabelColour());
                Label(text, fd_PositionProblem, v, fi_LabelOrientation);
                // The two extra characters are the gap between the labels and whatever stands
                // beyond them.
                fd_MaxLabelWidth = std::max(fd_MaxLabelWidth, c.TextWidth(text + "XX"));
            }
            v += fd_Delta;
            if (fd_Delta == 0 || n + 1 > 50 || (fd_Delta < 0 && v < fd_RightProblem) ||
                (fd_Delta > 0 && v > fd_RightProblem)) {
                break;
            }
        }
        // The loop leaves out ticks on the ends. Where the axis stops short of the graph's full
        // height no frame line runs there, so the end gets a tick of its own.
        if (fi_TickPosition == -1) {
            const int style = std::abs(fi_AxisStyle);
            c.SetForeColor(grids.Colour());
            if (RelativeMaxOf(style) < 100) Line(fd_TickStart, fd_LeftProblem, fd_TickEnd, fd_LeftProblem);
            if (RelativeMinOf(style) > 0) Line(fd_TickStart, fd_RightProblem, fd_TickEnd, fd_RightProblem);
        }
        // The owner places the next extra axis here; PlotVerticalAxis may still add room for the
        // title.
        fd_NextYAxisPosition = fd_PositionProblem + fd_MaxLabelWidth;
    } catch (...) {
        ErrorReport("PlotVerticalGrid()");
    }
}

// --- date grids

void CAxis::InitialiseGrids() {
    try {
        draw::IGraphSite* site = draw::GraphSite();
        // Without a graph site both origins are 0, and week labels counted from them run from day
        // zero of the date scale.
        fd_SeasonStart = site ? site->SeasonStartDate() : 0;
        fd_PDate = site ? site->GetFieldN("PDATE") : 0;
        CAxisGrids& grids = AxisGrids();
        // The span in days picks the period, and with it which of the six grids are active and how
        // they look.
        grids.FindPeriod(fd_RightProblem - fd_LeftProblem);
        const std::int16_t period = grids.CurrentPeriod();
        double y = fd_PositionProblem;
        int labelled = 0;
        for (std::int16_t grid = 1; grid <= 6; ++grid) {
            // The setters below write to the selected grid. PlotGrids selects the same period and
            // grid again to read the values back, so both loops must use the same keys.
            grids.SetCurrentGrid(period, grid);
            if (!grids.Active()) continue;
            // The first tick is the next calendar boundary from the left end: hour, day, Monday,
            // month, year or decade. Counting from the left end itself would put ticks at odd
            // times.
            switch (grid) {
                case 1: grids.Setstart(MDates::NextHour(fd_LeftProblem, grids.Increment())); break;
                case 2: grids.Setstart(MDates::NextDay(fd_LeftProblem)); break;
                case 3: grids.Setstart(MDates::NextMonday(fd_LeftProblem, 2)); break;
                case 4: grids.Setstart(MDates::FirstOfNextMonth(fd_LeftProblem)); break;
                case 5: grids.Setstart(MDates::FirstOfNextYear(fd_LeftProblem)); break;
                default: grids.Setstart(MDates::NextDecade(fd_LeftProblem)); break;
            }
            if (grids.TickLabelPosition() != 0) {
                // Labelled grids are stacked in rows one text height apart, in grid order; a grid
                // without labels takes no row.
                ++labelled;
                grids.SetTickTextTopY(y);
                y -= Canvas().TextHeight();
                grids.SetTickTextBottomY(y);
                grids.SetDoDivider(false);
                switch (grids.TickLabelPosition()) {
                    case 1:
                        grids.SetTickTextAlign(4);
                        // Labels centred in their interval get dividers between them, but only
                        // from the second labelled row on.
                        grids.SetDoDivider(labelled > 1);
                        break;
                    case 2: grids.SetTickTextAlign(4); break;
                    case 3: grids.SetTickTextAlign(3); break;
                    case 4: grids.SetTickTextAlign(5); break;
                    default: break;
                }
            }
            grids.SetTickTop(fd_PositionProblem + Owner().TickLengthP(fi_AxisNumber, grids.TickType()));
        }
        // By now y is past the last label row, which keeps the title off the labels however many
        // rows there are.
        TitleXY().SetYp(y);
    } catch (...) {
        ErrorReport("InitialiseGrids");
    }
}

void CAxis::PlotGrids() {
    try {
        // Has to come first: the starts, label rows and tick tops read in the loop are set there.
        InitialiseGrids();
        CCanvas& c = Canvas();
        CAxisGrids& grids = AxisGrids();
        const std::int16_t period = grids.CurrentPeriod();
        for (std::int16_t grid = 1; grid <= 6; ++grid) {
            grids.SetCurrentGrid(period, grid);
            if (!grids.Active()) continue;
            const std::string interval = grids.Interval();
            const std::int16_t increment = grids.Increment();
            // A nominal length in days, counted from day zero. One month gives 31, whatever month
            // is being drawn, so it serves for placing and thinning labels but not for moving from
            // tick to tick.
            const double step = DateAdd(interval, increment, 0);
            c.SetPen(grids.LineStyle(), grids.TickWidth(), grids.Colour());
            const double start = grids.start();
            const std::int16_t position = grids.TickLabelPosition();
            const double top = grids.TickTextTopY();
            const int stride = position != 0 ? LabelStride(grid, start, step) : 1;
            // Labels of this kind name the interval between two ticks, so the part before the
            // first tick needs a label that the tick loop would not give it.
            if (position == 1 && start > fd_LeftProblem) {
                std::int16_t align = grids.TickTextAlign();
                double x = 0;
                std::string text;
                // Where the first whole interval's label begins.
                double next = fd_RightProblem;
                // No tick falls on the axis: it lies within one interval, whose label goes in the
                // middle.
                if (start > fd_RightProblem) {
                    x = (fd_LeftProblem + fd_RightProblem) / 2;
                    text = GridTickText(grid, x);
                } else {
                    x = (start + fd_LeftProblem) / 2;
                    text = GridTickText(grid, x);
                    // Half the label is wider than half the part interval, so it would cross the
                    // first tick when centred. Alignment 5 makes it end at that tick instead.
                    if (c.TextWidth(text) / 2 > start - x) {
                        x = start;
                        align = 5;
                    }
                    // The next label is centred in its whole interval, or in what is left of it
                    // before the right end, just as the loop below places it.
                    const double centre =
                        start + step > fd_RightProblem ? (start + fd_RightProblem) / 2 : start + step / 2;
                    next = centre - std::abs(c.TextWidth(GridTickText(grid, start))) / 2;
                }
                // The part interval before the first tick is labelled only
                // where its label fits: inside the axis, clear of the value
                // labels left of it and of the next label, at any width.
                const double width = std::abs(c.TextWidth(text));
                const double from = align == 5 ? x - width : x - width / 2;
                if (from >= fd_LeftProblem && from + width <= next) {
                    c.SetForeColor(grids.TickLabelColour());
                    Label(text, x, top, align);
                }
            }
            double date = start;
            for (int n = 0; date <= fd_RightProblem; ++n) {
                // A tick on the left end is passed over, since it would lie on the y axis, but it
                // still counts in n for the thinning.
                if (date > fd_LeftProblem) {
                    if (grids.TickType() != 0) {
                        c.SetForeColor(grids.Colour());
                        Line(date, fd_PositionProblem, date, grids.TickTop());
                    }
                    if (position != 0 && n % stride == 0) {
                        std::int16_t align = grids.TickTextAlign();
                        const std::string text = GridTickText(grid, date);
                        double x = date;
                        if (position == 1) {
                            x = date + step / 2;
                            // The last interval is cut off by the axis end, so its label is
                            // centred in the visible part. If it is too wide for that, alignment 3
                            // makes it begin at the tick.
                            if (date + step > fd_RightProblem) {
                                x = (date + fd_RightProblem) / 2;
                                if (c.TextWidth(text) / 2 > x - date) {
                                    x = date;
                                    align = 3;
                                }
                            }
                        }
                        // One that would start left of the axis would run
                        // into the value labels there: the next one shows.
                        const double width = std::abs(c.TextWidth(text));
                        const double from = align == 5 ? x - width : align == 3 ? x : x - width / 2;
                        if (from >= fd_LeftProblem) {
                            c.SetForeColor(grids.TickLabelColour());
                            Label(text, x, top, align);
                        }
                        // The divider is drawn even where the label itself was left out for lack
                        // of room on the left.
                        if (grids.DoDivider()) {
                            c.SetForeColor(grids.Colour());
                            Line(date, top, date, grids.TickTextBottomY());
                        }
                    }
                }
                // A step below one would never reach the end of the axis.
                if (increment < 1) break;
                if (n >= MaxGridTicks) {
                    TraceAssert("CAxis:PlotGrids:more than " + std::to_string(MaxGridTicks) + " ticks in grid " +
                                std::to_string(grid));
                    break;
                }
                // Stepping from the actual date keeps months and years on their boundaries, which
                // adding the nominal step would not.
                date = DateAdd(interval, increment, date);
            }
        }
    } catch (...) {
        ErrorReport("PlotGrids");
    }
}

int CAxis::LabelStride(std::int16_t grid, double start, double step) {
    // Labels that would touch are thinned to every 2nd, 4th ... tick; the
    // ticks themselves all stay.
    CCanvas& c = Canvas();
    // Written as a negation so that a step that is not a number also returns 1.
    if (!(step > 0)) return 1;
    double widest = 0;
    double date = start;
    // Measures up to 64 labels, enough to find a wide one without formatting them all on a long
    // axis. The added character is the gap between neighbours.
    for (int n = 0; n < 64 && date <= fd_RightProblem; ++n) {
        widest = std::max(widest, std::abs(c.TextWidth(GridTickText(grid, date) + "X")));
        date = DateAdd(AxisGrids().Interval(), AxisGrids().Increment(), date);
    }
    // Widths and steps are both in days here. With a step of 1 and a widest label of 5 the stride
    // goes 1, 2, 4, 8 and stops, as 8 is the first that covers 5. The cap ends the doubling when
    // the step is tiny.
    int stride = 1;
    while (stride < 1024 && stride * step < widest) stride *= 2;
    return stride;
}

std::string CAxis::GridTickText(std::int16_t grid, double value) {
    try {
        CAxisGrids& grids = AxisGrids();
        // Grid 3, the weekly one, can show a count from an origin instead of a date. It selects
        // its own grid; for the others the format comes from the grid the caller has selected.
        if (grid == 3) {
            grids.SetCurrentGrid(grids.CurrentPeriod(), 3);
            if (grids.AdjustDate() == 0) return grids.Prefix() + Format(Variant::Date(value), grids.Format());
            double d = 0;
            // The count starts from the first day of the year, the season start or the PDATE
            // field; any other origin leaves it at 0.
            switch (grids.AdjustOrigin()) {
                case 0: d = value - FirstDayOfYear(value); break;
                case 1: d = value - fd_SeasonStart; break;
                case 2: d = value - fd_PDate; break;
                default: break;
            }
            // Days and weeks both count from 1, so the origin itself shows 1. Fourteen days on,
            // the week form gives 14 / 7 + 1 = 3.
            if (grids.AdjustDate() == 1) d += 1;
            if (grids.AdjustDate() == 2) d = d / 7 + 1;
            return grids.Prefix() + Format(d, "0");
        }
        return Format(Variant::Date(value), grids.Format());
    } catch (...) {
        ErrorReport("GridTickText");
        return {};
    }
}

}  // namespace terva
