/*
 * Runs the standard dialogs: an operation fills the shared control or printer settings, calls the
 * installed dialog UI through ShowDialog and copies a confirmed choice into the caller's
 * arguments. A cancel answers false silently; a failure is reported to the user and then answers
 * false too, so the result alone does not tell the two apart. The UI must be installed first, and
 * for the printer dialogs the three hooks as well. The control lives as long as the window, so a
 * property that an operation does not set keeps its value from an earlier dialog.
 */
#include "runtime/controls/common_dialog.h"

#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/vb/vb_number.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// The boxes of a dialog that failed.
constexpr std::int32_t kFileNameErrorText = 178;
constexpr std::int32_t kOpenFailedText = 179;
constexpr std::int32_t kSaveFailedText = 180;
constexpr std::int32_t kColourFailedText = 181;

ICommonDialogUi*& InstalledUi() {
    static ICommonDialogUi* ui = nullptr;
    return ui;
}

ICommonDialogUi& Ui() {
    ICommonDialogUi* ui = InstalledUi();
    // Raised while a dialog is being shown, so it passes through ShowDialog as a failure, not a
    // cancel, and ends in the calling operation's own report.
    if (!ui) Raise(vberr::InvalidCall, "No dialog can be shown");
    return *ui;
}

bool FormErrorReport(std::string_view text) { return ErrorReport("FCommonDialogue:" + std::string(text), true, true); }

bool IsCancel(const VbError& e) { return e.Number() == cdlCancel; }

// Shows a dialog; a cancel, answered or raised, gives false.
template <typename Show>
bool ShowDialog(Show show) {
    try {
        return show();
    } catch (const VbError& e) {
        // Only the cancel number is turned into an answer; other errors go on to the operation's
        // handler, which picks the text to show.
        if (IsCancel(e)) return false;
        throw;
    }
}

// Takes what follows the last slash of either kind: "/data/a.txt" gives "a.txt", and "/data/set",
// NUL, "a", NUL, "b" gives "set". A name without a slash comes back whole.
std::string FileTitleOf(const std::string& path) {
    // A multiple selection holds the folder first; its title is that of the folder.
    const std::string first = path.substr(0, path.find('\0'));
    const auto slash = first.find_last_of("\\/");
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

}  // namespace

void SetCommonDialogUi(ICommonDialogUi* ui) { InstalledUi() = ui; }
ICommonDialogUi* CommonDialogUi() { return InstalledUi(); }

Frm_CommonDialog& CommonDialogWindow() {
    static Frm_CommonDialog window;
    return window;
}

// The open and save dialogs take and give the same things; a cancel clears
// the caller's name, title and flags.
bool Frm_CommonDialog::RunFileDialog(bool save, std::string& as_FileName, std::string& as_FileTitle,
                                     std::int32_t& al_Flags, std::string_view as_Title, std::string_view as_filter,
                                     std::int16_t ai_FilterIndex, std::string_view as_InitDir,
                                     std::string_view as_DefaultExt) {
    control_.filter = as_filter;
    control_.filterIndex = ai_FilterIndex;
    control_.fileName = as_FileName;
    // An open dialog may return a folder and many names in one string, which needs far more room
    // than a single path.
    if (!save) control_.maxFileSize = 10240;
    // With 0x80200 from the caller the mask leaves 0x200, and the added bits make it 0x280200.
    control_.flags = (al_Flags & FileDialogFlagsKept) | FileDialogFlagsAdded;
    control_.defaultExt = as_DefaultExt;
    control_.dialogTitle = as_Title;
    control_.initDir = as_InitDir;
    // Without this the title of the previous dialog would survive, and the test for an empty title
    // below would not derive a new one.
    control_.fileTitle.clear();
    if (!ShowDialog([&] { return save ? Ui().ShowSave(control_) : Ui().ShowOpen(control_); })) {
        as_FileName.clear();
        as_FileTitle.clear();
        al_Flags = 0;
        return false;
    }
    if (control_.fileTitle.empty()) control_.fileTitle = FileTitleOf(control_.fileName);
    // The caller's arguments are first written here, after the dialog has returned, so a dialog
    // that throws leaves them as they came in, while a cancel empties them.
    as_FileName = control_.fileName;
    as_FileTitle = control_.fileTitle;
    al_Flags = control_.flags;
    return true;
}

bool Frm_CommonDialog::GetOpenFileName(std::string& as_FileName, std::string& as_FileTitle, std::int32_t& al_Flags,
                                       std::string_view as_Title, std::string_view as_filter,
                                       std::int16_t ai_FilterIndex, std::string_view as_InitDir,
                                       std::string_view as_DefaultExt) {
    const std::string nameIn = as_FileName;
    try {
        return RunFileDialog(false, as_FileName, as_FileTitle, al_Flags, as_Title, as_filter, ai_FilterIndex,
                             as_InitDir, as_DefaultExt);
    } catch (const VbError& e) {
        MyMsgBox(e.Number() == cdlInvalidFileName ? GetLanguageText(kFileNameErrorText) + " " + nameIn
                                                  : GetLanguageText(kOpenFailedText));
        return false;
    } catch (...) {
        // Reached by exceptions that are not a VbError, which carry no number to choose a text by.
        MyMsgBox(GetLanguageText(kOpenFailedText));
        return false;
    }
}

