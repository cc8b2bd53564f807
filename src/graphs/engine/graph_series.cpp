// One readings series point by point: the readings made ready, the line,
// bar or block to each point with its symbol, hot spot and data label, the
// water use of each segment, and the limit lines of a series.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_format.h"
#include "draw/hot_spots.h"
#include "formulas/evaluate.h"
#include "graphs/engine/graph_window_hooks.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// The column's text for these values, made only when the column's last one
// was for others.
template <class Make>
const std::string& ColumnText(std::vector<GraphColumnText>& texts, long column, double x, double x2, double v,
                              Make make) {
    // Columns -2, -1 and 0 share slot 0. They may push out each other's text, but the comparison
    // below then has it made again.
    if (column < 0) column = 0;
    const std::size_t at = static_cast<std::size_t>(column);
    // Growing the vector can move its entries, so a reference returned by an earlier call on the
    // same vector must not be used after this one.
    if (texts.size() <= at) texts.resize(at + 1);
    GraphColumnText& t = texts[at];
    if (!t.made || t.x != x || t.x2 != x2 || t.v != v) {
        t.text = make();
        t.made = true;
        t.x = x;
        t.x2 = x2;
        t.v = v;
    }
    return t.text;
}

}  // namespace

bool CVQGraph::RefreshReadings() {
    bool result = false;
    CVCRData& r = *f_Readings;
    Attempt("GraphRefreshReadings", [&] {
        result = false;
        // Saves what changed and loads again only when the site's layout did.
        if (!r.RefreshReadings(0)) return;
        r.SetDoingGraphics(true);
        // The colours are set up only while GraphInitialised is 0; what follows this block runs on
        // each successful refresh.
        if (r.GraphInitialised == 0) {
            const int count = r.RecordCount();
            // Column n has its colour at index n + 1, hence the two extra places: 3 columns give a
            // size of 5, with indexes 2 to 4 filled below and 0 and 1 left at 0.
            f_ColumnColours.assign(static_cast<std::size_t>(count) + 2, 0);
            r.ChopCurrentRecord();
            const std::int16_t entry = f_CurrentGraph;
            // The style colours are asked for with graph 0 as the current one. The caller's graph
            // is put back on both ways out, or later work would go on with the wrong graph.
            f_CurrentGraph = 0;
            try {
                for (int column = count; column >= 1; --column)
                    f_ColumnColours[static_cast<std::size_t>(column) + 1] = GetStyleForeColour(7);
            } catch (...) {
                f_CurrentGraph = entry;
                throw;
            }
            f_CurrentGraph = entry;
        }
        // Kept out of the one-time block because it depends on the current graph's type, which can
        // differ from call to call.
        r.SetJustProbes(Graph().GraphType != 1);
        if (f_C->Destination() == 0 && !GReports().Overlaid && !GOptions().PlottingAssociated()) {
            // The hook may be unset or may return no list; in both cases the field list is simply
            // not loaded.
            IListControl* list = GraphWindow().xAxisList ? GraphWindow().xAxisList() : nullptr;
            if (list) r.LoadFieldList(*list);
        }
        // Set only after the steps above have succeeded, so a failure during the first set-up has
        // it done again at the next call.
        r.GraphInitialised = 1;
        result = true;
    });
    return result;
}

// With f_SkipZero set, negative values are left out as well as zeros.
void CVQGraph::OkToPlotPoint(double y, bool& ok) const { ok = !f_SkipZero || y > 0; }

