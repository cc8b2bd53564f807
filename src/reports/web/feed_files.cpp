// The feed loop of a web build: for each output ticked among RSS, WAP, KML,
// e-mails, SMS and the map page, the files opened per grower or once, their
// fixed heads and ends, the KMZ packing, queueing for upload, and the text
// routines the feeds use.
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/text_helpers.h"
#include "formulas/evaluate.h"
#include "platform/ini/safe_file.h"
#include "reports/web/map_icons.h"
#include "reports/web/web_build.h"
#include "runtime/files/file_ops.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Runs once through the report's sites for each ticked feed kind, and builds that kind's file in
// memory before writing it out whole. XMLOutput drives it: XMLOpenFile sets the file names and
// writes the head, the entry methods add their lines through WriteFeedLine, and XMLCloseFile
// writes the end, saves the file and queues it for upload. The open feed is held in feedOpen_,
// feedText_ and feedLocalPath_, so only one can be built at a time. A finished KML is also packed
// into a KMZ with the icons gathered for it.
constexpr std::string_view kCrLf = "\r\n";
constexpr const char* kKmlNamespace = "http://www.opengis.net/kml/2.2";

}  // namespace

// Decides whether XMLOpenFile opens a feed at all. For the other kinds the loop runs the same way,
// but feedOpen_ stays false.
bool WebBuild::OutputKindWritesFile(int kind) {
    return kind == web_output::Rss || kind == web_output::GoogleMap || kind == web_output::Map;
}

void WebBuild::WriteFeedLine(int level, std::string_view text) {
    // Lines for a kind that opened no file are dropped here, so callers need not ask first.
    if (!feedOpen_) return;
    // Two blanks per level, with a negative level taken as 0. Blanks at the start of the text
    // itself come on top: "  <item>" at level 2 is indented by six.
    feedText_.append(static_cast<std::size_t>(2 * std::max(level, 0)), ' ');
    feedText_.append(text);
    feedText_.append(kCrLf);
}

std::string WebBuild::RFC822Date() const { return web_text::RFC822Date(NowTime()); }

// Expands first and escapes last, so that markup characters brought in by the expanded values are
// escaped too. A CR LF pair becomes one blank, while a lone CR or LF is kept.
std::string WebBuild::XMLText(std::string_view text) {
    std::string expanded = VQ().Expand(text);
    std::string out;
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        if (expanded[i] == '\r' && i + 1 < expanded.size() && expanded[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else {
            out += expanded[i];
        }
    }
    return XMLEscape(out);
}

// Wraps the text in CDATA when the items were rendered as HTML, else escapes it as plain text.
// Both this and ItemsText go by rssAllowHTML, so the text must come from the same setting.
std::string WebBuild::RSSDescription(std::string_view text) const {
    if (options_.rssAllowHTML) return "<![CDATA[" + web_text::CDataText(text) + "]]>";
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF and a lone CR both become one LF, so "a", CR LF, "b", CR, "c" ends up as three
        // lines.
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            plain += '\n';
        } else {
            plain += text[i];
        }
    }
    return XMLEscape(plain);
}

// Makes each ticked feed kind in turn, with a fresh pass over the records for each. With one file
// per grower, a file is opened at the grower's first site and closed after the last; otherwise one
// file spans the whole pass. Errors are reported through the writer and do not leave this method.
void WebBuild::XMLOutput() {
    Trace("XMLOutput()", TraceStart);
    try {
        if (Def().RecordSourceType != 1) {
            Trace("/XMLOutput():not a season and site run", TraceExit);
            return;
        }
        // The loop relies on the kinds from Rss to Map being consecutive numbers. A new feed kind
        // must lie between them to be made here.
        for (int kind = web_output::Rss; kind <= web_output::Map; ++kind) {
            if (!Ticked(kind)) continue;
            view_->MarkOutput(kind, true);
            // Feeds and mails are read away from the site's folders, so their links must be
            // complete. The map page alone uses relative ones.
            Run().AbsoluteLinks = kind != web_output::Map;
            // The grower count and the two address counts belong to one pass. Left over from the
            // kind before, they would upset this kind's count and its message about missing
            // addresses.
            Run().GrowerCount = 0;
            growersAddressed_ = growersUnaddressed_ = 0;
            if (!PerGrower() && !XMLOpenFile(kind, "")) {
                // The register still goes back to the site it stood on.
                writer_.EndBatch();
                return;
            }
            // With no records the loop is skipped, but a file shared by all growers is still
            // closed below and so consists of its head and end.
            if (writer_.MoveFirst()) {
                do {
                    // In a do loop this jumps to the condition, so the register still moves on to
                    // the next record.
                    if (GrowerRefused()) continue;
                    if (GrowerHeader()) {
                        // The file must be open before the group header writes into it. A failed
                        // open ends this kind's pass, and as the file would have been the grower's
                        // own, nothing is left to close after the loop.
                        if (PerGrower() && !XMLOpenFile(kind, Seasons().Sites().Folder())) break;
                        XMLGroupHeader(kind);
                    }
                    XMLDoRecord(kind);
                    // The footer needs the last site's record to be written already, and the file
                    // must stay open until the footer has added its lines.
                    if (GrowerFooter()) {
                        XMLGroupFooter(kind);
                        if (PerGrower()) XMLCloseFile(kind);
                    }
                } while (!Run().RunError && writer_.MoveNext());
            }
            if (!PerGrower()) XMLCloseFile(kind);
            // The outbox drops a mail without an address: the user hears why nothing went.
            if (growersAddressed_ == 0 && growersUnaddressed_ > 0)
                NoteProblem("No grower of the report has an e-mail address, so no e-mail is queued.");
            view_->MarkOutput(kind, false);
        }
        writer_.EndBatch();
    } catch (...) {
        writer_.FormErrorReport("XMLOutput");
    }
    Trace("/XMLOutput()", TraceExit);
}

