/*
 * Replaces negative delivered gains with positive ones and works out the matching effective
 * amounts in up to two passes over the store's columns. The minus sign is the only mark of a gain
 * still to be handled, so saving the positive amount takes it off the list. The first pass settles
 * the gains of methods 1 and 2 one by one. The second runs when either kind uses method 3 and goes
 * from probe column to probe column, counting the first pass's effective amounts as known before
 * it splits the remainder over gains still negative.
 */
#include "readings/effective/effective_gains.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/text/case_text.h"
#include "formulas/evaluate.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"

namespace terva {

// Fills only the site flags and the four keydata rows. The other fields keep their defaults, so
// dwu is empty and Dwu() answers 0 until a caller sets it.
GainState GainState::FromStore(CVCRData& store, bool keyRows, bool drip) {
    GainState s;
    s.inKeyRows = keyRows;
    s.drip = drip;
    s.drRow = store.DRRow();
    s.erRow = store.ERRow();
    s.diRow = store.DIRow();
    s.eiRow = store.EIRow();
    return s;
}

namespace {

// Used for trace text only; snprintf cuts a number too long for the buffer instead of overrunning
// it.
std::string Num(double v, int places = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

// Empty or missing cells read 0.
double Amount(CVCRData& store, int row, long column) {
    // Row 0 stands for a row the site does not have, so callers can pass such a row without a
    // check of their own.
    if (row <= 0) return 0;
    double v = 0;
    return store.GetValueRC(row, column, v) ? v : 0;
}

void Trace(int type, const std::string& text) { UpdateProcedureTrace(type, text); }

// The line is built only when the trace writes it.
template <class Text>
void TraceIf(int type, Text&& text) {
    // The callable does not run when the type is off, so it must do nothing but build text.
    if (UpdateTracing(type)) UpdateProcedureTrace(type, std::string(text()));
}

// Stores |delivered| after the kind's method; method 3 waits for the
// share-out and 0 leaves the gain marked.
void HandleNegativeDelivered(CVCRData& store, int kind, int deliveredRow, int effectiveRow, long column,
                             double delivered, double effective) {
    TraceIf(4, [&] {
        return "Effective_HandleNegativeDelivered():GainType=" + std::to_string(kind) +
               ":al_Column=" + std::to_string(column);
    });
    // Zero and positive amounts carry no mark and keep the effective amount they have.
    if (delivered >= 0) return;
    const double d = std::fabs(delivered);
    switch (UpdateSettings().EffectiveMethod(kind)) {
        // Method 1 counts all of the gain as effective: a delivered -12 gives 12 in both rows.
        case 1:
            store.SetCell(effectiveRow, column, Variant(d));
            store.SaveDeliveredGain(deliveredRow, column, d);
            break;
        case 2:
            if (effectiveRow > 0) {
                // The column is not among the formula's arguments, so the store must be set to it
                // before the call.
                store.SetCurrentColumn(static_cast<int>(column));
                store.SetCell(effectiveRow, column, Variant(CalculateEffectiveWithFormula(store, kind, d, effective)));
            }
            // Saved even without an effective row, so the mark is cleared although no formula ran.
            store.SaveDeliveredGain(deliveredRow, column, d);
            break;
        case 3:
            TraceIf(4, [&] {
                return "KeepGainPositive():GainType=" + std::to_string(kind) + ":method=dwu done separately";
            });
            break;
        default: break;
    }
}

// Returns whether the column could hold a gain, not whether anything was changed.
bool HandleGain(CVCRData& store, const GainState& g, long column) {
    const std::int16_t type = store.ColType(column);
    if (g.inKeyRows) {
        const int rows[2][2] = {{g.drRow, g.erRow}, {g.diRow, g.eiRow}};
        // One keydata column can hold both rain and irrigation, so both kinds are tried; in the
        // other layout the column's type names a single kind.
        for (int kind = 0; kind < 2; ++kind) {
            double delivered = 0, effective = 0;
            if (!store.GetGainInKeyRow(rows[kind][0], column, delivered)) continue;
            // The result is not checked: a delivered gain is handled even when no effective amount
            // is recorded beside it.
            store.GetGainInKeyRow(rows[kind][1], column, effective);
            HandleNegativeDelivered(store, kind, rows[kind][0], rows[kind][1], column, delivered, effective);
        }
        return true;
    }
    if (type != 2 && type != 3) return false;
    const int kind = type == 3 ? 0 : 1;
    HandleNegativeDelivered(store, kind, store.DeliveredRow(), store.EffectiveRow(), column,
                            Amount(store, store.DeliveredRow(), column), Amount(store, store.EffectiveRow(), column));
    return true;
}

void MakeDeliveredPositive(CVCRData& store, int row, long column) {
    const double v = Amount(store, row, column);
    if (v < 0) store.SaveDeliveredGain(row, column, std::fabs(v));
}

// A marked gain adds its size to the total to be shared, and its old effective amount is left out
// because the share replaces it. An unmarked gain adds its effective amount to the known part.
void Accumulate(CVCRData& store, int deliveredRow, int effectiveRow, long column, double& other,
                double& totalNegative) {
    const double d = Amount(store, deliveredRow, column);
    if (d < 0)
        totalNegative += std::fabs(d);
    else
        other += Amount(store, effectiveRow, column);
}

void CalculateAndSave(CVCRData& store, int deliveredRow, int effectiveRow, long column, double adjustable,
                      double totalNegative, double& crossCheck, double& runningRZ1) {
    TraceIf(1, [&] {
        return "Effective_CalculateAndSave():ai_DeliveredRow=" + std::to_string(deliveredRow) +
               ":ai_EffectivedRow=" + std::to_string(effectiveRow) + ":Column=" + std::to_string(column) +
               " :ad_RZ1=" + Num(runningRZ1);
    });
    const double delivered = Amount(store, deliveredRow, column);
    if (delivered >= 0) return;
    const double d = std::fabs(delivered);
    // The split is in proportion to delivered size: with -10 and -30 delivered and 20 to share,
    // the gains get 10/40*20 = 5 and 30/40*20 = 15.
    double share = totalNegative > 0 ? d / totalNegative * adjustable : 0;
    // Summed before the keep-positive setting is applied, so a share changed by that setting does
    // not show up as a difference in the cross-check.
    crossCheck += share;
    share = UpdateSettings().ApplyKeepPositive(share);
    runningRZ1 += share;
    store.SetCell(effectiveRow, column, Variant(share));
    store.SaveDeliveredGain(deliveredRow, column, d);
    TraceIf(2, [&] { return "/Effective_CalculateAndSave():effective=" + Num(share); });
}

}  // namespace

double CalculateEffectiveWithFormula(CVCRData& store, int kind, double delivered, double effective) {
    return store.CalculateEffectiveWithFormula(kind, delivered, effective);
}

bool Effective_CalculateUsingDWU(CVCRData& store, const GainState& g, long c, double* crossCheckOut) {
    try {
        TraceIf(1, [&] {
            return "Effective_CalculateUsingDWU():column=" + std::to_string(c) + " :date=" + Num(store.ColumnDate(c));
        });
        // Finds the probe-like column that opens the period; 0 means that c is the first one.
        long p = c - 1;
        while (p >= 1 && !IsProbeLikeColumnType(store.ColType(p))) --p;
        if (p < 1) p = 0;
        TraceIf(4, [&] { return " found previous ll_PreviousProbeColumn=" + std::to_string(p); });
        const bool inKey = g.inKeyRows;
        auto gainColumn = [&](long i) { return IsGainColumnType(store.ColType(i)); };
        if (p < 1) {
            // No period to share out: the marks are cleared, effective amounts kept.
            for (long i = 1; i <= c; ++i) {
                if (inKey) {
                    MakeDeliveredPositive(store, g.drRow, i);
                    MakeDeliveredPositive(store, g.diRow, i);
                } else if (gainColumn(i)) {
                    MakeDeliveredPositive(store, store.DeliveredRow(), i);
                }
            }
            Trace(2, "/Effective_CalculateUsingDWU():lb_Ok=False");
            return false;
        }
        double totalNegative = 0, other = 0;
        // Keydata gains recorded in the previous probe column belong to the
        // period before; a gain column never sits on a probe column.
        const long first = inKey ? p + 1 : p;
        // The totals must be complete before the saving loop starts, since saving removes the
        // signs they are built from. With probes at 4 and 9, keydata gains are taken from columns
        // 5 to 9.
        for (long i = first; i <= c; ++i) {
            if (inKey) {
                Accumulate(store, g.drRow, g.erRow, i, other, totalNegative);
                Accumulate(store, g.diRow, g.eiRow, i, other, totalNegative);
            } else if (gainColumn(i)) {
                Accumulate(store, store.DeliveredRow(), store.EffectiveRow(), i, other, totalNegative);
            }
        }
        if (!(totalNegative > 0)) {
            TraceIf(4, [&] {
                return "no negative delivered:ld_TotalDelivered=" + Num(totalNegative) +
                       " :ld_OtherEffective=" + Num(other) + " , so ok=False";
            });
            Trace(2, "/Effective_CalculateUsingDWU():lb_Ok=False");
            return false;
        }
        const double startDate = store.ValueD(store.DateRow(), static_cast<int>(p));
        const double startRZ1 = store.ValueD(store.RZ1Row(), static_cast<int>(p));
        const double endDate = store.ValueD(store.DateRow(), static_cast<int>(c));
        const double endRZ1 = store.ValueD(store.RZ1Row(), static_cast<int>(c));
        const int choice = UpdateSettings().EffectiveDWU(0);
        // The daily water use is read at the opening probe column and stands for the whole period.
        const double dwu = g.Dwu(p, choice);
        TraceIf(4, [&] {
            return "StartDate=" + Num(startDate) + " :StartRZ1=" + Num(startRZ1) + " :EndDate=" + Num(endDate) +
                   " :EndZ1=" + Num(endRZ1) + " :fi_EffectiveDWU(0)=" + std::to_string(choice) +
                   ", so ld_DWU=" + Num(dwu);
        });
        // The known effective amounts go into the balance, so the result is what is left for the
        // marked gains together.
        const double adjustable = AmountBalance(startRZ1, endRZ1, startDate, endDate, dwu, other);
        double crossCheck = 0, running = startRZ1;
        for (long i = first; i <= c; ++i) {
            if (inKey) {
                CalculateAndSave(store, g.diRow, g.eiRow, i, adjustable, totalNegative, crossCheck, running);
                CalculateAndSave(store, g.drRow, g.erRow, i, adjustable, totalNegative, crossCheck, running);
            } else if (gainColumn(i)) {
                CalculateAndSave(store, store.DeliveredRow(), store.EffectiveRow(), i, adjustable, totalNegative,
                                 crossCheck, running);
            }
        }
        const double diff = std::fabs(adjustable - crossCheck);
        // The shares stay: a difference only shows a rounding or row fault.
        if (diff > 0.1) {
            TraceIf(11, [&] {
                return "Effective_CalculateUsingDWU():TotalAdjustableEffective=" + Num(adjustable, 4) +
                       " :CrossCheck=" + Num(crossCheck, 4) + " :diff=" + Num(diff, 4);
            });
        }
        // Written only when a share-out was completed; on the other returns the caller's variable
        // is untouched.
        if (crossCheckOut) *crossCheckOut = crossCheck;
        Trace(2, "/Effective_CalculateUsingDWU():lb_Ok=True");
        return true;
    } catch (const std::exception&) {
        // Cells saved before the exception keep their new values.
        UpdateErrorReport("Effective_CalculateUsingDWU():column=" + std::to_string(c));
        return false;
    }
}

bool EffectiveGains_Calculate(CVCRData& store, const GainState& g) {
    Trace(1, "EffectiveGains_Calculate()");
    auto& settings = UpdateSettings();
    const int rain = settings.EffectiveMethod(0), irrigation = settings.EffectiveMethod(1);
    const long count = store.RecordCount();
    bool ok = true;
    if (rain != 0 || irrigation != 0) {
        // A formula that does not compile is shown once for the whole pass.
        FormulaErrorBatch batch(VQ());
        try {
            TraceIf(1,
                    [&] { return "do pass1: look for gain columns from column=1 to column=" + std::to_string(count); });
            for (long c = 1; c <= count; ++c) HandleGain(store, g, c);
        } catch (const std::exception&) {
            UpdateErrorReport("EffectiveGains_Calculate()");
            ok = false;
        }
        // Skipped after a failure in pass 1, because the known amounts might then be incomplete.
        if (ok && (rain == 3 || irrigation == 3)) {
            TraceIf(1, [&] {
                return "EffectiveGains_Calculate():pass2: look for Probe columns: col= 1 to cols=" +
                       std::to_string(count);
            });
            for (long c = 1; c <= count; ++c) {
                // False also means that a period had nothing to share, so it does not change ok.
                // Method 3 gains after the last probe column stay negative, as no period closes
                // over them yet.
                if (IsProbeLikeColumnType(store.ColType(c))) Effective_CalculateUsingDWU(store, g, c);
            }
        }
    }
    Trace(1, "/EffectiveGains_Calculate()");
    return ok;
}

}  // namespace terva
