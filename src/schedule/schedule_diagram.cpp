// Each row's diagram over the date window: grid, gauges, extra lines,
// critical dates, limits, predicted gains with the soil-water line and the
// today line, each cell clipped to itself; the dated header and the legend.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/kernel/trace.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "predict/prediction_kinds.h"
#include "readings/update/update_engine.h"
#include "runtime/units/value_formats.h"
#include "schedule/schedule_prediction.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr draw::Rgb kBlack = 0;
// Colours carry red in the lowest byte, then green: 255 is full red, 65280 (255 * 256) full green,
// and their sum 65535 yellow.
constexpr draw::Rgb kRed = 255;
constexpr draw::Rgb kGreen = 65280;
constexpr draw::Rgb kYellow = 65535;

// Positions computed from dates and amounts become whole device units here, so marks sharing a
// date or an amount land on the same unit instead of drifting apart.
std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

}  // namespace

// Draws one row as a stack of layers, the later ones over the earlier. Rows count from 1, and a
// row out of range or a window without dates returns before the trace opens. Changing the order of
// the steps changes what covers what.
void ScheduleWindowLogic::PlotSchedule(std::int32_t r, std::int32_t column) {
    if (!fb_DateWindowReady || r < 1 || r > fi_RecordCount) return;
    FormTrace("PlotSchedule():record=" + std::to_string(r) + ":column=" + std::to_string(column), TraceStart);
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    draw::Device* clipped = nullptr;
    // A web row gets a picture of its own, sized to the row and cleared first. The pointer stays
    // null on this path, so ClipScope is given a device only for the screen and for paper.
    if (canvas_.fi_Destination == kOutputWeb) {
        canvas_.fi_Canvas = 6;
        RunStep(canvas_.errorReport, "PlotSchedule", [&] {
            draw::Device& picture = view_.Pane(6);
            picture.ResizeTwips(fl_ScheduleWidth * 15.0, (rec.Bottom - rec.Top) * 15.0);
            picture.Clear();
        });
    } else {
        clipped = canvas_.DeviceAt(canvas_.fi_Canvas);
    }
    // Nothing of the diagram may reach beyond its cell, even when a step fails.
    const ClipScope clip(clipped, fl_ScheduleLeft, rec.Top, fl_ScheduleRight, rec.Bottom, canvas_.errorReport);
    // No label of the row lies on another or is cut at the cell's edge.
    const LabelsApart apart(canvas_, {fl_ScheduleLeft, rec.Top, fl_ScheduleRight, rec.Bottom});
    // Each layer runs in its own RunStep, and its answer goes into the flag that lets the next
    // layer start. After a failure the remaining layers are skipped, but the restoring calls at
    // the end still run.
    const auto step = [this](auto&& layer) { return RunStep(canvas_.errorReport, "PlotSchedule", layer); };
    // The row's labels go over its lines, each on paper of its own; on the
    // screen the drag handle the user takes is drawn after them, whole.
    dragHandles_.clear();
    // Must come before the first layer and be matched by DrawHeldLabels below, which is called
    // whether or not the layers succeeded, so that labels held before a failure are still drawn.
    canvas_.HoldLabels();
    bool going = step([&] {
        canvas_.SetCanvasDefaults();
        PPPlotGrid(rec.Top, rec.Bottom);
    });
    if (going && fi_FromDate == 1) going = step([&] { PlotCurrentState(r); });
    if (going) going = step([&] { PlotGauge(2, r, 99); });
    if (going) going = step([&] { PlotExtraLines(r); });
    if (going)
        going = step([&] {
            if (ShowLine(10)) PlotCriticalDates(r);
        });
    if (going) going = step([&] { PlotLimitLines(r); });
    if (going) going = step([&] { PlotScheduleGains(r); });
    if (going) going = step([&] { PlotTodayLine(r); });
    canvas_.SetCanvasDefaults();
    canvas_.DrawHeldLabels();
    // Handles are drawn only when all layers went through. The list is cleared either way, since
    // it is a member and the next row would otherwise draw this row's handles.
    if (going) step([&] { PlotDragHandles(); });
    dragHandles_.clear();
    canvas_.SetCanvasDefaults();
    FormTrace("/PlotSchedule()", TraceExit);
}

// Draws the tops of drip blocks that PlotScheduleGains queued for the screen. The object name
// carries the gain number, so gain 3 becomes "Gain_3", which ties the line to its gain.
void ScheduleWindowLogic::PlotDragHandles() {
    for (const DragHandle& h : dragHandles_) {
        // Pen colour and width are set anew for each handle, so nothing set while drawing the one
        // before carries over.
        canvas_.SetCanvasDefaults();
        canvas_.SetForeColor(fl_HighlightColour);
        canvas_.SetDrawWidthPoints(5);
        canvas_.PlotLineDev(h.x1, h.y, h.x2, h.y, "Gain_" + std::to_string(h.gain), 8, 2);
        FormTrace("--PlotSchedule():Drip:object=" + std::to_string(canvas_.HitObjectCount), 4);
    }
}

