/*
 * Changes the program's printer for a while and gives the earlier one back. The object stores only
 * what has to be restored; the live settings stay in PrinterKeeper(). SaveCurrentPrinter must run
 * before the changes, and RestoreOriginalPrinter then puts back name, orientation and paper size,
 * along with the job title that SetFilename noted. Refused orientations and paper sizes are shown
 * to the user, while a refused bin, colour mode or duplex setting is passed over silently.
 */
#include "draw/program_printer.h"

#include <cctype>
#include <functional>
#include <memory>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/rgb_colours.h"
#include "draw/do_printer.h"
#include "draw/printer_keeper.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

constexpr const char* Tag = "CSetDefaultPrinter";

constexpr std::int32_t kPaperSizeRefusedText = 35113;
constexpr std::int32_t kSettingPaperSizeText = 35114;

void Trace(int type, const std::string& text) { ProcedureTraceL(TraceGeneral, Tag, type, text); }

// Runs the step; a failure goes to the error report, which may ask for the
// step again. False when the step gave up.

std::unique_ptr<CSetDefaultPrinter>& Instance() {
    static std::unique_ptr<CSetDefaultPrinter> printer;
    return printer;
}

}  // namespace

CSetDefaultPrinter& ProgramPrinter() {
    auto& printer = Instance();
    if (!printer) printer = std::make_unique<CSetDefaultPrinter>();
    return *printer;
}

// Does nothing when the object was not made, rather than making one just to restore it. The
// restore comes before the reset because the noted values live in the object.
void ReleaseProgramPrinter() {
    auto& printer = Instance();
    if (!printer) return;
    printer->RestoreOriginalPrinter();
    printer.reset();
}

std::string CSetDefaultPrinter::ColorModeText(std::int16_t ai_Mode) {
    if (ai_Mode == 1) return "monochrome";
    if (ai_Mode == 2) return "colour";
    return "ColorMode:" + std::to_string(ai_Mode);
}

// Any value other than 2 reads as portrait, including 0.
std::string CSetDefaultPrinter::OrientationText(std::int16_t ai_Orientation) {
    return ai_Orientation == 2 ? "Landscape" : "Portrait";
}

std::string CSetDefaultPrinter::PaperBinText(std::int16_t ai_Bin) {
    switch (ai_Bin) {
        case 1: return "upper bin";
        case 2: return "lower bin";
        case 4: return "manual feed";
        default: return "Bin " + std::to_string(ai_Bin);
    }
}

// Codes not listed come out as numbers, such as "PaperSize=5". This also serves the trace and the
// refusal message, so it has to cope with values outside the accepted range.
std::string CSetDefaultPrinter::PapersizeText(std::int16_t ai_PaperSize) {
    switch (ai_PaperSize) {
        case 1:
        case 2:
        case 8:
        case 9:
        case 10:
        case 11: return CDoPrinter::PapersizeText(ai_PaperSize);
        default: return "PaperSize=" + std::to_string(ai_PaperSize);
    }
}

void CSetDefaultPrinter::SetFilename(std::string_view as_FileName) {
    Guarded("CSetDefaultPrinter:Let Filename", [&] {
        if (as_FileName.empty()) return;
        IPrinterKeeper& printer = PrinterKeeper();
        // Only the first title is noted. After two calls with "X" and "Y", the restore brings back
        // the title from before "X"; it also clears the flag, so the next call notes a title
        // afresh.
        if (!titleSaved_) {
            fs_PreviousTitle = printer.DocName();
            titleSaved_ = true;
        }
        // The job's title only: the program keeps its own name.
        printer.SetDocName(as_FileName);
    });
}

// The printer is chosen first so that orientation and paper size go to it and not to the one
// before. If no printer has the name, the current one stays and still receives both settings.
void CSetDefaultPrinter::SetPrinterAsDefault(std::string_view as_DeviceName, std::int16_t ai_Orientation,
                                             std::int16_t ai_PaperSize) {
    Trace(TraceStart, "SetPrinterAsDefault(" + std::string(as_DeviceName) + "," + std::to_string(ai_Orientation) + "," +
                          PapersizeText(ai_PaperSize) + ")");
    Guarded("CSetDefaultPrinter:SetPrinter:" + std::string(as_DeviceName), [&] { SetPrinter(as_DeviceName); });
    SetOrientation(ai_Orientation);
    SetPaperSize(ai_PaperSize);
    Trace(TraceExit, "SetPrinterAsDefault()");
}

