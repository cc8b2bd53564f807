// One section of the current record in the open page: a table row (one
// cell per column item, or one cell across all columns) when the report
// has columns, else a division; and the footer paragraph of a map page.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/text_helpers.h"
#include "reports/report_keys.h"
#include "reports/web/web_build.h"
#include "runtime/units/text_conversions.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

// The answer is false only after an exception was caught and reported. A section that is skipped,
// because no page is open, it has no web items or it is not active, still answers true, so true
// does not mean that something was written.
bool WebBuild::DoHTMLSection(int section) {
    const ReportSection& s = Def().Section(section);
    const bool columns = section == report_section::Columns;
    if (columns) Trace("DoHTMLSection():START:" + s.Caption + ":" + RecordDescription(), TraceDetail2);
    try {
        IPageWriter* page = Run().PageWriter.get();
        // A page that could not be opened was told once; its lines go nowhere.
        if (page != nullptr && page->HTMLFileOpen() && webItemCount_[static_cast<std::size_t>(section)] > 0 &&
            s.Active) {
            CSites& sites = Seasons().Sites();
            // The feeds link to a site's element, so the element carries its
            // id itself; an id already on the page is not given again.
            std::string id;
            // Only group headers, detail sections and column rows get an id. With a current RID of
            // 42 a column row becomes "site42"; any other section leaves the id empty and so gets
            // no id attribute.
            if (section == report_section::Group1Header || section == report_section::Group2Header) {
                id = "grower" + sites.Farm().ToText();
            } else if (section == report_section::Detail || columns) {
                id = "site" + std::to_string(sites.CurrentRID());
            }
            // insert answers false in its second part when the id is already in pageIds_. The
            // first element with an id therefore keeps it, and a later row for the same site is
            // still written, just without the attribute.
            if (!id.empty() && !pageIds_.insert(id).second) id.clear();
            StartCrossHeader(section, id);
            const std::string description = web_text::CommentText(RecordDescription());
            if (columns) page->DoPrint("<!-- start: " + description + " -->");
            // Items are numbered from 1 and written in the order of the definition, so in a column
            // row the item order decides the order of the cells.
            for (int i = 1; i <= Run().TotalObjects; ++i) {
                if (Def().Item(i).Section == section) OutputHTMLObject(i);
            }
            EndCrossHeader(section);
            if (columns) page->DoPrint("<!-- /" + description + " -->");
            // The mark is set through Def() because s is a const reference. It comes after the
            // closing tag, so a section that was skipped or that threw before this point does not
            // get it here.
            Def().Section(section).PrintedOnce = true;
            // The headers follow as a section of their own, through this same method and its
            // conditions. Column rows are excepted, otherwise the headers would be repeated after
            // each record.
            if (s.ColumnHeadersAfter && !columns) DoHTMLSection(report_section::ColumnHeaders);
        }
    } catch (...) {
        writer_.FormErrorReport("DoHTMLSection");
        return false;
    }
    if (columns) Trace("/DoHTMLSection():EXIT:section=" + s.Caption, TraceDetail2);
    return true;
}