void ScheduleWindowLogic::PlotCurrentState(std::int32_t r) {
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    PlotGauge(1, r, -99);
    canvas_.SetCanvasDefaults();
    if (!ShowLine(0)) return;
    std::int32_t x1 = 0, x2 = 0, y1 = rec.BandTop, y2 = rec.BandBottom;
    const double delivered = rec.AmountScale.AnswerLengthY(rec.LastIrrigationDelivered);
    if (rec.Drip) {
        x1 = Nearest(DateScale.AnswerX(rec.PreviousDate));
        x2 = Nearest(DateScale.AnswerX(rec.CurrentDate));
        // A drip block spans the time between the two dates and stands on the band's bottom. With
        // the bottom at 300, a delivered length of 40 and a factor of 0.5, its top is at 300 - 20
        // = 280.
        y1 = Nearest(rec.BandBottom - delivered * rec.DripFactor);
    } else {
        // Other irrigations get a block of fixed width centred on their date, however long they
        // took; it fills the whole band unless the style below lowers its top.
        const std::int32_t xc = Nearest(DateScale.AnswerX(rec.LastIrrigationDate));
        x1 = xc - fl_BlockHalfWidth;
        x2 = xc + fl_BlockHalfWidth;
        // "RZ1 scale": the delivered amount standing on the band's bottom,
        // since the row does not hold the soil water before the irrigation.
        if (fi_IrrigationBlockStyle == 1) y1 = Nearest(rec.BandBottom - delivered);
    }
    // The fill copies the pen colour in force at this point, so outline and inside match; setting
    // another pen colour before this line would change both.
    canvas_.SetFillColor(canvas_.fl_ForeColor);
    canvas_.SetFillStyle(0);
    canvas_.PlotBoxDev(x1, y1, x2, y2);
    if (ShowLabel(0)) {
        canvas_.PlotTextAtXYDev(Seasons().Sites().GainEffectiveness(false), Nearest((x1 + x2) / 2.0), y1, kBlack, 8);
    }
}

// The two arrays go together by index: line kind 2 is labelled "Full=", 6 "Refill=" and 7 "PWP=".
// A kind added to one needs its prefix at the same place in the other.
void ScheduleWindowLogic::PlotLimitLines(std::int32_t r) {
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    static constexpr std::array<int, 3> kKinds = {2, 6, 7};
    static constexpr std::array<const char*, 3> kPrefixes = {"Full=", "Refill=", "PWP="};
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const int k = kKinds[i];
        if (!ShowLine(k)) continue;
        double amount = k == 2 ? rec.UpperAmount : rec.LowerAmount;
        // Kind 7 takes its amount through Seasons() and not from the row. When RID() is not above
        // zero the amount is 0, and the line is still drawn at the height of 0.
        if (k == 7) amount = Seasons().RID() > 0 ? Seasons().Sites().GetFieldD("PWP") : 0;
        const std::int32_t y = AmountToY(r, amount);
        canvas_.PlotLineDev(fl_ScheduleLeft + 10, y, fl_ScheduleRight, y);
        if (ShowLabel(k)) {
            std::int16_t units = 9;
            const std::string text = kPrefixes[i] + MyFormatN(Variant(amount), "", 11, ShowUnits(), units);
            canvas_.PlotTextAtXYDev(text, fl_ScheduleRight, y, kBlack, 7);
        }
    }
}

void ScheduleWindowLogic::PlotTodayLine(std::int32_t r) {
    if (!ShowLine(12)) return;
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    const double now = FixedNowValue();
    const std::int32_t x = Nearest(DateScale.AnswerX(now));
    // A page has no clip: a today outside its date window would be drawn
    // beside the diagram, off the page.
    if (canvas_.fi_Destination != kOutputScreen && (x < fl_ScheduleLeft || x > fl_ScheduleRight)) return;
    // The line stops at the band's bottom and not at the row's, which leaves the space beneath
    // free for the date.
    canvas_.PlotLineDev(x, rec.Top, x, rec.BandBottom);
    // The date goes under the band where the row has room, else over its
    // end: never across the line to the next row.
    const std::string date = FormatDateTime(now, "d mmm yyyy");
    // The font has to be set before the height is measured, or the choice of side below would rest
    // on another text size.
    canvas_.CreateFont(100, 0, false);
    // Position 4 hangs the text under the point and 8 stands it above. With the band's bottom at
    // 180 and a text 15 high, a row ending at 200 has room (195) and gets 4; one ending at 190
    // gets 8.
    const std::int16_t below = rec.BandBottom + canvas_.MyTextHeight(date) <= rec.Bottom ? 4 : 8;
    canvas_.PlotTextAtXYDev(date, x, rec.BandBottom, kBlack, below, "Now " + FormatDateTime(now, "HH:MM d mmm yyyy"));
}

// The end of the season: its date, the season's water use and the volume
// the site needs.
void ScheduleWindowLogic::PlotSeasonEnd(std::int32_t r, const GainCell& cell, CPredict& p, int g) {
    canvas_.SetFillColor(kYellow);
    canvas_.SetForeColor(kBlack);
    canvas_.SetFillStyle(0);
    canvas_.SetDrawWidthPoints(1);
    canvas_.PlotBoxDev(cell.XStart, cell.YTop, cell.XEnd, cell.YBottom);
    // The three texts start at the block's right end and are stacked one text height apart around
    // its middle: with the middle at 100 and a height of 14 they sit at 86, 100 and 114.
    const double m = (cell.YTop + cell.YBottom) / 2.0;
    const double h = canvas_.MyTextHeight("X");
    std::int16_t code = 9;
    canvas_.PlotTextAtXYDev("EOS: " + FormatDateTime(p.GainStartDate(g), "d mmm yyyy"), cell.XEnd, Nearest(m - h),
                            kBlack, 2);
    canvas_.PlotTextAtXYDev("Usage: " + MyFormatN(Variant(p.SeasonTotalWaterUse()), "", 11, true, code), cell.XEnd,
                            Nearest(m), kBlack, 2);
    // This volume comes from gains_ by row number, while the date and the usage above come from
    // the prediction passed in.
    canvas_.PlotTextAtXYDev("Required: " + FormatVolume(gains_.SiteVolume(r), true), cell.XEnd, Nearest(m + h), kRed,
                            2);
}

