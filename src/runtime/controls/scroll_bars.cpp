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

void Configure(IScrollBar& bar, std::int32_t min, std::int32_t max) {
    const double range = static_cast<double>(max) - min;
    if (range <= 0) {
        bar.SetEnabled(false);
        return;
    }
    bar.SetRange(Short(min), Short(max));
    bar.SetSmallChange(Short(PositiveOr(Change(range, 0.05), 1)));
    bar.SetLargeChange(Short(PositiveOr(Change(range, 0.2), 1)));
    bar.SetEnabled(true);
}

}  // namespace

void ConfigureVScroll(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max) { Configure(a_Bar, al_Min, al_Max); }

void ConfigureHScroll(IScrollBar& a_Bar, std::int32_t al_Min, std::int32_t al_Max) {
    const std::string range = "min=" + std::to_string(al_Min) + ":max=" + std::to_string(al_Max);
    try {
        TamsorTrace("ConfigureHScroll():START:" + range, 4, 0);
        Configure(a_Bar, al_Min, al_Max);
        TamsorTrace("/ConfigureHScroll():EXIT", 4, 0);
    } catch (...) {
        TamsorErrorReport("ConfigureHScroll:" + range);
    }
}

}  // namespace terva
