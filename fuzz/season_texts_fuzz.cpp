// Texts a season's sites bring and the settings keep: the stored sort order
// of the site lists, the filter text read back into the filter's choices and
// a site's time-graph scale whose dates move into a new season. Any text is
// read without a crash; a sort composed back names only fields, a filter
// composed back holds no quote or statement end, and a scale keeps its
// number of fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/vb/variant.h"
#include "seasons/season_copy.h"
#include "seasons/sites_sort_where.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> listed = {"SITE", "NAME", "FARM", "CROPNUM"};

    const std::string sort = terva::AssembleSitesSort(terva::ParseSitesSort(text), listed);
    for (const char c : sort) {
        const bool name = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ',' || c == ' ';
        if (!name) std::abort();
    }

    terva::WhereChoices choices = terva::ParseSitesWhere(text);
    const std::string where = terva::AssembleSitesWhere(choices);
    if (where.find_first_of("';\"") != std::string::npos) std::abort();

    const terva::Variant scale = terva::AdjustedSiteDate(terva::Variant(text), "TGRAPH", 45000);
    const auto fields = [](const std::string& s) { return std::count(s.begin(), s.end(), '~'); };
    if (fields(scale.ToText()) != fields(text)) std::abort();
    return 0;
}