// The day steps up to a gain, each with its water use, amount, Ksoil and
// crop factor where there is room.
void ScheduleWindowLogic::PlotGainSteps(const ScheduleRecord& rec, CPredict& p, int g, bool units) {
    // Steps are stored under the gain before, so those leading up to gain g are read at g - 1, and
    // the first gain uses index 0. Every step lookup here needs the same offset.
    const int steps = p.StepCount(g - 1);
    // When a day is narrower than three letters, only the step at half the count is labelled: 7
    // steps label step 3. A single step gives 1 / 2 = 0, which the loop never reaches, so it stays
    // unlabelled.
    const bool narrow = canvas_.MyTextWidth("XXX") > DateScale.AnswerLengthX(1);
    const auto point = [&](int s) {
        return draw::PointI{Nearest(DateScale.AnswerX(p.StepDate(g - 1, s))),
                            Nearest(rec.AmountScale.AnswerY(p.StepAmount(g - 1, s)))};
    };
    // Starts at 1 because each segment runs from the step before; step 0 is only a starting point.
    // With no steps nothing is drawn.
    for (int s = 1; s <= steps; ++s) {
        const draw::PointI a = point(s - 1);
        const draw::PointI b = point(s);
        canvas_.PlotLineDev(a.x, a.y, b.x, b.y);
        canvas_.PlotSymbolAtXYDev(b.x, b.y, -1);
        if (ShowLabel(4) && (!narrow || s == steps / 2)) {
            // The four texts take four different positions around the same point, which keeps them
            // from covering each other; a further text would need a position of its own.
            canvas_.PlotTextAtXYDev(p.StepDwuText(g - 1, s, false, 3), b.x, b.y, kRed, 1);
            canvas_.PlotTextAtXYDev(p.StepAmountText(g - 1, s, units), b.x, b.y, kBlack, 7);
            canvas_.PlotTextAtXYDev(p.StepKsoilText(g - 1, s), b.x, b.y, kYellow, 5);
            canvas_.PlotTextAtXYDev(p.StepCropFactorText(g - 1, s), b.x, b.y, kGreen, 3);
        }
    }
}

