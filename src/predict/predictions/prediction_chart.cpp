/*
 * Draws lines, boxes, symbols, texts and shading for dates and amounts on a picture, and keeps a
 * table of what was drawn for tips and dragging. The picture has to be set before the ranges,
 * because the scale takes the picture's pixel size at that moment; a resized picture needs its
 * ranges set again. Drawing methods turn chart values into whole pixels through that one scale.
 * Where a tip is given they also record an entry at the same pixels, so entries belong to the
 * ranges they were made with.
 */
#include "predict/predictions/prediction_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/replace_text.h"
#include "base/text/trim_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "draw/canvas/fill_poly.h"
#include "draw/styles/plot_styles.h"
#include "draw/surface.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

constexpr const char* kTag = "FPredictions";
constexpr std::int32_t kChartKsoilLayerText = 34231;

// Packs red into the lowest byte, then green, then blue: 165, 42, 42 gives 165 + 10752 + 2752512 =
// 2763429. Each part must lie in 0 to 255, or it spills into its neighbour.
draw::Rgb Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

}  // namespace

bool PredictionsErrorReport(std::string_view procedure) {
    return ErrorReport(std::string(kTag) + ":" + std::string(procedure), true, true);
}

void PredictionsTrace(std::string_view text, int lineType, int section) {
    ProcedureTraceL(section, kTag, lineType, text);
}

// The table is sized by its highest index. Entries start at 1, since AddObject raises the count
// before the slot is filled, so slot 0 holds none.
PredictionChart::PredictionChart(IPredictionChartData& data) : data_(data) { Objects.resize(kFirstUpperIndex + 1); }

void PredictionChart::SetPicture(draw::Surface* picture) {
    picture_ = picture;
    // The drawing code hands the device pixel coordinates, so the device has to be in pixel mode
    // before anything is plotted.
    if (picture_ != nullptr) PredictionsStep("SetPicture", [&] { picture_->Dev().SetScaleMode(draw::ScalePixels); });
}

// Raises an error instead of returning nothing, so the plotting steps can use the device without
// testing for a picture themselves.
draw::Device& PredictionChart::Dc() const {
    if (picture_ == nullptr) Raise(91, "The chart has no picture");
    return picture_->Dev();
}

const draw::IPlotStyleTable& PredictionChart::Styles() const {
    return styles_ != nullptr ? *styles_ : static_cast<const draw::IPlotStyleTable&>(PlotStyles());
}

void PredictionChart::SetRanges(double xMin, double xMax, double yMin, double yMax) {
    XMin = xMin;
    XMax = xMax;
    YMin = yMin;
    YMax = yMax;
    // YMax is given as the top because pixels grow downwards: with amounts 10 to 30 on a picture
    // 200 pixels high, 30 falls on 0, 25 on 50 and 10 on 200.
    scale_.SetOriginalScale(XMin, YMax, XMax, YMin);
    const double w = picture_ != nullptr ? picture_->WidthPx() : 0;
    const double h = picture_ != nullptr ? picture_->HeightPx() : 0;
    scale_.SetAnswerScale(0, 0, w, h);
}

// In the usual rounding mode halves go to the even pixel: 2.5 becomes 2 and 3.5 becomes 4.
long PredictionChart::XToPixel(double x) const { return static_cast<long>(std::nearbyint(scale_.AnswerX(x))); }
long PredictionChart::YToPixel(double y) const { return static_cast<long>(std::nearbyint(scale_.AnswerY(y))); }

void PredictionChart::SetForeColour(draw::Rgb colour) {
    PredictionsStep("SetForeColour", [&] { Dc().SetForeColor(colour); });
}

