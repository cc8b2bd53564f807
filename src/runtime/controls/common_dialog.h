#pragma once
// The one window through which the program opens the platform's standard
// dialogs: open file, save file, colour, font, printer and print setup. It is
// never shown; it holds the dialog control's properties, sets those each
// operation relies on, shows the dialog modally through the dialog UI and
// hands the user's choice back through the in/out arguments.
//
// The dialog UI is the Qt implementation in the program and a script in
// tests. A dialog answers true when the user confirmed and false when he
// cancelled (throwing VbError cdlCancel counts as a cancel too); any other
// failure throws VbError.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terva {

// Flags of the open and save dialogs.
enum CommonDialogFileFlags : std::int32_t {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNAllowMultiselect = 0x200,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNExplorer = 0x80000,
    cdlOFNLongNames = 0x200000,
};
// The caller's flags that reach an open or save dialog, and those always added.
inline constexpr std::int32_t FileDialogFlagsKept = 0x1FF1F;
inline constexpr std::int32_t FileDialogFlagsAdded = 0x280000;
// Colour dialog: start on the given colour, solid colours, any colour.
inline constexpr std::int32_t ColorDialogFlags = 0x181;
// Font dialog: 1 screen fonts, 2 printer fonts, 3 both; 0x2000 limits sizes.
enum CommonDialogFontFlags : std::int32_t {
    cdlCFScreenFonts = 1,
    cdlCFPrinterFonts = 2,
    cdlCFBoth = 3,
    cdlCFLimitSize = 0x2000
};
// Printer dialog and print-setup dialog.
inline constexpr std::int32_t PrinterDialogFlags = 0x8010C;
inline constexpr std::int32_t PrintSetupDialogFlags = 0x40;
inline constexpr std::int32_t PrintToFileFlag = 0x20;

// Errors of the dialog control.
inline constexpr long cdlCancel = 32755;
inline constexpr long cdlInvalidFileName = 20477;

// The dialog control's properties. Filters are description and pattern
// pairs, every part separated by "|" ("Text files (*.txt)|*.txt|All files
// (*.*)|*.*"); a pattern may hold several patterns separated by ";".
struct CommonDialogControl {
    std::string filter;
    std::int16_t filterIndex = 0;
    // In: the initial file name. Out: the chosen full path; for a multiple
    // selection of several files the folder and the names separated by NUL
    // characters.
    std::string fileName;
    std::string fileTitle;
    std::int32_t maxFileSize = 260;
    std::int32_t flags = 0;
    std::string defaultExt;
    std::string dialogTitle;
    std::string initDir;
    // RGB, red in the low byte.
    std::int32_t color = 0;
    std::string fontName;
    float fontSize = 0;
    std::int16_t fontMin = 0;
    std::int16_t fontMax = 0;
};

// The printer dialog's settings, in and out.
struct PrinterDialogSettings {
    std::string deviceName;
    std::string driverName;
    std::string port;
    std::int16_t copies = 1;
    std::int16_t orientation = 1;
    std::int16_t duplex = 1;
    std::int16_t colorMode = 1;
    std::int16_t paperBin = 0;
    std::int16_t paperSize = 9;
    std::int16_t printQuality = 0;
    std::int32_t flags = 0;
    std::int16_t fromPage = 0;
    std::int16_t toPage = 0;
    // The file the dialog chose to print into; empty for a printer.
    std::string outputFile;
    // Options of the queue's own driver the dialog set (name, value).
    std::vector<std::pair<std::string, std::string>> driverOptions;
};

class ICommonDialogUi {
public:
    virtual ~ICommonDialogUi() = default;
    virtual bool ShowOpen(CommonDialogControl& control) = 0;
    virtual bool ShowSave(CommonDialogControl& control) = 0;
    virtual bool ShowColor(CommonDialogControl& control) = 0;
    virtual bool ShowFont(CommonDialogControl& control) = 0;
    // The printer dialog (print setup when the flags hold 0x40).
    virtual bool ShowPrinter(PrinterDialogSettings& settings, std::intptr_t owner) = 0;
    // The folder browser: title, the folder to select at the start; on OK
    // the chosen folder.
    virtual bool BrowseForFolder(std::intptr_t owner, std::string_view title, std::string_view startFolder,
                                 std::string& folder) = 0;
};

// The dialog UI of this run (not owned; null: every dialog fails with
// VbError 5, as when no window system is there).
void SetCommonDialogUi(ICommonDialogUi* ui);
ICommonDialogUi* CommonDialogUi();

// The program's printer as the printer dialogs see it; the drawing layer
// registers it at start-up.
struct PrinterDialogHooks {
    // The printer's settings as a dialog starts with them (the dialog then
    // takes over from the system's default printer).
    std::function<PrinterDialogSettings(std::int32_t flags)> read;
    // The confirmed choice, for the printer and the global options.
    std::function<void(const PrinterDialogSettings&)> apply;
    std::function<void(std::int16_t copies)> setCopies;
};
PrinterDialogHooks& CommonDialogPrinterHooks();

class Frm_CommonDialog {
public:
    bool GetOpenFileName(std::string& as_FileName, std::string& as_FileTitle, std::int32_t& al_Flags,
                         std::string_view as_Title, std::string_view as_filter, std::int16_t ai_FilterIndex,
                         std::string_view as_InitDir, std::string_view as_DefaultExt);
    bool GetSaveFileName(std::string& as_FileName, std::string& as_FileTitle, std::int32_t& al_Flags,
                         std::string_view as_Title, std::string_view as_filter, std::int16_t ai_FilterIndex,
                         std::string_view as_InitDir, std::string_view as_DefaultExt);
    // The flags argument is not used: the dialog opens with 0x181.
    bool ChooseColor(std::int32_t& al_Color, std::int32_t al_Flags = 0);
    // Flags 0 become 2 (printer fonts). When both size limits are given
    // (above 0, minimum not above maximum) they go to the dialog with the
    // flag 0x2000, which keeps the chosen size within them.
    bool ChooseFont(std::string& as_name, std::int16_t& ai_Size, std::int32_t& al_Flags, std::int16_t ai_MinSize,
                    std::int16_t ai_MaxSize);
    bool GetPrinter(std::intptr_t owner, std::int16_t& ai_Copies, bool& ab_ToFile, std::int16_t& ai_FromPage,
                    std::int16_t& ai_ToPage);
    bool GetPrinterSetup(std::intptr_t owner);

    // The hosted control, with what the last call left in it.
    CommonDialogControl& CommonDialog1() { return control_; }

private:
    bool RunFileDialog(bool save, std::string& as_FileName, std::string& as_FileTitle, std::int32_t& al_Flags,
                       std::string_view as_Title, std::string_view as_filter, std::int16_t ai_FilterIndex,
                       std::string_view as_InitDir, std::string_view as_DefaultExt);
    CommonDialogControl control_;
};

// The one instance, made on the first call.
Frm_CommonDialog& CommonDialogWindow();

}  // namespace terva