// Walks the predicted gains in order, drawing for each its block, then its amount, then the steps
// that lead up to it. A row without Work has no prediction to read and is left as it is.
void ScheduleWindowLogic::PlotScheduleGains(std::int32_t r) {
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    if (!rec.Work) return;
    CPredict& p = rec.Work->Predict;
    // Has to be called before the gains are read below, so that counts, dates and amounts are
    // taken from the schedule prediction.
    p.SetWhichPrediction(PredictSchedule);
    FormTrace("--PlotSchedule():DoGains::site=" + std::to_string(rec.SiteID), 4);
    const bool units = ShowUnits();
    // Cells are used from index 1, so a vector of size n holds n - 1 gains. The smaller count
    // keeps the index within the vector; an empty vector gives -1 and the loop does not run.
    const int count = std::min<int>(p.GainCount(), static_cast<int>(rec.GainCells.size()) - 1);
    // Drip blocks stand side by side, a day or two wide: a label of one that
    // would run into a label already drawn is left out (the block's tip
    // still tells its target).
    std::vector<draw::RectI> dripLabels;
    // True for paper only: a web row has a picture of its own, which ends where the diagram does,
    // while on a page text past the diagram would land on whatever is printed beside it.
    const bool paper = canvas_.fi_Destination != kOutputScreen && canvas_.fi_Destination != kOutputWeb;
    // An amount above a block that reaches the row's top would stand over the
    // row above, cut by the line between them: it goes just inside the block.
    const auto overOrIn = [&](const std::string& text, std::int32_t top) -> std::int16_t {
        // With the row's top at 100, a block top at 110 and a text 14 high, the text would start
        // at 96, above the row, so 4 puts it inside the block.
        return top - canvas_.MyTextHeight(text) < rec.Top ? 4 : 8;
    };
    // The target amount the last drip block was labelled with.
    std::string lastDripTarget;
    // Works out the rectangle the text will fill, shifts it into the row, then draws it only if it
    // meets none recorded before. Earlier gains therefore win the space. The rectangle must follow
    // the position codes used by the canvas, or the overlap test checks the wrong place.
    const auto dripLabel = [&](const std::string& text, std::int32_t x, std::int32_t y, std::int16_t position,
                               std::int32_t clearance = 0) {
        const std::int32_t w = canvas_.MyTextWidth(text);
        const std::int32_t h = canvas_.MyTextHeight(text);
        if (position == 8) {
            position = overOrIn(text, y - clearance);
            // The clearance always leads away from the block's top: for a top at 200 and a
            // clearance of 6, a label above stands on 194 and one inside hangs from 206.
            y += position == 8 ? -clearance : clearance;
        }
        // This first rectangle is for a text centred above the point. The right side is x + w - w
        // / 2 so that an odd width is kept: 15 wide at 100 spans 93 to 108.
        draw::RectI r{x - w / 2, y - h, x + w - w / 2, y};
        if (position == 4) r = {x - w / 2, y, x + w - w / 2, y + h};
        if (position == -2) {
            const std::int32_t gap = canvas_.MyTextWidth("X") / 2;
            r = {x + gap, y - h / 2, x + gap + w, y + h - h / 2};
            // A page has no clip: past the diagram's end the label goes
            // before its point instead.
            if (paper && r.right > fl_ScheduleRight) {
                position = -6;
                r = {x - gap - w, r.top, x - gap, r.bottom};
            }
        }
        // Inside the row: a block through the row's top, or a thin one low in
        // a short row, would put its label on the line between two rows.
        std::int32_t dy = 0;
        // The top is checked last and wins when the label is taller than the row. In a row from
        // 100 to 120, a label from 110 to 135 is first moved up 15, to 95; the second test makes
        // that 10, and it starts at 100.
        if (r.bottom > rec.Bottom) dy = rec.Bottom - r.bottom;
        if (r.top + dy < rec.Top) dy = rec.Top - r.top;
        r.top += dy;
        r.bottom += dy;
        // The drawing point moves with the rectangle; otherwise the text would be drawn somewhere
        // other than the place recorded for it.
        y += dy;
        for (const draw::RectI& o : dripLabels) {
            // The comparisons are strict, so labels that only touch at an edge are both kept.
            if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) return;
        }
        dripLabels.push_back(r);
        canvas_.PlotTextAtXYDev(text, x, y, kBlack, position);
    };
    for (int g = 1; g <= count; ++g) {
        canvas_.SetCanvasDefaults();
        const GainCell& cell = rec.GainCells[static_cast<std::size_t>(g)];
        // Nor does it hide a gain after the date window.
        if (paper && cell.XStart >= fl_ScheduleRight) continue;
        const int t = p.GainType(g);
        const std::int32_t middle = (cell.XStart + cell.XEnd) / 2;
        switch (t) {
            case GainRain:
                if (ShowLine(11)) {
                    // The tip asks for the amount with its units in every case, while the label on
                    // the diagram follows the row's units setting.
                    const std::string info = "Rain " + p.GainDeliverAmountText(g, true) + "\r\n" +
                                             FormatDateTime(p.GainPredictDate(g), "d mmm yyyy HH:MM");
                    canvas_.SetFillColor(fl_RainColour);
                    canvas_.SetForeColor(fl_RainColour);
                    canvas_.SetFillStyle(0);
                    canvas_.PlotBoxDev(cell.XStart, cell.YTop, cell.XEnd, cell.YBottom, info);
                    if (ShowLabel(11)) {
                        canvas_.PlotTextAtXYDev(p.GainDeliverAmountText(g, units), middle, cell.YBottom, kBlack, 8,
                                                info);
                    }
                }
                break;
            case GainDrip:
            case GainDripSecond:
                if (ShowLine(0)) {
                    canvas_.SetFillColor(fl_DripColour);
                    canvas_.SetForeColor(fl_DripColour);
                    canvas_.SetFillStyle(0);
                    canvas_.PlotBoxDev(
                        cell.XStart, cell.YTop, cell.XEnd, cell.YBottom,
                        "DripTargetAmountText(" + std::to_string(g) + "):" + p.DripTargetAmountText(g, true));
                    // The first block's drag line is a handle of the screen's.
                    if (p.IsFirstIrrigation(g) && canvas_.fi_Destination == kOutputScreen)
                        dragHandles_.push_back({cell.XStart, cell.XEnd, cell.YTop, g});
                }
                if (ShowLine(4)) {
                    canvas_.SetForeColor(kRed);
                    canvas_.SetDrawWidthPoints(1);
                    // The mark at the block's end runs 0.3 cm to either side of the band's bottom,
                    // unless the row's foot cuts it short.
                    const std::int32_t d = canvas_.CmToPixelsX(0.3F);
                    // A page has its row's clip only: the mark stops at the row's foot.
                    const std::int32_t foot = canvas_.fi_Destination == kOutputScreen
                                                  ? rec.BandBottom + d
                                                  : std::min(rec.BandBottom + d, rec.Bottom);
                    canvas_.PlotLineDev(cell.XEnd, rec.BandBottom - d, cell.XEnd, foot);
                }
                // Beside the block's end, level with its top; blocks that aim
                // at the same amount as the one before say it once.
                {
                    const std::string target = p.DripTargetAmountText(g, units);
                    if (target != lastDripTarget) dripLabel(target, cell.XEnd, cell.YTop, -2);
                    // Remembered even when dripLabel left the text out for want of room, so a run
                    // of blocks with the same target tries the label once, at its first block.
                    lastDripTarget = target;
                }
                break;
            case GainIrrigation: {
                // The manual colour needs both a manually set schedule date and the first gain;
                // later irrigations keep the normal colour.
                const draw::Rgb fill =
                    p.ScheduleDateManualValue() && g == 1 ? fl_ManualIrrigationColour : fl_IrrigationColour;
                canvas_.SetFillColor(fill);
                const std::int32_t h = Nearest(canvas_.ScaleYDev(0.1F, draw::ScaleCentimetres, draw::ScalePixels));
                // The short stroke above the block marks the schedule date, which can differ from
                // the block's own start. It is drawn before the pen takes the fill colour, so it
                // keeps the default pen.
                canvas_.PlotLineDev(cell.XSchedule, cell.YTop - h, cell.XSchedule, cell.YTop);
                canvas_.SetForeColor(fill);
                canvas_.SetFillStyle(0);
                // Its tip tells the start it is drawn from and the Refill date the sites window shows.
                canvas_.PlotBoxDev(cell.XStart, cell.YTop, cell.XEnd, cell.YBottom, p.IrrigationTimesInfo(g));
                break;
            }
            case GainSeasonEnd: PlotSeasonEnd(r, cell, p, g); break;
            default:
                // A gain type without a case of its own stays visible as a red block labelled with
                // its number, such as "?9?", instead of vanishing from the diagram.
                canvas_.SetFillColor(kRed);
                canvas_.SetFillStyle(0);
                canvas_.PlotBoxDev(cell.XStart, cell.YTop, cell.XEnd, cell.YBottom);
                canvas_.PlotTextAtXYDev("?" + std::to_string(t) + "?", middle, cell.YTop, kBlack, 8);
                break;
        }
        // The cases above leave their own fill, pen and width behind; without this reset they
        // would carry over into the labels and steps.
        canvas_.SetCanvasDefaults();
        if (ShowLabel(0)) {
            // These two types go through dripLabel and may lose their label to a neighbour's; the
            // amounts of the other types are always drawn.
            if (t == 4 || t == 5) {
                // Clear of the thick drag handle the screen draws on the
                // first block's top.
                const bool handle = ShowLine(0) && p.IsFirstIrrigation(g) && canvas_.fi_Destination == kOutputScreen;
                // PlotDragHandles later lays a 5 point line on this same top, so the label keeps
                // 4.5 points away from it. Widening that line means raising this value too.
                const std::int32_t clearance =
                    handle ? Nearest(canvas_.ScaleYDev(4.5F, draw::ScalePoints, draw::ScalePixels)) : 0;
                dripLabel(p.GainDeliverAmountText(g, units), middle, cell.YTop, 8, clearance);
            } else {
                const std::string amount = p.GainDeliverAmountText(g, units);
                canvas_.PlotTextAtXYDev(amount, middle, cell.YTop, kBlack, overOrIn(amount, cell.YTop));
            }
        }
        if (ShowLine(4)) PlotGainSteps(rec, p, g, units);
        // Tested after the steps are drawn, because the line leading to a gain past the right edge
        // still crosses the window. Gains after that one are not looked at.
        if (cell.XStart > fl_ScheduleRight) {
            FormTrace("----gains:Exit For;li_gain=" + std::to_string(g), 4);
            break;
        }
    }
}

