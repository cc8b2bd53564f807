// The allocation report's run over the batch, the printer job, the pages of
// the printer and the preview, and the drawing primitives every block uses.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/device.h"
#include "draw/printer_keeper.h"
#include "draw/surface.h"
#include "formulas/evaluate.h"
#include "reports/allocation/allocation_report.h"
#include "reports/page_writer.h"
#include "runtime/language/language.h"

namespace terva::allocation {

namespace {

constexpr draw::Rgb kBlack = 0;
constexpr draw::Rgb kWhite = 0xFFFFFF;
// Red sits in the low byte of the colour value, as in a Windows COLORREF, so 255 is pure red.
constexpr draw::Rgb kRed = 255;
// The narrowest cell whose text is written across; narrower ones turn it.
constexpr float kNarrowCell = 0.7F;
constexpr std::int32_t kUseExportText = 50298;
constexpr std::int32_t kPageText = 50299;

// Codes 0 and 2 align left and centred, and 3, 4 and 5 repeat left, centred and right without
// expanding tabs. Code 1 has no case of its own: it takes the default, right aligned with tabs
// expanded, and so does a code outside 0 to 5.
int AlignFlags(int align) {
    switch (align) {
        case 0: return draw::DtWordBreak | draw::DtExpandTabs;
        case 2: return draw::DtCenter | draw::DtWordBreak | draw::DtExpandTabs;
        case 3: return draw::DtWordBreak;
        case 4: return draw::DtCenter | draw::DtWordBreak;
        case 5: return draw::DtRight | draw::DtWordBreak;
        default: return draw::DtRight | draw::DtWordBreak | draw::DtExpandTabs;
    }
}

}  // namespace

// The report works on the model's own state object, not on a copy, so what either side writes
// there the other sees at once. Model, choices, window values and source are held by reference and
// must outlive the report.
AllocationReport::AllocationReport(AllocationModel& model, const AllocationChoices& choices,
                                   AllocationWindowValues& window, IAllocationSource& source)
    : m_(model), s_(model.State()), c_(choices), w_(window), src_(source) {}

AllocationReport::~AllocationReport() = default;

bool AllocationReport::FormErrorReport(std::string_view procedure) {
    return ErrorReport("FAllocation:" + std::string(procedure));
}

void AllocationReport::Trace(const std::string& text, int lineType) const {
    ProcedureTraceL(8, "FAllocation", lineType, text);
}

// --- The preview's paged report ----------------------------------------------------------

void AllocationReport::PrintReport(draw::Surface& canvas, std::int16_t request, std::int16_t output) {
    Run(&canvas.Dev(), request, output);
}

// While the count of this run is known, page 3 of 7 ends in "3/7"; before that it ends in "3". A
// count smaller than the page number is left off too, so a text such as "8/7" cannot appear.
std::string AllocationReport::PageDetails() {
    std::string text = GetLanguageText(kPageText) + " " + std::to_string(s_.PageNumber);
    // Only the count of the run that drew the page: a count kept from an
    // earlier run belongs to another selection or other data.
    if (pageCountOfThisRun_ && pageCount_ >= s_.PageNumber) text += "/" + std::to_string(pageCount_);
    return text;
}

// The request codes are those Run takes for the preview: 1 first page, 2 previous, 3 next, 4 the
// same page again. First and previous need a page before the one shown, and next is refused once a
// run has found that the page shown is the last.
bool AllocationReport::CanDoPage(std::int16_t request) {
    switch (request) {
        case 1:
        case 2: return s_.PageNumber > 1;
        case 3: return !lastPageShown_;
        case 4:
        case 99: return true;
        default: return false;
    }
}

// --- The run -------------------------------------------------------------------------------

bool AllocationReport::WebOutput(draw::Surface& picture) {
    // The surface is lent for the length of the run and let go afterwards, so no pointer to the
    // caller's picture stays behind. The page request passed to Run has no effect here, because
    // Run reads it for the preview alone.
    webSurface_ = &picture;
    const bool done = Run(&picture.Dev(), -99, OutputWeb);
    webSurface_ = nullptr;
    return done;
}

// One run goes through set-up, choice of device, opening of the printer job, then one walk over
// the batch per copy, and last the closing of the job. RunState carries the outcome: whatever sets
// it to 0 on the way stops the walk, makes ClosePrinter abort the document and makes the result
// false.
bool AllocationReport::Run(draw::Device* canvas, int whichPage, int output) {
    // A print from the preview walks every page; the preview steps on from
    // the page it shows.
    struct KeptPage {
        // The page number and the last-page mark are taken before anything changes them and put
        // back by the destructor, so every return of Run and its error path restore them. For the
        // preview and the web output keep is false and the new values stay.
        AllocationReport& report;
        int page;
        bool last;
        bool keep;
        ~KeptPage() {
            if (!keep) return;
            report.s_.PageNumber = page;
            report.lastPageShown_ = last;
        }
    } keptPage{*this, s_.PageNumber, lastPageShown_, output == OutputPrinter};
    bool inBatch = false;
    bool result = false;
    // Only a page run draws while it allocates.
    m_.SetDrawing(this);
    try {
        s_.OutputMode = output;
        if (output == OutputPreview) {
            // The wanted page is worked out from the page shown: from page 3, request 2 gives 2
            // and request 3 gives 4. Request 4 keeps the wanted page but pulls it back to the
            // known count, so a redraw after the report shrank from 9 pages to 6 asks for page 6.
            switch (whichPage) {
                case 1: wantedPage_ = 1; break;
                case 2: wantedPage_ = s_.PageNumber - 1; break;
                case 3: wantedPage_ = s_.PageNumber + 1; break;
                case 4:
                    if (pageCountKnown_ && wantedPage_ > pageCount_) wantedPage_ = pageCount_;
                    break;
                default: break;
            }
            // A step back from page 1 would ask for page 0; it is held at 1.
            wantedPage_ = std::max(wantedPage_, 1);
        }
        if (!m_.InitialiseData()) {
            m_.SetDrawing(nullptr);
            s_.RunState = 0;
            if (services_.enableControls) services_.enableControls();
            return false;
        }
        // The printer comes from a service that may be absent or give nothing, while preview and
        // web draw on the canvas handed in. The check has to come before the first use of dev_,
        // which the drawing methods below use without testing it.
        dev_ = output == OutputPrinter ? (services_.printer ? services_.printer() : nullptr) : canvas;
        if (dev_ == nullptr) Raise(91, "PrintReport: no surface for output " + std::to_string(output));
        if (output == OutputWeb) Trace("HTML output to " + (webSurface_ ? webSurface_->Name() : dev_->DeviceName()), 3);
        webProblems_.clear();
        // Over no site the printer dialog would ask for a job that prints
        // nothing: the user hears of the sites first.
        if (output == OutputPrinter && !SitesToPrint()) {
            m_.SetDrawing(nullptr);
            if (services_.enableControls) services_.enableControls();
            return false;
        }
        // RunState must be nonzero before the walk starts, since StopRequested reads 0 as a stop.
        // It is set before the controls are refreshed, so they can show the run as going on.
        s_.RunState = 1;
        if (services_.enableControls) services_.enableControls();
        if (!OpenPrinter()) {
            m_.SetDrawing(nullptr);
            s_.RunState = 0;
            if (services_.enableControls) services_.enableControls();
            return false;
        }
        // This counts pages over the whole job, through all copies. PrintNewPage uses it to tell
        // the job's first sheet from the later ones, and ClosePrinter divides it by the copies to
        // get the pages of one copy.
        jobPages_ = 0;
        pageCountOfThisRun_ = false;
        lastPageShown_ = false;
        for (int copy = 1; copy <= copies_; ++copy) {
            // A run that cannot lay out its page or find its sites stops:
            // nothing of it is printed and the caller hears it failed.
            if (!Initialise()) {
                s_.RunState = 0;
                break;
            }
            if (!src_.BigLoopCreate(s_.WhichSeason, s_.WhichSite, s_.SelectionID)) {
                // A season without sites makes no batch at all.
                SaidNoSites(src_);
                s_.RunState = 0;
                break;
            }
            inBatch = true;
            if (SaidNoSites(src_)) {
                s_.RunState = 0;
                // The mark is cleared before the batch is ended. Should the ending itself raise an
                // error, the handler below does not end the same batch a second time.
                inBatch = false;
                src_.BigLoopEnd();
                break;
            }
            long walked = 0;
            bool lastSiteClosed = false;
            // A report header that fails skips the walk, but the batch is still ended below. With
            // walked at 0, a batch that holds sites does not count as walked to its end.
            if (DoReportHeader()) {
                while (src_.BigLoopMoveNext()) {
                    ++walked;
                    // The mark is cleared for each site, so that after the footer it speaks of
                    // this site's totals and not of a page closed by an earlier one.
                    footerClosedPage_ = false;
                    if (src_.BigLoopDoGrowerHeader()) DoFarmGroupHeader();
                    DoAllocation();
                    if (src_.BigLoopDoGrowerFooter()) DoFarmGroupFooter();
                    // The page asked for ended with the last site's totals:
                    // nothing follows it.
                    lastSiteClosed = footerClosedPage_ && walked >= src_.BigLoopCount();
                    // The state is tested on both sides of the callback: once so that a finished
                    // preview page or a stop skips it, and again because the callback may itself
                    // lead to a stop, which then takes effect before the next site is begun.
                    if (StopRequested()) break;
                    if (services_.betweenSites) services_.betweenSites();
                    if (StopRequested()) break;
                }
            }
            // This case needs its own count because a finished preview page leaves the loop at the
            // stop test below, before the ordinary count is stored. With 3 sites, a page 4 that
            // closes on the third site's totals makes 4 the count and bars a further step on.
            if (output == OutputPreview && s_.PreviewDone && s_.RunState != 0 && lastSiteClosed && copy == 1) {
                // The page shown is the last: its number is the count, as a
                // Next past the end used to learn it.
                lastPageShown_ = true;
                pageCount_ = s_.PageNumber;
                pageCountKnown_ = true;
                pageCountOfThisRun_ = true;
            }
            inBatch = false;
            src_.BigLoopEnd();
            DoReportFooter();
            // The test stands after the batch is ended and the footer is done, so a stopped run
            // still closes both. It comes before the count, because the number of a page somewhere
            // in the middle is not the length of the report.
            if (StopRequested()) break;
            // The count of the run just completed, longer or shorter than
            // the last one.
            if (copy == 1) {
                pageCount_ = s_.PageNumber;
                pageCountKnown_ = true;
                pageCountOfThisRun_ = true;
                // Not when a Cancel left the walk before its last site.
                lastPageShown_ = output == OutputPreview && walked >= src_.BigLoopCount();
            }
        }
        // ClosePrinter reads RunState to choose between finishing and aborting the document, so it
        // has to run before RunState goes back to 0. The result is taken from the same value for
        // the same reason.
        ClosePrinter();
        result = s_.RunState != 0;
    } catch (...) {
        FormErrorReport("PrintReport");
        Guarded("FAllocation:PrintReport", [&] {
            if (inBatch) src_.BigLoopEnd();
            // RunState goes to 0 before the printer is closed, so that ClosePrinter aborts the
            // half-drawn document instead of sending it.
            s_.RunState = 0;
            if (html_ && html_->HTMLFileOpen()) html_->CloseHTMLFile();
            ClosePrinter();
        });
        result = false;
    }
    m_.SetDrawing(nullptr);
    s_.RunState = 0;
    if (services_.enableControls) services_.enableControls();
    return result;
}

// This opens a batch just to learn whether it holds a site and ends it again, so the walk in Run
// starts with a batch of its own. SaidNoSites shows the message, which is why the caller adds
// none.
bool AllocationReport::SitesToPrint() {
    if (!src_.BigLoopCreate(s_.WhichSeason, s_.WhichSite, s_.SelectionID)) {
        SaidNoSites(src_);
        return false;
    }
    const bool none = SaidNoSites(src_);
    src_.BigLoopEnd();
    return !none;
}

bool AllocationReport::OpenPrinter() {
    return Guarded("FAllocation:OpenPrinter", false, [&] {
        // The defaults are set before the output is looked at, because Run loops over copies_ for
        // preview and web as well. Those outputs get one pass and no page range, whatever the last
        // print job asked for.
        copies_ = 1;
        toFile_ = false;
        fromPage_ = toPage_ = 0;
        if (s_.OutputMode != OutputPrinter) return true;
        int copies = 1;
        bool toFile = false;
        int from = 0, to = 0;
        // A missing dialog service counts as a cancelled dialog. Run then ends before a page is
        // drawn.
        if (!services_.getPrinter || !services_.getPrinter(copies, toFile, from, to)) return false;
        fromPage_ = from;
        toPage_ = to;
        if (toFile) {
            MyMsgBox(GetLanguageText(kUseExportText));
            return false;
        }
        // A count of 0 or less from the dialog still gives one copy.
        copies_ = std::max(1, copies);
        NameNextDocument(c_.ReportType == Historical ? "Irrigation History" : "Irrigation Scheduling",
                         src_.SeasonField("Name"));
        return true;
    });
}

// Copies are laid one after another in a single job, so a range must be repeated with an offset
// for each. With 5 pages a copy, 2 copies and pages 2 to 3, the result is "2-3,7-8"; with no end
// page it is "2-5,7-10". An empty result means no restriction, as when no first page is given or
// the range covers the whole copy.
std::string PageRangesOfCopies(int pagesPerCopy, int copies, int fromPage, int toPage) {
    if (pagesPerCopy <= 0 || fromPage <= 0) return {};
    const int first = fromPage;
    const int last = toPage <= 0 ? pagesPerCopy : std::min(toPage, pagesPerCopy);
    if (first == 1 && last == pagesPerCopy) return {};
    // A range past the last page prints nothing rather than everything.
    if (first > last) return "0";
    std::string ranges;
    for (int copy = 0; copy < copies; ++copy) {
        if (!ranges.empty()) ranges += ",";
        const int base = copy * pagesPerCopy;
        ranges += std::to_string(base + first) + "-" + std::to_string(base + last);
    }
    return ranges;
}

bool AllocationReport::ClosePrinter() {
    Guarded("FAllocation:ClosePrinter", [&] {
        // Run calls this for every output and also after an error, when the device may be missing
        // or no document begun. In those cases there is nothing to close.
        if (s_.OutputMode != OutputPrinter || dev_ == nullptr || !dev_->DocumentOpen()) return;
        if (s_.RunState != 0) {
            // The pages asked for, counted within each copy's pass.
            const std::string ranges =
                PageRangesOfCopies(jobPages_ / std::max(1, copies_), copies_, fromPage_, toPage_);
            // The ranges must reach the printer before EndDoc, which completes the job.
            if (!ranges.empty() && services_.setPageRanges) services_.setPageRanges(ranges);
            dev_->EndDoc();
        } else {
            dev_->AbortDoc();
        }
    });
    return true;
}

// The two reasons to stop differ in their outcome: PreviewDone ends the walk with the run still
// counted as good, while a RunState of 0 makes Run return false.
bool AllocationReport::StopRequested() const { return s_.PreviewDone || s_.RunState == 0; }

// --- Pages ----------------------------------------------------------------------------------------

bool AllocationReport::PrintNewPage() {
    return Guarded("FAllocation:PrintNewPage", false, [&] {
        ++s_.PageNumber;
        ++jobPages_;
        VQ().AssignText("PAGE", std::to_string(s_.PageNumber));
        // Web output has no sheets: the page is counted and PAGE is set, but nothing is cleared,
        // positioned or headed.
        if (s_.OutputMode == OutputWeb) return true;
        if (s_.OutputMode == OutputPrinter) {
            // Every page after the job's first one, each copy's first page
            // included, goes on a sheet of its own.
            if (jobPages_ > 1) dev_->NewPage();
        } else {
            dev_->Clear();
        }
        dev_->SetCurrentY(topMargin_);
        dev_->SetCurrentX(leftMargin_);
        DrawPageGuides();
        return PrintPageHeader();
    });
}

// Guide 1 marks the margins, guide 4 a one-centimetre grid over the net area, and guide 5 the
// column edges between page header and foot. Positions are in centimetres from the page's corner,
// so the margins are added to whatever is measured from the net area.
void AllocationReport::DrawPageGuides() {
    const auto& g = s_.ShowGuides;
    if (!g[1] && !g[4] && !g[5]) return;
    SaveDrawState();
    SetGuideStyle();
    const float width = dev_->ScaleWidth();
    const float height = dev_->ScaleHeight();
    if (g[1]) {
        dev_->Line(leftMargin_, 0, leftMargin_, height);
        dev_->Line(0, topMargin_, width, topMargin_);
        dev_->Line(width - rightMargin_, 0, width - rightMargin_, height);
        dev_->Line(0, height - bottomMargin_, width, height - bottomMargin_);
    }
    if (g[4]) {
        for (int i = 0; i <= netWidth_; ++i)
            dev_->Line(leftMargin_ + static_cast<float>(i), topMargin_, leftMargin_ + static_cast<float>(i),
                       topMargin_ + netHeight_);
        for (int i = 0; i <= netHeight_; ++i)
            dev_->Line(leftMargin_, topMargin_ + static_cast<float>(i), leftMargin_ + netWidth_,
                       topMargin_ + static_cast<float>(i));
    }
    // Without columns there is no first or last one to look up, so the test on columns_ must come
    // before the calls of Column.
    if (g[5] && !columns_.empty()) {
        const float top = topMargin_ + pageHeaderHeight_, bottom = topMargin_ + netHeight_;
        dev_->Line(leftMargin_ + Column(firstColumn_).Left, top, leftMargin_ + Column(firstColumn_).Left, bottom);
        for (int i = firstColumn_; i <= lastColumn_; ++i)
            dev_->Line(leftMargin_ + Column(i).Right, top, leftMargin_ + Column(i).Right, bottom);
    }
    RestoreDrawState();
}

bool AllocationReport::PrintPageHeader() {
    return Guarded("FAllocation:PrintPageHeader", true, [&] {
        blockY_ = 0;
        if (s_.OutputMode == OutputWeb) return true;
        if (s_.ShowGuides[2]) {
            SetGuideStyle();
            dev_->LineBox(leftMargin_, topMargin_, leftMargin_ + netWidth_, topMargin_ + pageHeaderHeight_, kRed);
        }
        // The guide box leaves red dashed drawing behind, so the normal style and the window's
        // font are set after it and before any text.
        InitialiseGraphics();
        // The farm alone heads a run without a title of its own.
        PrintHeaderItem(s_.ReportTitle.empty() ? FarmName() : FarmName() + ": " + s_.ReportTitle, 0, 12, true);
        // The block position is set to the reserved header height, not to where the title happened
        // to end, so the body starts at the same place on every page. The rule then moves it down
        // by its own width.
        blockY_ = pageHeaderHeight_;
        DrawFullWidthRule(lineWidths_[3]);
        return true;
    });
}

bool AllocationReport::PrintPageFooter() {
    return Guarded("FAllocation:PrintPageFooter", true, [&] {
        if (s_.OutputMode == OutputWeb) return true;
        if (s_.ShowGuides[2]) {
            SetGuideStyle();
            dev_->LineBox(leftMargin_, topMargin_ + netHeight_ - pageFooterHeight_, leftMargin_ + netWidth_,
                          topMargin_ + netHeight_, kRed);
        }
        InitialiseGraphics();
        // The footer is placed from the foot of the net area, whatever the body used. Both texts
        // share one line, because PrintHeaderItem leaves blockY_ where it was.
        blockY_ = netHeight_ - pageFooterHeight_;
        DrawFullWidthRule(lineWidths_[3]);
        MoveDown(2);
        const std::string word = s_.ReportType == Historical
                                     ? GetLanguageText(50130)
                                     : GetLanguageText(50131) + ": " + FormatDateTime(Today(), "d mmm yyyy");
        PrintHeaderItem(word, 0, 10, true);
        PrintHeaderItem(PageDetails(), 1, 10, true);
        return true;
    });
}

// To be called before a block is drawn. When the block does not fit, the page is ended and a new
// one begun, which sets blockY_ anew, so a caller must read blockY_ after this call. False means
// that one of the steps of the page change failed.
bool AllocationReport::CheckBlockWillFit(float height) {
    return Guarded("FAllocation:CheckBlockWillFit:HeightRequired=" + Format(Variant(static_cast<double>(height))),
                   false, [&] {
                       const float room = netHeight_ - pageHeaderHeight_ - pageFooterHeight_;
                       ProcedureTraceL(4, "FAllocation", 4,
                                       "block needs " + Format(Variant(static_cast<double>(blockY_ + height))) +
                                           " of " + Format(Variant(static_cast<double>(room))));
                       // The small allowance keeps a block that exactly fills the room on its page
                       // in spite of float rounding.
                       if (blockY_ + height <= room + 1e-5F) return true;
                       if (s_.OutputMode == OutputWeb) {
                           Trace("CheckBlockWillFit:HTML:Increase pic_Temp.height from=" +
                                     Format(Variant(static_cast<double>(dev_->ScaleHeight()))) +
                                     " by=" + Format(Variant(static_cast<double>(blockY_ + height - room))),
                                 4);
                           netHeight_ = dev_->ScaleHeight();
                           return true;
                       }
                       if (!EndPage()) return false;
                       if (!PrintNewPage()) return false;
                       return headingsAfterBreak_ ? PrintHeadings() : true;
                   });
}

std::string AllocationReport::FarmName() { return src_.Field("FarmName").ToText(); }

// --- Text cells ------------------------------------------------------------------------------------

void AllocationReport::OutputItem(const std::string& text, float x1, float x2) {
    Guarded("FAllocation:OutputItem", [&] {
        const float left = leftMargin_ + x1, right = leftMargin_ + x2;
        const float top = topMargin_ + blockY_, bottom = top + lineHeight_;
        // Fill style 0 is solid, the sign of a shaded cell. The shade is laid down first so that
        // the text lands on top of it.
        if (dev_->FillStyle() == 0) dev_->LineBox(left, top, right, bottom, dev_->ForeColor());
        // The text keeps its padding from the ink of the strongest rule its
        // cell's edges may carry, not from the edges: centred on them, a
        // rule reaches into the cell and would touch its first or last letter.
        const draw::RectI box = CellTextBox(x1, x2);
        if (s_.ShowGuides[3]) {
            // The guide rectangle must not fill the cell, or it would cover the shade just
            // painted. The fill style is put back because it also tells the next cell whether to
            // shade.
            const std::int16_t fill = dev_->FillStyle();
            dev_->SetFillStyle(1);
            dev_->SelectPen(draw::PenSpec{2, 1, kRed});
            dev_->Rectangle(box.left, box.top, box.right, box.bottom);
            dev_->RestorePen();
            dev_->SetFillStyle(fill);
        }
        if (text.empty()) return;
        if (x2 - x1 < kNarrowCell && rotateNarrowText_) {
            switch (align_) {
                case 0: PrintAtXY(text, left, bottom, -1, 90); break;
                case 2: PrintAtXY(text, (left + right) / 2, bottom, -8, 90); break;
                case 1: PrintAtXY(text, right, bottom, -7, 90); break;
                default: break;
            }
            return;
        }
        // A word wider than its cell would be cut ("Delivere"), and lines
        // wrapped past its foot clipped ("Totals for Stony Creek"): the
        // text takes a font small enough for both.
        const float keptSize = dev_->FontSize();
        const int room = box.right - box.left;
        const auto fits = [&] { return TextFitsBox(text, box); };
        // Each pass measures with the size just set, so the font must be changed inside the loop.
        // A size of 5 falls to 4.5 and then to 4, where the loop ends and the text is drawn
        // whether it fits or not. A box without width skips the loop.
        for (float size = keptSize; room > 0 && size > 4 && !fits();) {
            size = std::max(4.0F, size - 0.5F);
            dev_->SetFontSize(size);
        }
        dev_->DrawText(box, text, AlignFlags(align_));
        dev_->SetFontSize(keptSize);
    });
}

// The box is in device pixels. If the left rule covers pixels 98 to 101, the text area starts at
// 102 plus padX_; if the right rule starts at 198, it ends at 198 less padX_. RuleInk adds the
// left margin itself, so it gets x1 and x2 without it.
draw::RectI AllocationReport::CellTextBox(float x1, float x2) const {
    const float left = leftMargin_ + x1, right = leftMargin_ + x2;
    const float top = topMargin_ + blockY_, bottom = top + lineHeight_;
    const int leftInk = std::max(PixelsX(left), RuleInk(x1, lineWidths_[2]).second + 1);
    const int rightInk = std::min(PixelsX(right), RuleInk(x2, lineWidths_[2]).first);
    return draw::RectI{leftInk + padX_, PixelsY(top) + padY_, rightInk - padX_, PixelsY(bottom) - padY_};
}

bool AllocationReport::TextFitsBox(const std::string& text, const draw::RectI& box) const {
    const int room = box.right - box.left;
    if (room <= 0) return false;
    const draw::PointI needed = WrappedText(text, room);
    // One pixel of extra height is allowed, so a single line is not shrunk for a rounding
    // difference between cell and font.
    return needed.x <= room && needed.y <= box.bottom - box.top + 1;
}

// The room a text takes wrapped at word breaks into the width, as the
// cell's DrawText wraps it: its widest line (or word) and its height.
draw::PointI AllocationReport::WrappedText(const std::string& text, int width) const {
    // With a space of 3 and a width of 60, words of 20, 30 and 25 give a line of 53 and, as 81 is
    // too wide, a second of 25: the answer is 53 wide and two lines high. A word is not split, so
    // one wider than the cell shows up in the width and makes TextFitsBox fail.
    const int space = dev_->TextExtent(" ").x;
    const int lineHeight = dev_->TextExtent("X").y;
    int widest = 0, lines = 0;
    // The comparison includes the end of the text, so an empty text and the empty paragraph after
    // a final line break each count as a line.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        std::string_view paragraph = std::string_view(text).substr(start, stop - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        ++lines;
        // A value of -1 marks a line with no word yet, so the first word is taken without a space
        // before it, however wide it is.
        int line = -1;
        for (std::size_t at = 0; at < paragraph.size();) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string_view::npos) end = paragraph.size();
            if (end > at) {
                const int word = dev_->TextExtent(paragraph.substr(at, end - at)).x;
                if (line < 0) {
                    line = word;
                } else if (line + space + word <= width) {
                    line += space + word;
                } else {
                    ++lines;
                    line = word;
                }
                widest = std::max(widest, line);
            }
            at = end + 1;
        }
        start = stop + 1;
    }
    return {widest, lines * lineHeight};
}

