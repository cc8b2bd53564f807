#pragma once
// A site's forecast rains as the day steps ask for them. The inputs answer
// the first event in list order within a window, after the index of the last
// one handed out; a day step asks every day and most days have none. The
// events are read once through the same call and the same questions are
// answered from the copy, which knows at one comparison that a day has none.
#include <cstddef>
#include <vector>

#include "predict/prediction_inputs.h"

namespace terva {

class RainList {
public:
    // Every event the inputs walk to from index 0, over all dates, for the
    // object; false (and nothing kept) where the walk does not end within
    // bounds or hands out an index twice.
    bool Read(IPredictionInputs& inputs, const void* owner);
    // Whether the events read are the object's.
    bool ReadFor(const void* owner) const { return owner_ == owner; }
    void Forget() { owner_ = nullptr; }
    // As inputs.NextRain(start, end, date, amount, index), which it asks
    // itself for an index it did not hand out.
    bool Next(IPredictionInputs& inputs, double start, double end, double& date, double& amount, int& index) {
        // Mostly the day lies between the same two events still to come.
        if (NoneWithin(start, end, index)) return false;
        return Around(inputs, start, end, date, amount, index);
    }
    // True where Next of the window would answer no rain at once, changing
    // nothing; false may still have none.
    bool NoneWithin(double start, double end, int index) const {
        return index == index_ && after_ > end && before_ < start;
    }
    // Past a NoneWithin that holds, the date from which it no longer does:
    // Next is not asked before a window that reaches it.
    double NextDate() const { return after_; }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    struct Event {
        double date, amount;
        int index;
    };
    struct Dated {
        double date;
        std::size_t position;
    };
    // The position after the event handed out under the index.
    std::size_t Position(int index) const;
    bool Around(IPredictionInputs& inputs, double start, double end, double& date, double& amount, int& index);
    const void* owner_ = nullptr;
    std::vector<Event> events_;
    // The events by date, then position.
    std::vector<Dated> byDate_;
    // Whether the list is in date order already (no date not a number):
    // the first event from a place on by date is the first by list order.
    bool ordered_ = false;
    // byDate_ before low_ lie before the last window's start, the others
    // not; before_ is the date just before it. Events before the position of
    // index_ are never handed out again after it; after_ is the first date
    // of the others from low_. Both infinite past the ends.
    std::size_t low_ = 0;
    int index_ = 0;
    double before_ = 0, after_ = 0;
    void Locate(double start, std::size_t from);
    int lastIndex_ = 0;
    std::size_t lastPosition_ = 0;
};

// The thread's list: a run of one object at a time reads it.
RainList& ThreadRainList();

}  // namespace terva
