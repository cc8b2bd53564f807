// The style in use of a series: its options, pen, symbol and fill, the
// automatic colours and symbols, a row's own overrides, depth profile labels
// and the legend entry.
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/styles/auto_colours.h"
#include "draw/styles/row_options.h"
#include "draw/styles/scale_end_text.h"
#include "draw/styles/style_lists.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr draw::Rgb kWhite = 0xFFFFFF;

draw::Rgb AutoColourAt(std::int32_t index) {
    if (index < 0 || index > 16) Raise(vberr::Subscript);
    return AutoColour()[static_cast<std::size_t>(index)];
}

}  // namespace

void CVQGraph::UseAndSetYStyle(std::int16_t style) {
    f_StyleNumber = style;
    f_YStyle = PlotStyles().Style(style);
    f_Label = VQ().Expand(f_YStyle.Label);
    UseStyle(f_YStyle);
    TraceModule("/UseAndSetYStyle():style=" + std::to_string(style), TraceDetail2);
}

void CVQGraph::UseStyle(const PlotStyle& record) {
    SetStyleOptions(record);
    ApplyStyleToCanvas(record);
}

void CVQGraph::SetStyleOptions(const PlotStyle& record) {
    f_StartLabel = record.StartLabel != 0;
    f_Legend = record.Legend != 0;
    f_PlotSymbols = record.PlotSymbols != 0;
    f_PlotLine = record.PlotLines != 0;
    f_DataLabels = record.DataLabels != 0;
    f_PlotAs = record.PlotAs;
    f_DeltaTime = record.PlotDeltaTime != 0;
    f_PDWUOnRZ1 = record.PlotDWUonRZ1 != 0;
    f_ShowFull = record.PlotMaximum != 0;
    f_ShowRefill = record.PlotMinimum != 0;
    f_Units = record.ShowUnits != 0;
    f_WhichAxis = record.WhichAxis;
    f_ShowUpper = record.PlotUpper != 0;
    f_ShowLower = record.PlotLower != 0;
    f_EndLabel = record.EndLabel != 0;
    f_ShowPWP = record.PlotPWP != 0;
    f_HideAxis = record.HideAxis != 0;
    f_ValueOnLast = record.ValueOnLast != 0;
    f_ValueOnLegend = record.ValueOnLegend != 0;
    f_SkipZero = record.SkipZero != 0;
    f_OptionsSet = true;
}

void CVQGraph::ApplyStyleToCanvas(const PlotStyle& record) {
    CCanvas& c = *f_C;
    f_Colour = record.Colour < 0 ? ChangeColour() : record.Colour;
    c.SetForeColor(f_Colour);
    f_Symbol = record.Symbol == 0 ? ChangeSymbol() : record.Symbol;
    Graph().CurrentSymbol = f_Symbol;
    try {
        c.SetDrawWidthPoints(record.Width);
    } catch (...) {
        TraceModule("SetStyle: UserWidth:" + Format(static_cast<double>(record.Width), ""), TraceDetail2);
    }
    c.SetDrawStyle(record.DrawStyle);
    c.SetFillColor(record.FillColour < 0 ? ChangeColour() : record.FillColour);
    c.SetFillStyle(record.FillStyle);
}

void CVQGraph::SetYStyleAndOverWrite(std::int16_t row) {
    CGraphLine& line = f_Readings->GraphField(row);
    f_StyleNumber = line.StyleNumber();
    f_YStyle = PlotStyles().Style(f_StyleNumber);
    if (!line.gType.IsNull() && !line.gType.IsEmpty()) {
        const double mask = Val(line.gType.ToText());
        if (mask > 0) ApplyRowOptions(f_YStyle, static_cast<std::int32_t>(mask));
    }
    // A row's own scale end puts it on an axis of its own. It goes to the
    // formula reader with a point, so "32,5" is not read as 32 or 325.
    auto own = [&](const Variant& v, std::string& end) {
        if (v.IsNull() || v.IsEmpty() || v.ToText().empty()) return;
        char buffer[64];
        end = std::string(PlainNumberText(RowScaleEndValue(v), buffer));
        f_YStyle.WhichAxis = 1;
    };
    own(line.ScaleMin, f_YStyle.ScaleMin);
    own(line.ScaleMax, f_YStyle.ScaleMax);
    TraceModule("/SetYStyleAndOverWrite():row=" + std::to_string(row), TraceDetail2);
}

