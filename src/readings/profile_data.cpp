/*
 * Turns two soil-water profiles of one site into what a small picture draws: a wetting and a
 * drying outline, depth zones with their gain or loss, and a value scale. Calculate keeps a fixed
 * order: Fill loads the lists, the options give style and scale mode, Build derives extremes,
 * zones and outlines, and SetScale picks limits from those extremes. Readings are counted from 1;
 * slot 0 of the profiles is the soil surface and slot 0 of the outlines stays unused. The value
 * getters read what the last run left.
 */
#include "readings/profile_data.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/vb/variant.h"
#include "formulas/linear.h"
#include "options/graph_options.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr int kMaxDepths = 16;

// Global colours of the picture.
constexpr int kWettingColour = 2;
constexpr int kDryingColour = 3;
constexpr int kLatestColour = 7;
constexpr int kPreviousColour = 8;

// An index outside the list, or a list not filled yet, reads as 0, so the getters need no range
// check of their own.
float At(const std::vector<float>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : 0.0F;
}

bool CurrentSiteProfiles(std::int16_t& count, std::vector<float>& depths, std::vector<float>& previous,
                         std::vector<float>& latest) {
    // A site whose readings have no such store gives a null pointer here; that counts as no
    // profiles, and Fill then returns false.
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    return store && store->GetLastProfiles(count, depths, previous, latest);
}

}  // namespace

bool CProfileData::Calculate(bool ab_Demo, long, long, std::int16_t ai_OutputTo) {
    try {
        outputTo_ = ai_OutputTo;
        if (!Fill(ab_Demo)) return false;
        // The style must be known before Build, which draws the outlines as values for style 1 and
        // as changes otherwise.
        style_ = static_cast<std::int16_t>(GOptions().ProfileOption(outputTo_, 0));
        scaleMode_ = static_cast<std::int16_t>(GOptions().ProfileOption(outputTo_, 1));
        Build();
        SetScale();
        return true;
    } catch (...) {
        ErrorReport("CProfileData:Calculate");
        return false;
    }
}

bool CProfileData::Fill(bool demo) {
    // One slot more than the depths, since slot 0 is kept for the surface that Build adds.
    // Clearing first also means a refused source leaves zeros and no depths, not the last site's
    // readings.
    depths_.assign(kMaxDepths + 1, 0);
    previous_.assign(kMaxDepths + 1, 0);
    latest_.assign(kMaxDepths + 1, 0);
    numDepths_ = 0;
    if (demo) {
        const float depths[] = {20, 30, 40, 50, 60, 80, 100, 120};
        const float previous[] = {21, 27, 29, 33, 34, 31, 29, 28};
        const float latest[] = {29, 30, 31, 32, 32, 30, 26, 36};
        numDepths_ = 8;
        for (int i = 1; i <= numDepths_; ++i) {
            depths_[static_cast<std::size_t>(i)] = depths[i - 1];
            previous_[static_cast<std::size_t>(i)] = previous[i - 1];
            latest_[static_cast<std::size_t>(i)] = latest[i - 1];
        }
        return true;
    }
    std::int16_t count = 0;
    // The source works on copies, so one that fails halfway or resizes its lists cannot disturb
    // the members.
    std::vector<float> depths(depths_), previous(previous_), latest(latest_);
    const bool got =
        source_ ? source_(count, depths, previous, latest) : CurrentSiteProfiles(count, depths, previous, latest);
    // A count is trusted no further than the lists it came with.
    const auto need = static_cast<std::size_t>(std::max<int>(count, 0)) + 1;
    if (!got || count < 1 || count > kMaxDepths || depths.size() < need || previous.size() < need ||
        latest.size() < need) {
        return false;
    }
    numDepths_ = count;
    // Slot 0 is copied too, hence count + 1 items: 8 depths copy 9. The limit of 16 depths checked
    // above keeps this within the 17 slots.
    std::copy_n(depths.begin(), need, depths_.begin());
    std::copy_n(previous.begin(), need, previous_.begin());
    std::copy_n(latest.begin(), need, latest_.begin());
    return true;
}

