/*
 * Gives callers text, list, bit and file helpers with Visual Basic's conventions: text and list
 * positions count from 1 and 0 means not found. The list functions share ForEachPart, and
 * AddToDelimitedList asks ListItemPosition about duplicates. Padding measures UTF-8 characters,
 * while search results and coded numbers count bytes. ListCount and ContainsCharacter report a
 * failure and answer 0, and FileCheck turns one into 1; range errors raised elsewhere reach the
 * caller. Nothing is kept between calls.
 */
#include "base/text/text_helpers.h"
#include "base/text/case_text.h"
#include "base/text/wildcard.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/helper_reports.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

namespace fs = std::filesystem;

// Largest 16-bit signed integer. Widths, coded positions and counts beyond it raise Overflow,
// although the functions return a wider int.
constexpr int kMaxInt16 = 32767;

// Calls part(text) for each part between delimiters (found without letter
// case); an empty delimiter gives the whole text as one part. part answers
// false to stop.
template <class F>
void ForEachPart(std::string_view text, std::string_view delimiter, F&& part) {
    // Without this case start would not advance past an empty delimiter. The callback's answer is
    // ignored here and for the last part, since nothing follows.
    if (delimiter.empty()) {
        part(text);
        return;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = FindNoCase(text, delimiter, start);
        if (at == std::string_view::npos) {
            part(text.substr(start));
            return;
        }
        if (!part(text.substr(start, at - start))) return;
        start = at + delimiter.size();
    }
}

// UTF-8 bytes of the form 10xxxxxx continue a character; counting the others counts characters.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharacterCount(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += !IsContinuation(c);
    return n;
}

// The bytes of the first character of s.
std::string_view FirstCharacter(std::string_view s) {
    std::size_t n = s.empty() ? 0 : 1;
    while (n < s.size() && IsContinuation(s[n])) ++n;
    return s.substr(0, n);
}

// The byte length of the first n characters of s (all of s when shorter).
std::size_t BytesOfCharacters(std::string_view s, std::size_t n) {
    // Stops at the lead byte of character n + 1, so a character is never cut in half. For "é1" and
    // n = 1, the two bytes of "é" are passed and the result is 2.
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if (!IsContinuation(s[i])) {
            if (n == 0) break;
            --n;
        }
    }
    return i;
}

// Needs a text that is not empty. The lead byte gives the number of following bytes, and the
// shifted mask keeps its payload bits: 0x1F, 0x0F or 0x07. A sequence cut short yields what its
// bytes hold, without reading past the end.
char32_t FirstCodePoint(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = more == 0 ? b : (b & (0x3F >> more));
    for (int i = 1; i <= more && i < static_cast<int>(s.size()); ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0x3F);
    }
    return cp;
}

// Characters a double-byte East Asian code page writes in two bytes.
bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

void CheckWidth(int n, std::string_view fill) {
    // Tested before the upper limit, so an empty fill raises InvalidCall even when the width is
    // too large as well.
    if (fill.empty() || n < 0) Raise(vberr::InvalidCall);
    if (n > kMaxInt16) Raise(vberr::Overflow);
}

}  // namespace

// Each number is one byte, stored with 71 added, so "G" reads as 0 and "J" as 3. Reading past the
// end lengthens the caller's text, and the new places read as 0.
int GetCodedNumber(std::string& text, int position) {
    if (position <= 0) return 0;
    ExtendCodeString(text, position);
    return static_cast<unsigned char>(text[static_cast<std::size_t>(position) - 1]) - 71;
}

void SetCodedNumber(std::string& text, int position, int number) {
    if (position <= 0) return;
    // These limits keep number + 71 within 0 to 255, one byte. The check comes before the text is
    // extended, so a refused number leaves it unchanged.
    if (number < -71 || number > 184) Raise(vberr::InvalidCall);
    ExtendCodeString(text, position);
    text[static_cast<std::size_t>(position) - 1] = static_cast<char>(static_cast<unsigned char>(number + 71));
}

void ExtendCodeString(std::string& text, int position) {
    if (position > kMaxInt16) Raise(vberr::Overflow);
    if (position <= 0) return;
    const auto wanted = static_cast<std::size_t>(position);
    // Adds ten spare places so that writing successive positions does not grow the text each time.
    // "G" is the code of 0, so the filler reads as unset numbers. With 3 bytes and position 5, 12
    // are added, making 15.
    if (text.size() < wanted) text.append(wanted + 10 - text.size(), 'G');
}