void AllocationReport::OutputColumnItem(const std::string& text, int column) {
    Guarded("FAllocation:OutputColumnItem:col=" + std::to_string(column) + ":item=" + text, [&] {
        dev_->SetFontSize(fontSize_);
        const int pad = padX_;
        // The site column is set in by five times the usual padding. CellTextBox reads padX_
        // directly, so the usual value has to be put back before the next cell.
        if (column == siteColumn_) padX_ = 5 * pad;
        OutputItem(text, Column(column).Left, Column(column).Right);
        padX_ = pad;
    });
}

// Alignment 0, 1 and 2 place the text left, right and centred in the net width; another value goes
// on from the current position, behind the text printed before. The width is measured after size
// and weight are set, as both change it.
bool AllocationReport::PrintHeaderItem(const std::string& text, int alignment, float size, bool bold) {
    Guarded("FAllocation:PrintHeaderItem", [&] {
        const float keptSize = dev_->FontSize();
        const bool keptBold = dev_->FontBold();
        const float y = topMargin_ + blockY_;
        dev_->SetFontSize(size);
        dev_->SetFontBold(bold);
        const auto width = static_cast<float>(dev_->TextWidth(text));
        float x = dev_->CurrentX();
        if (alignment == 0) x = leftMargin_;
        if (alignment == 1) x = leftMargin_ + netWidth_ - width;
        if (alignment == 2) x = leftMargin_ + (netWidth_ - width) / 2;
        dev_->SetCurrentX(x);
        dev_->SetCurrentY(y);
        dev_->Print(text);
        // The next text of the line follows this one.
        dev_->SetCurrentX(x + width);
        dev_->SetCurrentY(y);
        dev_->SetFontSize(keptSize);
        dev_->SetFontBold(keptBold);
    });
    return true;
}