void CProfileData::Build() {
    const int n = numDepths_;
    auto& d = depths_;
    auto& p = previous_;
    auto& l = latest_;
    const auto at = [](int i) { return static_cast<std::size_t>(i); };

    // The largest change starts at 0 and so stays 0 when every depth dried, while the smallest can
    // end above 0 when every depth got wetter. The demo lists give values from 21 to 36 and
    // changes from -3 to 8.
    largest_ = 0;
    smallest_ = 999;
    largestChange_ = 0;
    smallestChange_ = 999;
    for (int i = 1; i <= n; ++i) {
        for (float v : {p[at(i)], l[at(i)]}) {
            if (v > largest_) largest_ = v;
            if (v < smallest_) smallest_ = v;
        }
        const float change = l[at(i)] - p[at(i)];
        if (change > largestChange_) largestChange_ = change;
        if (change < smallestChange_) smallestChange_ = change;
    }

    // The surface takes the values of the first depth, so the top layer counts with one even
    // change and the profiles cannot cross in it.
    d[0] = 0;
    p[0] = p[1];
    l[0] = l[1];
    struct Point {
        float depth, previous, latest;
    };
    std::vector<Point> points{{0, p[0], l[0]}};
    // At most the surface, n depths and one crossing in each of n layers.
    points.reserve(at(2 * n + 1));
    zoneDepths_.assign(at(2 * n + 2), 0);
    zoneMiddles_.assign(at(2 * n + 2), 0);
    zoneAmounts_.assign(at(2 * n + 2), 0);
    zoneCount_ = 0;
    double running = 0;
    // Ends a zone at the given depth. Its middle lies between that depth and the bottom of the
    // zone before; for the first zone that is slot 0, the surface at 0.
    const auto closeZone = [&](double depth, double amount) {
        ++zoneCount_;
        zoneDepths_[at(zoneCount_)] = static_cast<float>(depth);
        zoneMiddles_[at(zoneCount_)] = static_cast<float>((depth + zoneDepths_[at(zoneCount_ - 1)]) / 2);
        zoneAmounts_[at(zoneCount_)] = static_cast<float>(amount);
    };
    for (int i = 1; i <= n; ++i) {
        // Equal values count as not wetter, so a depth without change belongs with the drying side
        // when zones are split.
        const bool wetter = l[at(i)] > p[at(i)];
        const bool wetterAbove = l[at(i - 1)] > p[at(i - 1)];
        if (wetter != wetterAbove) {
            // The profiles cross in this layer: value across, depth down.
            CLinear lines;
            lines.SetX1(1, p[at(i - 1)]);
            lines.SetY1(1, d[at(i - 1)]);
            lines.SetX2(1, p[at(i)]);
            lines.SetY2(1, d[at(i)]);
            lines.SetX1(2, l[at(i - 1)]);
            lines.SetY1(2, d[at(i - 1)]);
            lines.SetX2(2, l[at(i)]);
            lines.SetY2(2, d[at(i)]);
            // A profile with one value at both depths gives no crossing: the
            // layer adds nothing and closes no zone.
            if (lines.Intersect()) {
                const double x = lines.X(3);
                const double y = lines.Y(3);
                points.push_back({static_cast<float>(y), static_cast<float>(x), static_cast<float>(x)});
                // Above the crossing the change shrinks to nothing, so it adds a triangle, half of
                // change times height. In the demo, changes of 2 at 40 and -1 at 50 cross at
                // 46.67: 21 + 2 * 0.5 * 6.67 * 0.1 closes the zone at about 21.67.
                closeZone(y, running + (l[at(i - 1)] - p[at(i - 1)]) * 0.5 * (y - d[at(i - 1)]) * 0.1);
                // The triangle below the crossing opens the next zone with the opposite sign: -1 *
                // 0.5 * 3.33 * 0.1 is about -0.17 in the same example.
                running = (l[at(i)] - p[at(i)]) * 0.5 * (d[at(i)] - y) * 0.1;
            }
        } else {
            // Without a crossing the change at the lower depth stands for the whole layer: the
            // demo's first layer adds 8 * 20 * 0.1 = 16.
            running += (static_cast<double>(l[at(i)]) - p[at(i)]) * (d[at(i)] - d[at(i - 1)]) * 0.1;
        }
        points.push_back({d[at(i)], p[at(i)], l[at(i)]});
    }
    // The last zone ends at the deepest reading, so there is at least one zone even when the
    // profiles never cross.
    closeZone(d[at(n)], running);

    // Down the previous profile (or the zero line), back up the latest.
    const std::size_t size = 2 * points.size() + 1;
    polygonDepths_.assign(size, 0);
    wetting_.assign(size, 0);
    drying_.assign(size, 0);
    polygonCount_ = 0;
    const bool values = style_ == 1;
    for (const Point& point : points) {
        ++polygonCount_;
        polygonDepths_[at(polygonCount_)] = point.depth;
        wetting_[at(polygonCount_)] = drying_[at(polygonCount_)] = values ? point.previous : 0.0F;
    }
    // On the way back each outline leaves the first path only where its own kind of change holds;
    // elsewhere it retraces that path and encloses nothing. At 100 in the demo, 29 fell to 26: by
    // values drying takes 26 and wetting 29, by changes drying takes -3 and wetting 0.
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        ++polygonCount_;
        const auto k = at(polygonCount_);
        polygonDepths_[k] = it->depth;
        const float change = it->latest - it->previous;
        if (it->latest > it->previous) {
            wetting_[k] = values ? it->latest : change;
            drying_[k] = values ? it->previous : 0.0F;
        } else {
            wetting_[k] = values ? it->previous : 0.0F;
            drying_[k] = values ? it->latest : change;
        }
    }
}

