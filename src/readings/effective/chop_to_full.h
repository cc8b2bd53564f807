#pragma once
// Gains kept in keydata rows have no date of their own: each is placed in
// the interval before its column, and the effective rain and irrigation are
// cut to what the soil could hold below the Full amount along a straight
// depletion line.
#include <cstdint>
#include <vector>

#include "readings/effective/gain_state.h"
#include "readings/update/update_engine.h"

namespace terva {

class CVCRData;

// application = irrigation / days; depletion = crop use - application on a
// drip site, else the crop use.
void ApplicationAndDepletionRates(bool drip, double effectiveIrrigation, double days, double cropWaterUse,
                                  double& applicationRate, double& soilDepletionRate);

// What the chop found at each column the last time it looked, within one
// pass. The pass chops again after every period, while only the period's
// columns changed: a column the chop left as it was, whose cells and those
// of the column before are unchanged since, would be left as it is again.
// Any change of the Full record, the layout, the pass or the chop's
// settings forgets everything.
class ChopCache {
public:
    struct Key {
        const CVCRData* store = nullptr;
        std::uint64_t pass = 0, layout = 0, full = 0, refill = 0, pwp = 0;
        long last = 0;
        double fullAmount = 0, rainFactor = 0, irrigationFactor = 0;
        int choice = 0, erRow = 0, eiRow = 0, displayMode = 0;
        bool drip = false;
        bool operator==(const Key&) const = default;
    };
    // What one look at a column found.
    struct Look {
        // The period had days, so the start's RZ1 was read; and it was there.
        bool positive = false, rz1Ok = false;
        // The rain was tested against the start carried from the columns
        // before (no RZ1 before it): the use over the period (depletion x
        // days) and the rain tested.
        bool usedCarry = false;
        double depletionDays = 0, rain = 0;
        // A gain was saved; and the saved value differs from the stored one.
        bool wrote = false, changed = false;
    };

    // Forgets everything unless the key is the one of the last look.
    void Begin(const Key& key);
    // True when column c needs no look; rz1Start then becomes what the look
    // would have left in it (the RZ1 before the column, when there is one).
    // stamp and previousStamp: the column's and the one's before.
    bool Skip(const CVCRData& store, long c, std::uint64_t stamp, std::uint64_t previousStamp, double& rz1Start);
    void Remember(const CVCRData& store, long c, long p, double carryIn, double rz1Start, const Look& look);

private:
    struct Column {
        bool known = false;
        bool positive = false, rz1Ok = false, usedCarry = false, wrote = false;
        std::uint64_t stamp = 0, previousStamp = 0;
        double carryIn = 0, rz1 = 0, depletionDays = 0, rain = 0;
    };
    // Whether the rain of a column that used the carried start would be cut
    // from this start.
    bool RainCut(const Column& k, double rz1Start) const;
    Key key_;
    std::vector<Column> columns_;
};

// Chops the keydata gains of the columns from gains.startColumn to the last.
// Does nothing unless the gains are in keydata rows, ChopToFull is on and
// the Full record has an RZ1. False only when a step failed. With a cache,
// and no update trace to write, columns unchanged since its last look are
// skipped.
bool HandleChopToFull(CVCRData& store, const GainState& gains, ChopCache* cache = nullptr);

}  // namespace terva