void AllocationReport::MoveDown(float points) {
    blockY_ += PointsToCmY(points);
    dev_->SetCurrentX(leftMargin_);
}

// --- Lines and rules ---------------------------------------------------------------------------------

int AllocationReport::LineWidthInPixels(float points) const {
    // A width of zero stays zero, meaning no line, whereas PointsInPixels raises everything to at
    // least one pixel. At 96 dots an inch, 0.25 points is a third of a pixel and becomes 1.
    if (points == 0) return 0;
    return PointsInPixels(points);
}

int AllocationReport::PointsInPixels(float points) const {
    const auto pixels = static_cast<int>(std::lround(dev_->ScaleY(points, draw::ScalePoints, draw::ScalePixels)));
    return std::max(pixels, 1);
}

// Rules are filled boxes as thick as the width asks, centred on the line,
// so every device draws them the same weight.
void AllocationReport::DrawHorizontalLine(float x1, float x2, float y, float width) {
    Guarded("FAllocation:DrawHorizontalLine", [&] {
        // The thickness is at least one device pixel, so a thin rule does not vanish on a coarse
        // screen.
        const float half = std::max(PointsToCmY(width), dev_->ScaleY(1, draw::ScalePixels, draw::ScaleCentimetres)) / 2;
        DrawRuleBox(x1, y - half, x2, y + half);
    });
}

