// The totals block under the rows: delivered volume per period, the total
// pumping rate over time against the pump limit, the dates and the legend.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "runtime/units/units.h"
#include "schedule/schedule_window.h"

namespace terva {

namespace {

constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kRed = 255;

std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

// A falling rate's peak, where its label would go.
struct RatePeak {
    float rate;
    std::int32_t x, y;
};

struct RateBars {
    std::vector<draw::RectI> bars;
    std::vector<RatePeak> peaks;
};

// The summed rate between events as bars from the zero line, red, and the
// peaks where the rate falls (only with labelPeaks). A peak's label stays
// inside the strip, its foot no higher than labelFloor.
template <typename ToX, typename ToY>
RateBars DrawRateBars(ScheduleCanvas& canvas, CGains& gains, const ToX& x, const ToY& y, std::int32_t y0,
                      std::int32_t labelFloor, bool labelPeaks) {
    RateBars drawn;
    const auto bar = [&](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        canvas.PlotBoxDev(left, top, right, bottom);
        drawn.bars.push_back({left, top, right + 1, bottom});
    };
    // Events at one pixel make boxes of no width there, one over the
    // other: one box as tall as all of them draws the same pixels.
    std::optional<std::array<std::int32_t, 3>> column;  // x, top, bottom
    const auto drawColumn = [&] {
        if (!column) return;
        canvas.SetForeColor(kRed);
        bar((*column)[0], (*column)[1], (*column)[0], (*column)[2]);
        column.reset();
    };
    if (gains.NumGains() < 1) return drawn;
    float prev = static_cast<float>(gains.NetRate(1));
    for (std::int32_t i = 2; i <= gains.NumGains(); ++i) {
        canvas.SetForeColor(kRed);
        const float cur = static_cast<float>(gains.NetRate(i));
        const std::int32_t yRate = y(prev);
        const std::int32_t from = x(gains.tDate(i - 1)), to = x(gains.tDate(i));
        const std::int32_t boxTop = std::min(yRate, y0), boxBottom = std::max(yRate, y0);
        if (from != to) {
            drawColumn();
            bar(from, boxTop, to, boxBottom);
        } else if (column && (*column)[0] == from) {
            (*column)[1] = std::min((*column)[1], boxTop);
            (*column)[2] = std::max((*column)[2], boxBottom);
        } else {
            drawColumn();
            column = {from, boxTop, boxBottom};
        }
        if (prev > 0.1F && prev > cur && labelPeaks) drawn.peaks.push_back({prev, to, std::max(yRate, labelFloor)});
        prev = cur;
    }
    drawColumn();
    return drawn;
}

// The peaks' rate labels. Many sites stopping near one moment would print
// their rates over one another: a label that would overlap one already
// drawn is left out (the status line tells the rate under the pointer).
class RateLabels {
public:
    // A label is one line of the one font: its height is the same for
    // every rate. Thousands of sites give thousands of peaks, most beside
    // or under a label already drawn. A label is no narrower than its
    // digits, each at least the narrowest digit less a pixel of
    // rounding: where a box that wide centred on the peak overlaps a
    // label drawn, the label's own box, which holds it, does too. So
    // most peaks are left out before their text is made or measured,
    // and a text is measured once a drawing.
    explicit RateLabels(ScheduleCanvas& canvas) : canvas_(canvas), height_(canvas.MyTextHeight("0")) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            const std::int32_t width = canvas_.MyTextWidth(std::string_view(&digit, 1));
            narrowest_ = digit == '0' ? width : std::min(narrowest_, width);
        }
        narrowest_ = std::max(narrowest_, 0);
    }

    std::int32_t Height() const { return height_; }

    void Draw(const RatePeak& peak) {
        const std::optional<Candidate> label = LabelAt(peak.rate, peak.x, peak.y);
        if (!label || !canvas_.PlotTextAtXYDev(label->text, peak.x, peak.y, kBlack, 8, {}, label->leastWidth)) return;
        const std::int32_t width = WidthOf(label->text), left = peak.x - width / 2;
        labelled_.push_back({left, peak.y - height_, left + width, peak.y});
    }

private:
    struct Candidate {
        std::string text;
        std::int32_t leastWidth;  // of the text's own box, which is a pixel narrower
    };

