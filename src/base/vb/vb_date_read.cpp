#include "base/vb/vb_date_read.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"

namespace terva {

namespace {

struct Token {
    enum Kind { Number, Word, Separator } kind;
    std::string_view text;
    bool blankBefore = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A byte of a letter outside ASCII, as month names of other languages have.
bool IsNameByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool IsDottedName(std::string_view word, const LocaleProfile& locale) {
    for (const std::string& name : locale.monthShort) {
        if (name == word) return true;
    }
    for (const std::string& name : locale.dayShort) {
        if (name == word) return true;
    }
    return false;
}

// The profile's date separator joins "/" and "-", unless it is a character
// that has another meaning in the texts (a "." never makes a date).
bool IsDateSeparator(char c, const LocaleProfile& locale) {
    if (c == '/' || c == '-') return true;
    const char s = locale.dateSeparator;
    return c == s && s != '.' && s != ',' && s != locale.timeSeparator && !IsBlank(s) && !IsDigit(s) && !IsLetter(s);
}

bool Tokenize(std::string_view text, const LocaleProfile& locale, std::vector<Token>& tokens) {
    std::size_t i = 0;
    bool blank = false;
    while (i < text.size()) {
        const char c = text[i];
        if (IsBlank(c)) {
            blank = true;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        Token::Kind kind;
        if (IsDigit(c)) {
            kind = Token::Number;
            while (j < text.size() && IsDigit(text[j])) ++j;
        } else if (IsLetter(c) || IsNameByte(c)) {
            kind = Token::Word;
            while (j < text.size() && (IsLetter(text[j]) || IsNameByte(text[j]))) ++j;
            // Some languages end a short month name with a dot ("janv.").
            if (j < text.size() && text[j] == '.' && IsDottedName(text.substr(i, j - i + 1), locale)) ++j;
        } else if (c == ',' || c == locale.timeSeparator || IsDateSeparator(c, locale)) {
            kind = Token::Separator;
        } else {
            return false;  // ".", other signs and non-ASCII characters
        }
        tokens.push_back({kind, text.substr(i, j - i), blank});
        blank = false;
        i = j;
    }
    return true;
}

// A number token of at most four digits (no overflow, no silly years).
bool SmallNumber(const Token& t, int maxDigits, int& value) {
    if (t.kind != Token::Number || t.text.size() > static_cast<std::size_t>(maxDigits)) return false;
    value = 0;
    for (char c : t.text) value = value * 10 + (c - '0');
    return true;
}

}  // namespace

int MonthOfName(std::string_view word, const LocaleProfile& locale) {
    // A short name that ends with a dot ("sept.") is also read without it.
    const auto same = [word](std::string_view name) {
        if (EqualNoCase(word, name)) return true;
        return name.size() > 1 && name.back() == '.' && EqualNoCase(word, name.substr(0, name.size() - 1));
    };
    // The profile's language first, then English, which files from elsewhere use.
    for (std::size_t m = 0; m < 12; ++m) {
        if (same(locale.monthLong[m]) || same(locale.monthShort[m])) return static_cast<int>(m) + 1;
    }
    for (int m = 1; m <= 12; ++m) {
        if (EqualNoCase(word, MonthName(m, false)) || EqualNoCase(word, MonthName(m, true))) return m;
    }
    return 0;
}

namespace {

// 0 not AM/PM, 1 AM, 2 PM.
int AmPm(const Token& t, const LocaleProfile& locale) {
    if (t.kind != Token::Word) return 0;
    if (EqualNoCase(t.text, "AM") || (!locale.amText.empty() && EqualNoCase(t.text, locale.amText))) return 1;
    if (EqualNoCase(t.text, "PM") || (!locale.pmText.empty() && EqualNoCase(t.text, locale.pmText))) return 2;
    return 0;
}

bool IsTimeSeparator(const Token& t, const LocaleProfile& locale) {
    return t.kind == Token::Separator && t.text[0] == locale.timeSeparator;
}

// Reads "H:MM[:SS] [AM|PM]" or "H AM|PM" from tokens[first]; end receives the
// index after it. False when the time is malformed or out of range.
bool ReadTime(const std::vector<Token>& tokens, std::size_t first, const LocaleProfile& locale, std::size_t& end,
              double& time) {
    std::size_t i = first;
    int parts[3] = {0, 0, 0};
    int count = 0;
    if (!SmallNumber(tokens[i], 2, parts[0])) return false;
    ++i;
    count = 1;
    while (count < 3 && i + 1 < tokens.size() && IsTimeSeparator(tokens[i], locale)) {
        if (!SmallNumber(tokens[i + 1], 2, parts[count])) return false;
        ++count;
        i += 2;
    }
    if (i < tokens.size() && IsTimeSeparator(tokens[i], locale)) return false;  // "10:", "1:2:3:4"
    int hour = parts[0];
    const int minute = parts[1];
    const int second = parts[2];
    const int ampm = i < tokens.size() ? AmPm(tokens[i], locale) : 0;
    if (ampm != 0) {
        ++i;
        if (hour > 12) return false;
        if (ampm == 2 && hour < 12) hour += 12;
        if (ampm == 1 && hour == 12) hour = 0;
    } else if (count == 1) {
        return false;  // a lone number is not a time
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
    end = i;
    time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return true;
}

int TwoDigitYear(int year, std::size_t digits) {
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

bool MakeDate(int year, int month, int day, double& date) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    date = static_cast<double>(SerialFromCivil(year, month, day));
    return true;
}

int ClockYear() { return Year(Now()); }

// The date of tokens [first, last): numbers and at most one month name,
// separated by blanks, "/", "-" or (with a month name) ",".
bool ReadDate(const std::vector<Token>& tokens, std::size_t first, std::size_t last, const LocaleProfile& locale,
              double& date) {
    std::vector<const Token*> items;
    std::vector<char> gaps;  // the separator before each item after the first; ' ' for none
    char pending = 0;
    for (std::size_t i = first; i < last; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Separator) {
            if (items.empty() || pending != 0) return false;
            pending = t.text[0];
            continue;
        }
        if (!items.empty()) gaps.push_back(pending != 0 ? pending : ' ');
        pending = 0;
        items.push_back(&t);
    }
    if (pending != 0 || items.size() < 2 || items.size() > 3) return false;

    int monthItem = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->kind != Token::Word) continue;
        if (monthItem >= 0 || MonthOfName(items[i]->text, locale) == 0) return false;
        monthItem = static_cast<int>(i);
    }

