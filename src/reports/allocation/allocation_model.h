#pragma once
// The allocation report's model: a run's set-up from the window's choices,
// each site's information and unit factors, each farm's reset, the spreading
// of gains over the date columns, the delivery-rate list, and the value texts
// that every output shares.
#include <functional>
#include <string>
#include <string_view>

#include "reports/allocation/allocation_source.h"
#include "reports/allocation/allocation_state.h"

namespace terva::allocation {

// The number of date columns from first to last date: whole intervals plus
// one (one column per whole day for intervals of a day or less).
int ColumnCount(double fromDate, double toDate, double deltaDate);
// Days per column from the interval box: 1 unless it holds a number above 0.
double DeltaDateOf(std::string_view text);
// Days two periods share; 0 when they do not meet.
double OverlapDays(double columnStart, double columnEnd, double eventStart, double eventEnd);
// The row of the total cells that holds a "Type" line's values.
int ReportLineToDataRow(int line);

// After a batch that did not start or holds no site: true, and one box saying
// so, when it found no site (a season without sites, a choice that holds
// none); a batch stopped to keep the current site's readings says nothing.
bool SaidNoSites(IAllocationSource& source);

// The gains of one reading column, in mm.
struct ColumnGain {
    bool irrigation = false;
    double deliveredIrrigation = 0, effectiveIrrigation = 0;
    bool rain = false;
    double deliveredRain = 0, effectiveRain = 0;
};

class AllocationModel {
public:
    AllocationModel(AllocationState& state, const AllocationChoices& choices, IAllocationSource& source);

    AllocationState& State() { return s_; }
    // The page or web drawing; none in a text run.
    void SetDrawing(IAllocationDrawing* drawing) { drawing_ = drawing; }
    // The window's status box.
    std::function<void(const std::string&)> status;

    // --- A run ------------------------------------------------------------------
    bool InitialiseData();
    bool Initialise();
    double UnitFactor(int choice);
    // Leaves label and format as they are for a choice without its own.
    static void UnitFormat(int choice, std::string& label, std::string& format);
    void GetSiteInformationAndInitialise();
    void ResetFarm();

    // --- Allocation -----------------------------------------------------------------
    void AllocateHistorical();
    ColumnGain ColumnGains(long column);
    void AllocatePrediction();
    void AllocateToDays(double amount, double endDate, double startDate, int row);
    void AddDeliveryRateStep(double amount, double startDate, double endDate);
    void SortGains();

    // --- Value texts ---------------------------------------------------------------------
    std::string FormatValue(const Amount& value) const;
    std::string FormatRainValue(const Amount& value) const;
    std::string Efficiency(const Amount& first, const Amount& second) const;
    // A field as it stands: quoted when asked, or when it must be.
    std::string FormatDate(double date) const;
    std::string FormatDWU(double value) const;
    // Between double quotes when the option is ticked. A field that holds
    // the delimiter, a quote or a line break is quoted whatever the options,
    // inner quotes doubled, so every line stays one record of the delimiter.
    std::string QuoteText(std::string_view text) const;
    std::string QuoteDate(std::string_view text) const;
    std::string Field(std::string_view text) const;
    // A plain text run: the values unformatted.
    bool PlainText() const { return s_.Stripped && !c_.Option2[4]; }

private:
    std::string ValueText(const Amount& value, const std::string& siteFormat, const std::string& farmFormat) const;
    std::string Quoted(std::string_view text) const;

    AllocationState& s_;
    const AllocationChoices& c_;
    IAllocationSource& src_;
    IAllocationDrawing* drawing_ = nullptr;
};

}  // namespace terva::allocation
