#include "windows/window_tiling.h"

#include <algorithm>

#include "runtime/controls/forms.h"
#include "runtime/files/file_lists.h"

namespace terva {

TileLayout WindowsTile(const TileInput& in) {
    TileLayout t;
    t.xsplit = in.width / 2;
    // Over several monitors a main window reaching past the primary one's
    // right edge splits there; a minimised one keeps the half.
    if (in.monitorCount > 1 && in.state == vbNormal) {
        const std::int64_t right = static_cast<std::int64_t>(in.left) + in.width;
        const bool fromLeft = in.left < 0 && right > 0;
        const bool overRight = in.left >= 0 && in.left < in.screenWidth && right > in.screenWidth;
        if (fromLeft || overRight) t.xsplit = NonNegative(in.screenWidth - in.left);
    }
    t.ysplit = in.height / 2;
    // A seasons window reaching below the area leaves the sites window no
    // height rather than a negative one.
    t.sites = {0, in.seasonsBottom, t.xsplit, NonNegative(in.height - in.seasonsBottom)};
    const std::int32_t rightWidth = NonNegative(in.width - t.xsplit);
    t.readings = {t.xsplit, 0, rightWidth, t.ysplit};
    t.graphs = {t.xsplit, NonNegative(t.ysplit), rightWidth, t.ysplit};
    return t;
}

namespace {

// Shares whole evenly among the entries, each given at least its bound (at
// most, when capping) and the rest shared by the others; the last of those
// takes what the division leaves.
std::vector<std::int32_t> Level(std::int32_t whole, const std::vector<std::int32_t>& bound, bool capping) {
    const std::size_t n = bound.size();
    std::vector<bool> fixed(n, false);
    std::vector<std::int32_t> share(n, 0);
    for (;;) {
        std::int64_t left = whole;
        std::int64_t free = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixed[i])
                left -= bound[i];
            else
                ++free;
        }
        if (free == 0) break;
        const std::int64_t each = std::max<std::int64_t>(0, left) / free;
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixed[i]) continue;
            if (capping ? bound[i] < each : bound[i] > each) {
                fixed[i] = true;
                changed = true;
            }
        }
        if (changed) continue;
        std::int64_t given = 0;
        std::size_t last = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixed[i]) continue;
            share[i] = static_cast<std::int32_t>(each);
            given += each;
            last = i;
        }
        if (last < n) share[last] += static_cast<std::int32_t>(std::max<std::int64_t>(0, left) - given);
        break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (fixed[i]) share[i] = bound[i];
    }
    return share;
}

}  // namespace

std::vector<TwipRect> TileEvenly(int count, std::int32_t width, std::int32_t height, bool sideBySide,
                                 const std::vector<std::int32_t>& least) {
    std::vector<TwipRect> places;
    if (count <= 0) return places;
    const std::int32_t whole = sideBySide ? width : height;
    const auto n = static_cast<std::size_t>(count);
    std::vector<std::int32_t> floor(n, 0);
    std::int64_t needed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i < least.size()) floor[i] = std::clamp<std::int32_t>(least[i], 0, NonNegative(whole));
        needed += floor[i];
    }
    std::vector<std::int32_t> from(n, 0);
    std::vector<std::int32_t> size;
    if (needed <= whole) {
        size = Level(whole, floor, false);
        for (std::size_t i = 1; i < n; ++i) from[i] = from[i - 1] + size[i - 1];
    } else {
        // Too little room for every window's least: each keeps it, one after
        // another past the far edge, where the area scrolls to them; laid
        // over one another, the one in front hid the others' controls.
        size = floor;
        for (std::size_t i = 0; i < n; ++i)
            if (size[i] == 0) size[i] = whole / count;
        for (std::size_t i = 1; i < n; ++i) from[i] = from[i - 1] + size[i - 1];
    }
    for (std::size_t i = 0; i < n; ++i)
        places.push_back(sideBySide ? TwipRect{from[i], 0, size[i], height} : TwipRect{0, from[i], width, size[i]});
    return places;
}

std::vector<TwipRect> CascadeEvenly(int count, std::int32_t width, std::int32_t height, std::int32_t step) {
    std::vector<TwipRect> places;
    if (count <= 0) return places;
    const std::int32_t most = step > 0 ? height / (3 * step) : 0;
    const std::int32_t steps = std::min<std::int32_t>(count - 1, most);
    const std::int32_t w = NonNegative(width - steps * step);
    const std::int32_t h = NonNegative(height - steps * step);
    for (int i = 0; i < count; ++i) {
        const std::int32_t at = steps > 0 ? (i % (steps + 1)) * step : 0;
        places.push_back({at, at, w, h});
    }
    return places;
}

}  // namespace terva
