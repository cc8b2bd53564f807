// The allocation report's blocks: a farm's or group's header with the
// column headings, each site's rows, the totals rows with the delivery-rate
// plot, and the units note.
#include <algorithm>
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

// The colour packs its three parts as low byte, middle byte and high byte: 196, 255 and 196 give a
// pale green. PrintHeadings puts it behind the date headings that fall on a weekend.
constexpr draw::Rgb kWeekend = 196 + 255 * 256 + 196 * 65536;
// The headings' and the legend's words.
constexpr std::int32_t kSiteHeadingText = 50134;
// PrintEndOfReport also uses 50134 and 50135 as plain numbers, so renumbering either text means
// changing it there too.
constexpr std::int32_t kRainLegendText = 50135;
constexpr std::int32_t kDueHeadingText = 50311;
constexpr std::int32_t kFullHeadingText = 50312;
constexpr std::int32_t kCountHeadingText = 50313;
constexpr std::int32_t kTotalsForText = 50314;
constexpr std::int32_t kIrrigationLegendText = 50315;
constexpr std::int32_t kWeekBeginText = 50316;
constexpr std::int32_t kBeginText = 50317;
constexpr std::int32_t kInIntervalsText = 50318;

}  // namespace

// A step of one day needs no heading, as each column then stands for a single date. A step of 7
// gets the week wording, and other steps, such as 14, get the general one.
std::string AllocationReport::LabelHeading(double deltaDate) {
    if (deltaDate == 1) return {};
    return GetLanguageText(deltaDate == 7 ? kWeekBeginText : kBeginText);
}

// The "0" in the pattern keeps a digit for an empty count: 0 becomes "[0]" and 1234 becomes
// "[1,234]".
std::string AllocationReport::BracketedCount(long count) { return "[" + Format(Variant(count), "#,##0") + "]"; }

// Zero and negative rates give an empty text, and so does a NaN, because the test is written as a
// negated "greater than". The pattern forces one decimal but no leading zero: 1234.56 gives
// "1,234.6" and 0.5 gives ".5". The unit follows only while unitLabelsOn_ is set, as
// PrintEndOfReport does for its maximum.
std::string AllocationReport::FormatRateValue(double rate) const {
    if (!(rate > 0)) return {};
    std::string text = Format(Variant(rate), "#,###.0");
    if (unitLabelsOn_) text += RateUnit();
    return text;
}

// The rates are the farm's irrigation unit a day, whatever the pump rate's
// own unit: every rate is captioned with the unit it is in.
std::string AllocationReport::RateUnit() const { return s_.FarmIrrLabel + GetLanguageText(50138); }

