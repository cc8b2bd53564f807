// The schedule as report pages: the diagram style (one row per site with
// the printer layout's cells), dates across and sites across, laid out in
// centimetres from the margins on the page picture of the preview.
#include <algorithm>
#include <cmath>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"
#include "formulas/evaluate.h"
#include "runtime/language/language.h"
#include "schedule/schedule_keep_site.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr std::int32_t kNoPrintingText = 12039;

constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kRed = 255;
constexpr int kGaugeOpCode = 36;
constexpr int kDiagramOpCode = 38;
constexpr int kIrrigationTypeOpCode = 49;
// An inch is 1440 twips and 2.54 cm, which gives 566.9, rounded here.
constexpr double kTwipsPerCm = 567;
// Each period or site of the summary styles takes a start and a quantity
// cell; the first and last columns are twice as wide.
constexpr float kSummaryCell = 1;
// The first column may grow beyond this in SizeSummaryCells; the Total column keeps it, and
// SummaryPerPage reserves it.
constexpr float kSummaryEdge = 2;
// A day down the sites-across style.
constexpr const char* kSummaryDay = "ddd, d mmm";

std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

}  // namespace

// Passing fi_ColumnCount as the number of fixed columns makes them run on from one origin, where
// the screen starts again at pane 1. PositionColumns begins from 0 on each call, so the left
// offset added afterwards does not pile up over several runs.
void ScheduleWindowLogic::PositionOutputColumns(draw::Device& surface, std::int32_t left) {
    // The output lays every column out from its width, as the screen does
    // for its panes: the loaded printer layout has no positions of its own.
    PositionColumns(Columns_, fi_ColumnCount, [&surface](float cm) {
        return Nearest(surface.ScaleX(cm, draw::ScaleCentimetres, draw::ScalePixels));
    });
    for (LayoutColumn& c : Columns_) {
        c.Left += left;
        c.Right += left;
        c.HomeLeft += left;
        c.HomeRight += left;
    }
}