// Draws up to four extra lines from the row's readings. Line kinds and extras are numbered
// differently, so settings such as ShowLine take k, while data calls take the index from
// ExtraOfLine.
void ScheduleWindowLogic::PlotExtraLines(std::int32_t r) {
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    if (!rec.Work) return;
    CReadingsExtra& extra = rec.Work->Extra;
    for (int k : {3, 5, 8, 9}) {
        if (!ShowLine(k)) continue;
        const int e = ExtraOfLine(k);
        // Editing marks appear only for the extra being edited, on the current row, when its
        // formula style is ExtraStyle_RDI, and on a canvas below 5.
        const bool editing = EditExtraIndex() == e && r == fi_CurrentRecord &&
                             extra.FormulaStyle(e) == ExtraStyle_RDI && canvas_.fi_Canvas < 5;
        // Points count from 1 and a segment needs two, so the loop starts at 2 and an extra with a
        // single point draws no line.
        for (int i = 2; i <= extra.Points(e); ++i) {
            const std::int32_t xa = Nearest(DateScale.AnswerX(extra.XData(e, i - 1)));
            // Tests the segment's start and not its end, so a segment that crosses the right edge
            // is still drawn up to it. Stopping here relies on the points being in date order.
            if (xa > fl_ScheduleRight) break;
            const std::int32_t xb = Nearest(DateScale.AnswerX(extra.XData(e, i)));
            std::int32_t ya = 0, yb = 0;
            ExtraValueToY(r, e, extra.YData2(e, i - 1), ya);
            ExtraValueToY(r, e, extra.YData2(e, i), yb);
            canvas_.PlotLineDev(xa, ya, xb, yb);
            if (editing) {
                canvas_.PlotMarker(xb, yb);
            } else {
                canvas_.PlotSymbolAtXYDev(xb, yb, 3);
            }
            // While an extra is edited its values are written even when labels for that line are
            // switched off.
            if (ShowLabel(k) || editing) {
                canvas_.PlotTextAtXYDev(FormatExtraValue(e, extra.YData2(e, i), ShowUnits()), xb, yb, kBlack, 1);
            }
        }
        if (editing) {
            // A spare marker waits 8 units inside the right edge, halfway between the row's top
            // and the band's top. Its position is kept in members, so it outlives this call.
            fl_ExtraMarkerX = fl_ScheduleRight - 8;
            fl_MarkerY = (rec.Top + rec.BandTop) / 2;
            canvas_.PlotMarker(fl_ExtraMarkerX, fl_MarkerY);
            canvas_.PlotTextAtXYDev("New " + extra.ExtraName(e), fl_ExtraMarkerX - 4, fl_MarkerY, kBlack, 6);
        }
    }
}

