#include "intake/convert/convert_text.h"

#include "base/vb/vb_number.h"

namespace terva {

std::vector<std::string_view> SplitAtCommas(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string ConvertedPostFileHead(std::string_view header) {
    std::string text(header);
    text += "\r\n";
    for (int i = 1; i <= 16; ++i) text += "Kalibration " + std::to_string(i) + "\r\n";
    return text;
}

std::string PrintedNumberField(double value) { return StrText(value) + " "; }

}  // namespace terva