// Readies the layout, surface and page measures, and answers true only when it reaches the end of
// the web or preview path. Each early return leaves the result false, and PrintReport then draws
// nothing.
bool ScheduleWindowLogic::OutputInitialise(int /*style*/, int destination) {
    FormTrace("OutputInitialise():destination=" + std::to_string(destination), TraceStart);
    bool result = false;
    RunStep(canvas_.errorReport, "OutputInitialise", [&] {
        result = false;
        fb_PreviewOutput = false;
        switch (destination) {
            case kOutputPreview:
                // This flag decides later whether finished pages are kept and the pane cleared
                // between them, so it is set for the preview alone.
                fb_PreviewOutput = true;
                canvas_.SetDevice(kPreviewPage, &view_.Pane(0));
                canvas_.fi_Canvas = kPreviewPage;
                fb_Previewing = true;
                for (int pane = 1; pane < kPaneCount; ++pane) view_.ShowPane(pane, false);
                break;
            case kOutputPrinter:
                canvas_.fi_Canvas = kPrinterCanvas;
                // The printer destination ends here with a message and a false result.
                MyMsgBox(GetLanguageText(kNoPrintingText), vbOKOnly);
                return;
            case kOutputWeb: canvas_.fi_Canvas = 6; break;
            default: MyMsgBox("Unknown destination=" + std::to_string(destination), vbOKOnly); return;
        }
        // The printer layout has to be loaded before the columns are positioned, because their
        // widths come from it.
        if (!LoadFromSPT(1)) return;
        draw::Device& surface = destination == kOutputWeb ? view_.Pane(6) : view_.Pane(0);
        // The web surface has no paper or margins: columns start at 0, and the path returns before
        // the page is measured.
        if (destination == kOutputWeb) {
            surface.SetScaleMode(draw::ScalePixels);
            PositionOutputColumns(surface, 0);
            LoadDisplayOptions();
            fi_HalfCm = Nearest(surface.ScaleY(0.5F, draw::ScaleCentimetres, draw::ScalePixels));
            fi_DatesHeight = fi_HalfCm;
            // A layout without a diagram still gives pages, without the footer rows.
            ScheduleControlInitialise();
            result = true;
            return;
        }
        canvas_.fn_LeftMargin = PrinterMargins[1];
        canvas_.fn_TopMargin = PrinterMargins[2];
        canvas_.PageY = 0;
        draw::Device& printer = PrinterKeeper().PrinterDevice();
        // Paper size comes from the printer device, even for a preview. A width of 11907 twips is
        // 21 cm, and with left and right margins of 1.5 cm it leaves 18 cm printable.
        PageWidthCm = static_cast<float>(printer.WidthTwips() / kTwipsPerCm);
        PageHeightCm = static_cast<float>(printer.HeightTwips() / kTwipsPerCm);
        PrintableWidthCm = PageWidthCm - PrinterMargins[1] - PrinterMargins[3];
        PrintableHeightCm = PageHeightCm - PrinterMargins[2] - PrinterMargins[4];
        surface.ResizeTwips(PageWidthCm * kTwipsPerCm, PageHeightCm * kTwipsPerCm);
        surface.SetScaleMode(draw::ScalePixels);
        surface.SetBackColor(0xFFFFFF);
        surface.Clear();
        SetPane(0, {0, 0, Nearest(surface.ScaleX(PageWidthCm, draw::ScaleCentimetres, draw::ScalePixels)),
                    Nearest(surface.ScaleY(PageHeightCm, draw::ScaleCentimetres, draw::ScalePixels))});
        // When several styles are run together the pages of the earlier ones stay, and the new
        // ones are added behind them.
        if (!keepPreviewPages_) previewPages_.clear();
        previewPageShown_ = 0;
        LoadDisplayOptions();
        LineHeightPx = canvas_.MyTextHeight("X");
        canvas_.TileRequired = false;
        canvas_.XOffset = 0;
        // Needed before PositionOutputColumns, which shifts the columns by it; PageRightPx is the
        // same margin plus the printable width.
        LeftMarginPx = canvas_.CmToPixelsX(PrinterMargins[1]);
        canvas_.PageRightPx = canvas_.CmToPixelsX(PrinterMargins[1] + PrintableWidthCm);
        PositionOutputColumns(surface, LeftMarginPx);
        fi_HalfCm = Nearest(surface.ScaleY(0.5F, draw::ScaleCentimetres, draw::ScalePixels));
        fi_DatesHeight = fi_HalfCm;
        ScheduleControlInitialise();
        result = true;
    });
    FormTrace("/OutputInitialise():" + TrueFalse(result), TraceExit);
    return result;
}

