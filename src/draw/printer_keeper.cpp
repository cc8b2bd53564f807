/*
 * Holds the one keeper through which the program reaches its printer, and implements the in-memory
 * keeper used until another is installed. The memory keeper stores settings in public fields and
 * carries them over to its recording page when Page() is called. NameNextDocument prepares a job's
 * names beforehand, and PrintedStatus reports afterwards where it went.
 */
#include "draw/printer_keeper.h"

#include <utility>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "runtime/language/language.h"
#include <cctype>

namespace terva {

namespace {

std::unique_ptr<IPrinterKeeper>& Keeper() {
    static std::unique_ptr<IPrinterKeeper> keeper;
    return keeper;
}

// Paper in centimetres, portrait; A4 for codes without a size here.
std::pair<double, double> PaperCm(int code) {
    switch (code) {
        case 1: return {21.59, 27.94};
        case 5: return {21.59, 35.56};
        case 8: return {29.7, 42.0};
        case 11: return {14.8, 21.0};
        default: return {21.0, 29.7};
    }
}

// The setters call this only for a changed value, so setting the present one again is accepted
// during a document.
void RefuseWhilePrinting(const IPrinterKeeper& keeper) {
    if (keeper.DocumentOpen()) Raise(PrinterBusyError, "The page cannot change while a document is being printed");
}

}  // namespace

MemoryPrinterKeeper::MemoryPrinterKeeper() : page(draw::RecordingDevice::PrinterPage("")) {}

void MemoryPrinterKeeper::SetPrinter(std::string_view deviceName) {
    if (printers.empty()) {
        // Driver and port keep their values, as there is no catalogue entry to take them from.
        printerName = deviceName;
        return;
    }
    for (const PrinterInfo& p : printers) {
        if (EqualNoCase(p.deviceName, deviceName)) {
            printerName = p.deviceName;
            driverName = p.driverName;
            port = p.port;
            return;
        }
    }
}

void MemoryPrinterKeeper::SetOrientation(std::int16_t value) {
    if (value != orientation) RefuseWhilePrinting(*this);
    orientation = value;
}

void MemoryPrinterKeeper::SetPaperSize(std::int16_t value) {
    if (value != paperSize) RefuseWhilePrinting(*this);
    paperSize = value;
}

std::vector<std::string> MemoryPrinterKeeper::FontNames(int index) const {
    if (index < 0 || index >= static_cast<int>(printers.size())) Raise(9, "Subscript out of range");
    const auto it = fonts.find(printers[static_cast<std::size_t>(index)].deviceName);
    return it == fonts.end() ? std::vector<std::string>{} : it->second;
}

draw::RecordingDevice& MemoryPrinterKeeper::Page() {
    // The fields are public; the page follows them when it is next used.
    page.SetName(printerName);
    // An open document keeps the paper it was started with.
    if (!page.DocumentOpen()) {
        auto [w, h] = PaperCm(paperSize);
        // A4 in landscape becomes 29.7 wide and 21.0 high.
        if (orientation == 2) std::swap(w, h);
        page.SetPaperCm(w, h);
    }
    return page;
}

draw::Device& MemoryPrinterKeeper::PrinterDevice() { return Page(); }

// The reference dies when SetPrinterKeeper replaces the keeper, so fetch it anew instead of
// holding it.
IPrinterKeeper& PrinterKeeper() {
    auto& keeper = Keeper();
    if (!keeper) keeper = std::make_unique<MemoryPrinterKeeper>();
    return *keeper;
}

void SetPrinterKeeper(std::unique_ptr<IPrinterKeeper> keeper) { Keeper() = std::move(keeper); }

void NameNextDocument(std::string_view report, std::string_view season) {
    IPrinterKeeper& printer = PrinterKeeper();
    std::string title(report);
    if (!season.empty()) title += ": " + std::string(season);
    printer.SetDocName(title);
    printer.SetProposedFileName(report);
}

std::string PrintedStatus(const std::string& otherwise) {
    // Taking the name uses it up: a second call for the same document gives the other text.
    const std::string file = PrinterKeeper().TakeWrittenFile();
    return file.empty() ? otherwise : GetLanguageText(kWrittenToPdfCaption) + ": " + file;
}

}  // namespace terva
