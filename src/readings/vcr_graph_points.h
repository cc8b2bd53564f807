#pragma once
// Two services of the readings store for pictures drawn from it: the depth
// point nearest to the mouse on a depth graph, and one row's value between
// its Refill and Full for a bucket gauge.
#include <array>
#include <cstdint>
#include <string_view>

namespace terva {

class CVCRData;

// What the depth graph's canvas does for us: a value (across) and a depth
// (down) to a pixel position.
class IScaleCoordinates {
public:
    virtual ~IScaleCoordinates() = default;
    virtual void ScaleCoordinates(double x, double y, std::int32_t& outX, std::int32_t& outY) const = 0;
};

// The plotted depth point within 5 pixels of (x, y), nearest first; column
// and depth number (1 = first depth) are written only when one is found.
// Leaves the store on probe columns only, at the column it was on.
bool NearDepthPoint(CVCRData& store, const IScaleCoordinates& canvas, std::int32_t x, std::int32_t y, long& column,
                    std::int16_t& depth);

// values: 0 the value, 1 the minimum, 2 the maximum, 3 the proportion of the
// value between them. False (proportion 0) when the source gives no range.
bool GetMaxMinValues(CVCRData& store, std::string_view source, std::array<double, 4>& values, std::int16_t& formatCode);

}  // namespace terva
