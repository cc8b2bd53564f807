// What graph reports place on a page of their own layout: the profile
// gauge, an extra line named by a formula, and one readings row.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_format.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "options/graph_options.h"
#include "readings/extra/readings_extra.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Report pictures are output kind 3 of the picture options.
constexpr int kReportPicture = 3;
constexpr std::int16_t kAmountCode = 11;
constexpr std::int16_t kVswCode = 14;
constexpr std::int16_t kDepthCode = 15;

// The store gives depths and changes in display units and the unit formats
// convert from standard units: converted back first, they are shown once
// converted, not twice.
std::string Shown(std::int16_t code, double displayed, bool units, bool plus) {
    const std::string text = MyFormatN(Variant(UserToStandard(code, displayed)), "", code, units);
    return plus ? AddPlusSign(text) : text;
}

// Wetting amounts are worked out in standard millimetres already.
std::string AmountShown(double mm, bool units) { return AddPlusSign(MyFormatN(Variant(mm), "", kAmountCode, units)); }

double GaugeWidth(double v) {
    if (v < 1.5) return 4;
    if (v < 2.5) return 6;
    if (v < 4.5) return 10;
    return 2 * std::floor(v + 0.5);
}

}  // namespace

void CVQGraph::PlotProfileGauge(double x1, double y1, double x2, double y2, const std::string& alias, std::int16_t,
                                std::int16_t, const std::string&, float fontSize, std::int16_t bold) {
    TraceModule("PlotProfileGauge()", TraceStart);
    CCanvas& c = *f_C;
    CVCRData& r = *f_Readings;
    CGraphOptions& options = GOptions();
    auto option = [&options](int w) { return options.ProfileOption(kReportPicture, w); };
    const bool units = option(5) != 0;
    std::string message;
    bool ownScale = false;
    // The page's mapping and the shading mode come back however the
    // drawing ends, and before a retry, so that a second MyScale does not
    // keep the gauge's own mapping as the page's.
    auto restore = [&] {
        if (ownScale) c.MyScaleRestore();
        ownScale = false;
        f_PlotDifference = false;
    };
    Attempt("PlotProfileGauge()", [&] {
        struct Restorer {
            decltype(restore)& r;
            ~Restorer() { r(); }
        } restorer{restore};
        message.clear();
        f_PlotDifference = true;
        UseAndSetYStyle(69);
        c.PlotBox(x1, y1, x2, y2);
        const int latest = options.NumLatest();
        r.SetLatest(latest);
        WetDryRecord& w = f_WetDry;
        long id1 = 0, id2 = 0;
        if (latest <= 1) {
            message = "NumLatest = " + std::to_string(latest);
        } else if (!r.HaveLatest()) {
            message = "No previous probe";
        } else {
            id1 = r.ID(r.LatestProbeCol());
            id2 = r.ID(r.LastProbeCol());
            if (!FillArrays(id1, id2)) message = "No readings";
        }
        if (!message.empty()) return;

        double left = 0, right = 0;
        if (option(1) == 2) {
            const double v = w.MaxDiff > std::abs(w.MinDiff) ? w.MaxDiff : std::abs(w.MinDiff);
            right = GaugeWidth(v) / 2;
            left = -right;
        } else {
            right = options.ProfileScale(kReportPicture, 3);
            left = options.ProfileScale(kReportPicture, 2);
        }
        const int n = w.NumberDepths;
        const auto deepest = static_cast<std::size_t>(n);
        const double bottom = w.Depth[deepest] + 10;
        c.MyScale(x1, y1, x2, y2, left, 0, right, bottom);
        ownScale = true;
        const double tick = c.TextWidth("X");

        UseAndSetYStyle(15);
        for (int i = 2; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            c.LineXyToXy(w.Diff[k - 1], w.Depth[k - 1], w.Diff[k], w.Depth[k]);
        }
        ShadeWetDry(id1, id2);
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (option(6) != 0) {
                c.SetForeColor(GetStyleForeColour(w.Diff[k] >= 0 ? 67 : 68));
                c.ArrowXyToXy(false, 0, w.Depth[k], w.Diff[k], w.Depth[k], w.LayerText[k], -1);
            }
            if (option(3) != 0) {
                const bool up = w.LayerAmount[k] >= 0;
                c.LabelXY(AmountShown(w.LayerAmount[k], units), 0, w.Depth[k], up ? 6 : -2, fontSize, 0, false);
            }
            if (option(8) != 0)
                c.LabelXY(Shown(kDepthCode, w.Depth[k], units, false), left, w.Depth[k], -6, fontSize, 0, false);
            c.LineXyToXy(left, w.Depth[k], left + tick, w.Depth[k]);
        }
        c.SetForeColor(0);
        if (option(4) != 0) {
            f_StartLabel = true;
            f_Units = units;
            f_ValueOnLast = false;
            f_EndLabel = false;
            PlotWettingAmounts(right, 1, tick, fontSize);
            f_ValueText = AmountShown(w.TotalChange, units);
            c.LabelXY(f_ValueText, right, bottom, 5, fontSize, 0, true, "Total change: " + f_ValueText);
        }
        if (option(7) != 0) {
            c.LineXyToXy(0, 0, 0, w.Depth[deepest]);
            c.LabelXY(Shown(kVswCode, left, units, true), left, 0, 8, fontSize, 0, false);
            c.LabelXY(Shown(kVswCode, right, units, true), right, 0, 8, fontSize, 0, false);
        }
    });
    Attempt("PlotProfileGauge()", [&] {
        if (!message.empty()) c.LabelXY(message, (x1 + x2) / 2, (y1 + y2) / 2, 0, fontSize, 0, false);
        if (alias.empty()) return;
        double y = y1;
        if (option(7) != 0) {
            // Above the rectangle, whichever way the page's y runs.
            const double h = c.TextHeight();
            y += c.DeviceY(y1) <= c.DeviceY(y2) ? -h : h;
        }
        c.SetForeColor(0);
        c.LabelXY(VQ().Expand(alias), (x1 + x2) / 2, y, -8, fontSize, 0, bold != 0);
    });
    TraceModule("/PlotProfileGauge()", TraceExit);
}