// Gives the plot style whose colour fills a row's label cell. Drip changes only the irrigation
// rows, and delivered rain has the same style in both report types. Delivered irrigation, for
// example, is 13 in a historical report, 78 with drip, and 82 or 84 otherwise. Rows without a
// style of their own get 0.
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
        // Stays true for output other than the web, where no file is opened here. With
        // HTMLFileMode 1 each farm opens its own output, which DoFarmGroupFooter closes again.
        bool pageOpen = true;
        if (s_.OutputMode == OutputWeb) {
            farmSkipped_ = false;
            if (s_.HTMLFileMode == 1) pageOpen = HTMLOutputOpen();
            const long sites = src_.BigLoopGrowerSiteCount();
            // The web canvas is sized before anything is drawn on it, so the height is worked out
            // ahead from the site count. Each block height used here has to match what the block
            // really takes up, or the last rows run off the canvas.
            netHeight_ = growerHeaderHeight_ + detailBlockHeight_ * static_cast<float>(sites) + totalsBlockHeight_ +
                         notesHeight_;
            // An inch has 1440 twips and 2.54 cm, which makes about 567 twips per cm. The added
            // 0.1 cm leaves a little room at the right and bottom edges for the outer rules.
            const double twipsPerCm = 1440 / 2.54;
            dev_->ResizeTwips((netWidth_ + 0.1) * twipsPerCm, (netHeight_ + 0.1) * twipsPerCm);
            dev_->SetScaleMode(draw::ScaleCentimetres);
            dev_->Clear();
            WebBlockGuides(sites);
            blockY_ = 0;
        }
        // PrintNewPage runs even when the web output did not open. The headings are drawn only
        // when both steps succeeded.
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
        // A step that isn't negative gets a blank where a minus sign would stand, so 7 becomes "
        // 7". With the blank added when the line is joined, two blanks come before the number.
        if (s_.DeltaDate >= 0) delta = " " + delta;
        PrintHeaderItem(FormatPeriod(s_.FromDate, s_.ToDate) + ", " + GetLanguageText(kInIntervalsText) + " " + delta +
                            " " + GetLanguageText(50147),
                        0, 10, true);
        MoveDown(14);
        // blockY_ moves down as the headings are written. Their top is kept so that the vertical
        // lines at the end can span the full heading height.
        headingTop_ = blockY_;
        DrawRuleFromColumn(lineWidths_[2], 0);
        align_ = 0;
        dev_->SetFontSize(fontSize_);
        dev_->SetFontBold(true);
        OutputColumnItem(GetLanguageText(kSiteHeadingText), siteColumn_);
        dev_->SetFontBold(false);
        align_ = 1;
        const float keptLine = lineHeight_;
        // Narrow columns have their texts turned and need more height. With a line of 0.4 cm the
        // headings take 1.0 cm when narrowed and 0.8 cm otherwise.
        const float headingHeight = narrowed_ ? 2.5F * lineHeight_ : 2 * lineHeight_;
        if (s_.ReportType == Historical) {
            // The label column is three characters wide: its heading takes
            // the room of the site column beside it, on the headings' last
            // line next to the dates it names, written across.
            const float top = blockY_;
            // Moves to the last line of the heading block: with lines of 0.4 in a block of 0.8,
            // down by 0.4. This has to happen while lineHeight_ is still that of a single line,
            // and blockY_ is put back afterwards for the cells that follow.
            blockY_ += headingHeight - lineHeight_;
            dev_->SetFontSize(fontSize_);
            OutputItem(LabelHeading(s_.DeltaDate), Column(siteColumn_).Left, Column(labelColumn_).Right);
            blockY_ = top;
        }
        // Turned text is allowed from here up to the last date heading. The label heading above
        // and the total and count headings below are written with it off.
        rotateNarrowText_ = narrowed_;
        if (s_.ReportType != Historical) {
            OutputColumnItem(GetLanguageText(kDueHeadingText), dueColumn_);
            OutputColumnItem("DWU", dwuColumn_);
            OutputColumnItem(GetLanguageText(kFullHeadingText), fullColumn_);
        }
        lineHeight_ = headingHeight;
        align_ = 0;
        double date = s_.FromDate;
        for (int i = 1; i <= s_.NColumns; ++i) {
            // Weekday counts from Sunday as 1 to Saturday as 7. With a step of 7 days all columns
            // fall on the same weekday, so either every heading is tinted or none is.
            const int weekday = Weekday(date);
            const bool weekend = weekday == 1 || weekday == 7;
            dev_->SetFillStyle(weekend ? 0 : 1);
            if (weekend) dev_->SetFillColor(kWeekend);
            OutputColumnItem(FormatDateTime(date, s_.ColumnDateFormat), i);
            date += s_.DeltaDate;
        }
        rotateNarrowText_ = false;
        // Fill style 1 is transparent. Without this, a last column on a weekend would leave its
        // tint switched on for the cells that follow.
        dev_->SetFillStyle(1);
        lineHeight_ = keptLine;
        dev_->SetFontBold(false);
        align_ = 2;
        OutputItem(GetLanguageText(50136), Column(totalColumn_).Left, Column(totalColumn_).Right);
        OutputItem(GetLanguageText(kCountHeadingText), Column(countColumn_).Left, Column(countColumn_).Right);
        blockY_ += headingHeight;
        DrawColumnsRule(lineWidths_[2]);
        dev_->SetDrawStyle(0);
        const float strong = lineWidths_[2];
        DrawVerticalLine(Column(siteColumn_).Left, headingTop_, blockY_, strong);
        DrawVerticalLine(Column(1).Left, headingTop_, blockY_, strong);
        // The loop stops one short of the last date column, whose right edge gets the strong line
        // that closes the date area.
        for (int i = 1; i < s_.NColumns; ++i) DrawVerticalLine(Column(i).Right, headingTop_, blockY_, thinLineWidth_);
        DrawVerticalLine(Column(s_.NColumns).Right, headingTop_, blockY_, strong);
        DrawVerticalLine(Column(totalColumn_).Right, headingTop_, blockY_, thinLineWidth_);
        DrawVerticalLine(Column(lastColumn_).Right, headingTop_, blockY_, strong);
    });
    return true;
}

