#pragma once
// A truth value as Basic writes it into a text: settings files and trace
// lines keep "True" and "False".
#include <string>

namespace terva {

inline std::string TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace terva
