// Where a graph stands on the page and what range its axes show: the site's
// graph setting, the page-position formula variables, the legend's start
// and the axes.
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// As AssignCoordinate reads it back: a point under every language.
std::string CoordinateText(double v) {
    char buffer[64];
    return std::string(PlainNumberText(v, buffer));
}

// A site without a reading has no CRNTDATE, and the scale formulas work
// from it ("CRNTDATE-100"): while they are read, CRNTDATE stands for today,
// kept within the site's season when it has its dates, so that the axis
// shows the season and not the days around 30 Dec 1899.
class NoReadingDate : public ISiteRecord {
public:
    NoReadingDate(ISiteSource& site) {
        date_ = Today();
        const double start = site.CriticalDate(0), end = site.CriticalDate(8);
        if (end > 0 && date_ > end) date_ = end;
        if (start > 0 && date_ < start) date_ = start;
        sources_ = VQ().Sources();
        FormulaSources mine = sources_;
        mine.site = this;
        VQ().SetSources(mine);
    }
    ~NoReadingDate() override {
        // Sources a formula set meanwhile are kept; only the site goes back.
        FormulaSources now = VQ().Sources();
        now.site = sources_.site;
        VQ().SetSources(now);
    }
    NoReadingDate(const NoReadingDate&) = delete;
    NoReadingDate& operator=(const NoReadingDate&) = delete;

    // The day number, not the date's text: the text is in the user's date
    // form, which need not start with a number.
    static bool Needed(ISiteSource& site) { return site.GetFieldD("CRNTDATE") <= 0; }

    bool GetFieldNumber(std::string_view name, int& ordinal) override {
        if (EqualNoCase(name, "CRNTDATE")) {
            ordinal = kOrdinal;
            return true;
        }
        return sources_.site && sources_.site->GetFieldNumber(name, ordinal);
    }
    Variant GetFieldByNumber(int ordinal) override {
        if (ordinal == kOrdinal) return Variant(date_);
        return sources_.site ? sources_.site->GetFieldByNumber(ordinal) : Variant();
    }
    double StressAMT(double date) override { return sources_.site ? sources_.site->StressAMT(date) : 0; }
    double TargetAMT(double date) override { return sources_.site ? sources_.site->TargetAMT(date) : 0; }
    double PredictedRZ1(double date) override { return sources_.site ? sources_.site->PredictedRZ1(date) : 0; }

private:
    // No field of a site record has this ordinal.
    static constexpr int kOrdinal = -1000;
    FormulaSources sources_;
    double date_ = 0;
};

}  // namespace

std::string CVQGraph::GTCode() { return Graph().GraphType == 1 ? "T" : "D"; }

bool CVQGraph::SetGraphScale() {
    bool ok = false;
    Attempt("SetGraphScale", [&] {
        CVCRData& r = *f_Readings;
        f_Sites = r.ParentSites();
        FieldArray fields(7);
        int count = 0;
        GraphRecord& g = Graph();
        const bool time = g.GraphType == 1;
        std::string setting = f_Sites ? f_Sites->GetFieldS(time ? "TGRAPH" : "DGRAPH") : std::string();
        // A site without scales of its own is drawn at the scales "Reset" gives.
        if (CGraphOptions::BlankScaleText(setting)) setting = GOptions().ResetScaleText(time);
        Parse(setting, '~', fields, count);
        if (fields.size() < 7) fields.resize(7);
        for (int i = count + 1; i < 7; ++i) fields[static_cast<std::size_t>(i)].clear();
        if (!g.Title) g.Title = std::make_unique<CTextXY>();
        g.Title->SetText(fields[1]);
        std::optional<NoReadingDate> noReading;
        if (f_Sites && NoReadingDate::Needed(*f_Sites)) noReading.emplace(*f_Sites);
        auto value = [&](int i) { return VQ().EvaluateCoordinate(Variant(fields[static_cast<std::size_t>(i)])); };
        // The amount, soil water and depth ends are stored in the season's
        // own units; the graph is drawn in the user's.
        auto figure = [&](int i, std::int16_t code) { return ToUserUnits(value(i), code); };
        CAxes& axes = Axes();
        CAxis& x = axes.Axis(1);
        CAxis& y = axes.Axis(2);
        if (!time) {
            g.XRowName.clear();
            x.SetLeftBaseProblem(figure(2, FormatCodeVsw));
            x.SetRightBaseProblem(figure(3, FormatCodeVsw));
            y.SetLeftBaseProblem(figure(4, FormatCodeDepth));
            y.SetRightBaseProblem(figure(5, FormatCodeDepth));
        } else {
            g.XRowName = Trim(fields[6]);
            x.SetLeftBaseProblem(value(4));
            x.SetRightBaseProblem(value(5));
            y.SetLeftBaseProblem(figure(2, FormatCodeAmount));
            y.SetRightBaseProblem(figure(3, FormatCodeAmount));
            if (g.XRowName.empty()) g.XRowName = "DATE";
            f_XRow = r.RowNumber(g.XRowName);
        }
        y.SetIsDate(false);
        std::string bare = UpperAscii(g.XRowName);
        std::erase(bare, ' ');
        x.SetIsDate(time && bare == "DATE");
        const std::string code = GTCode();
        AssignCoordinate(code + "XMIN", CoordinateText(x.LeftBaseProblem()));
        AssignCoordinate(code + "XMAX", CoordinateText(x.RightBaseProblem()));
        AssignCoordinate(code + "YMAX", CoordinateText(y.LeftBaseProblem()));
        AssignCoordinate(code + "YMIN", CoordinateText(y.RightBaseProblem()));
        ok = true;
    });
    return ok;
}