void CSetDefaultPrinter::SetPrinter(std::string_view as_DeviceName) {
    Trace(TraceStart, "SetPrinter(" + std::string(as_DeviceName) + ")");
    Guarded("CSetDefaultPrinter:SetPrinter:" + std::string(as_DeviceName), [&] {
        IPrinterKeeper& printer = PrinterKeeper();
        // Done before the name is examined, so an empty, unknown or already current name also ends
        // the tracking of the default printer.
        printer.SetTrackDefault(false);
        if (as_DeviceName.empty()) {
            Trace(TraceDetail1, "SetPrinter:no printer name given");
            return;
        }
        if (EqualNoCase(printer.PrinterName(), as_DeviceName)) return;
        // The keeper is given the name as the list spells it, not as the caller wrote it. With an
        // empty list nothing is set, although MemoryPrinterKeeper itself would then take any name.
        for (const PrinterInfo& p : printer.Printers()) {
            if (EqualNoCase(p.deviceName, as_DeviceName)) {
                printer.SetPrinter(p.deviceName);
                Trace(TraceLog, "SetPrinter:" + printer.PrinterName());
                return;
            }
        }
    });
    Trace(TraceExit, "SetPrinter()");
}

std::int16_t CSetDefaultPrinter::Orientation() const {
    const std::int16_t value = PrinterKeeper().Orientation();
    Trace(TraceDetail1, "Orientation=" + std::to_string(value));
    return value;
}

// Values other than 1 and 2 are dropped without a message, and the present value is not set again.
// A refusal by the printer is shown and goes no further, so the caller has to read Orientation()
// to learn what is in force.
void CSetDefaultPrinter::SetOrientation(std::int16_t ai_Orientation) {
    Trace(TraceStart, "Let Orientation(" + std::to_string(ai_Orientation) + ")");
    std::string name;
    Guarded("CSetDefaultPrinter::Orientation=" + std::to_string(ai_Orientation), [&] {
        IPrinterKeeper& printer = PrinterKeeper();
        name = printer.PrinterName();
        if (ai_Orientation != 1 && ai_Orientation != 2) return;
        if (Orientation() == ai_Orientation) return;
        try {
            printer.SetOrientation(ai_Orientation);
        } catch (...) {
            const ErrorInfo error = CurrentError();
            MyMsgBox(name + ":Orientation=" + std::to_string(ai_Orientation) + "\r\n" + error.description);
        }
        // Reads the value back from the keeper, so after a refusal the trace shows what the
        // printer kept.
        Trace(TraceDetail1, "Orientation now " + std::to_string(printer.Orientation()));
    });
    Trace(TraceExit, "Let Orientation()");
}

// No catch here, unlike the bin, colour mode and duplex setters: an error from the keeper reaches
// the caller. SetPrintQuality does the same.
void CSetDefaultPrinter::SetCopies(std::int16_t ai_Copies) { PrinterKeeper().SetCopies(ai_Copies); }

std::int16_t CSetDefaultPrinter::PaperSize() const { return PrinterKeeper().PaperSize(); }

void CSetDefaultPrinter::SetPaperSize(std::int16_t ai_PaperSize) {
    Trace(TraceDetail1, "Let PaperSize(" + std::to_string(ai_PaperSize) + ")");
    Guarded("CSetDefaultPrinter:LetPaperSize:" + std::to_string(ai_PaperSize), [&] {
        // A size outside 1 to 41 is reported without asking the printer; 42 ends the message with
        // "PaperSize=42(42)".
        if (ai_PaperSize < 1 || ai_PaperSize > 41) {
            MyMsgBox(GetLanguageText(kPaperSizeRefusedText) + " " + PapersizeText(ai_PaperSize) + "(" +
                     std::to_string(ai_PaperSize) + ")");
            return;
        }
        IPrinterKeeper& printer = PrinterKeeper();
        // A size already in force is not sent again, so the printer gets no chance to refuse it.
        if (printer.PaperSize() == ai_PaperSize) return;
        try {
            printer.SetPaperSize(ai_PaperSize);
        } catch (...) {
            const ErrorInfo error = CurrentError();
            MyMsgBox(error.description + " " + GetLanguageText(kSettingPaperSizeText) + PapersizeText(ai_PaperSize));
        }
        Trace(TraceDetail1, "PaperSize now " + std::to_string(printer.PaperSize()));
    });
    Trace(TraceExit, "Let PaperSize()");
}