    bool Overlaps(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
        for (const auto& b : labelled_) {
            if (left < b[2] && b[0] < right && top < b[3] && b[1] < bottom) return true;
        }
        return false;
    }

    bool CoveredAt(std::int32_t width, std::int32_t lx, std::int32_t top, std::int32_t bottom) const {
        const std::int32_t left = lx - width / 2;
        return Overlaps(left, top, left + width, bottom);
    }

    std::int32_t WidthOf(const std::string& text) {
        auto known = widths_.find(text);
        if (known == widths_.end()) known = widths_.emplace(text, canvas_.MyTextWidth(text)).first;
        return known->second;
    }

    // Nor is a label wider than its characters' own widths side by side
    // with a pixel of rounding each: where a box that wide lies on no
    // label drawn, neither does the label, unmeasured. Each character is
    // measured once a drawing.
    std::optional<std::int32_t> WidestOf(const std::string& text) {
        std::int32_t sum = 1;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (code >= charWidths_.size()) return std::nullopt;
            std::int32_t& w = charWidths_[code];
            if (w == 0) w = canvas_.MyTextWidth(std::string_view(&c, 1));
            sum += w + 1;
        }
        return sum;
    }

    std::optional<Candidate> LabelAt(float rate, std::int32_t lx, std::int32_t ly) {
        const std::int32_t labelTop = ly - height_;
        if (CoveredAt(narrowest_, lx, labelTop, ly)) return std::nullopt;
        std::string text = FormatRate(rate, false);
        const auto digits = static_cast<std::int32_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
        if (digits > 1 && CoveredAt(std::max(narrowest_, digits * (narrowest_ - 1)), lx, labelTop, ly))
            return std::nullopt;
        const std::optional<std::int32_t> widest = WidestOf(text);
        if (!widest || CoveredAt(*widest, lx, labelTop, ly)) {
            const std::int32_t width = WidthOf(text);
            const std::int32_t left = lx - width / 2, right = left + width;
            if (Overlaps(left, labelTop, right, ly)) return std::nullopt;
        }
        // The box's own width, a pixel under the text's, each digit at
        // least the narrowest less a pixel of rounding.
        return Candidate{std::move(text), std::max(0, digits * (narrowest_ - 2))};
    }

    ScheduleCanvas& canvas_;
    std::int32_t height_;
    std::int32_t narrowest_ = 0;
    std::vector<std::array<std::int32_t, 4>> labelled_;
    std::unordered_map<std::string, std::int32_t> widths_;
    std::array<std::int32_t, 128> charWidths_{};
};

}  // namespace

void ScheduleWindowLogic::PlotTotals() {
    if (fi_ScheduleColumn <= 0) return;
    RunStep(canvas_.errorReport, "PlotTotals", [&] {
        const bool screen = canvas_.fi_Destination == kOutputScreen;
        if (screen) {
            view_.Pane(4).Clear();
            view_.Pane(5).Clear();
            OutputFixedColumnDragLine(4);
            OutputFixedColumnDragLine(5);
        }
        gains_.CalculateGrandTotals();
        if (canvas_.fi_Destination == kOutputWeb) return;
        PlotScheduleTotals(0);
        PlotScheduleRates();
        PlotScheduleDates(1);
        PlotLegend();
        if (screen) {
            OutputTotalsDragLines();
        } else {
            canvas_.PageY += PaperTotalsHeight();
        }
    });
}

