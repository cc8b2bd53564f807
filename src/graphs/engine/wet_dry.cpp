// Shading between profiles on the depth graph, and where and how much the
// profile wetted or dried between two readings.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "graphs/engine/vq_graph.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// Compares the soil-water profiles of two readings level by level, shades where the later one is
// wetter or drier, and writes the amounts beside the graph. ShadeWetDry draws one polygon for
// wetting and one for drying; each pass refills f_WetDry from the store and works out zones and
// layers in it. PlotWettingAmounts and the arrow loops only read f_WetDry, so they must follow a
// shading of the same two readings. The simpler shadings between whole columns bypass f_WetDry and
// put both profiles straight into the canvas polygon. DoShading picks one of these by number and
// puts the store's column and the clipping back afterwards.
constexpr std::int16_t kAmountCode = 11;
constexpr std::int16_t kVswCode = 14;
constexpr std::int16_t kDepthCode = 15;

// Equal values count as drying.
bool Wetting(const WetDryRecord& w, int i) {
    return w.Value1[static_cast<std::size_t>(i)] < w.Value2[static_cast<std::size_t>(i)];
}

// Takes standard millimetres, never a value already in the user's units, because MyFormatN does
// the conversion for display.
std::string AmountText(double mm, bool units) { return AddPlusSign(MyFormatN(Variant(mm), "", kAmountCode, units)); }

// A depth as the store gives it, shown in the user's depth units.
std::string DepthText(double depth, bool units) {
    // The depth goes back to standard units first because MyFormatN converts from standard to the
    // user's units; without this step it would be converted twice.
    return MyFormatN(Variant(UserToStandard(kDepthCode, depth)), "", kDepthCode, units);
}

// Puts the canvas's column, draw style and clip back however a step ends.
class CanvasRestore {
public:
    // Column and draw style are read here, so the object must be made before the step changes
    // either. Colours, fill style and draw mode are not kept and stay as the step leaves them.
    CanvasRestore(CCanvas& c, CVCRData& r) : c_(c), r_(r), column_(r.CurrentColumn()), drawStyle_(c.DrawStyle()) {}
    ~CanvasRestore() {
        try {
            c_.SetDrawStyle(drawStyle_);
            if (restoreColumn) r_.SetCurrentColumn(column_);
        } catch (...) {
            // Nothing may leave a destructor, least of all while an error unwinds.
        }
    }
    // Set to false when the caller wants the store to stay on the column the step moved to; the
    // draw style is put back either way.
    bool restoreColumn = true;

private:
    CCanvas& c_;
    CVCRData& r_;
    int column_;
    std::int16_t drawStyle_;
};

}  // namespace

void LineThroughPoints(double x1, double y1, double x2, double y2, double& slope, double& intercept, bool& vertical) {
    if (x2 != x1) {
        // Depth is treated as a function of the value, so a profile that does not change between
        // two levels has no slope and takes the other branch.
        slope = (y2 - y1) / (x2 - x1);
        intercept = y1 - x1 * slope;
        vertical = false;
    } else {
        slope = 0;
        intercept = x1;
        vertical = true;
    }
}

// Finds where the two profiles meet between level - 1 and level, so level must be at least 1.
// Where no single meeting point exists, x and depth keep what the caller put in them, so callers
// preset both.
void CVQGraph::CrossingPoint(std::int16_t level, double& x, double& depth) const {
    const WetDryRecord& w = f_WetDry;
    const auto i = static_cast<std::size_t>(level);
    const auto j = i - 1;
    double s1 = 0, b1 = 0, s2 = 0, b2 = 0;
    bool v1 = false, v2 = false;
    LineThroughPoints(w.Value1[i], w.Depth[i], w.Value1[j], w.Depth[j], s1, b1, v1);
    LineThroughPoints(w.Value2[i], w.Depth[i], w.Value2[j], w.Depth[j], s2, b2, v2);
    if (v1 && v2) return;
    // An unchanging profile fixes the value at the crossing, and the depth is then read off the
    // other profile's line.
    if (v1) {
        x = w.Value1[i];
        depth = s2 * x + b2;
    } else if (v2) {
        x = w.Value2[i];
        depth = s1 * x + b1;
    } else if (s1 != s2) {
        // Between depths 20 and 30, let the first profile go from 20 to 24 and the second from 24
        // to 20. The lines are 2.5x - 30 and -2.5x + 80, so x = 110 / 5 = 22 and the depth is 2.5
        // * 22 - 30 = 25.
        x = (b2 - b1) / (s1 - s2);
        depth = s1 * x + b1;
    } else {
        // Slopes that agree to the last bit cannot be intersected; the
        // difference, linear between the levels, is zero at the crossing.
        const double d0 = w.Diff[j], d1 = w.Diff[i];
        if (d0 == d1) return;
        const double t = d0 / (d0 - d1);
        x = w.Value1[j] + t * (w.Value1[i] - w.Value1[j]);
        depth = w.Depth[j] + t * (w.Depth[i] - w.Depth[j]);
    }
}

