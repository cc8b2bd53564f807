// One report item carried out on the run's canvas: texts, values, pictures,
// shapes, gauges, graph settings, pens, report options and includes.
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/canvas/picture_files.h"
#include "draw/image_codec.h"
#include "draw/styles/plot_styles.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_run_state.h"
#include "graphs/reports/report_site.h"
#include "layouts/field_lists.h"
#include "options/graph_options.h"
#include "runtime/files/file_ops.h"
#include "runtime/units/colours.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Carries out one report item on the run's canvas. ProcessItem saves the pen, calls
// ProcessItemSteps, offers a retry when a step throws, and puts the pen back unless the item was
// meant to change it. ProcessItemSteps first applies the item's colour and styles, then works out
// its style number, tip and coordinates, and then branches on the opcode to the drawing, graph,
// option or include helpers. These share the canvas, graph and saved list id in Run(), so a canvas
// must exist before any of them is called. Coordinates are in percent, and steps that may leave
// another scale behind set percent again.
enum : std::int16_t {
    gop_SelectGraph = 9,
    gop_GraphPosition = 10,
    gop_GraphTicks = 11,
    gop_LegendPosition = 12,
    gop_SymbolSize = 13,
    gop_GraphScale = 14,
    gop_ReportOption = 15,
    gop_PlotWhichRows = 16,
    gop_PlotWhichColumns = 17,
    gop_VariableText = 20,
    gop_Text = 21,
    gop_Value = 22,
    gop_Picture = 24,
    gop_VariableFormula = 25,
    gop_Include = 28,
    gop_RestoreOptions = 29,
    gop_Line = 30,
    gop_Box = 31,
    gop_Arrow = 32,
    gop_DoubleArrow = 33,
    gop_Symbol = 34,
    gop_NewPage = 35,
    gop_Gauge = 36,
    gop_Orientation = 37,
    gop_ProfileGauge = 41,
    gop_DisplayMode = 50,
    gop_IrrigationUnits = 51,
    gop_Bucket = 52,
    gop_Legend = 53,
    gop_Extra = 54,
    gop_PlotGraph = 56,
    gop_Border = 58,
    gop_Intersect = 59,
    gop_Colour = 60,
    gop_BackColour = 61,
    gop_LineWidth = 62,
    gop_LineStyle = 63,
    gop_FillColour = 65,
    gop_Font = 67,
};

void Trace(std::string_view text) { ProcedureTraceL(4, "CGraphReports", 4, text); }

// The integer of a number text, halves to even; beyond 16 bits: overflow.
std::int16_t IntegerOf(std::string_view text) {
    // A text that is no number counts as 0, and halves go to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    const double value = RoundHalfEven(NumberOrZero(text));
    // Tested before the cast, since converting a double outside the 16-bit range is undefined in
    // C++.
    if (value < -32768 || value > 32767) Raise(vberr::Overflow);
    return static_cast<std::int16_t>(value);
}

// A number the item must have: a text that is none is a type mismatch.
double RequiredNumber(std::string_view text, std::string_view what) {
    // Unlike NumberOrZero, a blank text is refused here and does not turn into 0.
    const std::optional<double> number = ParseLocaleNumber(Trim(text));
    if (!number) Raise(vberr::TypeMismatch, std::string(what) + " is not a number: '" + std::string(text) + "'");
    return *number;
}

// Reads the same one-based characters as InitialiseObject, code minus 71. That method decodes
// positions 1 to 4 beforehand; positions 5 and 6, the fill and line styles, are read here at
// drawing time.
int Option(const GraphReportItem& item, int n) {
    return n <= static_cast<int>(item.Options.size())
               ? static_cast<int>(static_cast<unsigned char>(item.Options[static_cast<std::size_t>(n - 1)])) - 71
               : 0;
}

// Option 0, which is also what a missing character gives, becomes style 1. Options 2 to 7 pass
// unchanged, and 1 or anything else becomes 0.
std::int16_t FillStyleCode(int option) {
    if (option == 0) return 1;
    if (option >= 2 && option <= 7) return static_cast<std::int16_t>(option);
    return 0;
}

