/*
 * Converts texts and figures for display and storage: line breaks, padded hexadecimals, depth
 * ranges, figures in the user's units and coordinates. Spelling, random variation and the GPS
 * tally share one program-wide state object, and depth labels have their own store beside it.
 * ShownFigureText and StoredFigureText work as a pair around an edit, the second needing the text
 * stored before it. The GPS functions need an order: accumulate the points, read minimum, maximum
 * and the longitude average, and read the latitude average last, because that clears the tally.
 */
#include "runtime/units/text_conversions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/text/replace_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "platform/spell/spell_checker.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

ChecksState& State() { return Program().Object<ChecksState>(); }

// Degree lengths at the lower and upper latitude of each 15-degree band.
struct DegreeBand {
    double lower;
    double upper;
};
constexpr DegreeBand kDegreeBands[] = {
    {111.32, 107.551}, {107.55, 96.486}, {96.486, 78.847}, {78.847, 55.8}, {55.8, 28.902}, {28.902, 0},
};
constexpr double kKmPerDegreeAtEquator = 111.32;

void CheckGpsIndex(int index) {
    if (index < 0 || index > 1) Raise(vberr::Subscript);
}

}  // namespace

ChecksState::ChecksState() : random(std::random_device{}()) {}
ChecksState::~ChecksState() = default;

std::string CommaToSemicolon(std::string_view as_Text) { return ReplaceAll(as_Text, ",", ";"); }
std::string CRLFToBar(std::string_view as_Text) { return ReplaceAll(as_Text, "\r\n", "|"); }
std::string BarToCRLF(std::string_view as_Text) { return ReplaceAll(as_Text, "|", "\r\n"); }

std::string BarsAndNewLinesToBR(std::string_view as_Text) { return NewLinesToBR(ReplaceAll(as_Text, "|", "<br>")); }

std::string NewLinesToBR(std::string_view as_Text) {
    // The pair must go first: replacing "\r" on its own earlier would turn one Windows line end
    // into two breaks.
    std::string text = ReplaceAll(as_Text, "\r\n", "<br>");
    text = ReplaceAll(text, "\r", "<br>");
    return ReplaceAll(text, "\n", "<br>");
}

// The width is exact, not a minimum: 4660 is 1234 in hexadecimal, giving "001234" at width 6 but
// "34" at width 2. Null and Empty give zeros only, and a negative number shows its 32-bit pattern,
// so -1 at width 6 is "FFFFFF".
std::string HexPadded(const Variant& av_Value, std::int16_t ai_Width) {
    if (ai_Width < 0) Raise(vberr::InvalidCall);
    std::string digits;
    if (!av_Value.IsNull() && !av_Value.IsEmpty()) {
        const auto value = static_cast<std::uint32_t>(CLng(CDbl(av_Value)));
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::uint32_t v = value;
        do {
            digits.insert(digits.begin(), kHex[v & 15]);
            v >>= 4;
        } while (v != 0);
    }
    const auto width = static_cast<std::size_t>(ai_Width);
    std::string padded(width, '0');
    padded += digits;
    return padded.substr(padded.size() - width);
}

// Positions count from 1, and ai_Start is changed either way: to the position found, or to where
// the search stopped when 0 is returned. To look for the next match a caller must first step past
// the one found.
int FindFirstOf(int& ai_Start, std::string_view as_Text, std::string_view as_Characters) {
    if (ai_Start < 1) Raise(vberr::InvalidCall);
    const int last = static_cast<int>(as_Text.size()) - 1;
    int position = ai_Start;
    for (; position <= last; ++position) {
        if (as_Characters.find(as_Text[static_cast<std::size_t>(position - 1)]) != std::string_view::npos) {
            ai_Start = position;
            return position;
        }
    }
    ai_Start = position;
    return 0;
}

