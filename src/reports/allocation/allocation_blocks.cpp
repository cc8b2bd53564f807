// The allocation report's blocks: a farm's or group's header with the
// column headings, each site's rows, the totals rows with the delivery-rate
// plot, and the units note.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/device.h"
#include "draw/styles/plot_styles.h"
#include "reports/allocation/allocation_report.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva::allocation {

namespace {

constexpr draw::Rgb kWeekend = 196 + 255 * 256 + 196 * 65536;

}  // namespace

std::string AllocationReport::LabelHeading(double deltaDate) {
    if (deltaDate == 1) return {};
    if (deltaDate == 7) return "week begin";
    return "begin";
}

std::string AllocationReport::BracketedCount(long count) { return "[" + Format(Variant(count), "#,##0") + "]"; }

std::string AllocationReport::FormatRateValue(double rate) const {
    if (!(rate > 0)) return {};
    std::string text = Format(Variant(rate), "#,###.0");
    if (unitLabelsOn_) text += UnitLabelCompound(17);
    return text;
}

int AllocationReport::RowStyleNumber(int row) const {
    const bool historical = s_.ReportType == Historical;
    switch (row) {
        case DeliveredIrrigation: return historical ? (s_.Drip ? 78 : 13) : (s_.Drip ? 84 : 82);
        case EffectiveIrrigation: return historical ? (s_.Drip ? 77 : 12) : (s_.Drip ? 83 : 81);
        case DeliveredRain: return 11;
        case EffectiveRain: return historical ? 10 : 79;
        default: return 0;
    }
}

// --- Header -------------------------------------------------------------------------

bool AllocationReport::DoFarmGroupHeader() {
    Trace("DoFarmGroupHeader():START", 1);
    bool ok = Guarded("FAllocation:DoFarmGroupHeader", false, [&] {
        m_.ResetFarm();
        bool pageOpen = true;
        if (s_.OutputMode == OutputWeb) {
            farmSkipped_ = false;
            if (s_.HTMLFileMode == 1) pageOpen = HTMLOutputOpen();
            const long sites = src_.BigLoopGrowerSiteCount();
            netHeight_ = growerHeaderHeight_ + detailBlockHeight_ * static_cast<float>(sites) + totalsBlockHeight_ + notesHeight_;
            const double twipsPerCm = 1440 / 2.54;
            dev_->ResizeTwips((netWidth_ + 0.1) * twipsPerCm, (netHeight_ + 0.1) * twipsPerCm);
            dev_->SetScaleMode(draw::ScaleCentimetres);
            dev_->Clear();
            WebBlockGuides(sites);
            blockY_ = 0;
        }
        const bool page = PrintNewPage();
        return page && pageOpen && PrintHeadings();
    });
    Trace("/DoFarmGroupHeader()", 2);
    return ok;
}

bool AllocationReport::PrintHeadings() {
    Guarded("FAllocation:PrintHeadings", [&] {
        InitialiseGraphics();
        MoveDown(2);
        std::string delta = Format(Variant(s_.DeltaDate));
        if (s_.DeltaDate >= 0) delta = " " + delta;
        PrintHeaderItem(FormatPeriod(s_.FromDate, s_.ToDate) + ", in " + delta + " " + GetLanguageText(50147), 0, 10, true);
        MoveDown(14);
        headingTop_ = blockY_;
        DrawRuleFromColumn(lineWidths_[2], 0);
        align_ = 0;
        dev_->SetFontSize(fontSize_);
        dev_->SetFontBold(true);
        OutputColumnItem("Site", siteColumn_);
        dev_->SetFontBold(false);
        align_ = 1;
        const float keptLine = lineHeight_;
        const float headingHeight = narrowed_ ? 2.5F * lineHeight_ : 2 * lineHeight_;
        rotateNarrowText_ = narrowed_;
        if (s_.ReportType == Historical) {
            OutputColumnItem(LabelHeading(s_.DeltaDate), labelColumn_);
        } else {
            OutputColumnItem("Due", dueColumn_);
            OutputColumnItem("DWU", dwuColumn_);
            OutputColumnItem("%Full", fullColumn_);
        }
        lineHeight_ = headingHeight;
        align_ = 0;
        double date = s_.FromDate;
        for (int i = 1; i <= s_.NColumns; ++i) {
            const int weekday = Weekday(date);
            const bool weekend = weekday == 1 || weekday == 7;
            dev_->SetFillStyle(weekend ? 0 : 1);
            if (weekend) dev_->SetFillColor(kWeekend);
            OutputColumnItem(FormatDateTime(date, s_.ColumnDateFormat), i);
            date += s_.DeltaDate;
        }
        rotateNarrowText_ = false;
        dev_->SetFillStyle(1);
        lineHeight_ = keptLine;
        dev_->SetFontBold(false);
        align_ = 2;
        OutputItem(GetLanguageText(50136), Column(totalColumn_).Left, Column(totalColumn_).Right);
        OutputItem("Count", Column(countColumn_).Left, Column(countColumn_).Right);
        blockY_ += headingHeight;
        DrawColumnsRule(lineWidths_[2]);
        dev_->SetDrawStyle(0);
        const float strong = lineWidths_[2];
        DrawVerticalLine(Column(siteColumn_).Left, headingTop_, blockY_, strong);
        DrawVerticalLine(Column(1).Left, headingTop_, blockY_, strong);
        for (int i = 1; i < s_.NColumns; ++i) DrawVerticalLine(Column(i).Right, headingTop_, blockY_, thinLineWidth_);
        DrawVerticalLine(Column(s_.NColumns).Right, headingTop_, blockY_, strong);
        DrawVerticalLine(Column(totalColumn_).Right, headingTop_, blockY_, thinLineWidth_);
        DrawVerticalLine(Column(lastColumn_).Right, headingTop_, blockY_, strong);
    });
    return true;
}