// Prints one style from first page to last. Style 0 is the diagram with a row per site, style 1
// has sites down and periods across, and style 2 has periods down and sites across. Rows advance
// canvas_.PageY, and PrintNewPageIfRequired turns the page before one that would not fit. The
// destination set on the canvas is put back at the end, also when OutputInitialise refuses.
void ScheduleWindowLogic::PrintReport(int style, int destination) {
    FormTrace("PrintReport():style=" + std::to_string(style) + ":destination=" + std::to_string(destination),
              TraceStart);
    // Rows and cells place themselves by the destination: the page's, not the screen's.
    const std::int16_t keptDestination = canvas_.fi_Destination;
    canvas_.fi_Destination = static_cast<std::int16_t>(destination);
    if (OutputInitialise(style, destination)) {
        KeepCurrentSite keep;
        RunStep(canvas_.errorReport, "PrintReport", [&] {
            canvas_.TileRequired = false;
            canvas_.SetCanvasDefaults();
            if (style == 1 || style == 2) {
                // The order matters: the cells are sized from the start times and quantities in
                // gains_, so the records must have been worked through first.
                PrepareSummaryTotals();
                SizeSummaryCells(style);
            }
            PrintPageHeader();
            PrintColumnHeaders(style);
            const float row = LayoutSizes[1];
            if (style == 0 || style == 1) {
                for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                    // A new page brings only its page header, so the column headings are printed
                    // again here, before the row.
                    if (PrintNewPageIfRequired(row)) PrintColumnHeaders(style);
                    if (style == 1) {
                        PrintTotalsRecord(1, r);
                    } else {
                        PrintRecord(r);
                    }
                }
                if (style == 0 && fi_ScheduleColumn > 0) {
                    // The totals are kept together: if their whole height does not fit they move
                    // to a new page, where they stand without column headings.
                    PrintNewPageIfRequired(PaperTotalsHeight());
                    PlotTotals();
                }
                if (style == 1) {
                    PrintNewPageIfRequired(row);
                    PrintTotalsFooter(1);
                }
            } else if (style == 2) {
                for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
                    if (PrintNewPageIfRequired(row)) PrintColumnHeaders(2);
                    PrintTotalsRecord(2, p);
                }
                PrintNewPageIfRequired(row);
                PrintTotalsFooter(2);
            }
            // The periods (or sites) the page had no room for, a page's
            // width at a time, each under its own headings.
            while ((style == 1 || style == 2) && summaryLast_ < SummaryCount(style)) {
                PrintPageFooter();
                KeepPreviewPage();
                if (fb_PreviewOutput) view_.Pane(0).Clear();
                PrintPageHeader();
                // Taken from the old summaryLast_, so it must be set before that moves on.
                summaryFirst_ = summaryLast_ + 1;
                summaryLast_ = std::min(SummaryCount(style), summaryLast_ + SummaryPerPage());
                PrintColumnHeaders(style);
                const std::int32_t rows = style == 1 ? fi_RecordCount : gains_.PeriodsCount();
                for (std::int32_t r = 1; r <= rows; ++r) {
                    if (PrintNewPageIfRequired(row)) PrintColumnHeaders(style);
                    PrintTotalsRecord(style, r);
                }
                PrintNewPageIfRequired(row);
                PrintTotalsFooter(style);
            }
            PrintPageFooter();
            // Earlier pages were kept when the next one began; the last has no successor and is
            // kept here.
            KeepPreviewPage();
            view_.Pane(0).Refresh();
            canvas_.XOffset += canvas_.PageRightPx - LeftMarginPx;
            // The user starts at the first page; a run of several styles
            // shows it once all are kept, with their count.
            if (previewPages_.size() > 1 && !keepPreviewPages_) ShowPreviewPage(1);
            // Said in words: the user can act on it (the offset means nothing to them).
            if (canvas_.TileRequired && fb_PreviewOutput) {
                MyMsgBox(GetLanguageText(12016) + "\r\n" + GetLanguageText(12017) + ": " +
                             Format(PrintableWidthCm, "0.0") + " cm",
                         vbOKOnly);
            }
        });
        ArrangeAndScroll();
    }
    canvas_.fi_Destination = keptDestination;
    FormTrace("/PrintReport()", TraceExit);
}

// The number of items across the page, periods in style 1 and sites in style 2; the other of the
// two runs down.
int ScheduleWindowLogic::SummaryCount(int style) const { return style == 1 ? gains_.PeriodsCount() : fi_RecordCount; }

int ScheduleWindowLogic::SummaryPerPage() const {
    // The Total column's room is set aside on every page, though it is printed only on the last.
    // With 18 cm printable and a first column of 2, 14 cm remain, so cells of 1.3 cm give 14 / 2.6
    // = 5.4, hence 5 pairs.
    const float room = PrintableWidthCm - summaryEdge_ - kSummaryEdge;
    return std::max(1, static_cast<int>(std::floor(room / (2 * summaryCell_))));
}

