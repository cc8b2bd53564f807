#pragma once
// What the allocation report reads of the season register, its batch, the
// current site and that site's readings, and the drawing calls of the printed
// and web report. The program's source works on Seasons(); tests give fakes.
#include <string>
#include <string_view>

#include "base/vb/variant.h"
#include "options/site_option_numbers.h"
#include "seasons/season_lists_mark.h"

namespace terva {

class CProgress;
class IControl;
class IListControl;
class ITextControl;
class ITreeControl;

namespace allocation {

// Column types of the readings store that carry gains.
enum GainColumnType : int { ColumnIrrigation = 2, ColumnRain = 3, ColumnFlood = 26 };

class IAllocationSource {
public:
    virtual ~IAllocationSource() = default;

    // --- The register and its batch -------------------------------------------
    virtual bool RefreshSeasons() = 0;
    virtual bool RefreshSites() = 0;
    virtual bool BigLoopCreate(int whichSeason, int whichSite, long id) = 0;
    // Moves to the next entry (the first after BigLoopCreate); false at the end.
    virtual bool BigLoopMoveNext() = 0;
    virtual bool BigLoopDoGrowerHeader() = 0;
    virtual bool BigLoopDoGrowerFooter() = 0;
    virtual long BigLoopCount() = 0;
    // True when the last BigLoopCreate stopped because the user kept the
    // current site's unsaved readings.
    virtual bool BigLoopReadingsKept() { return false; }
    virtual void BigLoopEnd() = 0;
    virtual void SetBigLoopProgress(CProgress* progress) = 0;
    // Where the register stands for the window's lists.
    virtual SeasonListsMark ListsMark() { return {}; }
    // The batch forgets the progress object when it is still this one.
    virtual void ReleaseBigLoopProgress(CProgress* /*progress*/) {}
    // Makes the chosen season and site current for an output command.
    virtual bool DoCurrentSeasonSite(int whichSeason, int whichSite, long seasonID, long siteID) = 0;

    // --- The window's selection lists ------------------------------------------
    virtual void LoadSelectionLists(int /*whichSeason*/, ITextControl* /*label*/, IControl& /*seasons*/,
                                    IControl& /*sites*/, IListControl& /*farms*/, IListControl& /*groups*/,
                                    IListControl& /*crops*/) {}
    virtual void LoadFarmsGroupsCrops(int /*whichSeason*/, IListControl& /*farms*/, IListControl& /*groups*/,
                                      IListControl& /*crops*/) {}
    virtual void EditFarmsGroupsCrops(int /*whichSeason*/, int /*whichSite*/, IListControl& /*farms*/,
                                      IListControl& /*groups*/, IListControl& /*crops*/) {}
    // A site node's tick saved as its site's mark; a grower node's given to
    // its sites.
    virtual void NodeCheck(ITreeControl& /*tree*/, int /*node*/) {}
    virtual void DeSelectAll(IControl& /*tree*/) {}

    // --- The current site -------------------------------------------------------
    virtual std::string SiteName() = 0;
    virtual Variant Field(std::string_view name) = 0;
    // 0 for an empty field.
    virtual double FieldD(std::string_view name) = 0;
    virtual bool Drip() = 0;
    virtual int SiteOption(int option) = 0;
    virtual std::string ScheduleName(int which) = 0;
    virtual std::string ScheduleDWU(int which) = 0;
    virtual double ScheduleDate(int which) = 0;
    virtual double ScheduleAmount(int which) = 0;
    // mm to the display units of a mode: 1 volume, 2 run time, 3 volume per
    // emitter.
    virtual double DisplayFactor(int mode) = 0;
    virtual bool GetIrrigationStartEnd(double delivered, double date, double& start, double& end) = 0;
    virtual double MaxDeliveryVolume() = 0;
    virtual double SeasonStart() = 0;
    // 0 when not known.
    virtual double SeasonEnd() { return 0; }
    // The current site's web folder below the local web root.
    virtual std::string WebFolder() { return {}; }
    // A field of the current season ("SEASONNUMBER").
    virtual std::string SeasonField(std::string_view /*name*/) { return {}; }
    // The sites of the current farm or group in the batch.
    virtual long BigLoopGrowerSiteCount() { return 1; }

    // --- The current site's readings ------------------------------------------------
    virtual bool RefreshReadings() = 0;
    // Recalculates the derived rows.
    virtual bool UpdateReadings() = 0;
    // Columns 1 to ColumnCount, every column type.
    virtual long ColumnCount() = 0;
    virtual int ColType(long column) = 0;
    virtual double ColumnDate(long column) = 0;
    virtual Variant DeliveredCell(long column) = 0;
    virtual Variant EffectiveCell(long column) = 0;
    // Key-row gains: row 0 delivered irrigation, 1 effective irrigation,
    // 2 delivered rain, 3 effective rain; 0 when missing or empty.
    virtual double KeyRowGain(int row, long column) = 0;
};

IAllocationSource& ProgramAllocationSource();

// The drawing of a page or web run; a text run has none.
class IAllocationDrawing {
public:
    virtual ~IAllocationDrawing() = default;
    virtual void PlotText(const std::string& text, double date, int line) = 0;
    virtual void PlotGainSymbol(double start, double end, double date, double effective, double delivered, int line,
                                bool rain) = 0;
    virtual void PlotIrrigationBar(double start, double end, double date, double delivered) = 0;
};

}  // namespace allocation
}  // namespace terva
