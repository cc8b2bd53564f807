// The printed and previewed readings report: the run over the batch, the
// print dialog, the page geometry and column table, pages with their header,
// footer and guides, and the drawing primitives of the site blocks.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/device.h"
#include "draw/printer_keeper.h"
#include "draw/surface.h"
#include "options/system_options.h"
#include "reports/readings_export/readings_export.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

// Colours carry red in the lowest byte and blue in the third, so 255 is full red and 0xFF0000 full
// blue.
constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kRed = 255;
constexpr draw::Rgb kBlue = 0xFF0000;
// No page numbers, no selection, no print to file offered.
constexpr std::int32_t kPrintDialogFlags = 0x8010C;
// The words of the print's refusals.
constexpr std::int32_t kUseExportText = 46195;
constexpr std::int32_t kLatestCountText = 46196;
constexpr std::int32_t kFontSizeText = 46197;
constexpr std::int32_t kNoRoomText = 46198;
constexpr std::int32_t kNoSitesText = 46193;

}  // namespace

// --- The run -------------------------------------------------------------------

void ReadingsExportLogic::PrintReport(draw::Surface& canvas, std::int16_t page, std::int16_t output) {
    // Output 1 makes no use of this canvas: RunReport then draws on the printer's device instead.
    RunReport(&canvas.Dev(), page, output);
}

// Draws the batch once per copy, on the printer (output 1) or on the canvas (output 3). A preview
// has no way to jump to a page: it lays out the report from page 1, clearing the canvas for each
// page, and stops when the target page is closed, so that page is the one left showing.
void ReadingsExportLogic::RunReport(draw::Device* canvas, int page, int output) {
    // A preview asked for while a run goes on (its events run between two
    // sites) must not start a second run inside the first.
    if (running_ != 0) return;
    // Nor may another window's run start in it, or this one in another's.
    const RunHold hold(this, kRunCommand, [this] { running_ = 0; });
    if (!hold) return;
    // Kept because InitialiseReadingsExport switches the mode to 1 when counts are wanted. It is
    // put back below however the run ends.
    const int displayMode = seasons_.DisplayMode();
    // A print from the preview walks every page; the preview steps on from
    // the page it shows.
    const int shownPage = pageNumber_;
    const bool shownLast = lastPageShown_;
    bool batchMade = false;
    // The returns inside this body leave the body alone, so the clean-up after it still runs when
    // the printer dialog is cancelled or no batch is made.
    const bool ok = Guarded("FReadingsExport:PrintReport", [&] {
        outputMode_ = static_cast<std::int16_t>(output);
        textRun_ = false;
        if (output == 3) {
            // The target is worked out from the page now showing, before the walk resets
            // pageNumber_. With page 4 showing, action 2 aims at 3 and action 3 at 5. Other
            // actions keep the earlier target, and a result below 1 becomes 1.
            switch (page) {
                case 1: targetPage_ = 1; break;
                case 2: targetPage_ = pageNumber_ - 1; break;
                case 3: targetPage_ = pageNumber_ + 1; break;
                default: break;
            }
            targetPage_ = std::max(targetPage_, 1);
        }
        // IsStopped reads this flag, so one left set by the last preview would end the new walk
        // after its first site.
        pageDone_ = false;
        lastPageShown_ = false;
        if (output == 1) {
            dev_ = &PrinterKeeper().PrinterDevice();
        } else if (output == 3 && canvas != nullptr) {
            dev_ = canvas;
        } else {
            MyMsgBox("PrintReport:output=" + std::to_string(output));
            return;
        }
        jobPages_ = 0;
        pageOpen_ = false;
        // The printer is chosen before the page is measured on it: another
        // printer or orientation changes the page.
        if (!OpenPrinter()) return;
        if (!InitialiseReadingsExport()) return;
        // A report run is asked no question, so success here means that a batch exists and has to
        // be ended by BigLoopEnd below.
        batchMade = true;
        bool walkEnded = false;
        for (int copy = 1; copy <= copies_; ++copy) {
            // Page numbers start again with each copy while jobPages_ runs on. The second copy of
            // a three-page report opens page 1 with jobPages_ at 4, which is how it gets a fresh
            // sheet.
            pageNumber_ = 0;
            long walked = 0;
            bool more = seasons_.BigLoopMoveFirst();
            while (more) {
                ++walked;
                // Cleared for each site, so that a preview stopping partway through the last site
                // does not take the flag of the site before it and count the walk as ended.
                siteEnded_ = false;
                // A Close handled while moving to this site stops here.
                if (running_ == 0) break;
                // A site whose readings fail to load is passed over and the walk goes on. Loading
                // must come first, as OutputSite needs the row numbers and block height it sets.
                if (LoadReadingsData()) OutputSite();
                if (IsStopped()) break;
                more = seasons_.BigLoopMoveNext();
            }
            // A walk a Cancel cut short has not ended; a preview that stops on
            // its page has, when that page closed the last site's last block.
            walkEnded = walked >= seasons_.BigLoopCount() && (!more || (pageDone_ && siteEnded_));
            // When sites share pages, the last page still lacks its footer here; with a page per
            // site, OutputSite has closed it. A preview that stopped on its target has pageOpen_
            // false, so no second footer is drawn.
            if (!choices_.sitePerPage && pageOpen_ && running_ == 1) PrintEndPage();
            if (IsStopped()) break;
        }
        lastPageShown_ = output == 3 && running_ == 1 && walkEnded;
        if (output == 1 && dev_->DocumentOpen()) {
            // A run stopped from the window prints nothing.
            if (running_ == 1) {
                dev_->EndDoc();
            } else {
                dev_->AbortDoc();
            }
        }
    });
    // A failure inside the run can leave the print document open. Aborting it has a guard of its
    // own, so that a second failure does not skip the clean-up below.
    if (!ok && output == 1 && dev_ != nullptr && dev_->DocumentOpen()) {
        Guarded("FReadingsExport:PrintReport", [&] { dev_->AbortDoc(); });
    }
    if (batchMade) seasons_.BigLoopEnd();
    seasons_.SetDisplayMode(displayMode);
    if (output == 1) {
        pageNumber_ = shownPage;
        lastPageShown_ = shownLast;
    }
    // Must be 0 again before the window can start another run, since the test at the top turns a
    // new one away while it is not.
    running_ = 0;
    SetButtons();
}