// Sets NumberDepths to the number of levels, counted from the top, that both readings have without
// a gap. It stays 0 when either reading is not found. The store's row and column are moved on the
// way and not put back.
void CVQGraph::CalculateActualNumberDepths(long id1, long id2) {
    CVCRData& r = *f_Readings;
    f_WetDry.NumberDepths = 0;
    auto run = [&](long id) -> int {
        if (!r.FindID(id)) return -1;
        // The limit of 16 levels leaves room in the 18-element arrays for the surface at index 0.
        const int depths = std::min<int>(r.NumDepths(), static_cast<int>(WetDryRecord::kLevels) - 2);
        int count = 0;
        for (int d = 1; d <= depths; ++d) {
            r.SetDepthRow(static_cast<std::int16_t>(d));
            double v = 0;
            // Counting stops at the first missing or non-finite value, even if deeper levels have
            // one: with levels 1 to 3 and 5 present, the count is 3.
            if (!r.GetUserValue(r.Row(), v) || !std::isfinite(v)) break;
            count = d;
        }
        return count;
    };
    const int first = run(id1);
    if (first < 0) return;
    const int second = run(id2);
    if (second < 0) return;
    f_WetDry.NumberDepths = static_cast<std::int16_t>(std::min(first, second));
}

// Loads both profiles into f_WetDry and returns true only when both readings were found and share
// at least two levels. On success the store stands on the later reading, which
// CalculateWettedAmounts depends on.
bool CVQGraph::FillArrays(long id1, long id2) {
    CVCRData& r = *f_Readings;
    WetDryRecord& w = f_WetDry;
    bool filled = false;
    Attempt("FillArrays()", [&] {
        // Reset inside the step because Attempt may run the step again after an error.
        filled = false;
        // Starting values outside the expected range, so that the first level read replaces them.
        w.MaxValue = -999;
        w.MaxDiff = -999;
        w.MinDiff = 999;
        CalculateActualNumberDepths(id1, id2);
        const int n = w.NumberDepths;
        // Reads the column the store is on when it is called, so each call has to come after the
        // FindID of its own reading. A store without that row gives 0.
        auto rz1 = [&] { return r.RZ1Row() > 0 ? NumberOrZero(r.ValueV(r.RZ1Row(), r.CurrentColumn())) : 0.0; };
        if (!r.FindID(id1)) return;
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            r.SetDepthRow(static_cast<std::int16_t>(i));
            double x = 0, y = 0;
            if (!NextDepthReading(x, y)) continue;
            // Depths are taken from the earlier reading only; the later one is assumed to have the
            // same levels.
            w.Depth[k] = y;
            w.Value1[k] = x;
            w.MaxValue = std::max(w.MaxValue, x);
        }
        w.Depth[0] = 0;
        // The surface repeats level 1, so the soil above the first level is counted with that
        // level's change and no crossing can fall between levels 0 and 1.
        w.Value1[0] = w.Value1[1];
        w.RZ1Value[1] = rz1();
        if (!r.FindID(id2)) return;
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            r.SetDepthRow(static_cast<std::int16_t>(i));
            double x = 0, y = 0;
            if (!NextDepthReading(x, y)) continue;
            w.Value2[k] = x;
            // Later minus earlier, so a positive difference is a gain of water.
            w.Diff[k] = x - w.Value1[k];
            w.MaxValue = std::max(w.MaxValue, x);
            w.MaxDiff = std::max(w.MaxDiff, w.Diff[k]);
            w.MinDiff = std::min(w.MinDiff, w.Diff[k]);
        }
        if (n < 2) return;
        w.Value2[0] = w.Value2[1];
        w.Diff[0] = w.Value2[0] - w.Value1[0];
        w.RZ1Value[2] = rz1();
        filled = true;
    });
    return filled;
}

