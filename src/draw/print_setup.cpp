/*
 * Holds the print settings for the set-up window in one program-wide object and fills its printer
 * and font lists from the current PrinterKeeper. The constructor reads the settings, Store
 * replaces them in memory and in the stored settings, and SetPrinter applies the monochrome one.
 * Loaded flags make the settings, the printer list and the font list load once per object, so
 * ReleasePrintSetupObject is what makes them load again.
 */
#include "draw/print_setup.h"

#include <cctype>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/vb/variant.h"
#include "draw/draw_keys.h"
#include "draw/printer_keeper.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

// Said while the list of printers fills.
constexpr std::int32_t kLoadingPrintersStatus = 35111;

// Drops the fraction; a value outside the 16-bit range, or NaN, which fails both comparisons,
// becomes 0.
std::int16_t Small(double v) {
    if (!(v >= -32768 && v <= 32767)) return 0;
    return static_cast<std::int16_t>(v);
}

std::unique_ptr<PrintSetupLogic>& Instance() {
    static std::unique_ptr<PrintSetupLogic> object;
    return object;
}

}  // namespace

PrintSetupLogic& PrintSetupObject() {
    auto& object = Instance();
    if (!object) object = std::make_unique<PrintSetupLogic>();
    return *object;
}

void ReleasePrintSetupObject() { Instance().reset(); }

PrintSetupLogic::PrintSetupLogic() { LoadPrintSettings(); }

void PrintSetupLogic::LoadPrintSettings() {
    if (fi_SettingsLoaded) return;
    // Stays set after loading; it is cleared through SetSettingUp.
    fi_SettingUp = true;
    fi_UseDefault = Small(GetLocalSettingNumber(keys::PrintUseDefault));
    fi_Orientation = Small(GetLocalSettingNumber(keys::PrintOrientation));
    fs_Printer = GetLocalSetting(keys::PrintPrinter, PrinterKeeper().PrinterName()).ToText();
    fi_Monochrome = Small(GetLocalSettingNumber(keys::PrintMonochrome));
    // Set last, so a load that throws is tried again on the next call.
    fi_SettingsLoaded = true;
}

// The index is a position in Printers(), the same one that FontNames takes.
std::string PrintSetupLogic::PrinterName(int ai_Index) const {
    const std::vector<PrinterInfo> printers = PrinterKeeper().Printers();
    if (ai_Index < 0 || ai_Index >= static_cast<int>(printers.size())) {
        throw VbError(9, "Subscript out of range");
    }
    const PrinterInfo& p = printers[static_cast<std::size_t>(ai_Index)];
    return p.deviceName + " on " + p.port;
}

// A later call returns before touching the list it is given, even if that is a different control.
void PrintSetupLogic::LoadPrinterNames(IListControl& a_List) {
    if (fi_PrintersLoaded) return;
    a_List.Clear();
    Status(GetLanguageText(kLoadingPrintersStatus));
    const int count = static_cast<int>(PrinterKeeper().Printers().size());
    for (int i = 0; i < count; ++i) a_List.AddItem(PrinterName(i));
    Status("");
    fi_PrintersLoaded = true;
}

std::int16_t PrintSetupLogic::PrinterNumber(std::optional<std::string_view> as_Text) {
    // The remembered text is compared exactly, so other letter case leads to a new search. Only a
    // match is remembered.
    if (as_Text && cached_ && *as_Text == cacheText_) return cacheIndex_;
    if (!as_Text || as_Text->empty()) return 0;
    const std::string wanted = UpperAscii(*as_Text);
    const int count = static_cast<int>(PrinterKeeper().Printers().size());
    for (int i = 0; i < count; ++i) {
        if (UpperAscii(PrinterName(i)) == wanted) {
            cacheText_ = std::string(*as_Text);
            cacheIndex_ = static_cast<std::int16_t>(i);
            cached_ = true;
            return cacheIndex_;
        }
    }
    // The same value as a match on the first printer, so callers cannot tell the two apart.
    return 0;
}

