/*
 * Finds the first or last character outside the given set and narrows a view to it; the
 * std::string versions copy that view, so their results do not depend on the caller's text.
 */
#include "base/text/trim_text.h"

namespace terva {

std::string_view TrimLeftView(std::string_view text, std::string_view set) noexcept {
    // An all-blank text gives the empty view at its end, still inside it.
    const std::size_t first = text.find_first_not_of(set);
    // substr throws when its start lies past the end, which in a noexcept function would end the
    // program, so npos must not reach it.
    return text.substr(first == std::string_view::npos ? text.size() : first);
}

std::string_view TrimRightView(std::string_view text, std::string_view set) noexcept {
    const std::size_t last = text.find_last_not_of(set);
    // The count is one more than the last kept position: "ab " has last = 1 and keeps 2
    // characters.
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view TrimView(std::string_view text, std::string_view set) noexcept {
    return TrimRightView(TrimLeftView(text, set), set);
}

std::string Trim(std::string_view text, std::string_view set) { return std::string(TrimView(text, set)); }
std::string TrimLeft(std::string_view text, std::string_view set) { return std::string(TrimLeftView(text, set)); }
std::string TrimRight(std::string_view text, std::string_view set) { return std::string(TrimRightView(text, set)); }

std::string Trim(std::string_view text, std::string_view startSet, std::string_view endSet) {
    return std::string(TrimRightView(TrimLeftView(text, startSet), endSet));
}

}  // namespace terva
