#pragma once
// The pieces of the sites grid that need no window: the query text, the
// grid columns of a layout, the row colours of farm groups, the soil-water
// gauge and check-box pictures, and the size of the cell editor.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/device.h"

namespace terva {

class CScreens;
class Variant;

namespace sites {

inline constexpr std::int32_t kWhite = 0xFFFFFF;
inline constexpr std::int32_t kGrey = 200 | (200 << 8) | (200 << 16);

// Whether a table of the query has the field; table "" asks any of them.
using FieldKnown = std::function<bool(std::string_view table, std::string_view field)>;

// The sort as it may enter ORDER BY: only the items that name a field of
// SITES, FARMS, CROPS, GROUPITEMS or GROUPNAMES, with or without the table,
// and then ASC or DESC; any other item is left out.
std::string SortFieldsOnly(std::string_view sort, const FieldKnown& known);
// The sites query: the select list, the farm and crop joins (and the group
// joins under the group filter, kind 3), the condition and the order.
std::string SitesQuery(std::string_view condition, std::string_view order, int whichSites);

// One grid column of a layout item.
struct GridColumnSpec {
    int column = 0;
    int widthTwips = 0;
    // 0 left, 1 right, 2 centre.
    int alignment = 0;
    std::string heading;
    bool operator==(const GridColumnSpec&) const = default;
};
struct GridShape {
    int columns = 0;
    int fixedColumns = 0;
    // False when the layout cannot fill a grid: no headings, widths or rows.
    bool usable = false;
    std::vector<GridColumnSpec> specs;
};
// The columns of the current layout of the store.
GridShape LayoutColumns(CScreens& screens);
int CmToTwips(float cm);
float TwipsToCm(int twips);
// Right (1) and centre (2) stand; every other code is left.
int GridAlignment(int code);

// A grid row's site and colours; entry 0 is the heading row.
struct SitesGridRow {
    long SiteID = 0;
    long FarmID = 0;
    std::int32_t BackColour = 0;
    std::int32_t FarmBackColour = 0;
    std::int32_t FarmForeColour = 0;
    // The status line's name of the site: grower, site and crop.
    std::string Label;
};
// Colours of rows 1..n from their farms in grid order: alternate white and
// grey rows, and farm groups (runs of one farm) in the two farm colours,
// the farm's text shown (white) only on a group's first row.
void ColourRows(std::vector<SitesGridRow>& rows, bool alternate);

// The amounts of a gauge, in the site's stored units.
struct GaugeValues {
    double current = 0;
    double full = 0;
    double bottom = 0;
    double upper = 0;
    double lower = 0;
};
struct GaugeColours {
    draw::Rgb soil = 0;
    draw::Rgb water = 0;
    draw::Rgb lowWater = 0;
};
int GaugeWidthPx(double dpi);
// Sizes the device to the picture (w + 8 by the row height in pixels),
// clears it in the back colour and draws the frame, water column and marks.
void DrawGauge(draw::Device& device, const GaugeValues& values, int heightPx, draw::Rgb back,
               const GaugeColours& colours);
inline constexpr int kCheckBoxPx = 11;
inline constexpr draw::Rgb kCheckBoxBack = 255 | (255 << 8) | (192 << 16);
// The unticked (0) or ticked (1) box on an 11 x 11 pixel device.
void DrawCheckBox(draw::Device& device, bool ticked, draw::Rgb line);
// Null, empty, False and 0 are unticked.
bool CheckBoxTicked(const Variant& value);

// The cell editor's box (0 for short texts, 1 with a border for 40
// characters or more) and its height in twips over a cell.
struct EditorBox {
    int index = 0;
    int heightTwips = 0;
};
EditorBox EditorBoxFor(std::size_t textLength, int cellWidthTwips, int cellHeightTwips);

}  // namespace sites
}  // namespace terva