// Integrates the difference over depth into zones of one direction, the total change, and one
// amount per level. It needs a successful FillArrays just before it, with the store still on the
// later reading.
void CVQGraph::CalculateWettedAmounts() {
    CVCRData& r = *f_Readings;
    WetDryRecord& w = f_WetDry;
    Attempt("", [&] {
        const int n = w.NumberDepths;
        // Amounts in millimetres from depths in centimetres and soil water
        // in volume per cent, whatever units the store shows.
        std::array<double, WetDryRecord::kLevels> depth{}, diff{};
        for (int i = 0; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            depth[k] = UserToStandard(kDepthCode, w.Depth[k]);
            diff[k] = UserToStandard(kVswCode, w.Diff[k]);
        }
        w.ZoneDepth[0] = w.Depth[0];
        // Count and sums restart inside the step, so a repeat after an error does not add to the
        // first run's figures.
        w.ZoneCount = 0;
        w.TotalChange = 0;
        double s = 0;
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // A change of direction closes the current zone at the crossing. Since equal values
            // count as drying, an unchanged level above a wetter one also makes a boundary, at the
            // unchanged level itself.
            if (Wetting(w, i - 1) != Wetting(w, i)) {
                double x = 0, d = w.Depth[k];
                CrossingPoint(static_cast<std::int16_t>(i), x, d);
                const double dc = UserToStandard(kDepthCode, d);
                // From the level above to the crossing the difference falls to zero, so the area
                // is a triangle. With differences 4 and -4 per cent at 20 and 30 cm the crossing
                // is at 25 cm, and 5 * 0.1 * 4 / 2 gives 1 mm.
                const double a = (dc - depth[k - 1]) * 0.1 * diff[k - 1] / 2;
                s += a;
                w.TotalChange += a;
                ++w.ZoneCount;
                w.ZoneAmount[static_cast<std::size_t>(w.ZoneCount)] = s;
                w.ZoneDepth[static_cast<std::size_t>(w.ZoneCount)] = d;
                const double b = (depth[k] - dc) * 0.1 * diff[k] / 2;
                // The triangle below the crossing starts the next zone's sum; in the same example
                // it is -1 mm, leaving the total at 0.
                s = b;
                w.TotalChange += b;
            } else {
                // Both levels change in the same direction, so the slab is a trapezoid. The factor
                // 0.1 turns centimetres times volume per cent into millimetres: 10 cm with 5 per
                // cent at both ends gives 5 mm.
                const double a = (depth[k] - depth[k - 1]) * 0.1 * (diff[k] + diff[k - 1]) / 2;
                s += a;
                w.TotalChange += a;
            }
        }
        // The last zone has no crossing below it and ends at the deepest common level. There is
        // therefore at least one zone, even when the direction never changes.
        ++w.ZoneCount;
        w.ZoneAmount[static_cast<std::size_t>(w.ZoneCount)] = s;
        w.ZoneDepth[static_cast<std::size_t>(w.ZoneCount)] = w.Depth[static_cast<std::size_t>(n)];
        // Set here for the legend with the units option of style 24; PlotWettingAmounts sets it
        // again with the option of the style then in use.
        f_ValueText = AmountText(w.TotalChange, PlotStyles().IsValidStyle(24) && PlotStyles().Style(24).ShowUnits != 0);

        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            r.SetDepthRow(static_cast<std::int16_t>(i));
            double later = 0;
            if (!r.GetUserValue(r.Row(), later)) continue;
            double top = 0, upper = 0;
            // Each level stands for the soil between the midpoints to its neighbours, and the
            // first level's share reaches up to the surface.
            if (i == 1) {
                upper = depth[1] * diff[1];
            } else {
                top = (depth[k - 1] + depth[k]) / 2;
                const double m = (diff[k - 1] + diff[k]) / 2;
                // With differences 4 and 6 at 20 and 30 cm, the midpoint is 25 cm with 5 per cent,
                // so the upper part of the 30 cm level is 5 * (5 + 6) / 2 = 27.5, or 2.75 mm after
                // the factor 0.1.
                upper = (depth[k] - top) * (m + diff[k]) / 2;
            }
            double bottom = 0, lower = 0;
            if (i == n) {
                // The deepest level is extended by 10 of the user's depth units at its own
                // difference. The layer amounts can therefore add up to more or less than
                // TotalChange, which stops at that level.
                bottom = depth[k] + UserToStandard(kDepthCode, 10);
                lower = (bottom - depth[k]) * diff[k];
            } else {
                bottom = (depth[k] + depth[k + 1]) / 2;
                const double m = (diff[k] + diff[k + 1]) / 2;
                lower = (bottom - depth[k]) * (m + diff[k]) / 2;
            }
            w.LayerAmount[k] = (upper + lower) * 0.1;
            w.LayerText[k] = AmountText(w.LayerAmount[k], true) + " change between " +
                             MyFormatN(Variant(top), "", kDepthCode, true) + " and " +
                             MyFormatN(Variant(bottom), "", kDepthCode, true);
        }
        // The store's root-zone figures are standard millimetres.
        w.RZChangeText = AmountText(w.RZ1Value[2] - w.RZ1Value[1], true);
        const std::string rzName = r.ParentSites() ? r.ParentSites()->GetFieldS("RZText1") : std::string();
        w.RZChangeToolTip = rzName + " change=" + w.RZChangeText;
    });
}

