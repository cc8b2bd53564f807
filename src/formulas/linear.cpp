/*
 * Keeps four line records and works out slopes, intersections and distances from them. Points are
 * set first; Calculate then derives slope, intercept and the coefficients a, b, c, which YValue,
 * XValue and NearLine read without recalculating. After a point changes, Calculate must therefore
 * run again before those three. Intersect and Interpolate call it themselves.
 */
#include "formulas/linear.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

// Turns an infinity or a NaN into an overflow error before the caller can store or return it.
double Checked(double value) {
    if (!std::isfinite(value)) Raise(vberr::Overflow);
    return value;
}

}  // namespace

CLinear::LineRecord& CLinear::Line(int w) {
    if (w < 0 || w > 3) Raise(vberr::Subscript);
    return lines_[static_cast<std::size_t>(w)];
}

const CLinear::LineRecord& CLinear::Line(int w) const {
    if (w < 0 || w > 3) Raise(vberr::Subscript);
    return lines_[static_cast<std::size_t>(w)];
}

bool CLinear::ErrorReport(const char* procedure) { return terva::ErrorReport(std::string("CLinear:") + procedure); }

void CLinear::SetSlope(int w, double slope) {
    LineRecord& l = Line(w);
    l.slope = slope;
    l.intercept = Checked(l.y1 - slope * l.x1);
    l.a = l.slope;
    // The line y = slope * x + intercept written as a * x + b * y + c = 0, the form NearLine
    // measures with.
    l.b = -1;
    l.c = l.intercept;
    l.slopeGiven = true;
}

bool CLinear::Calculate(int w) {
    LineRecord& l = Line(w);
    bool answer = true;
    if (l.slopeGiven) {
        // The first point may have moved since SetSlope, so the intercept is worked out again.
        l.intercept = Checked(l.y1 - l.x1 * l.slope);
    } else if (l.x2 - l.x1 == 0) {
        answer = false;
    } else {
        // Points (1, 2) and (3, 8) give slope 6 / 2 = 3 and intercept 2 - 1 * 3 = -1.
        l.slope = Checked((l.y2 - l.y1) / (l.x2 - l.x1));
        l.intercept = Checked(l.y1 - l.x1 * l.slope);
    }
    l.a = l.slope;
    l.b = -1;
    l.c = l.intercept;
    return answer;
}

double CLinear::YValue(int w, double x) const {
    const LineRecord& l = Line(w);
    return x * l.slope + l.intercept;
}

double CLinear::XValue(int w, double y) const {
    const LineRecord& l = Line(w);
    if (l.slope == 0) return 9999;
    return Checked((y - l.intercept) / l.slope);
}

bool CLinear::Intersect() {
    try {
        if (!Calculate(1) || !Calculate(2)) return false;
        const LineRecord& l1 = lines_[1];
        const LineRecord& l2 = lines_[2];
        // Equal slopes would divide by zero below; two identical lines also end here.
        if (l1.slope == l2.slope) return false;
        const double x = Checked((l2.intercept - l1.intercept) / (l1.slope - l2.slope));
        const double y = Checked(l1.slope * x + l1.intercept);
        lines_[3].x = x;
        lines_[3].y = y;
        return true;
    } catch (...) {
        ErrorReport("Intersect");
        return false;
    }
}

bool CLinear::IntersectSector(int w) {
    try {
        const LineRecord& l = Line(w);
        return Intersect() && l.x1 <= lines_[3].x && lines_[3].x <= l.x2;
    } catch (...) {
        ErrorReport("IntersectSector");
        return false;
    }
}

bool CLinear::NearLine(int w, double x, double y, double delta) {
    try {
        const LineRecord& l = Line(w);
        // The distance below is to the endless line, so this box around the two points, widened by
        // delta, rules out points far beyond the ends.
        if (x < std::min(l.x1, l.x2) - delta || x > std::max(l.x1, l.x2) + delta || y < std::min(l.y1, l.y2) - delta ||
            y > std::max(l.y1, l.y2) + delta) {
            return false;
        }
        // Before any Calculate or SetSlope all three coefficients are 0, so this is 0 / 0: Checked
        // raises and the answer is false.
        const double distance = Checked(std::fabs(l.a * x + l.b * y + l.c) / std::sqrt(l.a * l.a + l.b * l.b));
        ProcedureTraceL(TraceGeneral, "CLinear", TraceDetail2,
                        "x=" + NumberText(x) + ":y=" + NumberText(y) + ":distance= " + NumberText(distance));
        return distance <= delta;
    } catch (...) {
        ErrorReport("NearLine");
        return false;
    }
}

double CLinear::Interpolate(double x1, double y1, double x2, double y2, double x) {
    LineRecord& l = lines_[1];
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    if (!Calculate(1)) return -99;
    // An x outside the two points is extended along the line: (0, 10) and (10, 30) give 20 at x =
    // 5 and 50 at x = 20.
    return YValue(1, x);
}

}  // namespace terva
