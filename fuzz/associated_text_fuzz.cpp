// An associated-site text comes from SITES, CROPS and the graph options, as
// any user or older file left it. Read into the chooser and written back it
// must give six fields and an option string of at least 40 characters, and
// a second round must give the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editors/site_editor/associated_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    terva::site_editor::SeasonSiteChoice first;
    first.kind = kind;
    terva::site_editor::ConvertFromText(text, first);
    const std::string once = terva::site_editor::ConvertToText(first);
    if (std::count(once.begin(), once.end(), ':') != 5) std::abort();
    if (once.size() - once.rfind(':') - 1 < 40) std::abort();
    terva::site_editor::SeasonSiteChoice second;
    second.kind = kind;
    terva::site_editor::ConvertFromText(once, second);
    if (terva::site_editor::ConvertToText(second) != once) std::abort();
    return 0;
}