// Shades one direction only: mode 1 the levels that wetted, any other mode those that dried. As a
// side effect it leaves f_WetDry filled for the callers' labels and arrows.
void CVQGraph::ShadeWettingPolygon(long id1, long id2, std::int16_t mode) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    WetDryRecord& w = f_WetDry;
    TraceModule("ShadeWettingPolygon():al_ID1=" + std::to_string(id1) + ":al_ID2=" + std::to_string(id2) +
                    ":ai_Mode=" + std::to_string(mode) + ":f_WetDry.NumberDepths=" + std::to_string(w.NumberDepths),
                TraceStart);
    CanvasRestore restore(c, r);
    // The store is left on the later reading, as the amounts read it.
    restore.restoreColumn = false;
    Attempt("ShadeWettingPolygon", [&] {
        if (!FillArrays(id1, id2)) return;
        UseAndSetYStyle(mode == 1 ? 67 : 68);
        c.SetDrawStyle(5);
        SetMarkerDrawMode();
        CalculateWettedAmounts();
        SetMarkerDrawMode();
        c.SetPolygonCount(0);
        const int n = w.NumberDepths;
        // The near edge is the earlier profile, or the zero line when the gauge shades the
        // difference itself.
        auto base = [&](int i) { return f_PlotDifference ? 0.0 : w.Value1[static_cast<std::size_t>(i)]; };
        auto far = [&](int i) {
            const auto k = static_cast<std::size_t>(i);
            return f_PlotDifference ? w.Diff[k] : w.Value2[k];
        };
        for (int i = 1; i <= n; ++i) c.PutInPolygon(base(i), w.Depth[static_cast<std::size_t>(i)]);
        for (int i = n; i >= 1; --i) {
            const bool wet = Wetting(w, i);
            // The outline runs down the near edge and back up, taking the far edge only at levels
            // of this mode's direction. Elsewhere it retraces the near edge and encloses nothing,
            // so one polygon can hold several separate zones.
            const double edge = (mode == 1) == wet ? far(i) : base(i);
            c.PutInPolygon(edge, w.Depth[static_cast<std::size_t>(i)]);
            // The crossing is added so that the shaded area closes exactly where the profiles meet
            // rather than at a measured level. For differences 2, 1 and -1 in mode 1, the way up
            // is near edge at 3, crossing, far edge at 2, far edge at 1.
            if (i >= 2 && Wetting(w, i - 1) != wet) {
                double x = 0, d = w.Depth[static_cast<std::size_t>(i)];
                CrossingPoint(static_cast<std::int16_t>(i), x, d);
                c.PutInPolygon(f_PlotDifference ? 0.0 : x, d);
            }
        }
        c.PlotPolygon();
    });
    TraceModule("/ShadeWettingPolygon()", TraceExit);
}