// Sets the names that the rest of the pass works with and starts the text of a file kind. The
// folder is the grower's, or empty for one file over all growers. False means the file cannot be
// made, and the caller then stops.
bool WebBuild::XMLOpenFile(int kind, std::string_view folder) {
    Trace("XMLOpenFile():XMLType" + std::to_string(kind) + ":Folder=" + std::string(folder), TraceStart);
    try {
        const ReportDefinition& d = Def();
        CEvaluate& vq = VQ();
        const std::string title = PerGrower() ? vq.Expand("%FarmOwner%") + ": " + d.WebBase : d.WebBase;
        // This name is relative to the data root and uses forward slashes. It serves for the
        // upload and for finding the icon folder, while the local path below is used for writing.
        feedFileName_ = ToForwardSlashes((folder.empty() ? std::string() : WithTrailingSlash(folder)) + d.WebBase +
                                         writer_.OutputFileSuffix(kind));
        const std::string local = WithTrailingSlash(d.LocalDataRoot) + feedFileName_;
        // The RSS items link to the web page, so the link takes the web page's suffix instead of
        // the feed's own.
        pageLink_ = FileNameWithoutExtension(feedFileName_) + writer_.OutputFileSuffix(web_output::WebPages);
        if (Run().AbsoluteLinks) pageLink_ = WebURL(pageLink_, true);
        // Recorded for mail and SMS kinds too, although they write no file. The checked access
        // turns a kind outside the array into an error that is reported below.
        outputFile_.at(static_cast<std::size_t>(kind)) = local;
        if (OutputKindWritesFile(kind)) {
            const std::string native = NativePath(local);
            // Asked before any site is rendered, so that a target that cannot be written stops the
            // kind at the start and not after a full pass.
            if (const int refused = ini::RefusedWriteTarget(native)) {
                NoteWriteFailure(local + " cannot be written: " + ini::WriteErrorText(refused));
                return false;
            }
            // From here on WriteFeedLine collects text. Nothing reaches the disk before
            // XMLCloseFile, so a file from an earlier build stays whole until then.
            feedOpen_ = true;
            feedText_.clear();
            feedLocalPath_ = native;
            Trace("XMLOpenFile:file=" + local, TraceDetail1);
        }
        switch (kind) {
            case web_output::Rss:
                WriteFeedLine(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?> ");
                WriteFeedLine(0, "<rss version=\"2.0\">");
                WriteFeedLine(1, " <channel>");
                WriteFeedLine(2, "  <title>" + XMLEscape(title) + "</title>");
                WriteFeedLine(2, "  <description>Recommendations</description>");
                WriteFeedLine(2, "  <link>" + XMLEscape(pageLink_) + "</link>");
                WriteFeedLine(2, "  <lastBuildDate>" + RFC822Date() + "</lastBuildDate>");
                WriteFeedLine(2, "  <pubDate>" + RFC822Date() + "</pubDate>");
                WriteFeedLine(2, "  <generator>VOMA</generator>");
                break;
            case web_output::GoogleMap:
                // A root without icons of its own gets the program's, which the user may replace there.
                feedIcons_.clear();
                feedIconNames_.clear();
                for (const char* support : {"office.png", "gauge.png"})
                    PlaceFeedIcon(support, map_icons::ByName(support), false);
                WriteFeedLine(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
                WriteFeedLine(0, std::string("<kml xmlns=") + Quote(kKmlNamespace) + ">");
                WriteFeedLine(1, " <Document>");
                // Placemarks refer to the two styles by these IDs, as "#gauge" for a site and
                // "#office" for a grower. The IDs must match the ones the entry methods write.
                WriteFeedLine(2, "  <Style id=\"gauge\">");
                WriteFeedLine(3, "   <IconStyle>");
                WriteFeedLine(4, "    <scale>2.0</scale>");
                WriteFeedLine(4, "    <Icon>");
                WriteFeedLine(5, "     <href>gauge.png</href>");
                WriteFeedLine(4, "    </Icon>");
                WriteFeedLine(3, "   </IconStyle>");
                WriteFeedLine(2, "  </Style>");
                WriteFeedLine(2, "  <Style id=\"office\">");
                WriteFeedLine(3, "   <IconStyle>");
                WriteFeedLine(4, "    <scale>1.0</scale> <!-- for GoogleEarth -->");
                WriteFeedLine(4, "    <Icon>");
                WriteFeedLine(5, "     <href>office.png</href>");
                WriteFeedLine(4, "    </Icon>");
                WriteFeedLine(3, "   </IconStyle>");
                WriteFeedLine(2, "  </Style>");
                break;
            // The page carries its data in hidden fields for the script to read, so the field IDs
            // are shared with that script and cannot be renamed here alone.
            case web_output::Map: {
                // The style sheet's path is worked out from the data root. A grower's page lies in
                // a folder below that root, so it has to go up one level first.
                const std::string css =
                    (PerGrower() ? "../" : "") + ToForwardSlashes(RelativePath(d.CSSFile, d.LocalDataRoot));
                // One slot serves both coordinates, so that latitude and longitude belong to the
                // same average.
                const int slot = MapSlot();
                WriteFeedLine(0, "<!DOCTYPE HTML>");
                WriteFeedLine(0, "<html>");
                WriteFeedLine(1, "<head>");
                WriteFeedLine(2, "<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\">");
                WriteFeedLine(2, "<meta charset=\"utf-8\">");
                WriteFeedLine(2, "<title>Map</title>");
                WriteFeedLine(2, "<link rel=\"stylesheet\" type=\"text/css\" href=" + web_text::Attribute(css) + ">");
                WriteFeedLine(2, "<style>");
                WriteFeedLine(0, "/* what is this for ? could be in terva.css ? */");
                WriteFeedLine(0, "html, body {height: 100%;width: 100%; padding: 0;margin: 0;}");
                WriteFeedLine(2, "</style>");
                WriteFeedLine(1, "</head>");
                WriteFeedLine(1, "<body>");
                if (d.HandHeld == 0)
                    WriteFeedLine(2, "<h2 class=\"grower\">" + XMLEscape(vq.Expand("%FarmName%")) + "</h2>");
                // The address follows the KMZ naming of PackKmz, the report's base name plus
                // ".kmz". If one changes, the other must too, or the map finds no file.
                WriteFeedLine(2, "<input type=\"hidden\" name=\"url\" id=\"url\" value=" +
                                     web_text::Attribute(URLEncode(OutputFolderURL(true) + d.WebBase + ".kmz")) +
                                     " size=\"50\"> <!-- used by terva.js -->");
                WriteFeedLine(2, "<input type=\"hidden\" name=\"latitude\" id=\"latitude\" value=" +
                                     Quote(web_text::CoordinateText(MapLatitude(slot))) +
                                     " size=\"10\"> <!-- average lat/lon used by terva.js -->");
                WriteFeedLine(2, "<input type=\"hidden\" name=\"longitude\" id=\"longitude\" value=" +
                                     Quote(web_text::CoordinateText(MapLongitude(slot))) + " size=\"10\">");
                WriteFeedLine(2, "<input type=\"hidden\" name=\"handheld\" id=\"handheld\" value=" +
                                     Quote(d.HandHeld != 0 ? "1" : "0") + " size=\"2\">");
                WriteFeedLine(2, "<div class=" + Quote(d.HandHeld != 0 ? "mapmobile" : "map") +
                                     " id=\"map\"></div> <!-- for map from google -->");
                WriteFeedLine(2, "<div id=\"details\"></div> <!-- for info -->");
                break;
            }
            default: break;
        }
    } catch (...) {
        writer_.FormErrorReport("XMLOpenFile");
        return false;
    }
    Trace("/XMLOpenFile()", TraceExit);
    return true;
}

// Adds the end of the open feed, saves it and queues it. With no feed open it only traces why, so
// it can be called for mail and SMS kinds as well. False means the write failed or an error was
// reported.
bool WebBuild::XMLCloseFile(int kind) {
    Trace("XMLCloseFile():xmltype=" + std::to_string(kind) + ":XMLOutFile=" + (feedOpen_ ? "1" : "0"), TraceStart);
    try {
        if (feedOpen_) {
            switch (kind) {
                case web_output::Rss:
                    WriteFeedLine(1, " </channel>");
                    WriteFeedLine(0, "</rss>");
                    break;
                case web_output::GoogleMap:
                    WriteFeedLine(1, " </Document>");
                    WriteFeedLine(0, "</kml>");
                    break;
                case web_output::Map:
                    // The page's own script is named before the map script, which calls initMap
                    // once it has loaded. That function therefore has to come from the page's
                    // script.
                    WriteFeedLine(2, "<script src=" + web_text::Attribute(RelativeToWebRoot("terva.js")) +
                                         " ></script> <!-- include terva.js, or your own -->");
                    // The ampersand between the parameters is written as an entity because the
                    // address stands in an attribute. The key is encoded for the address first and
                    // escaped for the attribute after that.
                    WriteFeedLine(2, "<script async defer src=\"" + options_.mapScriptURL +
                                         "/maps/api/js?key=" + XMLEscape(URLEncode(options_.googleMapKey)) +
                                         "&amp;callback=initMap\"></script>");
                    WriteFeedLine(1, "</body>");
                    WriteFeedLine(0, "</html>");
                    break;
                default: break;
            }
            // Closed before the write, so the feed counts as finished even if the write fails, and
            // a second close does nothing.
            feedOpen_ = false;
            const ini::ReplaceResult done = ini::ReplaceFileContents(feedLocalPath_, feedText_);
            feedText_.clear();
            Trace("XMLclosefile:XMLOutFile=0 ---------------", TraceDetail1);
            if (!done) {
                NoteWriteFailure(outputFile_.at(static_cast<std::size_t>(kind)) +
                                 " cannot be written: " + ini::WriteErrorText(done.error));
                return false;
            }
            // Queued only after the write has succeeded, so a failed file is not put up for
            // upload.
            if (IOutbox* outbox = Outbox()) outbox->AddFile(feedFileName_);
            // The KML has to be on disk by now, because PackKmz hands the archive file paths and
            // not the text.
            if (kind == web_output::GoogleMap && kmzWanted_) PackKmz();
        } else if (OutputKindWritesFile(kind)) {
            Trace("XMLCloseFile():XMLType=" + std::to_string(kind) + ":fi_XMLOutFile=0 , so nothing to do",
                  TraceDetail1);
        } else {
            Trace("XMLType=" + std::to_string(kind) + ":fi_XMLOutFile=0 because does not output to file", TraceDetail1);
        }
    } catch (...) {
        writer_.FormErrorReport("XMLCloseFile");
        return false;
    }
    Trace("/XMLCloseFile()", TraceExit);
    return true;
}

// Packs the KML just written, together with the icons recorded for it, into a KMZ of the same name
// beside it. It depends on outputFile_, feedFileName_ and feedIcons_ still being those of this
// KML, so it must run before the next one is opened.
void WebBuild::PackKmz() {
    const std::string kml = outputFile_[web_output::GoogleMap];
    Trace("ai_XMLType=7:DoKMZ=True, so AddFilesToZIP", TraceDetail1);
    // The archive maker is a hook that may be unset or may return nothing. Both cases end in a
    // problem note, and the KML, already saved and queued, stays as it is.
    const auto& make = WebBuildHooksOf().makeKmzArchive;
    std::unique_ptr<IKmzArchive> archive = make ? make() : nullptr;
    const std::string kmz = FileNameWithoutExtension(kml) + ".kmz";
    if (!archive) {
        NoteProblem(
            "No KMZ file is made: packing archives is not available in this build (the KML files are "
            "published).");
        return;
    }
    // The KML goes first, since readers of a KMZ commonly take the first KML entry as the main
    // document. The icons follow in the order they were placed, each once.
    std::vector<std::string> files{kml};
    files.insert(files.end(), feedIcons_.begin(), feedIcons_.end());
    for (const std::string& file : files) {
        archive->AddFilesToZip(NativePath(file), false);
        Trace("call AddFilesToZip(" + file + " to zip", TraceDetail1);
    }
    archive->SetZipFileName(NativePath(kmz));
    Trace("ZipFileName: " + kmz, TraceDetail1);
    // The files named above are only packed by this call, so the archive's name has to be set
    // before it. On failure the KMZ is noted as unwritten and is not queued.
    if (!archive->Add(false)) {
        NoteWriteFailure(kmz + " cannot be written.");
        return;
    }
    // The upload name is built from the relative feed name, whereas the archive itself was written
    // under the full local path.
    const std::string name = FileNameWithoutExtension(feedFileName_) + ".kmz";
    Trace("--add: " + name + " to upload", TraceDetail1);
    if (IOutbox* outbox = Outbox()) outbox->AddFile(name);
}

}  // namespace terva