void CVQGraph::GetTimeGraphFactors() {
    CVCRData& r = *f_Readings;
    CGraphLine& line = r.GraphField(f_Row);
    f_LastX = 0;
    f_LastY = 0;
    SetYStyleAndOverWrite(f_Row);
    CreateAxisIfRequired();
    f_IsRZ1 = UpperAscii(line.Name) == "RZ1";
    f_CalType = line.CalType;
    f_Label = VQ().Expand(line.label() + f_LabelSuffix);
    if (GOptions().PlottingAssociated()) {
        const int index = f_Row < r.SNRow() ? f_Row : f_Row - r.NumDepths() + 16;
        std::int16_t style = 0;
        if (GetAssociatedStyle(style, GOptions().WhichAssociated(), index)) {
            f_StyleNumber = style;
            f_YStyle = PlotStyles().Style(style);
        }
    }
    SetStyleOptions(f_YStyle);
    ApplyStyleToCanvas(f_YStyle);
    TraceModule("/GetTimeGraphFactors()", TraceDetail1);
}

void CVQGraph::InitialiseDepthField(std::int16_t style) {
    TraceModule("InitialiseDepthField():style=" + std::to_string(style), TraceStart);
    CVCRData& r = *f_Readings;
    const int column = r.CurrentColumn();
    if (column >= -2 && column <= 0) {
        static const int captions[3] = {294, 295, 293};
        UseAndSetYStyle(style);
        f_Label = GetLanguageText(captions[column + 2]) + f_LabelSuffix;
    } else {
        double date = 0;
        if (r.GetUserValue(r.DateRow(), date)) {
            const bool sameDay = date > ld_LastDate && date - ld_LastDate < 1;
            const std::string format = GOptions().DateFormat(sameDay ? 4 : 5);
            UseAndSetYStyle(style);
            f_Label = Format(date, format) + f_LabelSuffix;
            ld_LastDate = date;
            if (style == 7) {
                const auto slot = static_cast<std::size_t>(column + 1);
                if (column >= -1 && slot < f_ColumnColours.size()) {
                    f_Colour = f_ColumnColours[slot];
                    f_C->SetForeColor(f_Colour);
                } else {
                    TraceModule("InitialiseDepthField GraphStyle=" + std::to_string(style) +
                                    " :column=" + std::to_string(column) +
                                    " :UBound=" + std::to_string(static_cast<long>(f_ColumnColours.size()) - 2),
                                TraceDetail2);
                }
            }
        }
    }
    f_DepthFormat = FormatCodeText(f_YStyle.Format, f_YStyle.ShowUnits != 0, f_DepthFormatCode);
    TraceModule("/InitialiseDepthField():style=" + std::to_string(style) + ":DepthFormat=" + f_DepthFormat,
                TraceDetail2);
}

void CVQGraph::SetStyleScaling(std::int16_t style) {
    const PlotStyle* s = &PlotStyles().Style(style);
    if (s->WhichAxis == 4)
        s = &PlotStyles().Style(s->AxisID);
    else if (s->WhichAxis != 1)
        s = nullptr;
    if (s) {
        VQ().Evaluate(s->ScaleMax);
        VQ().Evaluate(s->ScaleMin);
    }
    TraceModule("/SetStyleScaling():EXIT", TraceDetail2);
}

void CVQGraph::SetCurrentColour(std::int32_t index) {
    Graph().CurrentColour = index;
    f_C->SetForeColor(AutoColourAt(index));
}

