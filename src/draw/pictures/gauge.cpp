// The soil-water gauge of a site: its current amount against Full, Refill,
// PWP and its targets, as coloured zones, a fuel gauge or a plain bar.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/pictures/mini_canvas.h"
#include "draw/styles/plot_style_table.h"
#include "options/graph_options.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// A bar of the styles other than the zone style when no width is set: wide
// enough to carry its status text.
constexpr float kPlainBarWidth = 0.5F;
constexpr draw::Rgb kRed = 255;

// Without a style table the label is an empty string, so callers can draw or measure it without a
// test of their own.
std::string StyleLabel(int style) {
    const draw::IPlotStyleTable* styles = draw::PlotStyleTable();
    return styles ? styles->Label(style) : std::string();
}

}  // namespace

// The working state of one PlotGauge call. Each step fills fields that later steps read, so the
// steps can't be reordered freely; the drawing routines get it const.
struct CMiniCanvas::Gauge {
    double full = 0;
    double current = 0;
    double refill = 0;
    double pwp = 0;
    double upper = 0;
    double lower = 0;
    bool cropType = false;
    bool targetFlag = false;

    std::int16_t kind = 0;
    int style = 0;
    int scaleOption = 0;
    int range = 0;
    int fuelColumn = 0;
    bool values = false;
    bool labels = false;
    bool units = false;
    bool value = false;
    bool marker = false;

    float barWidth = 0;
    float cellLeft = 0;
    float cellTop = 0;
    float cellRight = 0;
    float cellBottom = 0;
    float markerSize = 0;
    double stressLimit = 0;
    double scaleMax = 0;
    double scaleMin = 0;
    std::string percentText;
    std::int16_t placement = 8;
    std::string statusText;
    draw::Rgb statusColour = 0;

    // Points at the canvas's own f_Scale. PlotGauge sets it before any drawing, and Y gives usable
    // positions only after MapGaugeScale has set both ends of that scale.
    const CScale* scale = nullptr;
    float Y(double amount) const { return static_cast<float>(scale->AnswerY(amount)); }
    std::string Amount(double amount) const { return MyFormatN(Variant(amount), "", 11, units); }
};

// Writes beside the bar at the height of the amount: the label off the left edge (code 6), the
// number off the right edge (code 2). Either is skipped when its option is off.
void CMiniCanvas::LabelAndValue(const Gauge& g, double amount, int style) {
    if (g.labels) PlotText(StyleLabel(style), g.cellLeft, g.Y(amount), 6);
    if (g.values) PlotText(g.Amount(amount), g.cellRight, g.Y(amount), 2);
}

// The output's gauge options: style, scale, range and what is written.
void CMiniCanvas::ReadGaugeOptions(Gauge& g, int o) const {
    CGraphOptions& options = GOptions();
    g.style = options.GaugeOption(o, 0);
    g.scaleOption = options.GaugeOption(o, 1);
    g.range = options.GaugeOption(o, 2);
    g.fuelColumn = options.GaugeOption(o, 8);
    g.value = options.GaugeOption(o, 6) != 0;
    g.labels = options.GaugeOption(o, 4) != 0;
    g.units = options.GaugeOption(o, 5) != 0;
    g.marker = options.GaugeOption(o, 7) != 0;
    // An icon has no room for a column of numbers.
    g.values = o != 2 && options.GaugeOption(o, 3) != 0;
}

