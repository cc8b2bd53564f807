// One item of a section as HTML: text and values, lines, pictures with their
// separate pages, include files, links and anchors, wrapped in bold, the
// negative span and a table cell, span or tag.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/replace_text.h"
#include "base/text/text_helpers.h"
#include "formulas/evaluate.h"
#include "graphs/reports/graph_reports.h"
#include "reports/web/web_build.h"
#include "runtime/files/whole_files.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// An include file larger than this is no part of a page.
constexpr std::size_t kIncludeCap = 1u << 20;

// A text in page form: escaped, so no grower or site name adds markup, with
// its line breaks and tabs as the page's own.
std::string PageText(std::string_view text) {
    // Each character is looked at once and written to a new string, so the ampersand of an entity
    // made here is not escaped a second time. A tab becomes a colon and a blank: "Rate", tab, "5"
    // reads "Rate: 5".
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a carriage return followed by a line feed counts as a line break; either one alone
        // is copied as it is. The bounds test covers a carriage return at the very end, and the
        // extra step skips the line feed.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "<br>";
            ++i;
        } else if (c == '\t') {
            out += ": ";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            out += c;
        }
    }
    return out;
}

// What a picture of the operation code shows.
std::string PictureAlt(int opCode) {
    // FormatHTML falls back on these words when the item has no title. Code 24 is also a picture
    // there and gets the default word.
    switch (opCode) {
        case 36: return "Gauge";
        case 41: return "Profile";
        case 45: return "Graph";
        case 52: return "Bucket";
        default: return "Picture";
    }
}

}  // namespace

// A leading dot marks a class name and is dropped: ".total" gives the class "total". Other text
// gives nothing here, because outside a table FormatHTML reads it as a tag name. The leading blank
// lets the result follow a tag name directly.
std::string WebBuild::ClassAttribute(std::string_view classText) {
    if (classText.empty() || classText.front() != '.') return {};
    return " class=" + web_text::Attribute(classText.substr(1));
}

// Codes 0, 3 and any other unlisted number align left.
std::string WebBuild::AlignAttribute(int code) {
    switch (code) {
        case 2:
        case 4: return " align=" + Quote("center");
        case 1:
        case 5: return " align=" + Quote("right");
        default: return " align=" + Quote("left");
    }
}

std::string WebBuild::VAlignAttribute(int code) {
    switch (code) {
        case 1: return " valign=" + Quote("center");
        case 2: return " valign=" + Quote("bottom");
        default: return " valign=" + Quote("top");
    }
}

// The text goes in unescaped, so callers must pass text that is already in page form.
std::string WebBuild::BoldText(int flag, std::string_view text) {
    return flag != 0 ? "<b>" + std::string(text) + "</b>" : std::string(text);
}

