#pragma once
// What the schedule's web pages need that no window state decides: page and
// picture names, the page head, row classes, farm IDs and folders checked
// before they reach a query or a path.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// The page's name before ".htm" by report style: 0 "sch", 1 "sch_dh",
// 2 "sch_sh", any other "xyz".
std::string WebPageBase(int style);

// "oddrow" for an even index, "evenrow" for an odd one.
std::string WebRowClass(std::int32_t index);

// One page line: the value, then " <!-- comment -->" when there is one.
std::string WebLine(std::string_view value, std::string_view comment);
// "<tag class="...">text</tag>"; neither text nor class is escaped here:
// callers escape what comes from sites, farms and layouts.
std::string WebElementText(std::string_view tag, std::string_view text, std::string_view cssClass);

// The head lines of a farm's page; the farm name is escaped. The style
// sheet is the web root's "terva.css", one folder up from a farm's folder.
std::vector<std::string> WebHeadLines(std::string_view farmName, bool inFarmFolder = true);

// The style sheet the pages use, written into the web root when the root
// has none, so that a new web folder's pages link a file that is there.
// Writes the bytes at path when no file is there; false, with why, when it
// cannot be written.
bool EnsureWebFile(const std::string& path, std::string_view bytes, std::string& why);
extern const char* const kWebStyleSheetName;
std::string_view DefaultWebStyleSheet();
// Writes the default style sheet at path when no file is there; false, with
// why, when it cannot be written.
bool EnsureWebStyleSheet(const std::string& path, std::string& why);
// The same for the site script the report pages and the map page load.
extern const char* const kWebScriptName;
std::string_view DefaultWebScript();
bool EnsureWebScript(const std::string& path, std::string& why);

// A farm's folder goes into paths: it must be one plain folder name (empty
// means the web root). Separators, "." and "..", drive colons and control
// characters are refused.
bool IsPlainFolderName(std::string_view folder);

// The farm IDs of a comma-separated list as integers; anything that is not
// a whole number is left out (and listed in refused).
std::vector<std::int32_t> ParseFarmIDs(std::string_view ids, std::vector<std::string>* refused = nullptr);

// A picture's base name by the layout column's operation code and source:
// 36 "g" ("gp" for the source PREVAMT, any case), 38 "sch", 41 "pg",
// 45 "gr" + report + "_" (empty without a report, number below 0),
// 52 "b", any other empty. dateSuffixKind says which date option applies:
// 0 the graph reports', 1 the gauges', -1 none.
std::string WebPictureBase(int opCode, std::string_view source, int reportNumber, int& dateSuffixKind);

// "_YYYYMMDD" of a day number above 0, else "".
std::string WebDateSuffix(double date);

}  // namespace terva
