#pragma once
// Texts the user reads, by language ID. Until the language file is loaded the
// program's own English texts answer.
#include <string>

namespace terva {

// The text of an ID; "" for an ID that has none.
std::string GetLanguageText(long id);

}  // namespace terva