// Draws the picture or prints the include file first, then the item's own HTML, then hands the
// picture on. It needs a page writer, which it uses without a test. An exception ends this item
// alone, since it is reported here and does not reach the page loop.
void WebBuild::OutputHTMLObject(int item) {
    try {
        ReportItem& it = Def().Item(item);
        if (it.Section < 1 || it.Section > kReportSections) return;
        if (!writer_.ItemOptionActive(it.Section, item, item_option::Web)) return;
        IPageWriter& page = *Run().PageWriter;
        const int border = it.OptionValue[item_option::Border];
        const bool graphic = writer_.ObjectIsGraphic(item);
        // The temporary picture must exist before a plot below draws into it; HandleWebImage takes
        // it up after the item's HTML is printed.
        if (graphic) InitialiseTempPicture(item);
        // DoImagesRequired sets this tick before the page loop. Without it nothing is plotted, yet
        // FormatHTML still writes the item's HTML.
        const bool png = Ticked(web_output::PngFiles);
        switch (it.OpCode) {
            case 52:
                if (png) {
                    Run().MiniCanvas.PlotBucket(it.RunX1, it.RunY1, it.RunX2, it.RunY2, VQ().Evaluate(it.Source, false),
                                                1, static_cast<std::int16_t>(border));
                }
                break;
            case 41:
                if (png) writer_.PlotProfile(item, 1, border);
                break;
            case 36:
                if (png) writer_.PlotGauge(item, 1, border);
                break;
            case 45:
                if (png && writer_.DoPrepareGraph(item, false)) {
                    GReports().PublicProcessReport(it.Source);
                    Run().MiniCanvas.SetDefaults();
                }
                break;
            case 28: {
                const std::string root = Def().LocalDataRoot;
                // Tested before the path is built, so a refused source is not opened. The break
                // leaves the switch and not the method: FormatHTML still runs and can add an empty
                // cell to keep the table row whole.
                if (!web_text::IsRelativeBelowRoot(it.Source)) {
                    NoteProblem("The include file \"" + it.Source +
                                "\" is not below the local web root, so it is left out.");
                    break;
                }
                std::vector<std::string> lines;
                std::string why;
                const std::string path = NativePath(WithTrailingSlash(root) + it.Source);
                // All lines are read before the first is printed, so a failed read leaves no half
                // file in the page. The cap passed is 1,048,576 bytes.
                if (!whole_file::ReadTextLines(path, kIncludeCap, lines, why)) {
                    NoteProblem("The include file \"" + it.Source + "\" cannot be read (" + why +
                                "), so it is left out.");
                    break;
                }
                CEvaluate& vq = VQ();
                // Include lines are expanded but not escaped, so their markup works as markup.
                for (const std::string& line : lines) page.DoPrint(vq.Expand(line));
                break;
            }
            default: break;
        }
        const std::string html = FormatHTML(item);
        Trace("Output(" + std::to_string(item) + ")=" + html + ":" + RecordDescription(), TraceDetail2);
        page.DoPrint(html);
        if (graphic) HandleWebImage(item);
    } catch (...) {
        writer_.FormErrorReport("OutputHTMLObject");
    }
}