// --- Name and label cells -------------------------------------------------------------------

void AllocationReport::PrintSiteNameCell() {
    // Every row of a site calls this, so the name appears beside whichever ticked row comes first.
    // DoAllocation clears the flag for each site.
    if (siteNamePrinted_) return;
    align_ = 0;
    dev_->SetFontBold(true);
    const float kept = lineHeight_;
    const float keptSize = fontSize_;
    // The cell is given the height of the whole site block, so that a long name can wrap down
    // beside all the rows.
    lineHeight_ = detailBlockHeight_;
    const std::string name = src_.SiteName();
    // A word wider than the column would be broken inside ("Riverbe"): the
    // name gets a smaller font instead.
    dev_->SetFontSize(fontSize_);
    double widest = 0;
    for (std::size_t at = 0; at < name.size();) {
        // Cuts the name at its blanks. After the last word find gives npos, which min turns into
        // the length: "North Field" yields 0 to 5, then 6 to 11, and at becomes 12, which ends the
        // loop. An empty name has no words and keeps its font size.
        const std::size_t end = std::min(name.find(' ', at), name.size());
        widest = std::max(widest, dev_->TextWidth(name.substr(at, end - at)));
        at = end + 1;
    }
    const double room = Column(siteColumn_).Right - Column(siteColumn_).Left -
                        2 * dev_->ScaleX(static_cast<float>(5 * padX_), draw::ScalePixels, draw::ScaleCentimetres);
    // The font shrinks in proportion and is rounded down to a half point, but not below 4. At size
    // 8, with a word 3.5 cm wide and 3 cm of room, 2 * 8 * 3 / 3.5 is 13.7, cut to 13, which gives
    // 6.5. A column without room keeps the normal size.
    if (widest > room && room > 0)
        fontSize_ = std::max(4.0F, std::floor(static_cast<float>(2 * fontSize_ * room / widest)) / 2);
    OutputColumnItem(name, siteColumn_);
    // fontSize_ is shared by the cells written later, so the smaller size must not outlast this
    // name.
    fontSize_ = keptSize;
    lineHeight_ = kept;
    siteNamePrinted_ = true;
    dev_->SetFontBold(false);
    align_ = 1;
}

void AllocationReport::PrintTotalsNameCell() {
    if (totalsNamePrinted_) return;
    align_ = 0;
    dev_->SetFontBold(true);
    // The name wraps over the rows of its group (irrigation, or rain when
    // no irrigation row is ticked), above the rate plot's own caption.
    const float kept = lineHeight_;
    int rows = 1;
    if (s_.ReportType == Historical) {
        // Rows 0 to 2 are the irrigation group and rows 4 to 6 the rain group. With rows 0 and 2
        // ticked the name gets two lines; with only row 5 ticked it gets one. The max keeps a
        // single line when nothing in either group is ticked.
        const bool irrigation = Ticked(0) || Ticked(1) || Ticked(2);
        const int first = irrigation ? 0 : 4;
        rows = std::max(1, int{Ticked(first)} + int{Ticked(first + 1)} + int{Ticked(first + 2)});
    }
    lineHeight_ = kept * static_cast<float>(rows);
    if (s_.ReportType == Historical) {
        OutputColumnItem(GetLanguageText(kTotalsForText) + " " + FarmName(), siteColumn_);
    } else {
        // The totals row leaves its due, DWU and %Full cells empty: the
        // name runs on over them, whole on its one line.
        dev_->SetFontSize(fontSize_);
        const int pad = padX_;
        // Matches the fivefold side padding that PrintSiteNameCell reckons with for this column,
        // so that the totals name lines up with the site names above.
        padX_ = 5 * pad;
        OutputItem(GetLanguageText(kTotalsForText) + " " + FarmName(), Column(siteColumn_).Left,
                   Column(spacerColumn_).Right);
        padX_ = pad;
    }
    lineHeight_ = kept;
    totalsNamePrinted_ = true;
    dev_->SetFontBold(false);
    align_ = 1;
}