// --- Name and label cells -------------------------------------------------------------------

void AllocationReport::PrintSiteNameCell() {
    if (siteNamePrinted_) return;
    align_ = 0;
    dev_->SetFontBold(true);
    const float kept = lineHeight_;
    lineHeight_ = detailBlockHeight_;
    OutputColumnItem(src_.SiteName(), siteColumn_);
    lineHeight_ = kept;
    siteNamePrinted_ = true;
    dev_->SetFontBold(false);
    align_ = 1;
}

void AllocationReport::PrintTotalsNameCell() {
    if (totalsNamePrinted_) return;
    align_ = 0;
    dev_->SetFontBold(true);
    OutputColumnItem("Totals for " + FarmName(), siteColumn_);
    totalsNamePrinted_ = true;
    dev_->SetFontBold(false);
    align_ = 1;
}

void AllocationReport::PrintRowLabelCell(int row) {
    const draw::Rgb keptColour = dev_->FillColor();
    const std::int16_t keptStyle = dev_->FillStyle();
    const int keptAlign = align_;
    dev_->SetFillColor(PlotStyles().GetStyleColour(RowStyleNumber(row)));
    dev_->SetFillStyle(0);
    align_ = 1;
    OutputColumnItem(s_.RowCodes[static_cast<std::size_t>(row)], labelColumn_);
    dev_->SetFillColor(keptColour);
    dev_->SetFillStyle(keptStyle);
    align_ = keptAlign;
}

// --- Site rows ---------------------------------------------------------------------------------

void AllocationReport::DoAllocation() {
    Guarded("FAllocation:DoAllocation", [&] {
        m_.GetSiteInformationAndInitialise();
        s_.InFarmRows = false;
        siteNamePrinted_ = false;
        if (!CheckBlockWillFit(detailBlockHeight_)) return;
        if (s_.ReportType != Historical) {
            m_.AllocatePrediction();
            DrawRowVerticalLines();
            PrintSitePredictionRow();
            return;
        }
        m_.AllocateHistorical();
        if (Ticked(0)) PrintSiteIrrigationRow(0);
        if (Ticked(1)) PrintSiteIrrigationRow(1);
        if (Ticked(2)) PrintSiteEfficiencyRow(1, 0);
        if (Ticked(3) && s_.PlotMode == 1) {
            PrintSiteNameCell();
            ReservedRow(3);
        }
        if (Ticked(4)) PrintSiteRainRow(2);
        if (Ticked(5)) PrintSiteRainRow(3);
        if (Ticked(6)) PrintSiteEfficiencyRow(3, 2);
        if (Ticked(7) && s_.PlotMode == 1) ReservedRow(7);
        DrawRuleFromColumn(lineWidths_[1], 0);
    });
}

void AllocationReport::ReservedRow(int kind) {
    const float kept = lineHeight_;
    lineHeight_ = RowHeight(kind);
    DrawRowVerticalLines();
    NextRow();
    lineHeight_ = kept;
}

void AllocationReport::PrintSiteIrrigationRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    DrawRowVerticalLines();
    PrintSiteNameCell();
    PrintRowLabelCell(row);
    align_ = 1;
    if (s_.PlotMode == 0)
        for (int i = 1; i <= s_.NColumns; ++i) OutputColumnItem(m_.FormatValue(s_.SiteValues[r][static_cast<std::size_t>(i)]), i);
    OutputColumnItem(m_.FormatValue(s_.SiteTotals[r]), totalColumn_);
    OutputColumnItem(row == 0 ? BracketedCount(s_.NumIrri) : std::string(), countColumn_);
    NextRow();
}