// Gives exactly n characters: a longer text is cut, a shorter one filled with the first character
// of fill.
std::string PadRight(std::string_view text, int n, std::string_view fill) {
    CheckWidth(n, fill);
    const auto width = static_cast<std::size_t>(n);
    std::string result(text.substr(0, BytesOfCharacters(text, width)));
    const std::string_view pad = FirstCharacter(fill);
    for (std::size_t have = CharacterCount(result); have < width; ++have) result += pad;
    return result;
}

void PadRightInPlace(std::string& text, int n, std::string_view fill) {
    if (n < 0) Raise(vberr::InvalidCall);
    if (n > kMaxInt16) Raise(vberr::Overflow);
    std::size_t have = CharacterCount(text);
    // Unlike PadRight, a longer text is kept whole. Fill is checked only after this line, so an
    // empty one is accepted when no padding is needed.
    if (have >= static_cast<std::size_t>(n)) return;
    CheckWidth(n, fill);
    const std::string_view pad = FirstCharacter(fill);
    for (; have < static_cast<std::size_t>(n); ++have) text += pad;
}

std::string Quote(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

std::string CsvQuote(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    for (char c : text) {
        // A quote inside the field is doubled, so a reader does not take it for the closing one.
        if (c == '"') result += '"';
        result += c;
    }
    result += '"';
    return result;
}

std::string SignedNumberText(double value) {
    // The sign is taken off first and put back at the end, so zero comes out with "+". The leading
    // blank and a zero before the decimal point are dropped: 0.5 gives "+.5" and -0.5 gives "-.5",
    // while a lone "0" stays.
    std::string digits = StrText(std::fabs(value));
    if (!digits.empty() && digits.front() == ' ') digits.erase(0, 1);
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
    return (value < 0 ? "-" : "+") + digits;
}

std::string PasswordMaskChar(bool show) { return show ? std::string() : std::string("*"); }

std::string AddToDelimitedList(std::string_view list, std::string_view item, bool appendAll,
                               std::string_view delimiter) {
    // The first item is stored whole: it is trimmed, but neither split nor checked for duplicates
    // within itself.
    if (list.empty()) return Trim(item);
    std::string result(list);
    // Here the item goes in as given, untrimmed and even if already present.
    if (appendAll) {
        result += delimiter;
        result += item;
        return result;
    }
    ForEachPart(item, delimiter, [&](std::string_view part) {
        part = TrimView(part);
        // The search runs on the growing result, so a part repeated within item is added once too.
        // With "~", adding "b~C~c" to "A~B" gives "A~B~C".
        if (ListItemPosition(result, part, delimiter) == 0) {
            result += delimiter;
            result += part;
        }
        return true;
    });
    return result;
}

// Parts are trimmed before comparing but item is not, so it must come without outer blanks. Letter
// case is ignored, and the first of several equal parts wins.
int ListItemPosition(std::string_view list, std::string_view item, std::string_view delimiter) {
    if (list.empty()) return 0;
    int number = 0;
    int found = 0;
    ForEachPart(list, delimiter, [&](std::string_view part) {
        ++number;
        if (EqualNoCase(TrimView(part), item)) {
            found = number;
            return false;
        }
        return true;
    });
    return found;
}

int ListCount(std::string_view list, std::string_view delimiter) {
    try {
        if (list.empty()) return 0;
        int count = 0;
        ForEachPart(list, delimiter, [&](std::string_view) {
            // Raised inside the try, so a list with too many parts is reported and counts as 0
            // instead of failing in the caller.
            if (count == kMaxInt16) Raise(vberr::Overflow);
            ++count;
            return true;
        });
        return count;
    } catch (...) {
        TamsorErrorReport("ListCount():" + std::string(list));
        return 0;
    }
}

int CountCharacter(std::string_view text, std::string_view character) {
    // Only a single character can equal one position of the text.
    if (character.empty() || FirstCharacter(character).size() != character.size()) return 0;
    int count = 0;
    for (std::size_t at = text.find(character); at != std::string_view::npos;
         at = text.find(character, at + character.size())) {
        if (count == kMaxInt16) Raise(vberr::Overflow);
        ++count;
    }
    return count;
}

// The order of set decides, not the order in the text: "a,b;c" with ";," gives 4 and ";", though
// the comma stands earlier. The result is a byte position, and found keeps its old value when
// nothing matches.
int InStrAny(std::string_view text, std::string_view set, std::string& found) {
    while (!set.empty()) {
        const std::string_view character = FirstCharacter(set);
        const std::size_t at = FindNoCase(text, character);
        if (at != std::string_view::npos) {
            found.assign(character);
            return static_cast<int>(at) + 1;
        }
        set.remove_prefix(character.size());
    }
    return 0;
}

int InStrRevText(std::string_view text, std::string_view search) {
    // The length test also keeps the unsigned subtraction below from wrapping.
    if (text.empty() || search.size() > text.size()) return 0;
    if (search.empty()) return static_cast<int>(text.size());
    // The decrement happens in the test, so the body sees the last possible start first and 0
    // last. Searching "abcabc" for "BC" starts at index 4 and returns 5.
    for (std::size_t i = text.size() - search.size() + 1; i-- > 0;) {
        if (EqualNoCase(text.substr(i, search.size()), search)) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Looks for each whole part of list anywhere in the text, ignoring letter case, and answers 1 or
// 0, not a position.
int ContainsCharacter(std::string_view text, std::string_view list, std::string_view delimiter) {
    try {
        if (text.empty() || list.empty()) return 0;
        int result = 0;
        ForEachPart(list, delimiter, [&](std::string_view part) {
            if (FindNoCase(text, part) != std::string_view::npos) {
                result = 1;
                return false;
            }
            return true;
        });
        return result;
    } catch (...) {
        TamsorErrorReport("ContainsCharacter():" + std::string(text));
        return 0;
    }
}

bool ContainsColon(std::string_view text) { return text.find(':') != std::string_view::npos; }

bool StartsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

bool StartsWithNonNumeric(std::string_view text) {
    // "#" and "@" count as numeric beginnings here, and an empty text gives false.
    return !text.empty() && std::string_view("#@0123456789").find(text[0]) == std::string_view::npos;
}

bool LooksLikeFormula(const Variant& value) {
    if (value.IsText()) return TextLooksLikeFormula(value.TextValue());
    // Texts of one or two characters are never formulas, so "-5" is not one, while "-12" is
    // because of its sign.
    if (value.Length() <= 2) return false;
    return value.ToText().find_first_of("@+-*=()") != std::string::npos;
}

bool TextLooksLikeFormula(std::string_view text) {
    // Characters, as Variant::Length counts them: a UTF-8 continuation byte is none.
    std::size_t characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    return characters > 2 && text.find_first_of("@+-*=()") != std::string_view::npos;
}

bool IsPlainNumber(std::string_view text) {
    // The formula test comes first, so a signed number of three or more characters is not plain
    // even though it is numeric.
    if (LooksLikeFormula(Variant(text))) return false;
    return IsNumericText(text);
}

bool IsDateText(std::string_view text) {
    // A point rules the text out at once, so decimal numbers are not taken for dates.
    if (text.find('.') != std::string_view::npos) return false;
    // The leading number, as NumberOrZero reads a number: Val's reading.
    double leading = 0;
    try {
        leading = Val(text);
    } catch (const VbError&) {
        return false;
    }
    // Only texts that begin with a number other than 0 get as far as IsDate; one starting with a
    // month name reads as 0 and is refused.
    if (leading == 0) return false;
    return IsDate(text);
}

bool IsNullOrEmpty(const Variant& value) {
    // The text of a number, date or Boolean is never empty: no need to write it.
    switch (value.kind()) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null: return true;
        case Variant::Kind::Text: return value.TextValue().empty();
        default: return false;
    }
}

long ValueLength(const Variant& value) { return static_cast<long>(value.Length()); }

int TextByteLength(std::string_view text) {
    // FirstCodePoint reads the first byte unchecked, so an empty text must leave here.
    if (text.empty()) return 0;
    std::size_t length = CharacterCount(text);
    // The first character decides for the whole text: if it is wide, every character counts as two
    // bytes, so "東1" gives 4.
    if (IsWide(FirstCodePoint(text))) length *= 2;
    if (length > static_cast<std::size_t>(kMaxInt16)) Raise(vberr::Overflow);
    return static_cast<int>(length);
}

std::string URLEncode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case ' ': result += "%20"; break;
            case '&': result += "%26"; break;
            case '+': result += "%2B"; break;
            case ',': result += "%2C"; break;
            default: result += c;
        }
    }
    return result;
}