// The label is filled with the colour of the row's plot style, which makes it the key to the
// plotted amounts. Fill and alignment are put back, because callers go on writing cells straight
// afterwards.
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
        // Marks the rows that follow as a site's, not the farm totals'; DoFarmGroupFooter sets the
        // flag the other way.
        s_.InFarmRows = false;
        siteNamePrinted_ = false;
        // When the block can't be placed, the site ends here: its amounts are neither allocated
        // nor printed.
        if (!CheckBlockWillFit(detailBlockHeight_)) return;
        if (s_.ReportType != Historical) {
            // The rules first: the bar's label is then written clear of them.
            DrawRowVerticalLines();
            m_.AllocatePrediction();
            PrintSitePredictionRow();
            return;
        }
        m_.AllocateHistorical();
        if (Ticked(0)) PrintSiteIrrigationRow(0);
        if (Ticked(1)) PrintSiteIrrigationRow(1);
        if (Ticked(2)) PrintSiteEfficiencyRow(1, 0);
        // Rows 3 and 7 hold no text and take up room only in plot mode 1. The name cell is asked
        // for here too, in case none of the rows above was ticked.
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

// Leaves an empty row of the given kind's height, with its vertical lines. lineHeight_ is lent
// that height until the position has moved on, then goes back to the normal line.
void AllocationReport::ReservedRow(int kind) {
    const float kept = lineHeight_;
    lineHeight_ = RowHeight(kind);
    DrawRowVerticalLines();
    NextRow();
    lineHeight_ = kept;
}

void AllocationReport::PrintSiteIrrigationRow(int row) { PrintValueRow(row, row, IrrigationValues, false); }

void AllocationReport::PrintSiteRainRow(int row) { PrintValueRow(row, row, RainValues, false); }

void AllocationReport::PrintSiteEfficiencyRow(int row, int base) { PrintValueRow(row, base, EfficiencyValues, false); }

// A row of a site's or a totals block: its lines, the block's name cell,
// the row's label, the date cells, the total and the count. The site rows'
// date cells wait for the allocation at exact dates to draw the amounts.
void AllocationReport::PrintValueRow(int row, int base, RowValues kind, bool totals) {
    const auto r = static_cast<std::size_t>(row), b = static_cast<std::size_t>(base);
    const auto& values = totals ? s_.FarmValues : s_.SiteValues;
    const auto& sums = totals ? s_.FarmTotals : s_.SiteTotals;
    // The partner counts only for efficiencies, where it comes from the base row. The other kinds
    // are called with base equal to row and ignore it.
    const auto text = [&](const Amount& amount, const Amount& partner) {
        switch (kind) {
            case IrrigationValues: return m_.FormatValue(amount);
            case RainValues: return m_.FormatRainValue(amount);
            default: return m_.Efficiency(amount, partner);
        }
    };
    DrawRowVerticalLines();
    if (totals) {
        PrintTotalsNameCell();
    } else {
        PrintSiteNameCell();
    }
    if (kind == EfficiencyValues) {
        align_ = 1;
        // Takes the last character of the row's code, so a code ending in "I" is labelled "I%".
        // The code must not be empty, or substr throws.
        OutputColumnItem(s_.RowCodes[r].substr(s_.RowCodes[r].size() - 1) + "%", labelColumn_);
    } else {
        PrintRowLabelCell(row);
    }
    align_ = 1;
    // Totals rows always show their figures. A site's row shows them only in plot mode 0 or for
    // drip; otherwise its date cells stay free for the plotted amounts. Columns count from 1.
    if (totals || s_.PlotMode == 0 || s_.Drip) {
        for (int i = 1; i <= s_.NColumns; ++i) {
            const auto c = static_cast<std::size_t>(i);
            OutputColumnItem(text(values[r][c], values[b][c]), i);
        }
    }
    // An efficiency here is taken from the two sums, not averaged over the columns. With 10 and 30
    // delivered and 9 and 15 effective, it compares 24 with 40, which is 60%, where the mean of
    // 90% and 50% would be 70%.
    OutputColumnItem(text(sums[r], sums[b]), totalColumn_);
    std::string count;
    // The number of irrigations stands on a site's delivered row only, but on both irrigation rows
    // of the totals. Efficiencies and the totals' rain show a dash, and a site's rain rows stay
    // blank.
    if (kind == IrrigationValues) {
        if (totals || row == DeliveredIrrigation) count = BracketedCount(totals ? s_.FarmNumIrri : s_.NumIrri);
    } else if (totals || kind == EfficiencyValues) {
        count = "-";
    }
    OutputColumnItem(count, countColumn_);
    NextRow();
}

