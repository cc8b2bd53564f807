/*
 * Checks that two CPredict objects hold identical results, going from prediction to gain to step,
 * with traces that name the indexes of a mismatch. Figures are compared for exact equality, with
 * no tolerance, so a different order of rounding shows up as a failure. Gains past LastGain are
 * not looked at.
 */
#pragma once
// Two prediction objects' results compared figure by figure: every gain of
// the four predictions, its steps, and nothing left past a gain's last step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "predict/predict.h"

namespace terva::test {

// A different LastStep ends only this gain's comparison: a fatal assertion returns from this
// function, and ExpectSameRecords goes on to the next gain.
inline void ExpectSameSteps(const PredictGain& a, const PredictGain& b) {
    ASSERT_EQ(a.LastStep, b.LastStep);
    for (int s = 0; s <= a.LastStep; ++s) {
        SCOPED_TRACE(s);
        const PredictStep& x = a.Steps[static_cast<std::size_t>(s)];
        const PredictStep& y = b.Steps[static_cast<std::size_t>(s)];
        EXPECT_EQ(x.Date, y.Date);
        EXPECT_EQ(x.Amount, y.Amount);
        EXPECT_EQ(x.DWU, y.DWU);
        EXPECT_EQ(x.ET, y.ET);
        EXPECT_EQ(x.CropFactor, y.CropFactor);
        EXPECT_EQ(x.Ks, y.Ks);
        EXPECT_EQ(x.Pump, y.Pump);
        EXPECT_EQ(x.Drainage, y.Drainage);
        EXPECT_EQ(x.ETSource, y.ETSource);
        EXPECT_EQ(x.Note, y.Note);
        EXPECT_EQ(x.UseCropFactor, y.UseCropFactor);
        EXPECT_EQ(x.UseKs, y.UseKs);
    }
    // Past the run's last step nothing of an earlier run shows either.
    const std::size_t bounds = std::min(a.Steps.size(), b.Steps.size());
    // Leftover slots are compared with each other, not with zero. The two arrays may have grown to
    // different sizes, so only slots that both have are read: with 11 and 22 slots and a last step
    // of 8, slots 9 and 10 are compared.
    for (std::size_t s = static_cast<std::size_t>(a.LastStep) + 1; s < bounds; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(a.Steps[s].Date, b.Steps[s].Date);
        EXPECT_EQ(a.Steps[s].Amount, b.Steps[s].Amount);
        EXPECT_EQ(a.Steps[s].DWU, b.Steps[s].DWU);
    }
}

inline void ExpectSameRecords(const CPredict& a, const CPredict& b) {
    for (int p = 0; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const PredictRecord& x = a.Record(p);
        const PredictRecord& y = b.Record(p);
        // The gain loop below indexes both arrays up to x.LastGain, so the counts must agree
        // first. A mismatch returns from the whole function, leaving later predictions uncompared.
        ASSERT_EQ(x.LastGain, y.LastGain);
        EXPECT_EQ(x.NumIrrigations, y.NumIrrigations);
        EXPECT_EQ(x.FirstIrrigation, y.FirstIrrigation);
        EXPECT_EQ(x.DWU, y.DWU);
        EXPECT_EQ(x.DWUSource, y.DWUSource);
        EXPECT_EQ(x.DayAmount, y.DayAmount);
        for (int g = 0; g <= x.LastGain; ++g) {
            SCOPED_TRACE(g);
            const PredictGain& u = x.Gains[static_cast<std::size_t>(g)];
            const PredictGain& v = y.Gains[static_cast<std::size_t>(g)];
            EXPECT_EQ(u.GainType, v.GainType);
            EXPECT_EQ(u.PredictDate, v.PredictDate);
            EXPECT_EQ(u.ScheduleDate, v.ScheduleDate);
            EXPECT_EQ(u.DeliverAmount, v.DeliverAmount);
            EXPECT_EQ(u.EffectiveAmount, v.EffectiveAmount);
            EXPECT_EQ(u.LowestAmount, v.LowestAmount);
            EXPECT_EQ(u.HighestAmount, v.HighestAmount);
            EXPECT_EQ(u.GainDWU, v.GainDWU);
            EXPECT_EQ(u.AverageDWU, v.AverageDWU);
            EXPECT_EQ(u.Note, v.Note);
            ExpectSameSteps(u, v);
        }
    }
}

}  // namespace terva::test
