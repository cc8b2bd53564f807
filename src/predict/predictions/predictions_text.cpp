/*
 * Cuts blanks, tabs and line breaks from both ends of a text; text made of nothing else comes back
 * empty.
 */
#include "predict/predictions/predictions_text.h"

namespace terva {

std::string TrimmedText(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace terva