void AllocationReport::DrawVerticalLine(float x, float y1, float y2, float width) {
    Guarded("FAllocation:DrawVerticalLine", [&] {
        // The rule is drawn from the same pixels that CellTextBox keeps clear of, so the two must
        // go on sharing RuleInk. The left margin is taken off because DrawRuleBox adds it again.
        const auto [first, last] = RuleInk(x, width);
        DrawRuleBox(CmOfPixelX(first) - leftMargin_, y1, CmOfPixelX(last) - leftMargin_, y2);
    });
}

std::pair<int, int> AllocationReport::RuleInk(float x, float width) const {
    // A box takes in both its corners: a pixel more than the width asks,
    // so a strong rule stays thicker than a thin one on the screen too.
    const float pixels = std::max(dev_->ScaleX(width, draw::ScalePoints, draw::ScalePixels), 1.0F);
    // At 96 dots an inch, 1 point is 1.33 pixels, rounded up to 2 and made 3; centred on pixel 100
    // it covers 99 to 101. The small amount taken off stops a width of 2.0001, a mere conversion
    // error, from rounding up to 3.
    const int ink = static_cast<int>(std::ceil(pixels - 1e-3F)) + 1;
    const int first = PixelsX(leftMargin_ + x) - ink / 2;
    return {first, first + ink - 1};
}