bool ReadingsExportLogic::OpenPrinter() {
    return Guarded("FReadingsExport:OpenPrinter", false, [&] {
        copies_ = 1;
        if (outputMode_ != 1) return true;
        std::int16_t copies = 1;
        std::int16_t from = 1;
        std::int16_t to = 9999;
        bool toFile = false;
        if (!printer_.GetPrinter(0, kPrintDialogFlags, copies, toFile, from, to)) return false;
        // Each copy is a pass of its own; a copy count left on the printer
        // would print every pass that many times again.
        PrinterKeeper().SetCopies(1);
        if (toFile) {
            MyMsgBox(GetLanguageText(kUseExportText));
            return false;
        }
        // A count below 1 is taken as 1; the copy loop in RunReport would otherwise draw nothing.
        copies_ = std::max<int>(1, copies);
        NameNextDocument("Readings", seasons_.SeasonName());
        return true;
    });
}

// Needs whichColumns_ set first, and lets other column choices through without reading the count.
// "2" passes and is kept in latestCount_ for each site's load; "0", "2.5" and "40000" are refused,
// with the entry shown in the message.
bool ReadingsExportLogic::LatestCountUsable() {
    if (whichColumns_ != 1) return true;
    const std::string& text = choices_.numLatest;
    const double n = NumberOrZero(text);
    if (IsNumericText(text) && n >= 1 && n <= 32000 && n == std::floor(n)) {
        latestCount_ = static_cast<int>(n);
        return true;
    }
    MyMsgBox(GetLanguageText(kLatestCountText) + " \"" + text + "\"", vbExclamation);
    return false;
}

