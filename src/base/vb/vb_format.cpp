/*
 * Formats numbers, dates and Variants by pattern texts. A pattern is compiled once into tokens, as
 * number sections, a date pattern or a special yes/no kind, and kept in a small cache per thread;
 * rendering then walks the tokens and appends to a string. Numbers are first reduced to 15
 * significant decimal digits, rounded at the last place the pattern shows, and then laid over its
 * digit places. Dates are split into fields once and may pull in the locale's own patterns, one
 * level deep. A reference from the cache must not be kept beyond the call that looked it up.
 */
#include "base/vb/vb_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"

// Choices kept on purpose (the old runtime's output is the reference):
// - A negative value formatted by the positive section gets a leading "-",
//   also when it rounds to zero: -0.04 by "0.0" is "-0.0", as the old runtime
//   showed it.
// - A positive section that starts with an unquoted "+" ("+#,##0.0") shows
//   "-" in its place for negatives ("-1,234.6", not the old "-+1,234.6").
// - Rounding is half away from zero on the value's 15 significant decimal
//   digits, so 1.005 by "0.00" is "1.01" as written.
// - Empty (never set) formats like Null.
// - A number that is not finite, or a date outside 1 Jan 100 - 31 Dec 9999,
//   is VbError 6 (Overflow).
// - The format text "date/time" is taken as "c".

