// Printed items: one item of a band drawn on the mini canvas by its kind
// (text, line, box, picture file, gauge, profile, bucket, graph report),
// with the printable text of a value, the negative test shared with the
// web output, and the site's gauge and profile pictures.
#include <array>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_site.h"
#include "readings/profile_data.h"
#include "readings/update/update_engine.h"
#include "reports/report_writer.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Colours hold red in the lowest byte and green in the next, hence the factor 256 for green.
constexpr draw::Rgb kItemGuide = 255;           // red
constexpr draw::Rgb kUnknownGuide = 255 * 256;  // green
constexpr double kMissing = -32000;

// The missing-value marker itself is missing too, not a reading of -32000;
// so is a value that is no number at all.
bool IsMissing(const Variant& value) {
    // Null is answered before the value is converted to a number.
    if (value.IsNull()) return true;
    const double d = CDbl(value);
    // Anything at or below the marker counts as missing, so -32000 does and -31999.5 does not. NaN
    // needs its own test because every comparison with it is false.
    return d <= kMissing || std::isnan(d);
}

}  // namespace

// The order is fixed by position: full, current, refill, PWP, upper, lower, the same as
// ExamplePictures::values, which goes to the same PlotGauge of the canvas. The amounts come from
// the site that is current at the call.
std::array<double, 6> ReportWriter::GaugeAmounts(int item) {
    CSites& sites = Seasons().Sites();
    // The item's source chooses just the second amount: PREVAMT in any letter case shows the
    // previous amount, and any other source shows the current one.
    const bool previous = EqualNoCase(def_.Item(item).Source, "PREVAMT");
    return {sites.GetFieldN("FULL"),     sites.GetFieldN(previous ? "PREVAMT" : "CRNTAMT"),
            sites.GetFieldN("REFILL"),   sites.GetFieldN("PWP"),
            sites.GetFieldN("UPPERAMT"), sites.GetFieldN("LOWERAMT")};
}