// Options 0 to 6 pass unchanged. Characters with a code below 71 give negative options, and these
// become 0 like those that are too high.
std::int16_t DrawStyleCode(int option) { return option >= 0 && option <= 6 ? static_cast<std::int16_t>(option) : 0; }

std::string TextOrDefault(const std::string& text, const std::string& fallback) {
    return text.empty() ? fallback : text;
}

// Replaces each bar by one carriage return, so the length stays the same. ItemText calls it after
// expansion, which means that bars inside a variable's text break the line as well.
std::string BarsToBreaks(std::string text) {
    for (char& c : text) {
        if (c == '|') c = '\r';
    }
    return text;
}

// A picture named by a report is read only from the reports or the shared
// folder: a report from elsewhere must not make the program open any file,
// share or address it names.
bool InPictureFolders(const std::string& path) {
    namespace fs = std::filesystem;
    if (!IsUsablePicturePath(path)) return false;
    std::error_code error;
    // Dot-dot steps and links are resolved first, so the comparison below is made on the place the
    // path really leads to and not on how it is written.
    const fs::path file = fs::weakly_canonical(fs::path(path), error);
    if (error) return false;
    for (const std::string& folder : {ReportsFolder(), SharedFolder()}) {
        const fs::path base = fs::weakly_canonical(fs::path(folder), error);
        // A folder that cannot be resolved is left out, and the other one may still match.
        if (error) continue;
        auto b = base.begin();
        auto f = file.begin();
        // Compares whole path components. A plain text prefix would accept "/data/reports2/a.png"
        // as lying in "/data/reports".
        for (; b != base.end() && f != file.end() && *b == *f; ++b, ++f) {
        }
        // The file is inside when every component of the folder was matched. A folder written with
        // a trailing separator ends in an empty component, which has no partner in the file's path
        // and is allowed to remain.
        if (b == base.end() || (std::next(b) == base.end() && b->empty())) return true;
    }
    return false;
}

}  // namespace

// Made on first use and owned by the run state, so callers hold a reference and must not delete
// it.
CLinear& CGraphReports::Lines() {
    ReportRunState& run = Run();
    if (!run.Lines) run.Lines = std::make_unique<CLinear>();
    return *run.Lines;
}

// Returns false when there is no canvas, when an include fails, or when an error is not retried;
// the run loop then stops the report.
bool CGraphReports::ProcessItem(int position) {
    if (!RunCanvas()) return false;
    CCanvas& canvas = *RunCanvas();
    const draw::Rgb pen = canvas.ForeColor();
    const std::int16_t width = canvas.DrawWidth();
    bool keepPen = false;
    bool result = false;
    // Goes round again as long as GraphReportsErrorReport answers true. A retry starts the item
    // from its first step, so whatever was drawn or assigned before the error is done again.
    for (;;) {
        try {
            const GraphReportItem& item = Items.at(static_cast<std::size_t>(position));
            // A colour or line width item exists to change the pen for the items after it, so its
            // change is kept, but not when its source is blank. This is read before the steps run
            // because an include may move the items.
            keepPen = (item.Opcode == gop_Colour || item.Opcode == gop_LineWidth) && !item.Source.empty();
            result = ProcessItemSteps(position);
            break;
        } catch (...) {
            if (!GraphReportsErrorReport("ProcessItem():" + ItemDescription(position))) {
                result = false;
                // A colour or width item that failed may have changed the pen halfway, so the old
                // pen comes back.
                keepPen = false;
                break;
            }
        }
    }
    // Undoes what ApplyItemPen, a line width or the red of a negative value did to the pen, so
    // that the next item starts with the report's own colour and width.
    if (!keepPen) {
        canvas.SetForeColor(pen);
        canvas.SetDrawWidth(width);
    }
    return result;
}