// The start and quantity cells as wide as the widest text they hold (and
// half a heading over the pair), the first column as wide as its names;
// the page holds as many periods (or sites) as fit.
void ScheduleWindowLogic::SizeSummaryCells(int style) {
    // Text is measured at the same size, 100, that the cells are printed with, and the old font
    // returns only if a new one was made.
    const bool font = canvas_.CreateFont(100, 0, false);
    const float pad = 0.2F;
    const auto cm = [&](std::string_view text) {
        return canvas_.ScaleXDev(static_cast<float>(canvas_.MyTextWidth(text)), draw::ScalePixels,
                                 draw::ScaleCentimetres) +
               pad;
    };
    float cell = std::max({kSummaryCell, cm("Start"), cm("Quantity")});
    float edge = kSummaryEdge;
    // Dates down the first column: day and month names are longer in some
    // languages than in English.
    if (style == 2) {
        for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p)
            edge = std::max(edge, cm(FormatDateTime(gains_.PeriodDate(p), kSummaryDay)));
    }
    CSites& sites = Seasons().Sites();
    for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
        const std::string& name = Records_[static_cast<std::size_t>(r)].Name;
        if (style == 1) edge = std::max(edge, cm(name));
        // A site's name heads both its cells, so each needs only half: a name of 3 cm, padding
        // included, asks for cells of 1.5 cm.
        if (style == 2) cell = std::max(cell, cm(name) / 2);
        if (Seasons().RID() <= 0 || !sites.FindRID(Records_[static_cast<std::size_t>(r)].SiteID, true)) continue;
        for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
            // The widest text over all rows and periods decides, so one cell width serves every
            // page and the columns line up.
            cell = std::max({cell, cm(gains_.SiteStartTime(r, p)), cm(FormatQuantity(gains_, r, p))});
        }
    }
    if (font) canvas_.RestoreOldFont();
    // A first column wider than half the page leaves the cells no room.
    summaryEdge_ = std::min(edge, PrintableWidthCm / 2);
    summaryCell_ = cell;
    summaryFirst_ = 1;
    // SummaryPerPage reads the edge and cell widths, so both are stored before this first range is
    // set.
    summaryLast_ = std::min(SummaryCount(style), SummaryPerPage());
}

// Runs every record once before anything is printed, since the summary styles show totals and need
// column widths in advance. Records whose site is not found, or a run without a season, are passed
// over.
void ScheduleWindowLogic::PrepareSummaryTotals() {
    FormTrace("PrepareSummaryTotals():records=" + std::to_string(fi_RecordCount), TraceStart);
    KeepCurrentSite keep;
    CSites& sites = Seasons().Sites();
    for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
        if (Seasons().RID() <= 0 || !sites.FindRID(Records_.at(static_cast<std::size_t>(r)).SiteID, true)) continue;
        VQ().SetScope(scope::Dictionary | scope::Site, "-");
        InitialiseRecord(r);
    }
    // Only after the loop, when every record has been worked through.
    gains_.CalculateGrandTotals();
    FormTrace("/PrepareSummaryTotals():TotalVolume=" + StrText(gains_.TotalVolume()), TraceExit);
}

bool ScheduleWindowLogic::FitsOnPage(float height) const {
    const float bottom = PrintableHeightCm - LayoutSizes[3];
    return canvas_.PageY + height <= bottom;
}

// Answers true when a page was begun, which tells the caller to repeat its column headings. It
// turns one page at most, so something taller than a page is still drawn, from the top of a new
// one.
bool ScheduleWindowLogic::PrintNewPageIfRequired(float height) {
    FormTrace("PrintNewPageIfRequired():START::HeightRequired=" + StrText(height), TraceStart);
    bool answer = false;
    RunStep(canvas_.errorReport, "PrintNewPageIfRequired:HeightRequired=" + StrText(height), [&] {
        if (FitsOnPage(height)) return;
        // The footer must be on the page before its picture is taken, and the picture taken before
        // the pane is cleared, or the page would be lost.
        PrintPageFooter();
        KeepPreviewPage();
        if (fb_PreviewOutput) view_.Pane(0).Clear();
        PrintPageHeader();
        answer = true;
    });
    FormTrace(std::string("/PrintNewPageIfRequired():required=") + TrueFalse(answer), TraceExit);
    return answer;
}