void AllocationReport::PrintSitePredictionRow() {
    PrintSiteNameCell();
    align_ = 1;
    // A schedule date of 0 means no date is due, and the cell stays empty instead of showing the
    // day that number stands for.
    OutputColumnItem(s_.ScheduleDate > 0 ? FormatDateTime(s_.ScheduleDate, s_.DueDateFormat) : std::string(),
                     dueColumn_);
    OutputColumnItem(m_.FormatDWU(s_.ScheduleDWU), dwuColumn_);
    // Measures how far the current amount lies between refill and full. With refill 40, full 80
    // and a current amount of 60, it compares 20 with 40, which is 50%.
    OutputColumnItem(m_.Efficiency(Amount{s_.CrntAmt - s_.Refill}, Amount{s_.Full - s_.Refill}), fullColumn_);
    if (s_.PlotMode == 0)
        for (int i = 1; i <= s_.NColumns; ++i)
            OutputColumnItem(m_.FormatValue(s_.SiteValues[0][static_cast<std::size_t>(i)]), i);
    OutputColumnItem(m_.FormatValue(s_.SiteTotals[0]), totalColumn_);
    OutputColumnItem(BracketedCount(s_.NumIrri), countColumn_);
    // The gauge belongs to this row, so it is plotted before NextRow moves the position on.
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
        // Cleared for each farm before the rate plot, so that the units note can't show the
        // maximum of an earlier farm as this one's.
        maxRateFresh_ = false;
        if (!CheckBlockWillFit(totalsBlockHeight_)) return false;
        if (s_.ReportType == Historical) {
            if (Ticked(0)) PrintTotalsIrrigationRow(0);
            if (Ticked(1)) PrintTotalsIrrigationRow(1);
            if (Ticked(2)) PrintTotalsEfficiencyRow(1, 0);
            // The rate plot stands between the irrigation and the rain rows, so the order of these
            // calls is the order on the page.
            if (Ticked(8)) PlotDeliveryRates();
            if (Ticked(4)) PrintTotalsRainRow(2);
            if (Ticked(5)) PrintTotalsRainRow(3);
            if (Ticked(6)) PrintTotalsEfficiencyRow(3, 2);
            DrawRuleFromColumn(lineWidths_[4], 0);
        } else {
            PrintTotalsPredictionRow();
            if (Ticked(8)) PlotDeliveryRates();
        }
        // The note has to come before the canvas is saved or the page ended, since it is drawn on
        // the same surface.
        PrintEndOfReport();
        if (s_.OutputMode == OutputWeb) {
            HTMLSaveCanvas();
            if (s_.HTMLFileMode == 1) HTMLOutputClose();
            return true;
        }
        // PreviewDone is read before EndPage is called, so the flag records the state in which the
        // footer ended the page.
        footerClosedPage_ = !s_.PreviewDone;
        EndPage();
        return true;
    });
}

void AllocationReport::PrintTotalsIrrigationRow(int row) { PrintValueRow(row, row, IrrigationValues, true); }

void AllocationReport::PrintTotalsRainRow(int row) { PrintValueRow(row, row, RainValues, true); }

void AllocationReport::PrintTotalsEfficiencyRow(int row, int base) { PrintValueRow(row, base, EfficiencyValues, true); }

// Fills only the name and the date cells, from row 0 of the farm's values, the same row the sites'
// predictions use. The total and count cells stay empty.
void AllocationReport::PrintTotalsPredictionRow() {
    DrawRowVerticalLines();
    PrintTotalsNameCell();
    align_ = 1;
    for (int i = 1; i <= s_.NColumns; ++i)
        OutputColumnItem(m_.FormatValue(s_.FarmValues[0][static_cast<std::size_t>(i)]), i);
    NextRow();
}

// --- Units note ---------------------------------------------------------------------------------------

void AllocationReport::PrintEndOfReport() {
    if (!c_.Option2[9]) return;
    // Held off while the note is printed, including the check that it fits, and switched on again
    // at the end whichever way the body was left.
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
        on(GetLanguageText(kRainLegendText) + " ", true);
        PlotLegendSymbol(true, false);
        PlotLegendSymbol(true, true);
        on(" " + GetLanguageText(kIrrigationLegendText) + " ", true);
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
        // The same text as RateUnit builds, so the note names the unit that captioned rates carry.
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
                // Makes FormatRateValue add the unit to the maximum. It is switched off straight
                // after, so that other rates keep their plain form.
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
    // Repeated outside the guarded body, in case that broke off between switching the unit labels
    // on and off.
    unitLabelsOn_ = false;
    headingsAfterBreak_ = true;
}

}  // namespace terva::allocation
