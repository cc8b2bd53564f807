/*
 * Turns sort and filter texts of the site lists into a few choices and back into text. A sort is
 * cut at commas into three levels, each a fixed field number or a free name, and joined again with
 * free names limited to those the caller lists. The filter pair handles a farm, the selected sites
 * and one field comparison in the same way. Nothing is kept between calls except constant tables,
 * so the functions may be called in any order.
 */
#include "seasons/sites_sort_where.h"

#include "base/text/trim_text.h"
#include "platform/db/jet_sql.h"
#include <cctype>
#include <cstdlib>

namespace terva {

namespace {

std::string Upper(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

}  // namespace

const char* SortOptionField(int option) {
    static const char* const kFields[] = {"",        "FarmNumber", "FarmName", "SITE",        "NAME",
                                          "GPIDATE", "EPIDATE",    "PPIDATE",  "SCHEDULEDATE"};
    // Entry 0 is a placeholder, so an option from 1 to 8 is its own index: option 3 gives "SITE".
    return option >= 1 && option <= 8 ? kFields[option] : "";
}

SortLevels ParseSitesSort(std::string_view text) {
    SortLevels levels{};
    std::size_t from = 0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (from > text.size()) break;
        const std::size_t comma = text.find(',', from);
        const std::string_view part =
            text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        // One past the end marks the last part as read, so "SITE," still yields its empty second
        // part before the loop stops.
        from = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        std::string item = Upper(Trim(part, blanks::kSpaceTabLineEnds));
        // An empty part leaves its level at option 0 without moving the later ones: ",SITE" sets
        // only the second level.
        if (item.empty()) continue;
        SortLevel& level = levels[l];
        if (item.size() >= 4 && item.compare(item.size() - 4, 4, "DESC") == 0) {
            level.descending = true;
            item = Trim(item.substr(0, item.size() - 4), blanks::kSpaceTabLineEnds);
        }
        // A bracketed name is the name: [FROM] is the field FROM.
        if (item.size() > 2 && item.front() == '[' && item.back() == ']') item = item.substr(1, item.size() - 2);
        level.option = 9;
        for (int k = 1; k <= 8; ++k) {
            if (EqualNoCase(item, SortOptionField(k))) {
                level.option = k;
                break;
            }
        }
        if (level.option == 9) level.other = item;
    }
    return levels;
}

std::string AssembleSitesSort(const SortLevels& levels, const std::vector<std::string>& listed) {
    std::string result;
    for (const SortLevel& level : levels) {
        std::string text;
        if (level.option >= 1 && level.option <= 8) {
            text = SortOptionField(level.option);
        } else if (level.option == 9) {
            // Only a field the sites have: the text goes into the site query.
            for (const std::string& name : listed) {
                // The listed spelling replaces the capitals made by parsing, and a name not in the
                // list leaves the text empty, which drops the level below.
                if (!level.other.empty() && EqualNoCase(name, level.other)) text = name;
            }
            // A field named as a word of the statement, FROM, stands in brackets.
            if (!text.empty() && db::IsSqlWord(text)) text = "[" + text + "]";
        }
        if (text.empty()) continue;
        if (level.descending) text += " DESC";
        result += (result.empty() ? "" : ",") + text;
    }
    return result;
}

const std::vector<std::string>& WhereOperators() {
    static const std::vector<std::string> kOperators = {"=", ">", ">=", "<", "<=", "<>"};
    return kOperators;
}

// Farm 12 with the selected sites gives "(FARM=12) AND  (SELECTED = TRUE)"; a comparison without a
// field adds nothing.
std::string AssembleSitesWhere(const WhereChoices& choices) {
    const std::string which =
        choices.which == 4 && choices.farmID >= 0 ? "(FARM=" + std::to_string(choices.farmID) + ")" : "";
    const std::string joint = which.empty() ? "" : " AND ";
    if (choices.also == 1) return which + joint + " (SELECTED = TRUE)";
    if (choices.also == 2 && !choices.field.empty())
        return which + joint + " ( " + choices.field + " " + choices.op + " ??  )";
    return which;
}

WhereChoices ParseSitesWhere(std::string_view text) {
    WhereChoices choices;
    const std::string upper = Upper(text);
    if (upper.empty()) return choices;
    const std::size_t farm = upper.find("FARM=");
    if (farm != std::string::npos) {
        choices.which = 4;
        // The 5 skips "FARM=", and strtol stops at the first character that is no digit, so
        // "(FARM=12)" gives 12.
        choices.farmID = std::strtol(upper.c_str() + farm + 5, nullptr, 10);
    }
    if (upper.find("SELECTED") != std::string::npos) {
        choices.also = 1;
    } else if (upper.find("??") != std::string::npos) {
        choices.also = 2;
    }
    // Field and operator keep their defaults here, even when the text holds a comparison.
    return choices;
}

}  // namespace terva