    if (monthItem < 0) {
        // Numeric: one date separator, the same in each gap.
        for (char g : gaps) {
            if (g != gaps[0] || !IsDateSeparator(g, locale)) return false;
        }
        int a = 0;
        int b = 0;
        int c = 0;
        if (items.size() == 2) {
            if (!SmallNumber(*items[0], 2, a) || !SmallNumber(*items[1], 2, b)) return false;
            const bool dayFirst = locale.dateOrder == DateOrder::DMY;
            return MakeDate(ClockYear(), dayFirst ? b : a, dayFirst ? a : b, date);
        }
        if (!SmallNumber(*items[0], 4, a) || !SmallNumber(*items[1], 2, b) || !SmallNumber(*items[2], 4, c)) {
            return false;
        }
        const std::size_t aDigits = items[0]->text.size();
        const std::size_t cDigits = items[2]->text.size();
        if (aDigits > 2 || locale.dateOrder == DateOrder::YMD) {
            if (cDigits > 2) return false;
            return MakeDate(TwoDigitYear(a, aDigits), b, c, date);
        }
        if (locale.dateOrder == DateOrder::MDY) return MakeDate(TwoDigitYear(c, cDigits), a, b, date);
        return MakeDate(TwoDigitYear(c, cDigits), b, a, date);
    }

