#pragma once
// The program's current printer and its page settings. The program installs
// a keeper over the system's printers; the memory keeper stands in for tests
// and runs without a window system. A setting the printer refuses throws
// VbError. Names compare without regard to letter case; an unknown name
// changes nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/recording_device.h"

namespace terva {

struct PrinterInfo {
    std::string deviceName;
    std::string driverName;
    std::string port;
};

// Refused while a document is being printed: changing the page then would
// lose or mix the pages already drawn.
inline constexpr long PrinterBusyError = 5;

class IPrinterKeeper {
public:
    virtual ~IPrinterKeeper() = default;
    virtual void SetTrackDefault(bool track) = 0;
    virtual bool TrackDefault() const = 0;
    // Makes the printer of that device name current.
    virtual void SetPrinter(std::string_view deviceName) = 0;
    // The print dialog chose to print into this file: the next document goes
    // there. A keeper that cannot print to a file of the user's ignores it.
    virtual void SetOutputFile(std::string_view file) { (void)file; }
    // Options of the queue's own driver chosen in the print dialog (name and
    // value), sent with every job to that queue.
    virtual void SetDriverOptions(std::vector<std::pair<std::string, std::string>> options) { (void)options; }
    // The pages of the document being printed that the queue prints (CUPS
    // page ranges), for that document only.
    virtual void SetPageRanges(const std::string& ranges) { (void)ranges; }
    virtual std::string PrinterName() const = 0;
    virtual std::string DriverName() const = 0;
    virtual std::string Port() const = 0;
    virtual std::int16_t Orientation() const = 0;
    virtual void SetOrientation(std::int16_t value) = 0;
    virtual std::int16_t PaperSize() const = 0;
    virtual void SetPaperSize(std::int16_t value) = 0;
    virtual std::int16_t PaperBin() const = 0;
    virtual void SetPaperBin(std::int16_t value) = 0;
    virtual std::int16_t ColorMode() const = 0;
    virtual void SetColorMode(std::int16_t value) = 0;
    virtual std::int16_t Duplex() const = 0;
    virtual void SetDuplex(std::int16_t value) = 0;
    virtual std::int16_t PrintQuality() const = 0;
    virtual void SetPrintQuality(std::int16_t value) = 0;
    virtual std::int16_t Copies() const = 0;
    virtual void SetCopies(std::int16_t value) = 0;

    // The system's printers in a stable order (names without regard to case).
    virtual std::vector<PrinterInfo> Printers() const = 0;
    // The font names of the printer with that index.
    virtual std::vector<std::string> FontNames(int index) const = 0;
    // The title of the next print job (a PDF printer proposes it as file
    // name when it is given none of its own).
    virtual void SetDocName(std::string_view name) = 0;
    virtual std::string DocName() const = 0;
    // The name, without folder or ending, a PDF file box proposes for the
    // next print jobs; empty: their title.
    virtual void SetProposedFileName(std::string_view name) { proposedFileName_ = name; }
    std::string ProposedFileName() const { return proposedFileName_; }
    // The one device that draws on the printer's pages.
    virtual draw::Device& PrinterDevice() = 0;
    virtual bool DocumentOpen() const = 0;
    // The file the last finished document was written to, told once; empty
    // when it went to a print queue or nothing was finished since.
    virtual std::string TakeWrittenFile() { return {}; }

private:
    std::string proposedFileName_;
};

// Names the next printed documents of a report: the title their PDF
// carries ("Irrigation History: Demo season 2025-26", the report's alone
// without a season) and the report's name as the file a PDF box proposes.
void NameNextDocument(std::string_view report, std::string_view season);

// "Written to the PDF file"; "No printer is set up: the report goes to a PDF file".
inline constexpr std::int32_t kWrittenToPdfCaption = 12031;

// The status line after a print: where a document written to a file went,
// else the given text.
std::string PrintedStatus(const std::string& otherwise);

// Settings kept in memory; pages go to a recording device. With an empty
// catalogue any device name is accepted.
class MemoryPrinterKeeper : public IPrinterKeeper {
public:
    MemoryPrinterKeeper();
    void SetTrackDefault(bool track) override { trackDefault = track; }
    bool TrackDefault() const override { return trackDefault; }
    void SetPrinter(std::string_view deviceName) override;
    std::string PrinterName() const override { return printerName; }
    std::string DriverName() const override { return driverName; }
    std::string Port() const override { return port; }
    std::int16_t Orientation() const override { return orientation; }
    void SetOrientation(std::int16_t value) override;
    std::int16_t PaperSize() const override { return paperSize; }
    void SetPaperSize(std::int16_t value) override;
    std::int16_t PaperBin() const override { return paperBin; }
    void SetPaperBin(std::int16_t value) override { paperBin = value; }
    std::int16_t ColorMode() const override { return colorMode; }
    void SetColorMode(std::int16_t value) override { colorMode = value; }
    std::int16_t Duplex() const override { return duplex; }
    void SetDuplex(std::int16_t value) override { duplex = value; }
    std::int16_t PrintQuality() const override { return printQuality; }
    void SetPrintQuality(std::int16_t value) override { printQuality = value; }
    std::int16_t Copies() const override { return copies; }
    void SetCopies(std::int16_t value) override { copies = value; }
    std::vector<PrinterInfo> Printers() const override { return printers; }
    std::vector<std::string> FontNames(int index) const override;
    void SetDocName(std::string_view name) override { docName = name; }
    std::string DocName() const override { return docName; }
    draw::Device& PrinterDevice() override;
    bool DocumentOpen() const override { return page.DocumentOpen(); }
    draw::RecordingDevice& Page();

    std::vector<PrinterInfo> printers;
    std::map<std::string, std::vector<std::string>> fonts;  // by device name
    std::string docName;
    draw::RecordingDevice page;
    bool trackDefault = true;
    std::string printerName;
    std::string driverName;
    std::string port;
    std::int16_t orientation = 1;
    std::int16_t paperSize = 9;
    std::int16_t paperBin = 0;
    std::int16_t colorMode = 1;
    std::int16_t duplex = 1;
    std::int16_t printQuality = 0;
    std::int16_t copies = 1;
};

// The keeper of this run: a MemoryPrinterKeeper until one is installed.
IPrinterKeeper& PrinterKeeper();
// Installs a keeper (null puts back a fresh memory keeper).
void SetPrinterKeeper(std::unique_ptr<IPrinterKeeper> keeper);

}  // namespace terva