// Called by OutputGDISection for each item of a band. Positions are relative to the band, whose
// top must have been set on the canvas beforehand. An error is reported here and not thrown on, so
// the band's loop has to ask StopOutput after each item.
void ReportWriter::OutputGDIObject(int item) {
    try {
        ReportItem& it = def_.Item(item);
        // The section is checked before it is used any further; an item outside 1 to
        // kReportSections is skipped without an error.
        if (it.Section < 1 || it.Section > kReportSections) return;
        if (!ItemOptionActive(it.Section, item, item_option::Printer)) return;
        CMiniCanvas& canvas = run_.MiniCanvas;
        // The canvas is shared by all items of the run, so the colour and fill left by the
        // previous item are replaced before the border is drawn.
        canvas.SetForeColor(0);
        canvas.SetFillStyle(1);
        // Items of the two table bands get no box of their own: DrawTableRules draws the lines for
        // the whole band after its items, and the band has already set the padding.
        const bool inTable = it.Section == report_section::ColumnHeaders || it.Section == report_section::Columns;
        if (!inTable && it.OptionValue[item_option::Border] != 0) {
            canvas.SetDrawWidthPoints(output_.ItemBorder);
            canvas.PlotBox(it.RunX1, it.RunY1, it.RunX2, it.RunY2);
            canvas.SetPadding(output_.ItemBorder);
        }
        // The test comes after the border, so an item held back here still has its frame on the
        // page.
        if (ObjectIsGraphicAndSeparate(item)) return;
        switch (it.OpCode) {
            case 20:
            case 21:
            case 22:
            case 25: {
                if (output_.ShowGuides[guide::Items]) {
                    const std::string label = output_.ShowGuides[guide::Name]
                                                  ? "item:" + std::to_string(item) + ":" + it.Source
                                                  : std::string();
                    canvas.ShowGuideBox(it.RunX1, it.RunY1, it.RunX2, it.RunY2, kItemGuide, label);
                }
                // Font, size and weight are set before the title is measured below, as the width
                // of a text depends on them.
                canvas.SetFontName(it.Font);
                canvas.SetFontSize(it.Size);
                canvas.SetFontBold(it.OptionValue[item_option::Bold] != 0 ? 1 : 0);
                canvas.SetForeColor(ItemIsNegative(item) ? output_.HighlightColour : it.Colour);
                // The false asks for the printed form, without the quotes and number formats of
                // file output.
                const std::string text = FormatText(item, false);
                const auto vertical = static_cast<std::int16_t>(GetItemOption(it.Options, item_option::VerticalAlign));
                // A column title the run made: its column, shrunk to the page
                // or set narrow, may be narrower than a word of the title,
                // which would be cut at its start (right aligned) or end.
                // The title is drawn whole in smaller type instead.
                if (item > def_.ItemCount && it.Section == report_section::ColumnHeaders) {
                    const float fitted =
                        canvas.FittingFontSize(text, it.RunX1, it.RunX2, vertical == 1 || vertical == 2);
                    // The type is only ever made smaller; a title that fits keeps the size of its
                    // item.
                    if (fitted < it.Size) canvas.SetFontSize(fitted);
                }
                canvas.DrawTextXY(text, it.RunX1, it.RunY1, it.RunX2, it.RunY2, static_cast<std::int16_t>(it.Align),
                                  vertical);
                break;
            }
            case 30:
            case 31:
            case 32:
            case 33:
                // For lines and boxes Size is the pen width in points, not a type size.
                canvas.SetDrawWidthPoints(it.Size);
                canvas.SetForeColor(it.Colour);
                canvas.SetFillStyle(1);
                if (it.OpCode == 31) {
                    canvas.PlotBox(it.RunX1, it.RunY1, it.RunX2, it.RunY2);
                } else {
                    // Codes 30, 32 and 33 are drawn alike, as a line from the first corner to the
                    // second; the run positions alone decide its direction.
                    canvas.PlotLine(it.RunX1, it.RunY1, it.RunX2, it.RunY2);
                }
                break;
            case 24: {
                const std::string file = ReportsFullPath(VQ().Expand(it.Source));
                // A box with a real area takes the picture at the box's size: corners 2, 1 and 5,
                // 4 give 3 by 3. When either side is zero or reversed, just the first corner is
                // used and no size is passed.
                if (it.RunX2 > it.RunX1 && it.RunY2 > it.RunY1) {
                    canvas.PaintPictureInBox(file, it.RunX1, it.RunY1, it.RunX2 - it.RunX1, it.RunY2 - it.RunY1);
                } else {
                    canvas.PaintPictureAtXY(file, it.RunX1, it.RunY1);
                }
                break;
            }
            // Kind 0 is the printer's, and border 0 leaves out the gauge's own border because the
            // item's Border option has been dealt with above.
            case 36: PlotGauge(item, 0, 0); break;
            case 41: PlotProfile(item, 0, 0); break;
            case 45:
                // The graph draws on the same surface as the mini canvas, so the canvas defaults
                // are set again afterwards. When the preparation fails, nothing is drawn for the
                // item.
                if (DoPrepareGraph(item, true)) {
                    GReports().PublicProcessReport(it.Source);
                    canvas.SetDefaults();
                }
                break;
            case 52:
                // The source is a formula whose result is used as a fraction, not a percentage:
                // 0.45 stands for 45 percent, as in PlotExampleBucket.
                canvas.PlotBucket(it.RunX1, it.RunY1, it.RunX2, it.RunY2, VQ().Evaluate(it.Source, false), 0, 0);
                break;
            case 28:
            case 42:
            case 43: break;
            default:
                if (output_.ShowGuides[guide::Items]) {
                    canvas.ShowGuideBox(it.RunX1, it.RunY1, it.RunX2, it.RunY2, kUnknownGuide, "???");
                }
                canvas.SetDefaults();
                break;
        }
    } catch (...) {
        FormErrorReport("OutputGDIObject");
    }
}

// One routine serves the page and the file, so that both treat missing values alike. An item of
// another kind gives an empty text, and an error is reported while the text built so far is
// returned.
std::string ReportWriter::FormatText(int item, bool forFile) {
    std::string text;
    try {
        const ReportItem& it = def_.Item(item);
        auto quoted = [&](std::string value) {
            // A quote inside is doubled, so that the field reads back whole.
            return forFile && output_.QuotesAroundText ? CsvQuote(value) : value;
        };
        switch (it.OpCode) {
            // Null and empty values become an empty text, which still passes through quoted, so a
            // file with quoting treats the field like its neighbours.
            case 20: text = quoted(it.Value.IsNull() || it.Value.IsEmpty() ? std::string() : it.Value.ToText()); break;
            // The text comes from expanding the source at the time of the call; the item's Value
            // is not used.
            case 21: text = quoted(VQ().Expand(it.Source)); break;
            case 22:
            case 25: {
                if (IsMissing(it.Value)) {
                    // The dash stands in for the number in files too, and never gets quotes.
                    text = "-";
                    break;
                }
                const double d = CDbl(it.Value);
                const bool units = it.OptionValue[item_option::Units] != 0;
                if (!forFile) {
                    text = MyFormatN(Variant(d), it.DisplayFormat, it.FormatCode, units);
                } else if (it.IsDateFormat) {
                    if (output_.DateFormatted) {
                        text = Format(Variant::Date(d), output_.DateFormat);
                        // Dates have a quoting switch of their own, separate from
                        // QuotesAroundText, which covers codes 20 and 21.
                        if (output_.DateQuotes) text = CsvQuote(text);
                    } else {
                        // The date goes out as its serial number, counted in days as in VB: 36526
                        // is 1 January 2000, and the fraction is the time of day.
                        text = NumberText(d);
                    }
                } else if (output_.NumberFormat == 1) {
                    // Format 1 converts to the user's units but applies no display format. Format
                    // 2 writes the value as held, without conversion, and any other setting writes
                    // what the page would show.
                    text = Format(Variant(StandardToUserValue(Variant(d), it.FormatCode)));
                } else if (output_.NumberFormat == 2) {
                    text = NumberText(d);
                } else {
                    text = MyFormatN(Variant(d), it.DisplayFormat, it.FormatCode, units);
                }
                break;
            }
            default: break;
        }
    } catch (...) {
        FormErrorReport("FormatText");
    }
    return text;
}