void ScheduleWindowLogic::KeepPreviewPage() {
    if (!fb_PreviewOutput) return;
    previewPages_.push_back(view_.Pane(0).Image());
    // Page numbers count from 1, so the new size is also the number of the page just kept.
    previewPageShown_ = static_cast<int>(previewPages_.size());
}

bool ScheduleWindowLogic::ShowPreviewPage(int page) {
    // A number outside the kept pages changes nothing and answers false, so stepping past either
    // end leaves the shown page standing.
    if (page < 1 || page > static_cast<int>(previewPages_.size())) return false;
    return RunStep(canvas_.errorReport, "ShowPreviewPage:page=" + std::to_string(page), [&] {
        draw::Device& d = view_.Pane(0);
        draw::Picture picture{previewPages_[static_cast<std::size_t>(page - 1)]};
        const std::int16_t mode = d.ScaleMode();
        // Pixel mode lets the picture's own width and height place it at its true size; the pane's
        // former mode is put back afterwards.
        d.SetScaleMode(draw::ScalePixels);
        d.Clear();
        d.PaintPicture(picture, 0, 0, static_cast<float>(picture.pixels.width),
                       static_cast<float>(picture.pixels.height));
        d.SetScaleMode(mode);
        d.Refresh();
        previewPageShown_ = page;
        Status("Page " + std::to_string(page) + " of " + std::to_string(previewPages_.size()));
    });
}

void ScheduleWindowLogic::PrintPageHeader() {
    RunStep(canvas_.errorReport, "PrintPageHeader", [&] {
        // Text and lines are placed from PageY, so it goes to the top margin first and, at the
        // end, below the header, where the column headings begin.
        canvas_.PageY = 0;
        canvas_.SetDrawWidthPoints(1.0F);
        canvas_.SetDrawStyle(2);
        canvas_.SetForeColor(kRed);
        canvas_.PrintBox(0, 0, PrintableWidthCm, PrintableHeightCm);
        canvas_.SetDrawStyle(0);
        canvas_.SetForeColor(kBlack);
        // Headed by the farm or group whose rows the page shows: the
        // current site may be another farm's, left so by another run.
        const std::string farm = ScheduleWhereName(fs_DatabaseName, fi_WhereType, fl_WhereID);
        const std::string text = farm + "   " + FormatDateTime(fd_ScheduleStartDate, "ddd, d mmm") + " to " +
                                 FormatDateTime(fd_ScheduleEndDate, "ddd, d mmm yyyy");
        canvas_.PrintTextXY(text, 0, 0, PrintableWidthCm, LayoutSizes[2], 120, kBlack, true, 0, 0, false);
        canvas_.SetDrawWidthPoints(1.5F);
        PrintHorizontalLine(LayoutSizes[2] - 0.1F);
        canvas_.PageY = LayoutSizes[2];
    });
}

void ScheduleWindowLogic::PrintPageFooter() {
    RunStep(canvas_.errorReport, "PrintPageFooter", [&] {
        // PageY stays down here afterwards, so PrintPageHeader has to run before any further rows
        // are drawn.
        canvas_.PageY = PrintableHeightCm - LayoutSizes[3];
        canvas_.SetDrawStyle(0);
        canvas_.SetForeColor(kBlack);
        canvas_.SetDrawWidthPoints(1.5F);
        PrintHorizontalLine(0);
        canvas_.PrintTextAt("Printed: " + FormatDateTime(Program().Now(), "d mmm yyyy HH:MM"), 0, 0.2F, kBlack, 3);
    });
}

