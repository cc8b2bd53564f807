/*
 * Cuts a text at each separator into views or owned strings, always adding the piece after the
 * last separator, so "a," gives "a" and "".
 */
#include "base/text/split_text.h"

namespace terva {

void SplitInto(std::string_view text, std::string_view separator, std::vector<std::string_view>& pieces) {
    pieces.clear();
    // An empty separator is found at every position without moving start, so the loop below would
    // never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return;
    }
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
}

std::vector<std::string_view> SplitView(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // The separator view points at the local parameter, but the pieces refer only to text, so they
    // stay valid after the return.
    SplitInto(text, std::string_view(&separator, 1), pieces);
    return pieces;
}

std::vector<std::string> SplitList(std::string_view text) {
    // Split would answer one empty piece here.
    if (text.empty()) return {};
    return Split(text, '~');
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

}  // namespace terva
