#pragma once
// What the readings export asks of the season register, the current site and
// its readings store. The program's one works on Seasons() and the current
// site's CVCRData; tests give their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

class CProgress;
class IControl;

// Row numbers of the store (0 when the site has no such row).
struct ExportRows {
    int type = 1;
    int id = 0;
    int selected = 0;
    int date = 0;
    int lastProbe = 0;
    int sn = 0;
    int rz1 = 0;
    int deficit = 0;
    int edwu = 0;
    int key = 0;
};

// Which readings records a database export copies: of one column type or
// all, and on or before the first date, between the two, or on or after the
// second (date choice 1, 2, 3; 0 any date). Both ends count.
struct ReadingsFilter {
    bool byType = false;
    long type = 0;
    int dateChoice = 0;
    double date0 = 0;
    double date1 = 0;
};

// The filter as a condition on a readings table with its values bound in
// order ("" and none for every record).
std::string ReadingsFilterCondition(const ReadingsFilter& filter, std::vector<Variant>& parameters);

// One site's readings: columns 1..RecordCount are its records, -2..0 Full,
// Refill and PWP, -3 the row names; rows 1..FieldCount its fields.
class IExportReadings {
public:
    virtual ~IExportReadings() = default;
    virtual bool RefreshReadings() = 0;
    virtual void SetLatest(int count) = 0;
    virtual int LatestProbeCol() = 0;
    virtual int RecordCount() = 0;
    virtual int FieldCount() = 0;
    virtual ExportRows Rows() = 0;
    virtual double ColumnDate(int column) = 0;
    virtual Variant Value(int row, int column) = 0;
    // The cell as shown in the display mode in force; the alias in column -3.
    virtual std::string Text(int row, int column) = 0;
    // The column's date as the DATE row shows it, its time of day with it,
    // in every display mode; "" for a column without a date.
    virtual std::string DateText(int column) = 0;
    virtual std::string Alias(int row) = 0;
    // The field's column name in the readings table ("R1", "RZ2", "K3").
    virtual std::string FieldName(int row) = 0;
};

class IReadingsExportSeasons {
public:
    virtual ~IReadingsExportSeasons() = default;
    // The batch of chosen seasons and sites (BigLoopCreate false when it has no item).
    // Null combos give no farm, group or crop.
    virtual long BatchID(int whichSites, IControl* farms, IControl* groups, IControl* crops) = 0;
    virtual bool BigLoopCreate(int whichSeasons, int whichSites, long id) = 0;
    virtual std::string BigLoopMessage() = 0;
    virtual long BigLoopCount() = 0;
    // The batch was not made because the user kept unsaved readings.
    virtual bool BigLoopReadingsKept() { return false; }
    virtual bool BigLoopMoveFirst() = 0;
    // Lets the window handle its events between two sites.
    virtual bool BigLoopMoveNext() = 0;
    virtual void BigLoopEnd() = 0;
    virtual void BigLoopProgress(CProgress* progress) = 0;
    // The positioning check of a command (which-seasons "Current").
    virtual bool DoCurrentSeasonSite(int whichSeasons, int whichSites, long seasonID, long siteID) = 0;

    // --- The current site of the batch ----------------------------------------
    virtual long SiteID() = 0;
    virtual std::string SiteName() = 0;
    // The current season's name; what a printed report's title names.
    virtual std::string SeasonName() { return {}; }
    virtual std::string FarmName() = 0;
    virtual IExportReadings& Readings() = 0;

    // --- Program state -----------------------------------------------------------
    virtual int DisplayMode() = 0;
    virtual void SetDisplayMode(int mode) = 0;
    virtual std::string SeasonFolder() = 0;
    // The page label as the formula variable PAGE.
    virtual void AssignPage(const std::string& label) = 0;

    // --- The aggregate tables of the all-seasons file ------------------------------
    virtual bool BLProcessing() = 0;
    virtual void BLUserCancel() = 0;
    virtual bool InitialiseBLAggregate(bool readings) = 0;
    virtual bool AddToSitesTable() = 0;
    // The current site's readings that pass the filter into READINGS.
    virtual bool BLCopyReadings(const ReadingsFilter& filter) = 0;
    virtual void CleanupBLAggregate(bool readings) = 0;
};

std::unique_ptr<IReadingsExportSeasons> ProgramReadingsExportSeasons();

}  // namespace terva