// "20-40" has its separator at position 3 and gives 20 and 40. A text without one, such as "60",
// is read as the bottom alone with the top at 0; the result is then false, but both figures are
// set.
bool ParseDepthRange(std::string_view as_Text, double& ad_Top, double& ad_Bottom, bool ab_ToStandard) {
    int start = 1;
    const int separator = FindFirstOf(start, as_Text, "-: ");
    std::string_view rest = as_Text;
    if (separator > 0) {
        ad_Top = Val(as_Text.substr(0, static_cast<std::size_t>(separator - 1)));
        rest = as_Text.substr(static_cast<std::size_t>(separator));
    } else {
        ad_Top = 0;
    }
    ad_Bottom = Val(rest);
    if (ab_ToStandard) {
        UserToStandardInPlace(FormatCodeDepth, ad_Top);
        UserToStandardInPlace(FormatCodeDepth, ad_Bottom);
    }
    return separator > 0;
}

std::string FormatDepthRange(const Variant& av_Top, const Variant& av_Bottom, bool ab_ToStandard) {
    double top = NumberOrZero(av_Top);
    double bottom = NumberOrZero(av_Bottom);
    if (ab_ToStandard) {
        UserToStandardInPlace(FormatCodeDepth, top);
        UserToStandardInPlace(FormatCodeDepth, bottom);
    }
    return Format(Variant(top)) + "-" + Format(Variant(bottom));
}

namespace {

// Only the bottom figure can carry the units, which then stand for the whole range; a text without
// a separator has no label and gives an empty text.
std::string MakeDepthLabel(std::string_view text, bool withUnits) {
    double top = 0;
    double bottom = 0;
    if (!ParseDepthRange(text, top, bottom, false)) return {};
    return FormatTimeOrValue(Variant(top), Variant("DEPTH"), false) + "-" +
           FormatTimeOrValue(Variant(bottom), Variant("DEPTH"), withUnits);
}

// The update pass labels the zones of every site it passes, mostly the same
// few. A label is kept with everything its text is made from, and that is
// compared at every call: no setter has to remember to drop it. The locale
// by its stamp: its forty-odd names cost more to compare than the label.
struct DepthLabels {
    // The code the format table gives "DEPTH" (none: a date pattern), its
    // row, and the volume row a conversion also reads.
    std::int16_t code = -1;
    std::array<FormatCodeRow, 2> rows;
    std::uint64_t locale = 0;
    struct Label {
        std::string zone;
        bool withUnits = false;
        std::string text;
    };
    std::vector<Label> labels;
    std::size_t next = 0;

    static constexpr std::size_t kKept = 8;

    bool MadeFrom(std::int16_t depthCode, const FormatCodeTable& table, std::uint64_t now) const {
        return locale == now && code == depthCode && rows[0] == table.rows[static_cast<std::size_t>(depthCode)] &&
               rows[1] == table.rows[FormatCodeVolume];
    }
    void Restart(std::int16_t depthCode, const FormatCodeTable& table, std::uint64_t now) {
        code = depthCode;
        rows = {table.rows[static_cast<std::size_t>(depthCode)], table.rows[FormatCodeVolume]};
        locale = now;
        labels.clear();
        next = 0;
    }
};

}  // namespace

namespace {

// Units that differ from the stored ones; before the units are read (no
// factor yet) figures stand as stored.
bool InOtherUnits(std::int16_t code) { return code != 0 && UnitFactor(code) > 0 && UnitFactor(code) != 1; }

// A figure without needless places or a float's tail.
std::string PlainFigure(double value, int places) {
    const double scale = std::pow(10.0, places);
    // 12.3456 at 2 places becomes 1234.56, then 1235, then 12.35. Halves go away from zero here,
    // not to even.
    return NumberText(std::round(value * scale) / scale);
}

}  // namespace

std::string ShownFigureText(std::int16_t code, const std::string& stored) {
    if (!InOtherUnits(code)) return stored;
    const std::optional<double> number = ParseLocaleNumber(stored);
    if (!number) return stored;
    return PlainFigure(ToUserUnits(*number, code), UnitDecimals(code) + 1);
}