// Opens one of three shapes: a division when ColumnCount is 0, a span when there are columns but
// CanDoTables is 0, else a table row. EndCrossHeader chooses again from the same two values, so
// they must not change between the two calls, and a new shape needs a branch in both.
void WebBuild::StartCrossHeader(int section, std::string_view id) {
    IPageWriter& page = *Run().PageWriter;
    const ReportSection& s = Def().Section(section);
    // The blank at the end belongs to the attribute, so that class= can follow directly whether or
    // not there is an id.
    const std::string idAttribute = id.empty() ? std::string() : "id=" + Quote(XMLEscape(id)) + " ";
    if (Run().ColumnCount == 0) {
        page.DoPrint(" <div " + idAttribute + "class=" + Quote(XMLEscape(s.CSSClass)) + "> <!-- section: " + s.Caption +
                     "-->");
        return;
    }
    std::string rowClass;
    if (section == report_section::Columns) {
        rowClass = RecordPosition() % 2 == 0 ? "oddrow" : "evenrow";
        Trace("section=" + s.Caption + ":StartCrossHeader():BLposition=" + std::to_string(RecordPosition()) +
                  ":css Class=" + rowClass,
              TraceDetail2);
    } else if (section == report_section::Group1Header) {
        // Two classes in one attribute: with a CSSClass of "head" the row gets "grower head", so a
        // style can address all group 1 rows as well as this section's own.
        rowClass = "grower " + s.CSSClass;
    } else {
        rowClass = s.CSSClass;
    }
    if (Def().CanDoTables == 0) {
        // The pseudo table is a paragraph of code: a row is a span that a
        // line break ends, with no cells.
        page.DoPrint(" <span " + idAttribute + "class=" + Quote(XMLEscape(rowClass)) + "> <!-- section: " +
                     web_text::CommentText(s.Caption + web_text::CommentText(RecordDescription())) + " -->");
        return;
    }
    page.DoPrint(" <tr " + idAttribute + "class=" + Quote(XMLEscape(rowClass)) + "> <!-- section: " + s.Caption +
                 web_text::CommentText(RecordDescription()) + " -->");
    // Column rows and column headers stop at the open row, since their items bring their own
    // cells. Any other section gets one cell over the full width, with five columns a colspan of
    // 5, and its items are written inside it.
    if (section == report_section::Columns || section == report_section::ColumnHeaders) return;
    page.DoPrint("  <td colspan=" + Quote(std::to_string(Run().ColumnCount)) +
                 " class=" + Quote(XMLEscape(s.CSSClass)) + ">");
}

void WebBuild::EndCrossHeader(int section) {
    IPageWriter& page = *Run().PageWriter;
    const ReportSection& s = Def().Section(section);
    if (Run().ColumnCount > 0 && Def().CanDoTables == 0) {
        page.DoPrint(" </span><br> <!-- /" + web_text::CommentText(s.Caption) + " -->");
    } else if (Run().ColumnCount > 0) {
        // Only the sections that got the spanning cell in StartCrossHeader have one to close; this
        // condition must stay the exact opposite of the early return there.
        if (section != report_section::Columns && section != report_section::ColumnHeaders) {
            page.DoPrint("  </td> <!-- /colspan -->");
        }
        page.DoPrint(" </tr> <!-- /" + s.Caption + " -->");
    } else {
        page.DoPrint(" </div> <!-- /" + s.Caption + " -->");
    }
}

// The kind is the output the footer is written into. It serves to leave out the link from an
// output to itself, while the other links depend on whether their output is ticked. The link to
// the web pages is written for each kind.
void WebBuild::XMLReportFooter(int kind) {
    try {
        const std::string base = XMLEscape(Def().WebBase);
        WriteFeedLine(2, "<p class=\"footer\">");
        WriteFeedLine(3, "<span class=\"right\">" + FooterDateText() + "</span>");
        WriteFeedLine(
            3, "<a href=" + Quote(XMLEscape(URLEncode(OutputURL(web_output::WebPages, false)))) + ">" + base + "</a>");
        if (kind != web_output::Rss && Ticked(web_output::Rss)) {
            // The RSS link is absolute, so its icon is too.
            std::string icon = GetSharedSetting(keys::ExportFeedIconURL);
            if (icon.empty()) icon = writer_.LinkIconSource(web_output::Rss, true);
            WriteFeedLine(3, " | <img src=" + Quote(XMLEscape(icon)) + " border=\"0\" alt=\"RSS feed\"><a href=" +
                                 Quote(XMLEscape(URLEncode(OutputURL(web_output::Rss, true)))) + ">RSS</a>");
        }
        if (kind != web_output::Wap && Ticked(web_output::Wap)) {
            WriteFeedLine(3, " | <a href=" + Quote(XMLEscape(OutputURL(web_output::Wap, true))) + ">WAP</a>");
        }
        if (kind != web_output::Map && Ticked(web_output::GoogleMap)) {
            WriteFeedLine(3, " | <a href=" + Quote(XMLEscape(OutputURL(web_output::Map, false))) + ">Map</a>");
        }
        if (Def().RequireLogin != 0) WriteFeedLine(3, " | " + LogoutLink());
        WriteFeedLine(2, "</p> <!-- /footer -->");
    } catch (...) {
        writer_.FormErrorReport("XMLReportFooter");
    }
}

}  // namespace terva
