// The HTML body of an e-mail: a page with the owner's header and footer and
// styles built into the program, merged with the web site's style sheet.
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "comms/messages/send_email.h"
#include "comms/outbox/web_settings.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "runtime/units/colours.h"
#include "runtime/units/text_conversions.h"

namespace terva {

namespace {

constexpr std::string_view kTag = "CSendEmail";
constexpr const char* kCrLf = "\r\n";

void BodyTrace(int lineType, std::string_view text) { ProcedureTraceL(TraceWeb, kTag, lineType, text); }

// The owner lines and the other program-wide variables live in the
// dictionary, which the last formula user may have left out of scope.
std::string ExpandWithDictionary(std::string_view text) {
    // The scope is a set of bits, so only the dictionary bit is added and the caller's own bits
    // stay on during the expansion. The number read here is put back afterwards; without that,
    // later formulas would run with a wider scope than their owner chose.
    CEvaluate& vq = VQ();
    const int scope = vq.Scope();
    if (scope & scope::Dictionary) return vq.Expand(text);
    vq.SetScope(scope | scope::Dictionary, "CSendEmail.FormatBody()");
    std::string expanded = vq.Expand(text);
    vq.SetScope(scope, "CSendEmail.FormatBody()");
    return expanded;
}

std::string Span(std::string_view part, std::string_view style, std::string_view cls) {
    return std::string(kCrLf) + "<span style=" + Quote(style) + " class=" + Quote(cls) + ">" + std::string(part) +
           "</span>";
}

}  // namespace

// Lays a header or footer out in up to three pieces parted by '|'. "A|B" puts A left and B right,
// "A|B|C" puts A left, B centre and C right, and an empty piece gets no span. Each style goes
// inline into its span; the class name is there for the linked sheet.
std::string CSendEmail::FormatHeaderFooter(std::string_view as_Text, std::string_view as_LeftStyle,
                                           std::string_view as_CentreStyle, std::string_view as_RightStyle) {
    try {
        // Wanted for the trace only, where it is shown counted from 1 with 0 for no bar:
        // "Total|Page" is traced as 6.
        const auto bar = as_Text.find('|');
        BodyTrace(TraceStart, "FormatHeaderFooter():fi_HTML=" + std::to_string(EmailHTML) +
                                  " :p('|')=" + std::to_string(bar == std::string_view::npos ? 0 : bar + 1));
        BodyTrace(TraceDetail1, "as_LeftStyle=" + std::string(as_LeftStyle) + " :as_CentreStyle=" +
                                    std::string(as_CentreStyle) + " :as_RightStyle=" + std::string(as_RightStyle));
        std::string out;
        // Plain text has no columns, so the bars stay in the text as typed.
        if (!EmailHTML || as_Text.empty()) {
            out = std::string(as_Text);
        } else {
            const auto parts = Split(as_Text, '|');
            if (parts.size() == 1) {
                out = kCrLf + parts[0];
            } else if (parts.size() == 2) {
                // The right piece is written before the left one in both layouts. A browser places
                // a float no higher than the line of the content before it, so a right float
                // written last could drop below the others.
                if (!parts[1].empty()) out += Span(parts[1], as_RightStyle, "right");
                if (!parts[0].empty()) out += Span(parts[0], as_LeftStyle, "left");
            } else if (parts.size() == 3) {
                if (!parts[2].empty()) out += Span(parts[2], as_RightStyle, "right");
                if (!parts[1].empty()) out += Span(parts[1], as_CentreStyle, "centre");
                if (!parts[0].empty()) out += Span(parts[0], as_LeftStyle, "left");
            } else {
                // With four or more pieces there is no layout to choose, so the text goes out
                // whole, bars included.
                out = std::string(as_Text);
            }
        }
        BodyTrace(TraceExit, "/FormatHeaderFooter()");
        return out;
    } catch (...) {
        ErrorReport("CSendEmail:FormatHeaderFooter()", true, true);
        return {};
    }
}

std::string CSendEmail::FormatBody() {
    try {
        // Rereads the style sheet flag from the settings, so a value given by SetUseCSSFile holds
        // only until the next call of this method.
        Initialise();
        BodyTrace(TraceStart, "FormatBody():fi_HTML=" + std::to_string(EmailHTML) +
                                  " :fi_HTMLStyle=" + std::to_string(fi_HTMLStyle));
        BodyTrace(TraceDetail1, "Left(fs_Body,100)=" + EmailBody.substr(0, 100));
        // Expanded before the mode is tested, because the plain text returned below needs its
        // variables filled in as well.
        std::string body = ExpandWithDictionary(EmailBody);
        if (!EmailHTML) {
            BodyTrace(TraceExit, "/FormatBody()");
            return body;
        }
        // Line breaks are turned into BR before the expansion, so breaks that come in with a
        // variable's value are left as they are.
        const std::string header = ExpandWithDictionary(NewLinesToBR(GetSharedSetting(keys::ExportEmailHeader)));
        const std::string footer = ExpandWithDictionary(NewLinesToBR(GetSharedSetting(keys::ExportEmailFooter)));
        BodyTrace(TraceDetail1, "Start assemble htm:UseCSSFile=" + std::to_string(fi_UseCSSFile));

        // Kept as numbers because they are used twice: as CSS text for the header and footer, and
        // in words in the trace at the page's end.
        const std::int32_t back = GOptions().Colour(15);
        const std::int32_t fore = GOptions().Colour(16);
        const std::string colours =
            "background-color: " + ColourToHexText(back) + ";" + "color: " + ColourToHexText(fore) + ";";
        const std::string cell =
            "vertical-align: top; text-align: right; background-color: transparent; border: 1px solid #808080;";
        // The order is fixed, because the page below picks its styles by index: 0 body, 1 outer
        // div, 2 paragraph, 3 header, 4 footer, 5 left, 6 right, 7 centre. A rule put in the
        // middle shifts them all. A header or footer with a '|' gets a min-height, since floated
        // pieces add nothing to the height of their div and "A|B" alone would leave it only its
        // padding.
        const std::pair<const char*, std::string> table[11] = {
            {".emailbody", "font-family: arial,sans-serif"},
            {"div.email", "border: 1px solid #808080; margin: 0em;"},
            {"div.email p", "margin: 0.5em;"},
            {"div.emailheader",
             "border-bottom: 1px solid #808080;padding: 0.2em; font-weight: bold; font-size: 1.2em;" +
                 std::string(header.find('|') != std::string::npos ? "min-height: 1.5em;" : "") + colours},
            {"div.emailfooter", "border-top: 1px solid #808080; padding: 0.5em;" +
                                    std::string(footer.find('|') != std::string::npos ? "min-height: 1.2em;" : "") +
                                    colours},
            {".left", "float: left;"},
            {".right", "float: right"},
            {".centre", "margin-left: auto;margin-right: auto;"},
            {"div.email table", "border-collapse: collapse; border: 1px solid #808080; margin: 2px;"},
            {"div.email table th", cell},
            {"div.email table td", cell},
        };
        // The count 11 must match both the local table and the fs_Styles array.
        for (int i = 0; i < 11; ++i) {
            fs_Styles[i].StyleName = table[i].first;
            fs_Styles[i].DefaultProperties = table[i].second;
        }
        // With the flag off the sheet is not even loaded. With it on, each selector is looked up
        // in the sheet and its built-in properties are passed along.
        if (!fi_UseCSSFile) {
            for (auto& style : fs_Styles) style.Style = style.DefaultProperties;
        } else if (CSSUseFile(CSSReference(3))) {
            for (auto& style : fs_Styles) style.Style = CSSGetStyle(style.StyleName, style.DefaultProperties);
        } else {
            // A sheet that cannot be used leaves the built-in styles.
            for (auto& style : fs_Styles) style.Style = style.DefaultProperties;
        }

        // A body that starts with '<' is taken to be markup already and keeps its line breaks. The
        // test looks at the first character alone, so a leading blank makes it plain text.
        if (body.empty() || body[0] != '<') body = NewLinesToBR(body);
        // Minutes and seconds make the address change from one second to the next, so a copy of
        // the sheet cached under an earlier address is not reused. At 12:34:56 the ending is
        // "3456z".
        const std::string reference = CSSReference(2) + FormatDateTime(Now(), "nnss") + "z";

        // The styles are also written inline, so the page keeps its look in a mail reader that
        // does not load the linked sheet.
        std::vector<std::string> lines = {
            "<!DOCTYPE html>",
            "<html>",
            "<head>",
            " <link rel=\"stylesheet\" href=" + Quote(reference) + " type=\"text/css\"> <!-- .css on user web site -->",
            "<!-- NOTE may need !important in .css file to overide style below  -->",
            "</head>",
            "<body style=" + Quote(fs_Styles[0].Style) + " >",
            " <div style=" + Quote(fs_Styles[1].Style) + " class=\"email\">",
        };
        // An empty header or footer gives no div at all, so no border line or padding is left
        // behind. The styles are passed as 5, 7, 6 because the parameters run left, centre, right
        // while the table runs left, right, centre.
        auto division = [&](const std::string& text, int entry, const char* cls) {
            if (text.empty()) return;
            lines.push_back("  <div style=" + Quote(fs_Styles[entry].Style) + " class=\"" + cls + "\">");
            lines.push_back("  " +
                            FormatHeaderFooter(text, fs_Styles[5].Style, fs_Styles[7].Style, fs_Styles[6].Style));
            lines.push_back("  </div>");
        };
        division(header, 3, "header");
        lines.push_back("   <p style=" + Quote(fs_Styles[2].Style) + ">" + body + "</p>");
        division(footer, 4, "footer");
        lines.push_back("</div> <!-- email -->");
        // This block is part of the page itself, so with TraceEmail on it is mailed along with the
        // message.
        if (TraceEmail) {
            lines.push_back("<br><hr>");
            lines.push_back("<p><code><small>");
            lines.push_back("<br>SendMode=" + SendModeName() + " :HTML=" + std::to_string(EmailHTML) + " :UseCSSFile=" +
                            std::to_string(fi_UseCSSFile) + " :HTMLStyle=" + std::to_string(fi_HTMLStyle));
            lines.push_back("<br>BackColour=" + ColourDescription(back));
            lines.push_back("<br>Colour=" + ColourDescription(fore));
            lines.push_back("<br>css=" + reference);
            for (const auto& style : fs_Styles) lines.push_back("<br>" + style.StyleName + " {" + style.Style + "}");
            lines.push_back("</small></code></p>");
        }
        lines.push_back("</body>");
        lines.push_back("</html>");
        std::string page;
        // The line break goes between lines only, so the page does not end with one.
        for (std::size_t i = 0; i < lines.size(); ++i) page += (i ? kCrLf : "") + lines[i];
        // Asks first whether the line would be traced, which saves copying the whole page for
        // nothing.
        if (TraceAdmits(TraceWeb, TraceDetail2)) BodyTrace(TraceDetail2, "body=" + page);
        BodyTrace(TraceExit, "/FormatBody()");
        return page;
    } catch (...) {
        ErrorReport("CSendEmail:FormatBody()", true, true);
        return {};
    }
}

}  // namespace terva