// The operation code gives the inner text, then the wrappers go round it from the inside out. An
// unlisted code leaves the text empty but still gets its wrappers. A failure returns an empty
// string.
std::string WebBuild::FormatHTML(int item) {
    try {
        const ReportItem& it = Def().Item(item);
        const int doingTable = Run().PageWriter ? Run().PageWriter->DoingTable() : 0;
        const std::string cls = ClassAttribute(it.CSSClass);
        std::string text;
        switch (it.OpCode) {
            case 20:
            case 21:
            case 22:
            case 25: {
                // This escapes the links in the text as well; the loop below finds their escaped
                // form and puts the real links back.
                text = PageText(writer_.FormatText(item, false));
                // The links the run made for its texts (%WebLink%, %WebLinks%)
                // stay links.
                CEvaluate& vq = VQ();
                // The longer list goes first. If the single link is part of it, replacing that one
                // first would change the escaped list, and the list would no longer be found.
                for (const char* name : {"WebLinks", "WebLink"}) {
                    const std::string links = vq.FindTextVariable(name);
                    if (links.empty()) continue;
                    text = ReplaceAll(text, PageText(links), links);
                }
                break;
            }
            case 30:
            case 31:
            case 32: text = "<hr" + cls + ">"; break;
            case 24:
            case 36:
            case 41:
            case 45:
            case 52:
                // Zero shows the picture in the page itself. Any other value gives a link to a
                // separate page, with two hidden fields for the picture and its list of files.
                if (it.OptionValue[item_option::SeparateImage] == 0) {
                    // A reader without the picture reads what it shows.
                    text = "<img" + cls + " src=" + web_text::Attribute(ObjectFileName(item, 2)) +
                           " alt=" + web_text::Attribute(it.Title.empty() ? PictureAlt(it.OpCode) : it.Title) + ">";
                    if (doingTable == 0) text = "<div class=\"graph\">" + text + "</div>";
                } else {
                    // With a page for each grower the link needs no folder. Otherwise folder
                    // "north" and base "g1" give "north/g1.htm" before encoding.
                    const std::string prefix = PerGrower() ? std::string() : PageFolder() + "/";
                    // InitialiseHTML builds its graph page names from the same call with 3, so a
                    // change to one must be made to the other.
                    const std::string base = FileNameWithoutExtension(ObjectFileName(item, 3));
                    // Must stay ahead of the second hidden field, which reads graphFileList_.
                    GetGraphFiles(base);
                    const std::string extension = Run().PageWriter ? Run().PageWriter->HTMExtension() : ".htm";
                    const std::string site = Quote(std::to_string(Seasons().Sites().CurrentRID()));
                    text = "<a" + cls + " href=" + web_text::Attribute(URLEncode(prefix + base + extension)) + ">" +
                           XMLEscape(it.LinkText) + "</a>" + "\r\n" +
                           " <input type=\"hidden\" class=\"graphurl\" name=\"graphurl\" data-site=" + site +
                           " value=" + web_text::Attribute(URLEncode(ObjectFileName(item, 2))) + " >" + "\r\n" +
                           " <input type=\"hidden\" class=\"graphurls\" name=\"graphurls\" data-site=" + site +
                           " value=" + web_text::Attribute(URLEncode(graphFileList_)) + " >";
                }
                break;
            case 42: {
                CEvaluate& vq = VQ();
                // Expansion comes first, so what a variable brings in also gets its slashes
                // turned, is encoded and is quoted.
                text = "<a" + cls + " href=" + web_text::Attribute(URLEncode(ToForwardSlashes(vq.Expand(it.Source)))) +
                       ">" + XMLEscape(vq.Expand(it.LinkText)) + "</a>";
                break;
            }
            case 43: {
                CEvaluate& vq = VQ();
                text = "<a" + cls + " name=" + web_text::Attribute(vq.Expand(it.Source)) + ">" +
                       BoldText(it.OptionValue[item_option::Bold], XMLEscape(vq.Expand(it.LinkText))) + "</a>";
                break;
            }
            default: break;
        }
        text = BoldText(it.OptionValue[item_option::Bold], text);
        if (writer_.ItemIsNegative(item)) text = "<span class=\"negative\">" + text + "</span>";
        // Tested before the real table cells. The blank after the span keeps neighbouring cells
        // apart, as no cell border does it here.
        if (doingTable > 0 && Def().CanDoTables == 0) {
            // In the pseudo table's paragraph a cell is a span.
            return "<span" + cls + ">" + text + "</span> ";
        }
        if (doingTable > 0) {
            const std::string attributes =
                cls + AlignAttribute(it.Align) + VAlignAttribute(it.OptionValue[item_option::VerticalAlign]);
            // Only the column and column header sections become cells; an item of another section
            // is a span even while a table is open.
            if (it.Section == report_section::Columns) return "<td" + attributes + ">" + text + "</td>";
            if (it.Section == report_section::ColumnHeaders) return "<th" + attributes + ">" + text + "</th>";
            return "<span class=" + web_text::Attribute(it.CSSClass) + ">" + text + "</span>";
        }
        if (it.CSSClass.empty()) return text;
        if (it.CSSClass.front() == '.') return "<span" + cls + ">" + text + "</span>";
        // Any other class text names the tag around the text; one that is
        // no tag name stays out of the page.
        for (const char c : it.CSSClass) {
            // The text serves as both opening and closing tag, so one character outside the plain
            // letters and digits drops the tag: "h2" is used, "my-tag" returns the text alone.
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return text;
        }
        return "<" + it.CSSClass + ">" + text + "</" + it.CSSClass + ">";
    } catch (...) {
        writer_.FormErrorReport("FormatHTML");
        return {};
    }
}

}  // namespace terva