// Looks for the printer in three steps: by its "name on port" text, then by the device name of the
// program's printer, then the first in the list. With no printers the list stays empty but still
// counts as loaded.
void PrintSetupLogic::LoadPrinterFontNames(IListControl& a_List, std::string_view as_PrinterText) {
    if (fi_FontsLoaded) return;
    Status("Loading font names");
    a_List.Clear();
    IPrinterKeeper& keeper = PrinterKeeper();
    const std::vector<PrinterInfo> printers = keeper.Printers();
    int index = -1;
    const std::string wanted = UpperAscii(as_PrinterText);
    for (int i = 0; i < static_cast<int>(printers.size()); ++i) {
        if (!wanted.empty() && UpperAscii(PrinterName(i)) == wanted) index = i;
    }
    // A text that names no printer means the program's printer, not
    // whichever printer happens to be first.
    for (int i = 0; index < 0 && i < static_cast<int>(printers.size()); ++i) {
        if (UpperAscii(printers[static_cast<std::size_t>(i)].deviceName) == UpperAscii(keeper.PrinterName())) index = i;
    }
    if (index < 0 && !printers.empty()) index = 0;
    if (index >= 0) {
        for (const std::string& font : keeper.FontNames(index)) a_List.AddItem(font);
    }
    Status("");
    fi_FontsLoaded = true;
}

void PrintSetupLogic::SetPrinter() {
    LoadPrintSettings();
    // Zero leaves the printer's colour mode as it is; it does not switch colour back on.
    if (fi_Monochrome == 0) return;
    try {
        PrinterKeeper().SetColorMode(1);
    } catch (...) {
        // A printer that cannot print monochrome prints as it can.
    }
}

void PrintSetupLogic::Store(std::int16_t ai_UseDefault, std::int16_t ai_Orientation, std::string_view as_Printer,
                            std::int16_t ai_Monochrome) {
    fi_UseDefault = ai_UseDefault;
    fi_Orientation = ai_Orientation;
    fs_Printer = as_Printer;
    fi_Monochrome = ai_Monochrome;
    SaveLocalSetting(keys::PrintUseDefault, std::to_string(fi_UseDefault));
    SaveLocalSetting(keys::PrintOrientation, std::to_string(fi_Orientation));
    SaveLocalSetting(keys::PrintPrinter, fs_Printer);
    SaveLocalSetting(keys::PrintMonochrome, std::to_string(fi_Monochrome));
}

// Take both devices in twips, a page of 12000 x 16000 at origin 0 and a picture of 3000 x 3000.
// The height limits, so factor is 3000 / 16000 = 0.1875 and the picture spans 16000 x 16000 units.
// Centred on 6000, 8000, its scale runs from -2000, 0 to 14000, 16000, leaving 2000 on both sides
// of the page.
void PrintSetupLogic::SetLargePrinterScale(draw::Device& a_Page, draw::Device& a_Picture) {
    const std::int16_t mode = a_Page.ScaleMode();
    const float w1 = a_Page.ScaleX(a_Page.ScaleWidth(), mode, draw::ScaleTwips);
    const float h1 = a_Page.ScaleY(a_Page.ScaleHeight(), mode, draw::ScaleTwips);
    const float w2 = a_Picture.ScaleX(a_Picture.ScaleWidth(), mode, draw::ScaleTwips);
    const float h2 = a_Picture.ScaleY(a_Picture.ScaleHeight(), mode, draw::ScaleTwips);
    // The smaller of the two ratios wins: a picture relatively taller than the page is limited by
    // its width, otherwise by its height.
    const float factor = static_cast<float>(h2 / w2) >= static_cast<float>(h1 / w1) ? w2 / w1 : h2 / h1;
    const float x = a_Page.ScaleX(w2, draw::ScaleTwips, mode) / factor;
    const float y = a_Page.ScaleY(h2, draw::ScaleTwips, mode) / factor;
    const float cx = a_Page.ScaleLeft() + a_Page.ScaleWidth() / 2;
    const float cy = a_Page.ScaleTop() + a_Page.ScaleHeight() / 2;
    a_Picture.SetUserScale(cx - x / 2, cy - y / 2, cx + x / 2, cy + y / 2);
}

}  // namespace terva