std::string XMLEscape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '\'': result += "&apos;"; break;
            case '"': result += "&quot;"; break;
            case '\t': result += ' '; break;
            case '\r':
            case '\n': result += c; break;
            // The cast matters where char is signed: the bytes of UTF-8 characters would be
            // negative there, pass as below 0x20 and be blanked.
            default:
                // Other control characters have no place in an XML file:
                // one would make every reader refuse the whole file.
                result += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return result;
}

// Bits count from 0 here, but from 1 in AddBit and BitIsSet. Widening repeats the sign, so bits 15
// to 30 are all set for a negative value.
bool TestBit(std::int16_t value, int n) {
    if (n < 0) Raise(vberr::InvalidCall);
    if (n > 30) Raise(vberr::Overflow);
    return (static_cast<std::int32_t>(value) & (std::int32_t{1} << n)) != 0;
}

// True when at least one bit of mask is set in a, not necessarily all; a mask of 0 gives false.
bool BitsSet(std::int16_t a, std::int16_t mask) { return (a & mask) != 0; }

void AddBit(std::int32_t& value, int n) {
    if (n < 1) Raise(vberr::InvalidCall);
    if (n > 32) Raise(vberr::Overflow);
    // The bit is added, not merged, so it must still be clear: adding bit 1 to 1 gives 2. The
    // 64-bit sum lets the range be checked before value changes, and bit 32 fits only when value
    // is negative.
    const std::int64_t sum = static_cast<std::int64_t>(value) + (std::int64_t{1} << (n - 1));
    if (sum > INT32_MAX) Raise(vberr::Overflow);
    value = static_cast<std::int32_t>(sum);
}

