#include "runtime/controls/scroll_bars.h"

#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/helper_reports.h"
#include "base/numbers/scales.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

std::int16_t Short(std::int32_t value) {
    if (value < -32768 || value > 32767) Raise(vberr::Overflow);
    return static_cast<std::int16_t>(value);
}

std::int32_t Change(double range, double share) {
    const std::int32_t change = CLng(range * share);
    return change > 0 ? change : 1;
}

// Narrow shortens every figure to 16 bits (an overflow raises), or not.
void Configure(IScrollBar& bar, std::int32_t min, std::int32_t max, bool narrow) {
    const double range = static_cast<double>(max) - min;
    if (range <= 0) {
        bar.SetEnabled(false);
        return;
    }
    auto fit = [narrow](std::int32_t value) { return narrow ? Short(value) : value; };
    bar.SetRange(fit(min), fit(max));
    bar.SetSmallChange(fit(PositiveOr(Change(range, 0.05), 1)));
    bar.SetLargeChange(fit(PositiveOr(Change(range, 0.2), 1)));
    bar.SetEnabled(true);
}

}  // namespace

void ConfigureVScroll(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max) {
    Configure(a_Bar, al_Min, al_Max, true);
}

void ConfigureScrollRange(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max) {
    Configure(a_Bar, al_Min, al_Max, false);
}

void ConfigureHScroll(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max) {
    const std::string range = "min=" + std::to_string(al_Min) + ":max=" + std::to_string(al_Max);
    try {
        TamsorTrace("ConfigureHScroll():START:" + range, 4, 0);
        Configure(a_Bar, al_Min, al_Max, true);
        TamsorTrace("/ConfigureHScroll():EXIT", 4, 0);
    } catch (...) {
        TamsorErrorReport("ConfigureHScroll:" + range);
    }
}

}  // namespace terva
