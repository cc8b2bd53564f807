#pragma once
// Setting up a scroll bar for a range of values.
#include <cstdint>

namespace terva {

// A scroll bar with 16-bit minimum, maximum, small and large change.
class IScrollBar {
public:
    virtual ~IScrollBar() = default;
    virtual void SetRange(int min, int max) = 0;
    virtual void SetSmallChange(int change) = 0;
    virtual void SetLargeChange(int change) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// An empty or inverted range disables the bar and changes nothing else;
// otherwise the range is set, the small change is 5 % and the large change
// 20 % of it (at least 1), and the bar is enabled. A bound outside -32768
// to 32767 raises Overflow (VbError 6) to the caller.
void ConfigureVScroll(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max);
// The same over the whole 32-bit range, for bars over pictures taller or
// wider than 32,767 pixels.
void ConfigureScrollRange(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max);
// The same for a horizontal bar, traced; failures are reported
// ("ConfigureHScroll:min=..:max=..").
void ConfigureHScroll(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max);

}  // namespace terva