void CVQGraph::AssignCoordinate(std::string_view name, std::string_view text) {
    if (text.empty()) return;
    Attempt("AssignCoordinate():" + std::string(name) + " = " + std::string(text), [&] {
        const double v = IsDateText(text) ? DateTimeValue(Variant(std::string(text))) : Val(text);
        VQ().AssignValue(name, v, "");
    });
}

bool CVQGraph::GR_Calculate(std::int16_t yAxis) {
    bool ok = false;
    std::string code;
    Attempt("GRCalculate", [&] {
        CEvaluate& vq = VQ();
        vq.SetScope(49, "CVQgraph.GR_Calculate(" + std::to_string(yAxis) + ")");
        code = GTCode();
        const double xOffset = GOptions().Xoffset(f_CurrentGraph);
        const double yOffset = GOptions().Yoffset(f_CurrentGraph);
        GraphRecord& g = Graph();
        CAxes& axes = Axes();
        CAxis& x = axes.Axis(1);
        CAxis& y = axes.Axis(2);
        x.SetLeftProblem(x.LeftBaseProblem() - xOffset);
        x.SetRightProblem(x.RightBaseProblem() - xOffset);
        y.SetLeftProblem(y.LeftBaseProblem() - yOffset);
        y.SetRightProblem(y.RightBaseProblem() - yOffset);
        g.GraphLeft[1] = vq.FindVariable(code + "LEFT") / 100;
        g.GraphRight[1] = vq.FindVariable(code + "RIGHT") / 100;
        g.GraphLeft[2] = vq.FindVariable(code + "TOP") / 100;
        g.GraphRight[2] = vq.FindVariable(code + "BOTTOM") / 100;
        MakeRoomForLabels(g, code);
        CCanvas& c = *f_C;
        c.SetGraphLeftPCNT(1, g.GraphLeft[1]);
        c.SetGraphRightPCNT(1, g.GraphRight[1]);
        c.SetGraphLeftPCNT(2, g.GraphLeft[2]);
        c.SetGraphRightPCNT(2, g.GraphRight[2]);
        c.SetGraphLeftP(1, x.LeftProblem());
        c.SetGraphRightP(1, x.RightProblem());
        c.SetGraphLeftP(2, y.LeftProblem());
        c.SetGraphRightP(2, y.RightProblem());
        c.SetSymbolSize(Variant(static_cast<double>(GOptions().SymbolSize())));
        c.CalculateXYTransposeMatrices();
        ok = true;
    });
    TraceModule("/GR_Calculate():YAxis=" + std::to_string(yAxis) + ":code=" + code, TraceDetail2);
    return ok;
}

