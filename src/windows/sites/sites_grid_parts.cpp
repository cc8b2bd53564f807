/*
 * Builds the sites query and turns a layout, a list of sites and a set of water amounts into grid
 * columns, row colours and small pictures, all without a window. Sort text passes a field check
 * before it joins the query, so whatever is not a known field with an optional direction drops
 * out. Row 0 is the heading throughout, so the work on rows starts at 1. The pictures are painted
 * on a device the caller supplies, which is left holding the last one drawn.
 */
#include "windows/sites/sites_grid_parts.h"

#include <cctype>
#include <cmath>

#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "db/build_sql.h"
#include "layouts/screens.h"

namespace terva::sites {

namespace {

// The crop join brings in just these columns; a layout column that needs another field of CROPS
// finds it in the recordset only once it is listed here.
constexpr const char* kSelectList =
    "SITES.*, FARMS.*, CROPS.CropName, CROPS.Date1Text, CROPS.Date2Text, CROPS.Date3Text, CROPS.Date4Text, "
    "CROPS.Date5Text, CROPS.Date6Text, CROPS.CropDWUFormula, CROPS.CropImage ";
constexpr std::string_view kTables[] = {"SITES", "FARMS", "CROPS", "GROUPITEMS", "GROUPNAMES"};

// An item goes into the SQL text unquoted, so letters, digits and underscores are all that pass,
// with no digit in front. The casts matter: the character tests are undefined for a negative char,
// which bytes above 127 can be.
bool IsName(std::string_view text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

bool IsTable(std::string_view name) {
    for (std::string_view table : kTables) {
        if (EqualNoCase(name, table)) return true;
    }
    return false;
}

// "[table.]field[ ASC| DESC]" naming a field the tables have.
bool IsFieldItem(std::string_view item, const FieldKnown& known) {
    std::string_view name = item;
    const auto blank = item.find(' ');
    if (blank != std::string_view::npos) {
        // All the text after the first blank must be the direction, so "Name DESC" passes, while
        // "Name DESC x" fails because "DESC x" is neither word.
        const std::string_view direction = TrimView(item.substr(blank + 1), blanks::kWhite);
        if (!EqualNoCase(direction, "DESC") && !EqualNoCase(direction, "ASC")) return false;
        name = item.substr(0, blank);
    }
    std::string_view table;
    const auto point = name.find('.');
    if (point != std::string_view::npos) {
        // Only the first point splits: "SITES.a.b" leaves "a.b" as the field, and the name check
        // below refuses it for its point.
        table = name.substr(0, point);
        name = name.substr(point + 1);
        if (!IsName(table) || !IsTable(table)) return false;
    }
    return IsName(name) && known(table, name);
}

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// The lround calls elsewhere here take halves away from zero.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// Each run of white space (line breaks and tabs too) as one blank.
std::string OneBlankEach(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : TrimView(text, blanks::kWhite)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        // A blank is owed until the next visible character comes, so a run of any length writes
        // one: "a \t\n b" becomes "a b". The trimmed input means none is owed at the start.
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// With Name and Farm known, "Name, 1=1, farm  desc" comes out as "Name, farm desc". An empty sort,
// or one in which no item passes, gives an empty text.
std::string SortFieldsOnly(std::string_view sort, const FieldKnown& known) {
    std::string kept;
    std::size_t start = 0;
    // The test allows start to equal the size: an empty sort or a comma at the end then yields one
    // empty item, which is refused, and the loop ends for want of a comma.
    while (start <= sort.size()) {
        const auto comma = sort.find(',', start);
        const auto end = comma == std::string_view::npos ? sort.size() : comma;
        const std::string item = OneBlankEach(sort.substr(start, end - start));
        if (IsFieldItem(item, known)) kept += (kept.empty() ? "" : ", ") + item;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return kept;
}

// The LEFT joins keep a site whose farm or crop has no record, with Null in those columns. Under
// kind 3 the INNER joins drop every site that belongs to no group.
std::string SitesQuery(std::string_view condition, std::string_view order, int whichSites) {
    CBuildSQL sql;
    sql.AddToWhere(condition);
    sql.AddToOrder(order);
    sql.AddToSelect(kSelectList);
    sql.AddToFrom("", "SITES");
    sql.AddToFrom("LEFT", "FARMS ON SITES.Farm = FARMS.ID");
    sql.AddToFrom("LEFT", "CROPS ON SITES.CropNum = CROPS.CropID");
    if (whichSites == 3) {
        sql.AddToSelect("GroupNames.GName");
        sql.AddToFrom("INNER",
                      "GROUPITEMS ON (SITES.YEAR = GROUPITEMS.GSEASONID) AND (SITES.SITE = GROUPITEMS.GSiteID)");
        sql.AddToFrom("INNER", "GROUPNAMES ON GROUPITEMS.GID = GROUPNAMES.ID");
    }
    return sql.SQL();
}

// An inch is 1440 twips or 2.54 cm, so 1 cm gives 566.9 and rounds to 567. Going back, 567 twips
// read as 1.0001 cm, so a width sent both ways is not quite the one that set out.
int CmToTwips(float cm) { return static_cast<int>(std::lround(static_cast<double>(cm) * 1440.0 / 2.54)); }
float TwipsToCm(int twips) { return static_cast<float>(twips * 2.54 / 1440.0); }
int GridAlignment(int code) { return code == 1 || code == 2 ? code : 0; }

// The walk moves the store's current item and leaves it moved; a caller must choose its item again
// before it reads one. A layout that is not usable still reports its column counts, but has no
// specs.
GridShape LayoutColumns(CScreens& screens) {
    GridShape shape;
    shape.columns = screens.ActiveColumns();
    shape.fixedColumns = screens.FixedColumn();
    shape.usable = screens.GridColumnOK("ConfigureFlexGrid");
    if (!shape.usable) return shape;
    const std::int16_t items = screens.Columns();
    for (std::int16_t i = 1; i <= items; ++i) {
        screens.SetCurrentItem(i);
        if (!screens.ItemActive()) continue;
        shape.specs.push_back({screens.GridColumn(), CmToTwips(screens.ColumnWidth()),
                               GridAlignment(screens.Alignment()), screens.UserCaption()});
    }
    return shape;
}

void ColourRows(std::vector<SitesGridRow>& rows, bool alternate) {
    // Stands for no farm yet, so that row 1 opens a group.
    long previousFarm = -99;
    int farmCount = 0;
    std::int32_t group = AccentColour;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SitesGridRow& row = rows[r];
        if (row.FarmID != previousFarm) {
            // Runs are counted, not farms: farms 5, 5, 7, 5 get the first, first, second and first
            // colour, and the last 5 shows its name again. Text in the group's own colour is what
            // hides the name on the other rows.
            ++farmCount;
            group = farmCount % 2 == 1 ? AccentColour : AccentColour2;
            row.FarmForeColour = kWhite;
        } else {
            row.FarmForeColour = group;
        }
        row.FarmBackColour = group;
        previousFarm = row.FarmID;
        row.BackColour = alternate && r % 2 == 0 ? kGrey : kWhite;
    }
}

// The column is 0.3 cm wide on any screen: at 96 dpi that is 11.3, so 11 pixels.
int GaugeWidthPx(double dpi) { return RoundHalfEven(0.3 / 2.54 * dpi); }

void DrawGauge(draw::Device& device, const GaugeValues& v, int heightPx, draw::Rgb back, const GaugeColours& colours) {
    const int w = GaugeWidthPx(device.DpiX());
    device.ResizeTwips((w + 8) * 1440.0 / device.DpiX(), heightPx * 1440.0 / device.DpiY());
    device.SetScaleMode(draw::ScalePixels);
    device.SetBackColor(back);
    device.Clear();
    const int x1 = 2;
    const int x2 = x1 + w;
    const int y1 = RoundHalfEven(0.1 * heightPx);
    const int y2 = RoundHalfEven(0.7 * heightPx);
    constexpr int kMark = 3;
    device.SetDrawWidth(1);
    device.SetDrawStyle(0);
    device.SetFillStyle(0);
    device.SetFillColor(colours.soil);
    device.LineBox(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), 0);
    const double range = v.full - v.bottom;
    // Without a range the scale below would divide by zero, so such a site shows the empty soil
    // box alone.
    if (range <= 0) return;
    // Full lies at y1 and bottom at y2. In a row of 20 pixels these are 2 and 14; with full 100
    // and bottom 50, an amount of 75 falls at 8. Amounts beyond either end are not clamped.
    const auto y = [&](double amount) { return y1 + (amount - v.full) * (y2 - y1) / (v.bottom - v.full); };
    const int yc = RoundHalfEven(y(v.current));
    device.SetFillColor(v.current < v.bottom ? colours.lowWater : colours.water);
    device.LineBox(static_cast<float>(x1 + 0.2 * w), static_cast<float>(yc), static_cast<float>(x1 + 0.8 * w),
                   static_cast<float>(y2), 0);
    device.SetForeColor(RGB(255, 0, 0));
    const auto mark = [&](double amount) {
        const float ym = static_cast<float>(RoundHalfEven(y(amount)));
        device.Line(static_cast<float>(x2), ym, static_cast<float>(x2 + kMark), ym);
    };
    // A limit of 0 or less gets no mark, nor does one within 2 units of the frame's end it belongs
    // to. The 2 is in the site's units, not pixels.
    if (v.upper > 0 && std::abs(v.upper - v.full) > 2) mark(v.upper);
    if (v.lower > 0 && std::abs(v.lower - v.bottom) > 2) mark(v.lower);
}

void DrawCheckBox(draw::Device& device, bool ticked, draw::Rgb line) {
    device.SetScaleMode(draw::ScalePixels);
    device.SetBackColor(kCheckBoxBack);
    device.Clear();
    device.SetForeColor(line);
    device.SetDrawStyle(2);
    device.SetDrawWidth(2);
    device.SetFillStyle(1);
    device.LineBox(0, 0, kCheckBoxPx, kCheckBoxPx, line);
    if (!ticked) return;
    device.SetDrawWidth(1);
    device.Line(0, 0, kCheckBoxPx, kCheckBoxPx);
    device.Line(0, kCheckBoxPx - 1, kCheckBoxPx - 1, 0);
}

bool CheckBoxTicked(const Variant& value) {
    // Any number but 0 is a tick, so -1 counts as well as 1. Null and empty are neither number nor
    // text and leave at the next test.
    if (value.IsNumber() || value.IsBoolean() || value.IsDate()) return value.Number() != 0;
    if (!value.IsText()) return false;
    const std::string_view text = TrimView(value.TextValue(), blanks::kWhite);
    if (EqualNoCase(text, "True")) return true;
    // Text that reads as no number is not a tick.
    return NumberOrZero(text) != 0;
}

EditorBox EditorBoxFor(std::size_t textLength, int cellWidthTwips, int cellHeightTwips) {
    if (textLength < 40) return {0, cellHeightTwips};
    // A cell under 50 twips would give no character a line.
    const int perLine = std::max(1, RoundHalfEven(cellWidthTwips / 100.0));
    // The extra line leaves room for wrapping. A cell 1440 wide and 240 high takes 14 characters a
    // line, so 60 characters need 5.29 lines and the box is 1269 twips high.
    const double lines = static_cast<double>(textLength) / perLine + 1;
    return {1, static_cast<int>(std::lround(lines * cellHeightTwips))};
}

}  // namespace terva::sites
