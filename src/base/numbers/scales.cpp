#include "base/numbers/scales.h"

#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/helper_reports.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

// The step of the last scale chosen. Kept for the module, not per program:
// it only ever answers "the step just chosen", and every reader sets a scale
// before it asks.
double& KeptStep() {
    static double step = 0;
    return step;
}

// Beyond this many single steps towards the minimum, the rest is taken at once.
constexpr int kMaxSingleSteps = 1000;

std::string T(double value) { return NumberText(value); }

void Detail(const std::string& text) { TamsorTrace(text, TraceDetail1, TraceGeneral); }

// One step up; a step too small to change the value would never arrive.
double StepUp(double value, double step) {
    const double next = value + step;
    if (!(next > value)) Raise(vberr::Overflow);
    return next;
}

}  // namespace

void SetReasonableScale(double min, double max, int number, double& scaleMax, double& scaleMin, double& step) {
    const double range = std::fabs(max - min);
    TamsorTrace("SetReasonableScale():Min=" + T(min) + ":max=" + T(max) + ":number=" + std::to_string(number),
                TraceStart, TraceGeneral);
    try {
        if (number > 32767 || !std::isfinite(range)) Raise(vberr::Overflow);
        // Fewer than 0 or 1 steps can never be reached by doubling the step.
        if (number < 1) Raise(vberr::InvalidCall);

        double delta = 0;
        if (range != 0) {
            const double power = std::floor(std::log10(range) + 0.3) - 1;
            delta = std::pow(10.0, power);
            Detail("range=" + T(range) + ":PowerOfTen" + T(power) + ":delta=" + T(delta));
            while (range / delta >= number) {
                delta *= 2;
                Detail("delta=" + T(delta));
            }
        }

        double low = 0;
        if (min == 0) {
            Detail("ad_Min=" + T(min) + ", so ld_ScaleMin=" + T(low));
        } else if (delta == 0) {
            // No range: nothing to step over, the scale is the value itself.
            low = min;
            Detail("min=" + T(low));
        } else {
            low = std::floor(min);
            Detail("min=" + T(low));
            int steps = 0;
            while (low < min) {
                if (++steps > kMaxSingleSteps) {
                    low += std::ceil((min - low) / delta) * delta;
                    if (low < min) low = StepUp(low, delta);
                    Detail("increment:min=" + T(low));
                    break;
                }
                low = StepUp(low, delta);
                Detail("increment:min=" + T(low));
            }
            low -= delta;
            Detail("back 1 step:min=" + T(low));
        }

        double high = low;
        Detail("max=" + T(high));
        while (high < max) {
            high = StepUp(high, delta);
            Detail("increment:max=" + T(high));
        }

        Detail("final:Min=" + T(low) + ":Max=" + T(high));
        step = delta;
        scaleMin = low;
        scaleMax = high;
        KeptStep() = delta;

        const char* format = range < 0.2 ? "0.000" : range < 2 ? "0.00" : range < 20 ? "0.0" : "0";
        TamsorTrace(
            "SetReasonableScale():Min=" + T(low) + ":Max=" + T(high) + ":delta=" + T(delta) + ":format=" + format,
            TraceExit, TraceGeneral);
    } catch (...) {
        TamsorErrorReport("CalculateReasonableScale");
    }
}

double GetScaleDelta() { return KeptStep(); }

std::int32_t PositiveOr(std::int32_t a, std::int32_t b) { return a > 0 ? a : b; }

void InterpolateLinear(double x1, double x, double x2, double y1, double& y, double y2) {
    if (x2 != x1) {
        y = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
    } else {
        y = (y1 + y2) / 2;
    }
}

std::int32_t MinOfLong(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

double MaxOf(double a, double b) { return a > b ? a : b; }

double MinOf(double a, double b) { return a < b ? a : b; }

double MaxOfArray(std::span<const double> values) {
    if (values.empty()) Raise(vberr::Subscript);
    double largest = -1e10;
    for (double v : values) {
        if (v > largest) largest = v;
    }
    return largest;
}

double MinOfArray(std::span<const double> values) {
    if (values.empty()) Raise(vberr::Subscript);
    double smallest = 1e10;
    for (double v : values) {
        if (v < smallest) smallest = v;
    }
    return smallest;
}

void KeepLarger(std::int32_t value, std::int32_t& target) {
    if (value > target) target = value;
}

}  // namespace terva