// The item's colour, when it names one, and its fill and line styles.
void CGraphReports::ApplyItemPen(GraphReportItem& item) {
    CCanvas& canvas = *Run().Canvas;
    // The colour text is expanded on each run, so it can come from a variable. The result is
    // stored in the item because the legend, extra and graph items read it later in the same pass.
    // A border or background item without a colour text changes nothing here.
    if (item.ColourTextLength != 0) {
        item.Colour = ReportColourFromName(VQ().Expand(item.ColourText));
        switch (item.Opcode) {
            case gop_Border:
                // The border width comes from the font size field and must be a number; a blank
                // one raises a type mismatch.
                canvas.SetBorder(item.Colour, static_cast<float>(RequiredNumber(item.FontSize, "The border width")),
                                 FillStyleCode(Option(item, 5)));
                break;
            case gop_BackColour: canvas.SetBackColor(item.Colour); break;
            case gop_FillColour: canvas.SetFillColor(item.Colour); break;
            default: canvas.SetForeColor(item.Colour); break;
        }
    }
    canvas.SetFillStyle(FillStyleCode(Option(item, 5)));
    canvas.SetDrawStyle(DrawStyleCode(Option(item, 6)));
}

// The text of a text or value item, with the value it shows.
std::string CGraphReports::ItemText(const GraphReportItem& item, double& value) {
    // Value is left alone for the two text kinds, so the caller's 0 stays and they do not turn red
    // as negative values.
    CEvaluate& vq = VQ();
    std::string text;
    if (item.Opcode == gop_VariableText) {
        if (item.IsComment) Run().CopyCommentAfterRun = true;
        if (item.HasSlot) {
            text = vq.GetTextVariable(vq.GetSlot(item.Source));
        } else {
            // Text assignment is allowed for this one expansion. It has to be switched off on the
            // error path too, or later expansions would run with it still on.
            vq.SetAllowTextAssign(true);
            try {
                text = vq.Expand(item.Source);
            } catch (...) {
                vq.SetAllowTextAssign(false);
                throw;
            }
            vq.SetAllowTextAssign(false);
        }
        text = BarsToBreaks(std::move(text));
    } else if (item.Opcode == gop_Text) {
        text = BarsToBreaks(vq.Expand(item.Source));
    } else if (item.Opcode == gop_Value) {
        // A source without a slot, or whose slot gives no number, is evaluated as a formula.
        if (!item.HasSlot || !vq.GetNumericVariable(vq.GetSlot(item.Source), value)) {
            value = vq.Evaluate(item.Source);
        }
        text = FormatTimeOrValue(Variant(value), Variant(item.VOMAFormat), item.ShowUnits);
    } else {
        // The source may name a text variable that holds the formula: if that text is "2*3", the
        // value is 6. Without such a text the source itself is the formula, and when both are
        // empty the item shows a blank text.
        std::string formula = vq.FindTextVariable(item.Source);
        if (formula.empty()) formula = item.Source;
        if (!formula.empty()) {
            value = vq.Evaluate(formula);
            text = FormatTimeOrValue(Variant(value), Variant(item.VOMAFormat), item.ShowUnits);
        }
    }
    return text;
}

// Runs another report inside this one, to a bounded depth; the percent
// scale comes back however it ends.
bool CGraphReports::IncludeReport(const std::string& source) {
    ReportRunState& run = Run();
    CCanvas& canvas = *run.Canvas;
    Trace("include, so call PrivateProcessReport(" + source + ")");
    // Checked before the counter goes up, so a refused include leaves the depth as it was. Two
    // reports that include each other end here with an error and not in endless recursion.
    if (run.IncludeDepth >= kMaxIncludeDepth) {
        Raise(vberr::InvalidCall,
              "Reports included more than " + std::to_string(kMaxIncludeDepth) + " deep: '" + source + "'");
    }
    ++run.IncludeDepth;
    bool ok = false;
    try {
        // The included run uses the same canvas and block levels and ends in the problem scale,
        // while the remaining items of this report give percent coordinates.
        ok = PrivateProcessReport(source);
    } catch (...) {
        // The counter has to come down on this path too, or includes that fail and are retried
        // would use up the allowed depth.
        --run.IncludeDepth;
        canvas.SetScaleModePercent();
        throw;
    }
    --run.IncludeDepth;
    canvas.SetScaleModePercent();
    return ok;
}

