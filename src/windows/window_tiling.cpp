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

std::vector<TwipRect> TileEvenly(int count, std::int32_t width, std::int32_t height, bool sideBySide) {
    std::vector<TwipRect> places;
    if (count <= 0) return places;
    const std::int32_t whole = sideBySide ? width : height;
    const std::int32_t each = whole / count;
    for (int i = 0; i < count; ++i) {
        const std::int32_t from = each * i;
        const std::int32_t size = i + 1 == count ? whole - from : each;
        places.push_back(sideBySide ? TwipRect{from, 0, size, height} : TwipRect{0, from, width, size});
    }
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