// The bar's width, and where the value text goes by the first percentage.
void CMiniCanvas::PlaceGaugeBar(Gauge& g, int o) const {
    CGraphOptions& options = GOptions();
    g.barWidth = g.style == 0 ? 0.25F : kPlainBarWidth;
    const double widthSetting = NumberOrZero(options.GaugeWidth(o));
    // Only a positive setting replaces the default width; an empty, zero or negative one leaves
    // it.
    if (widthSetting > 0) g.barWidth = static_cast<float>(widthSetting);
    // A PWP of 0 counts as none, so a range that starts at PWP falls back to the one that starts
    // at Refill.
    if (g.pwp == 0) g.range = 0;

    // The first percentage places the value text whatever replaces it.
    double fraction = 0;
    // With Full 100, Refill 60, PWP 20 and current 90, range 1 gives 70/80 = 0.875 and other
    // ranges 30/40 = 0.75. Equal ends would divide by zero, so the fraction then stays 0.
    if (g.range == 1) {
        if (g.full != g.pwp) fraction = (g.current - g.pwp) / (g.full - g.pwp);
        // This text lasts only when Full equals the stress limit; otherwise SetGaugeStatus writes
        // its own percentage over it.
        g.percentText = Format(fraction, "0%");
    } else if (g.full != g.refill) {
        fraction = (g.current - g.refill) / (g.full - g.refill);
    }
    // Above 0.8 the text goes below the level line, away from the top of the bar. Lower down it
    // stands above the line, or centred on it when there is a marker. In the example above, 0.875
    // gives 4 and 0.75 gives 8 or 0.
    g.placement = fraction > 0.8 ? 4 : (g.marker ? 0 : 8);
}

// The bar's cell on the output, sizing a picture or icon to it; the height.
float CMiniCanvas::PlaceGaugeCell(Gauge& g, int o, float an_left, float an_top, float an_right, float an_bottom) {
    CGraphOptions& options = GOptions();
    float h = 0;
    if (o == 0) {
        // A tenth of the box stays free above and below, and the bar is centred across. A box 2
        // wide and 4 high with a 0.25 bar gives a cell from 0.4 to 3.6 down and from 0.875 to
        // 1.125 across.
        const float margin = 0.1F * (an_bottom - an_top);
        g.cellTop = an_top + margin;
        g.cellBottom = an_bottom - margin;
        g.cellLeft = an_left + (an_right - an_left - g.barWidth) / 2;
        g.cellRight = g.cellLeft + g.barWidth;
        h = g.cellBottom - g.cellTop;
    } else if (o == 1 || o == 2) {
        const std::string heightText = options.GaugeHeight(o);
        const std::string widthText = options.GaugeWidth(o);
        const double heightSetting = NumberOrZero(heightText);
        h = heightSetting > 0 ? static_cast<float>(heightSetting) : an_bottom - an_top;
        const float margin = o == 1 ? 0.05F * h : 0.0F;
        const float canvasHeight = h;
        float canvasWidth = g.barWidth;
        g.cellLeft = 0;
        g.cellTop = margin;
        g.cellBottom = h - margin;
        if (o == 2) {
            // The last two arguments are references that receive the icon's width and height. As
            // the cell starts at 0,0 these are also its right and bottom edges, and they replace
            // the bottom set above.
            SetIconSize(static_cast<std::int16_t>(g.style), widthText, heightText, g.cellRight, g.cellBottom);
            g.cellLeft = 0;
            g.cellTop = 0;
        } else {
            // Labels are written left of the bar, so the cell moves right by the width of the
            // Refill label with two spaces, and the picture grows by as much.
            if (g.labels) {
                const float labelWidth = TextWidth("  " + StyleLabel(9));
                canvasWidth += labelWidth;
                g.cellLeft = labelWidth;
            }
            g.cellRight = g.cellLeft + g.barWidth;
            if (g.values) {
                canvasWidth += TextWidth("  " + g.Amount(g.refill));
            } else if (g.style == 0 && g.marker) {
                // Room for the triangle that DrawZones puts right of the bar. It must match the
                // markerSize formula in PlotGauge: a height of 5 gives 0.4 in both places.
                canvasWidth += h * 0.06F + 0.1F;
            }
            SetPicSize(canvasWidth, canvasHeight);
        }
        Trace("PlotGauge():kind=" + std::to_string(o) + ":box=" + SingleText(an_left) + "," + SingleText(an_top) + "-" +
                  SingleText(an_right) + "," + SingleText(an_bottom),
              TraceDetail1);
        Trace("PlotGauge():CanvasWidth=" + SingleText(canvasWidth) + ":CanvasHeight=" + SingleText(canvasHeight),
              TraceDetail1);
    } else {
        // A graph report (and any kind not known here): the bar is the box.
        g.cellLeft = an_left;
        g.cellTop = an_top;
        g.cellRight = an_right;
        g.cellBottom = an_bottom;
        h = g.cellBottom - g.cellTop;
    }
    return h;
}