// The graph's place, ticks or legend place, as the item gives them.
void CGraphReports::PlaceGraph(const GraphReportItem& item, CVQGraph& graph) {
    CEvaluate& vq = VQ();
    // The variable names are built from the graph's code: with a code of "G", X1 goes to "GLEFT"
    // and Y2 to "GBOTTOM". Position and ticks hand over the item's texts as they stand, while the
    // legend place is evaluated first.
    const std::string code = graph.GTCode();
    switch (item.Opcode) {
        case gop_GraphPosition:
            vq.AssignText(code + "LEFT", item.X1);
            vq.AssignText(code + "RIGHT", item.X2);
            vq.AssignText(code + "TOP", item.Y1);
            vq.AssignText(code + "BOTTOM", item.Y2);
            break;
        case gop_GraphTicks:
            vq.AssignText(code + "XTICK", item.X1);
            vq.AssignText(code + "YTICK", item.Y1);
            break;
        default:
            // AssignCoordinate reads a point under every language.
            graph.AssignCoordinate(code + "XLEG", StrText(vq.EvaluateCoordinate(Variant(item.X1))));
            graph.AssignCoordinate(code + "YLEG", StrText(vq.EvaluateCoordinate(Variant(item.Y1))));
            break;
    }
}

// The report options an item sets, or puts back.
void CGraphReports::SetReportOptions(const GraphReportItem& item, int position) {
    switch (item.Opcode) {
        case gop_ReportOption: {
            const std::int16_t n = IntegerOf(item.Source);
            // A blank or non-numeric source counts as 0 and is therefore refused as well.
            if (n < 1 || n > 40) Raise(vberr::InvalidCall, "Report option " + std::to_string(n) + " is not 1 to 40");
            GOptions().ReportOption(n, IntegerOf(item.Alias));
            break;
        }
        case gop_PlotWhichRows:
            // Rows and columns go to the fixed option numbers 10, 28 and 29, so a gop_ReportOption
            // item with one of those numbers reaches the same option.
            GOptions().ReportOption(10, IntegerOf(item.Source));
            GOptions().SetReportListID(FieldListID(item.Alias));
            Trace("ProcessItem(" + std::to_string(position) + "):PlotWhichRows():source=" + item.Source +
                  ":alias=" + item.Alias);
            break;
        case gop_PlotWhichColumns:
            GOptions().ReportOption(28, IntegerOf(item.Source));
            GOptions().ReportOption(29, IntegerOf(item.Alias));
            break;
        default:
            // Goes back to the list that was in force before the report began, then drops the
            // options its items have set so far.
            GOptions().SetListID(Run().SavedListID);
            GOptions().ClearReportOptions();
            break;
    }
}

