/*
 * Supplies the text parts of the schedule's web pages and the checks made before outside text
 * reaches a path or a query. Most functions here turn their arguments into a string or a verdict
 * and keep no state. The two that ensure the style sheet and the script hand their built-in text
 * to one shared writer, which leaves a file already present alone. The page head links the style
 * sheet by the same name constant, so the link and the file on disk agree.
 */
#include "schedule/schedule_web_files.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_format.h"
#include "platform/ini/safe_file.h"

namespace terva {

std::string WebPageBase(int style) {
    switch (style) {
        case 0: return "sch";
        case 1: return "sch_dh";
        case 2: return "sch_sh";
        default: return "xyz";
    }
}

std::string WebRowClass(std::int32_t index) { return index % 2 == 0 ? "oddrow" : "evenrow"; }

std::string WebLine(std::string_view value, std::string_view comment) {
    std::string line(value);
    if (!comment.empty()) {
        line += " <!-- ";
        line += comment;
        line += " -->";
    }
    return line;
}

std::string WebElementText(std::string_view tag, std::string_view text, std::string_view cssClass) {
    std::string line = "<" + std::string(tag);
    if (!cssClass.empty()) line += " class=\"" + std::string(cssClass) + "\"";
    line += ">";
    line += text;
    line += "</" + std::string(tag) + ">";
    return line;
}

const char* const kWebStyleSheetName = "terva.css";

std::string_view DefaultWebStyleSheet() {
    return "/* The web pages' style sheet: replace it with your own. */\r\n"
           "body { font-family: sans-serif; font-size: 0.9em; }\r\n"
           "table.report { border-collapse: collapse; }\r\n"
           "table.report th, table.report td { padding: 2px 6px; vertical-align: middle; }\r\n"
           "th { background-color: #dde6ee; text-align: left; }\r\n"
           ".oddrow { background-color: #ffffff; }\r\n"
           ".evenrow { background-color: #f2f5f8; }\r\n"
           ".groupfooter { background-color: #e8ecef; }\r\n"
           ".negative { color: red; }\r\n"
           ".grower { font-size: 1.4em; font-weight: bold; }\r\n"
           ".footer { margin-top: 1em; font-size: 0.8em; }\r\n"
           ".footer span { margin-right: 1em; }\r\n"
           ".right { float: right; }\r\n";
}

// Existence is the only test, so a style sheet or script the user has replaced is never
// overwritten, whatever it holds. An error from the test counts as no file, and the write is then
// tried.
bool EnsureWebFile(const std::string& path, std::string_view text, std::string& why) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    // The result of making the folder is ignored on purpose: when it fails, the write below fails
    // too and gives the reason in why.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const ini::ReplaceResult written = ini::ReplaceFileContents(path, std::string(text));
    if (written) return true;
    why = path + " cannot be written: " + ini::WriteErrorText(written.error);
    return false;
}

bool EnsureWebStyleSheet(const std::string& path, std::string& why) {
    return EnsureWebFile(path, DefaultWebStyleSheet(), why);
}

const char* const kWebScriptName = "terva.js";

// The map page's callback: the KMZ named in its hidden fields on a map
// centred where they say.
std::string_view DefaultWebScript() {
    return "/* The web pages' script: replace it with your own. */\r\n"
           "function initMap() {\r\n"
           "  var field = function (id) { var e = document.getElementById(id); return e ? e.value : \"\"; };\r\n"
           "  var box = document.getElementById(\"map\");\r\n"
           "  if (!box || typeof google === \"undefined\") return;\r\n"
           "  var map = new google.maps.Map(box, {\r\n"
           "    center: {lat: parseFloat(field(\"latitude\")) || 0, lng: parseFloat(field(\"longitude\")) || 0},\r\n"
           "    zoom: 12, mapTypeId: \"hybrid\"});\r\n"
           "  var url = decodeURIComponent(field(\"url\"));\r\n"
           "  if (url) new google.maps.KmlLayer({url: url, map: map});\r\n"
           "}\r\n";
}

bool EnsureWebScript(const std::string& path, std::string& why) { return EnsureWebFile(path, DefaultWebScript(), why); }

// No feed and no script link: this build writes neither.
std::vector<std::string> WebHeadLines(std::string_view farmName, bool inFarmFolder) {
    // Only the farm name comes from data, so it alone is escaped. The link goes one folder up for
    // a page in a farm's folder, as the style sheet lies in the web root.
    return {
        "<!DOCTYPE html>",
        "<html>",
        " <head>",
        " <meta charset=\"utf-8\">",
        WebElementText("title", XMLEscape(farmName) + " SCHEDULE", ""),
        std::string(" <link rel=\"stylesheet\" href=\"") + (inFarmFolder ? "../" : "") + kWebStyleSheetName +
            "\" type=\"text/css\">",
        " <style>",
        " th.scheduleday {",
        "  font-size:x-small;",
        "  font-size:0.6em;",
        "  font-weight:normal;",
        "  background-color:gray !important;",
        " }",
        ".weekend {background-color:pink !important;}",
        " </style>",
        "</head>",
        "<body>",
    };
}

bool IsPlainFolderName(std::string_view folder) {
    if (folder.empty()) return true;
    if (folder == "." || folder == "..") return false;
    for (const char c : folder) {
        // Plain char may be signed. Without the cast a UTF-8 byte such as 0xC3 would be negative,
        // fall below 0x20, and get every accented folder name refused.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// The list "3, 7x,,-2" gives 3 and -2, puts "7x" in refused, and passes over the empty piece
// without listing it.
std::vector<std::int32_t> ParseFarmIDs(std::string_view ids, std::vector<std::string>* refused) {
    std::vector<std::int32_t> out;
    for (const std::string_view piece : SplitView(ids, ',')) {
        const std::string_view item = TrimView(piece, blanks::kSpaceTab);
        if (item.empty()) continue;
        std::int32_t value = 0;
        const auto [at, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        // Both tests are needed: "7x" converts without error but stops before its end, while a
        // number beyond 32 bits is consumed whole and reports an error. A leading plus sign is
        // refused too, as from_chars does not take one.
        if (error == std::errc{} && at == item.data() + item.size()) {
            out.push_back(value);
        } else if (refused) {
            refused->emplace_back(item);
        }
    }
    return out;
}

std::string WebPictureBase(int opCode, std::string_view source, int reportNumber, int& dateSuffixKind) {
    // Set before the switch, so that the codes which name no date option leave -1 and not the
    // caller's old value.
    dateSuffixKind = -1;
    switch (opCode) {
        case 36: dateSuffixKind = 1; return EqualNoCase(source, "PREVAMT") ? "gp" : "g";
        case 38: return "sch";
        case 41: dateSuffixKind = 1; return "pg";
        case 45:
            dateSuffixKind = 0;
            // Report 0 is a real report and gives "gr0_"; only numbers below 0 mean none.
            return reportNumber >= 0 ? "gr" + std::to_string(reportNumber) + "_" : std::string();
        case 52: dateSuffixKind = 1; return "b";
        default: return {};
    }
}

std::string WebDateSuffix(double date) {
    // Written as a negated comparison so that a date that is not a number also gives no suffix.
    // The floor below drops the time of day.
    if (!(date > 0)) return {};
    return "_" + FormatDateTime(std::floor(date), "yyyymmdd");
}

}  // namespace terva
