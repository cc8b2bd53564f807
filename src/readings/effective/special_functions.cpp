/*
 * Fills the store's formula rows in one of two ways. A formula that GetSlot finds to be a single
 * variable is read once and its value copied along the row; any other text is compiled once per
 * row and evaluated at each column. Both ways write through SetCell and move the store's current
 * column as they go, so the store and the shared evaluator stay in step. Formula errors end only
 * the row concerned, while an exception ends the whole pass with false.
 */
#include "readings/effective/special_functions.h"

#include <exception>
#include <string>

#include "base/text/trim_text.h"
#include "formulas/evaluate.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"

namespace terva {

namespace {

// Cuts the six decimals of std::to_string for the trace: 2.5 goes from "2.500000" to "2.5", and 3
// from "3.000000" over "3." to "3".
std::string Plain(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

bool DoSpecialFunctions(CVCRData& store, long startColumn) {
    UpdateProcedureTrace(1, "DoSpecialFunctions()");
    CEvaluate& vq = VQ();
    const long last = store.RecordCount();
    try {
        vq.SetScope(49, "MUpdate.DoSpecialFunctiosn()");
        store.SetJustProbes(false);
        // A row formula in error is traced per row; one box at most per pass.
        FormulaErrorBatch batch(vq);
        // Asked once, not at every row: most rows have no formula, and their
        // lines are built only when written.
        const bool traceDetail = UpdateTracing(4), traceDetail2 = UpdateTracing(5);
        std::string formula;
        for (int r = 1; r <= store.FieldCount(); ++r) {
            if (!store.GetFormula(r, formula)) {
                if (traceDetail)
                    UpdateProcedureTrace(
                        4, "DoSpecialFunctions():row=" + std::to_string(r) + " - not a formula=" + formula);
                continue;
            }
            formula = Trim(formula, blanks::kSpaceTab);
            const VarRef slot = vq.GetSlot(formula);
            // A formula that names its own row is not a copy of one current value, since each
            // column holds its own; it takes the compiled path below.
            const bool self = slot.kind == VarKind::Readings && slot.index == r;
            if (traceDetail)
                UpdateProcedureTrace(4, "DoSpecialFunctions():row=" + std::to_string(r) + " :formula=" + formula);
            if (slot.Found() && !self) {
                // One current value copied into every column.
                double value = 0;
                // Without a numeric value nothing is written, and the row keeps its cells.
                const bool have = vq.GetNumericVariable(slot, value);
                if (have) {
                    for (long c = startColumn; c <= last; ++c) {
                        store.SetCurrentColumn(static_cast<int>(c));
                        store.SetCell(r, c, Variant(value));
                    }
                }
                if (traceDetail2)
                    UpdateProcedureTrace(5, "--SingleSlot:value=" + Plain(value) + " inserted into col=" +
                                                std::to_string(startColumn) + " to col=" + std::to_string(last));
                continue;
            }
            if (traceDetail2)
                UpdateProcedureTrace(5, "--ComplexFormula:row=" + std::to_string(r) + " :field=" + store.FieldName(r) +
                                            " :formula=" + formula);
            // With no columns to fill, the compile is skipped too.
            if (startColumn > last) continue;
            vq.SetLogical(false);
            store.SetCurrentColumn(static_cast<int>(startColumn));
            vq.InitialiseRateStuff(store.FieldName(r));
            // A failed compile is traced for the row, never shown: a pass
            // runs without anyone to answer a box.
            std::string error;
            if (!vq.CompileExpression(formula, error)) {
                UpdateProcedureTrace(11, "--row=" + std::to_string(r) + ":formula=" + formula + " :error=" + error);
                continue;
            }
            for (long c = startColumn; c <= last; ++c) {
                store.SetCurrentColumn(static_cast<int>(c));
                // The date follows the column just selected, so SetCurrentColumn has to come
                // first; the formula is then evaluated for that column's date.
                vq.SetCurrentDate(store.CurrentDateValue());
                store.SetHandleDeliveredGainSource(2);
                const Variant value = vq.EvaluateCompiledExpression();
                store.SetCell(r, c, value);
                // The setting is 2 only around one evaluation and its store, and goes back to 0
                // before the error test can leave the loop.
                store.SetHandleDeliveredGainSource(0);
                if (vq.ErrorCode() > 0) {
                    // The failing column keeps its result; later ones their old values.
                    UpdateProcedureTrace(
                        11, "--Evaluate() error, so exit columns:" + formula + ":" + vq.ErrorDescription());
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // An exception between the two calls in the column loop would otherwise leave the setting
        // at 2.
        store.SetHandleDeliveredGainSource(0);
        UpdateErrorReport("DoSpecialFunctions()");
        return false;
    }
    UpdateProcedureTrace(2, "/DoSpecialFunctions()");
    return true;
}

}  // namespace terva
