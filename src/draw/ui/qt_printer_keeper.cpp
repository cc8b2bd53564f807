#include "draw/ui/qt_printer_keeper.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "draw/draw_keys.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// CUPS has no ports; every queue is reached through it.
constexpr const char* CupsPort = "CUPS";
constexpr const char* PdfPort = "PDF";
// Beside the print server's queues, and alone without one: a PDF file the
// user names when a document starts.
constexpr const char* PdfFilePrinter = "PDF file";

void KeepPdfFolder(const std::string& file) {
    const QString folder = QFileInfo(ToQt(file)).absolutePath();
    if (!folder.isEmpty()) SaveLocalSetting(keys::PrintPdfFolder, Variant(folder.toStdString()));
}

// The file a document goes to on the PDF file printer, asked with the
// program's save dialog, named after the report in the folder last written
// to, at first the data folder beside the program's other files; empty when
// the user cancels.
std::string AskPdfFile(const std::string& proposed) {
    std::string name = proposed.empty() ? std::string("Terva") : proposed;
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    }
    QString folder = ToQt(GetLocalSetting(keys::PrintPdfFolder).ToText());
    if (folder.isEmpty() || !QDir(folder).exists()) folder = ToQt(DataFolder());
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    std::string file = QDir(folder).filePath(ToQt(name + ".pdf")).toStdString();
    std::string title;
    std::int32_t flags = cdlOFNOverwritePrompt | cdlOFNPathMustExist;
    if (!CommonDialogWindow().GetSaveFileName(file, title, flags, "Print to a PDF file", "PDF files (*.pdf)|*.pdf", 1,
                                              folder.toStdString(), "pdf")) {
        return {};
    }
    return file;
}

void Refuse() { Raise(draw::InvalidPropertyValue, "Invalid property value"); }

}  // namespace

QtPrinterKeeper::QtPrinterKeeper() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    page_ = std::make_unique<draw::QtDevice>("", printer_.get());
    page_->chooseOutputFile = [this](const std::string& docName) {
        const std::string name = ProposedFileName();
        return AskPdfFile(name.empty() ? docName : name);
    };
    page_->onFileWritten = [this](const std::string& file) {
        writtenFile_ = file;
        KeepPdfFolder(file);
    };
    const std::vector<PrinterInfo> printers = Printers();
    const std::string wanted = QPrinterInfo::defaultPrinter().printerName().toStdString();
    const PrinterInfo* chosen = printers.empty() ? nullptr : &printers.front();
    for (const PrinterInfo& p : printers) {
        if (p.deviceName == wanted) chosen = &p;
    }
    if (chosen != nullptr) Select(*chosen);
    ReadBack();
}

QtPrinterKeeper::QtPrinterKeeper(std::vector<std::pair<std::string, std::string>> pdfPrinters)
    : pdfOnly_(true),
      pdfPrinters_(std::move(pdfPrinters)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    // A fixed resolution keeps page pixels the same on every machine.
    printer_->setResolution(600);
    page_ = std::make_unique<draw::QtDevice>("", printer_.get());
    page_->onFileWritten = [this](const std::string& file) { writtenFile_ = file; };
    const std::vector<PrinterInfo> printers = Printers();
    if (!printers.empty()) Select(printers.front());
    ReadBack();
}

QtPrinterKeeper::~QtPrinterKeeper() { page_.reset(); }

std::vector<PrinterInfo> QtPrinterKeeper::Printers() const {
    std::vector<PrinterInfo> printers;
    if (pdfOnly_) {
        for (const auto& [name, file] : pdfPrinters_) printers.push_back(PrinterInfo{name, "PDF", PdfPort});
    } else {
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            printers.push_back(
                PrinterInfo{info.printerName().toStdString(), info.makeAndModel().toStdString(), CupsPort});
        }
    }
    std::stable_sort(printers.begin(), printers.end(), [](const PrinterInfo& a, const PrinterInfo& b) {
        return LowerAscii(a.deviceName) < LowerAscii(b.deviceName);
    });
    // Last, so that a queue of the print server is the first choice.
    if (!pdfOnly_) printers.push_back(PrinterInfo{PdfFilePrinter, "PDF", PdfPort});
    return printers;
}

std::vector<std::string> QtPrinterKeeper::FontNames(int index) const {
    if (index < 0 || index >= static_cast<int>(Printers().size())) Raise(9, "Subscript out of range");
    // A printer prints any font the program has; there are no printer-only fonts.
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
    return names;
}

void QtPrinterKeeper::RefuseWhilePrinting() const {
    if (DocumentOpen()) Raise(PrinterBusyError, "The page cannot change while a document is being printed");
}

void QtPrinterKeeper::Select(const PrinterInfo& info) {
    if (pdfOnly_) {
        for (const auto& [name, file] : pdfPrinters_) {
            if (name == info.deviceName) printer_->setOutputFileName(ToQt(file));
        }
    } else if (info.port == PdfPort) {
        printer_->setPrinterName(QString());
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString());
    } else {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        printer_->setPrinterName(ToQt(info.deviceName));
    }
    page_->oneFilePerJob = !pdfOnly_ && info.port == PdfPort;
    // A driver's options belong to its own queue.
    if (info.deviceName != name_) driverOptions_.clear();
    name_ = info.deviceName;
    driver_ = info.driverName;
    port_ = info.port;
    page_->SetName(name_);
    UpdateJobOptions();
}