float AllocationReport::DateRuleWidth(int edge) const {
    // The edges before the first and after the last date column are strong, and those between are
    // thin. This matches the strong lines DrawRowVerticalLines draws there.
    return edge <= 0 || edge >= s_.NColumns ? lineWidths_[2] : thinLineWidth_;
}

void AllocationReport::DrawRuleBox(float x1, float y1, float x2, float y2) {
    // The caller's fill style is kept because OutputItem reads it to decide on shading; left
    // solid, it would paint the cells that follow.
    SaveDrawState();
    dev_->SetDrawWidth(1);
    dev_->SetDrawStyle(0);
    dev_->SetFillStyle(0);
    dev_->SetFillColor(kBlack);
    dev_->SetForeColor(kBlack);
    dev_->LineBox(leftMargin_ + x1, topMargin_ + y1, leftMargin_ + x2, topMargin_ + y2, kBlack);
    RestoreDrawState();
}

void AllocationReport::DrawRuleAndMoveDown(float width, float x1, float x2) {
    DrawHorizontalLine(x1, x2, blockY_, width);
    // The position moves on by the rule's full width, so stacked rules and rows do not pile up on
    // one line. DrawColumnsRule, by contrast, leaves blockY_ unchanged.
    MoveDown(width);
}

void AllocationReport::DrawFullWidthRule(float width) { DrawRuleAndMoveDown(width, 0, netWidth_); }

