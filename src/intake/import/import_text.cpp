#include "intake/import/import_text.h"

#include <cmath>

#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_number.h"

namespace terva::import_text {

namespace {

int WholeNumber(double v) {
    v = RoundHalfEven(v);
    if (!(v <= 2147483647.0 && v >= -2147483648.0)) return 0;
    return static_cast<int>(v);
}

}  // namespace

// Loggers write a decimal point whatever the language
// of the computer that reads the file, and a file written under a decimal
// comma holds "7,5": a point number is read with its point, and a lone
// comma that groups no thousands is a decimal mark, so one file gives the
// same figures under every language.
std::optional<double> CellNumber(std::string_view text) {
    if (IsPointNumberText(text)) return Val(text);
    const char thousands = Locale().thousands;
    if (Locale().decimal == '.' && !ThousandsSeparatorsPlaced(text)) {
        std::string swapped(text);
        const std::size_t at = swapped.find(thousands);
        if (at != std::string::npos && swapped.find(thousands, at + 1) == std::string::npos) {
            swapped[at] = '.';
            if (IsPointNumberText(swapped)) return Val(swapped);
        }
    }
    return ParseLocaleNumber(text);
}

double LeadingNumber(std::string_view text) {
    try {
        return Val(text);
    } catch (...) {
        return 0;  // beyond the double range
    }
}

int ColumnOrNumber(std::string_view text) {
    if (text.size() > 3 && StartsWithNoCase(text, "COL")) return WholeNumber(LeadingNumber(text.substr(3)));
    return WholeNumber(LeadingNumber(text));
}

int ColumnOrZero(std::string_view text) {
    text = TrimView(text);
    if (text.size() > 3 && StartsWithNoCase(text, "COL")) return WholeNumber(LeadingNumber(text.substr(3)));
    return 0;
}

std::size_t QuotedFieldEnd(std::string_view line, std::size_t start, bool skipBlanks) {
    std::size_t open = start;
    while (skipBlanks && open < line.size() && line[open] == ' ') ++open;
    if (open >= line.size() || line[open] != '"') return start;
    std::size_t at = open + 1;
    for (;;) {
        const std::size_t close = line.find('"', at);
        if (close == std::string_view::npos) return line.size();
        if (close + 1 < line.size() && line[close + 1] == '"') {
            at = close + 2;
            continue;
        }
        return close + 1;
    }
}

DefinitionLine SplitDefinitionLine(std::string_view line) {
    DefinitionLine out;
    std::string_view data = line;
    const std::size_t quote = line.find('\'');
    if (quote != std::string_view::npos) {
        out.comment = Trim(line.substr(quote + 1));
        data = line.substr(0, quote);
        out.wholeComment = quote == 0;
        if (out.wholeComment) return out;
    }
    while (!data.empty() && data.back() == ' ') data.remove_suffix(1);
    if (data.empty()) return out;
    const char separator = data.find('~') != std::string_view::npos ? '~' : ',';
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = data.find(separator, start);
        out.fields.emplace_back(TrimView(data.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace terva::import_text