void QtPrinterKeeper::ReadBack() {
    const QPageLayout layout = printer_->pageLayout();
    orientation_ = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    const int windowsId = layout.pageSize().windowsId();
    if (windowsId > 0 && windowsId <= 32767) paperSize_ = static_cast<std::int16_t>(windowsId);
    colorMode_ = printer_->colorMode() == QPrinter::Color ? 2 : 1;
    page_->TakePrinterGeometry();
}

void QtPrinterKeeper::SetPrinter(std::string_view deviceName) {
    for (const PrinterInfo& p : Printers()) {
        if (LowerAscii(p.deviceName) != LowerAscii(deviceName)) continue;
        if (p.deviceName == name_) return;
        RefuseWhilePrinting();
        const std::int16_t orientation = orientation_;
        const std::int16_t paper = paperSize_;
        Select(p);
        // The program's page settings stay with the program, not the queue's defaults.
        printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        const QPageSize::PageSizeId id = QPageSize::id(paper);
        if (id != QPageSize::Custom) printer_->setPageSize(QPageSize(id));
        ReadBack();
        return;
    }
}

void QtPrinterKeeper::SetOutputFile(std::string_view file) {
    if (pdfOnly_ || file.empty()) return;
    RefuseWhilePrinting();
    SetPrinter(PdfFilePrinter);
    printer_->setOutputFileName(QString::fromUtf8(file.data(), static_cast<int>(file.size())));
}

void QtPrinterKeeper::SetDriverOptions(std::vector<std::pair<std::string, std::string>> options) {
    driverOptions_ = std::move(options);
    UpdateJobOptions();
}

std::vector<std::pair<std::string, std::string>> QtPrinterKeeper::JobOptions() const {
    std::vector<std::pair<std::string, std::string>> options;
    // The bins of the old printer set-up, by their numbers.
    static const std::pair<int, const char*> kBins[] = {
        {1, "top"},    {2, "bottom"}, {3, "middle"},  {4, "manual"},          {5, "envelope"},
        {6, "manual"}, {7, "auto"},   {8, "tractor"}, {11, "large-capacity"}, {14, "main"}};
    for (const auto& [bin, source] : kBins) {
        if (bin == paperBin_) options.emplace_back("media-source", source);
    }
    // Negative qualities are draft to high; a positive one is dots per inch.
    if (printQuality_ == -1 || printQuality_ == -2) options.emplace_back("print-quality", "3");
    if (printQuality_ == -3) options.emplace_back("print-quality", "4");
    if (printQuality_ == -4) options.emplace_back("print-quality", "5");
    if (printQuality_ > 0) options.emplace_back("printer-resolution", std::to_string(printQuality_) + "dpi");
    // The driver's own choices last: what the user chose in its dialog wins.
    for (const auto& option : driverOptions_) options.push_back(option);
    return options;
}

void QtPrinterKeeper::UpdateJobOptions() { page_->jobOptions = JobOptions(); }

void QtPrinterKeeper::SetPageRanges(const std::string& ranges) {
    page_->documentOptions.clear();
    if (!ranges.empty()) page_->documentOptions.emplace_back("page-ranges", ranges);
}

void QtPrinterKeeper::SetOrientation(std::int16_t value) {
    if (value != 1 && value != 2) Refuse();
    if (value == orientation_) return;
    RefuseWhilePrinting();
    printer_->setPageOrientation(value == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    ReadBack();
}

void QtPrinterKeeper::SetPaperSize(std::int16_t value) {
    const QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(value));
    if (value <= 0 || id == QPageSize::Custom) Refuse();
    if (value == paperSize_) return;
    RefuseWhilePrinting();
    if (!printer_->setPageSize(QPageSize(id))) Refuse();
    ReadBack();
    paperSize_ = value;
}

void QtPrinterKeeper::SetColorMode(std::int16_t value) {
    if (value != 1 && value != 2) Refuse();
    printer_->setColorMode(value == 2 ? QPrinter::Color : QPrinter::GrayScale);
    colorMode_ = value;
}

void QtPrinterKeeper::SetDuplex(std::int16_t value) {
    if (value < 1 || value > 3) Refuse();
    // A queue without duplex prints one side; the choice is kept all the same.
    printer_->setDuplex(value == 2   ? QPrinter::DuplexLongSide
                        : value == 3 ? QPrinter::DuplexShortSide
                                     : QPrinter::DuplexNone);
    duplex_ = value;
}

void QtPrinterKeeper::SetCopies(std::int16_t value) {
    if (value < 1) Refuse();
    printer_->setCopyCount(value);
    copies_ = value;
    // Each confirmed print dialog sets the copies: its run asks for its file afresh.
    page_->ForgetDeclinedDocument();
}

void QtPrinterKeeper::SetDocName(std::string_view name) {
    docName_ = name;
    printer_->setDocName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace terva
