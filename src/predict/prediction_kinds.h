#pragma once
// The numbers a prediction run gives its gains and the four runs of a site.
// They are stored (export files, the schedule's gain columns, traces) and
// passed through the interfaces as plain ints, so the values never change.
// The readings' column types (2 irrigation, 3 rain, 26 flood) are a numbering
// of their own and do not belong here.

namespace terva {

enum PredictGainType : int {
    GainCurrentState = 1,  // gain 0: the state at the latest reading
    GainIrrigation = 2,
    GainRain = 3,
    GainDrip = 4,
    GainDripSecond = 5,  // also named "Drip"
    GainSeasonEnd = 15,  // the season's or the schedule's end
};

// Irrigations and drip periods are the gains that water the site.
constexpr bool IsWateringGain(int type) { return type == GainIrrigation || type == GainDrip; }

// The four runs, one per source of daily water use.
enum PredictionRun : int {
    PredictProbe = 0,
    PredictEstimated = 1,
    PredictHistorical = 2,
    PredictSchedule = 3,  // the site's scheduling source: the one that schedules it
};

inline constexpr int kPredictionCount = 4;

// Below this a date is none: the day numbering's first days are what an
// empty date field reads as, so no reading and no irrigation stands there.
inline constexpr double kFirstRealDate = 10;

}  // namespace terva