void ScheduleWindowLogic::PlotCriticalDates(std::int32_t r) {
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    const std::int32_t w = canvas_.MyTextWidth("X");
    std::int32_t shift = 0;
    // Goes from the last mark to the first because unset ones are placed from the right edge
    // leftwards, which leaves them in index order when read from left to right.
    for (int i = 8; i >= 0; --i) {
        const CriticalDateMark& c = rec.CriticalDates[static_cast<std::size_t>(i)];
        const std::int32_t y1 = rec.BandBottom;
        const std::int32_t y2 = rec.BandBottom + w;
        bool visible = true;
        std::int32_t x = 0;
        if (c.Date > 0) {
            x = Nearest(DateScale.AnswerX(c.Date));
            canvas_.SetDrawStyle(0);
        } else {
            // Unset dates stand in a row leftwards from the cell's right edge.
            shift -= 20;
            x = fl_ScheduleRight + shift;
            canvas_.SetDrawStyle(2);
            visible = canvas_.fi_Canvas <= 5;
        }
        const std::int32_t x1 = x - w;
        const std::int32_t x2 = x + w;
        if (visible) {
            canvas_.PlotCriticalDateSymbolDev(x1, y1, x2, y2);
            if (ShowLabel(10)) canvas_.PlotTextAtXYDev(c.Text, (x1 + x2) / 2, y2, kBlack, 4);
        }
        canvas_.PlotLineDev(x1, y1, x1, y2 - 10);
        canvas_.PlotLineDev(x2, y1, x2, y2 - 10);
    }
}

// --- Legend ---------------------------------------------------------------------

ScheduleWindowLogic::LegendPlace ScheduleWindowLogic::PlaceLegend(std::int32_t x0, std::int32_t top, bool web) {
    // Measures the key without drawing it. PlotLegend draws into this box and PaperTotalsHeight
    // reserves room for it, so a change to the spacing here must be matched by the drawing in
    // PlotLegend.
    LegendPlace place;
    // Measured in the labels' own font, so that their lines do not overlap.
    canvas_.CreateFont(100, 0, false);
    const std::int32_t w = canvas_.MyTextWidth("X");
    place.h = canvas_.MyTextHeight("X");
    // The pump's own limit, named so above its value: beside the rates
    // strip's scale a bare "Max=" could be either.
    place.title = "Pump limit";
    place.heading = "Max=" + FormatRate(options_.GetValue(0), true);
    std::int32_t widest = std::max(canvas_.MyTextWidth(place.title), canvas_.MyTextWidth(place.heading));
    const bool listed = canvas_.fi_Destination != kOutputScreen;
    for (int k = 0; k <= 12; ++k) {
        if (!IsShown(k)) continue;
        // Off the screen, irrigation gets one entry for each mode found among the rows, so it can
        // take two lines; on the screen it is counted once like the other lines.
        if (k == 0 && listed) {
            for (const bool drip : ListedIrrigationModes()) {
                ++place.count;
                widest = std::max(widest, canvas_.MyTextWidth(drip ? "Drip" : "Irrigation"));
            }
            continue;
        }
        ++place.count;
        widest = std::max(widest, canvas_.MyTextWidth(LineNames[static_cast<std::size_t>(k)]));
    }
    place.pad = web ? Nearest(w * 0.5) : 2 * w;
    place.left = x0 + place.pad;
    // Four letter widths besides the text: a margin, the line sample, a gap, and a margin on the
    // right. PlotLegend starts its text at left + 3 * w.
    place.right = place.left + widest + 4 * w;
    place.top = top + (web ? place.h : 3 * place.h);
    // Three heights more than the entries: two for title and heading, one left free below. With 5
    // entries and a height of 14 the last entry sits 98 under the top and the box ends at 112.
    place.bottom = place.top + (place.count + 3) * place.h;
    return place;
}

// The list is never empty: drip comes first when a row has it, and the other mode is added when a
// row has that or when no row is drip. An empty schedule thus still lists one entry.
std::vector<bool> ScheduleWindowLogic::ListedIrrigationModes() const {
    bool drip = false, other = false;
    for (std::int32_t r = 1; r <= fi_RecordCount && r < static_cast<std::int32_t>(Records_.size()); ++r)
        (Records_[static_cast<std::size_t>(r)].Drip ? drip : other) = true;
    std::vector<bool> modes;
    if (drip) modes.push_back(true);
    if (other || !drip) modes.push_back(false);
    return modes;
}

float ScheduleWindowLogic::PaperTotalsHeight() {
    // The totals, rates and dates, or the key under the grand total when
    // it reaches lower.
    const LegendPlace place = PlaceLegend(0, 0, false);
    // Placed from a top of 0, the box's bottom is already the height it needs. One more text
    // height is left under it before the sum is turned into centimetres to compare with the
    // layout's size.
    const float key =
        canvas_.ScaleYDev(static_cast<float>(place.bottom + place.h), draw::ScalePixels, draw::ScaleCentimetres);
    return std::max(LayoutSizes[6], key);
}

