/*
 * Reads and changes the settings of the program's one printer, held by PrinterKeeper(), on a
 * caller's orders or from the printer dialog. DoPrinterSetup notes the current printer, presets
 * it, lets PrintSetup show the dialog and apply the choice, then reads the outcome back into the
 * Specific fields. GetPrinter serves a print about to start: it also hands out copies and page
 * range, and gathers refusals into one report. The noted device, orientation and paper are what
 * RestorePrinter returns to and SpecificPrinter2 compares with, so SaveCurrentPrinter has to run
 * before either.
 */
#include "draw/do_printer.h"

#include <cctype>
#include <exception>
#include <functional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/case_text.h"
#include "draw/printer_keeper.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

constexpr std::int32_t kNoDialogText = 35112;

// One refused setting does not stop the others; the first refusal is kept
// to be said once, when all have been tried.
void Quietly(std::exception_ptr& first, const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        // current_exception keeps the error alive after this handler ends, so the caller can
        // rethrow it later; further refusals are dropped.
        if (!first) first = std::current_exception();
    }
}

// A run without a dialog raises error 5 here. Both callers sit inside a try, so it ends as a
// reported failure and a false answer.
ICommonDialogUi& DialogUi() {
    ICommonDialogUi* ui = CommonDialogUi();
    if (ui == nullptr) Raise(5, GetLanguageText(kNoDialogText));
    return *ui;
}

// Copies, page range and output file are not read from the printer; they keep the defaults of the
// structure until the dialog sets them.
PrinterDialogSettings FromPrinter(IPrinterKeeper& printer, std::int32_t flags) {
    PrinterDialogSettings s;
    s.deviceName = printer.PrinterName();
    s.driverName = printer.DriverName();
    s.port = printer.Port();
    s.orientation = printer.Orientation();
    s.paperSize = printer.PaperSize();
    s.paperBin = printer.PaperBin();
    s.colorMode = printer.ColorMode();
    s.duplex = printer.Duplex();
    s.printQuality = printer.PrintQuality();
    s.flags = flags;
    return s;
}

// A cancel can come as this error or as a false answer from ShowPrinter. Both give false to the
// caller, and neither is reported.
bool Cancelled(const ErrorInfo& e) { return e.number == cdlCancel; }

}  // namespace

std::string CDoPrinter::PapersizeText(std::int16_t ai_PaperSize) {
    // Codes 1 to 22 and 27 have names: 9 gives text 35129 (35120 + 9), while 30 gives "30".
    const bool named = (ai_PaperSize >= 1 && ai_PaperSize <= 22) || ai_PaperSize == 27;
    return named ? GetLanguageText(kPaperSizeNames + ai_PaperSize) : std::to_string(ai_PaperSize);
}

bool CDoPrinter::SaveCurrentPrinter() {
    return Guarded("CDoPrinter:SaveCurrentPrinter", [&] {
        IPrinterKeeper& printer = PrinterKeeper();
        SavedDeviceName = printer.PrinterName();
        SavedOrientation = printer.Orientation();
        SavedPaperSize = printer.PaperSize();
    });
}

// Before a first save the noted values are "" and 0, which the setters below pass over, so the
// printer and its settings stay as they are.
bool CDoPrinter::RestorePrinter() {
    return Guarded("CDoPrinter:RestorePrinter", [&] {
        // The device goes first, because orientation and paper size are set on whichever printer
        // is current.
        SetPrinter(SavedDeviceName);
        LetOrientation(SavedOrientation);
        LetPaperSize(SavedPaperSize);
    });
}

void CDoPrinter::SetPrinter(std::string_view as_Name) {
    Guarded("CDoPrinter:SetPrinter:" + std::string(as_Name), [&] {
        IPrinterKeeper& printer = PrinterKeeper();
        // Done before the early return, so even an empty or unchanged name ends the following of
        // the system's default printer.
        printer.SetTrackDefault(false);
        if (as_Name.empty() || EqualNoCase(printer.PrinterName(), as_Name)) return;
        for (const PrinterInfo& p : printer.Printers()) {
            if (EqualNoCase(p.deviceName, as_Name)) {
                // The list's own spelling is passed on, not the caller's. A name that is not in
                // the list leaves the current printer in place without an error.
                printer.SetPrinter(p.deviceName);
                return;
            }
        }
    });
}

