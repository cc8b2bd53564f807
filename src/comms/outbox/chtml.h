#pragma once
// Writes one report page at a time for the growers' web site: a fixed head
// (character set, site script, style sheet, title, feed link), tables with
// row classes or a preformatted pseudo table, and a fixed tail. It knows the
// page's name under the web root so that the caller can queue it for upload.
// It also reads the selectors of a style sheet for the class chooser.
//
// Pages are UTF-8, as their head says. The title and every attribute value
// are escaped here; content lines go in as given, so callers put outside
// text through Escape first.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IListControl;

class CHTML {
public:
    CHTML() = default;
    ~CHTML();
    CHTML(const CHTML&) = delete;
    CHTML& operator=(const CHTML&) = delete;

    // Text made safe for a page's content or an attribute value.
    static std::string Escape(std::string_view text);

    void DoingTable(std::int16_t value) { doingTable_ = value; }
    std::int16_t DoingTable() const { return doingTable_; }
    void HTMLID(std::string_view id) { htmlId_ = id; }
    void CSSFile(std::string_view file) { cssFile_ = file; }
    void CloseFile();
    bool HTMLFileOpen() const { return fileNumber_ > 0; }
    void CanDoTables(bool on) { canDoTables_ = on; }
    void HandHeld(bool on) { handHeld_ = on; }
    // Whether the head links the page's feed (made only when asked for).
    void LinkFeed(bool on) { linkFeed_ = on; }
    void LoadControlWithClasses(IListControl& control, std::string_view styleSheet);
    void DoHTMLReportHeader();
    // False when no page was open or it could not be written.
    bool CloseHTMLFile();
    void DoPrint(std::string_view text);
    void HTMLFileMode(std::int16_t mode) { htmlFileMode_ = mode; }
    void RequireLogin(bool on) { requireLogin_ = on; }
    const std::string& Folder() const { return folder_; }
    void Folder(std::string_view folder);
    std::string RemoteFolder() const { return htmlFileMode_ != 0 ? folder_ + "/" : std::string(); }
    bool DifferentFolder() const { return folderChanged_; }
    void HTMLReportTitle(std::string_view title) { title_ = title; }
    void LocalWebDataRoot(std::string_view root) { localWebDataRoot_ = root; }
    const std::string& LocalWebDataRoot() const { return localWebDataRoot_; }
    void BaseName(std::string_view name) { baseName_ = name; }
    const std::string& RemoteRelativeFileName() const { return remoteRelativeFileName_; }
    const std::string& LocalFileName() const { return localFileName_; }
    std::string HTMExtension() const { return requireLogin_ ? ".php" : ".htm"; }
    bool OpenHTMLFile();
    void StartTable();
    void EndTable();
    void StartTableRecord(std::int16_t rowType);
    void EndTableRecord();
    void OutputItem(std::string_view text, std::string_view tag, std::string_view styleClass);
    static std::string AddClass(std::string_view styleClass);
    static std::string AddAlign(std::int16_t alignment);
    static std::string AddVAlign(std::int16_t alignment);

    // The selectors of the last style sheet read, each once.
    const std::vector<std::string>& ClassNames() const { return classNames_; }
    bool GetAllClasses(std::string_view styleSheet);
    // Removes every stretch from open to the next close, delimiters included;
    // an open without a close takes the rest of the text with it.
    static std::string StripBetween(std::string_view text, std::string_view open, std::string_view close);
    // The selectors of a style sheet's text, each once, in order.
    static std::vector<std::string> SelectorsOf(std::string_view sheet);

private:
    static std::string Quoted(std::string_view text) { return "\"" + Escape(text) + "\""; }
    std::string Prefixed(std::string_view text) const;
    std::string IdAttribute();
    void Write(std::string_view line);
    bool Finish();
    void Fail(std::string_view member);
    void Trace(std::string_view text) const;
    void ReportOnce(const std::string& kind, const std::string& message);

    std::int16_t fileNumber_ = 0;
    // The last page asked for was refused and said so: closing it is no
    // second failure to tell.
    bool openRefused_ = false;
    std::string title_;
    std::string baseName_;
    std::string localWebDataRoot_;
    std::string folder_;
    std::int16_t htmlFileMode_ = 0;
    std::string localFileName_;
    std::string remoteRelativeFileName_;
    std::string cssFile_;
    std::string htmlId_;
    bool folderChanged_ = false;
    std::int16_t doingTable_ = 0;
    std::int16_t headerState_ = 0;
    bool canDoTables_ = false;
    bool linkFeed_ = true;
    bool requireLogin_ = false;
    bool handHeld_ = false;
    std::int16_t rowCount_ = 0;
    std::vector<std::string> classNames_;
    // The open page, written whole over its file when it is closed, so that
    // a reader never sees half a page.
    std::string page_;
    std::set<std::string> reported_;
};

}  // namespace terva
