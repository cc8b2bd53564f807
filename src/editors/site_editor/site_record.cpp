/*
 * Converts between the texts a site record stores and the values its boxes show, with the checks
 * and sums that go with them. Zones, depths and key rows are lists joined by "~" in which an
 * item's place is its row, so parsers and writers keep a place for empty or unusable items.
 * Options are one letter each, counted from 1. The functions work on their arguments alone and
 * need no order of calls.
 */
#include "editors/site_editor/site_record.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "base/dates/date_helpers.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/vb/vb_number.h"
#include "editors/site_editor/associated_text.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/keydata_items.h"

namespace terva::site_editor {

double ValueOf(const Variant& value) {
    if (value.IsNumber() || value.IsDate()) return std::isfinite(value.Number()) ? value.Number() : 0;
    return NumberOrZero(value);
}

namespace {

// The lists are read alike under every language: "." is the mark, and a ","
// that a save under a decimal comma once wrote reads as one too (the lists
// hold no thousands separator).
std::string WithDecimalPoint(std::string item) {
    for (char& c : item) {
        if (c == ',') c = '.';
    }
    return item;
}

std::string StoredNumberText(double value) {
    char buffer[64];
    return std::string(PlainNumberText(value, buffer));
}

}  // namespace

std::vector<ZoneRange> ParseZones(std::string_view text) {
    std::vector<ZoneRange> zones;
    for (const std::string& item : SplitList(text)) {
        ZoneRange zone;
        double top = 0, bottom = 0;
        // An unreadable item keeps the default range instead of being skipped, so that later zones
        // stay in their own boxes.
        if (ParseDepthRange(WithDecimalPoint(item), top, bottom, false)) {
            zone.top = top;
            zone.bottom = bottom;
        }
        zones.push_back(zone);
    }
    return zones;
}

// Boxes 0 to 2 hold the tops and 3 to 5 the bottoms: 0, 30, 60 with 30, 60, 90 gives
// "0-30~30-60~60-90".
std::string ZonesText(const std::array<Variant, 6>& boxes) {
    std::string text;
    for (int k = 0; k < kMaxZones; ++k) {
        if (k) text += '~';
        text += StoredNumberText(ValueOf(boxes[k])) + "-" + StoredNumberText(ValueOf(boxes[k + 3]));
    }
    return text;
}

std::vector<Variant> ParseDepths(std::string_view text) {
    std::vector<Variant> depths;
    for (const std::string& item : SplitList(text)) {
        const double value = Val(WithDecimalPoint(item));
        // Zero, negative or unreadable depths become Null rather than being dropped, so "10~0~30"
        // keeps 30 in third place.
        depths.push_back(value > 0 ? Variant(value) : Variant::Null());
    }
    return depths;
}

std::string DepthsText(const std::array<Variant, kMaxDepths>& depths) {
    std::string text;
    for (int k = 0; k < kMaxDepths; ++k) {
        if (k) text += '~';
        const Variant& depth = depths[k];
        // The mark is already written, so an empty depth leaves its place open: 10, empty, 30
        // starts "10~~30".
        if (depth.IsNull() || depth.IsEmpty()) continue;
        text += depth.IsNumber() ? StoredNumberText(depth.Number()) : depth.ToText();
    }
    return text;
}

std::vector<KeyRow> ParseKeys(std::string_view text) {
    std::vector<KeyRow> rows;
    for (const std::string& item : SplitList(text)) {
        KeydataItem parsed = ParseKeydataItem(item);
        rows.push_back({std::move(parsed.name), std::move(parsed.format), std::move(parsed.formula)});
    }
    return rows;
}

std::string KeysText(const std::array<KeyRow, kMaxKeys>& rows) {
    std::string text;
    for (int k = 0; k < kMaxKeys; ++k) {
        if (k) text += '~';
        text += rows[k].formula + ":" + rows[k].name + ":" + rows[k].format;
    }
    return text;
}

// An empty result means the row can be stored. ':' parts the fields and '~' the rows, so either
// one inside a part would shift what ParseKeys reads back.
std::string KeyRowProblem(int row, const KeyRow& key) {
    for (const std::string* part : {&key.name, &key.format, &key.formula}) {
        if (part->find_first_of(":~") != std::string::npos)
            return "Key " + std::to_string(row) + ": ':' and '~' cannot be used in a name, format or formula";
    }
    return {};
}

namespace {
// 'G' is character 71, which OptionAt reads as 0, so options beyond a short text count as 0.
std::string Padded(std::string options) {
    if (options.size() < 70) options.append(70 - options.size(), 'G');
    return options;
}
}  // namespace

int OptionAt(std::string_view options, int n) {
    if (n < 1) return 0;
    const std::string padded = Padded(std::string(options));
    if (static_cast<std::size_t>(n) > padded.size()) return 0;
    return static_cast<unsigned char>(padded[n - 1]) - 71;
}

// A value of 3 is written as 'J', character 74. A number past the end first lengthens the text
// with zeros; one below 1 changes nothing but the padding.
std::string WithOption(std::string options, int n, int value) {
    options = Padded(std::move(options));
    if (n < 1) return options;
    if (static_cast<std::size_t>(n) > options.size()) options.append(n - options.size(), 'G');
    options[n - 1] = static_cast<char>(value + 71);
    return options;
}

// Returns depth, pumping rate and delivery rate, in that order. Area 10, time 2 and volume 4800
// give 4800/100 = 48, 4800/48 = 100 and 48/48 = 1. Time and area are divisors, so zeros are caught
// first; if both are 0, Time is named.
Quantities IrrigationQuantities(double area, double time, double volume, bool spaced) {
    const std::string is = spaced ? " = 0" : "=0";
    if (time == 0) return {"Time" + is, "Time" + is, "Time" + is};
    if (area == 0) return {"Area" + is, "Area" + is, "Area" + is};
    const double pumping = volume / (time * 24);
    const double depth = volume / (area * 10);
    const double delivery = depth / (time * 24);
    return {FormatTimeOrValue(Variant(depth), Variant("AMT"), true),
            FormatTimeOrValue(Variant(pumping), Variant("VOL"), true) + "/hr",
            FormatTimeOrValue(Variant(delivery), Variant("AMT"), true) + "/hr"};
}

std::string TableNameProblem(std::string_view name) {
    if (name.empty()) return "The table name is empty";
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_')
            return "Table: " + std::string(name) + " may hold only letters, digits and '_'";
    }
    static constexpr const char* kSeasonTables[] = {"SITES",     "YEARS",    "FARMS",      "CROPS",     "SCHEDULE",
                                                    "SCHDETAIL", "COMMENTS", "GROUPNAMES", "GROUPITEMS"};
    // SQLite ignores case in table names, so "sites" has to be caught as SITES.
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* table : kSeasonTables) {
        if (upper == table) return "Table: " + std::string(name) + " is one of the season's own tables";
    }
    if (upper.rfind("SQLITE_", 0) == 0) return "Table: " + std::string(name) + " is one of the database's own tables";
    return {};
}

