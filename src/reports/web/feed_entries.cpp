// The entries of the feed outputs: per grower a KML folder with the office
// placemark, the grower's e-mail and SMS gathered over its sites; per site
// an RSS item, a WML card, a KML placemark with its balloon, the site's own
// e-mail or SMS; and the links to a grower's outputs that e-mails carry.
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "editors/farms/frm_farms.h"
#include "formulas/evaluate.h"
#include "platform/ini/safe_file.h"
#include "reports/web/web_build.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/units/text_conversions.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Turns the site the register stands on into the text of one output kind, called by XMLOutput in
// the order group header, one record per site, group footer. ItemsText renders the report's active
// items once per site, and XMLDoRecord wraps the result in the markup of the kind. RSS, WML and
// KML lines go through WriteFeedLine into the feed being built, while mails and text messages go
// to the outbox. What a grower's sites share lives in growerID_, growerEmail_ and growerSMS_,
// which the header sets up and the footer sends and empties.
constexpr const char* kCrLf = "\r\n";

// An icon file of the build, whole; false when there is none to read.
bool ReadIcon(const std::string& path, std::string& bytes) {
    // The reason for a failed read is dropped here: the caller falls back to another icon or
    // writes the file anew. The size limit is 16 shifted left by 20 bits, or 16 MiB.
    std::string why;
    return whole_file::ReadRegularFile(NativePath(path), 16u << 20, bytes, why) == whole_file::ReadStatus::Ok;
}

}  // namespace

// The address is URL-encoded first and then turned into a quoted attribute. The label goes in as
// it stands, so callers must pass text that is already valid markup, as OutputLinks does with its
// fixed words. Each anchor starts with a line break, so anchors can simply be joined.
std::string WebBuild::LinkAnchor(std::string_view label, std::string_view address) {
    return std::string(kCrLf) + "<a href=" + web_text::Attribute(URLEncode(address)) + ">" + std::string(label) +
           "</a>";
}

// The line break goes before the text, so each piece starts on a line of its own whatever the
// piece before it ended with.
void WebBuild::AppendGrowerEmail(std::string_view text) {
    growerEmail_ += kCrLf;
    growerEmail_ += text;
}

// Builds one link for each ticked web, RSS and WAP output and two for a ticked KML output, one for
// the map service and one for the KML file itself. The addresses are asked for in full, since a
// mail has no page they could be relative to.
std::string WebBuild::OutputLinks() {
    std::string links;
    if (Ticked(web_output::WebPages)) links += LinkAnchor("Web", OutputURL(web_output::WebPages, true));
    if (Ticked(web_output::Rss)) links += LinkAnchor("RSS", OutputURL(web_output::Rss, true));
    if (Ticked(web_output::Wap)) links += LinkAnchor("Cell/mobile", OutputURL(web_output::Wap, true));
    if (Ticked(web_output::GoogleMap)) {
        const std::string kml = OutputURL(web_output::GoogleMap, true);
        // Only the KML address is encoded: "&t=h" is the map service's own.
        links += std::string(kCrLf) + "<a href=\"" + XMLEscape(options_.mapServiceURL + "/maps?q=" + URLEncode(kml)) +
                 "&t=h\">Google Map</a>";
        links += LinkAnchor("Google Earth", kml);
    }
    // HTML mails get the bare anchors because their callers put markup around them. Other mails
    // get a "Links:" heading, but only when there is a link to stand below it.
    if (options_.emailHTML) return links;
    return links.empty() ? std::string() : std::string(kCrLf) + "Links:" + links;
}

