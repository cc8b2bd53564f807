#include "readings/effective/chop_to_full.h"

#include <cstdio>
#include <exception>
#include <string>

#include "formulas/linear.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"

namespace terva {

namespace {

std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

void ApplicationAndDepletionRates(bool drip, double effectiveIrrigation, double days, double cropWaterUse,
                                  double& applicationRate, double& soilDepletionRate) {
    applicationRate = days != 0 ? effectiveIrrigation / days : 0;
    soilDepletionRate = drip ? cropWaterUse - applicationRate : cropWaterUse;
}

bool HandleChopToFull(CVCRData& store, const GainState& g) {
    double full = 0;
    const bool fullOK = store.GetRZ1(-2, full);
    UpdateProcedureTrace(1, "HandleChopToFull():Full=" + Num(full));
    if (!g.inKeyRows || !UpdateSettings().ChopToFull() || !fullOK) {
        UpdateProcedureTrace(2, "/HandleChopToFull()");
        return true;
    }
    auto over = [full](double amount) { return amount > full + 1; };
    const long last = store.RecordCount();
    double rainFactor = 1, irrigationFactor = 1;
    GetGainPositions(g.drip, g.columnType, rainFactor, irrigationFactor);
    const int choice = UpdateSettings().EffectiveDWU(0);
    CLinear line;
    // Kept across columns: a column whose previous one has no RZ1 tests its
    // rain against the start examined before.
    double rz1Start = 0;
    long c = g.startColumn < 1 ? 1 : g.startColumn;
    try {
        for (; c <= last; ++c) {
            const long p = c == 1 ? 1 : c - 1;
            double rainChopped = -999, irrigationChopped = -999;
            bool error = false;
            const double end = store.ColumnDate(c);
            const double start = c == 1 ? end - 7 : store.ColumnDate(p);
            const double days = end - start;
            UpdateProcedureTrace(4, "column=" + std::to_string(c) + " :previousColumn=" + std::to_string(p) +
                                        " :days=" + Num(days));
            if (!(days > 0)) continue;
            const double crop = g.Dwu(p, choice);
            if (!store.GetRZ1(p, rz1Start)) error = true;
            double irrigation = 0;
            const bool haveIrrigation = store.GetGainInKeyRow(g.eiRow, c, irrigation);
            double application = 0, depletion = 0;
            ApplicationAndDepletionRates(g.drip, irrigation, days, crop, application, depletion);
            const double lineEnd = rz1Start - depletion * days;
            const bool overStart = over(rz1Start), overEnd = over(lineEnd);
            double rain = 0;
            if (store.GetGainInKeyRow(g.erRow, c, rain)) {
                if (overStart && overEnd) {
                    rainChopped = 0;
                } else {
                    const double before = rz1Start - depletion * days * rainFactor;
                    if (over(before)) rainChopped = 0;
                    else if (over(before + rain)) rainChopped = full - before;
                }
                if (rainChopped > -99) {
                    store.SaveGainInKeyRow(g.erRow, c, rainChopped);
                    UpdateProcedureTrace(3, "HandleChopToFull():RAIN chopped:column=" + std::to_string(c) +
                                                " :EffectiveRain was=" + Num(rain) + " :chopped=" + Num(rainChopped));
                }
            }
            if (!haveIrrigation) continue;
            if (overStart && overEnd) {
                irrigationChopped = 0;
            } else if (!overStart && !overEnd) {
                continue;
            } else {
                // Where the depletion line crosses Full splits the period.
                line.SetX1(1, start);
                line.SetY1(1, rz1Start);
                line.SetX2(1, end);
                line.SetY2(1, lineEnd);
                line.SetX1(2, start);
                line.SetY1(2, full);
                line.SetX2(2, end);
                line.SetY2(2, full);
                if (line.Calculate(1) && line.Calculate(2) && line.Intersect()) {
                    const double factor = (line.X(3) - start) / (end - start);
                    irrigationChopped = overEnd ? factor * days * depletion : (1 - factor) * days * depletion;
                } else {
                    error = true;
                    UpdateProcedureTrace(4, "HandleChopToFull():RZ1 and FULL do not intersect");
                }
            }
            if (!error && irrigationChopped > -99) {
                store.SaveGainInKeyRow(g.eiRow, c, irrigationChopped);
                UpdateProcedureTrace(3, "HandleChopToFull():IrrigationSave:Column=" + std::to_string(c) +
                                            " :EffectiveIrrigation was=" + Num(irrigation) +
                                            " :chopped=" + Num(irrigationChopped));
            }
        }
    } catch (const std::exception&) {
        UpdateErrorReport("HandleChopToFull()");
        return false;
    }
    UpdateProcedureTrace(2, "/HandleChopToFull()");
    return true;
}

}  // namespace terva
