// What the report preview window calls: a page drawn into its picture or
// the whole report printed, the page text and the page steps allowed; and
// whether a web build's queued files go out now.
#include "base/kernel/trace.h"
#include "db/quillon.h"
#include "draw/printer_keeper.h"
#include "reports/report_writer.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

// Marks the writer's run for its lifetime, however it ends.
class ActiveRunGuard {
public:
    ActiveRunGuard(int& active, int kind) : active_(active) { active_ = kind; }
    ~ActiveRunGuard() { active_ = 0; }
    ActiveRunGuard(const ActiveRunGuard&) = delete;
    ActiveRunGuard& operator=(const ActiveRunGuard&) = delete;

private:
    int& active_;
};

}  // namespace

void ReportWriter::PrintReport(draw::Surface& picture, std::int16_t request, std::int16_t output) {
    // A click handled while a pass lets events through must not start a
    // second run inside it, nor move the page the first one is drawing.
    if (run_.ActiveRun != 0 || inEvents_) {
        FormTrace("PrintReport():refused: a run is in progress", TraceError);
        return;
    }
    // Nor may another window's run start in it: the batch and the pages are one.
    const RunHold hold(this, kPagesRun, [this] {
        run_.RunError = true;
        run_.StoppedByUser = true;
    });
    if (!hold) return;
    run_.StoppedByUser = false;
    run_.PassEnded = false;
    if (output == 3) {
        run_.PreviewEnded = false;
        switch (request) {
            case 1: run_.PageWanted = 1; break;
            case 2: run_.PageWanted = run_.PageNumber - 1; break;
            case 3: run_.PageWanted = run_.PageNumber + 1; break;
            default: break;
        }
        if (run_.PageWanted < 1) run_.PageWanted = 1;
    }
    int target = destination::TextFile;
    switch (output) {
        case 1:
            run_.MiniCanvas.SetCanvasPrinter();
            target = destination::Printer;
            break;
        case 3:
            run_.MiniCanvas.SetCanvas(&picture);
            target = destination::Preview;
            break;
        case 6:
            run_.MiniCanvas.SetCanvas(&picture);
            target = 5;
            break;
        default: break;
    }
    ActiveRunGuard active(run_.ActiveRun, target == destination::Printer ? 1 : 2);
    // A print from the preview walks every page; the preview steps on from
    // the page it shows.
    struct KeptPage {
        int& page;
        int shown;
        bool keep;
        ~KeptPage() {
            if (keep) page = shown;
        }
    } keptPage{run_.PageNumber, run_.PageNumber, target == destination::Printer};
    // The printer is chosen before the run is laid out: the set-up measures
    // the page on it and opens its job.
    if (target == destination::Printer) {
        run_.Destination = target;
        if (!OpenPrinter()) {
            view_->EnableControls();
            return;
        }
    }
    if (!ReportsInitialise(target)) {
        if (target == destination::Printer) {
            run_.RunError = true;
            ClosePrinter();
        }
        view_->EnableControls();
        return;
    }
    // A stop asked before the set-up cleared the run's error still holds.
    if (run_.StoppedByUser) run_.RunError = true;
    if (target != destination::Printer && !OpenPrinter()) {
        view_->EnableControls();
        return;
    }
    view_->EnableControls();
    for (int copy = 1; copy <= run_.Copies; ++copy) {
        // A copy starts on a sheet of its own, not over the last page of
        // the copy before.
        if (copy > 1 && target == destination::Printer && run_.PageNumber > 0)
            PrinterKeeper().PrinterDevice().NewPage();
        if (MoveFirst()) DoGDIOutput();
        if (StopOutput()) break;
    }
    ClosePrinter();
    EndBatch();
    if (target == destination::Preview) run_.PreviewEnded = run_.PassEnded && !run_.RunError;
    view_->EnableControls();
}

std::string ReportWriter::PageDetails() {
    const std::string pages = std::to_string(run_.PageNumber);
    if (run_.StoppedByUser) {
        // "Stopped after 2 pages": the page shown is the last one begun.
        return GetLanguageText(149) + " " + pages + " " + GetLanguageText(11003) + PluralS(run_.PageNumber);
    }
    return "Page " + pages;
}

bool ReportWriter::CanDoPage(std::int16_t request) {
    switch (request) {
        case 1:
        case 2: return run_.PageNumber > 1;
        // A preview that drew the report to its end shows its last page.
        case 3: return !run_.PreviewEnded;
        case 4: return true;
        default: return false;
    }
}

bool ReportWriter::ConfirmSendFiles(std::string_view question) {
    switch (output_.SendFiles) {
        case 0: return run_.AutomaticRun || AskYesNo(question);
        case 1: return true;
        default: return false;
    }
}

}  // namespace terva
