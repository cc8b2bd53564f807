#pragma once
// The program's own choice of printer (g_Printer): notes the printer in use
// at start, selects the one chosen for the program by device name, keeps its
// page settings and the job title, and gives the start's printer back at
// exit. It never touches the system's default printer.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

class IListControl;

class CSetDefaultPrinter {
public:
    // The title of the next print job; empty changes nothing.
    void SetFilename(std::string_view as_FileName);
    void SetPrinterAsDefault(std::string_view as_DeviceName, std::int16_t ai_Orientation, std::int16_t ai_PaperSize);
    // Case ignored; a name no printer has changes nothing.
    void SetPrinter(std::string_view as_DeviceName);
    std::int16_t Orientation() const;
    // 1 or 2; anything else is ignored. A refusal is shown, not raised.
    void SetOrientation(std::int16_t ai_Orientation);
    void SetCopies(std::int16_t ai_Copies);
    std::int16_t PaperSize() const;
    // 1 to 41; anything else is shown as a problem. A refusal is shown.
    void SetPaperSize(std::int16_t ai_PaperSize);
    std::string PrinterName() const;
    std::string DriverName() const;
    std::string Port() const;
    std::int16_t PaperBin() const;
    void SetPaperBin(std::int16_t ai_Bin);
    std::int16_t ColorMode() const;
    // 1 or 2 only.
    void SetColorMode(std::int16_t ai_Mode);
    std::int16_t Duplex() const;
    void SetDuplex(std::int16_t ai_Duplex);
    std::int16_t PrintQuality() const;
    void SetPrintQuality(std::int16_t ai_Quality);
    void SetTrackDefault(bool ab_Track);
    void EndDoc();

    static std::string ColorModeText(std::int16_t ai_Mode);
    static std::string OrientationText(std::int16_t ai_Orientation);
    static std::string PaperBinText(std::int16_t ai_Bin);
    static std::string PapersizeText(std::int16_t ai_PaperSize);

    void SaveCurrentPrinter();
    std::string PreviousName() const { return PreviousName_; }
    // Fills the list with the system's printers by device name.
    void LoadPrinterNames(IListControl& a_List);
    // Nothing when SaveCurrentPrinter never ran.
    void RestoreOriginalPrinter();

private:
    std::string PreviousName_;
    std::int16_t fi_PreviousOrientation = 0;
    std::int16_t fi_PreviousPaperSize = 0;
    std::string fs_PreviousTitle;
    bool saved_ = false;
    bool titleSaved_ = false;
};

// g_Printer: made on first use.
CSetDefaultPrinter& ProgramPrinter();
// Gives the start's printer back once more and lets the object go.
void ReleaseProgramPrinter();

}  // namespace terva
