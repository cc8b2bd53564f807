#pragma once
// What a report run asks of the HTML page writer, which lives with the
// internet outbox above this layer: its settings before a page opens and
// the current grower's folder. The outbox registers a maker; until it does,
// web runs keep the settings without a writer. The designer's class lists
// read a style sheet through it too.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace terva {

class IListControl;

struct PageWriterSettings {
    bool canDoTables = false;
    bool handHeld = false;
    bool requireLogin = false;
    std::string cssFile;
    std::string localWebDataRoot;
    std::string baseName;
    int htmlFileMode = 0;
    // A page links only what the build writes: the feed when one is made.
    bool linkFeed = true;
};

class IPageWriter {
public:
    virtual ~IPageWriter() = default;
    virtual void Configure(const PageWriterSettings& settings) = 0;
    virtual void SetHTMLFileMode(int mode) = 0;
    virtual void SetHTMLReportTitle(std::string_view title) = 0;
    // The folder of the pages below the local web root.
    virtual std::string Folder() const = 0;
    virtual void SetFolder(std::string_view folder) = 0;

    // The page itself, for web runs: opened with its head under the local
    // web root, written line by line, closed with its tail.
    virtual bool OpenHTMLFile() = 0;
    virtual bool HTMLFileOpen() const = 0;
    // False when no page was open or the page could not be written.
    virtual bool CloseHTMLFile() = 0;
    virtual void DoPrint(std::string_view line) = 0;
    virtual void StartTable() = 0;
    virtual void EndTable() = 0;
    // Above 0 from StartTable to EndTable.
    virtual int DoingTable() const = 0;
    virtual void SetDoingTable(int value) = 0;
    virtual std::string HTMExtension() const = 0;
    // The open (or last) page's name relative to the web root.
    virtual std::string RemoteRelativeFileName() const = 0;
};

// A plain-text e-mail about an error.
struct ErrorEmail {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;
};

struct ReportsHooks {
    std::function<std::unique_ptr<IPageWriter>()> makePageWriter;
    // Sends through the SMTP server of the mail settings; false with the
    // reason when it did not go.
    std::function<bool(const ErrorEmail& mail, std::string& reason)> sendErrorEmail;
    // Fills the list with the selectors of the style sheet (a full path);
    // leaves it as it was when the sheet cannot be read.
    std::function<void(IListControl& list, const std::string& styleSheet)> loadControlWithClasses;
};

ReportsHooks& ReportsHooksOf();

}  // namespace terva