namespace terva {

namespace {

// Index of the closing quote of a literal opened at `open`, or the end.
std::size_t QuoteEnd(std::string_view s, std::size_t open) {
    // An unclosed quote takes the rest of the text as its literal. Callers step to the result plus
    // one, which can lie one past the end, so they have to test with < or clamp.
    const std::size_t close = s.find('"', open + 1);
    return close == std::string_view::npos ? s.size() : close;
}

// ---------------------------------------------------------------- numbers

enum class NumTok : unsigned char { Literal, IntDigit, FracDigit, ExpDigit, Point, Percent, Exponent };

struct NumToken {
    NumTok kind;
    bool zero = false;  // "0" rather than "#"
    std::string text;   // of a literal
};

// One parsed section. The tokens keep the pattern's order, while the counts are needed before the
// first digit is written. "#,##0.0#" has intPlaces 4, firstIntZero 3, fracPlaces 2 and fracZero
// {true, false}, with grouping set.
struct NumSection {
    std::vector<NumToken> tokens;
    int intPlaces = 0;
    int firstIntZero = -1;  // index of the first "0" among the integer places
    int fracPlaces = 0;
    std::vector<bool> fracZero;  // per decimal place: "0" rather than "#"
    int expPlaces = 0;
    int firstExpZero = -1;
    int percent = 0;  // each "%" multiplies by 100
    int scale = 0;    // each "," after the last integer place divides by 1000
    bool grouping = false;
    bool scientific = false;
    bool expPlus = false;
    char expLetter = 'E';
    bool plusLead = false;  // starts with an unquoted "+"
    bool blank = true;      // nothing between its ";"
};

// Neighbouring pieces of text are merged, so a run of plain characters becomes one token and
// renders with one append.
void AddLiteral(NumSection& sec, std::string_view text) {
    if (text.empty()) return;
    if (!sec.tokens.empty() && sec.tokens.back().kind == NumTok::Literal) {
        sec.tokens.back().text.append(text);
    } else {
        sec.tokens.push_back(NumToken{NumTok::Literal, false, std::string(text)});
    }
}

// Reads one section from left to right. The phase moves from integer places to decimals to
// exponent and does not go back, and it decides what a digit place, a point or a comma means.
NumSection ParseNumberSection(std::string_view s) {
    NumSection sec;
    // Only a section without any characters is blank and falls back to the first one. A section of
    // two quotes is not blank and shows nothing.
    sec.blank = s.empty();
    enum class Phase { Int, Frac, Exp } phase = Phase::Int;
    int pendingCommas = 0;
    std::size_t i = 0;
    // Taken as a sign only in first position. A quoted or escaped plus goes through the loop and
    // stays plain text.
    if (!s.empty() && s[0] == '+') {
        sec.plusLead = true;
        i = 1;
    }
    while (i < s.size()) {
        const char c = s[i];
        switch (c) {
            case '"': {
                const std::size_t close = QuoteEnd(s, i);
                AddLiteral(sec, s.substr(i + 1, close - i - 1));
                // The position is already past the literal, so continue skips the common step at
                // the foot of the loop.
                i = close + 1;
                continue;
            }
            case '\\':
                // A backslash at the very end has nothing to escape and shows nothing.
                if (i + 1 < s.size()) AddLiteral(sec, s.substr(i + 1, 1));
                i += 2;
                continue;
            case '0':
            case '#': {
                const bool zero = c == '0';
                if (phase == Phase::Int) {
                    // Commas are held back until the next character tells their meaning; a further
                    // integer place makes them grouping. In "#,##0," the first groups and the last
                    // scales, so 1234567 shows as "1,235".
                    if (pendingCommas > 0) sec.grouping = true;
                    pendingCommas = 0;
                    // Keeps the leftmost "0"; the places to its right show a digit even where they
                    // are written "#".
                    if (zero && sec.firstIntZero < 0) sec.firstIntZero = sec.intPlaces;
                    ++sec.intPlaces;
                    sec.tokens.push_back(NumToken{NumTok::IntDigit, zero, {}});
                } else if (phase == Phase::Frac) {
                    ++sec.fracPlaces;
                    sec.fracZero.push_back(zero);
                    sec.tokens.push_back(NumToken{NumTok::FracDigit, zero, {}});
                } else {
                    if (zero && sec.firstExpZero < 0) sec.firstExpZero = sec.expPlaces;
                    ++sec.expPlaces;
                    sec.tokens.push_back(NumToken{NumTok::ExpDigit, zero, {}});
                }
                break;
            }
            case '.':
                if (phase == Phase::Int) {
                    // Commas directly before the point scale: "0,.0" shows 1234 as "1.2".
                    sec.scale += pendingCommas;
                    pendingCommas = 0;
                    phase = Phase::Frac;
                    sec.tokens.push_back(NumToken{NumTok::Point, false, {}});
                } else {
                    // Only the first point separates decimals; a later one is text.
                    AddLiteral(sec, ".");
                }
                break;
            case ',':
                // Between integer places: grouping; after the last: scaling.
                // Before any place it is plain text; among decimals it is dropped.
                if (phase == Phase::Int) {
                    if (sec.intPlaces > 0) {
                        ++pendingCommas;
                    } else {
                        AddLiteral(sec, ",");
                    }
                } else if (phase == Phase::Exp) {
                    AddLiteral(sec, ",");
                }
                break;
            case '%':
                ++sec.percent;
                // The token marks where the sign is shown; the count above does the multiplying.
                // Two signs multiply by 10000 and both appear.
                sec.tokens.push_back(NumToken{NumTok::Percent, false, {}});
                break;
            case 'E':
            case 'e':
                // An E starts an exponent only after a digit place and directly before a sign; in
                // "0E0" it is plain text.
                if (phase != Phase::Exp && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') &&
                    (sec.intPlaces > 0 || sec.fracPlaces > 0)) {
                    if (phase == Phase::Int) sec.scale += pendingCommas;
                    pendingCommas = 0;
                    phase = Phase::Exp;
                    sec.scientific = true;
                    sec.expLetter = c;
                    sec.expPlus = s[i + 1] == '+';
                    sec.tokens.push_back(NumToken{NumTok::Exponent, false, {}});
                    // Steps over the letter and its sign together, so the sign does not turn up
                    // again as a literal.
                    i += 2;
                    continue;
                }
                AddLiteral(sec, s.substr(i, 1));
                break;
            default: AddLiteral(sec, s.substr(i, 1)); break;
        }
        ++i;
    }
    // A section that ends among its integer places still has its last commas pending; "0," would
    // otherwise not scale.
    if (phase == Phase::Int) sec.scale += pendingCommas;
    return sec;
}

// The value's 15 significant digits, correctly rounded (ties to even), by
// exact integer arithmetic for values from 1e-5 to 1e20 (what cells hold);
// false outside them. The same digits as to_chars with 14 decimals gives in
// scientific form, at a fraction of its cost.
bool ExactDigits(double value, char (&digits)[15], int& exponent) {
    // The negated test turns away NaN as well. Within these bounds the powers of ten and products
    // used below fit their integer types.
    if (!(value >= 1e-5 && value < 1e20)) return false;
    // value = mantissa * 2^shift exactly (all these values are normal).
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Adds the leading 1 bit that a normal double leaves out of its stored 52 bits.
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // 1075 is the exponent bias 1023 plus the 52 mantissa bits. For 1.0 the mantissa is 2^52 and
    // the shift -52.
    const int shift = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
    using Wide = unsigned __int128;
    // 10^19 is the largest power of ten that fits in 64 bits, and it is the most k can ask for
    // when e is -5.
    static constexpr std::uint64_t kTen[] = {1ULL,
                                             10ULL,
                                             100ULL,
                                             1000ULL,
                                             10000ULL,
                                             100000ULL,
                                             1000000ULL,
                                             10000000ULL,
                                             100000000ULL,
                                             1000000000ULL,
                                             10000000000ULL,
                                             100000000000ULL,
                                             1000000000000ULL,
                                             10000000000000ULL,
                                             100000000000000ULL,
                                             1000000000000000ULL,
                                             10000000000000000ULL,
                                             100000000000000000ULL,
                                             1000000000000000000ULL,
                                             10000000000000000000ULL};
    // The powers of ten from 1e-5 to 1e20, to find the decimal exponent; a
    // value next to one of them may come out one off, which the bounds
    // check below puts right.
    static constexpr double kPowers[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
    // floor(log2(value)) times log10(2), then at most a step either way.
    const int binary = shift + 52;
    // 315653 / 2^20 is about 0.30103, log10(2). For 1000 the binary exponent 9 gives 2, and the
    // loop below steps it up to 3.
    int e = std::clamp((binary * 315653) >> 20, -5, 19);
    while (e < 19 && value >= kPowers[e + 6]) ++e;
    while (e > -5 && value < kPowers[e + 5]) --e;
    constexpr std::uint64_t kLow = 100000000000000ULL;  // 10^14
    // Each failed attempt moves e by one place, so a few rounds are enough; when they run out the
    // caller uses to_chars.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - e;  // scaled = value * 10^k, wanted in [10^14, 10^15)
        if (k < -19 || k > 19) return false;
        Wide whole = 0;
        bool above = false;  // the rest is more than a half
        bool half = false;   // exactly a half
        if (k >= 0 && shift < 0) {
            // scaled = mantissa * 10^k / 2^-shift: shifts only.
            if (-shift > 120) return false;
            // A mantissa below 2^53 times at most 10^19 stays below 2^117, so the product fits in
            // 128 bits and no digit is lost.
            const Wide numerator = Wide{mantissa} * kTen[k];
            whole = numerator >> -shift;
            // The bits shifted out are the exact remainder; comparing them with half the divisor
            // tells a tie from a value just beside it.
            const Wide rest = numerator & ((Wide{1} << -shift) - 1);
            const Wide halfway = Wide{1} << (-shift - 1);
            above = rest > halfway;
            half = rest == halfway;
        } else {
            // scaled = numerator / denominator; both fit in 128 bits here.
            Wide numerator = mantissa;
            // Reached when the power of ten divides, as for values from 1e15 up, or when the
            // binary shift is not negative.
            Wide denominator = 1;
            if (k >= 0) {
                numerator *= kTen[k];
            } else {
                denominator = kTen[-k];
            }
            if (shift >= 0) {
                // Gives up rather than shift bits out of the top, which would yield wrong digits
                // without any sign of it.
                if (shift > 60 || (numerator >> (127 - shift)) != 0) return false;
                numerator <<= shift;
            } else {
                if (-shift > 120 || (denominator >> (127 + shift)) != 0) return false;
                denominator <<= -shift;
            }
            whole = numerator / denominator;
            // Doubling the remainder compares it with a half exactly, without a fraction.
            const Wide twice = (numerator % denominator) * 2;
            above = twice > denominator;
            half = twice == denominator;
        }
        // Fewer than 15 digits came out, so e was one too high; the next attempt scales by ten
        // times more.
        if (whole < kLow) {
            --e;
            continue;
        }
        if (whole >= kLow * 10) {
            ++e;
            continue;
        }
        auto n = static_cast<std::uint64_t>(whole);
        // A tie goes to the even digit here, in line with to_chars. Rounding half away from zero
        // comes later, on the decimal digits.
        if (above || (half && (n & 1) != 0)) ++n;
        // 999999999999999 rounded up has 16 digits; it becomes 10^14 with the exponent one higher.
        if (n == kLow * 10) {
            n = kLow;
            ++e;
        }
        // Seven digits and eight, each in 32 bits, two at a time.
        static constexpr auto kPairs = [] {
            std::array<char, 200> pairs{};
            for (int i = 0; i < 100; ++i) {
                pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
                pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
            }
            return pairs;
        }();
        // 123456789012345 splits into 1234567 and 89012345. The loops write pairs from the right,
        // and the one digit left in high goes in front.
        auto high = static_cast<std::uint32_t>(n / 100000000);
        auto low = static_cast<std::uint32_t>(n % 100000000);
        for (int i = 13; i >= 7; i -= 2) {
            const std::size_t pair = 2 * (low % 100);
            digits[i] = kPairs[pair];
            digits[i + 1] = kPairs[pair + 1];
            low /= 100;
        }
        for (int i = 5; i >= 1; i -= 2) {
            const std::size_t pair = 2 * (high % 100);
            digits[i] = kPairs[pair];
            digits[i + 1] = kPairs[pair + 1];
            high /= 100;
        }
        digits[0] = static_cast<char>('0' + high);
        exponent = e;
        return true;
    }
    return false;
}

// The value (finite, above 0) as 15 significant decimal digits, and the
// count of digits before the decimal point (may be 0 or negative).
void Decompose(double value, std::string& digits, int& pointPos) {
    char exact[15];
    int exponent = 0;
    if (ExactDigits(value, exact, exponent)) {
        digits.assign(exact, sizeof exact);
        // The exponent belongs to the form d.ddd, so the point comes one digit later: 123.45 has
        // exponent 2 and pointPos 3, 0.05 has exponent -2 and pointPos -1.
        pointPos = exponent + 1;
        return;
    }
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    // "d.dddddddddddddde+XX"
    digits.assign(1, buffer[0]);
    // Skips the point at index 1; a precision of 14 gives exactly 14 digits after it.
    digits.append(buffer + 2, 14);
    const char* e = std::find(buffer, result.ptr, 'e');
    const char* first = e + 1;
    // from_chars accepts a minus but not a plus, so the plus has to be stepped over.
    if (first < result.ptr && *first == '+') ++first;
    std::from_chars(first, result.ptr, exponent);
    pointPos = exponent + 1;
}

// Keeps the first `keep` digits, rounding half away from zero; a carry out of
// the first digit moves the decimal point one place right.
void RoundDigits(std::string& digits, int keep, int& pointPos) {
    // There are no digits beyond those held, so nothing is left to round.
    if (keep >= static_cast<int>(digits.size())) return;
    // The last place shown lies more than one place above the first digit, so the value rounds to
    // zero: 0.004 to one decimal has pointPos -2 and keep -1.
    if (keep < 0) {
        digits.clear();
        return;
    }
    // Looks only at the first digit dropped. With keep 0 that is the leading digit: 0.7 without
    // decimals loses its digits and then gains a "1" from the carry.
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
    } else {
        // The kept digits were nines, or there were none. 9.99 to one decimal keeps "99", turns it
        // into "00" and then "100", and with the point moved it reads 10.0.
        digits.insert(digits.begin(), '1');
        ++pointPos;
    }
}

struct DecimalParts {
    std::string intDigits;   // no leading zeros; empty for 0
    std::string fracDigits;  // exactly the places asked
    int exponent = 0;
};

// The digits of a value under a pattern without an exponent, in buffers:
// every grid cell comes this way. Whole() is the whole part (no leading
// zeros, empty for 0) and Frac(k) the k-th decimal, from the value's 15
// significant digits rounded half away from zero at the last place shown.
class FixedDigits {
public:
    // A value of 0 leaves both counts at 0, so Whole() is empty and Frac() answers '0' for any
    // place. Callers pass magnitudes; the sign is handled outside.
    FixedDigits(double value, int fracPlaces) {
        if (value > 0) {
            char exact[15];
            int exponent = 0;
            if (ExactDigits(value, exact, exponent)) {
                std::copy(exact, exact + 15, digits_);
            } else {
                char buffer[40];
                const auto end =
                    std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
                // "d.dddddddddddddde+XX"
                digits_[0] = buffer[0];
                std::copy(buffer + 2, buffer + 16, digits_ + 1);
                // After "d." and 14 digits the "e" is at index 16, its sign at 17 and the exponent
                // digits from 18.
                const bool negative = buffer[17] == '-';
                for (const char* p = buffer + 18; p < end; ++p) exponent = exponent * 10 + (*p - '0');
                if (negative) exponent = -exponent;
            }
            count_ = 15;
            point_ = exponent + 1;
            // The digits before the point plus the decimals asked for are the ones to keep; for a
            // small number the sum can be 0 or negative.
            Round(point_ + fracPlaces);
            if (std::all_of(digits_, digits_ + count_, [](char c) { return c == '0'; })) count_ = 0;
        }
        if (count_ > 0 && point_ > 0) {
            // A whole part longer than the 15 digits is filled up with zeros: 1e18 has 19 whole
            // digits, 15 copied and 4 filled.
            wholeCount_ = point_;
            const int copied = std::min(point_, count_);
            std::copy(digits_, digits_ + copied, whole_);
            std::fill(whole_ + copied, whole_ + point_, '0');
        }
    }
    std::string_view Whole() const { return std::string_view(whole_, static_cast<std::size_t>(wholeCount_)); }
    char Frac(int k) const {
        // point_ may be negative, which stands for zeros after the decimal point. For 0.05 it is
        // -1, so Frac(0) is index -1 and reads '0', and Frac(1) is the '5'.
        const int idx = point_ + k;
        return count_ > 0 && idx >= 0 && idx < count_ ? digits_[idx] : '0';
    }

private:
    // As RoundDigits.
    void Round(int keep) {
        if (keep >= count_) return;
        if (keep < 0) {
            count_ = 0;
            return;
        }
        const bool up = digits_[keep] >= '5';
        count_ = keep;
        if (!up) return;
        int i = keep - 1;
        while (i >= 0 && digits_[i] == '9') digits_[i--] = '0';
        if (i >= 0) {
            ++digits_[i];
        } else {
            // Source and target overlap with the target to the right, so the copy has to run from
            // the back. count_ was cut to keep, below 15, so one more digit fits the array.
            std::copy_backward(digits_, digits_ + count_, digits_ + count_ + 1);
            digits_[0] = '1';
            ++count_;
            ++point_;
        }
    }