    // With a month name: the numbers are the day and perhaps the year. A
    // number of three or four digits is the year; otherwise the profile's
    // order tells which comes first.
    const int month = MonthOfName(items[static_cast<std::size_t>(monthItem)]->text, locale);
    std::vector<const Token*> numbers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (static_cast<int>(i) != monthItem) numbers.push_back(items[i]);
    }
    int day = 0;
    if (numbers.size() == 1) return SmallNumber(*numbers[0], 2, day) && MakeDate(ClockYear(), month, day, date);
    const Token* dayToken = numbers[0];
    const Token* yearToken = numbers[1];
    if (numbers[0]->text.size() > 2 || (numbers[1]->text.size() <= 2 && locale.dateOrder == DateOrder::YMD)) {
        std::swap(dayToken, yearToken);
    }
    int year = 0;
    if (!SmallNumber(*dayToken, 2, day) || !SmallNumber(*yearToken, 4, year)) return false;
    return MakeDate(TwoDigitYear(year, yearToken->text.size()), month, day, date);
}

struct DateTimeParts {
    double date = 0;
    double time = 0;
};

// Reads the whole text: a date, a time, or both separated by blanks.
std::optional<DateTimeParts> Read(std::string_view text, const LocaleProfile& locale) {
    std::vector<Token> tokens;
    if (!Tokenize(text, locale, tokens) || tokens.empty()) return std::nullopt;

    // A time starts at the first number followed by ":" or by AM/PM; no
    // date contains either.
    std::size_t timeStart = tokens.size();
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Number &&
            (IsTimeSeparator(tokens[i + 1], locale) || AmPm(tokens[i + 1], locale) != 0)) {
            timeStart = i;
            break;
        }
    }
    DateTimeParts parts;
    std::size_t dateFirst = 0;
    std::size_t dateLast = tokens.size();
    if (timeStart < tokens.size()) {
        std::size_t timeEnd = 0;
        if (!ReadTime(tokens, timeStart, locale, timeEnd, parts.time)) return std::nullopt;
        if (timeStart == 0) {
            dateFirst = timeEnd;
            if (dateFirst < tokens.size() && !tokens[dateFirst].blankBefore) return std::nullopt;
        } else {
            if (timeEnd != tokens.size() || !tokens[timeStart].blankBefore) return std::nullopt;
            dateLast = timeStart;
        }
    }
    if (dateFirst < dateLast) {
        if (!ReadDate(tokens, dateFirst, dateLast, locale, parts.date)) return std::nullopt;
    } else if (timeStart == tokens.size()) {
        return std::nullopt;
    }
    return parts;
}

}  // namespace

std::optional<double> ReadDatePart(std::string_view text) {
    const auto parts = Read(text, Locale());
    if (!parts) return std::nullopt;
    return parts->date;
}

std::optional<double> ReadTimePart(std::string_view text) {
    const auto parts = Read(text, Locale());
    if (!parts) return std::nullopt;
    return parts->time;
}

std::optional<double> ReadDateTime(std::string_view text) { return ReadDateTime(text, Locale()); }

std::optional<double> ReadDateTime(std::string_view text, const LocaleProfile& profile) {
    const auto parts = Read(text, profile);
    if (!parts) return std::nullopt;
    // Before 30 December 1899 the time of day counts away from the day.
    return parts->date < 0 ? parts->date - parts->time : parts->date + parts->time;
}

bool IsDate(std::string_view text) { return Read(text, Locale()).has_value(); }

bool IsDate(const Variant& value) {
    if (value.IsDate()) return true;
    return value.IsText() && IsDate(std::string_view(value.TextValue()));
}

double DateValueText(std::string_view text) {
    const auto d = ReadDatePart(text);
    if (!d) Raise(vberr::TypeMismatch);
    return *d;
}

double TimeValueText(std::string_view text) {
    const auto t = ReadTimePart(text);
    if (!t) Raise(vberr::TypeMismatch);
    return *t;
}

double CDate(const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Empty: return 0;
        case Variant::Kind::Null: Raise(vberr::InvalidUseOfNull);
        case Variant::Kind::Number:
        case Variant::Kind::Date:
        case Variant::Kind::Boolean: {
            const double n = value.Number();
            if (!(n >= MinDateSerial && n < MaxDateSerial + 1.0)) Raise(vberr::Overflow);
            return n;
        }
        case Variant::Kind::Text: break;
    }
    const auto d = ReadDateTime(value.TextValue());
    if (!d) Raise(vberr::TypeMismatch);
    return *d;
}

}  // namespace terva
