#pragma once
// The program's current printer and its page settings (the printer keeper
// g_Printer), in its least form: the settings are kept in memory; the
// printing subsystem replaces the keeper with one that drives the real
// printer. A setting the printer refuses throws VbError.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace terva {

class IPrinterKeeper {
public:
    virtual ~IPrinterKeeper() = default;
    virtual void SetTrackDefault(bool track) = 0;
    virtual bool TrackDefault() const = 0;
    // Makes the printer of that device name current.
    virtual void SetPrinter(std::string_view deviceName) = 0;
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
};

// Settings kept in memory; any device name is accepted.
class MemoryPrinterKeeper : public IPrinterKeeper {
public:
    void SetTrackDefault(bool track) override { trackDefault = track; }
    bool TrackDefault() const override { return trackDefault; }
    void SetPrinter(std::string_view deviceName) override { printerName = deviceName; }
    std::string PrinterName() const override { return printerName; }
    std::string DriverName() const override { return driverName; }
    std::string Port() const override { return port; }
    std::int16_t Orientation() const override { return orientation; }
    void SetOrientation(std::int16_t value) override { orientation = value; }
    std::int16_t PaperSize() const override { return paperSize; }
    void SetPaperSize(std::int16_t value) override { paperSize = value; }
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