    // Filled as far as count_ and wholeCount_ say, never read beyond.
    char digits_[16];
    // Valid digits in digits_; 0 means the value is, or has rounded to, zero.
    int count_ = 0;
    // Digits before the decimal point, as pointPos in Decompose.
    int point_ = 0;
    // Finite doubles, even times 100 twice, have at most 313 whole digits.
    char whole_[320];
    int wholeCount_ = 0;
};

// Mantissa with `intCount` integer digits, and the power of ten.
DecimalParts ScientificParts(double value, int intCount, int fracPlaces) {
    DecimalParts parts;
    parts.fracDigits.assign(static_cast<std::size_t>(fracPlaces), '0');
    // Zero has no leading digit to scale by; it keeps exponent 0 and its zero decimals, and
    // "0.00E+00" shows "0.00E+00".
    if (!(value > 0)) return parts;
    std::string digits;
    int pointPos = 0;
    Decompose(value, digits, pointPos);
    // In scientific form the number of places is the number of significant digits: 12345 with one
    // integer digit and two decimals keeps "123".
    RoundDigits(digits, intCount + fracPlaces, pointPos);
    // Pads when more than 15 digits are asked for, and cuts the extra digit after a carry: 99999
    // becomes "1000", then "100", with the exponent raised through pointPos.
    digits.resize(static_cast<std::size_t>(intCount + fracPlaces), '0');
    parts.intDigits = digits.substr(0, static_cast<std::size_t>(intCount));
    const auto nonZero = parts.intDigits.find_first_not_of('0');
    parts.intDigits.erase(0, nonZero == std::string::npos ? parts.intDigits.size() : nonZero);
    parts.fracDigits = digits.substr(static_cast<std::size_t>(intCount));
    // The mantissa takes intCount digits before its point, and the exponent makes up the rest:
    // 12345 has pointPos 5, so one digit gives 4.
    parts.exponent = pointPos - intCount;
    return parts;
}

// Lays digits over a run of places, right-aligned: digits beyond the places
// go with the first place; "0" places left of the digits show zeros.
class DigitRun {
public:
    DigitRun(std::string_view digits, int places, int firstZero, char group)
        : digits_(digits), places_(places), group_(group) {
        // Places from the first "0" to the right end must show something: "#00" has a minimum of 2
        // digits, so 5 shows as "05".
        const int minDigits = firstZero >= 0 ? places - firstZero : 0;
        shown_ = std::max(static_cast<int>(digits.size()), minDigits);
    }

