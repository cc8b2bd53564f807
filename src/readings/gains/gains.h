#pragma once
// Delivered volumes of the schedule per site and day of its date window, and
// the moments deliveries start and stop, from which the pump's total flow
// rate over time and its peak follow. Volumes in kilolitres, rates in
// kilolitres per day, dates in days.
#include <cstdint>
#include <string>
#include <vector>

namespace terva {

class CGains {
public:
    // Sets up the window and empties everything.
    // Sites are counted in 32 bits: a season may list more than 32,767.
    bool Initialise(long scheduleStartDate, long scheduleEndDate, std::int32_t siteCount);

    // Events are counted in 32 bits: two per delivery of every listed site.
    std::int32_t NumGains() const { return numGains_; }
    // Running net rate after event n (1-based), called for 1, 2, ... in order
    // after SortGains.
    double NetRate(std::int32_t event);
    double tDate(std::int32_t event) const;
    double MaxRate() const { return maxRate_; }
    double MaxDate() const { return maxDate_; }
    std::int32_t SiteCount() const { return siteCount_; }

    // Adds one delivery of a site (1-based). The gain type is not used.
    void AccumulateGain(std::int32_t site, std::int16_t gainType, double volume, double startDate, double endDate);
    // A delivery of a site that has no volume (no area): its depth and start
    // show in the site's own periods, but it adds to no volume, total or
    // pumping rate, which would mix millimetres into kilolitres.
    void AccumulateDepth(std::int32_t site, double depth, double startDate, double endDate);
    // True when the site's periods hold depths (AccumulateDepth), not volumes.
    bool SiteHoldsDepths(std::int32_t site) const;
    // Forgets what the site's deliveries added: its volumes, its start times
    // and its events, so a row worked out again is not counted twice.
    void ClearTotalsForSite(std::int32_t site);
    void CalculateGrandTotals();

    double PeriodDate(std::int16_t column) const { return static_cast<double>(start_ + column - 1); }
    std::int16_t PeriodsCount() const { return periods_; }
    // Site and period numbers outside the tables raise Subscript. A site
    // that holds depths answers its depth.
    double SitePeriodVolume(std::int32_t site, std::int16_t period) const;
    // The periods of both dates included.
    double SitePeriodVolumeByDates(std::int32_t site, double startDate, double endDate) const;
    double PeriodVolume(std::int16_t period) const;
    // From the period of the start date up to the one before that of the end.
    double PeriodVolumeByDates(std::int16_t gainType, double startDate, double endDate) const;
    // 0 for a site outside the tables.
    double SiteVolume(std::int32_t site) const;
    double TotalVolume() const { return totalVolume_; }
    // "HH:MM" where a delivery starts in the period, "..." where one runs on
    // from before, "" otherwise.
    std::string SiteStartTime(std::int32_t site, std::int16_t period) const;
    // Orders the events by date and finds the peak net rate, read after all
    // the events of a moment.
    void SortGains();

private:
    struct Event {
        double date = 0;
        std::int16_t sign = 0;
        std::int32_t site = 0;
        double rate = 0;
    };
    std::size_t Cell(std::int32_t site, std::int16_t period) const;
    std::int16_t PeriodOfDate(double date) const;
    bool Report(const char* procedure) const;
    // Spreads a rate over the days of the window the delivery covers, into
    // the site's periods and start times; answers what the periods took.
    double SpreadOverPeriods(std::int32_t site, double rate, double startDate, double endDate);

    long start_ = 0;
    long end_ = 0;
    std::int32_t siteCount_ = 0;
    std::int16_t periods_ = 0;
    std::int32_t numGains_ = 0;
    std::vector<Event> events_;  // index 0 unused
    std::vector<double> sitePeriod_;
    std::vector<double> startMarker_;
    std::vector<double> periodVolume_;      // index 0 unused
    std::vector<double> siteVolume_;        // index 0 unused
    std::vector<std::int32_t> siteEvents_;  // events of each site; index 0 unused
    std::vector<char> siteDepths_;          // the site's periods hold depths; index 0 unused
    double totalVolume_ = 0;
    double maxRate_ = 0;
    double maxDate_ = 0;
    double netRate_ = 0;
};

}  // namespace terva
