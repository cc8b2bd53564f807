#include "data/seasons.h"

#include <algorithm>
#include <cctype>

namespace terva {

namespace {
std::string Upper(std::string_view s) {
    std::string u(s);
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return u;
}
}  // namespace

std::string CSeasons::GetFieldS(std::string_view field) const {
    const auto it = fields_.find(Upper(field));
    return it == fields_.end() ? std::string() : it->second;
}

void CSeasons::SetCurrentField(std::string_view field, std::string value) { fields_[Upper(field)] = std::move(value); }

}  // namespace terva
