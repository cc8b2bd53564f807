#pragma once
// A straight-line map from a source rectangle (the data) onto an answer
// rectangle (pixels, twips, percent of a page), x and y independent, and
// back. A new scale answers 0 and hands inverse inputs back unchanged.
// Setting the answer range (or either y range) recomputes the equations;
// SetOriginalScale alone does not.
#include <string>
#include <string_view>

namespace terva {

class CScale {
public:
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void SetOriginalScale(double x1, double y1, double x2, double y2);
    void SetOriginalYScale(double y1, double y2);
    double ProblemY1() const { return y1_; }
    double ProblemY2() const { return y2_; }
    // Names the scale "none" unless a name is given.
    void SetAnswerScale(double answerX1, double answerY1, double answerX2, double answerY2,
                        std::string_view name = "none");
    void SetAnswerYScale(double answerY1, double answerY2);

    // Mapping is on every plotted point: one multiply-add (or one
    // subtract-divide), no allocation.
    double AnswerX(double x) const { return x * xFactor_ + xOffset_; }
    double AnswerY(double y) const { return y * yFactor_ + yOffset_; }
    double OriginalX(double x) const { return xFactor_ == 0 ? x : (x - xOffset_) / xFactor_; }
    double OriginalY(double y) const { return yFactor_ == 0 ? y : (y - yOffset_) / yFactor_; }
    // Never negative.
    double AnswerLengthX(double length) const;
    double AnswerLengthY(double length) const;
    // The sign of the factor is kept.
    double OriginalLengthX(double length) const { return xFactor_ == 0 ? length : length / xFactor_; }
    double OriginalLengthY(double length) const { return yFactor_ == 0 ? length : length / yFactor_; }

    double XFactor() const { return xFactor_; }
    double YFactor() const { return yFactor_; }

private:
    // A zero-width source range maps onto itself (factor 1) and is traced.
    void CalculateEquations();

    std::string name_;
    double x1_ = 0;
    double x2_ = 0;
    double y1_ = 0;
    double y2_ = 0;
    double answerX1_ = 0;
    double answerX2_ = 0;
    double answerY1_ = 0;
    double answerY2_ = 0;
    double xFactor_ = 0;
    double xOffset_ = 0;
    double yFactor_ = 0;
    double yOffset_ = 0;
};

}  // namespace terva
