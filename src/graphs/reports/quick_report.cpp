// The quick report: texts, values, lines and boxes of a report drawn
// straight onto a picture (the summary window); and one item of a report
// drawn again, outlined, over the current graph (the report editor).
#include <cctype>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/device.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_run_state.h"
#include "graphs/reports/report_site.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// These flags have the values of the Windows DrawText flags. They occupy different bits, so
// DrawTextFormat can combine them by plain addition.
constexpr int DT_CENTER = 1;
constexpr int DT_RIGHT = 2;
constexpr int DT_VCENTER = 4;
constexpr int DT_WORDBREAK = 16;
constexpr int DT_SINGLELINE = 32;
constexpr int DT_EXPANDTABS = 64;

void Trace(std::string_view text) { ProcedureTraceL(4, "CGraphReports", 4, text); }

// A quick-report coordinate: a plain number; an empty text is 0, any other
// text fails the step that uses it.
float QuickNumber(std::string_view text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return 0;
    const std::optional<double> number = ParseLocaleNumber(trimmed);
    // The exception passes to the caller's catch. From ProcessQuickReport a bad X1, Y1 or X2 of a
    // text therefore ends the whole drawing loop, while a bad Y2 first met in DrawTextXY is caught
    // there and costs that one text. The finite test keeps an infinite value from reaching the
    // picture as a position.
    if (!number || !std::isfinite(*number)) Raise(vberr::TypeMismatch, "Not a coordinate: '" + std::string(text) + "'");
    return static_cast<float>(*number);
}