// Joins the items that are active and switched on for this kind, in report order. Two RSS items
// with HTML allowed give, for example, "Crop:Maize<br>Rain:12". The result is already markup for
// the HTML kinds, so callers must not escape it again.
std::string WebBuild::ItemsText(int kind) {
    const int n = ItemOptionForKind(kind);
    std::string text;
    bool first = true;
    // A kind without an item option of its own gives n of 0 or less, which ends the loop before
    // OptionValue is indexed with it.
    for (int i = 1; i <= Def().ItemCount && n > 0; ++i) {
        const ReportItem& it = Def().Item(i);
        if (!it.Active || it.OptionValue[static_cast<std::size_t>(n)] == 0) continue;
        // Text messages carry values only, so their titles are not even expanded.
        const std::string title =
            kind == web_output::SmsToGrower || kind == web_output::SmsEachSite ? std::string() : XMLText(it.Title);
        std::string part;
        std::string separator;
        switch (kind) {
            case web_output::Rss:
                if (options_.rssAllowHTML) {
                    part = title + ":" + FormatHTML(i);
                    separator = "<br>";
                } else {
                    part = title + ":" + writer_.FormatText(i, false);
                }
                break;
            case web_output::Wap:
                part = title + ":" + web_text::LineBreaksToBR(FormatHTML(i));
                separator = "<br>";
                break;
            case web_output::GoogleMap:
                part = "<tr><td align=\"right\" valign=\"top\">" + title + ":</td><td>" + FormatHTML(i) + "</td></tr>" +
                       kCrLf;
                break;
            case web_output::EmailToGrower:
            case web_output::EmailEachSite:
                if (options_.emailHTML) {
                    part = std::string(kCrLf) + "<tr><td align=\"right\" valign=\"top\">" + title + ":</td><td>" +
                           FormatHTML(i) + "</td></tr>";
                } else {
                    part = title + ": " + FormatHTML(i);
                    separator = kCrLf;
                }
                break;
            // Both SMS kinds end up here: plain values with a bar between them, for example
            // "12|5".
            default:
                part = writer_.FormatText(i, false);
                separator = "|";
                break;
        }
        // The flag, not an empty text, decides about the separator: a first item that renders as
        // nothing still counts, so the later values keep their positions.
        if (!first) text += separator;
        text += part;
        first = false;
    }
    // The rows only make sense inside a table, so the balloon gets its wrapper here. With no items
    // it is an empty table.
    if (kind == web_output::GoogleMap) {
        text = "<div class=\"mappopup\"><table class=\"mappopup\">" + std::string(kCrLf) + text + kCrLf +
               "</table></div> <!-- mappopup -->";
    }
    return text;
}

// Returns the bare file name for the site's placemark, after putting that file beside the KML. The
// name comes from the report's icon item if there is one, else from the site's record ID, so site
// 42 uses "i42.png". If the picture cannot be read or placed, the placemark falls back to
// "gauge.png", which XMLOpenFile has placed for the same KML.
std::string WebBuild::SiteIcon() {
    CSites& sites = Seasons().Sites();
    const bool absolute = Run().AbsoluteLinks;
    // The picture's name is wanted as a local one here, although KML runs otherwise use absolute
    // links. The old setting is put back at once because the item texts depend on it too.
    Run().AbsoluteLinks = false;
    std::string name = Run().IconItem >= 1 ? PictureName(Run().IconItem) : std::string();
    Run().AbsoluteLinks = absolute;
    if (name.empty()) name = "i" + std::to_string(sites.CurrentRID()) + ".png";
    // The KML names its icons beside it, so that they resolve in its KMZ as
    // on the server: a picture drawn into a grower's folder is copied there.
    const std::string drawn = WithTrailingSlash(Def().LocalDataRoot) + WithTrailingSlash(PageFolder()) + name;
    std::string bytes;
    if (!ReadIcon(drawn, bytes) || !PlaceFeedIcon(name, bytes, true)) return "gauge.png";
    return name;
}

