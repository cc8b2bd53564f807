/*
 * Carries a style record over to drawing in two independent ways. ApplyStyleToCanvas copies pen
 * and fill settings to a surface, while GStyleY turns a series value into a height on the time
 * graph. GStyleY takes the graph's present limits from the evaluator's variables txmin, txmax,
 * tymin and tymax, so these have to be set before a value with its own axis is placed.
 */
#include "draw/styles/style_drawing.h"

#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "draw/device.h"
#include "draw/styles/plot_styles.h"
#include "formulas/evaluate.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr std::int16_t kPoints = 2;
constexpr std::int16_t kPixels = 3;

}  // namespace

void ApplyStyleToCanvas(draw::Device& surface, int style) {
    try {
        MStylesTrace("ApplyStyleToCanvas():START:style=" + std::to_string(style), TraceDetail1);
        const PlotStyle& s = PlotStyles().Style(style);
        // An automatic colour is negative and leaves the surface with the colour it already has.
        if (s.Colour >= 0) surface.SetForeColor(s.Colour);
        try {
            const double pixels = RoundHalfEven(surface.ScaleY(s.Width, kPoints, kPixels));
            // A hairline (width 0) is drawn one pixel wide, and so is a width beyond 32767 pixels.
            // The range is tested before the narrowing to 16 bits.
            surface.SetDrawWidth(pixels > 1 && pixels <= 32767 ? static_cast<std::int16_t>(pixels) : std::int16_t{1});
        } catch (...) {
            // A failed conversion costs the width alone; the pen style and the fill are still
            // applied.
            surface.SetDrawWidth(1);
            TraceLine("SetStyle: UserWidth:" + SingleText(s.Width));
        }
        surface.SetDrawStyle(s.DrawStyle);
        if (s.FillColour >= 0) surface.SetFillColor(s.FillColour);
        surface.SetFillStyle(s.FillStyle);
        MStylesTrace("/ApplyStyleToCanvas()", TraceDetail1);
    } catch (...) {
        ErrorWithContext("ApplyStyleToCanvas");
    }
}

double GStyleY(std::int16_t style, double y) {
    MPlotStyles& styles = PlotStyles();
    PlotStyle* s = &styles.Style(style);
    MStylesTrace("GStyleY():ai_StyleID=" + std::to_string(style) + " :ad_Y=" + MyFormat(Variant(y), 2), TraceStart);
    MStylesTrace("Style=" + s->Name + "[" + std::to_string(style) + "]:WhichAxis=" + std::to_string(s->WhichAxis),
                 TraceDetail1);
    switch (s->WhichAxis) {
        case 0:
        case 2:
        case 3: return y;
        case 1:
        case 4: break;
        default: return 0;
    }
    CEvaluate& vq = VQ();
    const double txmin = vq.FindVariable("txmin");
    const double txmax = vq.FindVariable("txmax");
    const double tymin = vq.FindVariable("tymin");
    const double tymax = vq.FindVariable("tymax");
    int used = style;
    if (s->WhichAxis == 4) {
        if (styles.IsValidStyle(s->AxisID)) {
            used = s->AxisID;
            s = &styles.Style(used);
        } else {
            try {
                // Raised and caught on the spot so that ErrorReport runs with an error in hand;
                // the value is then placed with the style's own scale ends.
                Raise(vberr::Subscript);
            } catch (...) {
                ErrorReport("MPlotSyles.GStyleY():style=" + s->Name + " [ID=" + std::to_string(style) + "]" +
                                " :axis = 'use style axis', but a style axis = " + std::to_string(s->AxisID) +
                                " = not selected",
                            false, true);
            }
        }
    }
    MStylesTrace("AxisStyle=" + s->Name + "[" + std::to_string(used) + "]:WhichAxis=" + std::to_string(s->WhichAxis),
                 TraceDetail1);
    const double smin = CDbl(Variant(s->ScaleMin));
    const double smax = CDbl(Variant(s->ScaleMax));
    const double rmin = Val(s->RelativeMin);
    const double rmax = Val(s->RelativeMax);
    // The scale belongs to the record in use, so series that share an axis style share it, and
    // both its sides are set again at each call.
    if (!s->Scale) s->Scale.emplace();
    CScale& scale = *s->Scale;
    const std::string name = "GraphStyleID=" + std::to_string(used);
    // First the values at 0 and 100 percent of the graph's height are found, then that range is
    // laid over tymin to tymax. With a band of 50 to 100 and scale ends 0 and 10, 0 percent stands
    // for -10 and 100 percent for 10; on an axis from 0 to 200 the value 5 lands at 150.
    scale.SetOriginalScale(txmin, rmin, txmax, rmax);
    scale.SetAnswerScale(txmin, smin, txmax, smax, name + ":0-100");
    const double bottom = scale.AnswerY(0);
    const double top = scale.AnswerY(100);
    scale.SetOriginalScale(txmin, bottom, txmax, top);
    scale.SetAnswerScale(txmin, tymin, txmax, tymax, name);
    const double result = scale.AnswerY(y);
    MStylesTrace("/GStyleY():ld_y=" + NumberText(result), TraceExit);
    return result;
}

}  // namespace terva
