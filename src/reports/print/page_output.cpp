// Printed pages: one pass over the records laid out band by band, with the
// page header and footer of every page, group headers and footers at the
// breaks, the column headers inside their host band, table rules and the
// proof guides; a preview pass stops once the page asked for is complete.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"
#include "formulas/evaluate.h"
#include "reports/report_writer.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr draw::Rgb kSectionGuide = 128 * 256;  // green 128
constexpr std::int32_t kSquareEnds = 256;

}  // namespace

void ReportWriter::SetSectionTop(float top) {
    run_.SectionTop = top;
    run_.MiniCanvas.SetCurrentSectionY(run_.MiniCanvas.PageOriginY() + top);
}

void ReportWriter::ResetPassState() {
    // Each copy is a report of its own: no footer may close a group that
    // this pass has not opened.
    for (int n = 1; n <= kReportSections; ++n) def_.Section(n).PrintedOnce = false;
    for (BreakLevel& b : run_.Breaks) b.LastValue = Variant::Null();
}

int ReportWriter::GroupHeaderSectionNumber(int level) const {
    switch (level) {
        case 0: return report_section::ReportHeader;
        case 1: return report_section::Group1Header;
        case 2: return report_section::Group2Header;
        default: FormAssert("GroupHeaderSectionNumber:" + std::to_string(level)); return 0;
    }
}

int ReportWriter::GroupFooterSectionNumber(int level) const {
    switch (level) {
        case 0: return report_section::ReportFooter;
        case 1: return report_section::Group1Footer;
        case 2: return report_section::Group2Footer;
        default: FormAssert("group:" + std::to_string(level)); return 0;
    }
}

void ReportWriter::DoGDIOutput() {
    using namespace report_section;
    FormTrace("DoGDIOutput()", TraceStart);
    [&] {
        try {
            CMiniCanvas& canvas = run_.MiniCanvas;
            run_.NewPageNeeded = false;
            run_.PageWantedReached = false;
            run_.PassEnded = false;
            run_.RecordsDone = false;
            run_.PageNumber = 0;
            canvas.TopOfPage();
            SetSectionTop(0);
            ResetPassState();

            const ReportSection& header = def_.Section(ReportHeader);
            if (!header.Active) {
                run_.NewPageNeeded = true;
            } else {
                DoGDINewPage();
                if (header.OptionValue[4]) OutputGDISection(PageHeader);
                OutputGDISection(ReportHeader);
                if (header.OptionValue[5]) DoGDIPageFooter();
                if (header.OptionValue[3]) run_.NewPageNeeded = true;
            }

            for (;;) {
                if (StopOutput()) break;
                if (run_.NewPageNeeded) {
                    FormTrace("call DoGDINewPage()", TraceDetail1);
                    DoGDINewPage();
                    OutputGDISection(PageHeader);
                    run_.NewPageNeeded = false;
                }
                for (int level = 1; level <= 2; ++level) {
                    if (!GroupBreak(level)) continue;
                    if (def_.Section(GroupHeaderSectionNumber(level)).PrintedOnce) {
                        FormTrace("Output GroupFooter because DoGDIOuput:PrintedOnce", TraceDetail1);
                        OutputGDISectionIfSpace(GroupFooterSectionNumber(level));
                    }
                    OutputGDISectionIfSpace(GroupHeaderSectionNumber(level));
                }
                FormTrace("call DoDespatch(0)", TraceDetail1);
                DoDespatch(0);
                if (StopOutput() || !MoveNext()) break;
            }
            if (StopOutput()) {
                if (ShownPageIsTheLast()) {
                    run_.TotalPages = run_.PageNumber;
                    run_.PassEnded = true;
                }
                return;
            }

            run_.RecordsDone = true;
            for (int level = 2; level >= 1; --level) {
                if (!def_.Section(GroupHeaderSectionNumber(level)).PrintedOnce) continue;
                const int footer = GroupFooterSectionNumber(level);
                // A page closed by "New page after" is not written on again:
                // the closing bands start the next one.
                if (run_.NewPageNeeded && def_.Section(footer).Active) {
                    DoGDINewPage();
                    OutputGDISection(PageHeader);
                    run_.NewPageNeeded = false;
                }
                OutputGDISectionIfSpace(footer);
            }
            if (StopOutput()) return;

            const ReportSection& footer = def_.Section(ReportFooter);
            if (footer.Active) {
                const bool pending = run_.NewPageNeeded;
                run_.NewPageNeeded = false;
                if (footer.OptionValue[1] || pending) DoGDINewPage();
                // A page opened for a pending break gets its header as any.
                if (footer.OptionValue[4] || (pending && !footer.OptionValue[1])) OutputGDISection(PageHeader);
                OutputGDISection(ReportFooter);
                if (footer.OptionValue[5]) DoGDIPageFooter();
            } else if (!run_.NewPageNeeded) {
                // A page closed by "New page after" has its footer already.
                DoGDIPageFooter();
            }
            run_.TotalPages = run_.PageNumber;
            // A walk over the sites that a Cancel left early has not ended.
            run_.PassEnded = run_.Recordset || Seasons().BigLoopPosition() >= Seasons().BigLoopCount();
        } catch (...) {
            FormErrorReport("DoGDIOutput");
        }
    }();
    FormTrace("/DoGDIOutput()", TraceExit);
}