    // Writes what the next place shows.
    void Place(std::string& out) {
        const int fromRight = places_ - 1 - index_;
        // The first place also writes the digits that have no place of their own. 1234 under "00"
        // writes "123" at the first place and "4" at the second.
        if (index_ == 0) {
            for (int r = shown_ - 1; r > fromRight; --r) Digit(r, out);
        }
        // A "#" place left of the shown digits writes nothing, but the index still moves on.
        if (fromRight >= 0 && fromRight < shown_) Digit(fromRight, out);
        ++index_;
    }

    // Writes all digits (for a pattern without places before the point).
    void All(std::string& out) {
        for (int r = shown_ - 1; r >= 0; --r) Digit(r, out);
    }

private:
    void Digit(int fromRight, std::string& out) const {
        // A negative index means the place lies left of the number's digits, and a zero fills it.
        const int idx = static_cast<int>(digits_.size()) - 1 - fromRight;
        out += idx >= 0 ? digits_[static_cast<std::size_t>(idx)] : '0';
        // Grouping goes by the position from the right, after the digit: in 1234567 a separator
        // follows the digits at positions 6 and 3. A zero character as group turns it off.
        if (group_ && fromRight > 0 && fromRight % 3 == 0) out += group_;
    }

    // A view, not a copy: the digits passed in must outlive the run.
    std::string_view digits_;
    int places_;
    int shown_;
    int index_ = 0;
    char group_;
};

// A section without an exponent.
void RenderFixedSection(const NumSection& sec, double v, bool minus, const LocaleProfile& locale, std::string& out) {
    // Digits are fixed and rounded before any output, because a carry can add a whole digit that
    // must be written first.
    const FixedDigits parts(v, sec.fracPlaces);
    // "#" decimals drop trailing zeros.
    int fracShown = sec.fracPlaces;
    // Stops at the first "0" place or nonzero digit from the right: 1.5 under "0.0##" drops two
    // places. The point itself stays, so 3 under "0.#" shows "3.".
    while (fracShown > 0 && !sec.fracZero[static_cast<std::size_t>(fracShown - 1)] &&
           parts.Frac(fracShown - 1) == '0') {
        --fracShown;
    }
    DigitRun intRun(parts.Whole(), sec.intPlaces, sec.firstIntZero, sec.grouping ? locale.thousands : '\0');
    // The sign goes in front of everything, literals included: -5 under "$0" is "-$5". A minus
    // takes the place of a leading plus.
    if (minus) {
        out += '-';
    } else if (sec.plusLead) {
        out += '+';
    }
    int fracIndex = 0;
    for (const NumToken& t : sec.tokens) {
        switch (t.kind) {
            case NumTok::Literal: out += t.text; break;
            case NumTok::IntDigit: intRun.Place(out); break;
            case NumTok::Point:
                // Without integer places the whole part has no token of its own, so it is written
                // in front of the point: 12.5 under ".00" is "12.50".
                if (sec.intPlaces == 0) intRun.All(out);
                out += locale.decimal;
                break;
            case NumTok::FracDigit:
                if (fracIndex < fracShown) out += parts.Frac(fracIndex);
                // Counts dropped places as well, so that the index stays in step with the tokens.
                ++fracIndex;
                break;
            case NumTok::Percent: out += '%'; break;
            // Only a section with an exponent has these.
            case NumTok::Exponent:
            case NumTok::ExpDigit: break;
        }
    }
}

void RenderNumberSection(const NumSection& sec, double magnitude, bool minus, const LocaleProfile& locale,
                         std::string& out) {
    double v = magnitude;
    // Scaling comes before rounding, so the rounding applies to what is shown: 0.125 under "0%"
    // becomes 12.5 and then "13%".
    for (int p = 0; p < sec.percent; ++p) v *= 100;
    for (int p = 0; p < sec.scale; ++p) v /= 1000;
    // A percent sign can push a large finite value to infinity, which has no digits to lay out.
    if (!std::isfinite(v)) Raise(vberr::Overflow);

    if (!sec.scientific) {
        RenderFixedSection(sec, v, minus, locale, out);
        return;
    }
    DecimalParts parts;
    // Integer places from the first "0" on set the length of the mantissa: 12345 under "00.0E+00"
    // has two digits and shows "12.3E+03". Without a "0" it is one digit.
    const int intCount = sec.firstIntZero >= 0 ? sec.intPlaces - sec.firstIntZero : 1;
    parts = ScientificParts(v, intCount, sec.fracPlaces);

    // "#" decimals drop trailing zeros.
    int fracShown = sec.fracPlaces;
    while (fracShown > 0 && !sec.fracZero[static_cast<std::size_t>(fracShown - 1)] &&
           parts.fracDigits[static_cast<std::size_t>(fracShown - 1)] == '0') {
        --fracShown;
    }

    // Holds the magnitude only; the Exponent token writes the sign. Exponent 0 still gives one
    // digit.
    const std::string expDigits = std::to_string(parts.exponent < 0 ? -parts.exponent : parts.exponent);
    DigitRun intRun(parts.intDigits, sec.intPlaces, sec.firstIntZero, sec.grouping ? locale.thousands : '\0');
    // The exponent's places work like integer places without grouping: a longer exponent spills
    // into the first place, and "00" pads 4 to "04".
    DigitRun expRun(expDigits, sec.expPlaces, sec.firstExpZero >= 0 ? sec.firstExpZero : sec.expPlaces - 1, '\0');

    if (minus) {
        out += '-';
    } else if (sec.plusLead) {
        out += '+';
    }
    int fracIndex = 0;
    for (const NumToken& t : sec.tokens) {
        switch (t.kind) {
            case NumTok::Literal: out += t.text; break;
            case NumTok::IntDigit: intRun.Place(out); break;
            case NumTok::Point:
                if (sec.intPlaces == 0) intRun.All(out);
                out += locale.decimal;
                break;
            case NumTok::FracDigit:
                if (fracIndex < fracShown) out += parts.fracDigits[static_cast<std::size_t>(fracIndex)];
                ++fracIndex;
                break;
            case NumTok::Percent: out += '%'; break;
            case NumTok::Exponent:
                out += sec.expLetter;
                // A negative exponent shows its minus under both "E+" and "E-"; the plus appears
                // only under "E+".
                if (parts.exponent < 0) {
                    out += '-';
                } else if (sec.expPlus) {
                    out += '+';
                }
                break;
            case NumTok::ExpDigit: expRun.Place(out); break;
        }
    }
}

// Splits at semicolons into at most four sections: positive, negative, zero and Null. Whatever
// follows a fourth semicolon is ignored.
std::vector<NumSection> ParseNumberPattern(std::string_view pattern) {
    std::vector<NumSection> sections;
    std::size_t start = 0;
    std::size_t i = 0;
    // The test includes the end position, since the last section is closed there. An empty pattern
    // therefore gives one blank section, and "0;" gives two.
    while (i <= pattern.size() && sections.size() < 4) {
        if (i == pattern.size() || pattern[i] == ';') {
            sections.push_back(ParseNumberSection(pattern.substr(start, i - start)));
            start = i + 1;
            ++i;
        } else if (pattern[i] == '"') {
            // Semicolons inside quotes do not split.
            i = QuoteEnd(pattern, i) + 1;
            // An unclosed quote leads one past the end, and the loop would then stop before
            // storing the last section.
            if (i > pattern.size()) i = pattern.size();
        } else if (pattern[i] == '\\') {
            // The escaped character is skipped with its backslash, so an escaped semicolon does
            // not split; the clamp guards the end in the same way.
            i = std::min(i + 2, pattern.size());
        } else {
            ++i;
        }
    }
    return sections;
}

// ---------------------------------------------------------------- dates

enum class DateTok : unsigned char {
    Literal,
    Day,
    Day2,
    DayShort,
    DayLong,
    ShortDate,
    LongDate,
    Weekday,
    WeekOfYear,
    Month,
    Month2,
    MonthShort,
    MonthLong,
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    General,
    LongTime,
    AmPmUpper,
    AmPmLower,
    APUpper,
    APLower,
    AmPmLocale,
    DateSep,
    TimeSep,
};

struct DateToken {
    DateTok kind;
    std::string text;  // of a literal
};

struct DatePattern {
    std::vector<DateToken> tokens;
    // Set by an AM/PM marker anywhere in the pattern. It sits on the pattern and not on a token
    // because the hour usually comes before the marker.
    bool twelveHour = false;
};

void AddLiteral(DatePattern& p, std::string_view text) {
    if (text.empty()) return;
    if (!p.tokens.empty() && p.tokens.back().kind == DateTok::Literal) {
        p.tokens.back().text.append(text);
    } else {
        p.tokens.push_back(DateToken{DateTok::Literal, std::string(text)});
    }
}

// Reads runs of the same letter, ignoring case, as one date part. A run longer than its longest
// form is read again from where that form ends: "mmmmm" is the long month name and then the month
// number.
DatePattern ParseDatePattern(std::string_view s) {
    DatePattern p;
    // "m" and "mm" are minutes when the date/time part before them, across
    // any text, is an hour.
    bool afterHour = false;
    std::size_t i = 0;
    // Adds a part without text and moves on by the letters it used, which may be fewer than the
    // run.
    auto add = [&](DateTok kind, std::size_t length) {
        p.tokens.push_back(DateToken{kind, {}});
        i += length;
    };
    while (i < s.size()) {
        const char c = s[i];
        const char lc = LowerAscii(c);
        std::size_t run = 1;
        while (i + run < s.size() && LowerAscii(s[i + run]) == lc) ++run;
        switch (lc) {
            case '"': {
                const std::size_t close = QuoteEnd(s, i);
                AddLiteral(p, s.substr(i + 1, close - i - 1));
                i = close + 1;
                break;
            }
            case '\\':
                if (i + 1 < s.size()) AddLiteral(p, s.substr(i + 1, 1));
                i += 2;
                break;
            case 'd':
                afterHour = false;
                if (run >= 6)
                    add(DateTok::LongDate, 6);
                else if (run == 5)
                    add(DateTok::ShortDate, 5);
                else if (run == 4)
                    add(DateTok::DayLong, 4);
                else if (run == 3)
                    add(DateTok::DayShort, 3);
                else if (run == 2)
                    add(DateTok::Day2, 2);
                else
                    add(DateTok::Day, 1);
                break;
            case 'm':
                // In "hh:mm" the letters are minutes, in "mm/dd" the month. Three or more are a
                // month name even after an hour.
                if (run >= 4)
                    add(DateTok::MonthLong, 4);
                else if (run == 3)
                    add(DateTok::MonthShort, 3);
                else if (run == 2)
                    add(afterHour ? DateTok::Minute2 : DateTok::Month2, 2);
                else
                    add(afterHour ? DateTok::Minute : DateTok::Month, 1);
                // Cleared only after the choice above has used it; a second "mm" after the minutes
                // is a month again.
                afterHour = false;
                break;
            case 'y':
                afterHour = false;
                if (run >= 4)
                    add(DateTok::Year4, 4);
                else if (run >= 2)
                    add(DateTok::Year2, 2);
                else
                    add(DateTok::DayOfYear, 1);
                break;
            case 'h':
                afterHour = true;
                add(run >= 2 ? DateTok::Hour2 : DateTok::Hour, run >= 2 ? 2 : 1);
                break;
            case 'n':
                afterHour = false;
                add(run >= 2 ? DateTok::Minute2 : DateTok::Minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                afterHour = false;
                add(run >= 2 ? DateTok::Second2 : DateTok::Second, run >= 2 ? 2 : 1);
                break;
            case 'w':
                afterHour = false;
                add(run >= 2 ? DateTok::WeekOfYear : DateTok::Weekday, run >= 2 ? 2 : 1);
                break;
            case 'q':
                afterHour = false;
                add(DateTok::Quarter, 1);
                break;
            case 'c':
                afterHour = false;
                add(DateTok::General, 1);
                break;
            case 't':
                // Fewer than five are plain text, the whole run together.
                if (run >= 5) {
                    afterHour = false;
                    add(DateTok::LongTime, 5);
                } else {
                    AddLiteral(p, s.substr(i, run));
                    i += run;
                }
                break;
            // The marker leaves afterHour as it was, so an "mm" behind it can still be minutes.
            // The case of its first letter selects upper or lower case output.
            case 'a': {
                const std::string_view rest = s.substr(i);
                const bool upper = c == 'A';
                if (rest.size() >= 5 && EqualNoCase(rest.substr(0, 5), "am/pm")) {
                    p.twelveHour = true;
                    add(upper ? DateTok::AmPmUpper : DateTok::AmPmLower, 5);
                } else if (rest.size() >= 4 && EqualNoCase(rest.substr(0, 4), "ampm")) {
                    p.twelveHour = true;
                    add(DateTok::AmPmLocale, 4);
                } else if (rest.size() >= 3 && EqualNoCase(rest.substr(0, 3), "a/p")) {
                    p.twelveHour = true;
                    add(upper ? DateTok::APUpper : DateTok::APLower, 3);
                } else {
                    AddLiteral(p, s.substr(i, 1));
                    ++i;
                }
                break;
            }
            // Kept as parts of their own, not as text, so that the locale's separators take their
            // place when the date is rendered.
            case '/': add(DateTok::DateSep, 1); break;
            case ':': add(DateTok::TimeSep, 1); break;
            default:
                AddLiteral(p, s.substr(i, 1));
                ++i;
                break;
        }
    }
    return p;
}

// True when the pattern holds a date or time part outside quotes.
bool HasDateParts(std::string_view s) {
    // Decides between a date and a number pattern. One unquoted letter is enough, so a unit in a
    // number pattern has to be quoted: 0 "m" is a number pattern, 0 m a date pattern.
    for (std::size_t i = 0; i < s.size(); ++i) {
        switch (LowerAscii(s[i])) {
            // Lands on the closing quote and the loop steps past it.
            case '"': i = QuoteEnd(s, i); break;
            case '\\': ++i; break;
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 'n':
            case 's':
            case 'c':
            case 'w':
            case 'q': return true;
            case 't':
                if (i + 5 <= s.size() && EqualNoCase(s.substr(i, 5), "ttttt")) return true;
                break;
            default: break;
        }
    }
    return false;
}

// ---------------------------------------------------------------- patterns

enum class Special : unsigned char { None, GeneralNumber, YesNo, TrueFalse, OnOff };

// The result of compiling a pattern. kind tells which member is filled: sections for Number, date
// for Date, special for Special; the others keep their defaults.
struct Compiled {
    enum class Kind : unsigned char { Number, Date, Special } kind = Kind::Number;
    Special special = Special::None;
    std::vector<NumSection> sections;
    DatePattern date;
};

Compiled CompileDate(std::string_view pattern) {
    Compiled c;
    c.kind = Compiled::Kind::Date;
    c.date = ParseDatePattern(pattern);
    return c;
}

Compiled CompileNumber(std::string_view pattern) {
    Compiled c;
    c.kind = Compiled::Kind::Number;
    c.sections = ParseNumberPattern(pattern);
    return c;
}

Compiled Compile(std::string_view pattern) {
    struct NamedFormat {
        const char* name;
        Special special;
        const char* number;  // number pattern
        const char* date;    // date pattern
    };
    // "ddddd", "dddddd" and "ttttt" follow the locale profile.
    static constexpr NamedFormat kNamed[] = {
        {"general number", Special::GeneralNumber, nullptr, nullptr},
        {"fixed", Special::None, "0.00", nullptr},
        {"standard", Special::None, "#,##0.00", nullptr},
        {"percent", Special::None, "0.00%", nullptr},
        {"scientific", Special::None, "0.00E+00", nullptr},
        {"yes/no", Special::YesNo, nullptr, nullptr},
        {"true/false", Special::TrueFalse, nullptr, nullptr},
        {"on/off", Special::OnOff, nullptr, nullptr},
        {"general date", Special::None, nullptr, "c"},
        {"long date", Special::None, nullptr, "dddddd"},
        {"medium date", Special::None, nullptr, "dd-mmm-yy"},
        {"short date", Special::None, nullptr, "ddddd"},
        {"long time", Special::None, nullptr, "ttttt"},
        {"medium time", Special::None, nullptr, "hh:nn AM/PM"},
        {"short time", Special::None, nullptr, "hh:nn"},
        // The format code table's "date/time" text reaches Format as a pattern.
        {"date/time", Special::None, nullptr, "c"},
    };
    // The names are compared before the letters are looked at, since "Fixed" and "Percent" contain
    // letters that would make them date patterns.
    for (const NamedFormat& n : kNamed) {
        if (!EqualNoCase(pattern, n.name)) continue;
        if (n.number) return CompileNumber(n.number);
        if (n.date) return CompileDate(n.date);
        Compiled c;
        c.kind = Compiled::Kind::Special;
        c.special = n.special;
        return c;
    }
    return HasDateParts(pattern) ? CompileDate(pattern) : CompileNumber(pattern);
}

// Format runs for every grid cell: the last few patterns stay parsed. A
// pattern is used only until the call that looked it up returns; the locale's
// own patterns, looked up while a date renders, have a cache of their own so
// that they never push out the pattern being rendered.
struct PatternCache {
    struct Slot {
        std::string key;
        std::unique_ptr<const Compiled> value;
    };
    std::array<Slot, 16> slots;
    std::size_t next = 0;

    // Returns a reference into a slot. It holds until later misses come round to the same slot,
    // which then frees the pattern it had.
    const Compiled& Lookup(std::string_view pattern) {
        for (const Slot& s : slots) {
            if (s.value && s.key == pattern) return *s.value;
        }
        // Slots are replaced in turn, not by last use, so a hit changes nothing in the cache.
        Slot& slot = slots[next];
        next = (next + 1) % slots.size();
        slot.value = std::make_unique<const Compiled>(Compile(pattern));
        slot.key.assign(pattern);
        return *slot.value;
    }
};

const Compiled& Lookup(std::string_view pattern) {
    // One cache for each thread needs no lock, but its references must stay on the thread that
    // looked them up.
    thread_local PatternCache cache;
    return cache.Lookup(pattern);
}

const Compiled& LookupLocalePattern(std::string_view pattern) {
    thread_local PatternCache cache;
    return cache.Lookup(pattern);
}

// ---------------------------------------------------------------- rendering

void AppendNumber(std::string& out, long long n, int width) {
    // Days, months, hours, minutes and seconds: a date-time has five a line.
    if (n >= 0 && n < 100 && width <= 2) {
        // The width is a minimum: 7 is "7" at width 1 and "07" at width 2.
        if (n >= 10 || width == 2) out += static_cast<char>('0' + n / 10);
        out += static_cast<char>('0' + n % 10);
        return;
    }
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, n);
    // Nothing is cut off when the number is longer than the width: the year 2024 at width 1 prints
    // in full.
    const int pad = width - static_cast<int>(r.ptr - buffer);
    if (pad > 0) out.append(static_cast<std::size_t>(pad), '0');
    out.append(buffer, r.ptr);
}

void RenderDate(const DatePattern& p, double serial, const LocaleProfile& locale, std::string& out, bool nested);

// A pattern of the locale profile ("Short Date" and the like) inside another.
void RenderLocalePattern(const std::string& pattern, double serial, const LocaleProfile& locale, std::string& out) {
    const Compiled& compiled = LookupLocalePattern(pattern);
    // Passing nested as true stops a locale pattern from calling on locale patterns again. One
    // that does not compile as a date writes nothing.
    if (compiled.kind == Compiled::Kind::Date) RenderDate(compiled.date, serial, locale, out, true);
}

void RenderDate(const DatePattern& p, double serial, const LocaleProfile& locale, std::string& out, bool nested) {
    // Comes before any output, so that a failed date leaves the text as it was; NaN fails this
    // form of the test too.
    if (!(serial >= MinDateSerial && serial < MaxDateSerial + 1.0)) Raise(vberr::Overflow);
    CivilDate date;
    ClockTime time;
    SplitDateTime(serial, date, time);
    // Taken from the split date and not from the serial, because a time that rounds up to midnight
    // moves the date on. Weekday, week and day of year then move with it.
    const long long dayNumber = SerialFromCivil(date.year, date.month, date.day);
    // Day 0 (30 Dec 1899) was a Saturday; 1 is Sunday.
    const int weekday = static_cast<int>(((dayNumber % 7) + 7 + 6) % 7) + 1;
    // Midnight and noon both show as 12; 13 shows as 1.
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    const int hour = p.twelveHour ? hour12 : time.hour;
    const bool pm = time.hour >= 12;

    for (const DateToken& t : p.tokens) {
        switch (t.kind) {
            case DateTok::Literal: out += t.text; break;
            case DateTok::Day: AppendNumber(out, date.day, 1); break;
            case DateTok::Day2: AppendNumber(out, date.day, 2); break;
            case DateTok::DayShort: out += locale.dayShort[static_cast<std::size_t>(weekday - 1)]; break;
            case DateTok::DayLong: out += locale.dayLong[static_cast<std::size_t>(weekday - 1)]; break;
            case DateTok::Weekday: AppendNumber(out, weekday, 1); break;
            case DateTok::WeekOfYear: {
                // Weeks start on Sunday; week 1 holds 1 January.
                const long long jan1 = SerialFromCivil(date.year, 1, 1);
                const int jan1Weekday = static_cast<int>(((jan1 % 7) + 7 + 6) % 7) + 1;
                // The offset of 1 January's weekday completes its first week. In 2024 it is a
                // Monday, 2, so Saturday 6 January gives (5 + 1) / 7 + 1 = 1 and Sunday the 7th
                // gives 2.
                AppendNumber(out, (dayNumber - jan1 + jan1Weekday - 1) / 7 + 1, 1);
                break;
            }
            case DateTok::Month: AppendNumber(out, date.month, 1); break;
            case DateTok::Month2: AppendNumber(out, date.month, 2); break;
            case DateTok::MonthShort: out += locale.monthShort[static_cast<std::size_t>(date.month - 1)]; break;
            case DateTok::MonthLong: out += locale.monthLong[static_cast<std::size_t>(date.month - 1)]; break;
            case DateTok::Quarter: AppendNumber(out, (date.month - 1) / 3 + 1, 1); break;
            // The difference is 0 on 1 January, hence the 1 added.
            case DateTok::DayOfYear: AppendNumber(out, dayNumber - SerialFromCivil(date.year, 1, 1) + 1, 1); break;
            // Padded to two digits: 2005 shows as "05".
            case DateTok::Year2: AppendNumber(out, date.year % 100, 2); break;
            case DateTok::Year4: AppendNumber(out, date.year, 1); break;
            case DateTok::Hour: AppendNumber(out, hour, 1); break;
            case DateTok::Hour2: AppendNumber(out, hour, 2); break;
            case DateTok::Minute: AppendNumber(out, time.minute, 1); break;
            case DateTok::Minute2: AppendNumber(out, time.minute, 2); break;
            case DateTok::Second: AppendNumber(out, time.second, 1); break;
            case DateTok::Second2: AppendNumber(out, time.second, 2); break;
            case DateTok::AmPmUpper: out += pm ? "PM" : "AM"; break;
            case DateTok::AmPmLower: out += pm ? "pm" : "am"; break;
            case DateTok::APUpper: out += pm ? 'P' : 'A'; break;
            case DateTok::APLower: out += pm ? 'p' : 'a'; break;
            case DateTok::AmPmLocale: out += pm ? locale.pmText : locale.amText; break;
            case DateTok::DateSep: out += locale.dateSeparator; break;
            case DateTok::TimeSep: out += locale.timeSeparator; break;
            // The locale's own patterns cannot hold these again.
            case DateTok::ShortDate:
                if (!nested) RenderLocalePattern(locale.shortDate, serial, locale, out);
                break;
            case DateTok::LongDate:
                if (!nested) RenderLocalePattern(locale.longDate, serial, locale, out);
                break;
            case DateTok::LongTime:
                if (!nested) RenderLocalePattern(locale.longTime, serial, locale, out);
                break;
            case DateTok::General: {
                if (nested) break;
                // Tests the rounded fields, not the fraction, so a time that rounds to midnight
                // counts as no time.
                const bool hasTime = time.hour != 0 || time.minute != 0 || time.second != 0;
                const bool hasDate = dayNumber != 0;
                if (hasDate) RenderLocalePattern(locale.shortDate, serial, locale, out);
                if (hasDate && hasTime) out += ' ';
                // Day 0 at midnight has neither part and would show nothing, so it shows its time.
                if (hasTime || !hasDate) RenderLocalePattern(locale.longTime, serial, locale, out);
                break;
            }
        }
    }
}

std::string RenderNumber(const Compiled& c, double value, bool isNull, const LocaleProfile& locale) {
    const auto& sections = c.sections;
    std::string out;
    if (sections.empty()) return out;
    if (isNull) {
        // Null shows text only through a fourth section, rendered with the value 0; otherwise the
        // result is empty.
        if (sections.size() >= 4) RenderNumberSection(sections[3], 0, false, locale, out);
        return out;
    }
    if (!std::isfinite(value)) Raise(vberr::Overflow);
    if (value < 0) {
        // The negative section gets the magnitude without a sign, because it brings its own:
        // "0;(0)" shows -5 as "(5)". If it is missing or blank, the first section is used with a
        // minus.
        if (sections.size() >= 2 && !sections[1].blank) {
            RenderNumberSection(sections[1], -value, false, locale, out);
        } else {
            RenderNumberSection(sections[0], -value, true, locale, out);
        }
    } else if (value == 0 && sections.size() >= 3 && !sections[2].blank) {
        // Chosen by the value before rounding: 0.001 under a pattern with a zero section still
        // takes the first one.
        RenderNumberSection(sections[2], 0, false, locale, out);
    } else {
        // Negative zero ends up here or in the zero section and gets no minus, since it does not
        // compare below 0.
        RenderNumberSection(sections[0], value, false, locale, out);
    }
    return out;
}

std::string RenderSpecial(Special special, double value) {
    if (!std::isfinite(value)) Raise(vberr::Overflow);
    // Anything but zero counts as on, negative values and fractions too.
    const bool on = value != 0;
    switch (special) {
        case Special::GeneralNumber: return NumberText(value);
        case Special::YesNo: return on ? "Yes" : "No";
        case Special::TrueFalse: return TrueFalse(on);
        case Special::OnOff: return on ? "On" : "Off";
        case Special::None: break;
    }
    return {};
}

std::string RenderValue(const Compiled& c, double value, const LocaleProfile& locale) {
    switch (c.kind) {
        case Compiled::Kind::Number: return RenderNumber(c, value, false, locale);
        case Compiled::Kind::Special: return RenderSpecial(c.special, value);
        case Compiled::Kind::Date: {
            std::string out;
            RenderDate(c.date, value, locale, out, false);
            return out;
        }
    }
    return {};
}

}  // namespace

