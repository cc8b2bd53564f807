#pragma once
// Changing the program's printer through the printer dialog and reading back
// what the user chose; the report windows use it.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

// A paper size's name is the language file's text of this ID plus its code.
inline constexpr std::int32_t kPaperSizeNames = 35120;

class CDoPrinter {
public:
    bool SaveCurrentPrinter();
    bool RestorePrinter();
    // True when the user confirmed the print-setup dialog; false (the old
    // empty result) when he cancelled or it failed.
    bool DoPrinterSetup(std::intptr_t al_hWnd, std::int16_t ai_Specific, std::string_view as_Name,
                        std::int16_t ai_Orientation, std::int16_t ai_PaperSize);
    std::int16_t SpecificPrinter() const { return SpecificPrinter_; }
    std::string SpecificName() const { return SpecificName_; }
    std::int16_t SpecificOrientation() const { return SpecificOrientation_; }
    std::int16_t SpecificPaperSize() const { return SpecificPaperSize_; }
    // 1 when the program's printer is now another than the noted one.
    std::int16_t SpecificPrinter2() const;
    // The program's printer's name when it is another than the noted one, else "".
    std::string SpecificName2() const;
    void ChangePrinter(std::int16_t ai_Specific, std::string_view as_Name, std::int16_t ai_Orientation,
                       std::int16_t ai_PaperSize);
    bool GetPrinter(std::intptr_t al_hWnd, std::int32_t al_Flags, std::int16_t& ai_Copies, bool& ab_ToFile,
                    std::int16_t& ai_FromPage, std::int16_t& ai_ToPage);
    // The name of a paper size; a code without one gives the code.
    static std::string PapersizeText(std::int16_t ai_PaperSize);

private:
    bool PrintSetup(std::intptr_t al_hWnd);
    void SetPrinter(std::string_view as_Name);
    void LetOrientation(std::int16_t ai_Orientation);
    void LetPaperSize(std::int16_t ai_PaperSize);
    void SetPaperBin(std::int16_t ai_Value);
    void SetColorMode(std::int16_t ai_Value);
    void SetDuplex(std::int16_t ai_Value);
    void SetPrintQuality(std::int16_t ai_Value);

    std::int16_t SpecificPrinter_ = 0;
    std::string SpecificName_;
    std::int16_t SpecificOrientation_ = 0;
    std::int16_t SpecificPaperSize_ = 0;
    std::string SavedDeviceName;
    std::int16_t SavedOrientation = 0;
    std::int16_t SavedPaperSize = 0;
};

}  // namespace terva
