#pragma once
// What the print-setup window keeps and does, without the window: the four
// settings of section "Print", the printer list by "name on port", the
// printer fonts, the monochrome switch and the page-in-a-picture scale.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "draw/device.h"

namespace terva {

class IListControl;

class PrintSetupLogic {
public:
    // Reads the settings (the window's Initialize).
    PrintSetupLogic();

    void LoadPrintSettings();
    // Once per object.
    void LoadPrinterNames(IListControl& a_List);
    // Once per object: the fonts of the printer whose list text is given;
    // when it names none, those of the program's printer.
    void LoadPrinterFontNames(IListControl& a_List, std::string_view as_PrinterText);
    // Index of the printer whose "name on port" text matches (case ignored);
    // 0 for no text (nullopt: Null) and for a text that matches nothing.
    std::int16_t PrinterNumber(std::optional<std::string_view> as_Text);
    // Puts the stored monochrome setting on the program's printer.
    void SetPrinter();
    std::int16_t Orientation() const { return fi_Orientation; }
    // "<device name> on <port>" of the printer with that index.
    std::string PrinterName(int ai_Index) const;
    // OK: keeps and stores the four settings.
    void Store(std::int16_t ai_UseDefault, std::int16_t ai_Orientation, std::string_view as_Printer,
               std::int16_t ai_Monochrome);

    std::int16_t UseDefault() const { return fi_UseDefault; }
    const std::string& PrinterText() const { return fs_Printer; }
    std::int16_t Monochrome() const { return fi_Monochrome; }
    bool SettingUp() const { return fi_SettingUp; }
    void SetSettingUp(bool on) { fi_SettingUp = on; }

    // Where status texts go (the window's status label); nothing when unset.
    std::function<void(std::string_view)> status;

    // Gives the picture a scale in which the whole page shows, reduced and centred.
    static void SetLargePrinterScale(draw::Device& a_Page, draw::Device& a_Picture);

private:
    void Status(std::string_view text) const {
        if (status) status(text);
    }

    std::string fs_Printer;
    std::int16_t fi_UseDefault = 0;
    std::int16_t fi_Orientation = 1;
    std::int16_t fi_Monochrome = 0;
    bool fi_SettingUp = false;
    bool fi_SettingsLoaded = false;
    bool fi_PrintersLoaded = false;
    bool fi_FontsLoaded = false;
    std::string cacheText_;
    std::int16_t cacheIndex_ = 0;
    bool cached_ = false;
};

// The program-wide object behind the window, made on first use.
PrintSetupLogic& PrintSetupObject();
// The window was unloaded: the next use reads the settings anew.
void ReleasePrintSetupObject();

}  // namespace terva