void AllocationReport::DrawColumnsRule(float width) {
    DrawHorizontalLine(Column(firstColumn_).Left, Column(lastColumn_).Right, blockY_, width);
}

void AllocationReport::DrawRuleFromColumn(float width, int offset) {
    DrawRuleAndMoveDown(width, Column(firstColumn_ + offset).Left, Column(lastColumn_).Right);
}

void AllocationReport::NextRow() {
    // The rule starts one column in, which leaves the first column open between the rows. Whatever
    // needs this row's top, such as DrawRowVerticalLines, has to run before this moves blockY_.
    blockY_ += lineHeight_;
    DrawRuleFromColumn(thinLineWidth_, 1);
}

void AllocationReport::DrawRowVerticalLines() {
    const float top = blockY_, bottom = blockY_ + lineHeight_;
    const float strong = lineWidths_[2];
    DrawVerticalLine(Column(firstColumn_).Left, top, bottom, strong);
    DrawVerticalLine(Column(0).Right, top, bottom, strong);
    if (c_.Option2[8] || s_.InFarmRows) {
        // With 7 date columns and a last column of 10, strong lines stand right of columns 0, 7
        // and 10 and thin ones right of 8 and 9. The thin ones right of 1 to 6 are drawn for farm
        // rows or when the option asks for them.
        for (int i = 1; i < s_.NColumns; ++i) DrawVerticalLine(Column(i).Right, top, bottom, thinLineWidth_);
    }
    DrawVerticalLine(Column(s_.NColumns).Right, top, bottom, strong);
    for (int i = s_.NColumns + 1; i < lastColumn_; ++i) DrawVerticalLine(Column(i).Right, top, bottom, thinLineWidth_);
    DrawVerticalLine(Column(lastColumn_).Right, top, bottom, strong);
}