// Chooses the amounts at the top and bottom of the bar. A style other than 0 and 1 without scale
// option 1 keeps both at 0, which MapGaugeScale rejects unless the style is 4.
void CMiniCanvas::SetGaugeScale(Gauge& g, int o) const {
    CGraphOptions& options = GOptions();
    // Limits set by the user are taken as they are; MapGaugeScale checks that they are in order.
    if (g.scaleOption == 1) {
        g.scaleMax = options.GaugeScale(o, 0);
        g.scaleMin = options.GaugeScale(o, 1);
    } else if (g.style == 0) {
        // The scale spans the amounts in play and then gains a tenth at each end, so no line falls
        // on the edge of the bar. Amounts from 40 to 100 give d = 6 and a scale from 34 to 106.
        g.scaleMax = std::max({g.full, g.upper, g.current, g.lower});
        g.scaleMin = std::min({g.refill, g.current, g.stressLimit, g.lower});
        // A PWP of 0 means none and must not pull the bottom of the scale down to 0.
        if (g.pwp > 0) g.scaleMin = std::min(g.scaleMin, g.pwp);
        const double d = (g.scaleMax - g.scaleMin) * 0.1;
        g.scaleMax += d;
        g.scaleMin -= d;
    } else if (g.style == 1) {
        // The fuel scale isn't widened for the current amount, so a current above Full or below
        // the minimum maps outside the cell.
        g.scaleMax = g.full;
        g.scaleMin = (g.range == 1 && g.pwp > 0) ? g.pwp : g.stressLimit;
    }
}

// The percentage and the status words and colour.
void CMiniCanvas::SetGaugeStatus(Gauge& g) const {
    CGraphOptions& options = GOptions();
    // Counts from the stress limit, not from Refill. With Full 100, current 70 and a limit of 60
    // this is 10/40 = 25%. Nothing clamps it, so it can be negative or above 100%.
    if (g.full != g.stressLimit) {
        g.percentText = Format((g.current - g.stressLimit) / (g.full - g.stressLimit), "0%");
    }

    // Both comparisons are strict: an amount exactly at Full or at the stress limit is "ok".
    if (g.current > g.full) {
        g.statusText = ">Full";
        g.statusColour = options.Colour(9);
    } else if (g.current < g.stressLimit) {
        g.statusText = "<Stress";
        g.statusColour = options.Colour(11);
    } else {
        g.statusText = "ok";
        g.statusColour = options.Colour(10);
    }
    // With the target flag a current within the targets, ends included, changes the colour and
    // adds to the words already chosen. The PWP test belongs to gauges without the flag and there
    // overrides the earlier status.
    if (g.targetFlag) {
        if (g.lower <= g.current && g.current <= g.upper) {
            g.statusColour = options.Colour(14);
            g.statusText += ":but on target";
        }
    } else if (g.current <= g.pwp) {
        g.statusText = "<PWP";
        g.statusColour = options.Colour(13);
    }
}

