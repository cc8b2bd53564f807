// The printer of a printed run: the definition's printer applied, the print
// dialog, the user's choice written back into the definition, and the job
// ended or abandoned at the end. Every other destination passes through.
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"
#include "reports/report_writer.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// No selection, no page numbers, a device context, no print to file.
constexpr std::int32_t kPrintDialogFlags = 0x8010C;
// A report goes to a file through the window's own export.
constexpr std::int32_t kUseExportText = 23265;

}  // namespace

bool ReportWriter::OpenPrinter() {
    try {
        run_.Copies = 1;
        run_.FromPage = 1;
        run_.ToPage = 9999;
        if (run_.Destination != destination::Printer) return true;
        const std::int16_t paper = CInt(RoundHalfEven(NumberOrZero(def_.PaperSize)));
        printer_.ChangePrinter(static_cast<std::int16_t>(def_.PrinterChoice), def_.PrinterName,
                               static_cast<std::int16_t>(def_.Orientation), paper);
        std::int16_t copies = 1;
        std::int16_t from = 1;
        std::int16_t to = 9999;
        bool toFile = false;
        if (!printer_.GetPrinter(0, kPrintDialogFlags, copies, toFile, from, to)) return false;
        IPrinterKeeper& printer = PrinterKeeper();
        // Each copy is a pass of its own; copies left on the printer would
        // multiply the passes.
        printer.SetCopies(1);
        run_.Copies = std::max<int>(1, copies);
        run_.FromPage = from;
        run_.ToPage = to;

        const bool settingUp = designer_.SettingUp;
        designer_.SettingUp = true;
        def_.Orientation = printer.Orientation();
        def_.PrinterChoice = printer_.SpecificPrinter2();
        def_.PrinterName = printer.PrinterName();
        def_.PaperSize = std::to_string(printer.PaperSize());
        view_->ShowPrinterSettings();
        designer_.SettingUp = settingUp;

        if (toFile) {
            MyMsgBox(GetLanguageText(kUseExportText));
            return false;
        }
        NameNextDocument(FileNameWithoutExtension(FileNameOfPath(def_.FileName)),
                         Seasons().RID() > 0 ? Seasons().RName() : "");
        return true;
    } catch (...) {
        FormErrorReport("OpenPrinter");
        return false;
    }
}

void ReportWriter::ClosePrinter() {
    if (run_.Destination != destination::Printer) return;
    draw::Device& printer = PrinterKeeper().PrinterDevice();
    // Nothing drawn, nothing to end: an end would feed a blank page.
    if (!printer.DocumentOpen()) return;
    if (run_.RunError) {
        FormTrace("ClosePrinter():KillDoc", TraceDetail1);
        printer.AbortDoc();
    } else {
        printer.EndDoc();
    }
}

}  // namespace terva
