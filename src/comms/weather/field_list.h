#pragma once
// The names of a method's field list, split at its commas; with trim set,
// the blanks around each name go (the meteoblue lists put one after each
// comma).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

inline std::vector<std::string> SplitFieldList(std::string_view list, bool trim = false) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(',', at);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(at, end - at);
        if (trim) {
            const std::size_t first = name.find_first_not_of(' ');
            name = first == std::string_view::npos ? std::string_view()
                                                   : name.substr(first, name.find_last_not_of(' ') - first + 1);
        }
        names.emplace_back(name);
        at = end + 1;
    }
    return names;
}

}  // namespace terva