void ScheduleWindowLogic::PlotScheduleTotals(std::int16_t gainType) {
    RunStep(canvas_.errorReport, "PlotScheduleTotals", [&] {
        canvas_.SetCanvasDefaults();
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        const bool web = canvas_.fi_Destination == kOutputWeb;
        const bool screen = canvas_.fi_Destination == kOutputScreen;
        if (screen) {
            canvas_.fi_Canvas = fi_PumpRatesCanvas;
            top = 4;
            bottom = 4 + fi_HalfCm;
        } else if (web) {
            canvas_.fi_Canvas = 6;
            draw::Device& picture = view_.Pane(6);
            picture.ResizeTwips(fl_ScheduleWidth * 15.0, fi_HalfCm * 15.0);
            picture.Clear();
            bottom = fi_HalfCm;
        } else {
            const float line = canvas_.ScaleYDev(static_cast<float>(canvas_.MyTextHeight("X")), draw::ScalePixels,
                                                 draw::ScaleCentimetres);
            // Under the thick rule that opens the totals, not through it.
            top = canvas_.OutputY(PaperTotalsRuleClearance());
            bottom = canvas_.OutputY(line + PaperTotalsRuleClearance());
            canvas_.SetForeColor(kBlack);
            canvas_.SetDrawWidthPoints(3);
            PrintHorizontalLine(0);
        }
        const std::int32_t middle = (top + bottom) / 2;
        canvas_.PlotTextAtXYDev("Totals (" + UnitLabel(13) + "/" + fs_IntervalName + "):", fl_ScheduleLeft, middle,
                                kBlack, -6);
        {
            const ClipScope clip(web ? nullptr : canvas_.DeviceAt(canvas_.fi_Canvas), fl_ScheduleLeft, top,
                                 fl_ScheduleRight, bottom, canvas_.errorReport);
            canvas_.SetForeColor(kBlack);
            canvas_.SetDrawWidthPoints(0.8F);
            const auto x = [this](double d) { return Nearest(DateScale.AnswerX(d)); };
            const auto cell = [&](double from, double to) {
                const double volume = gains_.PeriodVolumeByDates(gainType, from, to);
                const std::string text = FormatVolume(volume, false);
                // On a page or a picture a day is narrow: a figure wider
                // than its day takes a smaller font rather than lose its ends.
                float percent = 80;
                if (!screen) {
                    const std::int32_t room = x(to) - x(from) - 4;
                    for (; percent > 50; percent -= 5) {
                        if (!canvas_.CreateFont(percent, 0, false)) break;
                        const std::int32_t width = canvas_.MyTextWidth(text);
                        canvas_.RestoreOldFont();
                        if (width <= room) break;
                    }
                }
                canvas_.DrawTextXYDev(text, x(from), top, x(to), bottom, percent, kBlack, false, 2, 1, false);
                canvas_.PlotLineDev(x(from), top, x(from), bottom);
            };
            bool drawn = false;
            const double first = gains_.PeriodDate(1);
            for (std::int16_t i = 1; i <= gains_.PeriodsCount(); ++i) {
                const double d = gains_.PeriodDate(i);
                if (!IsPeriodStart(d)) continue;
                // The part-period before the first period start.
                if (i > 1 && !drawn) cell(first, d);
                cell(d, DateAdd(fs_Interval, 1, d));
                drawn = true;
            }
        }
        canvas_.PlotLineDev(fl_ScheduleRight, top, fl_ScheduleRight, bottom);
        canvas_.PlotLineDev(fl_ScheduleLeft, top, fl_ScheduleRight, top);
        canvas_.PlotLineDev(fl_ScheduleLeft, bottom, fl_ScheduleRight, bottom);
        const std::string total = "Total= " + FormatVolume(gains_.TotalVolume(), true);
        if (canvas_.fi_Destination == kOutputScreen || web) {
            canvas_.PlotTextAtXYDev(total, fl_ScheduleRight, middle, kBlack, -2);
        } else {
            // Right of the diagram the page has only the last column's
            // width: the grand total opens the totals line at the margin.
            canvas_.PlotTextAtXYDev(total, canvas_.OutputX(0), middle, kBlack, -2);
        }
    });
}