std::string StoredFigureText(std::int16_t code, const std::string& shown, const std::string& storedBefore) {
    // An untouched text returns the stored one as it was, because the shown figure is rounded:
    // with 25.4 to the unit, a stored 10 shown as 0.39 would otherwise come back as 9.906.
    if (shown == ShownFigureText(code, storedBefore)) return storedBefore;
    if (!InOtherUnits(code) || !IsNumericText(shown)) return shown;
    return PlainFigure(UserToStandard(code, ParseUserValue(Variant(shown))), 4);
}

std::string FormatDepthLabel(std::string_view as_Text, bool ab_WithUnits) {
    const LocaleProfile& locale = Locale();
    // A number's text with another decimal mark can read as a day and month
    // of the clock's year, which no key here holds.
    if (locale.decimal != '.' && locale.decimal != ',') return MakeDepthLabel(as_Text, ab_WithUnits);
    const FormatCodeTable& table = FormatCodes();
    const std::int16_t code = FormatCodeWithText("DEPTH", 10, 25);
    DepthLabels& kept = Program().Object<DepthLabels>();
    const std::uint64_t stamp = LocaleStamp();
    if (!kept.MadeFrom(code, table, stamp)) {
        kept.Restart(code, table, stamp);
    } else {
        for (const DepthLabels::Label& label : kept.labels) {
            if (label.withUnits == ab_WithUnits && label.zone == as_Text) return label.text;
        }
    }
    // A failure reported on the way is reported again at the next call; the
    // units trace nothing for "DEPTH", which names no irrigation code.
    const int messages = MessageCount();
    std::string text = MakeDepthLabel(as_Text, ab_WithUnits);
    if (MessageCount() != messages) return text;
    DepthLabels::Label label{std::string(as_Text), ab_WithUnits, text};
    if (kept.labels.size() < DepthLabels::kKept) {
        kept.labels.push_back(std::move(label));
    } else {
        // Once eight labels are held the oldest gives way: the ninth replaces slot 0, the tenth
        // slot 1. Using a label again does not prolong its stay.
        kept.labels[kept.next] = std::move(label);
        kept.next = (kept.next + 1) % DepthLabels::kKept;
    }
    return text;
}

std::string SpellCheck(std::string_view as_Text) {
    try {
        ChecksState& s = State();
        if (!s.speller) s.speller = HunspellChecker::OpenInstalled();
        const std::vector<Misspelling> misspellings = FindMisspellings(as_Text, *s.speller);
        if (misspellings.empty()) return std::string(as_Text);
        // The window is asked for only once there is something to correct, so a text without
        // mistakes passes even with none set. The error raised here is caught below, and the text
        // comes back unchanged.
        if (!s.spellDialog) Raise(vberr::InvalidCall, "No spelling window");
        const std::optional<std::string> corrected = s.spellDialog->Correct(as_Text, misspellings, *s.speller);
        return corrected ? *corrected : std::string(as_Text);
    } catch (...) {
        MChecksErrorReport("SpellCheck:" + std::string(as_Text));
        return std::string(as_Text);
    }
}

void SetSpellDialog(std::unique_ptr<ISpellDialog> dialog) { State().spellDialog = std::move(dialog); }
// The state takes ownership and lets go of the checker it had. Passing null makes the next
// SpellCheck open the installed checker again.
void SetSpellChecker(std::unique_ptr<ISpellChecker> checker) { State().speller = std::move(checker); }

double KmPerDegreeLongitude(double ad_Latitude) {
    const double x = std::fabs(ad_Latitude);
    double km = 0;  // at 90 degrees or more, and for a latitude that is not a number
    if (x < 90) {
        const auto band = static_cast<std::size_t>(x / 15);
        const double from = static_cast<double>(band) * 15;
        const DegreeBand& b = kDegreeBands[band];
        // A straight line between the band's ends: latitude 40 lies in band 2, which starts at 30,
        // so 96.486 - 17.639 * 10 / 15 is about 84.73.
        km = b.lower + (b.upper - b.lower) * (x - from) / 15;
    }
    // Lengths under 30 km, reached from about 74.4 degrees, are replaced by the equator's, as is
    // the 0 set above. The result thus lies in 30 to 111.32 and is never 0.
    if (km < 30 || km > kKmPerDegreeAtEquator) km = kKmPerDegreeAtEquator;
    return km;
}