std::string CSetDefaultPrinter::PrinterName() const { return PrinterKeeper().PrinterName(); }
std::string CSetDefaultPrinter::DriverName() const { return PrinterKeeper().DriverName(); }
std::string CSetDefaultPrinter::Port() const { return PrinterKeeper().Port(); }
std::int16_t CSetDefaultPrinter::PaperBin() const { return PrinterKeeper().PaperBin(); }

void CSetDefaultPrinter::SetPaperBin(std::int16_t ai_Bin) {
    try {
        PrinterKeeper().SetPaperBin(ai_Bin);
    } catch (...) {
        // A printer without that bin keeps its own.
    }
}

std::int16_t CSetDefaultPrinter::ColorMode() const { return PrinterKeeper().ColorMode(); }

// Modes other than 1 and 2 are ignored before the printer is asked.
void CSetDefaultPrinter::SetColorMode(std::int16_t ai_Mode) {
    if (ai_Mode != 1 && ai_Mode != 2) return;
    try {
        PrinterKeeper().SetColorMode(ai_Mode);
    } catch (...) {
        // A printer that cannot change its colour mode keeps it.
    }
}

std::int16_t CSetDefaultPrinter::Duplex() const { return PrinterKeeper().Duplex(); }

void CSetDefaultPrinter::SetDuplex(std::int16_t ai_Duplex) {
    try {
        PrinterKeeper().SetDuplex(ai_Duplex);
    } catch (...) {
        // A printer without duplex keeps printing one side.
    }
}

std::int16_t CSetDefaultPrinter::PrintQuality() const { return PrinterKeeper().PrintQuality(); }
void CSetDefaultPrinter::SetPrintQuality(std::int16_t ai_Quality) { PrinterKeeper().SetPrintQuality(ai_Quality); }
void CSetDefaultPrinter::SetTrackDefault(bool ab_Track) { PrinterKeeper().SetTrackDefault(ab_Track); }
// Ends the document on the keeper's one drawing device, whichever code started it there.
void CSetDefaultPrinter::EndDoc() { PrinterKeeper().PrinterDevice().EndDoc(); }

// A second call replaces the noted values, so calling it after a change makes the changed printer
// the one to restore. Bin, colour mode, duplex, quality and copies are not noted and therefore
// stay as later code sets them.
void CSetDefaultPrinter::SaveCurrentPrinter() {
    Guarded("CSetDefaultPrinter:SaveCurrentPrinter", [&] {
        PreviousName_ = PrinterKeeper().PrinterName();
        fi_PreviousOrientation = Orientation();
        fi_PreviousPaperSize = PrinterKeeper().PaperSize();
        // Set after the three reads, so a first save that fails midway leaves nothing to restore.
        saved_ = true;
        Trace(TraceDetail1, "SaveCurrentPrinter:" + PreviousName_ + ":" + OrientationText(fi_PreviousOrientation) +
                                ":" + PapersizeText(fi_PreviousPaperSize));
    });
}

// Refills the list on every call with bare device names, without the port that PrintSetupLogic
// adds.
void CSetDefaultPrinter::LoadPrinterNames(IListControl& a_List) {
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    Guarded("CSetDefaultPrinter:LoadPrinterNames", [&] {
        a_List.SetBackColor(StandardBackColour);
        a_List.Clear();
        for (const PrinterInfo& p : PrinterKeeper().Printers()) {
            // The skipped entry shifts those after it, so a position in this list need not be the
            // printer's index in Printers() or FontNames. Look printers up by name instead.
            if (EqualNoCase(p.deviceName, "RENDERING SUBSYSTEM")) continue;
            a_List.AddItem(p.deviceName);
        }
    });
}

void CSetDefaultPrinter::RestoreOriginalPrinter() {
    Guarded("CSetDefaultPrinter:RestoreOriginalPrinter", [&] {
        // Handled before the check on saved_, because SetFilename may have changed the title
        // without any printer being noted.
        if (titleSaved_) {
            PrinterKeeper().SetDocName(fs_PreviousTitle);
            titleSaved_ = false;
        }
        // Without a noted printer there is nothing to give back (not even a
        // paper size 0 to complain about).
        if (!saved_) return;
        // The same order as in SetPrinterAsDefault: the printer first, then its page settings. The
        // noted values remain, so a later restore returns to the same printer again.
        SetPrinter(PreviousName_);
        SetOrientation(fi_PreviousOrientation);
        SetPaperSize(fi_PreviousPaperSize);
    });
}

}  // namespace terva