bool ReportWriter::ShownPageIsTheLast() {
    // Only a preview stopped on the page it asked for, which "New page after"
    // closed: no record left and no closing band means no page follows.
    if (run_.Destination != destination::Preview || !run_.PageWantedReached || !run_.NewPageNeeded) return false;
    if (run_.StoppedByUser || run_.RunError) return false;
    using namespace report_section;
    if (def_.Section(ReportFooter).Active) return false;
    for (int level = 1; level <= 2; ++level) {
        if (def_.Section(GroupHeaderSectionNumber(level)).PrintedOnce &&
            def_.Section(GroupFooterSectionNumber(level)).Active)
            return false;
    }
    return !MoveNext() && !run_.RunError;
}

void ReportWriter::DoGDINewPage() {
    try {
        CMiniCanvas& canvas = run_.MiniCanvas;
        if (run_.PageNumber > 0) {
            if (canvas.IsPrinter()) {
                PrinterKeeper().PrinterDevice().NewPage();
            } else {
                canvas.ClearScreen();
            }
        }
        if (run_.PageNumber == INT16_MAX) Raise(vberr::Overflow);
        ++run_.PageNumber;
        VQ().AssignText("PAGE", std::to_string(run_.PageNumber));
        canvas.TopOfPage();
        SetSectionTop(0);
        if (output_.ShowGuides[guide::Margins]) canvas.ShowMargins();
        if (output_.ShowGuides[guide::Grid]) canvas.ShowGrid();
        canvas.SetDefaults();
    } catch (...) {
        FormErrorReport("DoGDINewPage");
    }
}

void ReportWriter::DoGDIPageFooter() {
    try {
        const ReportSection& footer = def_.Section(report_section::PageFooter);
        if (footer.Active) {
            SetSectionTop(run_.MiniCanvas.NetHeight() - footer.ActualHeight);
            OutputGDISection(report_section::PageFooter);
        }
        // The page is complete however it was closed, so a preview
        // stops on the page asked for.
        if (run_.Destination == destination::Preview && run_.PageNumber == run_.PageWanted) {
            run_.PageWantedReached = true;
        }
    } catch (...) {
        FormErrorReport("DoGDIPageFooter");
    }
}