void ScheduleWindowLogic::PrintColumnHeaders(int style) {
    RunStep(canvas_.errorReport, "PrintColumnHeaders", [&] {
        const float h = LayoutSizes[4];
        const auto cell = [&](std::string_view text, float x1, float y1, float x2, float y2) {
            canvas_.PrintTextXY(text, x1, y1, x2, y2, 100, kBlack, false, 4, 0, true);
        };
        canvas_.SetForeColor(kBlack);
        canvas_.SetDrawWidthPoints(0.8F);
        float x = 0;
        // A summary header: per period or site a title over "Start" and "Quantity".
        const auto pairs = [&](const std::string& first, int count, const auto& title) {
            cell(first, 0, 0, summaryEdge_, h);
            x = summaryEdge_;
            for (int i = summaryFirst_; i <= std::min(count, summaryLast_); ++i) {
                cell(title(i), x, 0, x + 2 * summaryCell_, h / 2);
                cell("Start", x, h / 2, x + summaryCell_, h);
                cell("Quantity", x + summaryCell_, h / 2, x + 2 * summaryCell_, h);
                x += 2 * summaryCell_;
            }
            if (summaryLast_ >= count) cell("Total", x, 0, x + kSummaryEdge, h);
        };
        if (style == 0) {
            for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) {
                const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
                // Columns without a width take no heading and no room. The headings add up widths
                // in centimetres while PrintRecord uses the pixel edges worked out from those
                // widths.
                if (!(column.Width > 0)) continue;
                canvas_.SetForeColor(kBlack);
                canvas_.SetFillStyle(1);
                cell(column.Caption, x, 0, x + column.Width, h);
                if (column.OpCode == kDiagramOpCode && c == fi_ScheduleColumn) PlotScheduleDates(0);
                x += column.Width;
            }
        } else if (style == 1) {
            pairs("Site", gains_.PeriodsCount(),
                  [&](int p) { return FormatDateTime(gains_.PeriodDate(static_cast<std::int16_t>(p)), "d mmm"); });
        } else if (style == 2) {
            pairs("Date", fi_RecordCount, [&](int r) { return Records_[static_cast<std::size_t>(r)].Name; });
        }
        canvas_.SetDrawWidthPoints(1.0F);
        PrintHorizontalLine(h);
        canvas_.SetDrawWidthPoints(0.8F);
        canvas_.PageY += h;
    });
}

// Draws one site's row: its site is made current and the scope set before InitialiseRecord, and
// only then are the cells drawn. Records_ is indexed from 1 with r, Columns_ from 0 with c - 1.
void ScheduleWindowLogic::PrintRecord(std::int32_t r) {
    RunStep(canvas_.errorReport, "PrintRecord", [&] {
        const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
        if (Seasons().RID() > 0 && Seasons().Sites().FindRID(rec.SiteID, true)) {
            VQ().SetScope(scope::Dictionary | scope::Site, "-");
            InitialiseRecord(r);
            for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) {
                const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
                if (!(column.Left < column.Right)) continue;
                canvas_.SetForeColor(kBlack);
                canvas_.SetFillStyle(1);
                // rec is a reference, so a change InitialiseRecord makes to this record's Top or
                // Bottom is already seen here.
                canvas_.PlotBoxDev(column.Left, rec.Top, column.Right, rec.Bottom);
                switch (column.OpCode) {
                    case kGaugeOpCode: PlotGauge(0, r, c); break;
                    case kDiagramOpCode: PlotSchedule(r, c); break;
                    case kIrrigationTypeOpCode: PlotIrrigationType(r, c); break;
                    // These two codes get their box but no contents.
                    case 41:
                    case 45: break;
                    default: DrawCell(r, c); break;
                }
            }
        }
        canvas_.SetDrawWidthPoints(1.0F);
        // Outside the site test: a row whose site is not found stays blank but still takes its
        // line and height.
        PrintHorizontalLine(LayoutSizes[1]);
        canvas_.PageY += LayoutSizes[1];
    });
}

