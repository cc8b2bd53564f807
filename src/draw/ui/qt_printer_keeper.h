#pragma once
// The program's printer over Qt: the system's printers come from CUPS
// through Qt's print support; without CUPS (or for tests) a catalogue of
// virtual PDF printers stands in, each writing one file. Pages are drawn by
// one QtDevice on the QPrinter.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "draw/printer_keeper.h"
#include "draw/ui/qt_device.h"

class QPrinter;

namespace terva {

class QtPrinterKeeper : public IPrinterKeeper {
public:
    // The system's printers; its default printer (else the first) is current.
    QtPrinterKeeper();
    // Virtual PDF printers only: device name and output file.
    explicit QtPrinterKeeper(std::vector<std::pair<std::string, std::string>> pdfPrinters);
    ~QtPrinterKeeper() override;

    void SetTrackDefault(bool track) override { trackDefault_ = track; }
    bool TrackDefault() const override { return trackDefault_; }
    std::string TakeWrittenFile() override { return std::exchange(writtenFile_, std::string()); }
    void SetPrinter(std::string_view deviceName) override;
    void SetOutputFile(std::string_view file) override;
    void SetDriverOptions(std::vector<std::pair<std::string, std::string>> options) override;
    void SetPageRanges(const std::string& ranges) override;
    // The options each job takes to the print server, from the bin, the
    // quality and the driver's options.
    std::vector<std::pair<std::string, std::string>> JobOptions() const;
    std::string PrinterName() const override { return name_; }
    std::string DriverName() const override { return driver_; }
    std::string Port() const override { return port_; }
    std::int16_t Orientation() const override { return orientation_; }
    void SetOrientation(std::int16_t value) override;
    std::int16_t PaperSize() const override { return paperSize_; }
    void SetPaperSize(std::int16_t value) override;
    std::int16_t PaperBin() const override { return paperBin_; }
    void SetPaperBin(std::int16_t value) override {
        paperBin_ = value;
        UpdateJobOptions();
    }
    std::int16_t ColorMode() const override { return colorMode_; }
    void SetColorMode(std::int16_t value) override;
    std::int16_t Duplex() const override { return duplex_; }
    void SetDuplex(std::int16_t value) override;
    std::int16_t PrintQuality() const override { return printQuality_; }
    void SetPrintQuality(std::int16_t value) override {
        printQuality_ = value;
        UpdateJobOptions();
    }
    std::int16_t Copies() const override { return copies_; }
    void SetCopies(std::int16_t value) override;
    std::vector<PrinterInfo> Printers() const override;
    std::vector<std::string> FontNames(int index) const override;
    void SetDocName(std::string_view name) override;
    std::string DocName() const override { return docName_; }
    draw::Device& PrinterDevice() override { return *page_; }
    bool DocumentOpen() const override { return page_->DocumentOpen(); }

private:
    void Select(const PrinterInfo& info);
    void RefuseWhilePrinting() const;
    void ReadBack();
    void UpdateJobOptions();

    bool pdfOnly_ = false;
    std::vector<std::pair<std::string, std::string>> pdfPrinters_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<draw::QtDevice> page_;
    std::string name_;
    std::string driver_;
    std::string port_;
    std::string docName_;
    bool trackDefault_ = true;
    std::string writtenFile_;
    std::int16_t orientation_ = 1;
    std::int16_t paperSize_ = 9;
    std::int16_t paperBin_ = 0;
    std::int16_t colorMode_ = 2;
    std::int16_t duplex_ = 1;
    std::int16_t printQuality_ = 0;
    std::int16_t copies_ = 1;
    std::vector<std::pair<std::string, std::string>> driverOptions_;
};

}  // namespace terva