void AllocationReport::PrintSiteRainRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    DrawRowVerticalLines();
    PrintSiteNameCell();
    PrintRowLabelCell(row);
    align_ = 1;
    if (s_.PlotMode == 0)
        for (int i = 1; i <= s_.NColumns; ++i) OutputColumnItem(m_.FormatRainValue(s_.SiteValues[r][static_cast<std::size_t>(i)]), i);
    OutputColumnItem(m_.FormatRainValue(s_.SiteTotals[r]), totalColumn_);
    NextRow();
}

void AllocationReport::PrintSiteEfficiencyRow(int row, int base) {
    const auto r = static_cast<std::size_t>(row), b = static_cast<std::size_t>(base);
    DrawRowVerticalLines();
    PrintSiteNameCell();
    align_ = 1;
    OutputColumnItem(s_.RowCodes[r].substr(s_.RowCodes[r].size() - 1) + "%", labelColumn_);
    if (s_.PlotMode == 0) {
        for (int i = 1; i <= s_.NColumns; ++i) {
            const auto c = static_cast<std::size_t>(i);
            OutputColumnItem(m_.Efficiency(s_.SiteValues[r][c], s_.SiteValues[b][c]), i);
        }
    }
    OutputColumnItem(m_.Efficiency(s_.SiteTotals[r], s_.SiteTotals[b]), totalColumn_);
    OutputColumnItem("-", countColumn_);
    NextRow();
}

void AllocationReport::PrintSitePredictionRow() {
    PrintSiteNameCell();
    align_ = 1;
    OutputColumnItem(s_.ScheduleDate > 0 ? FormatDateTime(s_.ScheduleDate, s_.DueDateFormat) : std::string(), dueColumn_);
    OutputColumnItem(m_.FormatDWU(s_.ScheduleDWU), dwuColumn_);
    OutputColumnItem(m_.Efficiency(Amount{s_.CrntAmt - s_.Refill}, Amount{s_.Full - s_.Refill}), fullColumn_);
    if (s_.PlotMode == 0)
        for (int i = 1; i <= s_.NColumns; ++i) OutputColumnItem(m_.FormatValue(s_.SiteValues[0][static_cast<std::size_t>(i)]), i);
    OutputColumnItem(m_.FormatValue(s_.SiteTotals[0]), totalColumn_);
    OutputColumnItem(BracketedCount(s_.NumIrri), countColumn_);
    PlotGauge(s_.CrntDate);
    NextRow();
}

// --- Totals block ---------------------------------------------------------------------------------

bool AllocationReport::DoFarmGroupFooter() {
    Trace("DoFarmGroupFooter():CurrentY=" + Format(Variant(static_cast<double>(blockY_))), 4);
    return Guarded("FAllocation:DoFarmGroupFooter", false, [&] {
        InitialiseGraphics();
        DrawColumnsRule(lineWidths_[4]);
        s_.InFarmRows = true;
        totalsNamePrinted_ = false;
        maxRateFresh_ = false;
        if (!CheckBlockWillFit(totalsBlockHeight_)) return false;
        if (s_.ReportType == Historical) {
            if (Ticked(0)) PrintTotalsIrrigationRow(0);
            if (Ticked(1)) PrintTotalsIrrigationRow(1);
            if (Ticked(2)) PrintTotalsEfficiencyRow(1, 0);
            if (Ticked(8)) PlotDeliveryRates();
            if (Ticked(4)) PrintTotalsRainRow(2);
            if (Ticked(5)) PrintTotalsRainRow(3);
            if (Ticked(6)) PrintTotalsEfficiencyRow(3, 2);
            DrawRuleFromColumn(lineWidths_[4], 0);
        } else {
            PrintTotalsPredictionRow();
            if (Ticked(8)) PlotDeliveryRates();
        }
        PrintEndOfReport();
        if (s_.OutputMode == OutputWeb) {
            HTMLSaveCanvas();
            if (s_.HTMLFileMode == 1) HTMLOutputClose();
            return true;
        }
        EndPage();
        return true;
    });
}

void AllocationReport::PrintTotalsIrrigationRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    DrawRowVerticalLines();
    PrintTotalsNameCell();
    PrintRowLabelCell(row);
    align_ = 1;
    for (int i = 1; i <= s_.NColumns; ++i) OutputColumnItem(m_.FormatValue(s_.FarmValues[r][static_cast<std::size_t>(i)]), i);
    OutputColumnItem(m_.FormatValue(s_.FarmTotals[r]), totalColumn_);
    OutputColumnItem(BracketedCount(s_.FarmNumIrri), countColumn_);
    NextRow();
}