// Returns false for a failed include; other failures leave as exceptions, which ProcessItem
// catches. The canvas pointer is used without a test, so it must be called through ProcessItem.
bool CGraphReports::ProcessItemSteps(int position) {
    ReportRunState& run = Run();
    CCanvas& canvas = *run.Canvas;
    CEvaluate& vq = VQ();
    GraphReportItem& item = Items.at(static_cast<std::size_t>(position));
    // DrawPictureItem uses this to name the item in its trace, as it is not passed the position.
    run.ItemInProgress = position;
    Trace("start ProcessItem():item=" + std::to_string(position) + ":type(" + std::to_string(item.Opcode) +
          ")=" + ReportOpCodes().PublicOpCode(item.Opcode) + ":source=" + item.Source);

    // Comes before the switch, since the drawing calls use the pen and the legend branch reads the
    // colour stored here.
    ApplyItemPen(item);

    item.StyleNumber = 0;
    if (!item.Extra.empty()) {
        // With a percent sign the text is expanded and read as a style number; otherwise it is
        // taken as the name of a style.
        item.StyleNumber = item.Extra.find('%') != std::string::npos ? IntegerOf(vq.Expand(item.Extra))
                                                                     : PlotStyles().StyleID(item.Extra);
    }
    // A blank alias or the bare word ALIAS means no tip. Some items keep data in the alias, such
    // as an option value, and it is expanded for them too.
    const std::string tip =
        item.Alias.empty() || EqualNoCase(item.Alias, "ALIAS") ? std::string() : vq.Expand(item.Alias);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EvaluatePercentCoordinates(item.X1, item.Y1, x1, y1);
    EvaluatePercentCoordinates(item.X2, item.Y2, x2, y2);
    const float size = static_cast<float>(NumberOrZero(item.FontSize));
    // The values are given by position, so their order must follow the fields of ReportGauge. The
    // record is built when a gauge branch asks for it.
    const auto gauge = [&]() {
        return ReportGauge{x1,           y1,   x2, y2,       item.Source, tip, item.Align, item.Orientation,
                           item.Options, size, 0,  item.Bold};
    };
    CVQGraph* graph = run.Graph;
    // Raises an error that names the cause where a null graph would otherwise be dereferenced.
    auto needGraph = [graph]() -> CVQGraph& {
        if (!graph) Raise(vberr::InvalidCall, "No graph for the current site");
        return *graph;
    };

    switch (item.Opcode) {
        case gop_VariableText:
        case gop_Text:
        case gop_Value:
        case gop_VariableFormula: {
            double value = 0;
            const std::string text = ItemText(item, value);
            DrawTextItem(item, text, value, x1, y1, x2, y2, tip);
            break;
        }
        case gop_Picture: DrawPictureItem(item, x1, y1, x2, y2); break;
        case gop_Line:
        case gop_Box:
        case gop_Arrow:
        case gop_DoubleArrow:
        case gop_Symbol:
        case gop_Gauge:
        case gop_Bucket:
        case gop_ProfileGauge:
            // A blank size leaves the width set by an earlier line width item. A given one holds
            // for this item alone, as ProcessItem puts the old width back.
            if (!item.FontSize.empty()) canvas.SetDrawWidthPoints(size);
            switch (item.Opcode) {
                case gop_Line: canvas.LineXyToXy(x1, y1, x2, y2, tip, -1); break;
                case gop_Box: canvas.PlotBox(x1, y1, x2, y2, tip, -1); break;
                case gop_Arrow: canvas.ArrowXyToXy(false, x1, y1, x2, y2, tip, -1); break;
                case gop_DoubleArrow: canvas.ArrowXyToXy(true, x1, y1, x2, y2, tip, -1); break;
                case gop_Symbol: canvas.PlotSymbolXY(IntegerOf(item.Source), x1, y1, {}, 2); break;
                case gop_Gauge:
                    // A gauge item with a non-zero alignment is drawn as a bucket, just as a
                    // gop_Bucket item is.
                    if (item.Align == 0) {
                        ReportGraphDrawings().PlotGauge(needGraph(), gauge());
                    } else {
                        ReportGraphDrawings().PlotBucket(needGraph(), gauge());
                    }
                    break;
                case gop_Bucket: ReportGraphDrawings().PlotBucket(needGraph(), gauge()); break;
                default: ReportGraphDrawings().PlotProfileGauge(needGraph(), gauge()); break;
            }
            break;
        case gop_SelectGraph: needGraph().SetCurrentGraph(IntegerOf(item.Source)); break;
        case gop_GraphPosition:
        case gop_GraphTicks:
        case gop_LegendPosition: PlaceGraph(item, needGraph()); break;
        case gop_SymbolSize: {
            // Symbol sizes may use the full 32-bit range, so IntegerOf with its 16-bit limit does
            // not serve. The range is tested before the cast for the same reason as there.
            const double number = RoundHalfEven(RequiredNumber(item.Source, "The symbol size"));
            if (number < -2147483648.0 || number > 2147483647.0) Raise(vberr::Overflow);
            needGraph().SetCurrentSymbolSize(static_cast<std::int32_t>(number));
            break;
        }
        case gop_GraphScale: GraphScaleItem(item); break;
        case gop_Legend:
        case gop_Extra:
        case gop_PlotGraph: {
            CVQGraph& g = needGraph();
            // An item without a colour text passes -1, so a colour stored in it earlier is not
            // used.
            const std::int32_t colour = item.ColourTextLength != 0 ? item.Colour : -1;
            if (item.Opcode == gop_Legend) {
                g.PlotLegend_gop(item.Source, item.StyleNumber, std::to_string(colour));
            } else if (item.Opcode == gop_Extra) {
                ReportGraphDrawings().PlotExtra(g, item.Source, item.StyleNumber, colour);
            } else {
                // The hook is optional and is called just before the graph is plotted.
                if (ReportHooksOf().ddInitialise) ReportHooksOf().ddInitialise(0);
                ReportSite().PlotGraph();
            }
            // Plotting may leave the canvas with its own settings and scale; the following items
            // count on percent.
            canvas.SetDefaults();
            canvas.SetScaleModePercent();
            break;
        }
        case gop_Intersect: DoIntersect(item.Source, item.Alias, item.X1, item.Y1, item.X2, item.Y2); break;
        case gop_Colour:
            if (!item.Source.empty()) canvas.SetForeColor(ReportColourFromName(vq.Expand(item.Source)));
            break;
        case gop_LineWidth:
            if (!item.Source.empty()) canvas.SetDrawWidthPoints(static_cast<float>(NumberOrZero(item.Source)));
            break;
        case gop_LineStyle: canvas.SetDrawStyle(IntegerOf(item.Source)); break;
        case gop_Font:
            canvas.SetFontName(item.Source);
            // An alias that is not a number changes the font name and leaves the size. Both stay
            // for later items, since ProcessItem restores just the colour and width.
            if (const auto points = ParseLocaleNumber(Trim(item.Alias)))
                canvas.SetFontSize(static_cast<float>(*points));
            break;
        case gop_NewPage:
            // Ignored on a canvas that is not a printer, so the same report also runs on screen.
            if (canvas.IsPrinter()) canvas.NewPage();
            break;
        case gop_Orientation:
            if (canvas.IsPrinter()) {
                try {
                    // A source equal to 2 gives orientation 2, and anything else, a blank
                    // included, gives 1. If the change fails the message is shown and the report
                    // goes on.
                    canvas.SetOrientation(NumberOrZero(item.Source) == 2 ? 2 : 1);
                } catch (const std::exception& error) {
                    MyMsgBox(error.what());
                }
                // The canvas takes up its new port first, so that the graph is then calculated for
                // the page as it now is.
                canvas.InitialisePort();
                needGraph().GR_Calculate(2);
            }
            break;
        case gop_ReportOption:
        case gop_PlotWhichRows:
        case gop_PlotWhichColumns:
        case gop_RestoreOptions: SetReportOptions(item, position); break;
        case gop_DisplayMode: ReportSite().SetDisplayMode(IntegerOf(item.Source)); break;
        case gop_IrrigationUnits: ReportSite().SetIrrigationDisplayUnits(IntegerOf(item.Source)); break;
        case gop_Include: {
            // A copy: the run it includes may load items and move this one.
            const std::string source = item.Source;
            // False passes through ProcessItem to the run loop, which stops the including report
            // as well.
            if (!IncludeReport(source)) return false;
            break;
        }
        default: break;
    }
    return true;
}

