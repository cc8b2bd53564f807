/*
 * Turns texts and Variant values into date serials: whole days, with the time of day as the
 * fraction. The field readers cut fixed places, DateValue and DateTimeValue try the readers for
 * several languages, and ISO8601ToDate reads its numbers without regard to the locale. Where a
 * routine works inside a loop, an error goes to TamsorErrorReport: true runs the step again, false
 * ends with the failure result. The state they share is the offset override, which
 * GetTimeZoneOffset reads and which so reaches the "Z" texts of ISO8601ToDate.
 */
#include "base/dates/date_helpers.h"

#include "base/text/trim_text.h"
#include "base/vb/locale_profile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "base/kernel/errors.h"
#include "base/kernel/helper_reports.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

// 1 January 1980 as a serial. AdjustDate takes a smaller plain number for no date and moves dates
// only towards a reference after it.
constexpr double kJan1980 = 29221;

// Minutes east of UTC; while it is empty, GetTimeZoneOffset asks the C library.
std::optional<int> g_offsetOverride;

// Not empty and only the digits 0 to 9.
bool AllDigitsText(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A fixed-width field read as its leading number, as a whole number.
int Field(const std::string& text, std::size_t start, std::size_t length) {
    // substr throws for a start beyond the end, so such a field reads as 0; one cut short by the
    // end gives what is left.
    if (start >= text.size()) return 0;
    return CInt(Val(std::string_view(text).substr(start, length)));
}

// A number of an ISO 8601 text: blanks, a sign, digits and a "." fraction,
// whatever the locale profile says. Anything else is VbError 13.
double IsoNumber(std::string_view part) {
    part = TrimView(part);
    std::string_view digits = part;
    // The sign is only skipped here; the return reads it again from part.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    bool anyDigit = false;
    int points = 0;
    for (char c : digits) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
        } else if (c != '.' || ++points > 1) {
            Raise(vberr::TypeMismatch);
        }
    }
    // Refuses "", "+" and ".", and so makes sure that part.front() below has a character to read.
    if (!anyDigit) Raise(vberr::TypeMismatch);
    double value = 0;
    // Fifteen digits stay below 2^53, so no step of the sum is rounded in a double.
    if (points == 0 && digits.size() <= 15) {
        // Whole and short, as nearly every part is: exact as it is summed.
        for (char c : digits) value = value * 10 + (c - '0');
    } else {
        // from_chars reads "." as the decimal point under any locale but refuses a leading "+", so
        // it is given the digits after the sign.
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (result.ec != std::errc()) Raise(vberr::Overflow);
    }
    return part.front() == '-' ? -value : value;
}

// The pieces of a text between delimiters: how many, and the first three.
// No allocation: a weather reply reads a date-time per line.
struct Pieces {
    // Goes on counting past the three pieces kept, so that "2024-03-05-1" gives 4 and is refused
    // as a date.
    std::size_t count = 0;
    // Views into the text that was split, valid only as long as that text.
    std::string_view piece[3];
};
Pieces Split(std::string_view text, char delimiter) {
    Pieces parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = text.find(delimiter, start);
        if (parts.count < 3) parts.piece[parts.count] = text.substr(start, p == std::string_view::npos ? p : p - start);
        ++parts.count;
        if (p == std::string_view::npos) return parts;
        start = p + 1;
    }
}

// Written as a negated test so that NaN, which fails both comparisons, raises too. The upper bound
// lies one day past MaxDateSerial, which lets every time on the last day through.
void CheckDateRange(double serial) {
    if (!(serial >= MinDateSerial && serial < MaxDateSerial + 1.0)) Raise(vberr::Overflow);
}

// Accepts the long and short names of the current profile (counted from 0) and those WeekdayName
// gives (counted from 1), in any case.
bool IsWeekdayName(std::string_view word) {
    const LocaleProfile& locale = Locale();
    for (std::size_t d = 0; d < 7; ++d) {
        if (EqualNoCase(word, locale.dayLong[d]) || EqualNoCase(word, locale.dayShort[d])) return true;
    }
    for (int d = 1; d <= 7; ++d) {
        if (EqualNoCase(word, WeekdayName(d, false)) || EqualNoCase(word, WeekdayName(d, true))) return true;
    }
    return false;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "yyyy-mm-ddThh:mm" or "yyyy-mm-ddThh:mm:ss", as nearly every reply writes
// its times: read straight off their places, a weather reply has one a line.
// Any other shape is read piece by piece.
bool ReadPlainIso(std::string_view t, int (&parts)[6]) {
    // A "0" stands for any digit and the other characters for themselves; a text of 16 characters
    // is held against the first 16 places. Only the shape is checked: a month of 13 passes and is
    // left to DateSerial.
    static constexpr std::string_view kShape = "0000-00-00T00:00:00";
    if (t.size() != 16 && t.size() != kShape.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (kShape[i] == '0' ? t[i] < '0' || t[i] > '9' : t[i] != kShape[i]) return false;
    }
    const auto number = [t](std::size_t at, std::size_t width) {
        int n = 0;
        for (std::size_t i = at; i < at + width; ++i) n = n * 10 + (t[i] - '0');
        return n;
    };
    parts[0] = number(0, 4);
    parts[1] = number(5, 2);
    parts[2] = number(8, 2);
    parts[3] = number(11, 2);
    parts[4] = number(14, 2);
    parts[5] = t.size() > 16 ? number(17, 2) : 0;
    return true;
}

}  // namespace