// The scale onto the cell; a scale that is none is told on the gauge instead.
void CMiniCanvas::MapGaugeScale(Gauge& g) {
    if (g.style != 4) {
        // Written as a negation so that NaN limits are refused along with equal or reversed ones.
        if (!(g.scaleMax > g.scaleMin)) {
            g.statusText = "Max=" + NumberText(g.scaleMax) + " <= Min=" + NumberText(g.scaleMin);
            Trace("PlotGauge():ScalesNBG:ScaleMax=" + NumberText(g.scaleMax) + " <= ScaleMin=" + NumberText(g.scaleMin),
                  TraceError);
            // No drawing branch tests for -99, so PlotGauge falls through to the plain bar, which
            // doesn't use the scale. Labels are forced on because the message is shown as the
            // status text.
            g.style = -99;
            g.labels = true;
        } else {
            // The largest amount goes to the top of the cell and the smallest to the bottom, since
            // y grows downwards.
            f_Scale.SetOriginalScale(0, g.scaleMax, 100, g.scaleMin);
            f_Scale.SetAnswerScale(0, g.cellTop, 100, g.cellBottom);
            Trace("PlotGauge():ScaleMax=" + NumberText(g.scaleMax) + ":ScaleMin=" + NumberText(g.scaleMin) +
                      ":Cell=" + SingleText(g.cellLeft) + "," + SingleText(g.cellTop) + "-" + SingleText(g.cellRight) +
                      "," + SingleText(g.cellBottom),
                  TraceDetail1);
        }
    }
}

// Reads the options, places the cell, settles the scale and status, and then draws in one of three
// styles. Errors inside the try block are reported and end here, so the caller gets no exception
// from them.
void CMiniCanvas::PlotGauge(float an_left, float an_top, float an_right, float an_bottom,
                            std::span<const double> ad_Amounts, std::span<const std::int16_t> ai_CropFlags,
                            std::int16_t ai_OutputTo, std::int16_t ai_Border) {
    const auto amount = [&](std::size_t i) { return i < ad_Amounts.size() ? ad_Amounts[i] : 0.0; };
    const auto flag = [&](std::size_t i) { return i < ai_CropFlags.size() && ai_CropFlags[i] != 0; };
    Trace("PlotGauge():an_left=" + SingleText(an_left) + ":an_top=" + SingleText(an_top) + ":an_right=" +
              SingleText(an_right) + ":an_bottom=" + SingleText(an_bottom) + ":Full=" + NumberText(amount(0)) +
              ":Current=" + NumberText(amount(1)) + ":Refill=" + NumberText(amount(2)) +
              ":PWP=" + NumberText(amount(3)) + ":Upper=" + NumberText(amount(4)) + ":Lower=" + NumberText(amount(5)) +
              ":ai_OutputTo=" + std::to_string(ai_OutputTo) + ":ai_Border=" + std::to_string(ai_Border),
          TraceStart);
    // Must be set before anything is drawn: SectionX and SectionY add the section's origin for
    // kind 0 and leave coordinates alone for the others.
    fi_OutputTo = ai_OutputTo;
    Gauge g;
    g.full = amount(0);
    g.current = amount(1);
    g.refill = amount(2);
    g.pwp = amount(3);
    g.upper = amount(4);
    g.lower = amount(5);
    g.cropType = flag(0);
    g.targetFlag = flag(1);
    g.kind = ai_OutputTo;
    g.scale = &f_Scale;
    try {
        const int o = ai_OutputTo;
        ReadGaugeOptions(g, o);
        SetDefaults();
        SetDrawWidthPoints(0.5F);
        SetFillStyle(0);
        // Comes after SetDefaults, which sets 8 points, and before PlaceGaugeCell, which measures
        // labels and values to size the picture.
        SetFontSize(6);

        PlaceGaugeBar(g, o);
        const float h = PlaceGaugeCell(g, o, an_left, an_top, an_right, an_bottom);
        g.markerSize = h * 0.06F + 0.1F;

        // SetGaugeScale, SetGaugeStatus and DrawZones all read this limit, so it is settled first.
        // A crop type with a positive lower target uses that target in place of Refill.
        g.stressLimit = g.refill;
        if (g.cropType && g.lower > 0) g.stressLimit = g.lower;

        SetGaugeScale(g, o);
        SetGaugeStatus(g);
        MapGaugeScale(g);

        // Kinds 0 and 3 draw into a box on a larger surface, so marks beyond the box are cut off.
        // Kinds 1 and 2 have a picture sized for them.
        if (o == 0 || o == 3) ClipStart(an_left, an_top, an_right, an_bottom);
        Trace("PlotGauge():Draw:ScaleMax=" + NumberText(g.scaleMax) + ":ScaleMin=" + NumberText(g.scaleMin),
              TraceDetail2);

        if (g.style == 0) {
            DrawZones(g);
        } else if (g.style == 1) {
            DrawFuel(g);
        } else {
            DrawPlainBar(g);
        }

        // Drawn last so that the gauge doesn't paint over the outline.
        if (o == 1 && ai_Border != 0) AddBorder();
        ClipStop();
    } catch (...) {
        ClassError("PlotGauge");
        RecoverAfterFailure();
        return;
    }
    SetDefaults();
    Trace("/PlotGauge()", TraceExit);
}