// Copies the window's choices into the run's members, measures the page and creates the batch.
// Text runs use it too, but skip the measuring and are asked to confirm. The order matters: the
// column choice is set before the latest count is checked, and the page is measured before the
// columns are built.
bool ReadingsExportLogic::InitialiseReadingsExport() {
    return Guarded("FReadingsExport:InitialiseReadingsExport", false, [&] {
        if (choices_.outputCounts) seasons_.SetDisplayMode(1);
        whichSeasons_ = choices_.whichSeason;
        whichSites_ = choices_.whichSite;
        whichColumns_ = choices_.whichColumn;
        pageNumber_ = 0;
        delimiter_ = frm_SystemOptions::ExpandControl(choices_.delimiter);
        if (outputMode_ == 4) {
            fileOption_ = choices_.fileOption;
            CreateLocalDirectoriesIfNotExist(seasons_.SeasonFolder());
        }
        if (!LatestCountUsable()) return false;
        if (!textRun_) {
            const double size = NumberOrZero(choices_.fontSize);
            if (!IsNumericText(choices_.fontSize) || size < 1 || size > 200) {
                MyMsgBox(GetLanguageText(kFontSizeText) + " \"" + choices_.fontSize + "\"", vbExclamation);
                return false;
            }
            // Sets centimetres and the chosen font before anything is measured; the page size and
            // text height read below depend on both.
            InitialiseGraphics();
            leftMargin_ = margins_[0].ValueD();
            rightMargin_ = margins_[1].ValueD();
            topMargin_ = margins_[2].ValueD();
            bottomMargin_ = margins_[3].ValueD();
            pageHeaderHeight_ = margins_[4].ValueD();
            pageFooterHeight_ = margins_[5].ValueD();
            // A page 21 cm wide with 1 cm margins leaves 19 cm. Column edges and posY_ count from
            // the corner where the left and top margins meet, not from the paper's edge.
            printableWidth_ = dev_->ScaleWidth() - leftMargin_ - rightMargin_;
            printableHeight_ = dev_->ScaleHeight() - topMargin_ - bottomMargin_;
            lineHeight_ = 1.2 * dev_->TextHeight("X");
            // Whole pixels, for the cell insets: at 96 dots per inch a point is 1.33 pixels and
            // becomes 1, at 600 it is 8.33 and becomes 8.
            pixelsPerPointX_ = static_cast<int>(std::lround(dev_->ScaleX(1, draw::ScalePoints, draw::ScalePixels)));
            pixelsPerPointY_ = static_cast<int>(std::lround(dev_->ScaleY(1, draw::ScalePoints, draw::ScalePixels)));
            BuildColumns(colWidths_[0].ValueD(), colWidths_[1].ValueD());
            // Without a reading column the blocks would never end.
            if (columnsPerLine_ < 1) {
                MyMsgBox(GetLanguageText(kNoRoomText), vbExclamation);
                return false;
            }
        }
        for (int i = 1; i <= 5; ++i)
            guides_[static_cast<std::size_t>(i)] = choices_.showGuides[static_cast<std::size_t>(i)] != 0;
        IControl* farms = c_.cmbFarms;
        IControl* groups = c_.cmbGroups;
        IControl* crops = c_.cmbCrops;
        batchID_ = seasons_.BatchID(whichSites_, farms, groups, crops);
        bool go = false;
        if (seasons_.BigLoopCreate(whichSeasons_, whichSites_, batchID_)) {
            go = textRun_ ? AskYesNo("Export " + seasons_.BigLoopMessage()) : true;
            // The walk takes 0 as a stop asked for from the window, so this has to be 1 before the
            // first site is reached.
            running_ = 1;
            batchMade_ = true;
        } else if (seasons_.BigLoopCount() == 0 && !seasons_.BigLoopReadingsKept()) {
            // A season without sites, or a choice that holds none: said,
            // where the run ended as though it had printed.
            MyMsgBox(GetLanguageText(kNoSitesText), vbExclamation);
        }
        SetButtons();
        return go;
    });
}

