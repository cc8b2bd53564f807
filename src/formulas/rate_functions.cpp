// Rate, cumulative and averaging functions over the dated reading columns.
#include "formulas/rate_functions.h"

#include <exception>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "formulas/formula_internal.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

using formula_detail::Trace;
using formula_detail::Tracing;

// Values beyond this are no values to a rate function.
constexpr double kRateLimit = 1e30;

std::string DateText(double date) { return FormatDateOrInvalid(Variant(date), false); }

// Puts the store back on the column it stood at, whatever happens meanwhile.
class ColumnKeeper {
public:
    // Notes the column when it is made, so it must be made before the first move.
    explicit ColumnKeeper(IReadingsStore& store) : store_(store), column_(store.CurrentColumn()) {}
    ~ColumnKeeper() {
        try {
            store_.SetCurrentColumn(column_);
        } catch (...) {
            // Nothing may leave a destructor, least of all while an error unwinds.
        }
    }
    ColumnKeeper(const ColumnKeeper&) = delete;
    ColumnKeeper& operator=(const ColumnKeeper&) = delete;

private:
    IReadingsStore& store_;
    int column_;
};

// A store that never sets Quit must not keep a search going for ever: no
// search visits more columns than the store holds.
int MoveLimit(IReadingsStore& store) { return std::max(store.RecordCount(), 0) + 2; }

}  // namespace

// Claims the next set of rate variables for one function in a formula and answers its index, which
// Value takes as set. It also looks back for the nearest earlier reading, to find the total from
// which Cum and Acc go on.
int CRateFunctions::MakeSet(std::string_view field, const std::vector<std::string>& parameters, int code) {
    try {
        if (Tracing(TraceDetail1)) {
            Trace(TraceDetail1,
                  "InitialiseRateVariables():START:field=" + std::string(field) + " :Ubound(OtherParameters)=" +
                      std::to_string(static_cast<long>(parameters.size()) - 1) + " :opcode=" + std::to_string(code));
            for (std::size_t i = 0; i < parameters.size(); ++i) {
                Trace(TraceDetail1, "  parameter(" + std::to_string(i) + ")=" + parameters[i]);
            }
        }
        ++currentRateStuff_;
        // Usable sets are 0 to kMaxSets - 1. The error raised here is caught below and kMaxSets
        // itself is answered, an index Value refuses.
        if (currentRateStuff_ >= kMaxSets) {
            currentRateStuff_ = kMaxSets;  // every further function also has no set
            Raise(vberr::Subscript, "More than " + std::to_string(kMaxSets) + " rate functions in one formula");
        }
        RateVariables& s = rateStuff_[static_cast<std::size_t>(currentRateStuff_)];
        // Clears whatever an earlier use of this set left behind.
        s = RateVariables{};
        IReadingsStore* store = parser_.Sources().readings;
        int column = IReadingsStore::kNoColumn;
        if (store) s.thisField = store->RowNumber(thisRow_, column);
        s.plantingDate = parser_.FindVariable("PDATE");
        // Written as a negated range so that NaN fails it too. From here on 0 means there is no
        // planting date.
        if (!(s.plantingDate > -kRateLimit && s.plantingDate < kRateLimit)) s.plantingDate = 0;
        if (parameters.size() > 1) {
            s.parameter = Val(parameters[1]);
            // For these two a second parameter is a number of days to look back. With a current
            // date of 100 and a parameter of 7, quitDate is 93.
            if ((code == op::AddRate || code == op::Avg) && store) {
                s.doingDays = true;
                const double current = store->CurrentDateValue();
                s.quitDate = current - s.parameter;
                if (Tracing(TraceDetail2)) {
                    Trace(TraceDetail2, "DAYS:CurrentDate=" + DateText(current) + ":quitdate=" + DateText(s.quitDate));
                }
            }
        }
        if (store) s.valueField = store->RowNumber(field, column);
        if (s.valueField > 0) {
            double stopDate = 0;
            {
                // Lives only for this inner block, so the store is back on its own column before
                // the set is handed out.
                ColumnKeeper keep(*store);
                for (int moves = MoveLimit(*store); moves > 0; --moves) {
                    store->MovePrevious();
                    // Read before the Quit test, so stopDate is also set when the search runs off
                    // the start without a reading.
                    stopDate = store->CurrentDateValue();
                    if (store->Quit()) {
                        s.accumulatingValue = 0;
                        break;
                    }
                    double found = 0;
                    if (store->GetValue(s.valueField, found)) {
                        double own = 0;
                        // The formula's own stored value beside that reading is the running total
                        // so far; without one the total starts at 0. The search ends at the
                        // nearest reading either way.
                        s.accumulatingValue = s.thisField > 0 && store->GetValue(s.thisField, own) ? own : 0;
                        break;
                    }
                }
            }
            // When the last reading lies before planting, Cum must count its days from the
            // planting date and not from that reading.
            s.beforePlanting = s.plantingDate != 0 && stopDate < s.plantingDate;
        }
        return currentRateStuff_;
    } catch (...) {
        parser_.ErrorReport("InitialiseRateVariables");
        return currentRateStuff_ < 0 ? kMaxSets : currentRateStuff_;
    }
}

