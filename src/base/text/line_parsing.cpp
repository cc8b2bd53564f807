#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/helper_reports.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

constexpr int kMaxFields = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimQuotesView(std::string_view s) {
    s = TrimView(s);
    if (!s.empty() && s.front() == '"') s.remove_prefix(1);
    if (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return s;
}

// Elements 1 to the last are emptied; an array never created fails with 9.
void ClearFields(FieldArray& fields) {
    if (fields.empty()) Raise(vberr::Subscript);
    for (std::size_t i = 1; i < fields.size(); ++i) fields[i].clear();
}

// Stores the next field, growing the array by `grow` elements when full
// (0: never grow, fail with 9).
void StoreField(FieldArray& fields, int& count, std::string_view field, std::size_t grow) {
    if (count >= kMaxFields) Raise(vberr::Overflow);
    const auto next = static_cast<std::size_t>(count) + 1;
    if (next >= fields.size()) {
        if (grow == 0) Raise(vberr::Subscript);
        fields.resize(fields.size() + grow);
    }
    fields[next].assign(field.data(), field.size());
    count = static_cast<int>(next);
}

std::size_t FindCharNoCase(std::string_view text, char c) {
    const char lower = LowerAscii(c);
    const char upper = UpperAscii(lower);
    if (lower == upper) {
        const void* at = std::memchr(text.data(), c, text.size());
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
    }
    return text.find_first_of(std::string{lower, upper});
}

// The plain form "[sign]digits[.digits]" read in one step; false when the
// text has any other form (which then takes the general route).
bool ReadPlainDecimal(std::string_view core, double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    if (i < core.size() && (core[i] == '-' || core[i] == '+')) ++i;
    const std::size_t first = i;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    while (i < core.size() && IsDigit(core[i])) {
        mantissa = mantissa * 10 + static_cast<unsigned>(core[i] - '0');
        ++digits;
        ++i;
    }
    std::size_t end = i;
    if (i < core.size() && core[i] == '.') {
        ++i;
        while (i < core.size() && IsDigit(core[i])) {
            mantissa = mantissa * 10 + static_cast<unsigned>(core[i] - '0');
            ++digits;
            ++decimals;
            ++i;
        }
        // "5." reads as 5.
        if (decimals > 0) end = i;
    }
    if (digits == 0 || i != core.size()) return false;
    double magnitude = 0;
    if (digits <= 15) {
        // Both exact in a double, so one division rounds as reading the text would.
        magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    } else {
        // Wrapped-around mantissas are not used on this path.
        const auto [ptr, ec] = std::from_chars(core.data() + first, core.data() + end, magnitude);
        if (ec != std::errc() || ptr != core.data() + end) return false;
    }
    value = core[0] == '-' ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::string CommentSuffix(std::string_view text) {
    if (text.empty()) return {};
    std::string suffix = " '";
    suffix += text;
    return suffix;
}

void Parse(std::string_view text, char separator, FieldArray& fields, int& count) {
    count = 0;
    ClearFields(fields);
    try {
        if (text.empty()) return;
        std::size_t start = 0;
        for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
            StoreField(fields, count, TrimQuotesView(text.substr(start, at - start)), 10);
            start = at + 1;
        }
        StoreField(fields, count, TrimQuotesView(text.substr(start)), 10);
    } catch (...) {
        TamsorErrorReport("Parse: " + std::string(text));
    }
}

void ParseAny(std::string_view text, std::string_view separators, FieldArray& fields, int& count) {
    count = 0;
    ClearFields(fields);
    try {
        if (text.empty()) return;
        char separator = 0;
        bool found = false;
        for (char c : separators) {
            if (FindCharNoCase(text, c) != std::string_view::npos) {
                separator = LowerAscii(c);
                found = true;
                break;
            }
        }
        if (!found) return;

        const std::size_t n = text.size();
        std::size_t fieldStart = 0;
        // The closing quote of the current field's last quoted stretch.
        std::size_t closingQuote = std::string_view::npos;
        std::size_t i = 0;
        while (i < n) {
            const char c = text[i];
            if (c == '"') {
                fieldStart = i + 1;
                const std::size_t close = text.find('"', i + 1);
                if (close == std::string_view::npos) {
                    // An unclosed stretch runs to the end of the text.
                    closingQuote = std::string_view::npos;
                    i = n;
                    break;
                }
                closingQuote = close;
                i = close + 1;
            } else if (LowerAscii(c) == separator) {
                const std::size_t end =
                    (closingQuote != std::string_view::npos && closingQuote + 1 == i) ? closingQuote : i;
                StoreField(fields, count, text.substr(fieldStart, end - fieldStart), 20);
                fieldStart = i + 1;
                closingQuote = std::string_view::npos;
                ++i;
            } else {
                ++i;
            }
        }
        const std::size_t end = (closingQuote != std::string_view::npos && closingQuote + 1 == n) ? closingQuote : n;
        StoreField(fields, count, text.substr(fieldStart, end - fieldStart), 20);
    } catch (...) {
        TamsorErrorReport("ParseAny|" + std::string(text) + "|:d=" + std::string(separators));
    }
}

void ParseLine(std::string_view text, FieldArray& fields, int& count) {
    ParseAny(text, "~\t,", fields, count);
    if (count == 0) SplitOnBlanks(text, fields, count);
}

void SplitOnBlanks(std::string_view text, FieldArray& fields, int& count) {
    count = 0;
    ClearFields(fields);
    const std::string_view t = TrimView(text);
    const std::size_t n = t.size();
    std::size_t pos = 0;
    std::size_t fieldStart = 0;
    const auto skipBlanks = [&] {
        while (pos < n && t[pos] == ' ') ++pos;
        fieldStart = pos;
    };
    while (pos < n) {
        const char c = t[pos];
        if (c == '"') {
            const std::size_t close = t.find('"', pos + 1);
            if (close == std::string_view::npos) {
                StoreField(fields, count, t.substr(pos + 1), 0);
                fieldStart = pos = n;
                break;
            }
            StoreField(fields, count, t.substr(pos + 1, close - pos - 1), 0);
            pos = close + 1;
            skipBlanks();
        } else if (c == ' ') {
            StoreField(fields, count, t.substr(fieldStart, pos - fieldStart), 0);
            skipBlanks();
        } else {
            ++pos;
        }
    }
    if (fieldStart < n) StoreField(fields, count, t.substr(fieldStart), 0);
}

std::string TrimQuotes(std::string& text) {
    text = std::string(TrimQuotesView(text));
    return text;
}

void RemoveQuotes(std::string& text) { std::erase(text, '"'); }

std::string StripThousandsSeparator(std::string_view text) {
    try {
        // The profile's separator is the one Format(1234, "0,000") puts
        // second; a profile without one removes nothing.
        const char separator = Locale().thousands;
        std::string result(text);
        if (separator != 0) std::erase(result, separator);
        return result;
    } catch (...) {
        TamsorErrorReport("StripThousandsSeparator: " + std::string(text));
        return {};
    }
}

bool ThousandsSeparatorsPlaced(std::string_view text) {
    const LocaleProfile& locale = Locale();
    const char separator = locale.thousands;
    if (separator == 0) return true;
    const std::size_t decimal = text.find(locale.decimal);
    const std::string_view whole = text.substr(0, decimal);
    // No group of thousands follows a lone 0: "0,250" is a quarter typed
    // with a decimal comma, never 250.
    const std::size_t first = whole.find_first_not_of("+-");
    if (first != std::string_view::npos && first + 1 < whole.size() && whole[first] == '0' &&
        whole[first + 1] == separator)
        return false;
    for (std::size_t at = whole.find(separator); at != std::string_view::npos; at = whole.find(separator, at + 1)) {
        if (at == 0 || !IsDigit(whole[at - 1])) return false;
        std::size_t digits = 0;
        while (at + 1 + digits < whole.size() && IsDigit(whole[at + 1 + digits])) ++digits;
        if (digits != 3) return false;
    }
    // No separator after the decimal mark either.
    return decimal == std::string_view::npos || text.find(separator, decimal) == std::string_view::npos;
}

namespace {

// "22,5" groups no thousands: its one separator is the decimal mark of a
// language that writes one, not a tenfold 225.
void LoneSeparatorAsDecimal(std::string& text) {
    const char decimal = Locale().decimal;
    const char separator = Locale().thousands;
    if (separator != 0 && text.find(decimal) == std::string::npos &&
        std::count(text.begin(), text.end(), separator) == 1 && !ThousandsSeparatorsPlaced(text))
        std::replace(text.begin(), text.end(), separator, decimal);
}

}  // namespace

double TypedNumberOrZero(std::string_view text) {
    std::string typed(text);
    LoneSeparatorAsDecimal(typed);
    // Read in the locale: Val would stop at a decimal comma.
    const std::optional<double> number = ParseLocaleNumber(typed);
    return number && std::isfinite(*number) ? *number : 0;
}

double LeadingTypedNumberOrZero(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
    const std::size_t start = n;
    if (n < text.size() && (text[n] == '+' || text[n] == '-')) ++n;
    bool digits = false;
    for (; n < text.size(); ++n) {
        const char c = text[n];
        if (IsDigit(c)) {
            digits = true;
        } else if (c != '.' && c != ',' && c != Locale().decimal && c != Locale().thousands) {
            break;
        }
    }
    return digits ? TypedNumberOrZero(text.substr(start, n - start)) : 0;
}

double ParseUserValue(const Variant& value) {
    std::string text;
    try {
        // Only a text can be empty: a number's text is not made twice.
        if (value.IsNull() || value.IsEmpty() || (value.IsText() && value.Length() == 0)) return 0;
        text = value.ToText();
        if (std::string_view("0123456789.-+").find(text[0]) == std::string_view::npos) return 0;
        if (IsDateText(text)) return DateTimeValue(value);
        const char decimal = Locale().decimal;
        LoneSeparatorAsDecimal(text);
        text = StripThousandsSeparator(text);
        std::size_t keep = 0;
        while (keep < text.size()) {
            const char c = text[keep];
            if (!(IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e' || c == decimal)) break;
            ++keep;
        }
        text.resize(keep);
        return CDbl(Variant(text));
    } catch (...) {
        TamsorErrorReport("User value: " + text);
        return 0;
    }
}

double NumberOrZero(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    if (start == end) return 0;
    try {
        const LocaleProfile& locale = Locale();
        double value = 0;
        if (locale.decimal == '.' && ReadPlainDecimal(text.substr(start, end - start), value)) return value;
        return IsNumericText(text) ? Val(text) : 0;
    } catch (...) {
        return 0;
    }
}

double NumberOrZero(const std::string& text) { return NumberOrZero(std::string_view(text)); }

double NumberOrZero(const char* text) { return NumberOrZero(std::string_view(text ? text : "")); }

double NumberOrZero(const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Text: return NumberOrZero(std::string_view(value.TextValue()));
        // A number is its own leading number (its text would only round it
        // to 15 digits, or cut it at a "," decimal mark).
        case Variant::Kind::Number: return std::isfinite(value.Number()) ? value.Number() : 0;
        default: return 0;
    }
}

double ValueOrZero(const Variant& value) {
    if (value.Length() == 0) return 0;
    return CDbl(value);
}

bool BooleanOrFalse(const Variant& value) {
    if (value.Length() == 0) return false;
    if (!value.IsText()) return value.Number() != 0;
    if (const auto number = ParseLocaleNumber(value.TextValue())) return *number != 0;
    const std::string_view word = TrimView(value.TextValue());
    std::string folded;
    for (char c : word) folded += LowerAscii(c);
    if (folded == "true") return true;
    if (folded == "false") return false;
    Raise(vberr::TypeMismatch);
}

}  // namespace terva
