#pragma once
// Where drawn items register their tooltip zones. The graph that owns a
// canvas hands it its hot spots; a canvas without them registers nothing.
#include <cstdint>
#include <string>

namespace terva::draw {

// Zone kinds: 1 a point, 2 a line, 3 a horizontal line, 5 a rectangle; 0 or
// less lets the hot spots work the kind out from the points.
class IHotSpots {
public:
    virtual ~IHotSpots() = default;
    // Points in device pixels; a hot-zone size of 0 or less is the default
    // catch distance.
    virtual void AddInfoPoint(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                              std::int32_t y2, std::int16_t kind, std::int16_t hotZoneSize) = 0;
};

}  // namespace terva::draw
