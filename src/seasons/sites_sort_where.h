#pragma once
// The sort order and the filter of the site lists as the user composes them
// from a few choices, and the choices read back from a composed text.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// A sort level: option 0 none, 1 to 8 a fixed field, 9 another field named
// in `other`.
struct SortLevel {
    int option = 0;
    bool descending = false;
    std::string other;
    bool operator==(const SortLevel&) const = default;
};
using SortLevels = std::array<SortLevel, 3>;

// The field of options 1 to 8 ("FarmNumber" ... "SCHEDULEDATE"); "" else.
const char* SortOptionField(int option);
// The levels of an ORDER BY text: its first three parts, each matched
// without regard to case; a part naming no fixed field is "Other" with the
// part in capitals.
SortLevels ParseSitesSort(std::string_view text);
// The ORDER BY text of the levels; "Other" counts only with a listed field.
std::string AssembleSitesSort(const SortLevels& levels, const std::vector<std::string>& listed);

// The filter's choices. which: 0 all, 1 selected, 3 group, 4 farm, 5 crop;
// also: 0 all, 1 selected sites, 2 one field compared with a value.
struct WhereChoices {
    int which = 0;
    long farmID = -1;  // -1 when no farm is chosen
    int also = 0;
    std::string field{};
    std::string op = "=";
    bool operator==(const WhereChoices&) const = default;
};
// The six comparison operators, in the order offered.
const std::vector<std::string>& WhereOperators();
// The composed condition; the comparison value stands as "??" for the user.
std::string AssembleSitesWhere(const WhereChoices& choices);
// The choices a composed text shows: a farm after "FARM=", "SELECTED", and
// "Any data item" for the value mark "??".
WhereChoices ParseSitesWhere(std::string_view text);

}  // namespace terva
