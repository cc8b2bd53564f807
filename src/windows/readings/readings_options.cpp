/*
 * Reads and writes the readings grid's display settings, and works out the sample grid that the
 * options dialog shows. Single settings go through ReadingsOptions, which holds no values itself,
 * so a change is seen at the next read. The dialog works on a ReadingsOptionsValues copy instead:
 * it is loaded whole, may be reset to the defaults, and reaches the settings only when saved.
 * Sizes travel as text just as typed, and whoever uses them turns them into numbers.
 */
#include "windows/readings/readings_options.h"

#include <cmath>

#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "options/system_options.h"
#include "runtime/settings/setting_key.h"
#include "runtime/units/colours.h"
#include "windows/window_keys.h"

namespace terva {

namespace {
constexpr std::string_view kSection = "READINGS";
// The grid's numbered keys, each + the row's, column's or colour's index.
constexpr std::string_view kRowHeight = "RowHeight";
constexpr std::string_view kColumnWidth = "ColumnWidth";
constexpr std::string_view kColour = "Colour";

// Key("RowHeight", 2) gives "RowHeight2".
std::string Key(std::string_view name, int index) { return std::string(name) + std::to_string(index); }

std::string Stored(std::string_view key, const std::string& fallback) {
    return GetLocalSetting(kSection, key, Variant(fallback)).ToText();
}
}  // namespace

// The place in the list is the colour's index and part of its settings key, so reordering would
// give stored colours to other parts of the grid. The first, RGB(192, 192, 192), is 192 + 49152 +
// 12582912 = 12632256, the form in which colours are stored.
const std::array<std::int32_t, ReadingsOptions::kColours> ReadingsOptions::kDefaultColours = {
    RGB(192, 192, 192), RGB(117, 255, 117), RGB(255, 149, 149), RGB(255, 255, 225), RGB(196, 236, 255),
    RGB(149, 221, 255), RGB(255, 255, 181), RGB(255, 85, 85),   RGB(255, 0, 0),     RGB(255, 128, 255)};

// The one key has two writers, SetShowPWP with a true or false word and SetShowPWPTick with "1" or
// "0", so both forms must be read.
bool ReadingsOptions::ShowPWP() const {
    const std::string text = GetLocalSetting(keys::ReadingsShowPWP).ToText();
    if (EqualNoCase(text, "True")) return true;
    // "False" ends here, as does an empty text.
    if (!IsNumericText(text)) return false;
    return NumberOrZero(text) != 0;
}

void ReadingsOptions::SetShowPWP(bool show) { SaveLocalSetting(keys::ReadingsShowPWP, Variant(TrueFalse(show))); }

void ReadingsOptions::SetShowPWPTick(bool ticked) {
    SaveLocalSetting(keys::ReadingsShowPWP, Variant(ticked ? "1" : "0"));
}

std::string ReadingsOptions::RowHeight(int index) const {
    return Stored(Key(kRowHeight, index), std::to_string(DefaultRowHeight(index)));
}

// Stored without a check; the readings window clamps the sizes when it loads them.
void ReadingsOptions::SetRowHeight(int index, const Variant& value) {
    SaveLocalSetting(kSection, Key(kRowHeight, index), Variant(value.ToText()));
}

std::string ReadingsOptions::ColumnWidth(int index) const {
    return Stored(Key(kColumnWidth, index), std::to_string(DefaultColumnWidth(index)));
}

void ReadingsOptions::SetColumnWidth(int index, const Variant& value) {
    SaveLocalSetting(kSection, Key(kColumnWidth, index), Variant(value.ToText()));
}

std::int32_t ReadingsOptions::Colour(int index) const {
    // An index outside the table gives 0, which is black, rather than a default.
    if (index < 0 || index >= kColours) return 0;
    const std::int32_t fallback = kDefaultColours[static_cast<std::size_t>(index)];
    const std::string text = Stored(Key(kColour, index), std::to_string(fallback));
    if (!IsNumericText(text)) return fallback;
    const double value = NumberOrZero(text);
    // Colours run from 0 to 16777215. "-1", "16777216" and "12.5" all give the built-in colour,
    // and what passes fits the cast below.
    if (value < 0 || value > 0xFFFFFF || value != std::floor(value)) return fallback;
    return static_cast<std::int32_t>(value);
}

void ReadingsOptions::SetColour(int index, std::int32_t colour) {
    SaveLocalSetting(kSection, Key(kColour, index), Variant(std::to_string(colour)));
}

// One object for the whole program, made at the first call.
ReadingsOptions& ReadingsOptionsOf() {
    static ReadingsOptions options;
    return options;
}

std::string ReadingsColourTip(std::int32_t colour) { return ColourDescription(colour); }

ReadingsOptionsValues LoadReadingsOptions() {
    const ReadingsOptions& o = ReadingsOptionsOf();
    ReadingsOptionsValues v;
    for (int i = 0; i < ReadingsOptions::kColours; ++i) v.colours[static_cast<std::size_t>(i)] = o.Colour(i);
    for (int i = 1; i <= 2; ++i) {
        v.rowHeight[static_cast<std::size_t>(i)] = o.RowHeight(i);
        v.columnWidth[static_cast<std::size_t>(i)] = o.ColumnWidth(i);
    }
    v.showPWP = o.ShowPWP();
    // The date format belongs to the system options, not to this section.
    v.dateFormat = SystemOptions().ReadingsDateFormat();
    return v;
}

void SaveReadingsOptions(const ReadingsOptionsValues& v) {
    ReadingsOptions& o = ReadingsOptionsOf();
    for (int i = 0; i < ReadingsOptions::kColours; ++i) o.SetColour(i, v.colours[static_cast<std::size_t>(i)]);
    SystemOptions().SetReadingsDateFormat(v.dateFormat);
    // Saved in the dialog's "1" or "0" form.
    o.SetShowPWPTick(v.showPWP);
    for (int i = 1; i <= 2; ++i) {
        o.SetRowHeight(i, Variant(v.rowHeight[static_cast<std::size_t>(i)]));
        o.SetColumnWidth(i, Variant(v.columnWidth[static_cast<std::size_t>(i)]));
    }
}

ReadingsOptionsValues ReadingsOptionsDefaults(const ReadingsOptionsValues& current) {
    // Starting from a copy is what carries the PWP tick and date format over. Nothing is saved
    // here.
    ReadingsOptionsValues v = current;
    v.colours = ReadingsOptions::kDefaultColours;
    for (int i = 1; i <= 2; ++i) {
        v.rowHeight[static_cast<std::size_t>(i)] = std::to_string(ReadingsOptions::DefaultRowHeight(i));
        v.columnWidth[static_cast<std::size_t>(i)] = std::to_string(ReadingsOptions::DefaultColumnWidth(i));
    }
    return v;
}

// Places are in twips and sizes are drawn at 8 twips a unit. The order of steps matters, as
// several strips are placed from the edges of earlier ones. The numbers below use the default
// sizes 72, 57, 36 and 18.
ReadingsMockUp LayoutReadingsMockUp(const std::string& headingWidth, const std::string& dataWidth,
                                    const std::string& dateHeight, const std::string& dataHeight, bool showPWP,
                                    double twipsPerPixel) {
    constexpr int kScale = 8;
    constexpr int kGap = 50;
    const auto number = [](const std::string& text) { return static_cast<int>(RoundHalfEven(NumberOrZero(text))); };
    ReadingsMockUp m;
    auto& s = m.strip;
    // Strips 3 to 6 keep the dialog's fixed places.
    s[0].left = 1185;
    s[3].left = 3840;
    s[4].left = 4680;
    s[5].left = 5520;
    s[6].left = 6360;
    // 8 * 72 = 576 for the heading; each data strip gets 8 * 57 = 456.
    s[0].width = kScale * number(headingWidth);
    for (int i : {1, 2, 3, 4, 5, 6, 9}) s[static_cast<std::size_t>(i)].width = kScale * number(dataWidth);
    // Strips 7 and 8 lie across the whole sample, from the heading's left to the right edge of
    // strip 6: 6360 + 456 - 1185 = 5631.
    const int span = s[6].left + s[6].width - s[0].left;
    s[7].left = s[8].left = s[0].left;
    s[7].width = s[8].width = span;
    for (int i = 0; i <= 9; ++i)
        if (i != 7 && i != 8) s[static_cast<std::size_t>(i)].height = 2295;
    s[10].height = kScale * number(dateHeight);
    s[7].height = kScale * number(dataHeight);
    s[8].height = 20;
    // Strips 1, 2 and 9 follow the heading with a gap between: 1185 + 576 + 50 = 1811, then 2317,
    // then 2823.
    s[1].left = s[0].left + s[0].width + kGap;
    s[2].left = s[1].left + s[1].width + kGap;
    s[9].left = s[2].left + s[2].width + kGap;
    // Hidden, the strip keeps its place and width; the others do not move up.
    s[9].visible = showPWP;
    s[10].left = s[1].left;
    // The date row starts after the heading and ends with strip 6: 6816 - 1811 = 5005.
    s[10].width = s[6].left + s[6].width - s[10].left;
    // At 15 twips a pixel a width of 57 gives 855.
    m.sampleWidth = static_cast<int>(RoundHalfEven(twipsPerPixel * number(dataWidth)));
    m.sampleHeight = static_cast<int>(RoundHalfEven(twipsPerPixel * number(dateHeight)));
    return m;
}

}  // namespace terva
