// The time graph: the limit shading behind, each chosen readings row as a
// series over the dates, its labels, legend and limit lines, then the
// season's extra lines and the overlays.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_format.h"
#include "draw/canvas/fill_poly.h"
#include "forecast/forecast.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "options/graph_options.h"
#include "readings/extra/readings_extra.h"
#include "readings/seasonfiles/soil_correction.h"
#include "readings/vcr_data.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Column types 2, 3 and 26 count as gains. PlotTimeRowPoints leaves readings of these types off
// the line when f_CalType is not zero.
bool IsGainType(std::int16_t type) { return type == 2 || type == 3 || type == 26; }

}  // namespace

// Hands the canvas f_PlotSymbols as it stands at the call, so the row's factors or the style must
// be set first. The series that turns the allowance on also turns it off when it ends.
void CVQGraph::SetAllowForSymbol() { f_C->SetAllowForSymbol(f_PlotSymbols); }

// Runs after a failed step, whose own closing calls the exception skipped. Without it the next
// series would start with the failed one's clip, symbol allowance and axis still in force.
void CVQGraph::EndSeries(std::string_view from) {
    try {
        f_C->SetAllowForSymbol(false);
        f_C->DoClipping2(0, from);
        ResetGraphScale();
    } catch (...) {
        // Ending a series only tidies up after it: a failure here loses nothing drawn.
    }
}

// Draws the row from the store's current reading to its last one. The caller first calls MoveFirst
// and clears f_LineStarted. lastX and lastY change only when a point is drawn, so f_LineStarted,
// not their values, tells whether they mean anything.
void CVQGraph::PlotTimeRowPoints(bool withWaterUse, double& lastX, double& lastY) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    // A negative dwuX means that no point has been drawn yet, so PlotDWU is first called at the
    // second point. Points at x = 10, 11 and 12 give two calls, for 10 to 11 and for 11 to 12.
    double dwuX = -99.0, dwuY = 0;
    double x = 0, y = 0;
    while (!r.Quit()) {
        if (NextTimeReading(x, y)) {
            // f_ColumnType belongs to this reading because NextTimeReading has just set it; it
            // must not be read before that call.
            const bool gain = IsGainType(f_ColumnType);
            f_GainOnRZ1 = gain && f_IsRZ1;
            // A gain left out here moves neither lastX nor dwuX, so the next PlotDWU pairs its
            // point with the last one drawn before the gain.
            if (!(f_CalType != 0 && gain)) {
                if (!f_LineStarted) {
                    // The start label goes on the first drawn point only, since f_LineStarted is
                    // set straight after it. The flag later tells EndLabelText and MarkToAxis's
                    // callers that the row has a line.
                    if (f_StartLabel && f_PlotAs == 0) c.LabelXYInGraph(f_Label, x, y, -6, 100, 0, false);
                    f_LineStarted = true;
                    // The line's last position begins at the row's own first point, not at the
                    // point where an earlier row ended.
                    f_LastX = x;
                    f_LastY = y;
                }
                PlotGraphPoint(x, y);
                if (withWaterUse) {
                    if (dwuX > 0) PlotDWU(x, y, dwuX, dwuY);
                    HighlightSelectedPoint(x, y);
                    dwuX = x;
                    dwuY = y;
                }
                // Only drawn points count here, so the end label sits at the end of the visible
                // line even when the readings after it have no value.
                lastX = x;
                lastY = y;
            }
        }
        // Moves on for skipped readings as well, otherwise the loop would stay on the first one
        // without a value.
        r.MoveNext();
    }
}