void PredictionChart::ApplyStyle(int style) {
    PredictionsStep("ApplyStyle", [&] {
        draw::Device& dc = Dc();
        const draw::IPlotStyleTable& styles = Styles();
        dc.SetForeColor(styles.Colour(style));
        dc.SetDrawStyle(static_cast<std::int16_t>(styles.DrawStyle(style)));
        // Style widths are in points and the device draws in pixels. A width that comes to 0.3
        // pixels rounds to 0 and is raised to 1. The style stays on the device for the drawing
        // that follows.
        const float px = dc.ScaleX(styles.Width(style), draw::ScalePoints, draw::ScalePixels);
        long width = std::lround(px);
        if (width < 1) width = 1;
        dc.SetDrawWidth(static_cast<std::int16_t>(width));
    });
}

std::string PredictionChart::FormatChartDate(double date) const {
    return Format(Variant::Date(date), dateFormat ? dateFormat() : std::string());
}

int PredictionChart::PredictionStyleNumber(int prediction) {
    switch (prediction) {
        case PredictProbe: return 20;
        case PredictEstimated: return 21;
        case PredictHistorical: return 22;
        case PredictSchedule: return 74;
        default: return 0;
    }
}

// Positions run clockwise round the point: 1 upper right, 2 right, 3 lower right, 4 below, 5 lower
// left, 6 left, 7 upper left, 8 above, while 0 centres the text on it. An option of -1 always
// shows the text, another number only when it is ticked.
void PredictionChart::PlotText(std::string_view tip, std::string_view text, double x, double y, int position,
                               int option) {
    PredictionsStep("PlotText:" + std::string(text), [&] {
        const bool shown = option == -1 || (optionTicked && optionTicked(option));
        if (shown) {
            draw::Device& dc = Dc();
            double gapX = 0;
            double gapY = 0;
            int where = position;
            // A negative position means the same place with a gap from the point, taken from the
            // size of an X in the current font: -6 stands left like 6, but half an X further away.
            if (where < 0) {
                gapX = dc.TextWidth("X") / 2;
                gapY = dc.TextHeight("X") / 3;
                where = -where;
            }
            // The sign is gone by now, so -9 also ends as 3, and keeps its gap.
            if (where > 8) where = 3;
            const double ax = static_cast<double>(XToPixel(x));
            const double ay = static_cast<double>(YToPixel(y));
            const double w = dc.TextWidth(text);
            const double h = dc.TextHeight(text);
            // Centred is the starting case, which 4, 8 and 0 keep across and 2, 6 and 0 keep down.
            // A text 40 wide at pixel 100 starts at 80 when centred, at 100 for position 2 and at
            // 60 for 6.
            double left = ax - w / 2;
            if (where >= 1 && where <= 3) left = ax + gapX;
            if (where >= 5 && where <= 7) left = ax - gapX - w;
            double top = ay - h / 2;
            if (where == 1 || where == 7 || where == 8) top = ay - gapY - h;
            if (where >= 3 && where <= 5) top = ay + gapY;
            // A text at a point near the top or bottom edge would be cut
            // off there: it stands just inside the chart instead.
            const auto topEdge = static_cast<double>(YToPixel(YMax));
            const auto bottomEdge = static_cast<double>(YToPixel(YMin));
            // Texts taller than the chart are left alone, as std::clamp needs its lower bound not
            // above its upper one. In a chart from 0 to 200, a text 12 high at 198 moves up to
            // 188.
            if (h <= bottomEdge - topEdge) top = std::clamp(top, topEdge, bottomEdge - h);
            dc.SetCurrentX(static_cast<float>(left));
            dc.SetCurrentY(static_cast<float>(top));
            dc.Print(text);
        }
    });
    // The tip does not depend on the option: a text that is switched off still leaves its entry at
    // the point.
    if (!tip.empty()) {
        const std::string full =
            Trim(ReplaceAll(std::string(tip) + std::string(text), ": ", "\n"), blanks::kSpaceTabLineEnds);
        l_AddInfoPoint(full, 1, x, y, 0, 0, -99);
    }
}

