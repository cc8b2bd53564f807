// What callers read of the day steps of the chosen prediction's gains.
#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/text/text_helpers.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "predict/predict.h"
#include "runtime/units/value_formats.h"

namespace terva {

// LastStep is itself a step, so the range includes it; Steps may hold fewer, hence the second
// bound. With LastStep 5 and a size of 4, step 4 is refused. A negative step is turned away here,
// before the callers cast it to an unsigned index.
bool CPredict::IsValidStep(int gain, int step) const {
    const PredictGain* g = ValidGain(gain);
    return g && step >= 0 && step <= g->LastStep && step < static_cast<int>(g->Steps.size());
}

// Gives a copy, and nothing at all for a step out of range, so a caller can tell that from a step
// whose figures are 0.
std::optional<PredictStep> CPredict::ValidStep(int gain, int step) const {
    if (!IsValidStep(gain, step)) return std::nullopt;
    return ValidGain(gain)->Steps[static_cast<std::size_t>(step)];
}

// Without the step's texts, which a whole step would make.
double CPredict::StepFigure(int gain, int step, PredictSteps::Figure figure) const {
    // A step out of range reads as 0, just like a real 0. The text methods below therefore check
    // the step themselves first and give an empty text, not "0.00".
    if (!IsValidStep(gain, step)) return 0;
    return ValidGain(gain)->Steps.FigureOf(static_cast<std::size_t>(step), figure);
}

// The index of the last step, not how many there are: 5 means steps 0 to 5, so a loop over them
// includes the result. An unknown gain gives 0, as does a gain with step 0 alone.
int CPredict::StepCount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->LastStep : 0;
}

float CPredict::StepAmount(int ai_gain, int ai_Step) const {
    return static_cast<float>(StepFigure(ai_gain, ai_Step, PredictSteps::kAmount));
}

double CPredict::StepDate(int ai_gain, int ai_Step) const { return StepFigure(ai_gain, ai_Step, PredictSteps::kDate); }

double CPredict::StepDwu(int ai_gain, int ai_Step) const { return StepFigure(ai_gain, ai_Step, PredictSteps::kDWU); }

double CPredict::StepCropFactor(int ai_gain, int ai_Step) const {
    return StepFigure(ai_gain, ai_Step, PredictSteps::kCropFactor);
}

std::string CPredict::StepDwuText(int ai_gain, int ai_Step, bool ab_Units, int ai_which) const {
    (void)ai_which;
    if (!IsValidStep(ai_gain, ai_Step)) return std::string();
    return MyFormatN(Variant(StepFigure(ai_gain, ai_Step, PredictSteps::kDWU)), "", 10, ab_Units);
}

std::string CPredict::StepKsoilText(int ai_gain, int ai_Step) const {
    if (!IsValidStep(ai_gain, ai_Step)) return std::string();
    return Format(StepFigure(ai_gain, ai_Step, PredictSteps::kKs), "0.00");
}

std::string CPredict::StepCropFactorText(int ai_gain, int ai_Step) const {
    if (!IsValidStep(ai_gain, ai_Step)) return std::string();
    return Format(StepFigure(ai_gain, ai_Step, PredictSteps::kCropFactor), "0.00");
}

std::string CPredict::StepAmountText(int ai_gain, int ai_Step, bool ab_Units) const {
    if (!IsValidStep(ai_gain, ai_Step)) return std::string();
    return MyFormatN(Variant(StepFigure(ai_gain, ai_Step, PredictSteps::kAmount)), "", 11, ab_Units);
}

// Halfway in time between the step before and this one: dates 100 and 101 give 100.5. Step 0 has
// none before it, so it gives an empty Variant. A valid step above 0 makes the one before it valid
// too.
Variant CPredict::StepMiddleDate(int ai_gain, int ai_Step) const {
    if (ai_Step <= 0 || !IsValidStep(ai_gain, ai_Step)) return Variant();
    const double before = StepFigure(ai_gain, ai_Step - 1, PredictSteps::kDate);
    return Variant((StepFigure(ai_gain, ai_Step, PredictSteps::kDate) - before) / 2 + before);
}

// The mean of the same two steps' amounts, 10 and 14 giving 12, empty in the same cases as
// StepMiddleDate, so the two pair up as a point.
Variant CPredict::StepMiddleValue(int ai_gain, int ai_Step) const {
    if (ai_Step <= 0 || !IsValidStep(ai_gain, ai_Step)) return Variant();
    return Variant((StepFigure(ai_gain, ai_Step, PredictSteps::kAmount) +
                    StepFigure(ai_gain, ai_Step - 1, PredictSteps::kAmount)) /
                   2);
}

std::string CPredict::StepInfo(int ai_gain, int ai_Step, int ai_style) {
    Touched();
    try {
        const std::optional<PredictStep> s = ValidStep(ai_gain, ai_Step);
        if (!s) return "";
        // Any style but 0 and 2 puts each item on its own line.
        const std::string sep = ai_style == 0 ? ": " : ai_style == 2 ? "|" : "\r\n";
        std::string t;
        auto add = [&](const std::string& item) { t = AddToDelimitedList(t, item, true, sep); };
        auto dwu = [](double value) { return MyFormatN(Variant(value), "", 10, true); };
        // Style 2 goes without this heading, so its list starts with the first item added below.
        if (ai_style != 2)
            t = StepAmountText(ai_gain, ai_Step, true) + " on " + FormatDateOrInvalid(Variant::Date(s->Date), false);
        const std::string& source = Predicts[static_cast<std::size_t>(which_)].DWUSource;
        const std::string ks = "Ks=" + Format(s->Ks, "0.00") + " [" + KSoilFile + "]";
        if (s->UseCropFactor) {
            add("ET=" + dwu(s->ET));
            // Appended straight to the text, not through add, so that the sources stay in the ET
            // item with no separator between.
            t += " [" + s->ETSource + "] [" + source + "]";
            add("Kc=" + Format(s->CropFactor, "0.00"));
            if (!IsNumeric(Variant(RDIFactor))) t += " [" + RDIFactor + "]";
            if (s->UseKs) add(ks);
            // The DWU is the step's stored figure; the product is named to explain it, not
            // reckoned again here.
            add("..so CDWU=" + dwu(s->DWU) + " [" + (s->UseKs ? "ET*Kc*Ks" : "ET*Kc") + "]");
        } else {
            if (s->UseKs) add(ks);
            add("DWU=" + dwu(s->DWU));
            // The source is named just where it holds a point or looks like a formula.
            if (source.find('.') != std::string::npos || LooksLikeFormula(Variant(source))) t += " [" + source + "]";
        }
        if (Drip) add("Pump=" + dwu(s->Pump));
        if (s->UseKs) add("Drainage= " + dwu(s->Drainage) + " [" + KSoilFile + "]");
        if (!s->Note.empty()) add(s->Note);
        return t;
    } catch (...) {
        // After a failure the caller gets the same empty text as for a step out of range.
        Fail("StepInfo()");
        return "";
    }
}

}  // namespace terva
