/*
 * Names the critical date fields and converts packed option texts between the database's UTF-8 and
 * one byte per position. Reading goes through Utf8ToWindows1252 and writing through
 * Windows1252ToUtf8, so a position in the text keeps its index.
 */
#include "db/packed_fields.h"

#include "base/text/text_codec.h"

namespace terva {

namespace {

// Unicode of 0x80..0x9F in Windows-1252 (the five undefined codes map to the
// control characters of the same number).
constexpr char32_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Codes below 0x80 and from 0xA0 to 0xFF are the same in both sets. The rest is searched in the
// table, where the index plus 0x80 is the byte: 0x20AC stands at index 0 and gives 0x80.
char ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string CriticalDateFieldname(int number) {
    if (number == 0) return "SEASONSTART";
    if (number == 1) return "PDATE";
    if (number >= 2 && number <= 7) return "DATE" + std::to_string(number - 1);
    if (number == 8) return "SEASONEND";
    return {};
}

std::string Utf8ToWindows1252(std::string_view text) {
    if (!IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // The lead byte tells how many bytes follow, tested from the longest form down. E2 82 AC keeps
    // 2 from E2, then becomes 0x82 and 0x20AC. The loop does not check for the end itself; it
    // relies on the validity test above.
    while (p < end) {
        char32_t cp = *p;
        int more = 0;
        if (cp >= 0xF0) {
            cp &= 0x07;
            more = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            more = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            more = 1;
        }
        ++p;
        for (int i = 0; i < more; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
        out += ByteOf(cp);
    }
    return out;
}

std::string PackedTextFromField(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return {};
    return Utf8ToWindows1252(value.ToText());
}

Variant PackedTextToField(std::string_view codes) { return Variant(Windows1252ToUtf8(codes)); }

}  // namespace terva