void PredictionChart::PlotLine(std::string_view tip, double x1, double y1, double x2, double y2, draw::Rgb colour,
                               int width, int drawStyle) {
    PredictionsStep("PlotLine", [&] {
        draw::Device& dc = Dc();
        const std::int16_t keptStyle = dc.DrawStyle();
        const std::int16_t keptWidth = dc.DrawWidth();
        const draw::Rgb keptColour = dc.ForeColor();
        // A negative width, style or colour means the device's current one is used. What is
        // changed here is put back after the line, so a caller's ApplyStyle still holds for the
        // next one.
        if (width >= 0) dc.SetDrawWidth(static_cast<std::int16_t>(width));
        if (drawStyle >= 0) dc.SetDrawStyle(static_cast<std::int16_t>(drawStyle));
        if (colour >= 0) dc.SetForeColor(colour);
        dc.Line(static_cast<float>(XToPixel(x1)), static_cast<float>(YToPixel(y1)), static_cast<float>(XToPixel(x2)),
                static_cast<float>(YToPixel(y2)));
        dc.SetForeColor(keptColour);
        dc.SetDrawStyle(keptStyle);
        dc.SetDrawWidth(keptWidth);
    });
    if (!tip.empty()) l_AddInfoPoint(tip, 1, x1, y1, x2, y2, -99);
}

void PredictionChart::PlotBox(std::string_view tip, double x1, double y1, double x2, double y2, int fillStyle,
                              draw::Rgb fillColour, int width, int drawStyle) {
    PredictionsStep("PlotBox", [&] {
        draw::Device& dc = Dc();
        const std::int16_t keptStyle = dc.DrawStyle();
        const std::int16_t keptWidth = dc.DrawWidth();
        const std::int16_t keptFill = dc.FillStyle();
        if (width >= 0) dc.SetDrawWidth(static_cast<std::int16_t>(width));
        if (fillColour >= 0) dc.SetFillColor(fillColour);
        if (drawStyle >= 0) dc.SetDrawStyle(static_cast<std::int16_t>(drawStyle));
        if (fillStyle >= 0) dc.SetFillStyle(static_cast<std::int16_t>(fillStyle));
        // The outline takes the device's current colour, so a caller chooses it beforehand with
        // SetForeColour or ApplyStyle.
        dc.LineBox(static_cast<float>(XToPixel(x1)), static_cast<float>(YToPixel(y1)), static_cast<float>(XToPixel(x2)),
                   static_cast<float>(YToPixel(y2)), dc.ForeColor());
        dc.SetFillStyle(keptFill);
        dc.SetDrawStyle(keptStyle);
        dc.SetDrawWidth(keptWidth);
    });
    // The shape is named here because corners alone would be read as a sloping line.
    if (!tip.empty()) l_AddInfoPoint(tip, 1, x1, y1, x2, y2, ShapeBox);
}

void PredictionChart::PlotSymbol(std::string_view tip, double x, double y, draw::Rgb colour, int halfSize) {
    PredictionsStep("PlotSymbol", [&] {
        draw::Device& dc = Dc();
        const std::int16_t keptStyle = dc.DrawStyle();
        const std::int16_t keptWidth = dc.DrawWidth();
        const std::int16_t keptFill = dc.FillStyle();
        const draw::Rgb keptFillColour = dc.FillColor();
        // The colour is settled once and used for both outline and filling. The half size is in
        // pixels, so a symbol keeps its size whatever the ranges: 2 reaches two pixels to each
        // side of the point.
        const draw::Rgb c = colour < 0 ? dc.ForeColor() : colour;
        dc.SetDrawStyle(0);
        dc.SetDrawWidth(1);
        dc.SetFillStyle(0);
        dc.SetFillColor(c);
        const float px = static_cast<float>(XToPixel(x));
        const float py = static_cast<float>(YToPixel(y));
        const float h = static_cast<float>(halfSize);
        dc.LineBox(px - h, py - h, px + h, py + h, c);
        dc.SetFillColor(keptFillColour);
        dc.SetFillStyle(keptFill);
        dc.SetDrawStyle(keptStyle);
        dc.SetDrawWidth(keptWidth);
    });
    if (!tip.empty()) l_AddInfoPoint(tip, 2, x, y, 0, 0, -99);
}