bool ReportWriter::OutputGDISectionIfSpace(int section) {
    try {
        if (section < 0 || section > kReportSections) Raise(vberr::Subscript);
        if (section == 0 || !def_.Section(section).Active) return true;
        // The page footer's height is kept free even when it prints nothing.
        const float free = run_.MiniCanvas.NetHeight() - def_.Section(report_section::PageFooter).ActualHeight;
        const float bottom = run_.SectionTop + def_.Section(section).ActualHeight;
        if (!(free >= bottom)) {
            DoGDIPageFooter();
            if (!StopOutput()) {
                DoGDINewPage();
                OutputGDISection(report_section::PageHeader);
            }
        }
        if (!StopOutput()) OutputGDISection(section);
        return !run_.RunError;
    } catch (...) {
        FormErrorReport("OutputGDISectionIfSpace");
        return false;
    }
}

void ReportWriter::DrawTableRules(int section) {
    const ReportSection& s = def_.Section(section);
    CMiniCanvas& canvas = run_.MiniCanvas;
    canvas.SetDrawWidthPoints(output_.TableBorder);
    canvas.SetForeColor(0);
    canvas.SetEndCap(kSquareEnds);
    const ReportItem& first = def_.Item(s.FirstItem);
    const ReportItem& last = def_.Item(s.LastItem);
    if (section == report_section::ColumnHeaders) canvas.PlotLine(first.RunX1, first.RunY1, last.RunX2, last.RunY1);
    canvas.PlotLine(first.RunX1, first.RunY1, first.RunX1, first.RunY2);
    for (int n = 1; n <= run_.TotalObjects; ++n) {
        const ReportItem& it = def_.Item(n);
        if (it.Active && it.Section == section) canvas.PlotLine(it.RunX2, it.RunY1, it.RunX2, it.RunY2);
    }
    canvas.PlotLine(first.RunX1, first.RunY2, last.RunX2, last.RunY2);
    canvas.SetDefaults();
}

void ReportWriter::OutputGDISection(int section) {
    using namespace report_section;
    FormTrace("OutputGDISection():section" + std::to_string(section), TraceStart);
    [&] {
        try {
            if (section < 0 || section > kReportSections) Raise(vberr::Subscript);
            // Section 0 stands for a break level that has none; after an
            // error nothing more is drawn.
            if (section == 0 || !def_.Section(section).Active || run_.RunError) return;
            ReportSection& s = def_.Section(section);
            CMiniCanvas& canvas = run_.MiniCanvas;
            FormTrace("Section=" + s.Caption + ":Actualheight=" + SingleText(s.ActualHeight) +
                          ":CurrentSectionY=" + SingleText(run_.SectionTop),
                      TraceDetail1);
            if (output_.ShowGuides[guide::Sections]) {
                const std::string label =
                    output_.ShowGuides[guide::Name] ? s.Caption + "[" + std::to_string(section) + "]" : std::string();
                canvas.ShowGuideBox(0, 0, canvas.NetWidth(), s.ActualHeight, kSectionGuide, label);
                canvas.SetDefaults();
            }
            const bool table = section == ColumnHeaders || section == Columns;
            if (table) canvas.SetPadding(output_.TableBorder);
            for (int n = 1; n <= run_.TotalObjects; ++n) {
                if (def_.Item(n).Section != section) continue;
                OutputGDIObject(n);
                // Stopped: the band is neither marked nor passed.
                if (StopOutput()) return;
            }
            if (table && s.FirstItem >= 1) DrawTableRules(section);
            s.PrintedOnce = true;
            if (s.ColumnHeadersAfter && section != ColumnHeaders) {
                SetSectionTop(run_.SectionTop + s.ActualHeight - def_.Section(ColumnHeaders).ActualHeight);
                OutputGDISection(ColumnHeaders);
            } else {
                SetSectionTop(run_.SectionTop + s.ActualHeight);
            }
            // The page footer closes its page already: "New page after" on
            // it would print it again, without end.
            if (!run_.RecordsDone && s.OptionValue[3] && section != PageFooter) {
                DoGDIPageFooter();
                run_.NewPageNeeded = true;
            }
        } catch (...) {
            FormErrorReport("OutputGDISection");
        }
    }();
    FormTrace("/OutputGDISection()", TraceExit);
}

}  // namespace terva