// The earlier reading must come first; swapping the two would show wetting as drying. Both passes
// recalculate the same figures, so f_WetDry describes this pair afterwards.
void CVQGraph::ShadeWetDry(long id1, long id2) {
    const std::string procedure = "ShadeWetDry():id1=" + std::to_string(id1) + ":id2=" + std::to_string(id2);
    TraceModule(procedure, TraceStart);
    Attempt(procedure, [&] {
        ShadeWettingPolygon(id1, id2, 1);
        ShadeWettingPolygon(id1, id2, 2);
        f_C->SetDrawStyle(0);
    });
    TraceModule("/ShadeWetDry()", TraceExit);
}

// Adds the store's current column to the polygon and returns how many points it gave; levels
// without a reading are skipped. It moves the store's row and leaves it moved.
int CVQGraph::ProfileIntoPolygon(bool down) {
    CVCRData& r = *f_Readings;
    int points = 0;
    const std::int16_t first = r.FirstProbeRow(), last = r.LastProbeRow();
    if (first <= 0) return 0;
    for (std::int16_t row = down ? first : last; down ? row <= last : row >= first;
         row = static_cast<std::int16_t>(row + (down ? 1 : -1))) {
        r.SetRow(row);
        double x = 0, y = 0;
        if (!NextDepthReading(x, y)) continue;
        f_C->PutInPolygon(x, y);
        ++points;
    }
    return points;
}

void CVQGraph::ShadeFullRefill(std::int16_t col1, std::int16_t col2, std::int16_t style) {
    CVCRData& r = *f_Readings;
    CanvasRestore restore(*f_C, r);
    Attempt("ShadeFullRefill", [&] {
        f_C->SetPolygonCount(0);
        r.SetCurrentColumn(col1);
        // One profile goes in downwards and the other upwards, so that the outline runs around the
        // area between them instead of crossing from bottom to top.
        const int first = ProfileIntoPolygon(true);
        r.SetCurrentColumn(col2);
        const int second = ProfileIntoPolygon(false);
        // With one profile empty the polygon would enclose the other profile alone, so nothing is
        // drawn.
        if (first == 0 || second == 0) return;
        UseAndSetYStyle(style);
        f_C->PlotPolygon();
    });
    TraceModule("/ShadeFullRefill():col1=" + std::to_string(col1) + ":col2=" + std::to_string(col2) +
                    ":StyleNumber=" + std::to_string(style),
                TraceExit);
}

void CVQGraph::ShadeFixedToCurrent(std::int16_t col, std::int16_t style) {
    CVCRData& r = *f_Readings;
    if (r.CurrentColumn() <= 0) return;
    CanvasRestore restore(*f_C, r);
    Attempt("ShadeFixedToCurrent", [&] {
        f_C->SetPolygonCount(0);
        // The current profile must go in before the column is switched; the restore object brings
        // the store back to it at the end.
        const int current = ProfileIntoPolygon(true);
        r.SetCurrentColumn(col);
        const int fixed = ProfileIntoPolygon(false);
        if (current == 0 || fixed == 0) return;
        UseAndSetYStyle(style);
        f_C->PlotPolygon();
    });
}

