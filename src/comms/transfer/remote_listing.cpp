/*
 * Turns the text of a directory listing into entries and sorts them with folders first.
 * ParseListing cuts the text into lines, ParseListLine chooses the Unix or the DOS reader by the
 * first character, and both readers end in Finish, which checks the name and fills the size text.
 * A line that its reader does not accept, such as "total 12", is left out without an error. The
 * readers work on views into the caller's text; the strings of a finished entry are its own.
 */
#include "comms/transfer/remote_listing.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "base/text/case_text.h"

#include "base/text/trim_text.h"
namespace terva {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Splits off the next run of non-blanks; rest keeps what follows it.
std::string_view NextToken(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t')) ++start;
    std::size_t end = start;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    const std::string_view token = rest.substr(start, end - start);
    // The blanks after the token stay in rest, so what remains after the last column can be taken
    // whole as a name such as "my file.txt".
    rest.remove_prefix(end);
    return token;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A count of digits that fits, or -1.
long long Number(std::string_view text, long long limit) {
    // Any 18 digits fit a signed 64-bit value, so the loop below cannot overflow and the limit can
    // be tested afterwards.
    if (!AllDigits(text) || text.size() > 18) return -1;
    long long value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value <= limit ? value : -1;
}

int MonthNumber(std::string_view token) {
    // Only the first three letters count, in any case: "jun" and "June" both give 6. 0 means no
    // month.
    if (token.size() < 3) return 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (EqualNoCase(token.substr(0, 3), kMonths[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

// "HH:MM" as hour and minute.
bool ClockTime(std::string_view text, int& hour, int& minute) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const long long h = Number(text.substr(0, colon), 23);
    // Takes at most two characters after the colon, so "10:30AM" and "10:30:15" both give minute
    // 30. The outputs are written only on success, which lets a caller try again with another
    // text.
    const long long m = Number(text.substr(colon + 1, 2), 59);
    if (h < 0 || m < 0) return false;
    hour = static_cast<int>(h);
    minute = static_cast<int>(m);
    return true;
}

std::string DateText(int day, int month, int year, int hour, int minute) {
    char text[48];
    // month has to be 1 to 12, as it indexes the table. Passing data() to %s works because each
    // view covers a whole literal, which ends in a zero byte.
    std::snprintf(text, sizeof text, "%d %s %d %02d:%02d", day, kMonths[static_cast<std::size_t>(month - 1)].data(),
                  year, hour, minute);
    return text;
}

bool Finish(std::string_view name, RemoteEntry& entry) {
    // The explicit length 3 brings the zero byte into the set; without it the literal would end
    // before that byte.
    if (name.empty() || name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    entry.Name = std::string(name);
    // Size has to be set before this call, since the text is made from it here.
    entry.SizeText = SizeWithSeparators(entry.Size);
    return true;
}

// drwxr-xr-x 2 owner group 4096 Jan 31 12:00 name, or ... Jan 31  2024 name;
// the group may be missing, so the date is found by its month.
bool UnixLine(std::string_view line, const ListingClock& clock, RemoteEntry& entry) {
    std::string_view rest = line;
    const std::string_view mode = NextToken(rest);
    // The mode column is a type letter and nine permission characters, so a shorter first word
    // marks a line that is no entry.
    if (mode.size() < 10 || std::string_view("-dlcbps").find(mode[0]) == std::string_view::npos) return false;
    std::string_view previous;
    // After the mode, the month is the fifth word when owner and group are both there and the
    // fourth without the group; the bound stops the search from running far into a name.
    for (int guard = 0; guard < 6; ++guard) {
        const std::string_view token = NextToken(rest);
        if (token.empty()) return false;
        const int month = MonthNumber(token);
        if (month > 0 && token.size() == 3) {
            // Reads ahead on a copy, so that a false match costs nothing. With an owner called
            // "may" in "2 may staff 4096 Jan 31", the next word "staff" is no day, and the search
            // goes on from there to "Jan".
            std::string_view after = rest;
            const long long day = Number(NextToken(after), 31);
            const std::string_view when = NextToken(after);
            const long long size = Number(previous, INT64_MAX);
            if (day < 1 || size < 0) {
                previous = token;
                continue;
            }
            int year = 0;
            int hour = 0;
            int minute = 0;
            if (ClockTime(when, hour, minute)) {
                // A time stands for a date in the last six months.
                year = month > clock.month ? clock.year - 1 : clock.year;
            } else {
                const long long y = Number(when, 9999);
                if (y < 1900) return false;
                year = static_cast<int>(y);
            }
            entry = RemoteEntry{};
            entry.Size = size;
            entry.IsFolder = mode[0] == 'd' ? 1 : 0;
            entry.Modified = DateText(static_cast<int>(day), month, year, hour, minute);
            std::string_view name = TrimLeftView(after, blanks::kSpaceTab);
            // A link shows as "name -> target".
            if (mode[0] == 'l') {
                // Cuts at the first arrow: "current -> releases/7" gives the name "current".
                const std::size_t arrow = name.find(" -> ");
                if (arrow != std::string_view::npos) name = name.substr(0, arrow);
            }
            return Finish(name, entry);
        }
        previous = token;
    }
    return false;
}

// 01-31-24  10:30AM       <DIR>          name, or the size in place of <DIR>.
bool DosLine(std::string_view line, RemoteEntry& entry) {
    std::string_view rest = line;
    const std::string_view date = NextToken(rest);
    const std::string_view time = NextToken(rest);
    const std::string_view kind = NextToken(rest);
    // The length is tested first, because the indexes 2 and 5 are valid only in a date of at least
    // 8 characters.
    if (date.size() < 8 || (date[2] != '-' && date[2] != '/') || date[5] != date[2]) return false;
    const long long month = Number(date.substr(0, 2), 12);
    const long long day = Number(date.substr(3, 2), 31);
    long long year = Number(date.substr(6), 9999);
    if (month < 1 || day < 1 || year < 0) return false;
    // An 8-character date has a two-digit year: 24 becomes 2024 and 99 becomes 1999. A longer one
    // such as 01-31-2024 keeps its year as read.
    if (date.size() == 8) year += year < 70 ? 2000 : 1900;
    int hour = 0;
    int minute = 0;
    // "10:30AM" already passes the first try. The second, without the last two characters, serves
    // a time like "9:5AM", where "5A" is no number.
    if (!ClockTime(time, hour, minute) &&
        !(time.size() >= 6 && ClockTime(time.substr(0, time.size() - 2), hour, minute)))
        return false;
    if (time.size() >= 2) {
        const std::string_view half = time.substr(time.size() - 2);
        // 01:05PM becomes 13:05, 12:30PM stays as it is and 12:30AM becomes 00:30. A time without
        // a suffix is taken as a 24-hour time.
        if (EqualNoCase(half, "PM") && hour < 12) hour += 12;
        if (EqualNoCase(half, "AM") && hour == 12) hour = 0;
    }
    entry = RemoteEntry{};
    if (EqualNoCase(kind, "<DIR>")) {
        entry.IsFolder = 1;
    } else {
        const long long size = Number(kind, INT64_MAX);
        if (size < 0) return false;
        entry.Size = size;
    }
    entry.Modified = DateText(static_cast<int>(day), static_cast<int>(month), static_cast<int>(year), hour, minute);
    return Finish(TrimLeftView(rest, blanks::kSpaceTab), entry);
}

}  // namespace

std::string SizeWithSeparators(std::int64_t size) {
    // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does not fit
    // the signed type.
    const std::uint64_t magnitude = size < 0 ? 0 - static_cast<std::uint64_t>(size) : static_cast<std::uint64_t>(size);
    const std::string digits = std::to_string(magnitude);
    std::string out = size < 0 ? "-" : "";
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 has 7
        // digits, so before the second and the fifth, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// entry is meaningful only when this returns true; a reader may have filled part of it before
// giving up.
bool ParseListLine(std::string_view line, const ListingClock& clock, RemoteEntry& entry) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) return false;
    // The cast is needed because isdigit is undefined for negative char values, which names beyond
    // ASCII can produce.
    if (std::isdigit(static_cast<unsigned char>(line.front()))) return DosLine(line, entry);
    return UnixLine(line, clock, entry);
}

std::vector<RemoteEntry> ParseListing(std::string_view text, const ListingClock& clock) {
    std::vector<RemoteEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break runs to the end of the text; start then moves past the
        // size and ends the loop.
        if (end == std::string_view::npos) end = text.size();
        RemoteEntry entry;
        if (ParseListLine(text.substr(start, end - start), clock, entry)) entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

// Sorts the first count entries in place by exchanging pairs a gap apart, halving the gap down to
// 1: a count of 10 uses gaps 5, 2 and 1. A count above the size is cut to it, and below 2 nothing
// happens.
void SortRemoteEntries(std::vector<RemoteEntry>& entries, int count) {
    if (count > static_cast<int>(entries.size())) count = static_cast<int>(entries.size());
    for (int gap = count / 2; gap > 0; gap /= 2) {
        int limit = count - gap;
        int last = 0;
        do {
            last = 0;
            for (int i = 0; i < limit; ++i) {
                const int j = i + gap;
                RemoteEntry& a = entries[static_cast<std::size_t>(i)];
                RemoteEntry& b = entries[static_cast<std::size_t>(j)];
                // Folders come before files, and names are compared without case within each
                // group. Equal entries are not exchanged; otherwise the passes would never end.
                if (a.IsFolder < b.IsFolder || (a.IsFolder == b.IsFolder && CompareNoCase(a.Name, b.Name) > 0)) {
                    std::swap(a, b);
                    last = i + 1;
                }
            }
            // Pairs beyond the last exchange were already in order, so the next pass can stop
            // there. A pass without an exchange leaves last at 0 and finishes this gap.
            limit = last;
        } while (last > 0);
    }
}

}  // namespace terva