void CGraphReports::DrawTextItem(GraphReportItem& item, const std::string& text, double value, double x1, double y1,
                                 double x2, double y2, const std::string& tip) {
    CCanvas& canvas = *Run().Canvas;
    // The red is undone by ProcessItem after the item, so it does not reach the next text.
    if (item.RedNegative != 0 && value < 0) canvas.SetForeColor(GOptions().Colour(12));
    // A blank X1 draws nothing, but the text has been expanded by then, so an item can assign
    // variables without showing anything.
    if (item.X1.empty()) return;
    const float size = static_cast<float>(NumberOrZero(item.FontSize));
    // A blank X2 means a single point: the text becomes a label there, with the item's
    // orientation. With X2 given it is set inside the rectangle and follows the alignment instead.
    if (item.X2.empty()) {
        canvas.LabelXY(text, x1, y1, item.Orientation, size, 0, item.Bold, tip, item.Boxed);
        return;
    }
    // The box is drawn first so that it does not cover the text, and the border settings are put
    // back before the text is drawn. In the rectangle form the tip goes to this box, so an unboxed
    // text has none.
    if (item.Boxed) {
        canvas.UseBorder();
        canvas.PlotBox(x1, y1, x2, y2, tip, -1);
        canvas.RestoreCurrent();
    }
    canvas.DrawTextXY(text, x1, y1, x2, y2, size, item.Bold, item.Align);
}