void CProfileData::SetScale() {
    const auto s = [this](int w) { return static_cast<float>(GOptions().ProfileScale(outputTo_, w)); };
    if (style_ == 0) {
        switch (scaleMode_) {
            case 0:
                scaleMin_ = s(2);
                scaleMax_ = s(3);
                break;
            case 1: {
                // Keeps the width of the fixed scale but centres it on the changes. With limits
                // -10 and 10 and changes from -3 to 8, the spare 9 is split evenly, giving -7.5 to
                // 12.5. Changes wider than the scale are cut equally at both ends.
                const float width = s(3) - s(2);
                scaleMin_ = smallestChange_ - (width - (largestChange_ - smallestChange_)) / 2;
                scaleMax_ = scaleMin_ + width;
                break;
            }
            case 2:
                scaleMin_ = smallestChange_;
                scaleMax_ = largestChange_;
                break;
            default: break;
        }
    } else if (style_ == 1) {
        switch (scaleMode_) {
            case 0:
                scaleMin_ = s(0);
                scaleMax_ = s(1);
                break;
            case 1:
                // The width is again that of the fixed scale, but it starts at the smallest value:
                // limits 10 and 40 with a smallest value of 21 give 21 to 51.
                scaleMin_ = smallest_;
                scaleMax_ = smallest_ + (s(1) - s(0));
                break;
            case 2:
                scaleMin_ = smallest_;
                scaleMax_ = largest_;
                break;
            default: break;
        }
    }
}

double CProfileData::PolygonDepth(int k) const { return At(polygonDepths_, k); }

double CProfileData::PolygonValue(int p, int k) const { return At(p != 0 ? wetting_ : drying_, k); }

draw::Rgb CProfileData::PolygonColour(int p) const {
    return GOptions().Colour(p != 0 ? kWettingColour : kDryingColour);
}

draw::Rgb CProfileData::ProfileColour(int p) const {
    return GOptions().Colour(p != 0 ? kLatestColour : kPreviousColour);
}

double CProfileData::Depth(int i) const { return At(depths_, i); }

double CProfileData::ProfileValue(int p, int i) const {
    // By changes the previous profile is the zero line, matching the first path of the outlines.
    if (style_ == 0) return p == 0 ? 0.0 : static_cast<double>(At(latest_, i)) - At(previous_, i);
    return At(p != 0 ? latest_ : previous_, i);
}

double CProfileData::ZoneMidDepth(int z) const { return At(zoneMiddles_, z); }

double CProfileData::ZoneDepth(int z) const { return At(zoneDepths_, z); }

double CProfileData::ZoneAmount(int z) const { return At(zoneAmounts_, z); }

std::string CProfileData::ZoneDepthText(int z, bool withUnits) const {
    return MyFormatN(Variant(ZoneDepth(z)), "", FormatCodeDepth, withUnits);
}

std::string CProfileData::ZoneAmountText(int z, bool withUnits) const {
    return AddPlusSign(MyFormatN(Variant(ZoneAmount(z)), "", FormatCodeAmount, withUnits));
}

}  // namespace terva