void PredictionChart::PlotCross(std::string_view tip, double x, double y, int halfSize, int width) {
    PredictionsStep("PlotCross", [&] {
        draw::Device& dc = Dc();
        dc.SetDrawWidth(static_cast<std::int16_t>(width));
        const float px = static_cast<float>(XToPixel(x));
        const float py = static_cast<float>(YToPixel(y));
        const float h = static_cast<float>(halfSize);
        dc.Line(px - h, py, px + h, py);
        dc.Line(px, py - h, px, py + h);
    });
    if (!tip.empty()) l_AddInfoPoint(tip, 2, x, y, 0, 0, -99);
}

void PredictionChart::PlotShading() {
    // Without an optionTicked function the option counts as not ticked, so nothing is shaded.
    if (!(optionTicked && optionTicked(8))) return;
    PredictionsStep("PlotShading", [&] {
        CFillPoly fill;
        fill.SetCanvas(*picture_);
        fill.Initialise(2);
        fill.SetX1(XToPixel(XMin));
        fill.SetX2(XToPixel(XMax));
        fill.SetY1(YToPixel(YMax));
        fill.SetY2(YToPixel(YMin));
        fill.SetFull(YToPixel(Full));
        fill.SetRefill(YToPixel(Refill));
        fill.SetPWP(YToPixel(PWP));
        fill.SetDates(XToPixel(XMin), XToPixel(XMax));
        // The list number goes along with each point and tells the fill which curve it belongs to:
        // 0 and 1 for the extra points, 2 for the schedule steps.
        for (int list = 0; list < 2; ++list) {
            for (const auto& [date, value] : data_.ExtraPoints(list)) {
                fill.AddPoint(XToPixel(date), YToPixel(value), static_cast<std::int16_t>(list));
            }
        }
        for (const auto& [date, amount] : data_.ScheduleSteps()) fill.AddPoint(XToPixel(date), YToPixel(amount), 2);
        fill.PlotShading();
    });
}

void PredictionChart::PlotKSoilBands() {
    bool ready = false;
    PredictionsStep("Resume", [&] {
        draw::Device& dc = Dc();
        const draw::Rgb brown = Rgb(165, 42, 42);
        dc.SetForeColor(brown);
        dc.SetFillColor(brown);
        dc.SetDrawStyle(0);
        dc.SetDrawWidth(1);
        // The order matters: the extra points are calculated only once the soil correction is
        // ready, and they are read only after both have succeeded.
        ready = data_.InitialiseKSoil() && data_.CalculateExtra(1, "frm_Predictions:PlotKSoilBands()");
    });
    if (!ready) return;
    const auto points = data_.ExtraPoints(1);
    const int bands = data_.KSoilBandCount();
    for (int band = 1; band <= bands; ++band) {
        double lastDate = 0;
        double lastLimit = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            double limit = 0;
            std::string description;
            data_.KSoilLimit(band, points[i].second, limit, description);
            // The first point has no predecessor and gets a symbol alone. The -1 arguments keep
            // the brown colour and the width of 1 set above.
            if (i > 0) PlotLine(description, lastDate, lastLimit, points[i].first, limit, -1, -1, -1);
            PlotSymbol(description, points[i].first, limit, -1, 2);
            lastDate = points[i].first;
            lastLimit = limit;
        }
        // Position 6 makes the label end at the right edge, level with the band's last limit.
        // Without points that limit would be a mere 0, so no label is drawn. Option 0 decides
        // whether it shows.
        if (!points.empty())
            PlotText("", GetLanguageText(kChartKsoilLayerText) + " " + std::to_string(band), XMax, lastLimit, 6, 0);
    }
}

