/*
 * Builds a report page as text in memory and puts it on disk in one step when the page is closed.
 * OpenHTMLFile works out and checks the names, then writes the head; the table methods and
 * OutputItem add lines through DoPrint; CloseHTMLFile adds the tail and lets Finish replace the
 * file. The settings (folder, base name, mode, login, title) are read while opening, so they must
 * be set before it. A separate part reads the selectors of a style sheet and fills a list control
 * with them.
 */
#include "comms/outbox/chtml.h"

#include <filesystem>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/text_helpers.h"
#include "base/vb/rgb_colours.h"
#include "comms/outbox/style_selectors.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/controls.h"
#include "runtime/files/whole_files.h"

namespace terva {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A style sheet larger than this is not one a report would use.
constexpr std::size_t kStyleSheetCap = 4u << 20;

// A folder or page name from a grower or report: it must stay below the web
// root, so no parent step, no root, no drive and no control character.
bool InsideWebRoot(std::string_view name) {
    // An empty name passes this function, so OpenHTMLFile tests for an empty base name itself.
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
    if (name.find(':') != std::string_view::npos) return false;
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        // Each piece between separators is compared whole: "a/../b" fails at its second piece,
        // while "a..b" is one piece and passes. At the last piece end is the length, so start
        // moves past it and the loop stops.
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

CHTML::~CHTML() {
    // A page still open is kept as far as it was written.
    if (HTMLFileOpen()) CloseFile();
}

std::string CHTML::Escape(std::string_view text) { return XMLEscape(text); }

// A page in folder mode names files one level above its folder: "terva.js" becomes "../terva.js".
std::string CHTML::Prefixed(std::string_view text) const {
    return htmlFileMode_ != 0 ? "../" + std::string(text) : std::string(text);
}

// An id serves once: the next table or row tag that asks for it takes it and clears it, so two
// elements never share it by accident. The trailing space parts it from what follows in the tag.
std::string CHTML::IdAttribute() {
    if (htmlId_.empty()) return {};
    std::string id = "id=" + Quoted(htmlId_) + " ";
    htmlId_.clear();
    return id;
}

void CHTML::Trace(std::string_view text) const { ProcedureTraceL(TraceExport, "CHTML", TraceDetail1, text); }

void CHTML::Fail(std::string_view member) { ErrorReport("CHTML:" + std::string(member)); }

void CHTML::ReportOnce(const std::string& kind, const std::string& message) {
    // A report run opens a page per grower: one box per kind, the rest traced.
    ProcedureTraceL(TraceExport, "CHTML", TraceError, message);
    // The insert succeeds only for a kind not seen before. The set is never emptied, so the limit
    // holds for the life of the object, across all its pages.
    if (reported_.insert(kind).second) MyMsgBox(message, vbExclamation);
}

void CHTML::Folder(std::string_view folder) {
    Trace("LetFolder():START:as_folder=" + std::string(folder) + ":OldFolder:" + folder_);
    // Compared before the assignment, and anew on each call: setting "A", "A", "B" on a new object
    // gives true, false, true.
    folderChanged_ = folder != folder_;
    folder_ = folder;
}

void CHTML::Write(std::string_view line) {
    if (!HTMLFileOpen()) Raise(52, "Bad file name or number");
    page_.append(line);
    // Two line ends, so a blank line follows each line in the page source.
    page_.append(kLineEnd);
    page_.append(kLineEnd);
}

void CHTML::DoPrint(std::string_view text) {
    try {
        // Traced after the write, so a line refused because no page is open appears as an error
        // and not as printed text.
        Write(text);
        Trace(text);
    } catch (...) {
        Fail("DoPrint: " + std::string(text));
    }
}

bool CHTML::OpenHTMLFile() {
    try {
        // A page left open would lose its tail: it is finished first.
        if (HTMLFileOpen()) {
            Trace("OpenHTMLFile():page still open, closed first:" + localFileName_);
            CloseHTMLFile();
        }
        // Assumed refused until the page is really open, so every early return and every exception
        // below leaves the flag set for CloseHTMLFile to find.
        openRefused_ = true;
        std::string relative;
        if (htmlFileMode_ != 0) {
            relative = ToForwardSlashes(WithTrailingSlash(folder_) + baseName_ + HTMExtension());
        } else {
            relative = baseName_ + HTMExtension();
        }
        // Both names are filled in before the checks, so they are set even for a refused page; the
        // return value tells whether a page is open.
        remoteRelativeFileName_ = relative;
        // The root's own separator, as the user wrote it.
        const std::string root = WithTrailingSlash(localWebDataRoot_);
        // Backslashes are used only when the root has no forward slash at all: "C:\web\" with
        // "north/week12.htm" gives "C:\web\north\week12.htm". The remote name keeps its forward
        // slashes.
        const bool backslashes = root.find('\\') != std::string::npos && root.find('/') == std::string::npos;
        localFileName_ = root + (backslashes ? ToBackslashes(relative) : relative);
        // The base name must be a single name without separators, while the folder may have
        // several levels. The folder is checked only in folder mode, since otherwise it is not
        // part of the path.
        if (baseName_.empty() || !InsideWebRoot(baseName_) || baseName_.find_first_of("/\\") != std::string::npos ||
            (htmlFileMode_ != 0 && !InsideWebRoot(folder_))) {
            ReportOnce("name", "OpenHTMLFile(): the page " + relative +
                                   " would not lie in its own place under the web folder, so it is not written");
            return false;
        }
        const std::string native = NativePath(localFileName_);
        std::error_code ec;
        // With an error code passed in, a folder that cannot be made does not throw here; the code
        // goes on to the check of the target.
        std::filesystem::create_directories(std::filesystem::path(native).parent_path(), ec);
        // Asked now so that a refused target is known before a whole page is built. Finish still
        // has to handle a write that fails later.
        if (const int refused = ini::RefusedWriteTarget(native)) {
            ReportOnce("target", localFileName_ + " cannot be written: " + ini::WriteErrorText(refused));
            return false;
        }
        page_.clear();
        // Just a mark for "open"; no file is held open. It must be set before the head is written,
        // because Write refuses lines while it is 0.
        fileNumber_ = 1;
        openRefused_ = false;
        Trace("OpenHTMLFile:file=" + std::to_string(fileNumber_) + ":file=" + localFileName_);
        DoHTMLReportHeader();
        return true;
    } catch (...) {
        Fail("OpenHTMLFile():" + localFileName_);
        return false;
    }
}

void CHTML::DoHTMLReportHeader() {
    try {
        // This has to be the first line of the page: PHP can send headers and cookies only before
        // other output. The same flag gives the page its .php extension, without which the server
        // would not normally run the line.
        if (requireLogin_) {
            DoPrint(htmlFileMode_ != 0 ? R"(<?php require "../login/login.php" ?>)"
                                       : R"(<?php require "login/login.php" ?>)");
        }
        DoPrint("<!DOCTYPE html>");
        DoPrint("<html>");
        DoPrint(" <head>");
        DoPrint(R"(  <meta charset="utf-8">)");
        DoPrint("  <script src=" + Quoted(Prefixed("terva.js")) + " ></script> <!-- terva.js, or your own -->");
        DoPrint(R"(  <link rel="stylesheet" href=)" + Quoted(Prefixed(cssFile_)) + R"( type="text/css">)");
        if (handHeld_) DoPrint("  <meta name=" + Quoted("HandheldFriendly") + R"( content="True">)");
        DoPrint("  <title>" + Escape(title_) + "</title>");
        if (linkFeed_) {
            // No "../" here: the feed is linked as a neighbour of the page, week12.rss beside
            // week12.htm.
            DoPrint(R"(  <link rel="alternate" type="application/rss+xml" title="Schedule" href=)" +
                    Quoted(baseName_ + ".rss") + ">");
        }
        DoPrint(" </head>");
        DoPrint(" <body>");
        // Left open on purpose; CloseHTMLFile writes the matching end tag.
        DoPrint(R"(  <div class="content"> <!-- wrapper -->)");
        DoPrint("<!-- /CHTML.DoHTMLReportHeader() -->");
    } catch (...) {
        Fail("ReportHeader");
    }
}

bool CHTML::Finish() {
    const std::string native = NativePath(localFileName_);
    // Marked closed before the write, so a failed write is not tried again by the destructor. The
    // page text is dropped either way.
    fileNumber_ = 0;
    const ini::ReplaceResult done = ini::ReplaceFileContents(native, page_);
    page_.clear();
    if (!done) {
        // The failure is told here, so a further CloseHTMLFile is only traced and shows no box.
        openRefused_ = true;
        ReportOnce("write", localFileName_ + " cannot be written: " + ini::WriteErrorText(done.error));
        return false;
    }
    return true;
}

bool CHTML::CloseHTMLFile() {
    try {
        if (!HTMLFileOpen()) {
            if (openRefused_) {
                Trace("CloseHTMLFile():the page was refused:" + localFileName_);
            } else {
                MyMsgBox("CloseHTMLFile(), but file=" + std::to_string(fileNumber_), vbOKOnly);
            }
            return false;
        }
        DoPrint("<!-- /CHTML.CloseHTMLFile() -->");
        DoPrint("  </div> <!-- content -->");
        DoPrint(" </body>");
        DoPrint("</html>");
        Trace("CloseHTMLFile():file=" + std::to_string(fileNumber_));
        // Cleared before Finish, not after, because Finish sets it again when the write fails.
        openRefused_ = false;
        return Finish();
    } catch (...) {
        Fail("CloseHTMLFile");
        return false;
    }
}

// Writes the page without the closing tags and drops the result of Finish; a failed write is still
// reported there.
void CHTML::CloseFile() {
    if (!HTMLFileOpen()) return;
    Finish();
}

void CHTML::StartTable() {
    if (canDoTables_) {
        DoPrint(R"(<table class="report" )" + IdAttribute() + " > ");
    } else {
        DoPrint("<p " + IdAttribute() + "><code> <!-- start pseudo table -->");
    }
    // Each table starts its striping and its head afresh. headerState_ is 0 before a head, 1 while
    // thead is open and 2 once it is closed.
    rowCount_ = 0;
    doingTable_ = 1;
    headerState_ = 0;
}

void CHTML::EndTable() {
    // Picks the end tag by the same setting as StartTable, so CanDoTables must not change in
    // between.
    DoPrint(canDoTables_ ? "</table> <!-- report -->" : "</code></p> <!-- /table -->");
    doingTable_ = 0;
}

void CHTML::StartTableRecord(std::int16_t rowType) {
    // Header and group rows restart the striping, so the first data row below them has count 1 and
    // the class "evenrow".
    if (rowType != 0) {
        rowCount_ = 0;
    } else if (rowCount_ < INT16_MAX) {
        ++rowCount_;
    } else {
        // Past the counter's end the rows keep alternating.
        rowCount_ = 1 + (rowCount_ % 2);
    }
    if (!canDoTables_) {
        DoPrint("<span " + IdAttribute() + " >");
        return;
    }
    switch (rowType) {
        case 0:
            DoPrint((rowCount_ % 2 == 1 ? R"(<tr class="evenrow" )" : R"(<tr class="oddrow" )") + IdAttribute() +
                    " > ");
            break;
        case 1:
            // Only the first header row of a table opens thead. Later ones find state 2 and are
            // written as plain rows with the header class.
            if (headerState_ == 0) {
                DoPrint("<thead>");
                headerState_ = 1;
            }
            DoPrint(R"(<tr class="header" )" + IdAttribute() + ">");
            break;
        case 2: DoPrint(R"(<tr class="groupheader" )" + IdAttribute() + ">"); break;
        default: break;
    }
}

void CHTML::EndTableRecord() {
    if (!canDoTables_) {
        DoPrint("</span><br>");
        return;
    }
    DoPrint("</tr>");
    // The head ends with its first row, so data rows fall outside thead.
    if (headerState_ == 1) {
        DoPrint("</thead>");
        headerState_ = 2;
    }
}

void CHTML::OutputItem(std::string_view text, std::string_view tag, std::string_view styleClass) {
    // The tag, like the text, goes in unescaped; only the class is escaped. "5", "td" and ".num"
    // give <td class="num">5</td>.
    DoPrint("<" + std::string(tag) + AddClass(styleClass) + ">" + std::string(text) + "</" + std::string(tag) + ">");
}

std::string CHTML::AddClass(std::string_view styleClass) {
    if (styleClass.empty()) return {};
    // One leading dot is dropped, so a class selector as written in a style sheet can be passed in
    // directly.
    if (styleClass.front() == '.') styleClass.remove_prefix(1);
    return " class=" + Quoted(styleClass);
}

std::string CHTML::AddAlign(std::int16_t alignment) {
    // The result starts with a space so that it can follow a tag name directly. Unlisted values
    // mean left.
    switch (alignment) {
        case 2:
        case 4: return R"( align="center")";
        case 1:
        case 5: return R"( align="right")";
        default: return R"( align="left")";
    }
}

std::string CHTML::AddVAlign(std::int16_t alignment) {
    // The numbers differ from AddAlign's: 2 is bottom here but centre there.
    switch (alignment) {
        case 1: return R"( valign="center")";
        case 2: return R"( valign="bottom")";
        default: return R"( valign="top")";
    }
}

std::string CHTML::StripBetween(std::string_view text, std::string_view open, std::string_view close) {
    // The namespace is needed: the bare name would find this member and call itself without end.
    return terva::StripBetween(text, open, close);
}

std::vector<std::string> CHTML::SelectorsOf(std::string_view sheet) { return StyleSheetSelectors(sheet); }

bool CHTML::GetAllClasses(std::string_view styleSheet) {
    try {
        // Emptied first, so after a failed read the list is empty and does not show the previous
        // sheet's selectors.
        classNames_.clear();
        const std::string path = NativePath(AppFullPath(styleSheet));
        std::string bytes;
        std::string why;
        if (whole_file::ReadRegularFile(path, kStyleSheetCap, bytes, why) != whole_file::ReadStatus::Ok) {
            MyMsgBox("Cannot read the style sheet " + std::string(styleSheet) + ": " + why, vbExclamation);
            return false;
        }
        classNames_ = SelectorsOf(whole_file::DecodeFileText(bytes));
        return true;
    } catch (...) {
        Fail("GetAllClasses");
        return false;
    }
}

void CHTML::LoadControlWithClasses(IListControl& control, std::string_view styleSheet) {
    try {
        // The control is cleared only after a successful read, so a failed one leaves its entries
        // as they were.
        if (!GetAllClasses(styleSheet)) return;
        control.Clear();
        control.SetBackColor(StandardBackColour);
        for (const std::string& name : classNames_) control.AddItem(name);
    } catch (...) {
        Fail("LoadControlWithClasses");
    }
}

}  // namespace terva