// The page fractions are a share of the page whatever its size: on a small
// picture they leave too little room for the axes' labels, which then run
// into the other graph or off the page. The edges move in just enough for
// the labels in the font drawn with; a larger room is kept.
void CVQGraph::MakeRoomForLabels(GraphRecord& g, const std::string& code) {
    CCanvas& c = *f_C;
    const double width = c.ViewPortSizeD(1), height = c.ViewPortSizeD(2);
    const double line = c.TextHeightD();
    if (width <= 0 || height <= 0 || line <= 0) return;
    CAxis& y = Axes().Axis(2);
    y.CalculateDxSx();
    // The value labels and, beside them, the axis title written upwards.
    double widest = 0;
    for (const double v : {y.LeftProblem(), y.RightProblem()})
        widest = std::max(widest, c.Printer().TextWidth(FormatTimeOrValue(Variant(v), Variant(y.AxisFormat())) + "XX"));
    const double left = (widest + line) / width;
    if (g.GraphLeft[1] < left && left < g.GraphRight[1] - 0.1) g.GraphLeft[1] = left;
    // Under the time graph: two rows of date labels and the axis title, the
    // title row as tall as two lines; over the depth graph: its value labels
    // and, a line and a half up, its title.
    const double under = 4 * line / height, over = 3 * line / height;
    const bool time = code == "T";
    double& top = g.GraphLeft[2];
    double& bottom = g.GraphRight[2];
    if (GOptions().GraphMode() == 2) {
        // Time graph above the depth graph: the gap between them holds both.
        CEvaluate& vq = VQ();
        const double timeBottom = vq.FindVariable("TBOTTOM") / 100, depthTop = vq.FindVariable("DTOP") / 100;
        if (depthTop < timeBottom || depthTop - timeBottom >= under + over) return;
        const double middle = (timeBottom + depthTop) / 2, low = middle - (under + over) / 2;
        if (time)
            bottom = std::max(top + 0.1, low);
        else
            top = std::min(bottom - 0.1, low + under + over);
    } else if (time) {
        if (1 - bottom < under) bottom = std::max(top + 0.1, 1 - under);
    } else if (top < over) {
        top = std::min(bottom - 0.1, over);
    }
}

void CVQGraph::SetCurrentGraph(std::int16_t which) {
    Attempt("SetCurrentGraph", [&] {
        f_CurrentGraph = which;
        GR_Calculate(2);
        f_C->SetScaleModeProblem();
    });
}

void CVQGraph::InitialiseLegend() {
    const std::string code = GTCode();
    GraphRecord& g = Graph();
    g.LegendX0 = VQ().FindVariable(code + "XLEG") / 100;
    g.LegendY0 = VQ().FindVariable(code + "YLEG") / 100;
    g.LegendCount = 0;
    SetLegendToStart();
    TraceModule("/InitialiseLegend():code=" + code, TraceDetail1);
}

void CVQGraph::AxesPlot() {
    TraceModule("AxesPlot()", TraceStart);
    if (GReports().Overlaid && GReports().OverlaidDoneFirst) {
        TraceModule("/AxesPlot()", TraceExit);
        return;
    }
    Attempt("AxesPlot", [&] {
        f_C->ForgetGraphLabels();
        TraceModule("call .Axes.Plot()", TraceLog);
        CAxes& axes = Axes();
        axes.MainAxesConfigure(Graph().GraphType);
        axes.Plot();
    });
    TraceModule("/AxesPlot()", TraceExit);
}

std::string CVQGraph::AxisFormat(std::int16_t which) { return Axes().Axis(which).AxisFormat(); }

bool CVQGraph::AxisIsDate(std::int16_t which) { return Axes().Axis(which).IsDate(); }

void CVQGraph::CalculateDeltas() {
    CAxes& axes = Axes();
    for (std::int16_t a = 1; a <= axes.Count(); ++a) axes.Axis(a).CalculateDxSx();
}

std::string CVQGraph::DoIncrement(std::int16_t axis, bool left, std::int16_t spinUp) {
    TraceModule("DoIncrement():axis=" + std::to_string(axis), TraceDetail2);
    CAxis& a = Axes().Axis(axis);
    const double step = spinUp * a.Delta();
    double v;
    if (left) {
        v = a.LeftProblem() + step;
        a.SetLeftProblem(v);
    } else {
        v = a.RightProblem() + step;
        a.SetRightProblem(v);
    }
    return Format(v, a.AxisFormat());
}

double CVQGraph::LeftProblem(std::int16_t axis) { return Axes().Axis(axis).LeftProblem(); }

double CVQGraph::RightProblem(std::int16_t axis) { return Axes().Axis(axis).RightProblem(); }

double CVQGraph::XRange() {
    CAxis& x = AxesOf(Graph(1)).Axis(1);
    return x.RightProblem() - x.LeftProblem();
}

void CVQGraph::GetCoordinatesAsText(std::int32_t xDev, std::int32_t yDev, std::string& xText, std::string& yText) {
    double x = 0, y = 0;
    f_C->DeviceToProblem(xDev, yDev, x, y);
    if (Graph().GraphType == 1) {
        yText = Format(y, FormatOfCode(11, true));
        xText = Format(x, GOptions().DateFormat(2));
    } else {
        yText = Format(y, FormatOfCode(15, true));
        xText = Format(x, FormatOfCode(14, true));
    }
}

void CVQGraph::GetCoordinates(std::int16_t row, double& x, double& y) {
    if (f_Readings->GetUserValue(row, y)) f_Readings->GetUserValue(f_XRow, x);
}

}  // namespace terva
