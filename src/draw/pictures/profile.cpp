// The profile picture of a site: how its soil water changed between the two
// latest readings, depth by depth (depth down, value across).
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "draw/pictures/mini_canvas.h"
#include "draw/pictures/profile_data.h"
#include "options/graph_options.h"

namespace terva {

namespace {

// Zones this thin get neither a depth label nor a change box.
constexpr double kLabelledZone = 10;

}  // namespace

// There are eleven options, 0 to 10; any other index raises the subscript error, which goes to the
// caller. PlotProfile does not read these values but asks GOptions() for its own.
void CMiniCanvas::SetProfileOption(std::int16_t ai_Which, std::int16_t value) {
    if (ai_Which < 0 || ai_Which > 10) Raise(vberr::Subscript);
    fi_ProfileOptions[static_cast<std::size_t>(ai_Which)] = value;
}

std::int16_t CMiniCanvas::ProfileOption(std::int16_t ai_Which) const {
    if (ai_Which < 0 || ai_Which > 10) Raise(vberr::Subscript);
    return fi_ProfileOptions[static_cast<std::size_t>(ai_Which)];
}

// Draws the areas, then the profile lines, then the axis with its depth labels and the change
// boxes, each over the one before. With ai_OutputTo 1 the bound picture is resized and filled from
// its corner; otherwise the drawing goes into the given rectangle and is clipped to it.
void CMiniCanvas::PlotProfile(float an_left, float an_top, float an_right, float an_bottom,
                              const draw::IProfileData& a_Profiles, std::int16_t ai_OutputTo, std::int16_t ai_Border) {
    Trace("PlotProfile():an_left=" + SingleText(an_left) + ":an_top=" + SingleText(an_top) +
              ":an_right=" + SingleText(an_right) + ":an_bottom=" + SingleText(an_bottom) +
              ":ai_OutputTo=" + std::to_string(ai_OutputTo) + ":ai_Border=" + std::to_string(ai_Border),
          TraceStart);
    fi_OutputTo = ai_OutputTo;
    try {
        const auto& profiles = a_Profiles;
        // A count read from the data is trusted no further than the 16-bit
        // point counter of a polygon.
        const int polygonCount = std::clamp(profiles.PolygonCount(), 0, 32766);
        // One element more than the count, because PlotPolygon reads from index 1 and refuses
        // arrays without that extra element.
        std::vector<float> xs(static_cast<std::size_t>(polygonCount) + 1);
        std::vector<float> ys(static_cast<std::size_t>(polygonCount) + 1);
        SetDefaults();

        CGraphOptions& options = GOptions();
        const bool changeValues = options.ProfileOption(ai_OutputTo, 3) != 0;
        const bool depthValues = options.ProfileOption(ai_OutputTo, 4) != 0;
        const bool units = options.ProfileOption(ai_OutputTo, 5) != 0;
        float cellWidth = an_right - an_left;
        float cellHeight = an_bottom - an_top;

        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        // Heights and widths set in the options replace the caller's rectangle when they are above
        // zero; the picture then takes that size and its coordinates start at 0.
        if (ai_OutputTo == 1) {
            // The size is tested and taken as the same number, whatever the
            // user's decimal mark.
            const double height = NumberOrZero(options.ProfileHeight(1));
            if (height > 0) cellHeight = static_cast<float>(height);
            const double width = NumberOrZero(options.ProfileWidth(1));
            if (width > 0) cellWidth = static_cast<float>(width);
            SetPicSize(cellWidth, cellHeight);
            right = cellWidth;
            bottom = cellHeight;
        } else {
            // One twentieth of the height is left free on all four sides, also left and right: a
            // cell 10 cm high gets margins of 0.5 cm.
            const float margin = cellHeight * 0.05F;
            left = an_left + margin;
            top = an_top + margin;
            right = an_right - margin;
            bottom = an_bottom - margin;
        }
        SetDrawWidthPoints(0.2F);
        SetFontSize(6);

        const double scaleMin = profiles.ScaleMin();
        const double scaleMax = profiles.ScaleMax();
        const int numDepths = profiles.NumDepths();
        // An empty value range or fewer than two depths leaves nothing to scale by, so the graph
        // is skipped; the border below is still drawn.
        if (scaleMax > scaleMin && numDepths > 1) {
            // ScaleMin and depth 0 fall on the left top corner, ScaleMax and the deepest point on
            // the right bottom one. Every x() and y() below depends on these two calls.
            f_Scale.SetOriginalScale(scaleMin, 0, scaleMax, profiles.Depth(numDepths));
            f_Scale.SetAnswerScale(left, top, right, bottom);
            const auto x = [this](double value) { return static_cast<float>(f_Scale.AnswerX(value)); };
            const auto y = [this](double depth) { return static_cast<float>(f_Scale.AnswerY(depth)); };
            const int style = profiles.Style();
            const int zoneCount = profiles.ZoneCount();

            float gap = 0;
            // The changes are read against value 0, so a change profile's
            // axis stands there also when nothing is written beside it.
            float axisX = style == 0 ? x(0) : 0;
            if (changeValues || depthValues) {
                gap = 0.1F;
                // Here the axis stands near the right edge, moved left by the width of the first
                // zone's depth text and two spaces, so that the labels written to its right have
                // room. Without zones there is no text to measure.
                if (style != 0) {
                    axisX = x(scaleMax) - 0.1F;
                    if (zoneCount >= 1) axisX -= TextWidth("  " + profiles.ZoneDepthText(1, units));
                }
            }

            SetFillStyle(0);
            if (ai_OutputTo != 1) ClipStart(left, top, right, bottom);
            // The previous reading is filled first, so the latest one covers it where they
            // overlap. The outline has the colour of its area and does not show as a line.
            for (int p = 0; p <= 1; ++p) {
                for (int k = 1; k <= polygonCount; ++k) {
                    xs[static_cast<std::size_t>(k)] = x(profiles.PolygonValue(p, k));
                    ys[static_cast<std::size_t>(k)] = y(profiles.PolygonDepth(k));
                }
                SetFillColor(profiles.PolygonColour(p));
                SetForeColor(profiles.PolygonColour(p));
                PlotPolygon(xs, ys, polygonCount);
            }
            SetDrawWidthPoints(1.0F);
            for (int p = 0; p <= 1; ++p) {
                SetForeColor(profiles.ProfileColour(p));
                // Point 0 is the start of the first segment, so numDepths segments join numDepths
                // + 1 points.
                for (int i = 1; i <= numDepths; ++i) {
                    PlotLine(x(profiles.ProfileValue(p, i - 1)), y(profiles.Depth(i - 1)),
                             x(profiles.ProfileValue(p, i)), y(profiles.Depth(i)));
                }
            }

            // Back to thin, solid lines in colour 0 with no fill, for the axis and its ticks.
            SetForeColor(0);
            SetFillStyle(1);
            SetDrawWidthPoints(0.2F);
            SetDrawStyle(0);
            if (depthValues || style == 0) PlotLine(axisX, top, axisX, bottom);
            if (depthValues) {
                // The lower bound of the last zone gets no tick, as the loop stops one short. With
                // bounds at 0, 10, 30 and 60, the tick at 10 has no label, since that zone is not
                // thicker than 10, while the one at 30 has.
                for (int z = 1; z <= zoneCount - 1; ++z) {
                    const float at = y(profiles.ZoneDepth(z));
                    PlotLine(axisX - gap, at, axisX, at);
                    if (profiles.ZoneDepth(z) - profiles.ZoneDepth(z - 1) > kLabelledZone) {
                        PlotText(Trim(profiles.ZoneDepthText(z, units)), axisX + gap, at, 2, false);
                    }
                }
            }
            if (changeValues) {
                for (int z = 1; z <= zoneCount; ++z) {
                    const double change = profiles.ZoneAmount(z);
                    // A change is shown from 1 upwards in either direction: -0.6 is left out and
                    // -1 is drawn. Written as a negated test, it also skips a change that is NaN.
                    if (!(profiles.ZoneDepth(z) - profiles.ZoneDepth(z - 1) > kLabelledZone && std::abs(change) >= 1)) {
                        continue;
                    }
                    // Gains right of the axis in the wetting colour, losses left in the drying one.
                    const bool gain = change > 0;
                    SetFillColor(profiles.PolygonColour(gain ? 1 : 0));
                    SetFillStyle(0);
                    SetForeColor(0);
                    // Orientation 2 starts the text at the axis and 6 ends it there, at the middle
                    // depth of the zone. The solid fill set above is for the box and is taken off
                    // again after it.
                    PlotText(profiles.ZoneAmountText(z, units), axisX, y(profiles.ZoneMidDepth(z)), gain ? 2 : 6, true);
                    SetFillStyle(1);
                }
            }
            ClipStop();
        }
        // Comes after ClipStop and outside the scale test, so a picture without usable data is
        // framed too.
        if (ai_OutputTo == 1 && ai_Border != 0) AddBorder();
    } catch (...) {
        ClassError("PlotProfile");
        // PlotText may have failed with a clip open; this takes the clip away and sets the
        // defaults, so the return skips the call below.
        RecoverAfterFailure();
        return;
    }
    SetDefaults();
    Trace("PlotProfile()", TraceExit);
}

}  // namespace terva
