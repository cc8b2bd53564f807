// Reads arbitrary bytes as a site's KEYS list: each "~" entry is split into
// formula, name and format, joined again and split again. Joining must
// refuse a part that holds a separator, and what it joins must read back to
// an item that joins to the same text: a saved item never changes meaning
// when it is read and saved again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "seasons/sites/keydata_items.h"

namespace {

bool Same(const terva::KeydataItem& a, const terva::KeydataItem& b) {
    return a.name == b.name && a.format == b.format && a.formula == b.formula;
}

void Check(std::string_view entry) {
    const terva::KeydataItem item = terva::ParseKeydataItem(entry);
    for (const std::string* part : {&item.name, &item.format, &item.formula}) {
        if (part->find(':') != std::string::npos || part->size() > entry.size()) std::abort();
    }
    std::string joined;
    if (!terva::AssembleKeydataItem(item, joined)) std::abort();  // parts from a split hold no ":"
    const terva::KeydataItem again = terva::ParseKeydataItem(joined);
    std::string rejoined;
    if (!terva::AssembleKeydataItem(again, rejoined) || rejoined != joined) std::abort();
    if (!Same(terva::ParseKeydataItem(rejoined), again)) std::abort();

    // A part with a separator is refused and joins to nothing.
    terva::KeydataItem bad = item;
    bad.name += "~";
    std::string refused = "x";
    if (terva::AssembleKeydataItem(bad, refused) || !refused.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (;;) {
        const std::size_t tilde = text.find('~', start);
        Check(text.substr(start, tilde == std::string_view::npos ? std::string_view::npos : tilde - start));
        if (tilde == std::string_view::npos) break;
        start = tilde + 1;
    }
    return 0;
}