void ReadingsExportLogic::BuildColumns(double labelWidth, double dataWidth) {
    const int fixed = choices_.showPWP ? 3 : 2;
    columnsPerLine_ =
        dataWidth > 0
            ? static_cast<int>(std::floor((printableWidth_ - labelWidth - fixed * dataWidth) / dataWidth + 1e-9))
            : 0;
    lastFixedColumn_ = choices_.showPWP ? 0 : -1;
    // Column i is held at index i + 3. Columns -3 to 0 are there even when no reading column fits,
    // so the caller can test the count afterwards.
    columns_.assign(static_cast<std::size_t>(std::max(columnsPerLine_, 0) + 4), ReportColumn{});
    double right = 0;
    for (int i = -3; i <= std::max(columnsPerLine_, 0); ++i) {
        ReportColumn& col = columns_[static_cast<std::size_t>(i + 3)];
        col.left = right;
        // A hidden column 0 gets no width: with the widths above, column -1 ends at 4.4 cm and
        // column 1 starts there. OutputTextItem draws nothing in a column without width.
        col.right = i == -3 ? labelWidth : (i == 0 && !choices_.showPWP ? col.left : col.left + dataWidth);
        col.width = col.right - col.left;
        right = col.right;
    }
}

// Called again after the header and footer guides, whose styles it undoes. It leaves bold alone,
// so the header and footer set their own weight.
void ReadingsExportLogic::InitialiseGraphics() {
    Guarded("FReadingsExport:InitialiseGraphics", [&] {
        dev_->SetScaleMode(draw::ScaleCentimetres);
        dev_->SetFillStyle(1);
        dev_->SetFontTransparent(true);
        dev_->SetDrawStyle(0);
        if (!choices_.font.empty()) dev_->SetFontName(choices_.font);
        fontSize_ = NumberOrZero(choices_.fontSize);
        if (fontSize_ > 0) dev_->SetFontSize(static_cast<float>(fontSize_));
    });
}

// --- Pages ----------------------------------------------------------------------

bool ReadingsExportLogic::CheckPageRoom(double height) {
    // Page 0 means that this copy has no page yet, so there is none to close first.
    if (pageNumber_ == 0) return PrintNewPage();
    // The page footer's room is not the blocks'.
    if (posY_ + height <= printableHeight_ - pageFooterHeight_ + 1e-9) return true;
    // False here also means that the preview's target page has just been closed; OutputSite then
    // leaves its block loop.
    if (!PrintEndPage()) return false;
    return PrintNewPage();
}

bool ReadingsExportLogic::PrintNewPage() {
    return Guarded("FReadingsExport:PrintNewPage", false, [&] {
        // Counted before PageDetails is asked, so that the text handed to AssignPage names the new
        // page.
        ++pageNumber_;
        ++jobPages_;
        seasons_.AssignPage(PageDetails());
        if (outputMode_ == 1) {
            // Every page after the job's first, every copy's first included,
            // goes on a sheet of its own.
            if (jobPages_ > 1) dev_->NewPage();
        } else {
            dev_->Clear();
        }
        pageOpen_ = true;
        InitialiseGraphics();
        // Drawn before the header and the blocks, so that the report's own ink lies over the
        // guides.
        DrawGuides();
        PrintPageHeader();
        return true;
    });
}

void ReadingsExportLogic::DrawGuides() {
    const double width = dev_->ScaleWidth();
    const double height = dev_->ScaleHeight();
    if (guides_[kGuideMargins]) {
        SetGuideStyle();
        dev_->SetForeColor(kRed);
        const double right = width - rightMargin_;
        const double bottom = height - bottomMargin_;
        dev_->Line(static_cast<float>(leftMargin_), 0, static_cast<float>(leftMargin_), static_cast<float>(height));
        dev_->Line(static_cast<float>(right), 0, static_cast<float>(right), static_cast<float>(height));
        dev_->Line(0, static_cast<float>(topMargin_), static_cast<float>(width), static_cast<float>(topMargin_));
        dev_->Line(0, static_cast<float>(bottom), static_cast<float>(width), static_cast<float>(bottom));
    }
    if (guides_[kGuideGrid]) {
        SetGuideStyle();
        dev_->SetForeColor(kRed);
        const auto l = static_cast<float>(leftMargin_);
        const auto t = static_cast<float>(topMargin_);
        // One line per centimetre, both edges included: 19 cm gives 20 lines. The tolerance keeps
        // the last one when the width comes out a hair under 19.
        for (int i = 0; i <= printableWidth_ + 1e-9; ++i) {
            dev_->Line(l + i, t, l + i, static_cast<float>(topMargin_ + printableHeight_));
        }
        for (int i = 0; i <= printableHeight_ + 1e-9; ++i) {
            dev_->Line(l, t + i, static_cast<float>(leftMargin_ + printableWidth_), t + i);
        }
    }
    if (guides_[kGuideColumns]) {
        SetGuideStyle();
        dev_->SetForeColor(kBlue);
        // The site is loaded before its page is opened, so these edges include any widening of the
        // label column made for it.
        for (int i = 1; i <= columnsPerLine_; ++i) {
            const auto x = static_cast<float>(leftMargin_ + Column(i).right);
            dev_->Line(x, static_cast<float>(topMargin_ + pageHeaderHeight_), x,
                       static_cast<float>(topMargin_ + printableHeight_));
        }
    }
}

