#pragma once
// A print job drawn into a private PDF first. Qt hands a CUPS job to the
// print server when the painter ends, whether the job was finished or
// abandoned, and a file job overwrites the chosen file as it draws; here
// nothing leaves the job until it is finished: then the document goes to the
// CUPS queue, or takes the place of the chosen file.
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace terva::draw {

class PrintJob {
public:
    // Points the printer's output at the private file; the printer's page,
    // copies, sides and colour stay as they were.
    // Options go to the print server with the job, after the page's own:
    // the paper bin, the quality, the options of the queue's driver.
    using Options = std::vector<std::pair<std::string, std::string>>;
    explicit PrintJob(QPrinter& printer, Options options = {});
    // An unfinished job is abandoned.
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The painter has ended: sends the document on; false with the reason
    // when it could not.
    // Options known only once the document is drawn (the pages to print)
    // join the job's own.
    bool Finish(std::string& whyNot, const Options& more = {});
    // Drops the drawn document.
    void Abandon();

private:
    struct Settings {
        QPageLayout layout;
        int copies = 1;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        QPrinter::ColorMode colour = QPrinter::Color;
        int resolution = 0;
        QString docName;
    };
    Settings Keep() const;
    void Apply(const Settings& s);
    void RestorePrinter();
    bool SendToQueue(std::string& whyNot, const Options& more) const;
    void Release();

    QPrinter& printer_;
    Settings settings_;
    // The CUPS queue, or empty for a job into a file.
    QString queue_;
    // The file the user chose.
    QString target_;
    QString temp_;
    // The open temporary beside the chosen file, which keeps other writers'
    // sweeps of killed writers' temporaries off it; -1 for none.
    int held_ = -1;
    Options options_;
    bool done_ = false;
};

}  // namespace terva::draw
