#pragma once
// Colours as texts and back, and the report colour table.
//
// A colour is a 32-bit number with red in the low byte, green in the second
// and blue in the third: RGB(r, g, b) = r + 256 g + 65536 b. As a text it is
// "#" + six upper-case hexadecimal digits in red, green, blue order (the
// order of web pages) or one of eight colour words.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/vb/rgb_colours.h"

namespace terva {

class IListControl;

struct ReportColour {
    std::string Name;
    std::int32_t Colour = 0;
};

// Slots 0 to 40 (slot 0 unused) and the count every fill sets to 35; kept
// with the program-wide objects.
inline constexpr int ReportColourSlots = 41;
struct ReportColourTable {
    std::array<ReportColour, ReportColourSlots> entries{};  // "slots" is a word Qt takes
    std::int32_t count = 0;
};

// Fills set 0 (fixed colours), 1 (global options colours) or 2 (plot-style
// colours) of the report colour table, -1 all three; any other number none.
// The count is then 35. Errors are reported; slots not yet written keep
// their contents.
void InitialiseReportColours(std::int16_t ai_which);
// The table's slot (0 to 40; another fails with 9) and count.
const ReportColour& ReportColourSlot(int slot);
std::int32_t ReportColourCount();
// Clears the combo, gives it the standard back colour and adds slots 1 to the
// count: name as item, colour as item data.
void ColourLoadCombo(IListControl& a_Combo);

// 0 for ""; the first slot whose name equals the name (letter case ignored);
// else ColourFromText, 0 when that fails. Never fails.
std::int32_t ReportColourFromName(std::string_view as_Name);
// The eight colour words (letter case ignored), else ColourFromText, 0 when
// that fails. Never fails.
std::int32_t ColourFromName(std::string_view as_Name);
// The colour word of one of their colours, else the hexadecimal text; ""
// on an error. ColourFromName(ColourName(c)) == c for c in 0 to 16777215.
std::string ColourName(std::int32_t al_Colour);
// "#RRGGBB" (up to eight hexadecimal digits) or a number, both read as
// 0xRRGGBB: "#FF0000" and "16711680" are red, "255" is blue. A "#" text
// whose rest is empty or not hexadecimal fails with 13; a number beyond 32
// bits with 6. A part above 255 counts as 255, a negative one fails with 5.
std::int32_t ColourFromText(std::string_view as_Text);
// "#" + red, green, blue as six upper-case hexadecimal digits.
std::string ColourToHexText(std::int32_t al_Colour);
// high = colour \ 65536, middle = second byte, low = low byte: blue, green
// and red for a colour in 0 to 16777215.
void SplitColour(std::int32_t al_Colour, std::int16_t& ai_High, std::int16_t& ai_Middle, std::int16_t& ai_Low);
// "RGB(r,g,b)"; mode 1 puts the decimal colour and "=" before it.
std::string ColourRGBText(std::int32_t al_Colour, std::int16_t ai_Mode);
// "RGB(r,g,b)=#RRGGBB(css)=" + decimal colour + "(decimal)": the tooltip of
// colour-picking controls.
std::string ColourDescription(std::int32_t al_Colour);

}  // namespace terva
