/*
 * Reads numbers out of texts, writes numbers as texts and converts doubles to whole numbers. On
 * the way in, ScanNumber rewrites the accepted marks into plain C number text and Convert makes
 * the double; Val takes the leading part of a text with a point, while ParseLocaleNumber needs the
 * whole text, in the marks of Locale(). On the way out, the text functions share FormatGInto and
 * differ in digits, decimal mark and leading blank. The parsers that return an optional leave a
 * failure to the caller, whereas Val, CDbl and the integer conversions raise an error.
 */
#include "base/vb/vb_number.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/kernel/errors.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"

namespace terva {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads "[sign]digits[.digits][(e|d)[sign]digits]" into a plain C number
// text. decimal and thousands are the marks to accept; thousands 0 for none.
// Answers the count of characters consumed (0 when no digit was seen).
std::size_t ScanNumber(std::string_view s, char decimal, char thousands, std::string& out) {
    // i moves only past what has been accepted, so the answer tells the caller where the number
    // ends. With "," for thousands and "." for decimals, "1,234.5x" fills out with "1234.5" and
    // answers 7.
    std::size_t i = 0;
    out.clear();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    bool digits = false;
    while (i < s.size()) {
        if (IsDigit(s[i])) {
            out += s[i++];
            digits = true;
        } else if (thousands && s[i] == thousands && digits) {
            // The mark is dropped anywhere after the first digit, without a check for groups of
            // three: "1,2,3" reads as 123.
            ++i;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == decimal) {
        std::size_t j = i + 1;
        std::string frac;
        while (j < s.size() && IsDigit(s[j])) frac += s[j++];
        // A mark needs a digit on at least one side: "5." and ".5" are taken, a lone "." is not.
        if (digits || !frac.empty()) {
            out += '.';
            out += frac;
            digits = digits || !frac.empty();
            i = j;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        bool expDigits = false;
        while (j < s.size() && IsDigit(s[j])) {
            exponent += s[j++];
            expDigits = true;
        }
        // An exponent letter without digits stays unread. "1e" answers 1, so Val gives 1, but
        // ParseLocaleNumber gives nullopt because a character is left over.
        if (expDigits) {
            out += exponent;
            i = j;
        }
    }
    return i;
}

// Converts a plain C number text; nullopt on overflow.
std::optional<double> Convert(std::string_view text) {
    const char* first = text.data();
    // from_chars takes a leading minus but not a plus.
    if (!text.empty() && text[0] == '+') ++first;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports underflow the same way: a tiny number is 0.
        const auto e = text.find('e');
        // The sign of the exponent tells the two cases apart: "1e-400" gives 0, "1e400" gives
        // nullopt.
        if (e != std::string_view::npos && text.find('-', e) != std::string_view::npos) return 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string_view FormatGInto(double value, int digits, char decimal, char (&buffer)[64]) {
    // Zero is caught here so that a negative zero shows as "0" and not "-0". Infinities and NaN
    // show as "0" too.
    if (value == 0 || !std::isfinite(value)) {
        buffer[0] = '0';
        return {buffer, 1};
    }
    // to_chars gives what printf's "%.*g" gives, without the printf machinery.
    char* const end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr;
    // At 15 digits the longest text has 22 characters, such as "-1.23456789012345E-308", so the 64
    // of the buffer are enough.
    for (char* c = buffer; c != end; ++c) {
        if (*c == 'e')
            *c = 'E';
        else if (*c == '.')
            *c = decimal;
    }
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

std::string FormatG(double value, int digits, char decimal) {
    char buffer[64];
    return std::string(FormatGInto(value, digits, decimal, buffer));
}

}  // namespace

double Val(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r')) ++i;
    std::string plain;
    if (ScanNumber(text.substr(i), '.', 0, plain) == 0) return 0;
    const auto value = Convert(plain);
    if (!value) Raise(vberr::Overflow);
    return *value;
}

std::optional<double> ParseLocaleNumber(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsBlank(text[start])) ++start;
    while (end > start && IsBlank(text[end - 1])) --end;
    const std::string_view core = text.substr(start, end - start);
    if (core.empty()) return std::nullopt;
    const LocaleProfile& locale = Locale();
    // A sign, digits and a point, as most numbers are written, are their
    // own plain text: read without a copy.
    if (locale.decimal == '.') {
        // A thousands mark, an exponent letter or a second point clears plainText and leaves the
        // text to ScanNumber below. A lone "+" stays plain but has no digits, so it gives nullopt.
        bool digits = false, point = false, plainText = true;
        for (std::size_t i = 0; i < core.size() && plainText; ++i) {
            const char c = core[i];
            if (IsDigit(c) && c != locale.thousands) {
                digits = true;
            } else if (c == '.' && !point && c != locale.thousands) {
                point = true;
            } else {
                plainText = i == 0 && (c == '+' || c == '-') && c != locale.thousands;
            }
        }
        if (plainText) return digits ? Convert(core) : std::nullopt;
    }
    std::string plain;
    const std::size_t used = ScanNumber(core, locale.decimal, locale.thousands, plain);
    // Leftover characters mean the text is not a number: of "1.2.3" three characters out of five
    // are read.
    if (used == 0 || used != core.size()) return std::nullopt;
    return Convert(plain);
}

bool IsNumericText(std::string_view text) { return ParseLocaleNumber(text).has_value(); }

bool IsPointNumberText(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsBlank(text[start])) ++start;
    while (end > start && IsBlank(text[end - 1])) --end;
    // An exponent does not pass: "1e3" is false here although Val reads it as 1000.
    bool digits = false, point = false;
    for (std::size_t i = start; i < end; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if (i != start || (c != '+' && c != '-')) {
            return false;
        }
    }
    return digits;
}

bool IsNumeric(const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Number:
        case Variant::Kind::Boolean: return true;
        case Variant::Kind::Text: return IsNumericText(value.TextValue());
        default: return false;
    }
}

double CDbl(const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Empty: return 0;
        // This case has no break and relies on Raise not returning; otherwise it would run on into
        // the Text case.
        case Variant::Kind::Null: Raise(vberr::InvalidUseOfNull);
        case Variant::Kind::Text: {
            const auto number = ParseLocaleNumber(value.TextValue());
            if (!number) Raise(vberr::TypeMismatch);
            return *number;
        }
        default: return value.Number();
    }
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    // A whole number is its own rounding, in every mode: no mode to read.
    if (value == std::floor(value)) return value;
    // nearbyint follows the current rounding mode, so the mode is set to nearest for this one call
    // and then put back for the caller. 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return rounded;
}