void CDoPrinter::LetOrientation(std::int16_t ai_Orientation) {
    // Other values, such as the 0 of a field not yet filled, mean no change and are not reported.
    if (ai_Orientation != 1 && ai_Orientation != 2) return;
    // The keeper refuses while a document is open (reported here) rather
    // than throwing away the pages drawn so far.
    Guarded("CDoPrinter:Let Orientation:" + std::to_string(ai_Orientation), [&] {
        IPrinterKeeper& printer = PrinterKeeper();
        // A value already in force never reaches the keeper's setter, so it cannot be refused
        // while a document is open.
        if (printer.Orientation() != ai_Orientation) printer.SetOrientation(ai_Orientation);
    });
}

void CDoPrinter::LetPaperSize(std::int16_t ai_PaperSize) {
    // Codes outside 1 to 41 are passed over in silence, as with orientation.
    if (ai_PaperSize < 1 || ai_PaperSize > 41) return;
    Guarded("CDoPrinter:Let PaperSize:" + std::to_string(ai_PaperSize), [&] {
        IPrinterKeeper& printer = PrinterKeeper();
        if (printer.PaperSize() != ai_PaperSize) printer.SetPaperSize(ai_PaperSize);
    });
}

// Unlike orientation and paper size, the bin and the three settings below have no range check
// here: a value that differs goes to the keeper, which may refuse it.
void CDoPrinter::SetPaperBin(std::int16_t v) {
    Guarded("CDoPrinter:SetPaperBin:" + std::to_string(v), [&] {
        if (PrinterKeeper().PaperBin() != v) PrinterKeeper().SetPaperBin(v);
    });
}

void CDoPrinter::SetColorMode(std::int16_t v) {
    Guarded("CDoPrinter:SetColorMode:" + std::to_string(v), [&] {
        if (PrinterKeeper().ColorMode() != v) PrinterKeeper().SetColorMode(v);
    });
}

void CDoPrinter::SetDuplex(std::int16_t v) {
    Guarded("CDoPrinter:SetDuplex:" + std::to_string(v), [&] {
        if (PrinterKeeper().Duplex() != v) PrinterKeeper().SetDuplex(v);
    });
}

void CDoPrinter::SetPrintQuality(std::int16_t v) {
    Guarded("CDoPrinter:SetPrintQuality:" + std::to_string(v), [&] {
        if (PrinterKeeper().PrintQuality() != v) PrinterKeeper().SetPrintQuality(v);
    });
}

// Exact: two queues may differ only in letter case.
std::int16_t CDoPrinter::SpecificPrinter2() const { return PrinterKeeper().PrinterName() == SavedDeviceName ? 0 : 1; }

// Empty whenever SpecificPrinter2 answers 0, by the same exact comparison.
std::string CDoPrinter::SpecificName2() const {
    const std::string name = PrinterKeeper().PrinterName();
    return name == SavedDeviceName ? std::string() : name;
}

void CDoPrinter::ChangePrinter(std::int16_t ai_Specific, std::string_view as_Name, std::int16_t ai_Orientation,
                               std::int16_t ai_PaperSize) {
    Guarded("CDoPrinter:ChangePrinter", [&] {
        // Saved first, so that RestorePrinter can undo the change. The device changes only with
        // both a name and a non-zero ai_Specific; orientation and paper are applied either way.
        SaveCurrentPrinter();
        if (!as_Name.empty() && ai_Specific != 0) SetPrinter(as_Name);
        LetOrientation(ai_Orientation);
        LetPaperSize(ai_PaperSize);
    });
}

bool CDoPrinter::DoPrinterSetup(std::intptr_t al_hWnd, std::int16_t ai_Specific, std::string_view as_Name,
                                std::int16_t ai_Orientation, std::int16_t ai_PaperSize) {
    bool result = false;
    Guarded("CDoPrinter:DoPrinterSetup", [&] {
        SaveCurrentPrinter();
        if (!as_Name.empty() && ai_Specific != 0) SetPrinter(as_Name);
        // Only what the dialog opens with: a refused preset shows there as the
        // printer kept it, and the choice made is applied with its reports.
        std::exception_ptr preset;
        // Goes straight to the keeper, since LetOrientation would report a refusal; what lands in
        // preset is never shown.
        Quietly(preset, [&] { PrinterKeeper().SetOrientation(ai_Orientation); });
        Quietly(preset, [&] { PrinterKeeper().SetPaperSize(ai_PaperSize); });
        if (!PrintSetup(al_hWnd)) return;
        // Read back from the printer, not from the dialog, because a setting may have been
        // refused. A cancelled dialog returns above and leaves the Specific fields as they were.
        IPrinterKeeper& printer = PrinterKeeper();
        SpecificOrientation_ = printer.Orientation();
        SpecificPaperSize_ = printer.PaperSize();
        SpecificName_ = printer.PrinterName();
        // 0 when the choice is still the printer noted at the start, 1 when it is another.
        SpecificPrinter_ = SpecificName_ == SavedDeviceName ? 0 : 1;
        result = true;
    });
    return result;
}