// Puts an icon into the folder of the open KML, and records it for PackKmz and the upload. It
// takes the folder from feedFileName_, so XMLOpenFile must have set that name first. With replace
// false a file already there is kept as it is; with replace true it is brought in line with the
// given bytes. False means the write failed and nothing was recorded.
bool WebBuild::PlaceFeedIcon(const std::string& name, std::string_view bytes, bool replace) {
    const std::string folder = FolderOfPath(feedFileName_);
    const std::string local =
        WithTrailingSlash(Def().LocalDataRoot) + (folder.empty() ? "" : WithTrailingSlash(folder)) + name;
    // Several sites may share one picture. The set of paths keeps it from being written, packed
    // and queued more than once per KML.
    if (feedIconNames_.contains(local)) return true;
    if (replace || !FileExistsAPI(local)) {
        // The picture of the grower's folder is itself when the KML lies there.
        std::string there;
        // The file is written only when it is unreadable or its content differs, so an unchanged
        // picture is left untouched on disk.
        if (!ReadIcon(local, there) || there != bytes) {
            const ini::ReplaceResult made = ini::ReplaceFileContents(NativePath(local), std::string(bytes));
            if (!made) {
                NoteWriteFailure(local + " cannot be written: " + ini::WriteErrorText(made.error));
                return false;
            }
        }
    }
    // The list and the set are filled together: the list keeps the order for packing, the set
    // answers the check above. Both hold full local paths, while the outbox gets the path relative
    // to the data root.
    feedIcons_.push_back(local);
    feedIconNames_.insert(local);
    if (IOutbox* outbox = Outbox())
        outbox->AddFile(ToForwardSlashes((folder.empty() ? "" : WithTrailingSlash(folder)) + name));
    return true;
}

// Starts a grower's part of the output. It must run before the grower's sites, since XMLDoRecord
// and XMLGroupFooter address their mails and messages with the growerID_ set here.
bool WebBuild::XMLGroupHeader(int kind) {
    try {
        CSites& sites = Seasons().Sites();
        growerID_ = static_cast<long>(NumberOrZero(sites.Farm()));
        // Each grower is counted once for either mail kind, with an address of blanks or tabs
        // alone counting as none. XMLOutput reads both counts after the last grower to tell
        // whether any mail had somewhere to go.
        if (kind == web_output::EmailToGrower || kind == web_output::EmailEachSite) {
            const bool addressed =
                Farms().FindID(growerID_) && Farms().GetFieldS("Email").find_first_not_of(" \t") != std::string::npos;
            ++(addressed ? growersAddressed_ : growersUnaddressed_);
        }
        const double longitude = sites.GetFieldD("FLONGITUDE");
        const double latitude = sites.GetFieldD("FLATITUDE");
        switch (kind) {
            case web_output::GoogleMap: {
                const std::string farm = XMLEscape(sites.GetFieldS("FarmName"));
                WriteFeedLine(2, "  <Folder>");
                WriteFeedLine(3, "   <name>" + farm + "</name>");
                // A grower without a usable office position still gets a folder, as its sites go
                // inside it. Only the placemark is left out, and XMLGroupFooter closes the folder
                // either way.
                if (!web_text::UsableCoordinate(longitude, latitude)) break;
                // The "g" keeps grower and site IDs apart, since site placemarks start with "S":
                // grower 17 is "g17" and site 17 is "S17". It also gives the ID the leading letter
                // XML asks for.
                WriteFeedLine(4, "    <Placemark id=" + Quote("g" + std::to_string(growerID_)) + ">");
                WriteFeedLine(5, "     <name>" + farm + "</name>");
                WriteFeedLine(5, "     <visibility>1</visibility>");
                WriteFeedLine(5, "     <description>" + XMLEscape(sites.GetFieldS("FarmOwner")) + " </description>");
                WriteFeedLine(5, "     <styleUrl>#office</styleUrl>");
                WriteFeedLine(5, "     <Style>");
                WriteFeedLine(6, "      <IconStyle>");
                WriteFeedLine(7, "       <Icon>");
                WriteFeedLine(8, "        <href>office.png</href>");
                WriteFeedLine(7, "       </Icon>");
                WriteFeedLine(6, "      </IconStyle>");
                WriteFeedLine(5, "     </Style>");
                WriteFeedLine(5, "     <Point>");
                // KML wants longitude before latitude, then the height: longitude 30.5 and
                // latitude -29.1 are written in the order 30.5, -29.1, 0.
                WriteFeedLine(5, "      <coordinates>" + web_text::CoordinateText(longitude) + "," +
                                     web_text::CoordinateText(latitude) + ",0</coordinates>");
                WriteFeedLine(5, "     </Point>");
                WriteFeedLine(4, "    </Placemark>");
                break;
            }
            case web_output::EmailToGrower:
                // The text of the grower before must be gone before the first site is added, or it
                // would go out with this grower's mail.
                growerEmail_.clear();
                Trace("XMLGroupHeader():ClearGrowerEmail", TraceDetail2);
                // The table opened here takes one group of rows per site and is closed in
                // XMLGroupFooter, so the two places must agree on the emailHTML setting.
                if (options_.emailHTML) AppendGrowerEmail("<table class=\"emailtable\"><!-- start sites -->");
                break;
            case web_output::SmsToGrower:
                growerSMS_.clear();
                Trace("XMLGroupHeader():ClearGrowerSMS", TraceDetail2);
                break;
            default: break;
        }
    } catch (...) {
        writer_.FormErrorReport("XMLGroupHeader");
        return false;
    }
    return true;
}