// The caller must set f_LastX and f_LastY before the first point, as PlotProfile does. A skipped
// point returns before they change, so the line joins across it: with zeros skipped, (1, 5), (2,
// 0), (3, 8) give a line from (1, 5) to (3, 8).
void CVQGraph::PlotGraphPoint(double x, double y) {
    Attempt("PlotGraphPoint()", [&] {
        bool ok = false;
        OkToPlotPoint(y, ok);
        if (!ok) return;
        CCanvas& c = *f_C;
        if (f_PlotLine) {
            f_PreviousX = x;
            f_LastPointY = y;
            f_ValueText = f_PointText;
            if (f_PlotAs == 1) {
                // Changes x itself, so the symbol, hot spot and label below move along with the
                // bar.
                x = NudgeX(x, f_StyleNumber);
                c.LineXyToXy(x, 0, x, y, {}, -1);
            } else if (f_PlotAs == 2) {
                f_LastX = NudgeX(f_LastX, f_StyleNumber);
                x = NudgeX(x, f_StyleNumber);
                PlotDripBlock(f_LastX, x, y, f_StyleNumber);
            } else {
                c.LineXyToXy(f_LastX, f_LastY, x, y, {}, -1);
            }
        }
        // With f_IsRZ1 set, symbols go only on probe columns; other series get one at each point
        // plotted.
        if (f_PlotSymbols && (!f_IsRZ1 || IsProbeColumnType(f_ColumnType)))
            c.PlotSymbolXY(Graph().CurrentSymbol, x, y, {}, 2);
        if (f_OptionsSet && f_HotSpots) {
            std::string text;
            CVCRData& r = *f_Readings;
            if (Graph().GraphType == 1) {
                // The date text depends on x alone, so the other two keys are 0. Several series
                // passing through a column at the same x format it once.
                const std::string& when =
                    ColumnText(f_SpotDates, r.CurrentColumn(), x, 0, 0, [x] { return Format(x, "d mmm yyyy HH:MM"); });
                // The 7 is the length of " = " and " at " together, 3 + 4.
                text.reserve(f_Label.size() + f_PointText.size() + when.size() + 7);
                text += f_Label;
                text += " = ";
                text += f_PointText;
                text += " at ";
                text += when;
            } else {
                const std::string depth = MyFormatN(Variant(y), "", 15, true);
                const std::string value = MyFormatN(Variant(x), "", 14, true);
                const int column = r.CurrentColumn();
                // Columns -2 to 0 are the Full, Refill and PWP profiles, which go by the name of
                // their column type; readings are shown as VSW.
                if (column >= -2 && column <= 0)
                    text = ColumnTypeName(Variant(static_cast<double>(r.ColumnType()))) + " (" + depth + ") = " + value;
                else
                    text = "VSW (" + depth + ") = " + value;
                const double date = r.ColumnDate(column);
                // A date of 100 or less counts as none: as a day number from 30 Dec 1899 it falls
                // no later than April 1900.
                if (date > 100) text += "\r\n" + Format(date, "d mmm yyyy");
            }
            f_HotSpots->AddInfoPoint(text, c.DeviceX(x), c.DeviceY(y), 0, 0, -1, 0);
        }
        if (f_PlotAs != 2 && f_DataLabels) c.LabelXYInGraph(f_PointText, x, y, 1, 100, 0, false);
        f_LastX = x;
        f_LastY = y;
    });
}

void CVQGraph::PlotDWU(double x1, double y1, double x2, double y2) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    double v = 0;
    const bool ok = r.PDwuRow() > 0 && r.GetUserValue(r.PDwuRow(), v);
    // A failed read counts as 0, so the hot spot's text and its key do not depend on what the read
    // left in v.
    if (!ok) v = 0;
    const double mx = (x1 + x2) / 2;
    const double my = (y1 + y2) / 2;
    if (ok && x2 > 0 && f_PDWUOnRZ1 && !f_GainOnRZ1) {
        const std::string text = Format(v, FormatOfCode(10, f_Units));
        const draw::Rgb saved = c.ForeColor();
        c.SetForeColor(r.GraphField(r.PDwuRow()).Colour);
        c.LabelXYInGraph(text, mx, my, 1, 100, 0, false);
        // Puts the canvas position back at the segment's first point after the label was written
        // at its middle.
        c.GoToXY(x1, y1);
        c.SetForeColor(saved);
    }
    if (f_HotSpots) {
        // Both ends and the value are keys, so the same period with another water use gets a new
        // text.
        const std::string& text = ColumnText(f_SpotPeriods, r.CurrentColumn(), x1, x2, v, [&] {
            return MyFormatN(Variant(v), "", 10, true) + "\r\n" + FormatPeriod(x2, x1);
        });
        f_HotSpots->AddInfoPoint(text, c.DeviceX(mx), c.DeviceY(my), 0, 0, -1, 0);
    }
}

