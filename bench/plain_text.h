#pragma once
// The plainest formatting the benchmarks hold the program's formats against:
// std::to_chars with thousands grouping, and d mmm yyyy dates.
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

namespace bench_plain {

// value with places decimals, the whole part grouped by threes when grouped.
inline void AppendNumber(std::string& out, double value, int places, bool grouped = true) {
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, places).ptr;
    const char* p = digits;
    if (*p == '-') out += *p++;
    const char* point = p;
    while (point < end && *point != '.') ++point;
    const auto whole = point - p;
    for (auto i = 0; i < whole; ++i) {
        if (grouped && i > 0 && (whole - i) % 3 == 0) out += ',';
        out += p[i];
    }
    out.append(point, static_cast<std::size_t>(end - point));
}

inline void AppendDate(std::string& out, double serial) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Day 25,569 is 1 Jan 1970.
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{static_cast<long long>(std::floor(serial)) - 25569}}};
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned>(date.day())).ptr);
    out += ' ';
    out += kMonths[static_cast<unsigned>(date.month()) - 1];
    out += ' ';
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(date.year())).ptr);
}

}  // namespace bench_plain