// Draws all the rows and then the overlays on the scale that PlotGraphPrivate has set up, after
// InitialiseFields has prepared the rows. A failed row is reported and does not change the result;
// false means that a step outside the rows failed, and the steps after it were not drawn.
bool CVQGraph::PlotTime() {
    TraceModule("PlotTime()", TraceStart);
    CVCRData& r = *f_Readings;
    CGraphOptions& options = GOptions();
    CCanvas& c = *f_C;
    bool result = false;
    const bool ran = Attempt("PlotTime", [&] {
        r.SetRow(1);
        // NextGraphRow goes on from this pointer, and the limit shading has already moved it, so
        // it goes back to 1 or the first row would be missed.
        r.GraphListPointer = 1;
        // NextGraphRow asks the options whether each row is selected, so the selection is made up
        // before the first call.
        if (options.PlotWhichRows() == 1) options.SetSelectedRows();
        f_PreviousX = 0;
        f_LastPointY = 0;
        f_ValueText.clear();
        f_OptionsSet = true;
        // Made again at each draw: the formats may have changed since.
        f_SpotDates.clear();
        f_SpotPeriods.clear();
        std::string name;
        // NextGraphRow has moved the pointer on before it returns, so the continue below cannot
        // meet the same row again. Row 99 is let through before its graph field is looked up.
        while (NextGraphRow(name)) {
            // A style outside the table was reported when the rows were
            // prepared; the row is left out without a second report.
            if (f_Row != 99 && !PlotStyles().IsValidStyle(r.GraphField(f_Row).StyleNumber())) continue;
            // One row's failure is reported and leaves the others to be drawn.
            const bool rowDrawn = Attempt("PlotTime:row=" + name, [&] {
                GetTimeGraphFactors();
                SetAllowForSymbol();
                r.MoveFirst();
                // Cleared for each row. Left set by the row before, it would suppress this row's
                // start label and give an end label to a row with no points.
                f_LineStarted = false;
                c.DoClipping2(3, "PlotTime()");
                double lastX = 0, lastY = 0;
                PlotTimeRowPoints(true, lastX, lastY);
                // The row's end label goes over its Full, Refill and PWP
                // lines, drawn after it, in the row's colour as at its end.
                const std::string endLabel = EndLabelText();
                const draw::Rgb endColour = c.ForeColor();
                // Taken before the axis mark, legend and limit lines are drawn, so the end label
                // is placed by the row's own symbol setting whatever those steps leave behind.
                const bool endBesideSymbol = f_PlotSymbols;
                c.SetAllowForSymbol(false);
                c.DoClipping2(0, "PlotTime()");
                // Comes before ResetGraphScale because it needs the row's own axis to be current,
                // and after the clip is off because its line runs out to that axis. A row with no
                // points has no last point to mark.
                if (f_LineStarted) MarkToAxis();
                PlotLegend(f_Label);
                PlotMaxLines();
                if (!endLabel.empty()) {
                    // The colour that the limit lines left is put back after the label, so the
                    // label does not alter what is drawn next.
                    const draw::Rgb kept = c.ForeColor();
                    c.SetForeColor(endColour);
                    c.SetAllowForSymbol(endBesideSymbol);
                    c.DoClipping2(3, "PlotTime()");
                    c.LabelXYInGraph(endLabel, lastX, lastY, -2, 100, 0, false);
                    c.SetAllowForSymbol(false);
                    c.DoClipping2(0, "PlotTime()");
                    c.SetForeColor(kept);
                }
                // Predictions are drawn within this row's turn, before the scale goes back to axis
                // 2. An associated graph leaves them out.
                if (f_IsRZ1) {
                    if (options.PlottingAssociated()) {
                        TraceModule("PlottingAssociated, so no PlotPredictions()", TraceLog);
                    } else {
                        TraceModule("call PlotPredictions()", TraceLog);
                        DoPredictions();
                    }
                }
                ResetGraphScale();
            });
            // The row's own ResetGraphScale was skipped by the failure, so the clip, symbols and
            // scale are put right before the next row.
            if (!rowDrawn) EndSeries("PlotTime()");
        }
        // The extra lines come after all the rows and so lie over them. Each has a fixed style,
        // and colour -1 keeps that style's colour. PlotExtra reports its own failure, so a false
        // result here does not stop the steps that follow.
        if (options.GraphOption(14) != 0) {
            TraceModule(", so call PlotExtra(ExtraRow_HistoricalDWU)", TraceLog);
            PlotExtra(ExtraRow_HistoricalDWU, 75, -1);
        }
        if (options.GraphOption(18) != 0) {
            TraceModule("so call PlotExtra(uc_PlotCropFactor)", TraceLog);
            PlotExtra(ExtraRow_CropFactor, 85, -1);
        }
        if (options.GraphOption(62) != 0) {
            TraceModule("so call PlotExtra(ExtraRow_ScheduleDWU)", TraceLog);
            PlotExtra(ExtraRow_ScheduleDWU, 88, -1);
        }
        if (options.GraphOption(63) != 0) {
            TraceModule("so call PlotKsoilBands()", TraceLog);
            PlotKsoilBands();
        }
        TraceModule("call PlotAllApplied()", TraceLog);
        PlotAllApplied();
        if (options.GraphOption(17) != 0) {
            TraceModule("so call PlotCriticalDates()", TraceLog);
            PlotCriticalDates();
        }
        r.SetDoingGraphics(true);
        // The associated graphs are drawn last, starting from axis 2. The result is set only after
        // them, so an exception that leaves one of them makes the whole plot return false.
        Axes().SetCurrent(2);
        r.DoAssociatedGraph(9, 0);
        r.DoAssociatedGraph(8, 1);
        r.DoAssociatedGraph(13, 3);
        result = true;
    });
    if (!ran) EndSeries("PlotTime()");
    TraceModule("/PlotTime()", TraceExit);
    return result;
}