// --- Drawing state -----------------------------------------------------------------------------------------

void AllocationReport::InitialiseGraphics() {
    Guarded("FAllocation:InitialiseGraphics", [&] {
        dev_->SetDrawWidth(1);
        dev_->SetDrawStyle(0);
        dev_->SetFillStyle(1);
        dev_->SetFillColor(kWhite);
        dev_->SetForeColor(kBlack);
        dev_->SetFontTransparent(true);
        if (!w_.Font.empty()) dev_->SetFontName(w_.Font);
        const double size = NumberOrZero(w_.FontSize);
        // An empty size, or one that gives no number above 0, leaves the device's font size as it
        // is.
        if (size > 0) dev_->SetFontSize(static_cast<float>(size));
    });
}

void AllocationReport::SetGuideStyle() {
    // This changes the device without keeping the old style. A caller must save the state before
    // and restore it after, or call InitialiseGraphics before normal drawing goes on.
    dev_->SetDrawWidth(1);
    dev_->SetDrawStyle(2);
    dev_->SetFillStyle(1);
    dev_->SetForeColor(kRed);
}

void AllocationReport::SaveDrawState() {
    // There is a single slot, so saving does not nest. DrawRuleBox uses it as well: calling a rule
    // method between a save and its restore would overwrite the state kept there.
    saved_ = DrawState{dev_->DrawWidth(), dev_->DrawStyle(), dev_->FillStyle(), dev_->FillColor(), dev_->ForeColor()};
}

