#include "predict/rain_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace terva {

bool RainList::Read(IPredictionInputs& inputs, const void* owner) {
    owner_ = nullptr;
    events_.clear();
    byDate_.clear();
    low_ = 0;
    // No window lies between: the first question looks.
    before_ = after_ = std::numeric_limits<double>::quiet_NaN();
    index_ = 0;
    lastIndex_ = 0;
    lastPosition_ = 0;
    constexpr double kAll = std::numeric_limits<double>::infinity();
    // A forecast holds tens of events; a walk past this many goes round.
    constexpr std::size_t kMost = 4096;
    int index = 0, highest = 0;
    double date = 0, amount = 0;
    while (inputs.NextRain(-kAll, kAll, date, amount, index)) {
        if (events_.size() == kMost || index == 0) return false;
        // A walk mostly hands out rising indexes: one past all before is new.
        if (events_.empty() || index > highest) {
            highest = index;
        } else {
            for (const Event& e : events_)
                if (e.index == index) return false;
        }
        events_.push_back({date, amount, index});
    }
    ordered_ = true;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        byDate_.push_back({events_[i].date, i});
        if (std::isnan(events_[i].date) || (i > 0 && events_[i].date < events_[i - 1].date)) ordered_ = false;
    }
    // Sorted in place: a repeat run allocates nothing. A list in date order
    // is sorted already.
    if (!ordered_)
        std::sort(byDate_.begin(), byDate_.end(), [](const Dated& a, const Dated& b) {
            return a.date < b.date || (a.date == b.date && a.position < b.position);
        });
    owner_ = owner;
    return true;
}

std::size_t RainList::Position(int index) const {
    if (index == 0) return 0;
    if (index == lastIndex_) return lastPosition_;
    for (std::size_t i = 0; i < events_.size(); ++i)
        if (events_[i].index == index) return i + 1;
    return kUnknown;
}

// Inlined: Around asks it twice a rain.
[[gnu::always_inline]] inline void RainList::Locate(double start, std::size_t from) {
    const std::size_t n = byDate_.size();
    while (low_ > 0 && !(byDate_[low_ - 1].date < start)) --low_;
    while (low_ < n && byDate_[low_].date < start) ++low_;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // Those before count whether they are to come or not: fewer days pass
    // unasked, none wrongly.
    before_ = low_ > 0 ? byDate_[low_ - 1].date : -kNone;
    after_ = kNone;
    if (ordered_) {
        const std::size_t k = low_ > from ? low_ : from;
        if (k < n) after_ = byDate_[k].date;
        return;
    }
    for (std::size_t k = low_; k < n; ++k)
        if (byDate_[k].position >= from) {
            after_ = byDate_[k].date;
            break;
        }
}

bool RainList::Around(IPredictionInputs& inputs, double start, double end, double& date, double& amount, int& index) {
    const std::size_t from = Position(index);
    // A window without bounds finds nothing in the inputs' walk, while the
    // dates' order here would take every event for one.
    if (from == kUnknown || std::isnan(start) || std::isnan(end))
        return inputs.NextRain(start, end, date, amount, index);
    Locate(start, from);
    index_ = index;
    if (!(after_ <= end)) return false;
    // The first in list order of the events within the window: in a list
    // in date order, the one after_ is.
    std::size_t best = kUnknown;
    if (ordered_)
        best = low_ > from ? low_ : from;
    else
        for (std::size_t k = low_; k < byDate_.size() && byDate_[k].date <= end; ++k)
            if (byDate_[k].position >= from && byDate_[k].position < best) best = byDate_[k].position;
    if (best == kUnknown) return false;
    const Event& e = events_[best];
    date = e.date;
    amount = e.amount;
    index = e.index;
    lastIndex_ = index;
    lastPosition_ = best + 1;
    // The day goes on from the rain.
    Locate(date, lastPosition_);
    index_ = index;
    return true;
}

RainList& ThreadRainList() {
    thread_local RainList list;
    return list;
}

}  // namespace terva