// Marks a point only for canvas destination 0, on the RZ1 row, and when the store reports a
// selection. It is called before MoveNext, while the store still stands on the reading just drawn.
void CVQGraph::HighlightSelectedPoint(double x, double y) {
    if (f_C->Destination() != 0 || !f_IsRZ1 || !f_Readings->Selected()) return;
    f_C->HighlightPoint(x, y, 0);
}

// Extras 0 to 5 have fixed styles and never look at the store. Any other extra takes the
// forecast's style if its formula is a forecast, and otherwise gets 0, meaning no default. So
// extra 4 gives 85, while extra 7 with an ordinary formula gives 0.
std::int16_t CVQGraph::ExtraDefaultStyle(std::int16_t extra) {
    switch (extra) {
        case 0: return 64;
        case 1: return 65;
        case 2: return 75;
        case 3: return 88;
        case 4: return 85;
        case 5: return 65;
        default: break;
    }
    auto* extras = dynamic_cast<CReadingsExtra*>(f_Readings->Extra());
    if (extras && extras->FormulaStyle(extra) == ExtraStyle_Forecast)
        return static_cast<std::int16_t>(Forecast().ScenarioTypeGraphStyle());
    return 0;
}

// True means that no step failed, not that a line was drawn. From extra 6 on, a forecast style
// above 0 replaces the style passed in: with extra 7, style 64 and a forecast style of 90, the
// line is drawn in style 90.
bool CVQGraph::PlotExtra(std::int16_t extra, std::int16_t style, std::int32_t colour) {
    const std::string args =
        ":extra=" + std::to_string(extra) + ":style=" + std::to_string(style) + " :al_Colour=" + std::to_string(colour);
    TraceModule("PlotExtra()" + args, TraceStart);
    const bool ran = Attempt("PlotExtra()" + args, [&] {
        if (extra >= 6 && Forecast().ScenarioTypeGraphStyle() > 0)
            style = static_cast<std::int16_t>(Forecast().ScenarioTypeGraphStyle());
        // The style is set twice on purpose. The first call fills f_YStyle, which
        // CreateAxisIfRequired reads; that method goes back to axis 2, so the style is set again
        // before the line is drawn.
        UseAndSetYStyle(style);
        CreateAxisIfRequired();
        UseAndSetYStyle(style);
        // The caller's colour must come after the style, which would otherwise replace it. A
        // negative colour keeps the style's own.
        if (colour >= 0) {
            f_Colour = colour;
            f_C->SetForeColor(f_Colour);
        }
        SetAllowForSymbol();
        PlotExtraLine(extra);
        ResetGraphScale();
    });
    if (!ran) {
        EndSeries("PlotExtra()");
        return false;
    }
    TraceModule("/PlotExtra():extra=" + std::to_string(extra) + " :style=" + std::to_string(style) +
                    " :colour=" + std::to_string(colour),
                TraceExit);
    return true;
}