void CVQGraph::PlotMaxLines() {
    CCanvas& c = *f_C;
    CVCRData& r = *f_Readings;
    const draw::Rgb saved = c.ForeColor();
    Attempt("PlotMaxLines", [&] {
        std::string names[3];
        // With the key row at 12, row 11 takes its names from the language texts and row 12 the
        // fixed words. Without a key row the language texts are used.
        if (f_Row < r.KeyRow() || r.KeyRow() <= 0) {
            names[0] = GetLanguageText(294) + " ";
            names[1] = GetLanguageText(295) + " ";
            names[2] = GetLanguageText(293) + " ";
        } else {
            names[0] = "Max ";
            names[1] = "Min ";
            names[2] = "Min2 ";
        }
        // Copies, so that the names and tests below do not depend on what the style calls in
        // between do to these fields.
        const std::string label = f_Label;
        const bool rz1 = f_IsRZ1;
        const std::int16_t row = f_Row;
        auto pen = [&](std::int16_t rz1Style, std::int16_t drawStyle) {
            if (rz1) {
                UseAndSetYStyle(rz1Style);
            } else {
                // The colour is set again for each line, because the extra rows drawn in between
                // may leave another one.
                c.SetForeColor(saved);
                c.SetDrawStyle(drawStyle);
            }
        };
        const bool upper = f_ShowUpper, lower = f_ShowLower, refill = f_ShowRefill, pwp = f_ShowPWP;
        double v = 0;
        // Columns -2, -1 and 0 give the Full, Refill and PWP values of this row, as they do for
        // the profiles in PlotDepth. A row without such a value gets no line.
        if (f_ShowFull && r.GetUserMaximumValue(row, -2, v)) {
            pen(62, 3);
            PlotMaxLine(v, names[0] + label, 1);
        }
        if (upper) PlotExtra(0, 64, -1);
        if (refill && r.GetUserMaximumValue(row, -1, v)) {
            pen(63, 1);
            PlotMaxLine(v, names[1] + label, 3);
        }
        if (lower) PlotExtra(1, 65, -1);
        if (pwp && r.GetUserMaximumValue(row, 0, v)) {
            pen(66, 1);
            PlotMaxLine(v, names[2] + label, -3);
        }
        TimerLap("PlotMaxLines:" + label);
    });
    TraceModule("/PlotMaxLines()", TraceDetail2);
}

void CVQGraph::PlotMaxLine(double y, const std::string& text, std::int16_t orientation) {
    CCanvas& c = *f_C;
    const std::string tooltip = text + "=" + MyFormatN(Variant(y), "", 11, true);
    CAxis& x = Axes().Axis(1);
    if (f_StartLabel) c.LabelXYInGraph(text, x.LeftProblem(), y, orientation, 100, 0, false);
    c.RuleXyToXy(x.LeftBaseProblem(), y, x.RightProblem(), y, tooltip);
    // The orientation changes for the right-hand end: the refill line's 3 becomes 5, while 1 and
    // -3 both become 7.
    if (f_EndLabel) c.LabelXYInGraph(text, x.RightProblem(), y, orientation == 3 ? 5 : 7, 100, 0, false);
}

Variant CVQGraph::ExpandAndFormatAny(const Variant& t, const std::string& format, std::int16_t units) {
    // Caught before ToText is used, so a null shows as the word "null" and is not looked up as a
    // variable.
    if (t.IsNull()) return Variant(std::string("null"));
    if (format == "TXT") return Variant(VQ().FindTextVariable(t.ToText()));
    return Variant(FormatTimeOrValue(Variant(VQ().FindVariable(t.ToText())), Variant(format), units != 0));
}

}  // namespace terva