void CVQGraph::ShadeCurrentToPrevious() {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    Attempt("ShadeCurrentToPrevious", [&] {
        if (r.UserPreviousColumn() < 1) return;
        ShadeWetDry(r.ID(r.UserPreviousColumn()), r.ID(static_cast<int>(r.UserCurrentColumn())));
        // Set after the shading, because that leaves its own wetting or drying style in use. The
        // line and label flags read below come from this style.
        UseAndSetYStyle(18);
        c.SetForeColor(0);
        c.SetFillColor(0);
        c.SetDrawStyle(0);
        c.SetFillStyle(0);
        const WetDryRecord& w = f_WetDry;
        if (f_PlotLine)
            for (int i = 1; i <= w.NumberDepths; ++i) {
                const auto k = static_cast<std::size_t>(i);
                c.ArrowXyToXy(false, w.Value1[k], w.Depth[k], w.Value2[k], w.Depth[k], {}, -1);
            }
        PlotWettingAmounts(AxesOf(Graph(0)).Axis(1).RightProblem(), 0, 0, 0);
    });
}

void CVQGraph::ShadeLatest() {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    Attempt("ShadeLatest", [&] {
        const int numLatest = GOptions().NumLatest();
        // The latest span has to be set before HaveLatest and LatestProbeCol are asked about it.
        r.SetLatest(numLatest);
        if (numLatest < 2 || !r.HaveLatest()) return;
        ShadeWetDry(r.ID(r.LatestProbeCol()), r.ID(r.LastProbeCol()));
        UseAndSetYStyle(24);
        SetMarkerDrawMode();
        const std::int16_t orientation = f_PlotLine ? 8 : 0;
        const WetDryRecord& w = f_WetDry;
        for (int i = 1; i <= w.NumberDepths; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (w.Value1[k] == w.Value2[k]) continue;
            if (f_PlotLine) {
                // Arrows take the same wetting and drying colours as the shading; a zero
                // difference has already been skipped above.
                c.SetForeColor(GetStyleForeColour(w.Diff[k] >= 0 ? 67 : 68));
                c.ArrowXyToXy(false, w.Value1[k], w.Depth[k], w.Value2[k], w.Depth[k], w.LayerText[k], -1);
            }
            if (f_DataLabels)
                c.LabelXY(AmountText(w.LayerAmount[k], f_Units), (w.Value1[k] + w.Value2[k]) / 2, w.Depth[k],
                          orientation, 100, 0, false, w.LayerText[k]);
        }
    });
}

// Writes the zone boundaries and amounts, the total and the root-zone change along x, according to
// the flags of the style in use. The caller must therefore have set the style and filled f_WetDry.
void CVQGraph::PlotWettingAmounts(double x, std::int16_t calledBy, double tickLength, float fontSize) {
    CCanvas& c = *f_C;
    const WetDryRecord& w = f_WetDry;
    TraceModule("PlotWettingAmounts():x=" + Format(x, "") + " :ai_CalledBy=" + std::to_string(calledBy), TraceStart);
    Attempt("PlotWettingAmounts()", [&] {
        CAxes& axes = AxesOf(Graph(0));
        const double top = axes.Axis(2).LeftProblem();
        const double bottom = axes.Axis(2).RightProblem();
        c.SetDrawMode(13);
        c.SetForeColor(0);
        c.SetDrawStyle(0);
        c.UseDrawWidth(0);
        const double halfWidth = f_Units ? 7 : 4;
        double letter = 0, tick = tickLength;
        float size = fontSize;
        if (calledBy != 1) {
            letter = c.TextWidth("X");
            // Ticks are 2 per cent of the value axis: on an axis from 0 to 50 they are 1 unit
            // long.
            tick = 0.02 * (axes.Axis(1).RightProblem() - axes.Axis(1).LeftProblem());
            size = 100;
        }
        if (f_StartLabel) {
            if (GraphUserMode) {
                c.SetDrawStyle(5);
                c.SetFillStyle(0);
                c.SetFillColor(StandardBackColour);
                c.PlotBox(x - halfWidth * letter, w.ZoneDepth[0], x + halfWidth * letter, bottom, {}, -1);
                c.SetDrawStyle(0);
                c.LineXyToXy(0, w.ZoneDepth[0], 0, bottom, {}, -1);
            }
            // Ordered here because the depth axis may run either way.
            const double low = std::min(top, bottom), high = std::max(top, bottom);
            // Boundary 0 is the top and has no zone above it, so amounts start at 1. A boundary
            // off the depth axis is skipped together with the amount of the zone it closes.
            for (int k = 0; k <= w.ZoneCount; ++k) {
                const auto z = static_cast<std::size_t>(k);
                const double d = w.ZoneDepth[z];
                if (d < low || d > high) continue;
                c.LineXyToXy(x - tick, d, x, d, {}, -1);
                c.LabelXY(DepthText(d, f_Units), x, d, -2, size, 0, false);
                if (k >= 1) {
                    const std::string amount = AmountText(w.ZoneAmount[z], f_Units);
                    c.LabelXY(
                        amount, x, (w.ZoneDepth[z - 1] + d) / 2, -6, size, 0, false,
                        amount + " change from " + DepthText(w.ZoneDepth[z - 1], true) + " to " + DepthText(d, true));
                }
            }
        }
        f_ValueText = AmountText(w.TotalChange, f_Units);
        if (f_ValueOnLast && w.ZoneCount > 0) {
            c.SetFontTransparent(false);
            c.LabelXY(f_ValueText, x, bottom, 7, size, 0, true, "Total profile change = " + f_ValueText);
        }
        if (f_EndLabel && calledBy != 1 && f_Readings->ParentSites()) {
            ISiteSource& site = *f_Readings->ParentSites();
            const double mid = (Val(site.GetFieldS("RZ1Top")) + Val(site.GetFieldS("RZ1Bottom"))) / 2;
            // The root-zone change is written at the middle of the zone, for example at 20 for a
            // zone from 0 to 40, and only if that depth lies strictly inside the axis.
            if (std::min(top, bottom) < mid && mid < std::max(top, bottom))
                c.LabelXY(w.RZChangeText, x, mid, 6, size, 0, true, w.RZChangeToolTip, true);
        }
        // Ends the plain draw mode set at the start, so that later marks are drawn in the marker
        // mode again.
        SetMarkerDrawMode();
    });
    TraceModule("/PlotWettingAmounts()", TraceExit);
}