// Draws one line per soil band over the dates of the lower limit row. Three bands over five dates
// give 15 symbols, 12 joining lines and 6 labels, as only the first and last points of a band are
// labelled.
void CVQGraph::PlotKsoilBands() {
    Attempt("PlotKsoilBands", [&] {
        CKSoil& ksoil = KSoil();
        if (!ksoil.Initialise()) return;
        CCanvas& c = *f_C;
        f_Colour = 0x2A2AA5;  // brown: red 165, green 42, blue 42
        c.SetDrawStyle(0);
        c.SetDrawWidth(2);
        // These series settings are made directly, without UseAndSetYStyle, and are not put back
        // at the end. A later series has to set its own.
        f_Legend = true;
        f_ValueOnLegend = false;
        f_DataLabels = false;
        f_StartLabel = true;
        f_EndLabel = true;
        f_PlotSymbols = true;
        Graph().CurrentSymbol = 12;
        auto* extras = dynamic_cast<CReadingsExtra*>(f_Readings->Extra());
        // The row must be calculated before its points are read. If it cannot be, neither bands
        // nor legend are drawn.
        if (!extras || !extras->CalculateExtra(ExtraRow_Lower, "CVQGraph:PlotKsoilBands()")) return;
        const int bands = ksoil.BandCount();
        const int points = extras->Points(ExtraRow_Lower);
        for (int band = 1; band <= bands; ++band) {
            double px = 0, py = 0;
            for (int i = 1; i <= points; ++i) {
                const double x = extras->XData(ExtraRow_Lower, i);
                const double lower = extras->YData2(ExtraRow_Lower, i);
                double amount = 0;
                std::string info;
                ksoil.GetLimitAmount(band, lower, amount, info);
                // Factor() is read only after CorrectionFactor has succeeded for this amount and
                // limit; otherwise the label is a dash.
                const std::string label =
                    ksoil.CorrectionFactor(amount, lower) ? "Ks=" + MyFormat(Variant(ksoil.Factor()), 2) : "-";
                // Set again at each point because the label below leaves the colour at 0.
                c.SetForeColor(f_Colour);
                if (i > 1) c.LineXyToXy(px, py, x, amount, {}, -1);
                c.PlotSymbolXY(Graph().CurrentSymbol, x, amount, info, 4);
                c.SetForeColor(0);
                // With a single date the first branch takes it, so the point gets one label and
                // not two on top of each other.
                if (i == 1)
                    c.LabelXY(label, x, amount, -6, 100, 0, false, info);
                else if (i == points)
                    c.LabelXY(label, x, amount, -2, 100, 0, false, info);
                px = x;
                py = amount;
            }
        }
        PlotLegend("Ksoil " + std::to_string(bands) + " bands");
    });
}

// Only the first row that NextGraphRow gives decides the shading; the limits of later rows are not
// looked at. It runs before the axes and rows so that they are drawn over it.
void CVQGraph::PlotLimitShadingIfRequired() {
    CCanvas& c = *f_C;
    CVCRData& r = *f_Readings;
    const bool ran = Attempt("PlotLimitShadingIfRequired", [&] {
        if (c.IsPrinter() && GOptions().PrinterShading(0) != 0) return;
        r.SetRow(1);
        r.GraphListPointer = 1;
        if (GOptions().PlotWhichRows() == 1) GOptions().SetSelectedRows();
        std::string name;
        if (!NextGraphRow(name)) return;
        const std::int16_t style = r.GraphField(f_Row).StyleNumber();
        // An unknown style is reported once, when the rows are prepared.
        if (!PlotStyles().IsValidStyle(style)) return;
        const PlotStyle& record = PlotStyles().Style(style);
        if (record.ShadeLimits == 0) return;
        // The polygon object is made at first need and kept for later plots, so Initialise must
        // run before each new set of limits and points.
        if (!f_FillPoly) f_FillPoly = std::make_unique<CFillPoly>();
        // The canvas may have moved to another device (a printer, a
        // picture) since the last plot: the shading follows it.
        f_FillPoly->SetCanvas(c);
        CFillPoly& fill = *f_FillPoly;
        fill.Initialise(style);
        fill.SetX1(c.GraphLeftD(1));
        fill.SetX2(c.GraphRightD(1));
        fill.SetY1(c.GraphLeftD(2));
        fill.SetY2(c.GraphRightD(2));
        fill.SetDates(c.GraphLeftD(1), c.GraphRightD(1));
        double v = 0;
        // Limits and points are turned into device units here, so the graph's mapping must already
        // be set. Where the store has no value for a limit, v is not used and that limit is not
        // set.
        if (r.GetUserMaximumValue(f_Row, -2, v)) fill.SetFull(c.DeviceY(v));
        if (r.GetUserMaximumValue(f_Row, -1, v)) fill.SetRefill(c.DeviceY(v));
        if (record.PlotPWP != 0 && r.GetUserMaximumValue(f_Row, 0, v)) fill.SetPWP(c.DeviceY(v));
        auto* extras = dynamic_cast<CReadingsExtra*>(r.Extra());
        // Kind 0 marks points of the upper row and kind 1 those of the lower. A row that cannot be
        // calculated adds nothing, and the shading goes on with what there is.
        auto add = [&](int row, std::int16_t kind, std::string_view caller) {
            if (!extras || !extras->CalculateExtra(row, caller)) return;
            const int points = extras->Points(row);
            for (int i = 1; i <= points; ++i)
                fill.AddPoint(c.DeviceX(extras->XData(row, i)), c.DeviceY(extras->YData2(row, i)), kind);
        };
        if (record.PlotUpper != 0) add(ExtraRow_Upper, 0, "CVQGraph:LimitShadingIfRequired()");
        if (record.PlotLower != 0) add(ExtraRow_Lower, 1, "CVQGraph:LimitShadingIfrequired()");
        c.DoClipping2(3, "PlotShading");
        TraceModule("call PlotShading():style=" + std::to_string(style), TraceLog);
        fill.PlotShading();
        c.DoClipping2(0, "PlotShading");
    });
    if (!ran) EndSeries("PlotShading");
    TraceModule("/PlotLimitShadingIfRequired()", TraceExit);
}