// Answers false unless the item has its highlight option set, so callers need not test the option
// themselves.
bool ReportWriter::ItemIsNegative(int item) const {
    const ReportItem& it = def_.Item(item);
    if (it.OptionValue[item_option::HighlightNegative] == 0) return false;
    if (it.Value.IsNull() || it.Value.IsEmpty()) return false;
    // For a date, "negative" means in the past: yesterday is highlighted and tomorrow is not. For
    // other values the limit is 0, so -0.5 is highlighted and 0 is not.
    const double limit = it.IsDateFormat ? NowValue() : 0;
    return CDbl(it.Value) < limit;
}

// Amounts and crop types are both read from the current site, so the walk over the sites must
// already stand on the site being reported.
void ReportWriter::PlotGauge(int item, int kind, int border) {
    try {
        const std::array<double, 6> amounts = GaugeAmounts(item);
        CSites& sites = Seasons().Sites();
        const std::array<std::int16_t, 2> crop{static_cast<std::int16_t>(sites.CropType(0)),
                                               static_cast<std::int16_t>(sites.CropType(1))};
        const ReportItem& it = def_.Item(item);
        run_.MiniCanvas.PlotGauge(it.RunX1, it.RunY1, it.RunX2, it.RunY2, amounts, crop,
                                  static_cast<std::int16_t>(kind), static_cast<std::int16_t>(border));
    } catch (...) {
        FormErrorReport("PlotGauge");
    }
}

// Aims the site's graph at the canvas of this run. The order matters: readings first, then the
// surface and the area, then the graphs, and the port is opened last. False means that the caller
// must not draw.
bool ReportWriter::DoPrepareGraph(int item, bool printer) {
    try {
        if (!Seasons().Sites().Readings().RefreshReadings(0)) return false;
        GReports().Initialise();
        CVQGraph* graph = ReportSite().Graph();
        if (graph == nullptr) {
            FormTrace("DoPrepareGraph():the site has no graph", TraceError);
            return false;
        }
        graph->SetGraphUserMode(false);
        CCanvas& canvas = graph->C();
        CMiniCanvas& mini = run_.MiniCanvas;
        canvas.SetCanvas(mini.CanvasReference());
        if (printer) {
            const ReportItem& it = def_.Item(item);
            // The printer argument means a place on a report page, not a real printer: a preview
            // comes this way too and gets destination 3 instead of 1.
            canvas.SetDestination(mini.IsPrinter() ? 1 : 3);
            const float x = mini.CurrentSectionX();
            const float y = mini.CurrentSectionY();
            // Item positions count from the band, but the view port is given in page positions, so
            // the band's origin is added. With the band at 10 and RunY1 at 2, the graph starts at
            // 12.
            canvas.ViewPort(x + it.RunX1, y + it.RunY1, x + it.RunX2, y + it.RunY2);
        } else {
            // Here the graph has the whole surface to itself, without margins, and the item number
            // is not used.
            canvas.SetDestination(4);
            canvas.Margins(0, 0, 0, 0);
        }
        graph->InitialiseGraphs();
        return canvas.OpenPort();
    } catch (...) {
        FormErrorReport("DoPrepareGraph");
        return false;
    }
}

void ReportWriter::PlotProfile(int item, int kind, int border) {
    try {
        CProfileData profile;
        // The data is calculated afresh for each item. When that returns false the item stays
        // blank and no error is reported.
        if (!profile.Calculate(false, 0, 0, static_cast<std::int16_t>(kind))) return;
        const ReportItem& it = def_.Item(item);
        run_.MiniCanvas.PlotProfile(it.RunX1, it.RunY1, it.RunX2, it.RunY2, profile, static_cast<std::int16_t>(kind),
                                    static_cast<std::int16_t>(border));
    } catch (...) {
        FormErrorReport("PlotProfile");
    }
}

}  // namespace terva