void ReadingsExportLogic::PrintPageHeader() {
    Guarded("FReadingsExport:PrintPageHeader", [&] {
        if (guides_[kGuideHeaderFooter]) {
            SetGuideStyle();
            dev_->LineBox(static_cast<float>(leftMargin_), static_cast<float>(topMargin_),
                          static_cast<float>(leftMargin_ + printableWidth_),
                          static_cast<float>(topMargin_ + pageHeaderHeight_), kBlue);
        }
        InitialiseGraphics();
        posY_ = 0;
        AdvancePoints(2);
        dev_->SetFontBold(true);
        PrintTextLine(seasons_.FarmName(), 0, 12);
        // A page that goes on with a site's readings says whose they are:
        // its own heading stands on an earlier page.
        if (!continuedSite_.empty()) PrintTextLine(continuedSite_ + " " + GetLanguageText(46192), 1, 10);
        HorizontalRule(0, printableWidth_, pageHeaderHeight_, 1);
        // Blocks start at the set header height, however much of it the header's text took up.
        posY_ = pageHeaderHeight_;
    });
}

bool ReadingsExportLogic::PrintEndPage() {
    return Guarded("FReadingsExport:PrintEndPage", false, [&] {
        if (!PrintPageFooter()) return false;
        return ContinueAfterPage();
    });
}

bool ReadingsExportLogic::ContinueAfterPage() {
    // A print never stops here. For a preview, pageDone_ makes IsStopped true, which ends the site
    // and then the walk.
    if (outputMode_ == 3 && pageNumber_ == targetPage_) {
        pageDone_ = true;
        return false;
    }
    return true;
}

bool ReadingsExportLogic::PrintPageFooter() {
    return Guarded("FReadingsExport:PrintPageFooter", false, [&] {
        // Cleared first, so that neither OutputSite nor the end of the run closes the same page
        // twice.
        pageOpen_ = false;
        if (guides_[kGuideHeaderFooter]) {
            SetGuideStyle();
            dev_->LineBox(static_cast<float>(leftMargin_),
                          static_cast<float>(topMargin_ + printableHeight_ - pageFooterHeight_),
                          static_cast<float>(leftMargin_ + printableWidth_),
                          static_cast<float>(topMargin_ + printableHeight_), kRed);
        }
        InitialiseGraphics();
        posY_ = printableHeight_ - pageFooterHeight_;
        HorizontalRule(0, printableWidth_, posY_, 1);
        AdvancePoints(2);
        // The footer's weight is its own, not the last cell's.
        dev_->SetFontBold(false);
        PrintTextLine("Printed " + FormatDateTime(Today(), "d mmm yyyy"), 0, 10);
        PrintTextLine(PageDetails(), 1, 10);
        return true;
    });
}

bool ReadingsExportLogic::IsStopped() const { return running_ == 0 || pageDone_; }

std::string ReadingsExportLogic::PageDetails() {
    if (pageNumber_ <= 0) return "";
    return "Page " + std::to_string(pageNumber_);
}