// Joins the row's last point to its own axis; axes 1 and 2 need no such line. The point must lie
// between the left of axis 1 and the row's axis. With the left at 100 and the axis at 200, a last
// point at 150 gets a line from 150 to 200, while one at 210 gets none.
void CVQGraph::MarkToAxis() {
    CCanvas& c = *f_C;
    CAxes& axes = Axes();
    if (axes.Current() <= 2) return;
    Attempt("MarkToAxis", [&] {
        CAxis& a = axes.Axis(axes.Current());
        if (a.HideAxis() != 0 || f_PreviousX > a.PositionProblem() || f_PreviousX < axes.Axis(1).LeftProblem() ||
            a.MarkToAxis() == 0)
            return;
        // The line's style and width must not reach later drawing, so the state is restored on
        // success and also before a failure is passed on to Attempt.
        c.SaveGraphicState();
        try {
            c.SetDrawStyle(2);
            c.UseDrawWidth(2);
            c.LineXyToXy(f_PreviousX, f_LastPointY, a.PositionProblem(), f_LastPointY, {}, -1);
        } catch (...) {
            c.RestoreGraphicState();
            throw;
        }
        c.RestoreGraphicState();
        TraceModule("/MarkToAxis():x=" + Format(f_PreviousX, "") + ":y=" + Format(f_LastPointY, ""), TraceExit);
    });
}

// Adds an axis only for styles whose WhichAxis is 1 or 4. With 1 the style's own scale is used and
// -99 is passed as the ID. With 4 the scale comes from the style named by AxisID: an AxisID of 75
// takes the scale of style 75 and passes 75.
void CVQGraph::CreateAxisIfRequired() {
    ResetGraphScale();
    const PlotStyle& s = f_YStyle;
    TraceModule("/CreateAxisIfRequired():f_YStyle.WhichAxis=" + std::to_string(s.WhichAxis), TraceDetail2);
    if (s.WhichAxis != 1 && s.WhichAxis != 4) return;
    const PlotStyle& scale = s.WhichAxis == 4 ? PlotStyles().Style(s.AxisID) : s;
    const double top = VQ().EvaluateCoordinate(Variant(scale.ScaleMax));
    const double bottom = VQ().EvaluateCoordinate(Variant(scale.ScaleMin));
    Axes().ExtraAxisSet(top, bottom, f_StyleNumber, s.WhichAxis == 4 ? s.AxisID : static_cast<std::int16_t>(-99));
}

// The current axis comes first, then the calculation, then the canvas mapping, since each step
// uses the one before. A series that ends without this leaves the next one on its axis.
void CVQGraph::ResetGraphScale() {
    Axes().SetCurrent(2);
    GR_Calculate(2);
    f_C->SetScaleModeProblem();
}

// With the label "Total" and the point text "25.4", both flags give "Total (25.4)", f_ValueOnLast
// alone gives "25.4" and f_EndLabel alone gives "Total". A row with no drawn point gives an empty
// text, which callers take as nothing to draw.
std::string CVQGraph::EndLabelText() const {
    if (!f_LineStarted || !(f_EndLabel || f_ValueOnLast)) return {};
    if (f_EndLabel && f_ValueOnLast) return f_Label + " (" + f_PointText + ")";
    if (f_ValueOnLast) return f_PointText;
    return f_Label;
}

void CVQGraph::PlotEndLabel(double lastX, double lastY) {
    const std::string text = EndLabelText();
    if (!text.empty()) C().LabelXYInGraph(text, lastX, lastY, -2, 100, 0, false);
}

}  // namespace terva
