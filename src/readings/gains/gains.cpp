#include "readings/gains/gains.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/kernel/errors.h"

namespace terva {

namespace {

constexpr std::size_t kEventStep = 50;
// Start markers: nothing starts in the period, or a delivery runs on into it.
constexpr double kNoStart = -2;
constexpr double kRunningOn = -1;

// An amount spread over its days; one given within a moment counts whole.
double DailyRate(double amount, double startDate, double endDate) {
    const double days = endDate - startDate;
    return std::fabs(days) < 0.001 ? amount : amount / days;
}

}  // namespace

bool CGains::Report(const char* procedure) const { return ErrorReport(std::string("CGains:") + procedure); }

bool CGains::Initialise(long scheduleStartDate, long scheduleEndDate, std::int32_t siteCount) {
    try {
        events_.assign(kEventStep + 1, Event{});
        start_ = scheduleStartDate;
        end_ = scheduleEndDate;
        siteCount_ = std::max<std::int32_t>(siteCount, 0);
        numGains_ = 0;
        maxRate_ = maxDate_ = netRate_ = 0;
        const long periods = end_ - start_ + 1;
        if (periods > 32767) throw VbError(vberr::Overflow, "Overflow");
        periods_ = periods < 1 ? std::int16_t{100} : static_cast<std::int16_t>(periods);
        const std::size_t cells = static_cast<std::size_t>(siteCount_) * static_cast<std::size_t>(periods_);
        sitePeriod_.assign(cells, 0);
        startMarker_.assign(cells, 0);
        periodVolume_.assign(static_cast<std::size_t>(periods_) + 1, 0);
        siteVolume_.assign(static_cast<std::size_t>(siteCount_) + 1, 0);
        siteEvents_.assign(static_cast<std::size_t>(siteCount_) + 1, 0);
        siteDepths_.assign(static_cast<std::size_t>(siteCount_) + 1, 0);
        totalVolume_ = 0;
        return true;
    } catch (...) {
        Report("Initialise");
        return false;
    }
}

std::size_t CGains::Cell(std::int32_t site, std::int16_t period) const {
    if (site < 1 || site > siteCount_ || period < 1 || period > periods_) {
        throw VbError(vberr::Subscript, "Subscript out of range");
    }
    return static_cast<std::size_t>(site - 1) * static_cast<std::size_t>(periods_) +
           static_cast<std::size_t>(period - 1);
}

// The day that holds the date; a date on midnight belongs to the day it opens.
std::int16_t CGains::PeriodOfDate(double date) const {
    const double p = std::floor(date - static_cast<double>(start_)) + 1;
    if (p < 1) return 1;
    if (p > periods_) return periods_;
    return static_cast<std::int16_t>(p);
}

void CGains::AccumulateGain(std::int32_t site, std::int16_t /*gainType*/, double volume, double startDate,
                            double endDate) {
    try {
        if (endDate < static_cast<double>(start_) || startDate > static_cast<double>(end_)) return;
        if (volume == 0) return;
        const double rate = DailyRate(volume, startDate, endDate);
        Cell(site, 1);  // a site outside the tables changes nothing
        numGains_ += 2;
        if (static_cast<std::size_t>(numGains_) >= events_.size()) events_.resize(events_.size() + kEventStep);
        events_[static_cast<std::size_t>(numGains_ - 1)] = {startDate, 1, site, rate};
        events_[static_cast<std::size_t>(numGains_)] = {endDate, -1, site, rate};
        siteEvents_[static_cast<std::size_t>(site)] += 2;
        siteVolume_[static_cast<std::size_t>(site)] += SpreadOverPeriods(site, rate, startDate, endDate);
    } catch (...) {
        Report("AccumulateGain");
    }
}

void CGains::AccumulateDepth(std::int32_t site, double depth, double startDate, double endDate) {
    try {
        if (endDate < static_cast<double>(start_) || startDate > static_cast<double>(end_)) return;
        if (depth == 0) return;
        const double rate = DailyRate(depth, startDate, endDate);
        Cell(site, 1);  // a site outside the tables changes nothing
        siteDepths_.at(static_cast<std::size_t>(site)) = 1;
        SpreadOverPeriods(site, rate, startDate, endDate);
    } catch (...) {
        Report("AccumulateDepth");
    }
}

bool CGains::SiteHoldsDepths(std::int32_t site) const {
    return site >= 1 && site <= siteCount_ && siteDepths_[static_cast<std::size_t>(site)] != 0;
}

double CGains::SpreadOverPeriods(std::int32_t site, double rate, double startDate, double endDate) {
    // Each delivery adds to the periods it covers and marks only those,
    // so several deliveries of a site in the window all count.
    double added = 0;
    std::int16_t p = 1;
    for (long d = start_; d <= end_ && p <= periods_; ++d, ++p) {
        const double day = static_cast<double>(d);
        if (day + 1 < startDate) continue;
        if (day > endDate) break;
        const std::size_t cell = Cell(site, p);
        double from = day;
        double& marker = startMarker_[cell];
        if (day < startDate) {
            from = startDate;
            // The earliest start of the day is the one shown.
            if (marker == 0 || marker == kNoStart || marker == kRunningOn || startDate < marker) marker = startDate;
        } else if (marker == 0 || marker == kNoStart) {
            marker = kRunningOn;
        }
        const double to = day + 1 < endDate ? day + 1 : endDate;
        const double v = (to - from) * rate;
        sitePeriod_[cell] += v;
        added += v;
    }
    return added;
}

void CGains::ClearTotalsForSite(std::int32_t site) {
    for (std::int16_t p = 1; p <= periods_; ++p) {
        sitePeriod_[Cell(site, p)] = 0;
        startMarker_[Cell(site, p)] = 0;
    }
    if (siteCount_ < 1) return;
    siteVolume_.at(static_cast<std::size_t>(site)) = 0;
    siteDepths_.at(static_cast<std::size_t>(site)) = 0;
    std::int32_t& count = siteEvents_.at(static_cast<std::size_t>(site));
    if (count == 0) return;
    // The other sites' events keep their order.
    const auto first = events_.begin() + 1;
    const auto kept = std::remove_if(first, first + numGains_, [site](const Event& e) { return e.site == site; });
    numGains_ = static_cast<std::int32_t>(kept - first);
    count = 0;
}

void CGains::CalculateGrandTotals() {
    totalVolume_ = 0;
    for (std::int16_t p = 1; p <= periods_; ++p) periodVolume_[static_cast<std::size_t>(p)] = 0;
    for (std::int32_t s = 1; s <= siteCount_; ++s) {
        if (siteDepths_[static_cast<std::size_t>(s)] != 0) continue;
        for (std::int16_t p = 1; p <= periods_; ++p) {
            const double v = sitePeriod_[Cell(s, p)];
            periodVolume_[static_cast<std::size_t>(p)] += v;
            totalVolume_ += v;
        }
    }
}

double CGains::SitePeriodVolume(std::int32_t site, std::int16_t period) const {
    return sitePeriod_[Cell(site, period)];
}

double CGains::SitePeriodVolumeByDates(std::int32_t site, double startDate, double endDate) const {
    double sum = 0;
    for (std::int16_t p = PeriodOfDate(startDate); p <= PeriodOfDate(endDate); ++p) sum += SitePeriodVolume(site, p);
    return sum;
}

double CGains::PeriodVolume(std::int16_t period) const {
    if (period < 1 || period > periods_) throw VbError(vberr::Subscript, "Subscript out of range");
    return periodVolume_[static_cast<std::size_t>(period)];
}

double CGains::PeriodVolumeByDates(std::int16_t /*gainType*/, double startDate, double endDate) const {
    double sum = 0;
    for (std::int16_t p = PeriodOfDate(startDate); p < PeriodOfDate(endDate); ++p) sum += PeriodVolume(p);
    return sum;
}

double CGains::SiteVolume(std::int32_t site) const {
    if (site < 1 || site > siteCount_) return 0;
    return siteVolume_[static_cast<std::size_t>(site)];
}

std::string CGains::SiteStartTime(std::int32_t site, std::int16_t period) const {
    const double marker = startMarker_[Cell(site, period)];
    if (marker == kRunningOn) return "...";
    if (marker == kNoStart || marker == 0) return {};
    // Minutes of the day, rounded to the nearest minute.
    long minutes = std::lround((marker - std::floor(marker)) * 1440.0);
    if (minutes >= 1440) minutes = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", minutes / 60, minutes % 60);
    return text;
}

double CGains::tDate(std::int32_t event) const {
    if (event < 1 || event > numGains_) throw VbError(vberr::Subscript, "Subscript out of range");
    return events_[static_cast<std::size_t>(event)].date;
}

double CGains::NetRate(std::int32_t event) {
    if (event < 1 || event > numGains_) throw VbError(vberr::Subscript, "Subscript out of range");
    const Event& e = events_[static_cast<std::size_t>(event)];
    netRate_ += e.sign * e.rate;
    return netRate_;
}

void CGains::SortGains() {
    try {
        // Diminishing gaps, halved from n / 2. Exchange passes at a gap until
        // none exchanges leave each chain of that gap sorted with equal dates
        // in their order before it, which is what an insertion at that gap
        // gives too: the same order of events at one moment, without the
        // repeated passes that grow faster than the events.
        const int n = numGains_;
        for (int gap = n / 2; gap > 0; gap /= 2) {
            for (int i = 1 + gap; i <= n; ++i) {
                if (!(events_[static_cast<std::size_t>(i - gap)].date > events_[static_cast<std::size_t>(i)].date))
                    continue;
                const Event moving = events_[static_cast<std::size_t>(i)];
                int j = i;
                for (; j > gap && events_[static_cast<std::size_t>(j - gap)].date > moving.date; j -= gap) {
                    events_[static_cast<std::size_t>(j)] = events_[static_cast<std::size_t>(j - gap)];
                }
                events_[static_cast<std::size_t>(j)] = moving;
            }
        }
        // The peak is read once every event of a moment is in: the sort may
        // leave a start ahead of a stop at the same date, and a valve opening
        // as another closes must not count as both running.
        maxRate_ = maxDate_ = 0;
        double sum = 0;
        for (int i = 1; i <= n; ++i) {
            const Event& e = events_[static_cast<std::size_t>(i)];
            sum += e.sign * e.rate;
            if (i < n && events_[static_cast<std::size_t>(i + 1)].date == e.date) continue;
            if (sum > maxRate_) {
                maxRate_ = sum;
                maxDate_ = e.date;
            }
        }
        netRate_ = 0;
    } catch (...) {
        Report("SortGains");
    }
}

}  // namespace terva