double HHMMS2HMS(const Variant& value, int& hours, int& minutes, int& seconds) {
    const std::string text = value.ToText();
    for (;;) {
        try {
            const std::size_t length = value.Length();
            // "0930" is cut into 09 and 30. An empty value takes neither branch, so the caller's
            // own numbers go to TimeSerial.
            if (length == 4 || length == 6) {
                hours = Field(text, 0, 2);
                minutes = Field(text, 2, 2);
                seconds = length == 6 ? Field(text, 4, 2) : 0;
            } else if (length > 0) {
                // Other lengths count as hhmm without seconds: "930" gives 930 / 100 = 9 hours and
                // 930 % 100 = 30 minutes.
                const std::int32_t n = CLng(CDbl(value));
                hours = CInt(n / 100);
                minutes = n % 100;
                seconds = 0;
            }
            return TimeSerial(hours, minutes, seconds);
        } catch (...) {
            if (!TamsorErrorReport("HHMMS2HMS:" + text)) return 0;
        }
    }
}

double YYYYMMDD2YMD(const Variant& value, int& year, int& month, int& day) {
    const std::string text = value.ToText();
    for (;;) {
        try {
            // The fields are handed back as read, before any carry: "20100231" leaves month 2 and
            // day 31 with the caller although the result is 3 March.
            if (value.Length() == 8) {
                year = Field(text, 0, 4);
                month = Field(text, 4, 2);
                day = Field(text, 6, 2);
            }
            return DateSerial(year, month, day);
        } catch (...) {
            if (!TamsorErrorReport("YYYYMMDD2YMD:" + text)) return 0;
        }
    }
}

double DateValue(const Variant& value) {
    for (;;) {
        try {
            // A date-time value is taken as it is, not through its text.
            if (value.IsDate()) {
                CheckDateRange(value.Number());
                // Before day 0 the fraction still counts the time of day forwards, so -1.25
                // belongs to day -1: trunc gives that, floor would give -2.
                return std::trunc(value.Number());
            }
            const std::string text = value.ToText();
            // As DateTimeValue: a date shown under another language is that day.
            if (const std::optional<double> date = ReadDateTimeInAnyLanguage(text)) return std::trunc(*date);
            return DateValueText(text);
        } catch (...) {
            if (!TamsorErrorReport("DateValue:" + value.ToText())) return 0;
        }
    }
}

// Has no retry loop: an unreadable text is shown and traced once. A 0 may therefore mean an empty
// value as well as a failed reading.
double DateTimeValue(const Variant& value) {
    if (value.IsNull() || value.IsEmpty() || value.Length() == 0) return 0;
    if (value.IsDate()) return value.Number();
    const std::string text = value.ToText();
    // A date the program showed under another language (a folder shared by
    // two computers, a file written under French) is still the same day.
    if (const std::optional<double> date = ReadDateTimeInAnyLanguage(text)) return *date;
    ShowAndTrace("Date+Time Error with: " + text, true, false);
    return 0;
}

bool GetDateTimeValue(std::string& text) {
    if (text.empty()) return false;
    for (;;) {
        try {
            const double time = TimeValueText(text);
            // The same text is read twice, for its time and for its date, and replaced only when
            // both are worked out. Noon on 5 March 2024 becomes the text of 45356.5.
            text = NumberText(time + DateValue(Variant(text)));
            return true;
        } catch (...) {
            if (!TamsorErrorReport("GetDateTimeValue:" + text)) return false;
        }
    }
}

