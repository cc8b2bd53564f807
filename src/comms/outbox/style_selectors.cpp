#include "comms/outbox/style_selectors.h"

#include <unordered_set>

#include "base/text/case_text.h"

#include "base/text/trim_text.h"
namespace terva {

namespace {

// Each selector once, compared without regard to letter case; the set of
// folded names keeps a large sheet from costing a comparison per pair.
void AddClassName(std::vector<std::string>& names, std::unordered_set<std::string>& folded, std::string_view name) {
    if (folded.insert(LowerAscii(name)).second) names.emplace_back(name);
}

}  // namespace

std::string StripBetween(std::string_view text, std::string_view open, std::string_view close) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size() && !open.empty()) {
        const std::size_t start = text.find(open, at);
        if (start == std::string_view::npos) break;
        out.append(text.substr(at, start - at));
        const std::size_t end = close.empty() ? std::string_view::npos : text.find(close, start);
        if (end == std::string_view::npos) return out;
        at = end + close.size();
    }
    if (at < text.size()) out.append(text.substr(at));
    return out;
}

std::vector<std::string> StyleSheetSelectors(std::string_view sheet) {
    std::vector<std::string> names;
    std::unordered_set<std::string> folded;
    const std::string text = StripBetween(StripBetween(sheet, "/*", "*/"), "{", "}");
    // Lines end in LF or CR LF: a sheet saved here has LF alone, and cutting
    // only at CR LF made its whole text one entry.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            std::size_t from = 0;
            while (from <= line.size()) {
                std::size_t comma = line.find(',', from);
                if (comma == std::string_view::npos) comma = line.size();
                AddClassName(names, folded, TrimView(line.substr(from, comma - from), blanks::kSpaceTab));
                from = comma + 1;
            }
        }
        start = end + 1;
    }
    return names;
}

}  // namespace terva