draw::Rgb CVQGraph::ChangeColour() {
    GraphRecord& g = Graph();
    auto step = [&] {
        ++g.CurrentColour;
        if (g.CurrentColour > kAutoColourCount || g.CurrentColour < 1) g.CurrentColour = 1;
    };
    step();
    if (f_C->Destination() == 0) {
        if (f_C->ForeColor() == AutoColourAt(g.CurrentColour)) step();
    } else if (AutoColourAt(g.CurrentColour) == kWhite) {
        step();
    }
    if (g.CurrentColour > kAutoColourCount) g.CurrentColour = 1;
    if (g.CurrentColour <= 0) g.CurrentColour = kAutoColourCount;
    return AutoColourAt(g.CurrentColour);
}

draw::Rgb CVQGraph::GetStyleForeColour(std::int16_t style) {
    const std::int32_t colour = PlotStyles().Style(style).Colour;
    return colour < 0 ? ChangeColour() : colour;
}

draw::Rgb CVQGraph::GetFillColour(std::int16_t style) {
    const std::int32_t colour = PlotStyles().Style(style).FillColour;
    return colour < 0 ? ChangeColour() : colour;
}

std::int16_t CVQGraph::ChangeSymbol() {
    GraphRecord& g = Graph();
    ++g.CurrentSymbol;
    if (g.CurrentSymbol > 12 || g.CurrentSymbol < 1) g.CurrentSymbol = 1;
    return g.CurrentSymbol;
}

namespace {

// A key entry stands on a box of the page's colour, painted over the grid
// and the shading inside the plot area's frame: a grid line that falls on
// the entry would otherwise run through its text or against its first
// letter. The frame itself stays whole.
// Device pixels from the plot area's edge to the inner side of its frame,
// which the axes draw in line width 1.
std::int32_t FrameInset(CCanvas& c) {
    c.UseDrawWidth(1);
    return c.DrawWidth() / 2 + 1;
}

// The plot area's right edge, inside its frame, as a fraction of the page.
double PlotRightFraction(CCanvas& c) {
    const double span = c.DeviceX(1.0) - c.DeviceX(0.0);
    return span > 0 ? (c.GraphRightD(1) - FrameInset(c) - c.DeviceX(0.0)) / span : 1.0;
}

// An entry that the frame's top or bottom line would cross moves up to end
// above that line: the box keeps the frame whole, so the line would run
// through the entry's text. Returns the entry's top as a fraction of the page.
double ClearOfFrameLines(CCanvas& c, double top, double h, double x1, double x2) {
    if (c.DeviceX(x2) <= c.GraphLeftD(1) || c.DeviceX(x1) >= c.GraphRightD(1)) return top;
    const double span = c.DeviceY(1.0) - c.DeviceY(0.0);
    if (span <= 0) return top;
    const std::int32_t inset = FrameInset(c);
    const std::int32_t upper = std::min(c.GraphLeftD(2), c.GraphRightD(2));
    const std::int32_t lower = std::max(c.GraphLeftD(2), c.GraphRightD(2));
    // The lower line first: an entry moved above it may still meet the upper.
    for (const std::int32_t line : {lower, upper}) {
        if (c.DeviceY(top) < line + inset && c.DeviceY(top + h) > line - inset)
            top = (line - inset - 0.5 - c.DeviceY(0.0)) / span - h;
    }
    return top;
}

void PaintKeyBox(CCanvas& c, double x1, double y1, double x2, double y2) {
    const std::int32_t inset = FrameInset(c);
    const std::int32_t left = std::max(c.DeviceX(std::min(x1, x2)), c.GraphLeftD(1) + inset);
    const std::int32_t right = std::min(c.DeviceX(std::max(x1, x2)), c.GraphRightD(1) - inset);
    const std::int32_t top = std::max(std::min(c.DeviceY(y1), c.DeviceY(y2)), c.GraphLeftD(2) + inset);
    const std::int32_t bottom = std::min(std::max(c.DeviceY(y1), c.DeviceY(y2)), c.GraphRightD(2) - inset);
    CPrinter& p = c.Printer();
    const std::int16_t fillStyle = p.FillStyle();
    const draw::Rgb fillColour = p.FillColor();
    c.SetDrawWidth(1);
    c.SetDrawStyle(5);
    p.SetFillStyle(0);
    // A printer has no back colour of its own: its page is the paper's white.
    p.SetFillColor(p.IsPrinter() ? 0xFFFFFF : p.BackColor());
    // An entry outside the frame gets an empty box rather than none: a
    // picture's drawing calls stay the same whatever its font measures.
    c.PlotBoxDev(left, top, std::max(left, right), std::max(top, bottom), {}, -1);
    p.SetFillStyle(fillStyle);
    p.SetFillColor(fillColour);
}

}  // namespace

