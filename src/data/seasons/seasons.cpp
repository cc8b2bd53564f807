/*
 * Keeps the current season's field texts under upper-case keys, so a name finds its field in
 * either case, and hands out the register held by the program context.
 */
#include "data/seasons/seasons.h"
#include "runtime/kernel/program_context.h"
#include "runtime/text/case_text.h"

#include <algorithm>
#include <cctype>

namespace terva {

std::string CSeasons::GetFieldS(std::string_view field) const {
    const auto it = fields_.find(UpperAscii(field));
    return it == fields_.end() ? std::string() : it->second;
}

void CSeasons::SetCurrentField(std::string_view field, std::string value) { fields_[UpperAscii(field)] = std::move(value); }

CSeasons& Seasons() { return Program().Object<CSeasons>(); }

}  // namespace terva