void CGraphReports::DrawPictureItem(GraphReportItem& item, double x1, double y1, double x2, double y2) {
    CCanvas& canvas = *Run().Canvas;
    const std::string name = VQ().Expand(item.Source);
    const std::string path = ReportsFullPath(name);
    // A picture outside the two folders is handled like a missing one: its name is drawn in its
    // place and the report continues.
    if (InPictureFolders(path) && FileExistsAPI(path)) {
        const draw::Picture picture = draw::ImageCodec().Decode(path);
        // Corners 10,10 and 40,30 give a picture 30 wide and 20 high. If the second corner is not
        // to the right of and below the first, zero width and height are passed.
        if (x2 > x1 && y2 > y1) {
            canvas.PaintPicture(picture, x1, y1, x2 - x1, y2 - y1);
        } else {
            canvas.PaintPicture(picture, x1, y1, 0, 0);
        }
        return;
    }
    TraceLine("ProcessItem():file=" + name + " does not exist:" + ItemDescription(Run().ItemInProgress));
    canvas.LabelXY(name, x1, y1, 3, static_cast<float>(NumberOrZero(item.FontSize)), 0, item.Bold, {}, false);
}

// Changes the scale text of the current graph, which holds its parts between tildes, by replacing
// the parts the item gives and joining them again. For the depth graph, an old text "A~0~100~0~5"
// and an item with just X2 = 80 give "A~0~80~0~5".
void CGraphReports::GraphScaleItem(const GraphReportItem& item) {
    CVQGraph* graph = Run().Graph;
    if (!graph) Raise(vberr::InvalidCall, "No graph for the current site");
    const bool time = graph->CurrentGraph() == 1;
    const std::string old = ReportSite().ScaleText(time);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tilde = old.find('~', start);
        parts.push_back(old.substr(start, tilde == std::string::npos ? std::string::npos : tilde - start));
        if (tilde == std::string::npos) break;
        start = tilde + 1;
    }
    const std::size_t needed = time ? 6 : 5;
    // Tested before the resize, which would otherwise fill missing parts with blanks without a
    // word. Parts beyond the needed number are dropped.
    if (parts.size() < needed) {
        Raise(vberr::Subscript, std::string(time ? "Time" : "Depth") + " graph scale has too few parts: '" + old + "'");
    }
    parts.resize(needed);
    // The two graphs keep their limits in a different order: Y2, Y1, X1, X2 for time and X1, X2,
    // Y2, Y1 for depth. A blank coordinate keeps the old part. Part 0, and part 5 of the time
    // scale, are carried over unchanged.
    if (time) {
        parts[1] = TextOrDefault(item.Y2, parts[1]);
        parts[2] = TextOrDefault(item.Y1, parts[2]);
        parts[3] = TextOrDefault(item.X1, parts[3]);
        parts[4] = TextOrDefault(item.X2, parts[4]);
    } else {
        parts[1] = TextOrDefault(item.X1, parts[1]);
        parts[2] = TextOrDefault(item.X2, parts[2]);
        parts[3] = TextOrDefault(item.Y2, parts[3]);
        parts[4] = TextOrDefault(item.Y1, parts[4]);
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "~" : "") + parts[i];
    ReportSite().SetScaleText(time, text);
}

}  // namespace terva
