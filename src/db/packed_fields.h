#pragma once
// Fields that crops and sites share: the names of the nine critical dates,
// and the packed option texts whose every character is a code of 0 to 255.
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

// 0 "SEASONSTART", 1 "PDATE", 2 to 7 "DATE1" to "DATE6", 8 "SEASONEND";
// "" for any other number.
std::string CriticalDateFieldname(int number);

// A packed option text as the program works on it: one byte per position,
// the code of the single-byte code page (Windows-1252). The database holds
// texts as UTF-8, so the codes are converted at the field; every code from
// 0 to 255 (NUL too) comes back as it went in. Null reads as "".
std::string PackedTextFromField(const Variant& value);
Variant PackedTextToField(std::string_view codes);

// UTF-8 to Windows-1252 bytes; a character the code page lacks becomes "?".
// Text that is not UTF-8 is taken to be 1252 already and kept as it is.
std::string Utf8ToWindows1252(std::string_view text);

}  // namespace terva