// Where the rates strip goes on the destination; false when it has no room.
bool ScheduleWindowLogic::RatesStrip(bool web, std::int32_t& top, std::int32_t& bottom) {
    if (canvas_.fi_Destination == kOutputScreen) {
        canvas_.fi_Canvas = fi_PumpRatesCanvas;
        top = fi_HalfCm + 4;
        bottom = fl_RatesHeight - fi_HalfCm;
    } else if (web) {
        canvas_.fi_Canvas = 6;
        draw::Device& picture = view_.Pane(6);
        picture.ResizeTwips(fl_ScheduleWidth * 15.0, fl_RatesHeight * 15.0);
        picture.Clear();
        top = 4;
        bottom = fl_RatesHeight;
    } else {
        const float line =
            canvas_.ScaleYDev(static_cast<float>(canvas_.MyTextHeight("X")), draw::ScalePixels, draw::ScaleCentimetres);
        top = canvas_.OutputY(line + PaperTotalsRuleClearance());
        bottom = canvas_.OutputY(LayoutSizes[6] - 2 * line);
    }
    if (bottom < top) {
        FormTrace("--no space", 4);
        return false;
    }
    return true;
}

// The strip's scale, its ticks and their rates, and its caption.
void ScheduleWindowLogic::PlotRatesScale(std::int32_t top, std::int32_t bottom, double limit, bool web) {
    const double topValue = RateToUser(gains_.MaxRate());
    const int steps =
        Nearest(canvas_.ScaleYDev(static_cast<float>(bottom - top), draw::ScalePixels, draw::ScaleCentimetres) / 0.5);
    double maximum = 0, minimum = 0, step = 0;
    SetReasonableScale(0, topValue, steps, maximum, minimum, step);
    if (maximum == 0) {
        // No irrigation: the one tick falls on the pump limit.
        maximum = RateToUser(2 * limit);
        step = maximum / 2;
    }
    if (!(maximum > 0)) maximum = 10;
    RatesScale.SetOriginalScale(fd_ScheduleStartDate, ConvertRate(maximum), fd_ScheduleEndDate, ConvertRate(0));
    // The tallest bar leaves a line above it for its label, which
    // would otherwise stand on the bar itself.
    const bool labelledPeaks = gains_.NumGains() >= 2 && ShowLabel(0);
    const std::int32_t headroom =
        labelledPeaks && bottom - top > 3 * canvas_.MyTextHeight("0") ? canvas_.MyTextHeight("0") : 0;
    RatesScale.SetAnswerScale(fl_ScheduleLeft, top + headroom, fl_ScheduleRight, bottom, "PumpRate");
    const std::int32_t w = canvas_.CmToPixelsX(0.1F);
    const std::int32_t labelX = web ? fl_ScheduleLeft + w : fl_ScheduleLeft;
    const std::int16_t labelAlign = web ? -2 : -6;
    std::int32_t widest = 0;
    if (step > 0) {
        // A little slack so the last tick below the top is not lost to rounding.
        for (double v = step; v <= maximum - step + step * 1e-9; v += step) {
            const std::int32_t y = Nearest(RateToY(ConvertRate(v)));
            const std::string label = FormatRate(ConvertRate(v), false);
            canvas_.PlotTextAtXYDev(label, labelX, y, kBlack, labelAlign);
            canvas_.PlotLineDev(fl_ScheduleLeft, y, fl_ScheduleLeft + w, y);
            widest = std::max(widest, canvas_.MyTextWidth(" " + label));
        }
    }
    canvas_.SetForeColor(kBlack);
    // The strip's scale: the rates the sites pump together, not the pump's limit.
    canvas_.PlotTextAtXYDev("Pumping rate " + UnitLabelCompound(17), fl_ScheduleLeft - widest, (top + bottom) / 2,
                            kBlack, -6);
}

