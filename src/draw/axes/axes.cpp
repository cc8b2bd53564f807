/*
 * Keeps the axes of a graph and switches the canvas between their y scales. InitialiseAxes must
 * run first; Plot then draws the frame and main axes and records the band and the free position to
 * the right, which ExtraAxisSet relies on when it reuses or adds a y axis for a line. The count,
 * the current axis and the next free position are shared by these steps. Catch blocks hand the
 * error to ErrorReport and return, so state set before a failure stays.
 */
#include "draw/axes/axes.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/styles/plot_style_table.h"

namespace terva {

namespace {

// The style an axis made for one line's own scale is drawn in.
constexpr int SingleLineAxisStyle = 25;

// Raises when there is no style table, so callers use the reference without a null test.
draw::IPlotStyleTable& Styles() {
    draw::IPlotStyleTable* styles = draw::PlotStyleTable();
    if (styles == nullptr) Raise(vberr::Subscript, "No plot styles");
    return *styles;
}

}  // namespace

bool CAxes::ErrorReport(const std::string& procedure) const { return ErrorWithContext("CAxes:" + procedure); }

CCanvas& CAxes::Canvas() const {
    if (f_C == nullptr) Raise(91, "Object variable or With block variable not set");
    return *f_C;
}

void CAxes::InitialiseAxes() {
    try {
        fi_Count = 2;
        // Clearing destroys the earlier axes, and references to them with it. Five slots then hold
        // axes 1 to 4 before the table has to grow.
        ft_AxisTable.clear();
        ft_AxisTable.resize(5);
        for (std::int16_t i = 1; i <= 2; ++i) {
            CAxis& axis = Axis(i);
            axis.SetAxes(this);
            axis.SetC(f_C);
        }
    } catch (...) {
        ErrorReport("InitialiseAxes");
    }
}

// The slots hold pointers, so a CAxis reference stays valid when CreateExtraAxis resizes the
// table.
CAxis& CAxes::Axis(std::int16_t number) {
    if (number < 1 || static_cast<std::size_t>(number) >= ft_AxisTable.size()) Raise(vberr::Subscript);
    auto& slot = ft_AxisTable[static_cast<std::size_t>(number)];
    if (!slot) slot = std::make_unique<CAxis>();
    return *slot;
}

double CAxes::TickLengthP(std::int16_t axis, std::int16_t tickType) {
    double base = 0;
    if (tickType == 3) {
        CAxis& other = Axis(axis == 1 ? 2 : 1);
        base = std::abs(other.RightProblem() - other.LeftProblem());
    } else {
        CCanvas& c = Canvas();
        const std::int32_t smallest = c.SmallestGraphDimensionDev();
        // Ticks run across their axis, so those of the x axis are measured in y units and the
        // others in x units. If the smallest graph side converts to 50 units, a small tick is 1
        // and a big one 1.5.
        base = axis == 1 ? c.TextProblemY(smallest) : c.TextProblemX(smallest);
    }
    if (base == 0) {
        TraceAssert("CAxes:OtherLength=0 Axis:" + std::to_string(axis) + " TickType:" + std::to_string(tickType));
    }
    switch (tickType) {
        case 1: return base * 0.02;
        case 2: return base * 0.03;
        case 3: return base;
        default: return 0;
    }
}

void CAxes::MainAxesConfigure(std::int16_t graphType) {
    try {
        CAxis& x = Axis(1);
        // CAxis reads 1 as the right end of the y range, the bottom edge, and -1 as its left end;
        // a time graph thus has its x axis at the bottom.
        x.SetTickPosition(graphType == 1 ? 1 : -1);
        x.SetAxisNumber(1);
        CAxis& y = Axis(2);
        y.SetTickPosition(1);
        y.SetAxisNumber(2);
    } catch (...) {
        ErrorReport("MainAxesConfigure");
    }
}

void CAxes::Plot() {
    try {
        CCanvas& c = Canvas();
        c.ForgetRules();
        fd_BandTop = c.GraphLeftPCNT(2);
        fd_BandBottom = c.GraphRightPCNT(2);
        fb_BandKnown = true;
        c.UseDrawWidth(1);
        c.SetDrawStyle(0);
        CAxis& x = Axis(1);
        CAxis& y = Axis(2);
        c.PlotBox(x.LeftProblem(), y.LeftProblem(), x.RightProblem(), y.RightProblem(), "", -1);
        x.PlotHorizontalAxis();
        y.PlotVerticalAxis();
        // The extra axes are dropped by count alone: their objects stay in the slots and are
        // filled anew when CreateExtraAxis reaches them.
        fi_Count = 2;
        fd_NextAxisPosition = x.RightProblem();
    } catch (...) {
        ErrorReport("Plot");
    }
}

void CAxes::ExtraAxisSet(double rangeStart, double rangeEnd, std::int16_t lineStyle, std::int16_t axisStyle) {
    try {
        std::int16_t number = 0;
        // An axis found here has already been dealt with, so only the canvas scale changes.
        if (AxisExist(rangeStart, rangeEnd, number, axisStyle, lineStyle)) {
            AxisUse(number);
            return;
        }
        CreateExtraAxis(rangeStart, rangeEnd, lineStyle, axisStyle);
        // The scale is switched before the hidden test: a hidden axis still scales its line but
        // takes no room on the right.
        AxisUse(fi_Count);
        CAxis& axis = Axis(fi_Count);
        if (axis.HideAxis() != 0) return;
        CCanvas& c = Canvas();
        c.SaveGraphicState();
        ApplyAxesStyle();
        axis.SetAxisPosition(fd_NextAxisPosition);
        axis.PlotVerticalAxis();
        fd_NextAxisPosition = axis.NextYAxisPosition();
        c.RestoreGraphicState();
    } catch (...) {
        ErrorReport("ExtraAxisExist()");
    }
}

bool CAxes::AxisExist(double rangeStart, double rangeEnd, std::int16_t& number, std::int16_t axisStyle,
                      std::int16_t lineStyle) {
    try {
        // The search starts at 2, so a line can share the main y axis but not the x axis. A
        // positive axis style matches by style alone, whatever the range; number is left untouched
        // when nothing matches.
        for (std::int16_t i = 2; i <= fi_Count; ++i) {
            const bool match =
                axisStyle > 0 ? Axis(i).AxisStyle() == axisStyle : SameAxis(rangeStart, rangeEnd, i, lineStyle);
            if (match) {
                number = i;
                return true;
            }
        }
        return false;
    } catch (...) {
        ErrorReport("AxisExist()");
        return false;
    }
}

bool CAxes::SameAxis(double rangeStart, double rangeEnd, std::int16_t number, std::int16_t lineStyle) {
    bool same = false;
    try {
        CAxis& axis = Axis(number);
        draw::IPlotStyleTable& styles = Styles();
        // The relative positions count too, because equal ranges drawn in different parts of the
        // height need separate axes. With a tolerance of 0.1, starts of 0 and 0.05 match, 0 and
        // 0.2 do not.
        same = std::abs(axis.LeftProblem() - rangeStart) <= 0.1 && std::abs(axis.RightProblem() - rangeEnd) <= 0.1 &&
               std::abs(Val(styles.RelativeMax(lineStyle)) - axis.RelativePositionMax()) <= 0.1 &&
               std::abs(Val(styles.RelativeMin(lineStyle)) - axis.RelativePositionMin()) <= 0.1;
    } catch (...) {
        ErrorReport("SameAxis():left=" + NumberText(rangeStart) + " :right=" + NumberText(rangeEnd) +
                    " :style=" + std::to_string(lineStyle));
        return false;
    }
    ProcedureTraceL(TraceGraphs, "CAxes", TraceExit, std::string("/SameAxis():lb_Same=") + TrueFalse(same));
    return same;
}

void CAxes::CreateExtraAxis(double rangeStart, double rangeEnd, std::int16_t lineStyle, std::int16_t axisStyle) {
    try {
        ++fi_Count;
        fi_Current = fi_Count;
        if (static_cast<std::size_t>(fi_Count) >= ft_AxisTable.size()) {
            ft_AxisTable.resize(static_cast<std::size_t>(fi_Count) + 1);
        }
        CAxis& axis = Axis(fi_Current);
        axis.SetAxes(this);
        axis.SetC(f_C);
        axis.SetLeftProblem(rangeStart);
        axis.SetRightProblem(rangeEnd);
        draw::IPlotStyleTable& styles = Styles();
        if (axisStyle < 0) {
            axis.SetTitle(styles.AxisTitle(lineStyle));
            // The negated line style marks an axis made for one line: style 7 is stored as -7. Its
            // absolute value still finds the style entry, while the sign tells ApplyAxesStyle to
            // take the fixed style.
            axis.SetAxisStyle(static_cast<std::int16_t>(-lineStyle));
        } else {
            axis.SetTitle(styles.AxisTitle(axisStyle));
            axis.SetAxisStyle(axisStyle);
        }
        axis.SetTickPosition(-1);
    } catch (...) {
        ErrorReport("CreateExtraAxis");
    }
}

void CAxes::AxisUse(std::int16_t number) {
    try {
        fi_Current = number;
        CAxis& axis = Axis(number);
        CCanvas& c = Canvas();
        c.SetGraphLeftP(2, axis.LeftProblem());
        c.SetGraphRightP(2, axis.RightProblem());
        // The full band goes back first, so that the relative position below is not cut out of the
        // previous axis's part. The matrices follow once range and band are both set.
        if (fb_BandKnown) {
            c.SetGraphLeftPCNT(2, fd_BandTop);
            c.SetGraphRightPCNT(2, fd_BandBottom);
        }
        const int style = std::abs(axis.AxisStyle());
        if (style > 0) {
            draw::IPlotStyleTable& styles = Styles();
            c.CalculateRelativePosition(number, Val(styles.RelativeMax(style)), Val(styles.RelativeMin(style)));
        }
        c.CalculateTransposeMatrices(2);
        c.SetScaleModeProblem();
        axis.CalculateDxSx();
    } catch (...) {
        ErrorReport("AxisUse");
    }
}

void CAxes::ApplyAxesStyle() {
    try {
        const std::int16_t own = Axis(fi_Current).AxisStyle();
        const int style = own > 0 ? own : SingleLineAxisStyle;
        draw::IPlotStyleTable& styles = Styles();
        CCanvas& c = Canvas();
        c.SetForeColor(styles.Colour(style));
        c.SetDrawWidthPoints(styles.Width(style));
    } catch (...) {
        ErrorReport("ApplyAxesStyle");
    }
}

}  // namespace terva
