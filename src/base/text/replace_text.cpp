/*
 * Copies the text piece by piece into a new string, putting the replacement wherever a match ends
 * a piece.
 */
#include "base/text/replace_text.h"

namespace terva {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty match would never move start forward.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(text, start);
    return out;
}

}  // namespace terva