// Entry 0 is the season start and stays. An empty date, or one for which AdjustDate gives nothing,
// keeps its value.
std::array<Variant, 9> DatesFromSeasonStart(const std::array<Variant, 9>& dates) {
    std::array<Variant, 9> moved = dates;
    const double start = ValueOf(dates[0]);
    for (int n = 1; n <= 8; ++n) {
        if (dates[n].IsNull() || dates[n].IsEmpty() || ValueOf(dates[n]) <= 0) continue;
        const Variant adjusted = AdjustDate(Variant::Date(ValueOf(dates[n])), start);
        moved[n] = adjusted.IsNull() || adjusted.IsEmpty() ? dates[n] : Variant::Date(ValueOf(adjusted));
    }
    return moved;
}

// Without a text from the crop, n = 1 is the planting date and n = 3 gives "Critical date 2:".
std::string CriticalDateCaption(int n, bool cropFound, std::string_view cropText) {
    if (cropFound && !cropText.empty()) return std::string(cropText) + ":";
    if (n == 1) return "Planting date:";
    return "Critical date " + std::to_string(n - 1) + ":";
}

// Reads the float's shortest text back as a double, so 0.1f gives 0.1 rather than 0.10000000149.
double SingleAsTyped(float value) {
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double typed = value;
    std::from_chars(buffer, end, typed);
    return typed;
}

}  // namespace terva::site_editor
