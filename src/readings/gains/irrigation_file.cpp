/*
 * Turns lines of irrigation files into records and records back into lines, in four layouts.
 * Reading splits a line into fields, picks key, date and amount by layout, and may translate the
 * key into a site number through a lookup that InitialiseLookup has to set up first. Date and
 * amount stay texts in the record; Gulf and Motorola lines carry the date in parts, which are
 * joined into one text on reading and split again on writing. The functions keep no state of their
 * own between calls: a bad line is answered through the result, not by an exception for its date.
 */
#include "readings/gains/irrigation_file.h"

#include <cmath>
#include <limits>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "lookups/lookup_text.h"

namespace terva {

namespace {

constexpr const char* kModule = "PostGains";

void Trace(int type, std::string_view text) { ProcedureTraceL(TracePost, kModule, type, text); }

// A text as the platform's conversion to a 32-bit whole number reads it.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
    // Text that is no number is turned away before parsing, and the range is tested before the
    // cast, because casting a double that does not fit 32 bits is undefined. A fraction does not
    // fail: 12.5 rounds to the even 12, 13.5 to 14.
    if (!IsNumericText(text)) return std::nullopt;
    const std::optional<double> value = ParseLocaleNumber(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const double rounded = RoundHalfEven(*value);
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

// A date part: the leading number, rounded, within 16 bits.
std::optional<int> DatePart(std::string_view text) {
    const double rounded = RoundHalfEven(NumberOrZero(text));
    if (rounded < -32768 || rounded > 32767) return std::nullopt;
    return static_cast<int>(rounded);
}

}  // namespace

std::string IrrigationLayoutCaption(int layout) {
    switch (layout) {
        case LayoutSeasonSite: return "Season, Site, Date, Amount";
        case LayoutSite: return "Site, Date, Amount";
        case LayoutGulf: return "Gulf (Block,Valve, y, m, d, h, m, Amount )";
        case LayoutMotorola: return "Motorola (Valve, y, m, d, h, m, Amount )";
        default: return {};
    }
}

// The text carries no line end, unlike the lines IrrigationLine gives. An unknown layout gives an
// empty text.
std::string IrrigationFileHeader(int layout) {
    switch (layout) {
        case LayoutSeasonSite: return "Season, Site, DateTime, Amount";
        case LayoutSite: return "Site, DateTime, Amount";
        case LayoutGulf: return "Valve, Block, Year, Month, Day, Hour, Minute, Amount";
        case LayoutMotorola: return "Valve, Year, Month, Day, Hour, Minute, Amount";
        default: return {};
    }
}

// Without translation the lookup is left untouched. The block and valve columns are set as a
// double key after a successful Create, for the pairs InputIrrigationRecord looks up.
bool InitialiseLookup(CLookupText& lookup, const IrrigationLookupOptions& options) {
    if (!options.changeID) return true;
    bool ok = lookup.Create(options.file, options.columnBlock, options.columnSite, 0, options.fieldNames ? 1 : 0);
    if (ok && options.both) lookup.SetDouble(options.columnBlock, options.columnValve);
    Trace(TraceDetail1, "/InitialiseLookup():ok=" + TrueFalse(ok));
    return ok;
}

LineResult InputIrrigationRecord(std::string_view line, int layout, std::int32_t postSeason, CLookupText* lookup,
                                 const IrrigationLookupOptions& options, IrrigationRecord& record) {
    // The status starts as Bad and the site as -99, so an early return has just its reason to fill
    // in, and the record keeps nothing of the line read before.
    LineResult result;
    record = IrrigationRecord{};
    record.site = kSiteNotFound;
    Trace(TraceDetail2, "InputIrrigationRecord():FileFormat=" + std::to_string(layout));
    if (line.size() > kMaxIrrigationLine) {
        result.why = "a line longer than " + std::to_string(kMaxIrrigationLine) + " characters";
        return result;
    }
    // Room for every field the line can hold: splitting on blanks does not
    // grow the array, and a quote starts a field of its own.
    std::size_t room = 3;
    // For "12,3/4/2024 08:30,5" two commas and one blank add 3 to the starting 3, giving room for
    // 6.
    for (char c : line) room += (c == ' ' || c == '\t' || c == ',' || c == '~' || c == '"') ? 1 : 0;
    FieldArray fields(room);
    int count = 0;
    ParseLine(line, fields, count);
    auto field = [&](int n) -> std::string_view {
        // Fields count from 1. A field the line does not have reads as empty text, so a short line
        // needs no test of its own before each access.
        return n >= 1 && n <= count ? std::string_view(fields[static_cast<std::size_t>(n)]) : std::string_view();
    };

    std::string key;
    std::string second;
    if (layout == LayoutSeasonSite) {
        const double season = RoundHalfEven(NumberOrZero(field(1)));
        // The limit is the same on both sides of zero, so -2147483648 is refused although it would
        // fit. The test has to come before the cast below.
        if (std::fabs(season) > std::numeric_limits<std::int32_t>::max()) {
            result.why = "a season that is no 32-bit number";
            return result;
        }
        record.season = static_cast<std::int32_t>(season);
        key = field(2);
        record.dateTime = field(3);
        record.amount = field(4);
    } else if (layout == LayoutSite) {
        record.season = postSeason;
        key = field(1);
        record.dateTime = field(2);
        record.amount = field(3);
    } else {
        // Gulf lines have two key fields, so their date parts are fields 3 to 7 and the amount
        // field 8. Motorola lines have one key: parts 2 to 6, amount 7.
        const int first = layout == LayoutGulf ? 3 : 2;
        key = field(1);
        if (layout == LayoutGulf) second = field(2);
        int parts[5];
        for (int i = 0; i < 5; ++i) {
            const std::optional<int> part = DatePart(field(first + i));
            if (!part) {
                result.why = "a date part outside 16 bits";
                return result;
            }
            parts[i] = *part;
        }
        record.amount = field(first + 5);
        record.season = postSeason;
        try {
            // Anything thrown while the date is built or formatted makes this one line Bad, so a
            // caller can go on with the next line.
            const double when = DateSerial(parts[0], parts[1], parts[2]) + TimeSerial(parts[3], parts[4], 0);
            // For 4 March 2024, five past eight, Gulf gives "4/3/2024 08:05" and Motorola
            // "4/3/2024 8:05".
            record.dateTime = FormatDateTime(when, layout == LayoutGulf ? "d/m/yyyy hh:mm" : "d/m/yyyy h:mm");
        } catch (...) {
            result.why = "a date outside the calendar";
            return result;
        }
    }
    Trace(TraceDetail2, "block=" + key + ":valve=" + second + ":Irri.Amount=" + record.amount +
                            ":Irri.Year=" + std::to_string(record.season) + ":Irri.Date=" + record.dateTime);

    bool read = false;
    std::string site = key;
    // When translation is chosen but the lookup pointer is null, the key itself is taken as the
    // site number, just as without translation.
    if (options.changeID && lookup) {
        Variant out;
        read = options.both ? lookup->LookupDouble(Variant(key), Variant(second), out, options.logFailures)
                            : lookup->LookUp(Variant(key), out, options.logFailures);
        if (read) {
            site = out.ToText();
            // This belongs to the row just matched, so it has to follow a successful lookup. The
            // factor is handed back and not applied: the amount stays as the line gave it.
            const Variant factor = lookup->LookupAlso(options.columnFactor);
            if (options.columnFactor > 0 && IsNumeric(factor)) result.factor = NumberOrZero(factor);
        }
        Trace(TraceDetail2, "changed:site=" + (read ? site : std::to_string(kSiteNotFound)));
    } else {
        read = true;
        Trace(TraceDetail2, "no change:site=" + site);
    }
    record.amount = TrimLeft(record.amount);
    record.dateTime = TrimLeft(record.dateTime);
    if (read) {
        // A key found in the lookup can still end as Bad: a row answering "A7" gives no whole
        // number, and the site stays -99. NotFound is kept for keys without a row.
        const std::optional<std::int32_t> number = WholeNumber(site);
        if (number) {
            record.site = *number;
            result.status = LineRead::Read;
        } else {
            result.why = "a site number '" + site + "' that is no whole number";
        }
    } else {
        result.status = LineRead::NotFound;
    }
    if (result.status != LineRead::Read) Trace(TraceError, "InputIrrigationRecord():line=" + std::string(line));
    Trace(TraceDetail2, std::string("/InputIrrigationRecord():ok=") + TrueFalse(result.status == LineRead::Read));
    return result;
}

std::string PrintNumber(long long value) {
    // 12 becomes " 12 " and -99 becomes "-99 ".
    return (value < 0 ? "-" + std::to_string(-value) : " " + std::to_string(value)) + " ";
}

std::optional<std::string> IrrigationLine(const IrrigationRecord& record, int layout, std::string_view delimiter) {
    const std::string d(delimiter);
    std::string line;
    switch (layout) {
        case LayoutSeasonSite:
            line = PrintNumber(record.season) + d + PrintNumber(record.site) + d + record.dateTime + d + record.amount;
            break;
        case LayoutSite: line = PrintNumber(record.site) + d + record.dateTime + d + record.amount; break;
        // Every layout number other than the two above lands here, not just Gulf and Motorola.
        // Seconds in the date text are dropped, as these layouts have no column for them.
        default: {
            const std::optional<double> when = ReadDateTimeInAnyLanguage(record.dateTime);
            if (!when) return std::nullopt;
            CivilDate date;
            ClockTime time;
            SplitDateTime(*when, date, time);
            line = PrintNumber(record.site);
            if (layout == LayoutGulf) line += ",";
            // With a comma as delimiter, site 12 on 4 March 2024 at 8:05 with amount 5 gives the
            // Motorola line " 12 , 2024 , 3 , 4 , 8 , 5 ,5".
            line += d + PrintNumber(date.year) + d + PrintNumber(date.month) + d + PrintNumber(date.day) + d +
                    PrintNumber(time.hour) + d + PrintNumber(time.minute) + d + record.amount;
            break;
        }
    }
    return line + "\r\n";
}

std::string RejectLine(int layout, std::int32_t season, std::int32_t site, std::string_view dateText,
                       std::string_view amountText) {
    std::string line;
    // The season is written bare but the site in print form, so season 2024 and site 12 start the
    // line as "2024, 12 ,". Commas are used whatever delimiter the irrigation file has.
    if (layout == LayoutSeasonSite) line = std::to_string(season) + ",";
    return line + PrintNumber(site) + "," + std::string(dateText) + "," + std::string(amountText) + "\r\n";
}

std::string RejectHeader(double now) {
    return "Rejected data on: " + FormatDateTime(now, "dd mmm yyyy HH:MM") + "\r\n";
}

LayoutPresets FileFormatPresets(int layout) {
    // The values follow the member order of LayoutPresets, so reordering that struct changes their
    // meaning here. Both controller layouts turn translation on, Gulf by block and valve, Motorola
    // by one key; other layouts turn it off and leave the units as chosen.
    switch (layout) {
        case LayoutGulf: return {true, true, true, true, "0", 1};
        case LayoutMotorola: return {true, false, true, true, "1", 1};
        default: return {false, false, false, false, "1", std::nullopt};
    }
}

std::string SafeFileStem(std::string_view name) {
    std::string stem;
    for (char c : name) {
        // Without the unsigned cast, bytes of accented letters would be negative where char is
        // signed, count as below 32 and be dropped.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || u == 127) {
            continue;
        }
        stem += c;
    }
    // Leading dots would make a hidden file or a way up.
    while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(stem.begin());
    // Characters are dropped, not replaced, so different names can share a stem: "a/b" and "ab"
    // both give "ab". "../North: 1" becomes "North 1", and a name with nothing left, such as "..",
    // becomes "GROUP".
    return stem.empty() ? "GROUP" : stem;
}

}  // namespace terva
