// The sites sort comes from the settings file and goes into the sites
// query's ORDER BY. Any text must be judged without a crash, and what is
// kept must be only comma-separated names (with a table and a point before
// them, and ASC or DESC after), each one the checker said it knows.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "windows/sites/sites_grid_parts.h"

namespace {

bool Known(std::string_view, std::string_view field) {
    return field.size() < 12 && field.find_first_of("xX") == std::string_view::npos;
}

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string kept = terva::sites::SortFieldsOnly(text, Known);
    for (char c : kept) {
        if (!NameChar(c) && c != ',' && c != ' ') std::abort();
    }
    if (kept.find("--") != std::string::npos || kept.find(';') != std::string::npos) std::abort();
    return 0;
}
