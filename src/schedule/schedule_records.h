#pragma once
// The schedule's rows: one record per listed site of the current season, in
// the columns of a screen layout, and the queries that list them (all the
// season's sites, one farm's or one group's) and fill the farm combo.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas/scale.h"

namespace terva {

class IListControl;
class RecordPrediction;

// Which sites the schedule lists.
enum ScheduleWhere : std::int16_t {
    kWhereAll = 0,
    kWhereGroup = 3,
    kWhereFarm = 4,
};

// A check box drawn in a cell: 1 the amount and 2 the date set by hand.
struct CellCheckBox {
    std::string Text;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int16_t State = 0;
    bool Shown = false;
};

// One gain of a row's prediction as the diagram draws it: dates, quantity
// in the site's display units, and its box in pixels.
struct GainCell {
    double StartDate = 0;
    double EndDate = 0;
    double Quantity = 0;
    std::int32_t XSchedule = 0;
    std::int32_t XStart = 0;
    std::int32_t XEnd = 0;
    std::int32_t YTop = 0;
    std::int32_t YBottom = 0;
};

struct CriticalDateMark {
    double Date = 0;
    std::string Text;
};

struct ScheduleRecord {
    std::int32_t SiteID = 0;
    std::string Name;
    std::int16_t Level = 0;
    CellCheckBox CheckBoxes[4];
    bool Calculated = false;
    // The prediction's inputs as of the window's count when it was made,
    // and whether its extra rows could be calculated then.
    std::int64_t PredictedGeneration = -1;
    bool ExtraReady = false;
    // The deliveries the row added to the totals, and the count of the
    // prediction they came from: a whole drawing that leaves the row out of
    // view adds them again without preparing the row.
    struct TotalsDelivery {
        std::int16_t type = 0;
        double volume = 0, start = 0, end = 0;
        // A depth of a site without a volume, not a volume.
        bool depth = false;
    };
    std::vector<TotalsDelivery> TotalsAdded;
    std::int64_t TotalsGeneration = -1;
    // The row in its pane, pixels.
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::int32_t BandTop = 0;
    std::int32_t BandBottom = 0;
    // Latest reading and schedule date; a Null date reads 0.
    double CurrentDate = 0;
    double ScheduleDate = 0;
    double ScheduleAmount = 0;
    double CurrentAmount = 0;
    double PreviousDate = 0;
    double PreviousAmount = 0;
    double LatestProbeDate = 0;
    double LatestProbeAmount = 0;
    double LastIrrigationDate = 0;
    double LastIrrigationAmount = 0;
    double LastIrrigationDelivered = 0;
    double LastIrrigationEffective = 0;
    double LastRainDelivered = 0;
    double LastRainEffective = 0;
    // Full and Refill (or PWP) of the site.
    double UpperAmount = 0;
    double LowerAmount = 0;
    int IrrigationDisplayUnits = 0;
    bool Drip = false;
    double DripDays = 0;
    double DripFactor = 1.0 / 7.0;
    std::int32_t CropNum = 0;
    std::array<CriticalDateMark, 9> CriticalDates{};
    // The row's own prediction and extra rows, made on first use; shared by
    // copies of the record.
    std::shared_ptr<RecordPrediction> Work;
    CScale AmountScale, DripScale, CropFactorScale, RainScale, DWUScale;
    std::vector<GainCell> GainCells;
    std::int32_t LastGainCell = -1;
};

// One active column of a layout; positions in pixels of its pane (a fixed
// column from the left of pane 0, a scrolling one from the left of pane 1).
struct LayoutColumn {
    std::string Caption;
    std::int16_t Item = 0;
    std::string Help;
    float Width = 0;
    std::string Source;
    std::int16_t OpCode = 0;
    std::int16_t ColumnOption = 0;
    bool ColumnOption1 = false;
    std::int16_t Alignment = 0;
    std::int16_t SpecialFormat = 0;
    bool IsDate = false;
    std::int16_t Scaled = 0;
    std::int16_t FormatN = 0;
    std::string MSFormat;
    bool AllowDataEntry = false;
    std::int32_t Slot = 0;
    std::int16_t SingleSlot = 0;
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    std::int32_t PixelWidth = 0;
    std::int32_t HomeLeft = 0;
    std::int32_t HomeRight = 0;
    // The last cell's text colour, and its class in a web page.
    std::int32_t TextColour = 0;
    std::string CssClass;
};

// The sort keys of the options dialog's "Sort by" buttons, by button index.
enum ScheduleSort : int {
    kSortName = 0,
    kSortLatestReading = 1,
    kSortScheduleDate = 2,
    kSortSite = 5,
};

// Orders the records by the button index: names (case ignored), latest
// reading then name, schedule date then name, or site number. Equal records
// keep their order; any other index leaves the order alone.
void SortScheduleRecords(std::span<ScheduleRecord> records, int sortIndex);

// The site query of a listing: the SQL text (for the trace and error
// reports) and its rows. The ID is bound, never written into the text.
struct ScheduleSiteQuery {
    std::string sql;
    std::vector<ScheduleRecord> rows;
};
std::string ScheduleSitesSQL(std::int16_t whereType);
// Nullopt (after the database layer's report) when the query cannot run.
std::optional<std::vector<ScheduleRecord>> QueryScheduleSites(const std::string& databaseFile, std::int16_t whereType,
                                                              std::int32_t whereID);

// Fills the farm combo from the season file: one entry per farm with sites
// ("Name [count]", with "number:" first when farms sort by number; item
// data the farm ID), then "--Groups--" (0) and one entry per group with
// sites of this season (item data minus the group ID). False when a query
// could not run; what was added stays.
bool LoadScheduleFarmNames(IListControl& combo, const std::string& databaseFile);
// The name of the farm or group whose sites a listing shows, from the
// season file; "All sites" for the whole season, empty when it cannot be read.
std::string ScheduleWhereName(const std::string& databaseFile, std::int16_t whereType, std::int32_t whereID);
// The SQL of the two queries, for tests and error reports.
std::string ScheduleFarmsSQL();
std::string ScheduleGroupsSQL();

}  // namespace terva