// Paints the zones first, then the marker, lines and texts, and the outline last, so each stays
// visible over what came before.
void CMiniCanvas::DrawZones(const Gauge& g) {
    CGraphOptions& options = GOptions();
    const float left = g.cellLeft;
    const float right = g.cellRight;
    const auto zone = [&](int colour, double from, double to) {
        FillColorBoth(options.Colour(colour));
        PlotBox(left, g.Y(from), right, g.Y(to));
    };
    zone(9, g.scaleMax, g.full);
    zone(10, g.full, g.stressLimit);
    // The two zones can overlap and the later one wins. With a stress limit of 50 and targets 40
    // to 60, the flag shows the whole target band; without it the stress zone covers 40 to 50 and
    // the band keeps 50 to 60.
    if (g.targetFlag) {
        zone(11, g.stressLimit, g.scaleMin);
        zone(14, g.upper, g.lower);
    } else {
        zone(14, g.upper, g.lower);
        zone(11, g.stressLimit, g.scaleMin);
    }
    SetForeColor(0);
    const float level = g.Y(g.current);
    if (g.marker) {
        // A triangle pointing at the level, one pixel inside its size.
        const float p = Dev().ScaleY(1, draw::ScalePixels, draw::ScaleCentimetres);
        // An icon has no space beside the bar, so its triangle lies inside the right edge;
        // elsewhere it starts at that edge and points left.
        const float x0 = g.kind == 2 ? right - g.markerSize : right;
        const float m = g.markerSize - p;
        // PlotPolygon skips element 0, hence the leading zeros. Points 1 to 4 are the tip, the two
        // right corners and the tip again, which closes the triangle.
        const float xs[] = {0, x0, x0 + m, x0 + m, x0};
        const float ys[] = {0, level, level + m, level - m, level};
        SetFillColor(g.statusColour);
        PlotPolygon(xs, ys, 4);
    }
    PlotLine(left, level, right, level);
    if (g.value) PlotText(g.percentText, (left + right) / 2, level, g.placement);
    PlotLine(left, g.Y(g.full), right, g.Y(g.full));
    LabelAndValue(g, g.full, 8);
    PlotLine(left, g.Y(g.refill), right, g.Y(g.refill));
    LabelAndValue(g, g.refill, 9);
    // A target closer than this to the Full or Refill line still gets its line but no text, so
    // that the two texts don't overlap.
    const float room = 0.8F * TextHeight("X");
    // A target of 0 is none, and one within 1 of Full would only double the line already there.
    if (g.upper > 0 && std::abs(g.upper - g.full) > 1) {
        PlotLine(left, g.Y(g.upper), right, g.Y(g.upper));
        if (std::abs(g.Y(g.full) - g.Y(g.upper)) > room) LabelAndValue(g, g.upper, 64);
    }
    if (g.lower > 0 && std::abs(g.lower - g.refill) > 1) {
        PlotLine(left, g.Y(g.lower), right, g.Y(g.lower));
        if (std::abs(g.Y(g.refill) - g.Y(g.lower)) > room) LabelAndValue(g, g.lower, 65);
    }
    // Transparent fill, so the closing box outlines the bar without hiding the zones.
    SetFillStyle(1);
    SetForeColor(0);
    PlotBox(left, g.cellTop, right, g.cellBottom);
}