std::string Format(const Variant& value, std::string_view pattern) {
    if (pattern.empty()) return value.ToText();
    // Looked up before the value is examined, since both Null and text are treated according to
    // the pattern's kind.
    const Compiled& compiled = Lookup(pattern);
    const LocaleProfile& locale = Locale();
    double number = 0;
    switch (value.kind()) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null:
            // Only a number pattern can have a section for Null; date and special patterns give an
            // empty text.
            return compiled.kind == Compiled::Kind::Number ? RenderNumber(compiled, 0, true, locale) : std::string();
        case Variant::Kind::Text: {
            const std::string& text = value.TextValue();
            // A text that reads as a number is formatted as one, even under a date pattern, where
            // the number then serves as a serial.
            if (const auto parsed = ParseLocaleNumber(text)) {
                number = *parsed;
            } else if (compiled.kind == Compiled::Kind::Date && IsDate(std::string_view(text))) {
                // IsDate and CDate read the text with the same reader and profile, so CDate does
                // not raise here.
                number = CDate(value);
            } else {
                // A text that fits neither reading comes back unchanged, without an error.
                return text;
            }
            break;
        }
        // Numbers, dates and Booleans all go in by their numeric value.
        default: number = value.Number(); break;
    }
    return RenderValue(compiled, number, locale);
}