double AddRandomVariation(double ad_Value, double ad_Spread, std::int16_t ai_Hundredths) {
    const double spread = ai_Hundredths != 0 ? ad_Spread / 100 : ad_Spread;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Subtracting 0.5 centres the draw, so the spread is the full width: 10 with a spread of 4
    // gives values from 8 to 12.
    return ad_Value + spread * (unit(State().random) - 0.5);
}

bool IsValidCoordinate(const Variant& av_Longitude, const Variant& av_Latitude) {
    // Zero counts as no coordinate, so a point exactly on the equator or the prime meridian is
    // left out as well.
    return NumberOrZero(av_Longitude) != 0 && NumberOrZero(av_Latitude) != 0;
}

void GPSAccumulate(const Variant& av_Longitude, const Variant& av_Latitude) {
    MChecksTrace("GPSAccumulate():START:Longitude=" + av_Longitude.ToText() + ":_Latitude=" + av_Latitude.ToText(),
                 TraceDetail1);
    if (!IsValidCoordinate(av_Longitude, av_Latitude)) return;
    GpsAccumulator& gps = State().gps;
    if (gps.count == std::numeric_limits<std::int32_t>::max()) Raise(vberr::Overflow);
    const double v[2] = {NumberOrZero(av_Longitude), NumberOrZero(av_Latitude)};
    // The bases of a reset accumulator, checked before anything changes.
    std::int32_t base[2] = {gps.base[0], gps.base[1]};
    // The first point fixes the bases, and the sums then hold only distances from them, which
    // keeps them small and precise. Longitudes 151.25 and 151.75 give base 151 and sum 1, hence
    // the average 0.5 + 151.
    if (gps.count == 0) {
        for (int i = 0; i < 2; ++i) {
            const double whole = std::floor(v[i]);
            // Written as a negated range so that a value that is not a number fails too; the cast
            // below is undefined outside the range.
            if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
                  whole <= std::numeric_limits<std::int32_t>::max())) {
                Raise(vberr::Overflow);
            }
            base[i] = static_cast<std::int32_t>(whole);
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        gps.base[i] = base[i];
        gps.sum[i] += v[i] - gps.base[i];
        if (v[i] > gps.maximum[i]) gps.maximum[i] = v[i];
        if (v[i] < gps.minimum[i]) gps.minimum[i] = v[i];
        MChecksTrace(std::to_string(i) + "\t" + NumberText(v[i]) + "\t" + NumberText(gps.minimum[i]) + "\t" +
                         NumberText(gps.maximum[i]),
                     TraceDetail1);
    }
    ++gps.count;
}

double GPSMinimum(int ai_Index) {
    const GpsAccumulator& gps = State().gps;
    // Comes before the index check, so an empty tally gives 0 for any index.
    if (gps.count == 0) return 0;
    CheckGpsIndex(ai_Index);
    return gps.minimum[static_cast<std::size_t>(ai_Index)];
}

double GPSMaximum(int ai_Index) {
    const GpsAccumulator& gps = State().gps;
    if (gps.count == 0) return 0;
    CheckGpsIndex(ai_Index);
    return gps.maximum[static_cast<std::size_t>(ai_Index)];
}

double GPSAverage(int ai_Index) {
    GpsAccumulator& gps = State().gps;
    if (gps.count == 0) return 0;
    CheckGpsIndex(ai_Index);
    const auto i = static_cast<std::size_t>(ai_Index);
    const double average = gps.sum[i] / gps.count + gps.base[i];
    // The reference is to the shared state, so this empties the tally for all readers; a minimum,
    // maximum or longitude average asked for afterwards is 0 until new points arrive.
    if (ai_Index == 1) gps = GpsAccumulator{};
    return average;
}

}  // namespace terva
