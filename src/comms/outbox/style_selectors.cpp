#include "comms/outbox/style_selectors.h"

#include <unordered_set>

#include "base/text/case_text.h"

#include "base/text/split_text.h"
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
    for (std::string_view line : SplitView(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        for (const std::string_view part : SplitView(line, ','))
            AddClassName(names, folded, TrimView(part, blanks::kSpaceTab));
    }
    return names;
}

}  // namespace terva