void ScheduleWindowLogic::PlotLegend() {
    FormTrace("PlotLegend():Destination=" + std::to_string(canvas_.fi_Destination), TraceStart);
    // Restored after RunStep and outside its body, so that the canvas number comes back even when
    // the drawing fails part way.
    const std::int16_t kept = canvas_.fi_Canvas;
    RunStep(canvas_.errorReport, "PlotLegend", [&] {
        std::int32_t x0 = fl_ScheduleRight;
        std::int32_t top = 0;
        const bool web = canvas_.fi_Destination == kOutputWeb;
        if (canvas_.fi_Destination == kOutputScreen) {
            canvas_.fi_Canvas = fi_PumpRatesCanvas;
        } else if (web) {
            canvas_.fi_Canvas = 6;
            x0 = 0;
        } else {
            // On paper the key stands under the grand total, at the margin
            // and inside the page: right of the diagram there is no room.
            top = canvas_.OutputY(0);
        }
        // The canvas has to be chosen before this call, since the texts are measured on whichever
        // canvas is current.
        LegendPlace place = PlaceLegend(x0, top, web);
        if (!web && canvas_.fi_Destination != kOutputScreen) {
            // PlaceLegend put the box right of the diagram. On paper it moves to the margin with
            // its width kept, so the widest text still fits.
            const std::int32_t width = place.right - place.left;
            place.left = canvas_.OutputX(0);
            place.right = place.left + width;
        }
        const std::int32_t w = canvas_.MyTextWidth("X");
        const std::int32_t h = place.h;
        if (web) {
            draw::Device& picture = view_.Pane(6);
            // The picture's width follows from the box, so it can be resized only after placing,
            // and it must be cleared before the box is drawn.
            picture.ResizeTwips((place.right + 2) * 15.0, fl_RatesHeight * 15.0);
            picture.Clear();
        }
        canvas_.SetCanvasDefaults();
        canvas_.SetFillColor(fl_RowColour2);
        canvas_.SetFillStyle(0);
        canvas_.PlotBoxDev(place.left, place.top, place.right, place.bottom);
        const std::int32_t lx1 = place.left + w;
        const std::int32_t lx2 = lx1 + w;
        std::int32_t y = place.top + h;
        canvas_.PlotTextAtXYDev(place.title, lx1, y, kBlack, 2);
        y += h;
        canvas_.PlotTextAtXYDev(place.heading, lx1, y, kBlack, 2);
        // Expects the caller to have set the pen for the line sample. The defaults are restored
        // before the name is written, so the sample's style does not reach the text.
        const auto entry = [&](int k) {
            y += h;
            canvas_.PlotLineDev(lx1, y, lx2, y);
            canvas_.SetCanvasDefaults();
            canvas_.PlotTextAtXYDev(LineNames[static_cast<std::size_t>(k)], lx2 + w, y, kBlack, 2);
        };
        const bool listed = canvas_.fi_Destination != kOutputScreen;
        for (int k = 0; k <= 12; ++k) {
            if (k == 0 && listed) {
                if (!IsShown(0)) continue;
                for (const bool drip : ListedIrrigationModes()) {
                    // Reset before each mode's style is applied, so that the second sample takes
                    // over nothing from the first.
                    canvas_.SetCanvasDefaults();
                    SetIrrigationLineStyle(drip);
                    entry(0);
                }
                continue;
            }
            if (ShowLine(k)) entry(k);
        }
    });
    canvas_.fi_Canvas = kept;
    FormTrace("/PlotLegend()", TraceExit);
}

// --- Dated header and grid --------------------------------------------------------

bool ScheduleWindowLogic::IsWeekend(double date) {
    // Weekday counts from Sunday as 1, which makes Saturday 7.
    const int day = Weekday(date);
    return day == 1 || day == 7;
}