// Uses the action numbers of RunReport: 1 and 2 go back and need a page before this one, 3 goes on
// until the preview has shown the last page.
bool ReadingsExportLogic::CanDoPage(std::int16_t action) {
    switch (action) {
        case 1:
        case 2: return pageNumber_ > 1;
        case 3: return !lastPageShown_;
        case 4:
        case 99: return true;
        default: return false;
    }
}

// --- Drawing primitives ---------------------------------------------------------------

void ReadingsExportLogic::PrintTextLine(const std::string& text, int alignment, double size) {
    // The caller's font size is put back at the end and posY_ is not moved, so two texts can share
    // a line, as the print date and page number do in the footer.
    const float kept = dev_->FontSize();
    dev_->SetCurrentY(static_cast<float>(topMargin_ + posY_));
    dev_->SetFontSize(static_cast<float>(size));
    double x = leftMargin_;
    // Measured after the size is set, since the width depends on it. On 19 cm with a 1 cm margin,
    // a 3 cm text starts at 17 cm when aligned right and at 9 cm when centred.
    if (alignment == 1) x = leftMargin_ + printableWidth_ - dev_->TextWidth(text);
    if (alignment == 2) x = leftMargin_ + (printableWidth_ - dev_->TextWidth(text)) / 2;
    dev_->SetCurrentX(static_cast<float>(x));
    dev_->Print(text);
    dev_->SetFontSize(kept);
}

// 72 points make 2.54 cm, so an advance of 12 points moves posY_ down by about 0.42 cm.
double ReadingsExportLogic::PointsToCmY(double points) const {
    return dev_->ScaleY(static_cast<float>(points), draw::ScalePoints, draw::ScaleCentimetres);
}

void ReadingsExportLogic::AdvancePoints(double points) { posY_ += PointsToCmY(points); }

// Draws a filled box, not a line, so that the thickness follows the points asked for on any
// device. It is centred on y: a 1-point rule reaches half a point above and below.
void ReadingsExportLogic::HorizontalRule(double x1, double x2, double y, double points) {
    dev_->SetFillStyle(0);
    dev_->SetDrawWidth(1);
    dev_->SetDrawStyle(0);
    dev_->SetFillColor(kBlack);
    dev_->SetForeColor(kBlack);
    const double t = PointsToCmY(points);
    dev_->LineBox(static_cast<float>(leftMargin_ + x1), static_cast<float>(topMargin_ + y - t / 2),
                  static_cast<float>(leftMargin_ + x2), static_cast<float>(topMargin_ + y + t / 2), kBlack);
}

void ReadingsExportLogic::VerticalRule(double x, double y1, double y2, double points) {
    dev_->SetFillStyle(0);
    dev_->SetDrawWidth(1);
    dev_->SetDrawStyle(0);
    dev_->SetFillColor(kBlack);
    dev_->SetForeColor(kBlack);
    // Thickness runs across the page here, so it is converted with the horizontal scale, where
    // HorizontalRule uses the vertical one.
    const double t = dev_->ScaleX(static_cast<float>(points), draw::ScalePoints, draw::ScaleCentimetres);
    dev_->LineBox(static_cast<float>(leftMargin_ + x - t / 2), static_cast<float>(topMargin_ + y1),
                  static_cast<float>(leftMargin_ + x + t / 2), static_cast<float>(topMargin_ + y2), kBlack);
}

// Sets no colour; DrawGuides picks its own after the call. The style stays on the device, so
// whoever draws ordinary content next has to set it back.
void ReadingsExportLogic::SetGuideStyle() {
    dev_->SetFillStyle(1);
    dev_->SetDrawStyle(2);
    dev_->SetDrawWidth(1);
}

// Neighbouring cells share an edge in centimetres and so round to the same pixel, which leaves no
// gap or overlap between them before the insets are applied.
int ReadingsExportLogic::DeviceX(double cm) const {
    return static_cast<int>(
        std::lround(dev_->ScaleX(static_cast<float>(cm), draw::ScaleCentimetres, draw::ScalePixels)));
}

int ReadingsExportLogic::DeviceY(double cm) const {
    return static_cast<int>(
        std::lround(dev_->ScaleY(static_cast<float>(cm), draw::ScaleCentimetres, draw::ScalePixels)));
}

}  // namespace terva