std::int16_t CInt(double value) {
    const double r = RoundHalfEven(value);
    // The range is tested after rounding: 32767.5 becomes 32768 and overflows, -32768.5 becomes
    // -32768 and fits. Written as a negated test, it also stops NaN, for which both comparisons
    // are false.
    if (!(r >= -32768.0 && r <= 32767.0)) Raise(vberr::Overflow);
    return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double value) {
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(vberr::Overflow);
    return static_cast<std::int32_t>(r);
}

// The two differ below zero: for -2.5 Int gives -3 and Fix gives -2.
double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

std::int32_t IntDivide(double a, double b) {
    // Both operands are rounded before the test for zero, so 7.5 by 2 is 8 / 2 = 4, and a divisor
    // of 0.5 becomes 0 and raises the division error.
    const std::int32_t x = CLng(a);
    const std::int32_t y = CLng(b);
    if (y == 0) Raise(vberr::DivisionByZero);
    // The quotient would be 2147483648, one more than 32 bits hold, and the division itself would
    // be undefined in C++.
    if (x == std::numeric_limits<std::int32_t>::min() && y == -1) Raise(vberr::Overflow);
    return x / y;
}

std::string NumberText(double value) { return FormatG(value, 15, Locale().decimal); }

std::string StrText(double value) {
    std::string text = FormatG(value, 15, '.');
    if (value >= 0 || value != value) text.insert(text.begin(), ' ');
    return text;
}

std::string SingleText(float value) { return FormatG(static_cast<double>(value), 7, Locale().decimal); }

// The text is written with a point because Val reads no other mark; with a comma, "0,0065" would
// come back as 0.
double SingleAsDouble(float value) { return Val(FormatG(static_cast<double>(value), 7, '.')); }

std::string_view PlainNumberText(double value, char (&buffer)[64]) { return FormatGInto(value, 15, '.', buffer); }

std::string FormulaFieldText(std::string_view typed) {
    // A text that already reads with a point is kept before the locale is asked, so passing a
    // stored field through again leaves it alone. Under a decimal comma "2,5" becomes "2.5", and
    // "1.5" stays "1.5".
    if (Locale().decimal == '.' || IsPointNumberText(typed)) return std::string(typed);
    const std::optional<double> number = ParseLocaleNumber(typed);
    if (!number) return std::string(typed);
    char buffer[64];
    return std::string(PlainNumberText(*number, buffer));
}

std::string ShownFormulaFieldText(std::string_view stored) {
    // Only a plain point number is rewritten: under a decimal comma "2.5" shows as "2,5", while a
    // formula, or a number with an exponent, is shown as stored.
    if (Locale().decimal == '.' || !IsPointNumberText(stored)) return std::string(stored);
    return NumberText(Val(stored));
}

}  // namespace terva