// True when a formula names a site field the site holds no value in (a site
// not read yet): its figure would take the field as 0.
bool NamesAnEmptySiteField(CEvaluate& vq, std::string_view formula) {
    // The cast to unsigned char is required: std::isalpha and std::isdigit are undefined for
    // negative values, which a plain char above 127 can have.
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    const auto word = [&](char c) { return letter(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '.'; };
    std::size_t i = 0;
    while (i < formula.size()) {
        const char c = formula[i];
        // Quoted text is skipped whole, so a word inside it is not taken for a field name. A quote
        // that is not closed ends the scan, and the names after it are not looked at.
        if (c == '"') {
            const std::size_t close = formula.find('"', i + 1);
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        if (!word(c)) {
            ++i;
            continue;
        }
        // Takes the longest run of letters, digits, underscores and dots. In "ab.1*2.5" the first
        // run is "ab.1", which starts with a letter and is looked up; the second is "2.5", which
        // starts with a digit and is stepped over as one number.
        std::size_t end = i;
        while (end < formula.size() && word(formula[end])) ++end;
        if (letter(c)) {
            const VarRef ref = vq.GetSlot(formula.substr(i, end - i));
            // Slots of other kinds may be empty without making the figure missing. One empty site
            // field is enough to stop the scan.
            if (ref.kind == VarKind::Site && Trim(vq.GetTextVariable(ref)).empty()) return true;
        }
        i = end;
    }
    return false;
}

}  // namespace

// Codes 0 to 2 give a single line centred vertically; 4, 5 and the default wrap within the
// rectangle. For example, 2 gives 1 + 4 + 32 = 37, and 3 falls to the default, 16 + 64 = 80.
int CGraphReports::DrawTextFormat(int align) {
    switch (align) {
        case 0: return DT_VCENTER + DT_SINGLELINE;
        case 1: return DT_RIGHT + DT_VCENTER + DT_SINGLELINE;
        case 2: return DT_CENTER + DT_VCENTER + DT_SINGLELINE;
        case 4: return DT_CENTER + DT_WORDBREAK + DT_EXPANDTABS;
        case 5: return DT_RIGHT + DT_WORDBREAK + DT_EXPANDTABS;
        default: return DT_WORDBREAK + DT_EXPANDTABS;
    }
}

// Walks the loaded items in stored order and draws those carrying the report's number, so later
// items are painted over earlier ones. An item either draws its line or box at once or yields a
// text, which is placed after the switch. The current item is moved along during the loop and put
// back at the end, because the report editor shares it.
void CGraphReports::ProcessQuickReport(draw::Device& picture, std::string_view name) {
    const int saved = currentItem_;
    try {
        std::int16_t id = 0;
        // An unknown name returns before the picture is cleared, so what it showed before stays.
        if (!LoadReports() || !GetReportNumber(name, id)) {
            currentItem_ = saved;
            return;
        }
        InitialiseReportObjects(id);
        // From here on coordinates and text sizes are on a scale from 0 to 100, which lets an
        // item's stored percentages be used without conversion.
        picture.SetUserScale(0, 0, 100, 100);
        picture.Clear();
        CEvaluate& vq = VQ();
        vq.SetScope(49, "-");
        for (int i = 1; i <= ItemCount(); ++i) {
            currentItem_ = i;
            const GraphReportItem& item = Items[static_cast<std::size_t>(i)];
            if (item.ReportID != id) continue;
            std::string text;
            switch (item.Opcode) {
                // An empty field shows nothing: the name stands only for a
                // variable there is none of.
                case 20: text = vq.FindTextVariable(item.Source); break;
                case 21: text = vq.Expand(item.Source); break;
                case 22: {
                    // A field the site has no value in (a site never read)
                    // is missing, not 0 mm: it shows as missing, and so
                    // does a figure worked out from one.
                    const VarRef slot = vq.GetSlot(item.Source);
                    // A source that is itself the name of a slot is judged by that slot's own
                    // text; otherwise it is treated as a formula and scanned for empty site
                    // fields.
                    const bool missing =
                        slot.Found() ? Trim(vq.GetTextVariable(slot)).empty() : NamesAnEmptySiteField(vq, item.Source);
                    // Evaluate is not called for a missing value; Null goes to the formatter
                    // instead, which keeps it distinct from a real 0.
                    text = FormatTimeOrValue(missing ? Variant::Null() : Variant(vq.Evaluate(item.Source)),
                                             Variant(item.VOMAFormat), true);
                    break;
                }
                // Lines and boxes leave the text empty, so the test after the switch moves on to
                // the next item.
                case 30:
                case 32:
                    picture.SetForeColor(0);
                    picture.Line(QuickNumber(item.X1), QuickNumber(item.Y1), QuickNumber(item.X2),
                                 QuickNumber(item.Y2));
                    break;
                case 31:
                    picture.LineBox(QuickNumber(item.X1), QuickNumber(item.Y1), QuickNumber(item.X2),
                                    QuickNumber(item.Y2), 0);
                    break;
                default: break;
            }
            // An empty text also skips the frame of a boxed item.
            if (text.empty()) continue;
            const float x1 = QuickNumber(item.X1);
            const float y1 = QuickNumber(item.Y1);
            picture.SetFontBold(item.Bold);
            // Y1 is the bottom edge of the text: a height of 4 at Y1 = 30 puts the top at 26.
            const float top = y1 - static_cast<float>(picture.TextHeight(text));
            picture.SetCurrentY(top);
            // An X2 of 0, which an empty X2 also gives, means the text has no rectangle and is
            // placed relative to X1. With any other X2 it is wrapped between the two corners.
            if (QuickNumber(item.X2) == 0) {
                const double width = picture.TextWidth(text);
                // Without a match below, the text ends at X1. With X1 = 50 and a width of 11 it
                // starts at 39; alignment 1 starts it at 50, and alignment 2 at 45, since half the
                // width is taken in whole units (11 / 2 = 5).
                float x = x1 - static_cast<float>(width);
                if (item.Align == 1) {
                    x = x1;
                } else if (item.Align == 2) {
                    x = x1 - static_cast<float>(static_cast<long>(RoundHalfEven(width)) / 2);
                }
                picture.SetCurrentX(x);
                picture.SetCurrentY(top);
                picture.Print(text);
            } else {
                DrawTextXY(picture, text, i);
            }
            if (item.Boxed) {
                picture.LineBox(x1, y1, QuickNumber(item.X2), QuickNumber(item.Y2), 0);
            }
        }
    } catch (...) {
        // One try surrounds the loop, so an error leaves the items already drawn on the picture
        // and drops the remaining ones.
        GraphReportsErrorReport("ProcessQuickReport: " + std::string(name));
    }
    currentItem_ = saved;
}

// Draws one item's text wrapped inside its rectangle. The result is 0 in every case; the height
// used goes to the trace alone. Errors are caught here, before the caller's loop sees them.
std::int16_t CGraphReports::DrawTextXY(draw::Device& picture, const std::string& text, int position) {
    Trace("DrawTextXY():START:" + text + ":item=" + std::to_string(position));
    try {
        // The checked at() turns a position outside the list into an exception for the catch
        // below.
        const GraphReportItem& item = Items.at(static_cast<std::size_t>(position));
        auto pixelsX = [&picture](float v) {
            return static_cast<int>(RoundHalfEven(picture.ScaleX(v, draw::ScaleUser, draw::ScalePixels)));
        };
        auto pixelsY = [&picture](float v) {
            return static_cast<int>(RoundHalfEven(picture.ScaleY(v, draw::ScaleUser, draw::ScalePixels)));
        };
        draw::RectI rect;
        // Each edge is moved one pixel inwards, so the text stays off a frame drawn on the same
        // coordinates. Edges at pixels 100 and 200 leave 101 to 199 for the text.
        rect.left = pixelsX(QuickNumber(item.X1)) + 1;
        rect.right = pixelsX(QuickNumber(item.X2)) - 1;
        rect.top = pixelsY(QuickNumber(item.Y1)) + 1;
        rect.bottom = pixelsY(QuickNumber(item.Y2)) - 1;
        // Always wrapped from the left, whatever the item's own alignment.
        const int flags = DrawTextFormat(3);
        Trace("l_Rect.Left=" + std::to_string(rect.left) + ":right=" + std::to_string(rect.right) + ":top=" +
              std::to_string(rect.top) + ":bottom=" + std::to_string(rect.bottom) + ":align=" + std::to_string(flags));
        const int height = picture.DrawText(rect, text, flags);
        Trace("/DrawTextXY():EXIT:HeightUsed=" + std::to_string(height));
    } catch (...) {
        GraphReportsErrorReport("DrawTextXY");
    }
    return 0;
}

// Draws a single item again over the graph through the same InitialiseObject and ProcessItem
// steps, after pointing the shared run state at the graph and its canvas. With no graph it returns
// before touching the canvas.
void CGraphReports::HighLightItem(int position, std::int16_t style) {
    ReportRunState& run = Run();
    run.Graph = ReportSite().Graph();
    if (!run.Graph) return;
    run.Canvas = &run.Graph->C();
    CCanvas& canvas = *run.Canvas;
    // A style other than 1 draws the item again without the outline.
    if (style == 1) canvas.SetShowSelectedItem(true);
    canvas.SetScaleModePercent();
    VQ().SetScope(49, "-");
    InitialiseObject(position);
    ProcessItem(position);
    // Switched off whatever the style was, so that drawing after this call is not outlined too.
    canvas.SetShowSelectedItem(false);
}

}  // namespace terva