double ParseTimeValue(const Variant& value) {
    std::string text = value.ToText();
    const std::size_t bracket = text.find('[');
    // A "[" as the very first character stays, since dropping from there would leave nothing to
    // read.
    if (bracket != std::string::npos && bracket > 0) text.erase(bracket);
    for (;;) {
        try {
            const std::size_t colon = text.find(':');
            // Without a colon the number means hours: "1.5" gives 1.5 / 24 = 0.0625 days.
            if (colon == std::string::npos) return Val(text) / 24.0;
            std::string_view rest = text;
            double sign = 1;
            // The text holds a colon here, so front() has a character. The sign comes off first so
            // that it applies to the whole sum of days and time.
            if (rest.front() == '-') {
                rest.remove_prefix(1);
                sign = -1;
            }
            // Looked for again because taking off the sign moves the colon by one place.
            const std::size_t c = rest.find(':');
            const std::int32_t hours = CLng(Val(rest.substr(0, c)));
            // Hours past 23 are split into days and a time of day: "27:15" gives 27 / 24 = 1 day
            // and "3:15", together about 1.1354.
            if (hours > 23) {
                const std::string rebuilt = std::to_string(hours % 24) + std::string(rest.substr(c));
                return sign * (hours / 24 + TimeValueText(rebuilt));
            }
            return sign * TimeValueText(rest);
        } catch (...) {
            if (!TamsorErrorReport("TimeValue error with: " + text)) return 0;
        }
    }
}

// Checks the whole shape before any reading, so that a half-typed entry is refused without an
// error box; a text refused for its shape leaves days unchanged.
bool ReadTimeSpan(std::string_view text, double& days) {
    std::string t = Trim(text, blanks::kSpaceTab);
    if (t.empty()) return false;
    std::string_view body = t;
    if (body.front() == '-') body.remove_prefix(1);
    const auto colon = body.find(':');
    if (colon == std::string_view::npos) {
        // A plain number of hours: digits with at most one point.
        const auto point = body.find('.');
        const std::string_view whole = body.substr(0, point);
        const std::string_view part = point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);
        // Lets "5", "5." and ".5" through, but not "." or a lone "-".
        if (!(AllDigitsText(whole) || (whole.empty() && !part.empty()))) return false;
        if (point != std::string_view::npos && !part.empty() && !AllDigitsText(part)) return false;
        if (whole.size() > 6 || part.size() > 9) return false;
    } else {
        const std::string_view hours = body.substr(0, colon);
        const std::string_view minutes = body.substr(colon + 1);
        // The length test comes before atoi, which so sees two digits at most. One digit will do:
        // "1:5" is an hour and five minutes.
        if (!AllDigitsText(hours) || !AllDigitsText(minutes) || minutes.size() > 2 ||
            std::atoi(std::string(minutes).c_str()) > 59) {
            return false;
        }
        if (hours.size() > 6) return false;
        // Worked out from the checked digits: the time reader refuses a
        // padded hour such as "003:0" with an error box.
        const double span =
            (std::atof(std::string(hours).c_str()) + std::atof(std::string(minutes).c_str()) / 60.0) / 24.0;
        // A body shorter than t means that a minus was taken off. "-26:30" gives -(26 + 0.5) / 24,
        // about -1.104.
        days = body.size() < t.size() ? -span : span;
        return std::isfinite(days);
    }
    // Only plain hours get here, so ParseTimeValue takes its route without a colon; t still
    // carries the sign.
    days = ParseTimeValue(Variant(t));
    return std::isfinite(days);
}

double ISO8601ToDate(std::string_view text, std::string_view caller) {
    // Kept as a lambda so that the text is put together only when a line is really traced.
    const auto head = [caller] { return "ISO8601ToDate():CalledBy=" + std::string(caller) + " :datetime="; };
    if (TraceAdmits(TraceGeneral, TraceDetail1)) TamsorTrace(head() + std::string(text), TraceDetail1, TraceGeneral);
    for (;;) {
        try {
            // Both are set afresh in each round, so a retry starts from the full text and does not
            // add the offset twice.
            std::string_view t = text;
            double offset = 0;
            if (!t.empty() && t.back() == 'Z') {
                t.remove_suffix(1);
                // With an offset of 60 minutes east, "2024-03-05T12:00Z" gains 60 / 1440 of a day
                // and becomes 13:00.
                offset = GetTimeZoneOffset();
            }
            if (int p[6]; ReadPlainIso(t, p))
                return DateSerial(p[0], p[1], p[2]) + TimeSerial(p[3], p[4], p[5]) + offset;
            std::string error;
            const std::size_t tPos = t.find('T');
            Pieces dateParts;
            Pieces timeParts;
            // A "T" in the first place has no date before it and counts as missing.
            if (tPos == std::string_view::npos || tPos == 0) {
                error = "no 'T'";
            } else {
                dateParts = Split(t.substr(0, tPos), '-');
                timeParts = Split(t.substr(tPos + 1), ':');
                // The date needs exactly three pieces, the time at least two; time pieces after
                // the third are ignored.
                if (dateParts.count != 3) {
                    error = "date" + std::string(t.substr(0, tPos));
                } else if (timeParts.count < 2) {
                    error = "time=" + std::string(t.substr(tPos + 1));
                }
            }
            if (!error.empty()) {
                // A wrong shape is traced here and ends at once, while a piece that is no number
                // raises in IsoNumber and goes through the catch below.
                TamsorTrace(head() + std::string(t) + " :error=" + error, TraceError, TraceGeneral);
                return 0;
            }
            const int year = CInt(IsoNumber(dateParts.piece[0]));
            const int month = CInt(IsoNumber(dateParts.piece[1]));
            const int day = CInt(IsoNumber(dateParts.piece[2]));
            const int hour = CInt(IsoNumber(timeParts.piece[0]));
            const int minute = CInt(IsoNumber(timeParts.piece[1]));
            // A fraction is rounded to whole seconds: "07.6" gives 8. A zone such as "+01:00" is
            // not read: in "12:00:00+01:00" the third piece is "00+01", which raises.
            const int second = timeParts.count > 2 ? CInt(IsoNumber(timeParts.piece[2])) : 0;
            return DateSerial(year, month, day) + TimeSerial(hour, minute, second) + offset;
        } catch (...) {
            if (!TamsorErrorReport("ISO8601ToDate()")) return 0;
        }
    }
}