void AllocationReport::PrintTotalsRainRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    DrawRowVerticalLines();
    PrintTotalsNameCell();
    PrintRowLabelCell(row);
    align_ = 1;
    for (int i = 1; i <= s_.NColumns; ++i) OutputColumnItem(m_.FormatRainValue(s_.FarmValues[r][static_cast<std::size_t>(i)]), i);
    OutputColumnItem(m_.FormatRainValue(s_.FarmTotals[r]), totalColumn_);
    OutputColumnItem("-", countColumn_);
    NextRow();
}

void AllocationReport::PrintTotalsEfficiencyRow(int row, int base) {
    const auto r = static_cast<std::size_t>(row), b = static_cast<std::size_t>(base);
    DrawRowVerticalLines();
    PrintTotalsNameCell();
    align_ = 1;
    OutputColumnItem(s_.RowCodes[r].substr(s_.RowCodes[r].size() - 1) + "%", labelColumn_);
    for (int i = 1; i <= s_.NColumns; ++i) {
        const auto c = static_cast<std::size_t>(i);
        OutputColumnItem(m_.Efficiency(s_.FarmValues[r][c], s_.FarmValues[b][c]), i);
    }
    OutputColumnItem(m_.Efficiency(s_.FarmTotals[r], s_.FarmTotals[b]), totalColumn_);
    OutputColumnItem("-", countColumn_);
    NextRow();
}

void AllocationReport::PrintTotalsPredictionRow() {
    DrawRowVerticalLines();
    PrintTotalsNameCell();
    align_ = 1;
    for (int i = 1; i <= s_.NColumns; ++i) OutputColumnItem(m_.FormatValue(s_.FarmValues[0][static_cast<std::size_t>(i)]), i);
    NextRow();
}

// --- Units note ---------------------------------------------------------------------------------------

void AllocationReport::PrintEndOfReport() {
    if (!c_.Option2[9]) return;
    headingsAfterBreak_ = false;
    Guarded("FAllocation:PrintEndOfReport", [&] {
        if (!CheckBlockWillFit(notesHeight_)) return;
        MoveDown(4);
        constexpr float kSize = 8;
        const auto left = [&](const std::string& text, bool bold) { PrintHeaderItem(text, 0, kSize, bold); };
        const auto on = [&](const std::string& text, bool bold) { PrintHeaderItem(text, 3, kSize, bold); };
        if (s_.ReportType != Historical) {
            left(GetLanguageText(50139) + " " + GetLanguageText(50133) + " ", false);
            on(s_.ScheduleName, true);
            MoveDown(10);
        }
        on("Rain ", true);
        PlotLegendSymbol(true, false);
        PlotLegendSymbol(true, true);
        on(" Irrigation ", true);
        PlotLegendSymbol(false, false);
        PlotLegendSymbol(false, true);
        MoveDown(10);
        left(GetLanguageText(50134) + " - " + GetLanguageText(50139) + ": ", false);
        on(s_.SiteIrrLabel, true);
        on("  " + GetLanguageText(50135) + ": ", false);
        on(s_.SiteRainLabel, true);
        MoveDown(10);
        left(GetLanguageText(50132) + " - " + GetLanguageText(50139) + ": ", false);
        on(s_.FarmIrrLabel, true);
        on(" " + GetLanguageText(50137) + ": ", false);
        on(s_.FarmIrrLabel + GetLanguageText(50138), true);
        on(" " + GetLanguageText(50135) + ": ", false);
        on(s_.FarmRainLabel, true);
        MoveDown(10);
        left(GetLanguageText(50140), false);
        const bool rateLine = (s_.ReportType != Historical && Ticked(8)) || (s_.ReportType == Historical && Ticked(3));
        if (rateLine) {
            MoveDown(10);
            // Without the rate row of this block there is no maximum of
            // its own to show: the line says so instead of an older figure.
            if (!maxRateFresh_) {
                left(GetLanguageText(50142) + ": -", false);
            } else {
                unitLabelsOn_ = true;
                left(GetLanguageText(50142) + ": ", false);
                on(FormatRateValue(s_.MaxTotalRate), true);
                on("  -> ", false);
                on(FormatDateTime(maxTotalRateTime_, "General Date"), true);
                unitLabelsOn_ = false;
            }
            MoveDown(10);
        }
    });
    unitLabelsOn_ = false;
    headingsAfterBreak_ = true;
}

}  // namespace terva::allocation
