// What the allocation report draws at dates: texts and gain symbols of the
// historical report, the bar and gauge of the prediction, the legend
// symbols, turned text through a font of its own, and the farm's
// delivery-rate plot.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/device.h"
#include "draw/styles/plot_styles.h"
#include "options/graph_options.h"
#include "reports/allocation/allocation_report.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"

namespace terva::allocation {

namespace {

constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kWhite = 0xFFFFFF;
constexpr draw::Rgb kRed = 255;
constexpr draw::Rgb kGreen = 255 * 256;
constexpr draw::Rgb kBlue = 255 * 65536;
// The legend's and the rate graph's words.
constexpr std::int32_t kEffectiveWordText = 50319;
constexpr std::int32_t kDeliveredWordText = 50320;
constexpr std::int32_t kDeliveryRateText = 50321;
constexpr std::int32_t kRateOnText = 50322;

}  // namespace

float AllocationReport::ThinPixels() const { return static_cast<float>(PointsInPixels(thinLineWidth_)); }

// --- Texts and symbols at a date ------------------------------------------------------------

void AllocationReport::PlotText(const std::string& text, double date, int line) {
    Guarded("FAllocation:PlotText", [&] {
        if (date < s_.FromDate || date > s_.ToDate || dev_ == nullptr || s_.NColumns < 1) return;
        const auto centre = static_cast<float>(dateScale_.AnswerX(date));
        // The amount stays inside the column of its date, a point clear of
        // its rules' ink in whole pixels: the same gap in every column. A
        // date on a boundary opens the next column, as a gain without
        // length is counted there.
        const int column =
            std::clamp(static_cast<int>(std::floor((date - s_.FromDate) / s_.DeltaDate)) + 1, 1, s_.NColumns);
        const int gap = PointsInPixels(1);
        const float left = CmOfPixelX(RuleInk(Column(column).Left, DateRuleWidth(column - 1)).second + 1 + gap);
        const float right = CmOfPixelX(RuleInk(Column(column).Right, DateRuleWidth(column)).first - gap);
        const float keptSize = dev_->FontSize();
        auto width = static_cast<float>(dev_->TextWidth(text));
        float x = std::clamp(centre - width / 2, left, std::max(left, right - width));
        if (line >= 0 && static_cast<std::size_t>(line) < amountRuns_.size()) {
            // Gains a day or two apart would print their amounts into one
            // number ("942660"): the next starts a space after the last.
            // A date before the last one starts the row of another block.
            AmountRun& run = amountRuns_[static_cast<std::size_t>(line)];
            const bool sameRow = run.blockY == blockY_ && centre >= run.lastX;
            run.blockY = blockY_;
            run.lastX = centre;
            if (sameRow && run.right + static_cast<float>(dev_->TextWidth(" ")) > x)
                x = run.right + static_cast<float>(dev_->TextWidth(" "));
        }
        // What the column leaves takes the amount in a smaller font; an
        // amount with no room left in its column is not written, the
        // totals counting it.
        for (float size = keptSize; x + width > right && size > 5;) {
            size = std::max(5.0F, size - 0.5F);
            dev_->SetFontSize(size);
            width = static_cast<float>(dev_->TextWidth(text));
        }
        if (x + width > right + 1e-4F) {
            dev_->SetFontSize(keptSize);
            return;
        }
        if (line >= 0 && static_cast<std::size_t>(line) < amountRuns_.size())
            amountRuns_[static_cast<std::size_t>(line)].right = x + width;
        const float y = topMargin_ + blockY_ + RowOffset(line) + PointsToCmY(2);
        dev_->SetCurrentX(x);
        dev_->SetCurrentY(y);
        // Over the vertical lines the text keeps its own background.
        dev_->SetFontTransparent(!c_.Option2[8]);
        dev_->Print(text);
        dev_->SetFontTransparent(true);
        dev_->SetFontSize(keptSize);
    });
}

void AllocationReport::PlotGainSymbol(double start, double end, double date, double effective, double delivered,
                                      int line, bool rain) {
    Guarded("FAllocation:PlotGainSymbol", [&] {
        if (start < s_.FromDate || end > s_.ToDate || dev_ == nullptr) return;
        SaveDrawState();
        const float w = PointsToCmX(2);
        auto x1 = static_cast<float>(dateScale_.AnswerX(start));
        auto x2 = static_cast<float>(dateScale_.AnswerX(end));
        if (x2 - x1 < w) {
            const auto x = static_cast<float>(dateScale_.AnswerX(date));
            x1 = x - w;
            x2 = x + w;
        }
        const float y0 = topMargin_ + blockY_ + RowOffset(line) + RowHeight(line) - PointsToCmY(2);
        const float yDelivered = y0 - s_.SymbolScaleFactor * static_cast<float>(delivered);
        const float yEffective = y0 - s_.SymbolScaleFactor * static_cast<float>(effective);
        dev_->SetForeColor(kBlack);
        dev_->SetDrawStyle(0);
        dev_->SetFillStyle(0);
        dev_->SetDrawWidth(static_cast<std::int16_t>(ThinPixels()));
        const int deliveredStyle = RowStyleNumber(rain ? DeliveredRain : DeliveredIrrigation);
        const int effectiveStyle = RowStyleNumber(rain ? EffectiveRain : EffectiveIrrigation);
        const float shift = rain || !s_.Drip ? dev_->ScaleX(1, draw::ScalePixels, draw::ScaleCentimetres) : 0;
        const auto box = [&](bool isDelivered) {
            const float dx = isDelivered ? -shift : shift;
            dev_->SetFillColor(PlotStyles().GetStyleColour(isDelivered ? deliveredStyle : effectiveStyle));
            dev_->LineBox(x1 + dx, y0, x2 + dx, isDelivered ? yDelivered : yEffective, kBlack);
        };
        // The smaller box goes on top.
        const bool deliveredFirst = effective < delivered;
        box(deliveredFirst);
        box(!deliveredFirst);
        RestoreDrawState();
    });
}

bool AllocationReport::IsInReportPeriod(double start, double end) const {
    return end >= s_.FromDate && start <= s_.ToDate;
}

void AllocationReport::PlotIrrigationBar(double start, double end, double date, double amount) {
    PlotIrrigationBarDrawn(start, end, date, amount);
}

bool AllocationReport::PlotIrrigationBarDrawn(double start, double end, double date, double amount) {
    return Guarded("FAllocation:PlotIrrigationBar", false, [&] {
        if (!IsInReportPeriod(start, end) || dev_ == nullptr) return false;
        SaveDrawState();
        const double volume = src_.DisplayFactor(1) * s_.ScheduleDelivered;
        const float yT = topMargin_ + blockY_ + PointsToCmY(2);
        const float yB = yT + lineHeight_ - PointsToCmY(4);
        // Without a largest delivery the bar fills its band.
        const double top = s_.MaxDelivery > 0 ? 1.2 * s_.MaxDelivery : (volume > 0 ? volume : 1);
        barScale_.SetOriginalYScale(0, top);
        barScale_.SetAnswerYScale(yB, yT);
        dev_->SetDrawWidth(1);
        dev_->SetForeColor(kBlack);
        dev_->SetFillColor(PlotStyles().GetStyleColour(RowStyleNumber(DeliveredIrrigation)));
        dev_->SetFillStyle(0);
        const auto xs = static_cast<float>(dateScale_.AnswerX(start));
        const auto xe = static_cast<float>(dateScale_.AnswerX(end));
        const auto yV = static_cast<float>(barScale_.AnswerY(volume));
        dev_->LineBox(xs, yB, xe, yV, kBlack);
        const auto xd = static_cast<float>(dateScale_.AnswerX(date));
        dev_->SetForeColor(kRed);
        dev_->Line(xd, yB, xd, yV);
        dev_->SetForeColor(kBlack);
        // Written as the site column's amounts are: a volume summed from
        // hourly rates carries float dust ("1001.00000000008"). A bar of
        // nothing has no height to hold a label.
        if (amount > 0) {
            // A bar lower than its label would run its top edge through
            // the figures, and the column rules run through a label wider
            // than its column: the label stands on paper of its own.
            // Inside the bar's band, whatever the bar's height: low on a
            // short bar it would sit on the rule under the row.
            const std::string label = m_.FormatValue(Amount{amount});
            const float half = static_cast<float>(dev_->TextHeight(label)) / 2 + PointsToCmY(1);
            const float middle = std::clamp((yV + yB) / 2, std::min(yT + half, yB), std::max(yB - half, yT));
            PrintClearOfRules(label, (xs + xe) / 2, middle, 0);
        }
        RestoreDrawState();
        return true;
    });
}

// --- Gauge ------------------------------------------------------------------------------------------

float AllocationReport::GaugeY(double amount) const {
    const float base = topMargin_ + blockY_ + lineHeight_ - PointsToCmY(2);
    const double range = s_.Full - s_.Refill;
    // A site without a range between its points has no level to show:
    // the middle of the line keeps every coordinate on the page.
    if (range == 0 || !std::isfinite(range)) return base - (lineHeight_ - PointsToCmY(4)) / 2;
    const auto fraction = static_cast<float>((amount - s_.Refill) / range);
    const float height = s_.GaugeScaleMode == 1 ? static_cast<float>(range) * s_.SymbolScaleFactor : lineHeight_;
    return base - (height - PointsToCmY(4)) * fraction;
}

void AllocationReport::PlotGauge(double date) {
    Guarded("FAllocation:PlotGauge", [&] {
        if (date < s_.FromDate || date > s_.ToDate || dev_ == nullptr) return;
        if (s_.Full == s_.Refill) {
            Trace("PlotGauge: no gauge, Full = Refill = " + Format(Variant(s_.Full)), 4);
            return;
        }
        SaveDrawState();
        const float h = static_cast<float>(dev_->TextWidth("X")) / 4;
        const auto x = static_cast<float>(dateScale_.AnswerX(date));
        dev_->SetDrawWidth(static_cast<std::int16_t>(PointsInPixels(1)));
        dev_->SetForeColor(kBlack);
        dev_->SetFillStyle(0);
        dev_->SetFillColor(GOptions().Colour(4));
        dev_->LineBox(x - h, GaugeY(s_.Refill), x + h, GaugeY(s_.Full), kBlack);
        dev_->SetFillColor(GOptions().Colour(s_.CrntAmt >= s_.Refill ? 5 : 6));
        dev_->LineBox(x - h, GaugeY(s_.Refill), x + h, GaugeY(s_.CrntAmt), kBlack);
        dev_->SetDrawWidth(1);
        const auto mark = [&](double amount, draw::Rgb colour) {
            dev_->SetDrawWidth(static_cast<std::int16_t>(PointsInPixels(1)));
            dev_->SetForeColor(colour);
            dev_->Line(x - h, GaugeY(amount), x + h, GaugeY(amount));
        };
        if (s_.UpperAmt > 0 && std::fabs(s_.UpperAmt - s_.Full) > 1) mark(s_.UpperAmt, kGreen);
        if (s_.LowerAmt > 0 && std::fabs(s_.LowerAmt - s_.Refill) > 1) mark(s_.LowerAmt, kRed);
        RestoreDrawState();
    });
}

// --- Legend ----------------------------------------------------------------------------------------

void AllocationReport::PlotLegendSymbol(bool rain, bool effective) {
    Guarded("FAllocation:PlotLegendSymbol", [&] {
        SaveDrawState();
        const float y = dev_->CurrentY();
        dev_->SetForeColor(kBlack);
        dev_->SetFillStyle(0);
        dev_->SetDrawStyle(0);
        dev_->SetDrawWidth(static_cast<std::int16_t>(ThinPixels()));
        const std::string word = " " + GetLanguageText(effective ? kEffectiveWordText : kDeliveredWordText);
        const float x = dev_->CurrentX();
        dev_->Print(word);
        dev_->SetCurrentX(x + static_cast<float>(dev_->TextWidth(word)));
        dev_->SetCurrentY(y);
        float pixels = 4, factor = 0.9F;
        if (rain) {
            if (effective) factor = 0.8F;
        } else if (s_.Drip) {
            pixels = 8;
            factor = effective ? 0.3F : 0.5F;
        }
        const int style = RowStyleNumber(rain ? (effective ? EffectiveRain : DeliveredRain)
                                              : (effective ? EffectiveIrrigation : DeliveredIrrigation));
        const float w = dev_->ScaleX(pixels, draw::ScalePixels, draw::ScaleCentimetres);
        const float x1 = dev_->CurrentX() + w / 2, x2 = x1 + w;
        const float bottom = y + 0.75F * TextHeightX();
        const float top = bottom - factor * TextHeightX();
        dev_->SetFillColor(PlotStyles().GetStyleColour(style));
        dev_->LineBox(x1, bottom, x2, top, kBlack);
        dev_->SetCurrentX(x2 + w / 2);
        dev_->SetCurrentY(y);
        RestoreDrawState();
    });
}

// --- Text at a point ------------------------------------------------------------------------------------

void AllocationReport::PrintAtXY(const std::string& text, float x, float y, int position, float angle) {
    Guarded("FAllocation:PrintAtXY", [&] {
        if (text.empty()) return;
        if (!CreateFont(angle)) return;
        const float g = position < 0 ? 0.5F : 0;
        const int code = std::abs(position);
        float x0 = 0, y0 = 0;
        if (angle == 0) {
            const auto w = static_cast<float>(dev_->TextWidth(text) / 2);
            const auto h = static_cast<float>(dev_->TextHeight(text) / 2);
            x0 = x - w;
            y0 = y - h;
            if (code >= 1 && code <= 3) x0 = x + g * w;
            if (code >= 5 && code <= 7) x0 = x - 2 * w - g * w;
            if (code == 1 || code == 7 || code == 8) y0 = y - 2 * h - g * h;
            if (code >= 3 && code <= 5) y0 = y + g * h;
        } else {
            const auto t = static_cast<float>(dev_->TextHeight(text));
            const float e = TextHeightX() / 2;
            std::size_t chars = 0;
            for (unsigned char c : text) chars += (c & 0xC0) != 0x80 ? 1 : 0;
            const float length = 0.7F * static_cast<float>(chars) * t / 2;
            const float gap = g * 0.7F * t / 2;
            if (code == 0 || code == 4 || code == 8)
                x0 = x - e;
            else if (code >= 1 && code <= 3)
                x0 = x + g * e;
            else
                x0 = x - 2 * e - g * e;
            if (code == 0 || code == 2 || code == 6)
                y0 = y - length;
            else if (code == 1 || code == 7 || code == 8)
                y0 = y - gap;
            else
                y0 = y - length - gap;
        }
        dev_->TextOut(PixelsX(x0), PixelsY(y0), text);
        RestoreOldFont();
    });
}

void AllocationReport::PrintClearOfRules(const std::string& text, float x, float y, int position) {
    Guarded("FAllocation:PrintClearOfRules", [&] {
        if (text.empty()) return;
        // Where PrintAtXY puts the text, grown by the paper it keeps clear.
        const auto w = static_cast<float>(dev_->TextWidth(text)), h = static_cast<float>(dev_->TextHeight(text));
        float x0 = x - w / 2, y0 = y - h / 2;
        if (position >= 1 && position <= 3) x0 = x;
        if (position >= 5 && position <= 7) x0 = x - w;
        if (position == 1 || position == 7 || position == 8) y0 = y - h;
        const float gapX = PointsToCmX(2), gapY = PointsToCmY(1.5F);
        // Kept here, not in the one saved state a caller may hold.
        const std::int16_t width = dev_->DrawWidth(), style = dev_->DrawStyle(), fill = dev_->FillStyle();
        const draw::Rgb fillColour = dev_->FillColor();
        dev_->SetDrawWidth(1);
        dev_->SetDrawStyle(0);
        dev_->SetFillStyle(0);
        dev_->SetFillColor(kWhite);
        dev_->LineBox(x0 - gapX, y0 - gapY, x0 + w + gapX, y0 + h + gapY, kWhite);
        dev_->SetDrawWidth(width);
        dev_->SetDrawStyle(style);
        dev_->SetFillStyle(fill);
        dev_->SetFillColor(fillColour);
        const bool kept = dev_->FontTransparent();
        dev_->SetFontTransparent(true);
        PrintAtXY(text, x, y, position, 0);
        dev_->SetFontTransparent(kept);
    });
}

bool AllocationReport::CreateFont(float angle) {
    return Guarded("FAllocation:CreateFont", false, [&] {
        draw::FontSpec font;
        font.charHeightPx =
            static_cast<int>(std::lround(dev_->ScaleY(dev_->FontSize(), draw::ScalePoints, draw::ScalePixels)));
        font.escapementTenths = static_cast<int>(std::lround(angle * 10));
        font.weight = dev_->FontBold() ? 700 : 400;
        font.face = "Arial";
        dev_->SelectFont(font);
        ++oldFontDepth_;
        return true;
    });
}

void AllocationReport::RestoreOldFont() {
    Guarded("FAllocation:RestoreOldFont", [&] {
        if (oldFontDepth_ == 0) {
            ProcedureTraceL(8, "FAllocation", 3, "Assert:RestoreOldFont but fl_OldFont=0  !");
            return;
        }
        --oldFontDepth_;
        dev_->RestoreFont();
    });
}

void AllocationReport::PlotMarker(double /*amount*/, double date) {
    Guarded("FAllocation:PlotMarker", [&] {
        SaveDrawState();
        const auto x = static_cast<float>(dateScale_.AnswerX(date));
        dev_->SetForeColor(kBlue);
        dev_->SetDrawWidth(static_cast<std::int16_t>(PointsInPixels(1)));
        dev_->Line(x, topMargin_ + blockY_, x, topMargin_ + blockY_ + lineHeight_);
        RestoreDrawState();
    });
}

// --- Delivery rates ------------------------------------------------------------------------------------------

std::string AllocationReport::DeliveryRateText(double rate) const { return FormatRateValue(rate); }

void AllocationReport::PlotDeliveryRates() {
    Trace("PlotTotalDeliveryRates():CurrentY=" + Format(Variant(static_cast<double>(blockY_))), 4);
    const float kept = lineHeight_;
    Guarded("FAllocation:PlotDeliveryRates", [&] {
        m_.SortGains();
        lineHeight_ = kept * s_.HeightFactor[2];
        s_.InFarmRows = false;
        DrawRowVerticalLines();
        s_.InFarmRows = true;
        align_ = 0;
        double scaleMax = 0, scaleMin = 0, step = 0;
        SetReasonableScale(0, s_.MaxRate, 4, scaleMax, scaleMin, step);
        const float labelSize = PlotRateCaption(scaleMax);
        dev_->SetFontSize(fontSize_);
        const float top = topMargin_ + blockY_, bottom = top + lineHeight_;
        dateScale_.SetOriginalYScale(scaleMin, scaleMax);
        // Room over the tallest bar for the text of the highest rate, inside the plot.
        dateScale_.SetAnswerYScale(bottom - PointsToCmY(2),
                                   top + PointsToCmY(4) + static_cast<float>(dev_->TextHeight("X")));
        dev_->SetFontSize(labelSize);
        PlotDeliverRateAxis();
        dev_->SetFontSize(fontSize_);
        dev_->SetFillColor(PlotStyles().GetStyleColour(RowStyleNumber(DeliveredIrrigation)));
        dev_->SetForeColor(kBlack);
        dev_->SetFillStyle(0);
        dev_->SetDrawStyle(0);
        dev_->SetDrawWidth(static_cast<std::int16_t>(ThinPixels()));
        dev_->SetFontBold(false);
        dev_->SetFontTransparent(false);
        const auto& steps = s_.RateSteps;
        peakLabel_.reset();
        if (s_.RateStepCount >= 1) {
            float level = static_cast<float>(steps[1].StepSign * steps[1].StepRate);
            for (int i = 2; i <= s_.RateStepCount; ++i) {
                const RateStep& step1 = steps[static_cast<std::size_t>(i)];
                const float next = level + static_cast<float>(step1.StepSign * step1.StepRate);
                PlotTotalGainRectangle(steps[static_cast<std::size_t>(i) - 1].StepTime, step1.StepTime, level, i);
                level = next;
            }
        }
        // Over the boxes and the column rules, on paper of its own, and
        // before its point when after it it would run into the rule that
        // closes the dates.
        if (peakLabel_) {
            const float end = leftMargin_ + Column(s_.NColumns).Right - PointsToCmX(3);
            const bool before = peakLabel_->x + static_cast<float>(dev_->TextWidth(peakLabel_->text)) > end;
            PrintClearOfRules(peakLabel_->text, peakLabel_->x, peakLabel_->y, before ? 7 : 1);
        }
        peakLabel_.reset();
        s_.MaxTotalRate = s_.MaxRate;
        maxTotalRateTime_ = s_.MaxRateDate;
        // Without any delivery the 100 is the plot's scale, not a rate: the
        // note says there is none rather than 100 at 00:00:00.
        maxRateFresh_ = s_.MaxRateIndex > 0;
        InitialiseGraphics();
        blockY_ += lineHeight_;
        DrawRuleFromColumn(thinLineWidth_, 0);
    });
    lineHeight_ = kept;
    align_ = 0;
}

float AllocationReport::PlotRateCaption(double scaleMax) {
    // The axis's labels stand left of the first date, over the end of the
    // site column, and the caption keeps to the room they leave. On a page of
    // many dates that room is small: both take the largest size, down to the
    // smallest the page's amounts take, at which the caption fits there
    // whole, with the site names' padding or, failing that, a cell's own.
    // Labels wider still (a rate of six figures) leave it its column, and
    // those that would write over its lines are left out.
    constexpr float kSmallest = 5;
    const std::string caption = GetLanguageText(kDeliveryRateText) + "\r\n" + RateUnit();
    const float left = Column(siteColumn_).Left;
    const int pad = padX_;
    float size = fontSize_, right = Column(siteColumn_).Right;
    int padding = 5 * pad;
    for (bool found = false; !found;) {
        dev_->SetFontSize(size);
        const float labels = scaleMax > 0 ? static_cast<float>(dev_->TextWidth(Format(Variant(scaleMax), "#,###"))) : 0;
        // Labels start 1.25 of their width left of the axis. A point's gap
        // beside them first, then only the cell's padding.
        for (const auto& [gap, p] : {std::pair{2.0F, 5 * pad}, std::pair{2.0F, pad}, std::pair{0.0F, pad}}) {
            right = std::min(Column(siteColumn_).Right, Column(1).Left - 1.25F * labels - PointsToCmX(gap));
            padX_ = p;
            padding = p;
            if (right > left && TextFitsBox(caption, CellTextBox(left, right))) {
                found = true;
                break;
            }
        }
        if (found) break;
        // Nothing readable fits beside the labels: the caption has its column.
        if (size <= kSmallest) {
            right = Column(siteColumn_).Right;
            break;
        }
        size = std::max(kSmallest, size - 0.5F);
    }
    padX_ = padding;
    const draw::RectI box = CellTextBox(left, right);
    const draw::PointI needed = WrappedText(caption, box.right - box.left);
    rateCaptionInk_ = draw::RectI{box.left, box.top, box.left + needed.x, box.top + needed.y};
    OutputItem(caption, left, right);
    padX_ = pad;
    return size;
}

void AllocationReport::PlotDeliverRateAxis() {
    Guarded("FAllocation:PlotDeliverRateAxis", [&] {
        const double top = dateScale_.ProblemY2();
        if (!(top > 0)) return;
        dev_->SetForeColor(kBlack);
        dev_->SetDrawWidth(static_cast<std::int16_t>(ThinPixels()));
        const auto x = static_cast<float>(dateScale_.AnswerX(s_.FromDate));
        dev_->Line(x, static_cast<float>(dateScale_.AnswerY(top)), x, static_cast<float>(dateScale_.AnswerY(0)));
        const double step = GetScaleDelta();
        if (!(step > 0)) return;
        const float tick = PointsToCmX(3);
        // A fixed count of ticks: a tiny step cannot run for ever.
        for (int n = 1; n <= 1000; ++n) {
            const double value = dateScale_.ProblemY1() + n * step;
            if (value > top + step * 1e-9) break;
            const auto y = static_cast<float>(dateScale_.AnswerY(value));
            dev_->Line(x, y, x + tick, y);
            const std::string text = Format(Variant(value), "#,###");
            // Where PrintAtXY puts it: 1.25 of its width left, centred on y.
            const auto w = static_cast<float>(dev_->TextWidth(text)), h = static_cast<float>(dev_->TextHeight(text));
            const draw::RectI ink{PixelsX(x - 1.25F * w), PixelsY(y - h / 2), PixelsX(x - 0.25F * w),
                                  PixelsY(y + h / 2)};
            const draw::RectI& c = rateCaptionInk_;
            if (ink.left < c.right && c.left < ink.right && ink.top < c.bottom && c.top < ink.bottom) continue;
            PrintAtXY(text, x, y, -6, 0);
        }
    });
}

void AllocationReport::PlotTotalGainRectangle(double from, double to, double rate, int position) {
    Guarded("FAllocation:PlotTotalGainRectangle", [&] {
        if (from < s_.FromDate || to > s_.ToDate) return;
        // A stretch without any delivery has nothing to fill.
        if (!(rate > 0)) return;
        const auto x1 = static_cast<float>(dateScale_.AnswerX(from));
        const auto x2 = static_cast<float>(dateScale_.AnswerX(to));
        const auto y = static_cast<float>(dateScale_.AnswerY(rate));
        dev_->LineBox(x1, static_cast<float>(dateScale_.AnswerY(0)), x2, y, kBlack);
        if (position - 1 == s_.MaxRateIndex) {
            peakLabel_ = PointLabel{DeliveryRateText(rate) + " " + GetLanguageText(kRateOnText) + " " +
                                        FormatDateTime(s_.MaxRateDate, "d mmm"),
                                    x2, y};
        }
    });
}

}  // namespace terva::allocation