// Lays a background from Full to Refill, sets the column for the current amount over it, and adds
// texts and target lines on top.
void CMiniCanvas::DrawFuel(const Gauge& g) {
    CGraphOptions& options = GOptions();
    const float left = g.cellLeft;
    const float right = g.cellRight;
    const float level = g.Y(g.current);
    SetFillStyle(0);
    SetFillColor(options.Colour(4));
    SetForeColor(0);
    PlotBox(left, g.Y(g.full), right, g.Y(g.refill));
    // Range 1 extends the scale down to PWP; that stretch is only outlined, and solid filling is
    // restored for the column.
    if (g.range == 1) {
        SetFillStyle(1);
        PlotBox(left, g.Y(g.pwp), right, g.Y(g.refill));
        LabelAndValue(g, g.pwp, 66);
        SetFillStyle(0);
    }
    SetFillColor(options.Colour(g.current < g.refill ? 6 : 5));
    float columnLeft = left;
    float columnRight = right;
    // For a bar 0.5 wide starting at 1, column 1 runs from 1.1 to 1.4 and column 2 from 1.1 to
    // 1.5. Otherwise it fills the bar, except that above Full it takes the right half, 1.25 to
    // 1.5, and leaves the background visible beside it.
    switch (g.fuelColumn) {
        case 1:
            columnLeft = left + 0.2F * g.barWidth;
            columnRight = left + 0.8F * g.barWidth;
            break;
        case 2: columnLeft = left + 0.2F * g.barWidth; break;
        default:
            if (g.current > g.full) columnLeft = left + g.barWidth / 2;
            break;
    }
    // The column stands on the Refill line, not on the bottom of the scale. A current of 40 with
    // Refill 50 therefore hangs from 50 down to 40, in the colour for below Refill.
    PlotBox(columnLeft, level, columnRight, g.Y(g.refill));
    SetForeColor(0);
    LabelAndValue(g, g.full, 8);
    if (g.value) PlotText(g.percentText, (left + right) / 2, level, g.placement);
    if (g.marker) {
        SetDrawWidthPoints(1.5F);
        SetForeColor(kRed);
        // The level line sticks out 0.05 cm on both sides, so it can be told from the edge of the
        // column.
        PlotLine(left - 0.05F, level, right + 0.05F, level);
        SetForeColor(0);
    }
    if (g.values) PlotText(g.Amount(g.current), right, level, 2);
    LabelAndValue(g, g.refill, 9);
    SetDrawWidthPoints(1);
    const float room = 0.6F * TextHeight("X");
    if (g.upper > 0 && std::abs(g.upper - g.full) > 1) {
        SetForeColor(kRed);
        PlotLine(left, g.Y(g.upper), right, g.Y(g.upper));
        SetForeColor(0);
        if (std::abs(g.Y(g.full) - g.Y(g.upper)) > room) LabelAndValue(g, g.upper, 64);
    }
    if (g.lower > 0 && std::abs(g.lower - g.refill) > 1) {
        SetForeColor(kRed);
        PlotLine(left, g.Y(g.lower), right, g.Y(g.lower));
        SetForeColor(0);
        if (std::abs(g.Y(g.refill) - g.Y(g.lower)) > room) LabelAndValue(g, g.lower, 65);
    }
}

// Fills the whole cell with the status colour and never calls Y, so it also works for style 4 and
// for a refused scale, where MapGaugeScale sets no scale.
void CMiniCanvas::DrawPlainBar(const Gauge& g) {
    SetFillStyle(0);
    SetFillColor(g.statusColour);
    SetForeColor(0);
    PlotBox(g.cellLeft, g.cellTop, g.cellRight, g.cellBottom);
    const float x = (g.cellLeft + g.cellRight) / 2;
    const float y = (g.cellTop + g.cellBottom) / 2;
    // When both texts are shown the percentage goes above the middle and the status below it; one
    // alone is centred.
    if (g.value) PlotText(g.percentText, x, y, g.labels && !g.statusText.empty() ? 8 : 0);
    if (g.labels) PlotText(LowerAscii(g.statusText), x, y, g.value ? 4 : 0);
}

}  // namespace terva
