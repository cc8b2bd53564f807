#pragma once
// What the predictions window reads and writes of the program: the current
// site, its readings and predictions, the weather forecast. The program's
// own is ProgramPredictionsSource(); tests give a fake site.
#include <string>
#include <string_view>

#include "options/site_option_numbers.h"
#include "seasons/sites/field_pairs.h"

namespace terva {

class IListControl;

// What the window shows of the site's four predictions.
struct PredictionFigures {
    double dwu[4] = {0, 0, 0, 0};
    // The schedule prediction's next irrigation.
    double nextDate = 0;
    double nextDeliver = 0;
    double nextEffective = 0;
};

class IPredictionsSource {
public:
    virtual ~IPredictionsSource() = default;

    // --- Season, readings and recalculation
    virtual bool RefreshSites() = 0;
    virtual bool RefreshReadings() = 0;
    // Drops the cached water-use curves, extra rows and lookups.
    virtual void ClearReadingsCache() = 0;
    // The current site only, from its first changed column.
    virtual bool UpdateReadings() = 0;

    // --- The current site's record
    virtual std::string FullName() = 0;
    // Which site of which season is current: equal keys name the same site.
    virtual std::string SiteKey() = 0;
    virtual double FieldD(std::string_view name) = 0;
    virtual float FieldN(std::string_view name) = 0;
    virtual std::string FieldS(std::string_view name) = 0;
    virtual int SiteOption(int n) = 0;
    virtual void SetSiteOption(int n, int value) = 0;
    virtual double RDWU() = 0;
    virtual double CropDWU() = 0;
    virtual double KeyRowDWU() = 0;
    virtual long LocationID() = 0;
    virtual double DripDays() = 0;
    virtual void SetDripDays(double days) = 0;
    virtual int IrrigationMode() = 0;
    virtual void SetIrrigationMode(int mode) = 0;
    virtual int ScheduleWith() = 0;
    virtual void SetScheduleWith(int source) = 0;
    virtual int IrrigationDisplayUnits() = 0;
    virtual void SetIrrigationDisplayUnits(int units) = 0;
    virtual int CropType(int which) = 0;
    virtual void CropTypeSave(int cropType, int target) = 0;
    virtual std::string Factor2T() = 0;
    // Display kind 1 (volume) over the wetted or whole area, 2 time.
    virtual double DisplayFactor(int units, bool wholeArea) = 0;
    virtual double SeasonEnd() = 0;
    virtual void LoadKeydataCombo(IListControl& combo) = 0;
    // The site's delivery figures from its irrigation geometry.
    virtual bool DoAreaStuff() = 0;
    virtual std::string Available(double amount) = 0;
    virtual double WetArea() = 0;
    virtual std::string EquivalentDepth(int which) = 0;
    virtual std::string DeliveryRate(int which, std::string_view unitsKey, std::string_view interval) = 0;
    virtual std::string DeliveryValue(int which) = 0;
    virtual double MaxApplicationRate() = 0;
    virtual double IrrigationQuantity(double amount, int units) = 0;
    // Drops the soil-correction files read, so the next run reads them again.
    virtual void ClearKSoilFiles() = 0;
    // False when the record was not written (the site said why).
    virtual bool SaveData(const FieldPairs& pairs, int count) = 0;
    virtual bool SetScheduleDate(double date) = 0;
    // The schedule amount as a depth, set by hand.
    virtual void SaveScheduleAmount(double depth) = 0;
    virtual bool SaveSitesRegion(long farmID, long locationID) = 0;

    // --- The current site's readings and predictions
    virtual long RecordCount() = 0;
    virtual int EDwuRow() = 0;
    virtual void SetReadingValue(int row, long column, double value) = 0;
    virtual bool ReadPredictions(PredictionFigures& figures) = 0;

    // --- Weather
    virtual bool ForecastInitialise(long location, int type, std::string_view start, std::string_view days,
                                    std::string_view calledFrom) = 0;
    virtual std::string ForecastTotal(long location, int type, int which) = 0;
    virtual void LoadLocations(IListControl& combo) = 0;
};

IPredictionsSource& ProgramPredictionsSource();

// The window's season, farm and site tree.
class IPredictionsTree {
public:
    virtual ~IPredictionsTree() = default;
    virtual void LoadNamesAndSetCurrentSeasonSite() = 0;
    // Makes the selected node's season and site current.
    virtual bool ChangeSite() = 0;
    virtual void ExpandLevel(int level) = 0;
    virtual void Expand(int node) = 0;
};

}  // namespace terva
