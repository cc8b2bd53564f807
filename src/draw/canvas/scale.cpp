/*
 * Works out the factor and offset that carry a source range onto an answer range, separately for x
 * and y. The setters store corners and, except for SetOriginalScale, call CalculateEquations,
 * whose results the inline mapping methods in the class use.
 */
#include "draw/canvas/scale.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

// Finite inputs giving an infinite factor: the division overflowed.
double Checked(double factor, double a, double b) {
    // 1e300 / 1e-300 raises Overflow; an infinite or NaN input is let through.
    if (!std::isfinite(factor) && std::isfinite(a) && std::isfinite(b)) Raise(vberr::Overflow);
    return factor;
}

}  // namespace

void CScale::SetOriginalScale(double x1, double y1, double x2, double y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
}

void CScale::SetOriginalYScale(double y1, double y2) {
    y1_ = y1;
    y2_ = y2;
    CalculateEquations();
}

void CScale::SetAnswerScale(double answerX1, double answerY1, double answerX2, double answerY2, std::string_view name) {
    name_ = name;
    answerX1_ = answerX1;
    answerY1_ = answerY1;
    answerX2_ = answerX2;
    answerY2_ = answerY2;
    CalculateEquations();
}

void CScale::SetAnswerYScale(double answerY1, double answerY2) {
    answerY1_ = answerY1;
    answerY2_ = answerY2;
    CalculateEquations();
}

// The factor is negative when the answer range runs the other way, so the sign is dropped.
double CScale::AnswerLengthX(double length) const { return std::abs(length * xFactor_); }
double CScale::AnswerLengthY(double length) const { return std::abs(length * yFactor_); }

void CScale::CalculateEquations() {
    const std::string tag = "CScale:name=" + name_;
    try {
        if (x2_ - x1_ != 0) {
            xFactor_ = Checked((answerX2_ - answerX1_) / (x2_ - x1_), answerX2_ - answerX1_, x2_ - x1_);
            // The offset is fixed by the second corner: 0 to 10 onto 100 to 300 gives factor 20
            // and offset 300 - 200 = 100, so 5 maps to 200.
            xOffset_ = answerX2_ - x2_ * xFactor_;
        } else {
            xFactor_ = 1;
            xOffset_ = 0;
            ProcedureTraceL(TraceGeneral, tag, TraceLog,
                            "Assert:CalculateEquations():X2=X1:X1=" + NumberText(x1_) + " :X2=" + NumberText(x2_));
        }
        if (y1_ - y2_ != 0) {
            yFactor_ = Checked((answerY2_ - answerY1_) / (y2_ - y1_), answerY2_ - answerY1_, y2_ - y1_);
            yOffset_ = answerY2_ - y2_ * yFactor_;
        } else {
            yFactor_ = 1;
            yOffset_ = 0;
            ProcedureTraceL(TraceGeneral, tag, TraceLog,
                            "Assert:CalculateEquations():Y1=Y2:Y1=" + NumberText(y1_) + " :Y2=" + NumberText(y2_));
        }
    } catch (...) {
        // An overflow is reported, not passed on. If x overflows, both axes keep their earlier
        // equations, since y comes after it.
        ErrorReport("CScale:" + name_ + "CalculateEquations()", true, true);
    }
}

}  // namespace terva