// Answers true only when a slot was claimed, and that slot is then Objects[ObjectCount]. Growing
// the table can move its entries, so a reference into it must be taken after this call. Growth
// adds 100 spare slots: a count of 201 that no longer fits gives 302 elements, with 301 as the
// highest index.
bool PredictionChart::AddObject() {
    bool added = false;
    PredictionsStep("AddObject", [&] {
        // The count is 16-bit: the table never holds more.
        if (ObjectCount >= kMaxObjects) Raise(6, "Too many chart objects");
        ++ObjectCount;
        if (ObjectCount > UpperIndex()) Objects.resize(static_cast<std::size_t>(ObjectCount) + 100 + 1);
        added = true;
    });
    return added;
}

void PredictionChart::l_AddInfoPoint(std::string_view text, int size, double x1, double y1, double x2, double y2,
                                     int shape) {
    PredictionsStep("l_AddInfoPoint", [&] {
        const std::string lines = ReplaceAll(text, ": ", "\n");
        // The pixels are worked out before a slot is claimed, so a failure there leaves no blank
        // entry in the table.
        const double px1 = static_cast<double>(XToPixel(x1));
        const double py1 = static_cast<double>(YToPixel(y1));
        const double px2 = static_cast<double>(XToPixel(x2));
        const double py2 = static_cast<double>(YToPixel(y2));
        if (!AddObject()) return;
        ChartObject& o = Objects[static_cast<std::size_t>(ObjectCount)];
        o = ChartObject{};
        o.Text = lines;
        o.X1 = px1;
        o.Y1 = py1;
        o.X2 = px2;
        o.Y2 = py2;
        o.Size = static_cast<std::int16_t>(size);
        o.Doing = ChartJustCruising;
        o.MousePointer = 14;
        // A shape of 0 or more is taken as given; a negative one is worked out from the pixels.
        // Amounts that differ but round to the same pixel therefore count as horizontal, and so
        // does a line of no length, as that test comes first.
        if (shape >= 0) {
            o.Shape = static_cast<std::int16_t>(shape);
        } else if (py1 == py2) {
            o.Shape = ShapeHorizontal;
        } else if (px1 == px2) {
            // Single points pass 0 as their second date. On a chart of present-day dates that lies
            // far left of the picture, so its pixel is negative and the entry becomes a point.
            o.Shape = ShapeVertical;
        } else if (px2 > 0) {
            o.Shape = ShapeSloping;
        } else {
            o.Shape = ShapePoint;
        }
    });
}

void PredictionChart::AddDragObject(std::string_view tip, int doing, double x1, double y1, double x2, double y2) {
    // Drag handles are recorded only when AllowEdit is exactly 2.
    if (AllowEdit != 2) return;
    PredictionsStep("AddDragObject", [&] {
        const double px1 = static_cast<double>(XToPixel(x1));
        const double py1 = static_cast<double>(YToPixel(y1));
        const double px2 = static_cast<double>(XToPixel(x2));
        const double py2 = static_cast<double>(YToPixel(y2));
        if (!AddObject()) return;
        ChartObject& o = Objects[static_cast<std::size_t>(ObjectCount)];
        o = ChartObject{};
        o.Text = std::string(tip);
        o.Doing = static_cast<std::int16_t>(doing);
        o.X1 = px1;
        o.Y1 = py1;
        o.X2 = px2;
        o.Y2 = py2;
        // A size of 0 would never be hit.
        o.Size = kDragSize;
        if (doing == ChartChangeDate) {
            o.Shape = ShapeDateDrag;
            o.MousePointer = 9;
            // The next irrigation moves from the day before the latest state
            // up to two weeks after it.
            o.LowerBound = CurrentDate - 1;
            o.UpperBound = CurrentDate + 14;
        } else if (doing == ChartChangeDripAmount) {
            o.Shape = ShapeDripDrag;
            o.MousePointer = 7;
            // The amount can be dragged upwards only, by up to 50 from where it stands: 12 allows
            // 12 to 62.
            o.LowerBound = y2;
            o.UpperBound = y2 + 50;
        }
    });
}

}  // namespace terva