void AllocationReport::RestoreDrawState() {
    dev_->SetDrawWidth(saved_.width);
    dev_->SetDrawStyle(saved_.style);
    dev_->SetFillStyle(saved_.fillStyle);
    dev_->SetFillColor(saved_.fillColour);
    dev_->SetForeColor(saved_.lineColour);
}

// --- Units ---------------------------------------------------------------------------------------------------

float AllocationReport::PointsToCmX(float points) const {
    return dev_->ScaleX(points, draw::ScalePoints, draw::ScaleCentimetres);
}

float AllocationReport::PointsToCmY(float points) const {
    return dev_->ScaleY(points, draw::ScalePoints, draw::ScaleCentimetres);
}

int AllocationReport::PixelsX(float cm) const {
    // Positions are rounded to the nearest pixel, and RuleInk and CellTextBox both go through
    // here, so a cell's edge and the rule on it start from the same pixel.
    return static_cast<int>(std::lround(dev_->ScaleX(cm, draw::ScaleCentimetres, draw::ScalePixels)));
}

float AllocationReport::CmOfPixelX(int pixel) const {
    return dev_->ScaleX(static_cast<float>(pixel), draw::ScalePixels, draw::ScaleCentimetres);
}

int AllocationReport::PixelsY(float cm) const {
    return static_cast<int>(std::lround(dev_->ScaleY(cm, draw::ScaleCentimetres, draw::ScalePixels)));
}

float AllocationReport::TextHeightX() const { return static_cast<float>(dev_->TextHeight("X")); }

}  // namespace terva::allocation