// Writes or gathers one site. It relies on the register standing on that site, because the item
// texts, the fields and the record ID are all read from the current record.
bool WebBuild::XMLDoRecord(int kind) {
    try {
        // The map page has no entry per site, so the items are not rendered for it.
        if (kind == web_output::Map) return true;
        const std::string text = ItemsText(kind);
        CSites& sites = Seasons().Sites();
        const double longitude = sites.GetFieldD("longitude");
        const double latitude = sites.GetFieldD("Latitude");
        const long site = sites.CurrentRID();
        const std::string id = std::to_string(site);
        const std::string name = sites.GetFieldS("NAME");
        switch (kind) {
            case web_output::Rss:
                WriteFeedLine(2, "  <item>");
                WriteFeedLine(3, "   <title>" + XMLEscape(name) + "</title>");
                WriteFeedLine(3, "   <description>" + RSSDescription(text) + "</description>");
                // Leads to the site's place on the web page: site 42 gets the page link followed
                // by "#site42". The web page must use the same anchor names for this to land.
                WriteFeedLine(3, "   <link>" + XMLEscape(pageLink_ + "#site" + id) + "</link>");
                WriteFeedLine(3, "   <pubDate>" + RFC822Date() + "</pubDate>");
                WriteFeedLine(2, "  </item>");
                break;
            case web_output::Wap:
                WriteFeedLine(1, " <card id=" + Quote("S" + id) + " title=" + web_text::Attribute(name) + ">");
                // The text goes in unescaped because ItemsText has already formatted it as markup
                // with its own line breaks.
                WriteFeedLine(2, "  <p>" + text + "</p>");
                WriteFeedLine(1, " </card>");
                break;
            case web_output::GoogleMap: {
                // Without a usable position the site is left out of the KML altogether, and this
                // is checked before SiteIcon so that no icon is copied or queued for it.
                if (!web_text::UsableCoordinate(longitude, latitude)) break;
                const std::string icon = SiteIcon();
                WriteFeedLine(4, "    <Placemark id=" + Quote("S" + id) + ">");
                WriteFeedLine(5, "     <name>" + XMLText(name) + "</name>");
                WriteFeedLine(5, "     <visibility>1</visibility>");
                WriteFeedLine(5, "     <Snippet>" +
                                     XMLEscape(sites.GetFieldS("CropName") + "/" + sites.GetFieldS("Crop")) +
                                     "</Snippet>");
                WriteFeedLine(5, "     <description><![CDATA[");
                WriteFeedLine(6, "    " + web_text::CDataText(text));
                // The balloon is an HTML table, so it stands in a CDATA section instead of being
                // escaped. CDataText prepares it for standing there.
                WriteFeedLine(5, "     ]]>");
                WriteFeedLine(5, "     </description>");
                WriteFeedLine(5, "     <styleUrl>#gauge</styleUrl>");
                WriteFeedLine(5, "     <Style>");
                WriteFeedLine(6, "      <IconStyle>");
                WriteFeedLine(7, "       <scale>2.0</scale>");
                WriteFeedLine(7, "       <Icon>");
                WriteFeedLine(8, "        <href>" + XMLEscape(icon) + "</href>");
                WriteFeedLine(7, "       </Icon>");
                WriteFeedLine(6, "      </IconStyle>");
                WriteFeedLine(5, "     </Style>");
                WriteFeedLine(5, "     <Point>");
                WriteFeedLine(5, "      <coordinates>" + web_text::CoordinateText(longitude) + "," +
                                     web_text::CoordinateText(latitude) + ",0</coordinates>");
                WriteFeedLine(5, "     </Point>");
                WriteFeedLine(4, "    </Placemark>");
                break;
            }
            case web_output::EmailToGrower:
                if (options_.emailHTML) {
                    AppendGrowerEmail("<tr><th colspan=\"2\" align=\"left\" class=\"site\"><b>" + XMLEscape(name) +
                                      "</b></th></tr>" + kCrLf + text + kCrLf);
                } else {
                    AppendGrowerEmail(name + kCrLf + text + kCrLf + kCrLf);
                }
                break;
            case web_output::EmailEachSite: {
                // The HTML table is opened and closed right here, as a site's mail stands alone
                // and shares nothing with growerEmail_.
                const std::string body =
                    options_.emailHTML ? "<table>" + std::string(kCrLf) + text + OutputLinks() + kCrLf + "</table>"
                                       : text + kCrLf + OutputLinks();
                const std::string subject = VQ().Expand(Def().WebBase + ": %NAME% - %D3%");
                // The outbox is optional: without one the mail is built but goes nowhere. The same
                // holds for the other outbox calls here.
                if (IOutbox* outbox = Outbox()) outbox->AddEmail(growerID_, site, subject, body);
                break;
            }
            case web_output::SmsToGrower:
                // Sites are divided by the same bar as the values within a site. North with 12 and
                // 5, then South with 8 and 3, gives "North:12|5|South:8|3".
                if (!growerSMS_.empty()) growerSMS_ += "|";
                growerSMS_ += name + ":" + text;
                break;
            case web_output::SmsEachSite:
                if (IOutbox* outbox = Outbox()) outbox->AddSMS(growerID_, site, name + ":" + text);
                break;
            default: break;
        }
    } catch (...) {
        writer_.FormErrorReport("XMLDoRecord");
        return false;
    }
    return true;
}