// The index is a record in style 1 and a period in style 2. Each cell moves x on by its own width,
// so the cells must be printed in the order of the headings.
void ScheduleWindowLogic::PrintTotalsRecord(int style, std::int32_t index) {
    FormTrace("PrintTotalsRecord():START:style=" + std::to_string(style) + ":record|period=" + std::to_string(index),
              TraceStart);
    RunStep(canvas_.errorReport, "PrintTotalsRecord", [&] {
        canvas_.SetForeColor(kBlack);
        canvas_.SetDrawWidthPoints(0.8F);
        canvas_.SetFillStyle(1);
        const float h = LayoutSizes[1];
        float x = 0;
        const auto cell = [&](std::string_view text, float width) {
            canvas_.PrintTextXY(text, x, 0, x + width, h, 100, kBlack, false, 1, 0, true);
            x += width;
        };
        CSites& sites = Seasons().Sites();
        const auto found = [&](std::int32_t r) {
            return Seasons().RID() > 0 && sites.FindRID(Records_.at(static_cast<std::size_t>(r)).SiteID, true);
        };
        const auto s16 = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
        const bool last = summaryLast_ >= SummaryCount(style);
        if (style == 1 && found(index)) {
            cell(Records_[static_cast<std::size_t>(index)].Name, summaryEdge_);
            for (std::int16_t p = s16(summaryFirst_); p <= std::min<int>(gains_.PeriodsCount(), summaryLast_); ++p) {
                cell(gains_.SiteStartTime(index, p), summaryCell_);
                cell(FormatQuantity(gains_, index, p), summaryCell_);
            }
            // The volume is the site's whole total, not just the periods on this page, and so it
            // waits for the page that holds the last period.
            if (last) cell(FormatVolume(gains_.SiteVolume(index), false), kSummaryEdge);
        } else if (style == 2) {
            cell(FormatDateTime(gains_.PeriodDate(s16(index)), kSummaryDay), summaryEdge_);
            for (std::int32_t r = summaryFirst_; r <= std::min(fi_RecordCount, summaryLast_); ++r) {
                if (!found(r)) continue;
                cell(gains_.SiteStartTime(r, s16(index)), summaryCell_);
                cell(FormatQuantity(gains_, r, s16(index)), summaryCell_);
            }
            if (last) cell(FormatVolume(gains_.PeriodVolume(s16(index)), false), kSummaryEdge);
        }
        canvas_.PageY += h;
    });
}

void ScheduleWindowLogic::PrintTotalsFooter(int style) {
    RunStep(canvas_.errorReport, "PrintTotalsFooter", [&] {
        canvas_.SetForeColor(kBlack);
        canvas_.SetDrawWidthPoints(0.8F);
        canvas_.SetFillStyle(1);
        const float h = LayoutSizes[1];
        float x = 0;
        const auto cell = [&](std::string_view text, float w) {
            canvas_.PrintTextXY(text, x, 0, x + w, h, 100, kBlack, false, 1, 0, true);
            x += w;
        };
        // Under each period's (or site's) pair of cells.
        const float w = 2 * summaryCell_;
        cell("Totals:", summaryEdge_);
        if (style == 1) {
            for (std::int16_t p = static_cast<std::int16_t>(summaryFirst_);
                 p <= std::min<int>(gains_.PeriodsCount(), summaryLast_); ++p)
                cell(FormatVolume(gains_.PeriodVolume(p), false), w);
        } else if (style == 2) {
            for (std::int32_t r = summaryFirst_; r <= std::min(fi_RecordCount, summaryLast_); ++r) {
                cell(FormatVolume(gains_.SiteVolume(r), false), w);
            }
        }
        // The grand total stands in the corner of the last page across, and comes from
        // CalculateGrandTotals in PrepareSummaryTotals.
        if (summaryLast_ >= SummaryCount(style)) cell(FormatVolume(gains_.TotalVolume(), false), kSummaryEdge);
        PrintHorizontalLine(h);
        canvas_.PageY += h;
    });
}

}  // namespace terva