bool CVQGraph::PlotExtra_gop(std::string_view source, std::int16_t style, std::int32_t colour) {
    TraceModule("PlotExtra_gop():as_Source=" + std::string(source) + " :FROM .GPT ai_style=" + std::to_string(style) +
                    " :al_Colour=" + std::to_string(colour),
                TraceStart);
    bool drawn = false;
    const bool ran = Attempt("PlotExtra_gop()", [&] {
        auto* extras = dynamic_cast<CReadingsExtra*>(f_Readings->Extra());
        if (!extras) Raise(vberr::InvalidCall, "The readings have no extra rows");
        const auto row = static_cast<std::int16_t>(extras->AddRow(source, "0.00"));
        std::int16_t used = style;
        if (used == 0) used = std::max<std::int16_t>(ExtraDefaultStyle(row), 0);
        VQ().AssignValue("Extra", row, "0");
        VQ().AssignValue("ExtraStyle", used, "0");
        drawn = PlotExtra(row, used, colour);
    });
    TraceModule("/PlotExtra_gop()", TraceExit);
    return ran && drawn;
}

bool CVQGraph::PlotRow_gop(std::string_view fieldName) {
    TraceModule("PlotRow_gop():as_FieldName=" + std::string(fieldName), TraceStart);
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    bool drawn = false;
    const bool ran = Attempt("PlotRow_gop", [&] {
        f_PreviousX = 0;
        f_LastPointY = 0;
        f_ValueText.clear();
        f_OptionsSet = true;
        f_Row = r.RowNumber(fieldName);
        // A name the store does not know would draw whatever row 0 holds
        // under the report's legend: it draws nothing instead.
        if (f_Row <= 0) {
            TraceModule("PlotRow_gop(): no row named " + std::string(fieldName), TraceLog);
            return;
        }
        GetTimeGraphFactors();
        SetAllowForSymbol();
        f_LineStarted = false;
        r.MoveFirst();
        // The time graph's row without its water use and highlighting.
        double lastX = 0, lastY = 0;
        PlotTimeRowPoints(false, lastX, lastY);
        PlotEndLabel(lastX, lastY);
        c.SetAllowForSymbol(false);
        c.DoClipping2(0, "PlotRow_GOP()");
        if (f_LineStarted) MarkToAxis();
        PlotLegend(f_Label);
        drawn = true;
    });
    if (!ran) {
        try {
            c.SetAllowForSymbol(false);
            c.DoClipping2(0, "PlotRow_GOP()");
        } catch (...) {
            // The step's failure is reported; this only takes its clip and symbols off.
        }
    }
    TraceModule("/PlotRow_gop()", TraceExit);
    return ran && drawn;
}

}  // namespace terva