void CVQGraph::DoShading(std::int16_t index) {
    CVCRData& r = *f_Readings;
    CCanvas& c = *f_C;
    const std::string tag = "DoShading(" + std::to_string(index) + ")";
    if (!GraphUserMode) c.DoClipping2(3, tag + ":START");
    // Taken before the store is moved to the user's profile, so that the caller's own column comes
    // back at the end.
    const int saved = r.CurrentColumn();
    Attempt("DoShading()", [&] {
        // Commands 4 and 5 shade against the column set here, while 8 to 10 replace it with the
        // last probe column.
        r.SetCurrentProfileToUser();
        switch (index) {
            case 0:
                r.SetCurrentColumn(-1);
                PlotProfile(9);
                break;
            case 1:
                r.SetCurrentColumn(-2);
                PlotProfile(8);
                break;
            case 2: ShadeFullRefill(-2, -1, 14); break;
            case 3: ShadeLatest(); break;
            case 4: ShadeFixedToCurrent(-2, 16); break;
            case 5: ShadeFixedToCurrent(-1, 17); break;
            case 6: ShadeCurrentToPrevious(); break;
            case 7: FlashCurrentProfile(); break;
            case 8:
                r.SetCurrentColumn(r.LastProbeCol());
                ShadeFixedToCurrent(-2, 16);
                break;
            case 9:
                r.SetCurrentColumn(r.LastProbeCol());
                ShadeFixedToCurrent(-1, 17);
                break;
            case 10:
                r.SetCurrentColumn(r.LastProbeCol());
                ShadeFixedToCurrent(0, 17);
                break;
            default: break;
        }
    });
    r.SetCurrentColumn(saved);
    if (!GraphUserMode) c.DoClipping2(0, tag);
    // Drawn once the clipping is off, since the amounts stand at the right end of the value axis.
    // The legend text and the label flags come from the style the shading left in use, so no other
    // style may be set in between.
    if (index == 3) {
        Attempt("DoShading()", [&] {
            PlotLegend(f_YStyle.Label);
            PlotWettingAmounts(Axes().Axis(1).RightProblem(), 0, 0, 0);
        });
    }
    TraceModule("/DoShading():interactivemode=" + TrueFalse(GraphUserMode) + ":index=" + std::to_string(index),
                TraceDetail2);
}

}  // namespace terva
