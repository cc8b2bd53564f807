/*
 * Cuts a text at every separator into views that point into the caller's text and copy nothing;
 * "a,,b" gives three parts, the middle one empty.
 */
#include "layouts/layout_text.h"

namespace terva::layout_text {

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace terva::layout_text
