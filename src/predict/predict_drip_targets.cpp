// What the windows read of a drip prediction's periods: each period's target,
// its middle for labels and drag handles, and what it delivers; and the two
// edits a user makes by dragging.
#include <cmath>
#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/text/bool_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "predict/predict.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Passes the same format number, 11, that Amt in predict_gain_info.cpp passes.
std::string Amount(double value, bool units) { return MyFormatN(Variant(value), "", 11, units); }

}  // namespace

std::string CPredict::DripTargetInfo(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    if (!g) return "";
    return "Target=" + Amount(g->TargetAmount, true) + "\r\n" + FormatDateOrInvalid(Variant(g->PredictDate), false) +
           "\r\n" + TargetMethodText + "\r\nUpper=" + Amount(g->UpperLimit, true) +
           "\r\nLower=" + Amount(g->LowerLimit, true);
}

std::string CPredict::DripTargetAmountText(int ai_gain, bool ab_Units) const {
    return Amount(DripTargetAmount(ai_gain), ab_Units);
}

// This is the gain's HighestAmount, the same field GainHighestAmount reads. A missing gain also
// gives 0, so a caller can't tell the two apart by the value.
double CPredict::DripCurrentAmount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->HighestAmount : 0;
}

double CPredict::DripTargetAmount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->TargetAmount : 0;
}

double CPredict::DripTargetDate(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->PredictDate : 0;
}

// Dropping a target changes the length of the drip period: the distance from the gain directly
// before, whatever its type, is rounded to whole days and handed to SetDripDays. With the gain
// before at 45000.0 and a drop at 45006.6, the distance 6.6 becomes 7 days.
void CPredict::SetDripTargetDate(int ai_gain, double ad_date) {
    Touched();
    // Gain 0 has no gain before it, so the index ai_gain - 1 below would run out of the array.
    if (ai_gain < 1 || !IsValidGain(ai_gain) || !std::isfinite(ad_date)) return;
    auto& gains = Predicts[static_cast<std::size_t>(which_)].Gains;
    gains[static_cast<std::size_t>(ai_gain)].PredictDate = ad_date;
    // Halves go to the even day, as everywhere a date becomes whole days.
    const double days = std::nearbyint(ad_date - gains[static_cast<std::size_t>(ai_gain - 1)].PredictDate);
    SetDripDays(days);
}

// Gives 0, the current state, when no drip gain lies before, so the first drip period starts from
// there. With gains drip, rain, drip at 1 to 3, gain 3 gives 1 and gain 1 gives 0.
int CPredict::PreviousDripGain(int ai_gain) const {
    const auto& gains = Predicts[static_cast<std::size_t>(which_)].Gains;
    if (ai_gain <= 0) return 0;
    // Past the records there is nothing to look back from.
    if (ai_gain >= static_cast<int>(gains.size())) return 0;
    for (int i = ai_gain - 1; i >= 1; --i)
        if (gains[static_cast<std::size_t>(i)].GainType == GainDrip) return i;
    return 0;
}

double CPredict::DripMiddleDate(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    if (!g) return 0;
    // The second ValidGain can't be null here: PreviousDripGain gives 0 or a number below a gain
    // already found valid.
    return (g->PredictDate + ValidGain(PreviousDripGain(ai_gain))->PredictDate) / 2;
}

double CPredict::DripMiddleBottom(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    if (!g) return 0;
    return (g->LowestAmount + ValidGain(PreviousDripGain(ai_gain))->LowestAmount) / 2;
}

double CPredict::DripMiddleTop(int ai_gain) const {
    if (!IsValidGain(ai_gain)) return 0;
    return DripDeliverAmount(ai_gain) + DripMiddleBottom(ai_gain);
}

// Inverse of DripMiddleTop. With a middle bottom of 35, a handle dropped at 47 delivers 12. A drop
// below the bottom gives a negative amount, which SetGainDeliverAmount takes as clearing the
// manual amount.
void CPredict::SetDripMiddleTop(int ai_gain, double ad_top) {
    Touched();
    // Gain 0 is the reading itself: nothing is delivered there.
    if (ai_gain < 1 || !IsValidGain(ai_gain) || !std::isfinite(ad_top)) return;
    SetGainDeliverAmount(ai_gain, ad_top - DripMiddleBottom(ai_gain));
}

std::string CPredict::DripAmountManual() const {
    const PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    // A negative FirstIrrigation turns into a huge unsigned number, so the one comparison below
    // refuses it too.
    const std::size_t f = static_cast<std::size_t>(r.FirstIrrigation);
    if (f >= r.Gains.size()) return "";
    const PredictGain& g = r.Gains[f];
    const int option = inputs_ ? inputs_->SiteOption(SiteOptScheduleAmountManual) : 0;
    return fmt::format("DripManual={} Site:{}\r\n{}", TrueFalse(g.DeliverManual), option, NumberText(g.DeliverAmount));
}

double CPredict::DripDeliverAmount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->DeliverAmount : 0;
}

}  // namespace terva