double GetTimeZoneOffset() {
    for (;;) {
        try {
            // A day has 1440 minutes. The override comes first, so the system clock is not asked
            // while one is set.
            if (g_offsetOverride) return *g_offsetOverride / 1440.0;
            // The C library's offset already includes daylight time when it is
            // in force, as the bias and daylight bias did together.
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
                Raise(vberr::Internal, "The time zone could not be read");
            }
            // tm_gmtoff counts seconds east of UTC: 3600 gives 3600 / 86400, an hour as part of a
            // day.
            return static_cast<double>(local.tm_gmtoff) / 86400.0;
        } catch (...) {
            if (!TamsorErrorReport("GetTimeZoneOffset()")) return 0;
        }
    }
}

// Holds for the whole process until it is set again, so a test that sets it must also clear it.
void SetTimeZoneOffsetOverride(std::optional<int> minutesEast) { g_offsetOverride = minutesEast; }

Variant AdjustDate(const Variant& value, double reference) {
    if (value.IsNull() || value.IsEmpty() || value.Length() == 0) return Variant::Null();
    for (;;) {
        try {
            double d = 0;
            // Asked before IsNumeric, so that a date goes through DateValue and loses its time,
            // while a plain number keeps its fraction.
            if (IsDate(value)) {
                d = DateValue(value);
            } else if (IsNumeric(value)) {
                d = CDbl(value);
                if (d < kJan1980) return Variant::Null();
            } else {
                return Variant::Null();
            }
            // The first loop steps back until the date is not after the reference, the second
            // forward until it is not before it. 5 March 2024 with a reference of 1 October 2020
            // goes back to 5 March 2020, then on to 5 March 2021.
            if (reference > kJan1980 && d != reference) {
                // Stepping works on dates in the platform's range only.
                CheckDateRange(d);
                CheckDateRange(reference);
                while (d > reference) d = DateAdd("yyyy", -1, d);
                while (d < reference) d = DateAdd("yyyy", 1, d);
            }
            return Variant(d);
        } catch (...) {
            // A failed move gives Empty, which a caller can tell from the Null for a value that
            // was no date.
            if (!TamsorErrorReport("AdjustDate:" + value.ToText())) return Variant();
        }
    }
}

void StripDayOfWeek(std::string& text) {
    auto isParting = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    // At the start: the name, a "." after it, then blanks and commas.
    std::size_t start = 0;
    while (start < text.size() && isParting(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && IsLetter(text[end])) ++end;
    // The whole run of letters must be a name, so "Tuesdays" stays. Without a match the leading
    // blanks stay as well.
    if (end > start && IsWeekdayName(std::string_view(text).substr(start, end - start))) {
        if (end < text.size() && text[end] == '.') ++end;
        while (end < text.size() && isParting(text[end])) ++end;
        text.erase(0, end);
    }
    // At the end: blanks and commas, the name, a "." after it.
    end = text.size();
    while (end > 0 && (isParting(text[end - 1]))) --end;
    // The "." is left out of the comparison but still goes with the name, because the erase below
    // runs to the end of the text.
    std::size_t nameEnd = end;
    if (nameEnd > 0 && text[nameEnd - 1] == '.') --nameEnd;
    start = nameEnd;
    while (start > 0 && IsLetter(text[start - 1])) --start;
    // For "5/3 Tue" the name starts at 4, the blank before it moves start to 3, and "5/3" is left.
    if (start < nameEnd && IsWeekdayName(std::string_view(text).substr(start, nameEnd - start))) {
        while (start > 0 && isParting(text[start - 1])) --start;
        text.erase(start);
    }
}

}  // namespace terva