bool CDoPrinter::PrintSetup(std::intptr_t al_hWnd) {
    try {
        IPrinterKeeper& printer = PrinterKeeper();
        PrinterDialogSettings dialog = FromPrinter(printer, PrintSetupDialogFlags);
        printer.SetTrackDefault(false);
        if (!DialogUi().ShowPrinter(dialog, al_hWnd)) return false;
        // The device first: each later setter compares with, and changes, the printer selected by
        // then. Each reports a refusal under its own name.
        SetPrinter(dialog.deviceName);
        LetOrientation(dialog.orientation);
        LetPaperSize(dialog.paperSize);
        SetPaperBin(dialog.paperBin);
        SetColorMode(dialog.colorMode);
        SetDuplex(dialog.duplex);
        SetPrintQuality(dialog.printQuality);
        return true;
    } catch (...) {
        // The box says what failed, where the procedure's name alone told the user nothing.
        if (!Cancelled(CurrentError())) ErrorReport("CDoPrinter:PrintSetup", true, true);
        return false;
    }
}

// Does not note the current printer; a caller who wants RestorePrinter afterwards calls
// SaveCurrentPrinter beforehand.
bool CDoPrinter::GetPrinter(std::intptr_t al_hWnd, std::int32_t al_Flags, std::int16_t& ai_Copies, bool& ab_ToFile,
                            std::int16_t& ai_FromPage, std::int16_t& ai_ToPage) {
    PrinterDialogSettings dialog;
    try {
        IPrinterKeeper& printer = PrinterKeeper();
        dialog = FromPrinter(printer, al_Flags);
        printer.SetTrackDefault(false);
        if (!DialogUi().ShowPrinter(dialog, al_hWnd)) return false;
    } catch (...) {
        if (!Cancelled(CurrentError())) ErrorReport("CDoPrinter:GetPrinter", true, true);
        return false;
    }
    // Written only after the user confirmed, so a cancel leaves the caller's variables untouched.
    // They carry the dialog's values even if the printer refuses one below.
    ai_Copies = dialog.copies;
    ai_FromPage = dialog.fromPage;
    ai_ToPage = dialog.toPage;
    ab_ToFile = (dialog.flags & PrintToFileFlag) != 0;
    std::exception_ptr refused;
    Quietly(refused, [&] {
        IPrinterKeeper& printer = PrinterKeeper();
        // Searched here and not through the member SetPrinter, so a refusal joins the single
        // report. A device missing from the list counts as no refusal, and the current printer
        // stays.
        for (const PrinterInfo& p : printer.Printers()) {
            if (EqualNoCase(p.deviceName, dialog.deviceName)) {
                if (!EqualNoCase(printer.PrinterName(), p.deviceName)) printer.SetPrinter(p.deviceName);
                break;
            }
        }
    });
    // Each setting has its own step, so one refusal does not skip the rest: if paper size and
    // duplex are both refused, the report is about paper size.
    Quietly(refused, [&] { PrinterKeeper().SetCopies(dialog.copies); });
    Quietly(refused, [&] { PrinterKeeper().SetOrientation(dialog.orientation); });
    Quietly(refused, [&] { PrinterKeeper().SetPaperSize(dialog.paperSize); });
    Quietly(refused, [&] { PrinterKeeper().SetPaperBin(dialog.paperBin); });
    Quietly(refused, [&] { PrinterKeeper().SetColorMode(dialog.colorMode); });
    Quietly(refused, [&] { PrinterKeeper().SetDuplex(dialog.duplex); });
    Quietly(refused, [&] { PrinterKeeper().SetPrintQuality(dialog.printQuality); });
    // The print goes on as confirmed, but not quite as chosen: the user hears why.
    if (refused) {
        // Rethrown so that ErrorReport runs inside a handler, as in the other failure paths.
        try {
            std::rethrow_exception(refused);
        } catch (...) {
            ErrorReport("CDoPrinter:GetPrinter", true, true);
        }
    }
    return true;
}

}  // namespace terva