void CVQGraph::PlotLegend(std::string text) {
    if (!f_Legend || GraphUserMode) return;
    CCanvas& c = *f_C;
    GraphRecord& g = Graph();
    Attempt("PlotLegend", [&] {
        c.SetScaleModePercent();
        g.CurrentSymbol = f_Symbol;
        if (f_ValueOnLegend) text += " (" + f_ValueText + ")";
        const double h = c.TextHeight();
        const double w = c.TextWidth("X");
        g.LegendY -= h;
        // An entry that would run past the page's right edge moves left to
        // end on it; one that starts in the plot area ends inside its frame,
        // which would otherwise cross its text.
        const double width = 3 * w + c.TextWidth(text);
        const double plotRight = PlotRightFraction(c);
        const double limit = g.LegendX < plotRight ? std::min(1.0, plotRight - w / 2) : 1.0;
        const double x = std::max(0.0, g.LegendLeftward ? g.LegendX - width : std::min(g.LegendX, limit - width));
        g.LegendY = ClearOfFrameLines(c, g.LegendY, h, x, x + width);
        const double y = g.LegendY + 0.6 * h;
        PaintKeyBox(c, x - w / 2, g.LegendY, x + width + w / 2, g.LegendY + h);
        try {
            c.SetDrawWidthPoints(f_YStyle.Width);
        } catch (...) {
            TraceModule("SetStyle: UserWidth:" + Format(static_cast<double>(f_YStyle.Width), ""), TraceDetail2);
        }
        c.SetDrawStyle(f_YStyle.DrawStyle);
        c.SetForeColor(f_Colour);
        c.LineXyToXy(x, y, x + 2 * w, y);
        if (f_PlotSymbols) c.PlotSymbolXY(g.CurrentSymbol, x + w, y, {}, 2);
        c.LabelXY(text, x + 3 * w, g.LegendY, 3, 100, 0, false, {}, false);
        ++g.LegendCount;
        g.LegendColumnLetters = std::max(g.LegendColumnLetters, text.size());
        g.LegendLeftmost = std::min(g.LegendLeftmost, x);
        if (g.LegendY < 0.05) {
            g.LegendY = g.LegendY0;
            // The next column goes right of this one while a column as wide
            // still fits on the page, else left of every entry so far.
            const double step = w * (static_cast<double>(g.LegendColumnLetters) + 3);
            if (!g.LegendLeftward && g.LegendLeftmost >= g.LegendX && g.LegendX + 2 * step <= 1.0) {
                g.LegendX += step;
            } else {
                g.LegendLeftward = true;
                g.LegendX = std::max(0.0, g.LegendLeftmost - w);
            }
            g.LegendColumnLetters = 0;
        }
    });
    c.SetScaleModeProblem();
}

void CVQGraph::PlotLegend_gop(std::string_view source, std::int16_t style, std::string_view colour) {
    Attempt("PlotLegend_gop()", [&] {
        f_Legend = true;
        if (style > 0) f_YStyle = PlotStyles().Style(style);
        f_ValueOnLegend = f_YStyle.ValueOnLegend != 0;
        f_PlotSymbols = f_YStyle.PlotSymbols != 0;
        f_Symbol = f_YStyle.Symbol;
        const double number = Val(colour);
        f_Colour = number >= 0 ? static_cast<draw::Rgb>(number) : f_YStyle.Colour;
        f_C->SetForeColor(f_Colour);
        PlotLegend(VQ().Expand(source));
    });
}

}  // namespace terva