bool Frm_CommonDialog::GetSaveFileName(std::string& as_FileName, std::string& as_FileTitle, std::int32_t& al_Flags,
                                       std::string_view as_Title, std::string_view as_filter,
                                       std::int16_t ai_FilterIndex, std::string_view as_InitDir,
                                       std::string_view as_DefaultExt) {
    const std::string nameIn = as_FileName;
    try {
        return RunFileDialog(true, as_FileName, as_FileTitle, al_Flags, as_Title, as_filter, ai_FilterIndex, as_InitDir,
                             as_DefaultExt);
    } catch (...) {
        MyMsgBox(GetLanguageText(kSaveFailedText) + nameIn);
        return false;
    }
}

bool Frm_CommonDialog::ChooseColor(std::int32_t& al_Color, std::int32_t) {
    try {
        control_.color = al_Color;
        control_.flags = ColorDialogFlags;
        if (!ShowDialog([&] { return Ui().ShowColor(control_); })) {
            // A cancel overwrites the caller's colour with -1; a failure leaves it unchanged.
            al_Color = -1;
            return false;
        }
        al_Color = control_.color;
        return true;
    } catch (...) {
        MyMsgBox(GetLanguageText(kColourFailedText));
        return false;
    }
}

bool Frm_CommonDialog::ChooseFont(std::string& as_name, std::int16_t& ai_Size, std::int32_t& al_Flags,
                                  std::int16_t ai_MinSize, std::int16_t ai_MaxSize) {
    const std::string nameIn = as_name;
    try {
        // Written straight into the caller's variable, so flags of 0 come back as 2 even after a
        // cancel.
        if (al_Flags == 0) al_Flags = cdlCFPrinterFonts;
        control_.fontSize = static_cast<float>(ai_Size);
        control_.fontName = as_name;
        control_.flags = al_Flags;
        // The size limits apply only as a pair that makes sense.
        const bool limits = ai_MinSize > 0 && ai_MaxSize > 0 && ai_MinSize <= ai_MaxSize;
        // Limits 8 and 72 are passed on; 0 and 72, or 20 and 10, give 0 and 0. The zeros must be
        // written, or the limits of an earlier call would stay in the control.
        control_.fontMin = limits ? ai_MinSize : 0;
        control_.fontMax = limits ? ai_MaxSize : 0;
        if (limits) control_.flags |= cdlCFLimitSize;
        if (!ShowDialog([&] { return Ui().ShowFont(control_); })) return false;
        const double size = RoundHalfEven(control_.fontSize);
        // Checked before the cast to 16 bits and before the choice is handed back: a size of 40000
        // raises Overflow, and the caller keeps the old name and size.
        if (size < -32768 || size > 32767) Raise(vberr::Overflow);
        al_Flags = control_.flags;
        ai_Size = static_cast<std::int16_t>(size);
        as_name = control_.fontName;
        return true;
    } catch (...) {
        FormErrorReport("ChooseFont: " + nameIn);
        return false;
    }
}

PrinterDialogHooks& CommonDialogPrinterHooks() {
    static PrinterDialogHooks hooks;
    return hooks;
}

namespace {

PrinterDialogHooks& PrinterHooks() {
    PrinterDialogHooks& hooks = CommonDialogPrinterHooks();
    // All three hooks are required even for print setup, which uses only read and apply. Calling
    // an empty one would throw std::bad_function_call instead of this message.
    if (!hooks.read || !hooks.apply || !hooks.setCopies) Raise(vberr::InvalidCall, "No printer to set up");
    return hooks;
}

}  // namespace

bool Frm_CommonDialog::GetPrinter(std::intptr_t owner, std::int16_t& ai_Copies, bool& ab_ToFile,
                                  std::int16_t& ai_FromPage, std::int16_t& ai_ToPage) {
    try {
        PrinterDialogHooks& printer = PrinterHooks();
        PrinterDialogSettings dialog = printer.read(PrinterDialogFlags);
        if (!ShowDialog([&] { return Ui().ShowPrinter(dialog, owner); })) return false;
        // The choice is handed back before the printer is touched, so the caller has it even when
        // apply or setCopies throws.
        ai_Copies = dialog.copies;
        ai_FromPage = dialog.fromPage;
        ai_ToPage = dialog.toPage;
        // Flags of 0x8012C contain 0x20 and give true; 0x8010C gives false.
        ab_ToFile = (dialog.flags & PrintToFileFlag) != 0;
        try {
            // If apply throws, setCopies is skipped, yet the operation still answers true.
            printer.apply(dialog);
            printer.setCopies(dialog.copies);
        } catch (...) {
            // The choice is confirmed and the print goes on, but on a printer
            // that refused part of it: the user hears which and why.
            FormErrorReport("OpenPrinter");
        }
        return true;
    } catch (...) {
        FormErrorReport("OpenPrinter");
        return false;
    }
}

bool Frm_CommonDialog::GetPrinterSetup(std::intptr_t owner) {
    try {
        PrinterDialogHooks& printer = PrinterHooks();
        PrinterDialogSettings dialog = printer.read(PrintSetupDialogFlags);
        if (!ShowDialog([&] { return Ui().ShowPrinter(dialog, owner); })) return false;
        // Unlike in GetPrinter, a printer that refuses the settings makes the whole operation
        // fail, because applying them is its only result.
        printer.apply(dialog);
        return true;
    } catch (...) {
        FormErrorReport("PrintSetup");
        return false;
    }
}

}  // namespace terva