// Ends a grower's part: closes the KML folder, or completes the gathered mail or message and hands
// it to the outbox. It runs while the register still stands on the grower's last site, so names
// expanded in the subject and message are that grower's.
bool WebBuild::XMLGroupFooter(int kind) {
    Trace("XMLGroupFooter():START:xmltype=" + std::to_string(kind), TraceDetail2);
    try {
        switch (kind) {
            case web_output::GoogleMap: WriteFeedLine(2, "  </Folder>"); break;
            case web_output::EmailToGrower: {
                if (options_.emailHTML) {
                    // The table is closed before the links, which go into a block of their own
                    // below it.
                    AppendGrowerEmail("</table> <!-- close sites -->");
                    AppendGrowerEmail("<div class=\"emaillinks\">" + OutputLinks() + "</div>");
                } else {
                    AppendGrowerEmail(OutputLinks());
                }
                CEvaluate& vq = VQ();
                // The report's message goes in front of everything gathered, so it can only be
                // added once the sites are complete. It is left out when the report's own e-mail
                // output is ticked.
                if (!Ticked(web_output::SendEmail) && !Def().EmailMessage.empty()) {
                    const std::string message = vq.Expand(Def().EmailMessage);
                    growerEmail_ = (options_.emailHTML ? "<p>" + BarsAndNewLinesToBR(message) + "</p>"
                                                       : BarToCRLF(message) + kCrLf) +
                                   growerEmail_;
                }
                const std::string subject = vq.Expand(Def().WebBase + ": %FarmName%: %D3%");
                // A mail for the whole grower passes -2 where the mail of a single site passes
                // that site's record ID. The grower's text message does the same.
                if (IOutbox* outbox = Outbox()) outbox->AddEmail(growerID_, -2, subject, growerEmail_);
                growerEmail_.clear();
                break;
            }
            case web_output::SmsToGrower:
                if (IOutbox* outbox = Outbox()) outbox->AddSMS(growerID_, -2, growerSMS_);
                growerSMS_.clear();
                break;
            case web_output::Map: XMLReportFooter(web_output::Map); break;
            default: break;
        }
    } catch (...) {
        writer_.FormErrorReport("XMLGroupFooter:XMLType=" + std::to_string(kind));
        return false;
    }
    Trace("/XMLGroupFooter():EXIT", TraceDetail2);
    return true;
}

}  // namespace terva