// Steps back from the current column to the earlier reading or readings, then combines them with v
// as the code asks. Sets keep their accumulatingValue and beforePlanting from call to call, so
// each Cum or Acc call changes what the next one gives.
double CRateFunctions::Value(double v, int code, int set) {
    // NaN fails this test as well, and the set is left untouched.
    if (!(v > -kRateLimit && v < kRateLimit)) return kNoValue;
    double result = kNoValue;
    try {
        if (set < 0 || set >= kMaxSets) {
            Raise(vberr::Subscript, "No rate-variable set " + std::to_string(set) + " (more than " +
                                        std::to_string(kMaxSets) + " rate functions in one formula)");
        }
        RateVariables& s = rateStuff_[static_cast<std::size_t>(set)];
        // Count and total belong to this call alone; the accumulated value is deliberately not
        // reset with them.
        s.count = 0;
        s.totalValue = 0;
        if ((code == op::AddRate || code == op::Avg) && s.doingDays) {
            // The window includes v itself, so the count starts at 1 and Avg cannot divide by
            // zero.
            s.count = 1;
            s.totalValue = v;
        }
        s.lastValue = kNoValue;
        s.lastDate = kNoValue;
        bool found = false;
        IReadingsStore* store = parser_.Sources().readings;
        if (store && s.valueField > 0) {
            ColumnKeeper keep(*store);
            for (int moves = MoveLimit(*store); moves > 0; --moves) {
                store->MovePrevious();
                if (store->Quit()) {
                    if (Tracing(TraceDetail2)) {
                        Trace(TraceDetail2,
                              "----QUIT because first reading:CurrentColumn=" + std::to_string(store->CurrentColumn()));
                    }
                    break;
                }
                const double d = store->CurrentDateValue();
                // A reading dated exactly quitDate still counts; only an older one ends the
                // search.
                if (s.doingDays && d < s.quitDate) {
                    if (Tracing(TraceDetail2))
                        Trace(TraceDetail2, "----QUIT because BeforeQuitDate:date=" + DateText(d));
                    break;
                }
                double w = 0;
                if (store->GetValue(s.valueField, w)) {
                    s.lastDate = d;
                    s.lastValue = w;
                    // With v = 10 and earlier readings of 20 and 30 in the window, the total is 60
                    // and the count 3, so AddRate gives 60 and Avg 20.
                    s.totalValue += w;
                    ++s.count;
                    found = true;
                    // Without a window only the nearest earlier reading is wanted.
                    if (!s.doingDays) {
                        if (Tracing(TraceDetail2)) {
                            Trace(TraceDetail2, "----QUIT because got a valid reading:CurrentColumn=" +
                                                    std::to_string(store->CurrentColumn()) +
                                                    " :date=" + DateText(s.lastDate) +
                                                    " :LastValue=" + formula_detail::GeneralNumber(s.lastValue));
                        }
                        break;
                    }
                }
            }
        }
        const double day = parser_.CurrentDate();
        // With no earlier reading the result stays kNoValue, except for Sm, which starts its
        // smoothing from v.
        if (found) {
            switch (code) {
                // Going from 10 to 30 in 5 days gives 4 a day. When day is not after lastDate the
                // last value is answered, which avoids a division by zero.
                case op::Rate: result = day > s.lastDate ? (v - s.lastValue) / (day - s.lastDate) : s.lastValue; break;
                case op::Cum:
                    if (s.beforePlanting) {
                        if (day < s.plantingDate) {
                            s.accumulatingValue = 0;
                        } else {
                            // The rate v is applied to all days since planting: planted on 100,
                            // now 110, v = 2 gives 20. Clearing the flag makes later calls add
                            // only the days since their last reading.
                            s.accumulatingValue = (day - s.plantingDate) * v;
                            s.beforePlanting = false;
                        }
                    } else {
                        s.accumulatingValue += v * (day - s.lastDate);
                    }
                    result = s.accumulatingValue;
                    break;
                // The parameter is the weight of the new value: 0.25 with v = 20 and a last value
                // of 12 gives 5 + 9 = 14.
                case op::Sm: result = v * s.parameter + (1 - s.parameter) * s.lastValue; break;
                case op::Diff: result = v - s.lastValue; break;
                case op::AddRate: result = s.doingDays ? s.totalValue : v + s.lastValue; break;
                case op::Avg:
                    result = s.doingDays ? s.totalValue / static_cast<double>(s.count) : (v + s.lastValue) / 2;
                    break;
                case op::Acc:
                    s.accumulatingValue += v;
                    result = s.accumulatingValue;
                    break;
                default: Raise(vberr::InvalidCall, "Not a rate function: " + std::to_string(code));
            }
        } else if (code == op::Sm) {
            result = v;
        }
    } catch (...) {
        parser_.ErrorReport("GetRateValue");
        // An error, a refused set number among them, answers 0 and not kNoValue.
        result = 0;
    }
    if (Tracing(TraceExit)) Trace(TraceExit, "/GetRateValue():ld_value=" + formula_detail::GeneralNumber(result));
    return result;
}

}  // namespace terva
