#pragma once
// The readings grid's display settings, section "READINGS" of the local
// settings file: ten colours, the date-row and row heights, the heading and
// data column widths and whether the PWP column shows. Read and written
// straight through the settings, so the grid, the graph gauges and the
// options dialog answer alike without the dialog being open.
#include <array>
#include <cstdint>
#include <string>

#include "base/vb/variant.h"

namespace terva {

class ReadingsOptions {
public:
    static constexpr int kColours = 10;
    // Red + 256 green + 65536 blue, by colour index (0 titles ... 9 PWP).
    static const std::array<std::int32_t, kColours> kDefaultColours;
    // Index 1 the date row / heading column, 2 every other row / column.
    static int DefaultRowHeight(int index) { return index == 1 ? 36 : 18; }
    static int DefaultColumnWidth(int index) { return index == 1 ? 72 : 57; }

    // "0"/"False" false, "True" or a non-zero number true; anything else false.
    bool ShowPWP() const;
    void SetShowPWP(bool show);
    // The dialog keeps the tick as "1" or "0".
    void SetShowPWPTick(bool ticked);
    // The stored text as it was typed; the built-in size when missing.
    std::string RowHeight(int index) const;
    void SetRowHeight(int index, const Variant& value);
    std::string ColumnWidth(int index) const;
    void SetColumnWidth(int index, const Variant& value);
    // A stored colour that is no number or no RGB reads as the built-in one,
    // so a hand-edited settings file cannot paint the grid black.
    std::int32_t Colour(int index) const;
    void SetColour(int index, std::int32_t colour);
};

ReadingsOptions& ReadingsOptionsOf();

// What the options dialog edits, as its controls hold it.
struct ReadingsOptionsValues {
    std::array<std::int32_t, ReadingsOptions::kColours> colours{};
    // Index 1 and 2; index 0 unused. Kept as typed.
    std::array<std::string, 3> rowHeight, columnWidth;
    bool showPWP = false;
    std::string dateFormat;
};
ReadingsOptionsValues LoadReadingsOptions();
// The tooltip of a colour sample: the colour described.
std::string ReadingsColourTip(std::int32_t colour);
// The PWP tick as "1" or "0", the sizes as typed.
void SaveReadingsOptions(const ReadingsOptionsValues& values);
// The built-in colours and sizes; the PWP tick and date format stay.
ReadingsOptionsValues ReadingsOptionsDefaults(const ReadingsOptionsValues& current);

// Width (w) and height (h) of the options dialog's sample grid, in twips.
struct MockUpStrip {
    int left = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
};

// The sample grid laid out from the four size boxes (non-numbers count 0):
// strips 0..9 are the colour strips, 10 the date row.
struct ReadingsMockUp {
    std::array<MockUpStrip, 11> strip{};
    // The date sample at true size, in twips.
    int sampleWidth = 0;
    int sampleHeight = 0;
};
ReadingsMockUp LayoutReadingsMockUp(const std::string& headingWidth, const std::string& dataWidth,
                                    const std::string& dateHeight, const std::string& dataHeight, bool showPWP,
                                    double twipsPerPixel);

}  // namespace terva