std::string Format(double value, std::string_view pattern) {
    if (pattern.empty()) return NumberText(value);
    return RenderValue(Lookup(pattern), value, Locale());
}

std::string FormatWithPoint(double value, std::string_view pattern) {
    std::string text = Format(value, pattern);
    // Works on the finished text, so it also changes that character where it stands in a literal
    // of the pattern.
    std::replace(text.begin(), text.end(), Locale().decimal, '.');
    return text;
}

std::string FormatDateTime(double serial, std::string_view pattern) { return Format(Variant::Date(serial), pattern); }

std::string FormatDateTimeInEnglish(double serial, std::string_view pattern) {
    static const LocaleProfile kEnglish;
    // Starts from a copy of the current profile and replaces the month and day names alone, so
    // separators, AM/PM texts and the locale's date patterns stay.
    LocaleProfile english = Locale();
    english.monthLong = kEnglish.monthLong;
    english.monthShort = kEnglish.monthShort;
    english.dayLong = kEnglish.dayLong;
    english.dayShort = kEnglish.dayShort;
    const Compiled* compiled = pattern.empty() ? nullptr : &Lookup(pattern);
    // Number and special patterns, and an empty one, show no month or day names, so the ordinary
    // path serves them.
    if (!compiled || compiled->kind != Compiled::Kind::Date) return FormatDateTime(serial, pattern);
    std::string out;
    RenderDate(compiled->date, serial, english, out, false);
    return out;
}

// Renders a date pattern straight into the caller's text and so saves a temporary string; other
// patterns go through FormatDateTime.
void AppendDateTime(std::string& out, double serial, std::string_view pattern) {
    const Compiled* compiled = pattern.empty() ? nullptr : &Lookup(pattern);
    if (!compiled || compiled->kind != Compiled::Kind::Date) {
        out += FormatDateTime(serial, pattern);
        return;
    }
    // Nothing is appended when the serial is out of range: it raises first.
    RenderDate(compiled->date, serial, Locale(), out, false);
}

std::string GeneralDateText(double serial) {
    // Parsed once, on the first call, and outside the cache. The locale is fetched again on each
    // call.
    static const DatePattern kGeneral = ParseDatePattern("c");
    std::string out;
    RenderDate(kGeneral, serial, Locale(), out, false);
    return out;
}

}  // namespace terva
