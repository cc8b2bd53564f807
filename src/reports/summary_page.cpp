// The summary page: a small HTML check sheet of the Columns section, one
// table column per column item, one row per title, operation, active flag
// and output, next to the report-wide output boxes.
#include <filesystem>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "layouts/op_codes.h"
#include "platform/ini/safe_file.h"
#include "reports/report_writer.h"
#include "runtime/system/owner.h"

namespace terva {

namespace {

struct OutputRow {
    const char* label;
    int reportBox;   // web output index
    int itemOption;  // item option position
};

// Rows 3 to 9.
constexpr std::array<OutputRow, 7> kOutputRows{{
    {"Printer", web_output::WebPages, item_option::Printer},
    {"HTML", web_output::WebPages, item_option::Web},
    {"RSS", web_output::Rss, item_option::Rss},
    {"KML", web_output::GoogleMap, item_option::Kml},
    {"Email", web_output::EmailToGrower, item_option::Email},
    {"SMS", web_output::SmsToGrower, item_option::Sms},
    {"XML export", web_output::PublishData, item_option::Printer},
}};

constexpr int kRows = 10;

}  // namespace

std::string ReportWriter::DoOutput(int row, int item) {
    try {
        std::string cssClass;
        std::string text;
        if (item == 0) {
            if (row == 0) {
                text = "Title:";
            } else if (row == 1) {
                text = "&nbsp;&nbsp;&nbsp;OpCode:";
            } else if (row == 2) {
                text = "Active:";
            } else {
                const OutputRow& out = kOutputRows.at(static_cast<std::size_t>(row - 3));
                text = std::string("<input type=\"checkbox\" ") +
                       (def_.WebOutput[static_cast<std::size_t>(out.reportBox)] ? "checked" : "") + ">" + out.label +
                       ":";
            }
        } else {
            const ReportItem& it = def_.Item(item);
            if (row == 0) {
                // Only the first line of the title, escaped for the page.
                text = XMLEscape(it.Title.substr(0, it.Title.find('\r')));
            } else if (row == 1) {
                text = XMLEscape(OpCodes().PublicOpCode(it.OpCode)) + (ObjectIsGraphic(item) ? "<br>*" : "");
            } else if (row == 2) {
                cssClass = it.Active ? "ok" : "warning";
                text = it.Active ? "<input type=\"checkbox\" checked>" : "<input type=\"checkbox\">";
            } else {
                const OutputRow& out = kOutputRows.at(static_cast<std::size_t>(row - 3));
                cssClass = it.Active ? "" : "warning";
                text = GetItemOption(it.Options, out.itemOption) != 0 ? "<input type=\"checkbox\" checked>" : "-";
            }
        }
        return "<td class=" + Quote(cssClass) + ">" + text + "</td>";
    } catch (...) {
        FormErrorReport("DoOutput():row=" + std::to_string(row) + " :item=" + std::to_string(item) +
                        " :NumUserObjects=" + std::to_string(def_.ItemCount));
        return {};
    }
}

void ReportWriter::DebugOutput(std::string& fileName) {
    try {
        fileName = AppFullPath(WithTrailingSlash(def_.LocalDataRoot) + "export_" + def_.WebBase + ".htm");
        std::string page;
        auto line = [&page](const std::string& text) { page += text + "\r\n"; };
        line("<html>");
        line(" <head>");
        line("  <link rel=\"stylesheet\" href=\"terva.css\" type=\"text/css\">");
        line(" </head>");
        line("<body>");
        line("<p>Output from: " + XMLEscape(def_.WebBase) + "</p>");
        line("<table class=\"report\">");
        for (int row = 0; row < kRows; ++row) {
            line(" <tr>");
            line(DoOutput(row, 0));
            for (int item = 1; item <= def_.ItemCount; ++item) {
                if (def_.Item(item).Section == report_section::Columns) line("  " + DoOutput(row, item));
            }
            line(" </tr>");
        }
        line("</table>");
        line("</body>");
        line("</html>");
        // The page goes where the web pages go; before a first web build
        // that folder is not there yet. One that cannot be made is told below.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(fileName).parent_path(), ignored);
        const ini::ReplaceResult written = ini::ReplaceFileContents(fileName, page);
        if (!written)
            Raise(vberr::PathFileAccess, fileName + " cannot be written: " + ini::WriteErrorText(written.error));
    } catch (...) {
        FormErrorReport("DebugOutput");
    }
}

void ReportWriter::ShowOutput() {
    try {
        std::string fileName;
        DebugOutput(fileName);
        OpenWithDesktop(fileName);
    } catch (...) {
        FormErrorReport("ShowOutput");
    }
}

}  // namespace terva
