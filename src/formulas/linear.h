#pragma once
// Straight lines in the plane, each through two points or through one point
// with a given slope. Callers use lines 1 and 2; Intersect writes its point
// into line 3.
#include <array>

namespace terva {

class CLinear {
public:
    // Lines 0 to 3; another number is VbError 9.
    double X1(int w) const { return Line(w).x1; }
    double X2(int w) const { return Line(w).x2; }
    double Y1(int w) const { return Line(w).y1; }
    double Y2(int w) const { return Line(w).y2; }
    void SetX1(int w, double v) { Line(w).x1 = v; }
    void SetX2(int w, double v) { Line(w).x2 = v; }
    void SetY1(int w, double v) { Line(w).y1 = v; }
    void SetY2(int w, double v) { Line(w).y2 = v; }
    double X(int w) const { return Line(w).x; }
    double Y(int w) const { return Line(w).y; }
    double Slope(int w) const { return Line(w).slope; }
    double Intercept(int w) const { return Line(w).intercept; }

    // Gives the line a fixed slope through its first point, for good.
    void SetSlope(int w, double slope);
    // Slope and intercept from the points (or the given slope); false for a
    // vertical line, which keeps its old slope and intercept.
    bool Calculate(int w);
    double YValue(int w, double x) const;
    // x at y; 9999 for a horizontal line.
    double XValue(int w, double y) const;
    // Intersection of lines 1 and 2 into line 3; false for vertical or
    // parallel lines, line 3 then unchanged.
    bool Intersect();
    // Intersect, and the point lies within line w's x range.
    bool IntersectSector(int w);
    // The point lies within delta of the segment of line w (after Calculate).
    bool NearLine(int w, double x, double y, double delta);
    // y at x on the line through two points (kept as line 1); -99 when x1 = x2.
    double Interpolate(double x1, double y1, double x2, double y2, double x);

private:
    struct LineRecord {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double x = 0, y = 0;
        double slope = 0, intercept = 0;
        double a = 0, b = 0, c = 0;
        bool slopeGiven = false;
    };
    LineRecord& Line(int w);
    const LineRecord& Line(int w) const;
    bool ErrorReport(const char* procedure);

    std::array<LineRecord, 4> lines_{};
};

}  // namespace terva
