/*
 * Draws a print job into a temporary PDF and delivers it only when the job is finished, to a CUPS
 * queue or over the file the user chose. The constructor picks one of the two ways, keeps the
 * printer's settings and redirects its output; finishing or abandoning then ends the job once and
 * puts the printer back. The done flag guards that single ending, and the destructor abandons
 * whatever is still open.
 */
#include "draw/ui/qt_print_job.h"

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "platform/ini/safe_file.h"

namespace terva::draw {

namespace {

// A new empty file from the pattern, kept after its object goes; empty when
// the folder takes no file.
QString ReserveFile(const QString& pattern) {
    // Opening is what creates the file and fills in the pattern's XXXXXX, so the name is read only
    // afterwards.
    QTemporaryFile file(pattern);
    file.setAutoRemove(false);
    if (!file.open()) return {};
    return file.fileName();
}

// The CUPS name of the page: the standard size's name, else its size in mm.
std::string MediaOf(const QPageLayout& layout) {
    const QPageSize& size = layout.pageSize();
    if (size.id() != QPageSize::Custom) return size.key().toStdString();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Adding 0.5 before the cast rounds to whole millimetres: 99.6 by 150.2 gives
    // Custom.100x150mm.
    return "Custom." + std::to_string(static_cast<int>(mm.width() + 0.5)) + "x" +
           std::to_string(static_cast<int>(mm.height() + 0.5)) + "mm";
}

}  // namespace

// The settings are read in the initializer list, before the body redirects the printer. Keep reads
// through printer_, which must therefore stay declared ahead of settings_.
PrintJob::PrintJob(QPrinter& printer, Options options)
    : printer_(printer), settings_(Keep()), options_(std::move(options)) {
    if (printer_.outputFormat() == QPrinter::NativeFormat && !printer_.printerName().isEmpty()) {
        queue_ = printer_.printerName();
        temp_ = ReserveFile(QDir::tempPath() + "/terva-print-XXXXXX.pdf");
    } else if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        target_ = printer_.outputFileName();
        // Beside the chosen file, so that it is replaced in one step, and made
        // as any new file of the user's is (the umask's mode): a PDF is for
        // others to read, unlike the private drawing for a queue.
        std::string temp;
        held_ = ini::CreateTemporaryFor(QFileInfo(target_).absoluteFilePath().toStdString(), temp, 0666);
        if (held_ >= 0) temp_ = QString::fromStdString(temp);
    }
    if (temp_.isEmpty()) {
        // Nowhere to draw first: the printer prints as it is.
        queue_.clear();
        target_.clear();
        // Counts as ended from the start, so Finish reports success and Abandon does nothing; the
        // printer has not been redirected.
        done_ = true;
        return;
    }
    printer_.setOutputFileName(temp_);
    // A .pdf name switches a native printer to PDF output, so the kept page and job settings are
    // applied again to the new output.
    Apply(settings_);
}

PrintJob::~PrintJob() { Abandon(); }

PrintJob::Settings PrintJob::Keep() const {
    Settings s;
    s.layout = printer_.pageLayout();
    s.copies = printer_.copyCount();
    s.duplex = printer_.duplex();
    s.colour = printer_.colorMode();
    s.resolution = printer_.resolution();
    s.docName = printer_.docName();
    return s;
}

void PrintJob::Apply(const Settings& s) {
    printer_.setPageLayout(s.layout);
    printer_.setCopyCount(s.copies);
    printer_.setDuplex(s.duplex);
    printer_.setColorMode(s.colour);
    printer_.setResolution(s.resolution);
    printer_.setDocName(s.docName);
}

void PrintJob::RestorePrinter() {
    // An empty file name returns the printer to native output, so it comes before the queue is
    // selected again. The settings follow last, once the output is the one they belong to.
    if (!queue_.isEmpty()) {
        printer_.setOutputFileName(QString());
        printer_.setPrinterName(queue_);
    } else {
        printer_.setOutputFileName(target_);
    }
    Apply(settings_);
}

bool PrintJob::SendToQueue(std::string& whyNot, const Options& more) const {
    cups_option_t* options = nullptr;
    int count = 0;
    // Adding a name that is already in the list replaces its value, so the order decides who wins:
    // the page's own settings, then the job's options, then those passed to Finish. A "sides"
    // among the job's options thus overrides the duplex setting.
    count = cupsAddOption("media", MediaOf(settings_.layout).c_str(), count, &options);
    count = cupsAddOption("copies", std::to_string(std::max(1, settings_.copies)).c_str(), count, &options);
    const char* sides = settings_.duplex == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                        : settings_.duplex == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                                        : "one-sided";
    count = cupsAddOption("sides", sides, count, &options);
    if (settings_.colour == QPrinter::GrayScale)
        count = cupsAddOption("print-color-mode", "monochrome", count, &options);
    for (const auto& [name, value] : options_) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    for (const auto& [name, value] : more) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    const std::string title = settings_.docName.isEmpty() ? std::string("Terva") : settings_.docName.toStdString();
    const int job =
        cupsPrintFile(queue_.toStdString().c_str(), temp_.toStdString().c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    // CUPS answers 0 instead of a job number when it did not take the file.
    if (job == 0) whyNot = cupsLastErrorString();
    return job != 0;
}

bool PrintJob::Finish(std::string& whyNot, const Options& more) {
    if (done_) return true;
    // Set before the delivery is tried, so the destructor's Abandon leaves the job alone even when
    // it fails.
    done_ = true;
    bool sent = false;
    if (!queue_.isEmpty()) {
        sent = SendToQueue(whyNot, more);
        std::filesystem::remove(temp_.toStdString());
    } else {
        // A replaced file keeps its mode, as every file the program replaces does.
        struct stat old {};
        // lstat looks at the name itself, so a missing file or a symbolic link passes no mode on
        // and the new file keeps the one it was made with.
        if (::lstat(target_.toStdString().c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            // The mask keeps the permission bits and drops the file type: 0100640 becomes 0640. It
            // is applied through the open descriptor before the rename, so the file already has
            // its mode when it appears under the chosen name.
            [[maybe_unused]] const int moded = ::fchmod(held_, old.st_mode & 07777);
        }
        std::error_code ec;
        // Both names lie in the same folder, so the rename replaces the old file in one step.
        std::filesystem::rename(temp_.toStdString(), target_.toStdString(), ec);
        sent = !ec;
        if (ec) {
            whyNot = target_.toStdString() + ": " + ec.message();
            // Removing the temporary reuses ec, so the reason has to be copied out first.
            std::filesystem::remove(temp_.toStdString(), ec);
        }
    }
    // The descriptor is held until the temporary name is gone, since it is what keeps sweeps off
    // that file.
    Release();
    RestorePrinter();
    return sent;
}

void PrintJob::Release() {
    if (held_ >= 0) ::close(held_);
    held_ = -1;
}

void PrintJob::Abandon() {
    if (done_) return;
    done_ = true;
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing, which matters because the
    // destructor comes through here.
    std::filesystem::remove(temp_.toStdString(), ec);
    Release();
    RestorePrinter();
}

}  // namespace terva::draw