bool BitIsSet(std::int32_t value, int n) {
    if (n < 1) Raise(vberr::InvalidCall);
    // Bit 32 is the sign bit, which cannot be asked for here.
    if (n > 31) Raise(vberr::Overflow);
    const std::int32_t bit = std::int32_t{1} << (n - 1);
    return (value & bit) == bit;
}

std::string TextOrEmpty(const Variant& value) { return IsNullOrEmpty(value) ? std::string() : value.ToText(); }

Variant NullIfEmpty(const Variant& value) { return IsNullOrEmpty(value) ? Variant::Null() : value; }

void SwapValues(Variant& a, Variant& b) { std::swap(a, b); }

// Answers 0 for a file, 1 for nothing found or a failure, 2 for a folder and 3 for an empty path.
// Backslashes count as slashes, and wildcards are accepted in the last part of the path.
int FileCheck(std::string_view path) {
    if (path.empty()) return 3;
    try {
        std::string p(path);
        for (char& c : p) {
            if (c == '\\') c = '/';
        }
        std::error_code ec;
        // A trailing slash asks for a folder, so a file of that name gives 1. The loop leaves a
        // lone "/" standing for the root.
        if (p.back() == '/') {
            while (p.size() > 1 && p.back() == '/') p.pop_back();
            return fs::is_directory(p, ec) ? 2 : 1;
        }
        const std::size_t slash = p.rfind('/');
        const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);

        if (name.find_first_of("*?") == std::string::npos) {
            // Must come before the next test, which treats names with a leading dot as not found,
            // just as the wildcard search skips them.
            if (name == "." || name == "..") return fs::is_directory(p, ec) ? 2 : 1;
            if (name[0] == '.') return 1;
            const fs::file_status status = fs::status(p, ec);
            if (ec || !fs::exists(status)) return 1;
            return fs::is_directory(status) ? 2 : 0;
        }

        bool folderFound = false;
        fs::directory_iterator it(folder, ec);
        if (ec) return 1;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return folderFound ? 2 : 1;
            const std::string entry = it->path().filename().string();
            if (entry.empty() || entry[0] == '.' || !WildcardMatch(name, entry)) continue;
            std::error_code statusError;
            if (it->is_directory(statusError)) {
                // Only remembered, because a matching file found later takes precedence and
                // returns 0 at once.
                folderFound = true;
            } else if (!statusError) {
                return 0;
            }
        }
        return folderFound ? 2 : 1;
    } catch (...) {
        return 1;
    }
}

}  // namespace terva