// Draws the strip of dates either in the header (0) or at the foot of the rates (1). The branches
// only settle the canvas and the strip's top and bottom; the columns are then drawn alike for
// every destination.
void ScheduleWindowLogic::PlotScheduleDates(int where) {
    FormTrace("PlotScheduleDates():where=" + std::to_string(where), TraceStart);
    RunStep(canvas_.errorReport, "PlotScheduleDates", [&] {
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        const bool screen = canvas_.fi_Destination == kOutputScreen;
        if (canvas_.fi_Destination == kOutputWeb) {
            canvas_.fi_Canvas = 6;
            bottom = fi_DatesHeight;
            draw::Device& picture = view_.Pane(6);
            picture.ResizeTwips(fl_ScheduleWidth * 15.0, fi_DatesHeight * 15.0);
            picture.Clear();
        } else if (where == 0 && screen) {
            canvas_.fi_Canvas = static_cast<std::int16_t>(fi_PumpRatesCanvas - 4);
            bottom = fi_HeaderHeight;
            top = bottom - fi_DatesHeight;
        } else if (where == 0) {
            bottom = canvas_.OutputY(LayoutSizes[4]);
            // On paper the dates fill the lower half of the header: for a size of 2 the strip runs
            // from 1 to 2.
            top = canvas_.OutputY(LayoutSizes[4] / 2);
        } else if (screen) {
            canvas_.fi_Canvas = fi_PumpRatesCanvas;
            bottom = fl_RatesHeight;
            top = bottom - fi_DatesHeight;
        } else {
            bottom = canvas_.OutputY(LayoutSizes[6]);
            top = bottom - canvas_.MyTextHeight("X");
        }
        if (where == 1) canvas_.PlotTextAtXYDev("Date:", fl_ScheduleLeft, Nearest((top + bottom) / 2.0), kBlack, -6);
        // Called ahead of the loop, which reads fi_Interval and fs_Interval for its columns and
        // labels.
        SetScheduleColumnInterval();
        canvas_.SetCanvasDefaults();
        canvas_.PlotLineDev(fl_ScheduleLeft, top, fl_ScheduleLeft, bottom);
        const auto x = [this](double d) { return Nearest(DateScale.AnswerX(d)); };
        bool first = true;
        for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
            canvas_.SetDrawWidthPoints(0.8F);
            canvas_.SetFillStyle(1);
            canvas_.SetForeColor(kBlack);
            const double d = gains_.PeriodDate(p);
            if (!IsPeriodStart(d)) continue;
            const std::int32_t xd = x(d);
            // A period that starts where the diagram ends has no column: a
            // window ending at midnight touches its end day, whose label would
            // stand past the diagram (on paper over the next column's heading).
            if (xd >= fl_ScheduleRight) break;
            // The window can open in the middle of a week or month, leaving a part column before
            // the first start. It is labelled with the period it belongs to: if the first weekly
            // column starts on 8 March, the part before it reads "1 Mar". Day columns need no such
            // label.
            if (first && fi_Interval != 0) {
                const double before = DateAdd(fs_Interval, -1, d);
                const char* pattern = fi_Interval == 1 ? "d mmm" : (fi_Interval == 2 ? "mmm" : "yyyy");
                canvas_.DrawTextXYDev(FormatDateTime(before, pattern), x(before), top, xd, bottom, 80, kBlack, false, 2,
                                      1, false);
            }
            const bool firstOfMonth = Day(d) == 1;
            switch (fi_Interval) {
                case 0: {
                    const std::int32_t x2 = x(d + 1);
                    // The weekend's shading goes down first, as the filled box would otherwise
                    // cover the day's line and number.
                    if (IsWeekend(d)) {
                        canvas_.SetFillColor(fl_DateHeaderColour);
                        canvas_.SetFillStyle(0);
                        canvas_.SetDrawStyle(0);
                        canvas_.PlotBoxDev(xd, top, x2, bottom);
                    }
                    canvas_.SetForeColor(firstOfMonth ? kRed : kBlack);
                    canvas_.PlotLineDev(xd, top, xd, bottom);
                    canvas_.DrawTextXYDev(FormatDateTime(d, "d"), xd, top, x2, bottom, 80, kBlack, false, 2, 1, false,
                                          FormatDateTime(d, "dddd, d mmm yyyy"), 1, 0);
                    break;
                }
                case 1: {
                    canvas_.SetForeColor(firstOfMonth ? kRed : kBlack);
                    canvas_.PlotLineDev(xd, top, xd, bottom);
                    // One minute short of seven days, so the range in the tip ends on the week's
                    // last day and not on the first day of the next week.
                    const double end = d + 7 - 1.0 / 1440;
                    canvas_.DrawTextXYDev(FormatDateTime(d, "d mmm"), xd, top, x(end), bottom, 80, kBlack, false, 3, 1,
                                          false, FormatDateRangeWithDay(d, end, 1), 1, 0);
                    break;
                }
                case 2:
                    canvas_.PlotLineDev(xd, top, xd, bottom);
                    // Thirty days serve only as the width for centring the month's name; the
                    // column lines themselves stand at the real period starts.
                    canvas_.DrawTextXYDev(FormatDateTime(d, "mmm"), xd, top, x(d + 30), bottom, 80, kBlack, false, 2, 1,
                                          false, FormatDateTime(d, "dddd, d mmm yyyy"), 1, 0);
                    break;
                default: break;
            }
            // Reached only for a period that starts a column, so periods skipped above do not use
            // up the label for the part column.
            first = false;
        }
        // The frame is drawn after the columns, so that weekend shading does not cover its edges.
        canvas_.SetCanvasDefaults();
        canvas_.PlotLineDev(fl_ScheduleRight, top, fl_ScheduleRight, bottom);
        canvas_.PlotLineDev(fl_ScheduleLeft, top, fl_ScheduleRight, top);
        canvas_.PlotLineDev(fl_ScheduleLeft, bottom, fl_ScheduleRight, bottom);
    });
    FormTrace("/PlotScheduleDates()", TraceExit);
}

// Uses the same periods and the same IsPeriodStart test as the dated header, which keeps the grid
// lines under the header's columns. It is the row's first layer, so everything else lies over it.
void ScheduleWindowLogic::PPPlotGrid(std::int32_t y1, std::int32_t y2) {
    if (!options_.ShowGrid()) return;
    RunStep(canvas_.errorReport, "PPPlotGrid", [&] {
        canvas_.SetCanvasDefaults();
        canvas_.SetDrawWidthPoints(0.5F);
        for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
            const double d = gains_.PeriodDate(p);
            if (!IsPeriodStart(d)) continue;
            canvas_.SetForeColor(kBlack);
            if (fi_Interval == 0) {
                const int day = Weekday(d);
                // With day columns, the lines at the start of Saturday (7) and of Monday (2) bound
                // the weekend. The month's first day is tested afterwards, so its red wins when
                // both apply.
                if (day == 7 || day == 2) canvas_.SetForeColor(fl_DateHeaderColour);
                if (Day(d) == 1) canvas_.SetForeColor(kRed);
            }
            const std::int32_t x = Nearest(DateScale.AnswerX(d));
            canvas_.PlotLineDev(x, y1, x, y2);
        }
    });
}

}  // namespace terva
