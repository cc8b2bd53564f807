#pragma once
// The main window's own tiling: the sites window down the left below the
// seasons window, readings top right, graphs bottom right. Over several
// monitors the split falls on the primary monitor's right edge. All in twips.
#include <cstdint>
#include <vector>

#include "windows/child_windows.h"

namespace terva {

struct TileInput {
    // The main window's client area.
    std::int32_t width = 0;
    std::int32_t height = 0;
    int monitorCount = 1;
    // The main window's state and its left edge on the screen.
    int state = 0;
    std::int32_t left = 0;
    // The primary display's width.
    std::int32_t screenWidth = 0;
    // Where the seasons window ends (its top plus its height); 0 without one.
    std::int32_t seasonsBottom = 0;
};

struct TileLayout {
    std::int32_t xsplit = 0;
    std::int32_t ysplit = 0;
    TwipRect sites;
    TwipRect readings;
    TwipRect graphs;
};

TileLayout WindowsTile(const TileInput& in);

// The platform's arrangements of count windows over an area, in the units
// given: side by side (vertical tiling) or one above another (horizontal);
// the last window takes what the division leaves. least gives, where it
// has an entry, a window's least extent along the split: those that need
// more than an even share get it and the others share the rest. When the
// least extents together are more than the area, each window keeps its
// least and they follow one another past the area's far edge.
std::vector<TwipRect> TileEvenly(int count, std::int32_t width, std::int32_t height, bool sideBySide,
                                 const std::vector<std::int32_t>& least = {});

// A cascade of count windows, back to front, each a step right of and below
// the one behind it, all of one size: the area less the steps taken. The
// steps start again at the corner before the front window would be less
// than two thirds of the area's height, as the desktop's own cascade does.
std::vector<TwipRect> CascadeEvenly(int count, std::int32_t width, std::int32_t height, std::int32_t step);

}  // namespace terva