void ScheduleWindowLogic::PlotScheduleRates() {
    FormTrace("PlotScheduleRates():destination=" + std::to_string(canvas_.fi_Destination), TraceStart);
    RunStep(canvas_.errorReport, "PlotScheduleRates", [&] {
        gains_.SortGains();
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        const bool web = canvas_.fi_Destination == kOutputWeb;
        const bool page = canvas_.fi_Destination == kOutputPreview || canvas_.fi_Destination == kOutputPrinter;
        if (!RatesStrip(web, top, bottom)) return;
        // A page's and a picture's labels go over the grid, the bars and the
        // limit line, each on paper of its own; the screen's as they come.
        const bool holdLabels = canvas_.fi_Destination != kOutputScreen;
        if (holdLabels) canvas_.HoldLabels();
        PPPlotGrid(top, bottom);
        const double limit = options_.GetValue(0);
        PlotRatesScale(top, bottom, limit, web);
        canvas_.SetForeColor(kRed);
        canvas_.SetFillStyle(0);
        canvas_.SetFillColor(kRed);
        canvas_.SetDrawWidthPoints(0.8F);
        RateLabels labels(canvas_);
        // The bars first, then the labels of their peaks where they lie on
        // no bar: a peak's label drawn with its bar stood on the bars after it.
        const RateBars drawn = DrawRateBars(
            canvas_, gains_, [this](double d) { return Nearest(DateScale.AnswerX(d)); },
            [this](double rate) { return Nearest(RateToY(rate)); }, Nearest(RateToY(ConvertRate(0))),
            top + labels.Height(), ShowLabel(0));
        {
            const LabelsApart apart(canvas_, {fl_ScheduleLeft, top, fl_ScheduleRight, bottom});
            for (const draw::RectI& b : drawn.bars) canvas_.AddLabelObstacle(b);
            for (const RatePeak& peak : drawn.peaks) labels.Draw(peak);
        }
        canvas_.RefreshPanes();
        PlotRatesLimitAndFrame(top, bottom, limit, page);
        if (holdLabels) canvas_.DrawHeldLabels();
    });
    FormTrace("/PlotScheduleRates()", TraceExit);
}

void ScheduleWindowLogic::PlotRatesLimitAndFrame(std::int32_t top, std::int32_t bottom, double limit, bool page) {
    canvas_.SetForeColor(kRed);
    canvas_.SetDrawWidthPoints(1);
    canvas_.SetDrawStyle(0);
    const std::int32_t yLimit = Nearest(RateToY(limit));
    canvas_.PlotLineDev(fl_ScheduleLeft, yLimit, fl_ScheduleRight, yLimit);
    if (page) canvas_.PlotTextAtXYDev(StrText(limit), fl_ScheduleRight, bottom, kBlack, -1);
    canvas_.SetCanvasDefaults();
    canvas_.PlotLineDev(fl_ScheduleLeft, top, fl_ScheduleRight, top);
    canvas_.PlotLineDev(fl_ScheduleRight, top, fl_ScheduleRight, bottom);
    canvas_.PlotLineDev(fl_ScheduleLeft, bottom, fl_ScheduleRight, bottom);
    canvas_.PlotLineDev(fl_ScheduleLeft, top, fl_ScheduleLeft, bottom);
}

float ScheduleWindowLogic::PaperTotalsRuleClearance() const {
    // Half the 3-point rule and a point under it.
    return 2.5F * 2.54F / 72;
}

void ScheduleWindowLogic::OutputTotalsDragLines() {
    for (int pane : {4, 5}) {
        RunStep(canvas_.errorReport, "OutputTotalsDragLines", [&] {
            const PaneBox box = PaneRect(pane);
            if (box.width <= 0 || box.height <= 0) return;
            canvas_.fi_Canvas = static_cast<std::int16_t>(pane);
            canvas_.SetCanvasDefaults();
            canvas_.SetForeColor(fl_HighlightColour);
            canvas_.SetDrawWidth(2);
            canvas_.PlotLineDev(0, box.height - 1, box.width, box.height - 1, "Change totals height", 21, 1);
        });
    }
}

void ScheduleWindowLogic::PrintHorizontalLine(float y) {
    // A rule's ends are cut square at the margins.
    canvas_.fl_PenEndCap = 512;
    canvas_.PlotLineDev(canvas_.OutputX(0), canvas_.OutputY(y), canvas_.PageRightPx, canvas_.OutputY(y), {}, 0, 1);
}

}  // namespace terva
