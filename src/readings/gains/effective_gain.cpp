/*
 * Works out the effective amount of a single gain on request and writes it to the grid. The menu
 * call checks the chosen row and passes it to CalculateEffectiveGainAndSave, which finds the
 * delivered and effective rows, applies the formula or the balance, limits the result and stores
 * it. That method also sets keyRows_, which FindGainRows and CalculateEffectiveUsingDWU rely on,
 * so a direct call to the balance works with the layout last set. WeHaveAGain changes nothing in
 * the grid and prepares the menu captions.
 */
#include "readings/gains/effective_gain.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "readings/gains/gain_services.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

constexpr std::int32_t kCannotCalculateText = 33214;

constexpr std::int16_t kEstimate = 14;

// The language file's caption, or a plain one when it has none.
std::string Caption(std::int32_t id, const char* fallback) {
    std::string text = GetLanguageText(id);
    // A text that begins with "NT" counts as missing, just like an empty one.
    return text.empty() || text.rfind("NT", 0) == 0 ? std::string(fallback) : text;
}

// A calculation the user asked for and that cannot be made is said so;
// the answer stays what it would be without the box.
bool CannotCalculate(const std::string& why, bool answer) {
    MyMsgBox(GetLanguageText(kCannotCalculateText) + " " + why, vbExclamation);
    return answer;
}

}  // namespace

bool CEffectiveGain::KeyRows() const {
    ISiteSource* site = store_.ParentSites();
    return site && site->SiteOption(SiteOptGainsInKeyRows) != 0;
}

// A row that cannot hold a gain ends here without a message. The index is passed on unchecked, as
// CalculateEffectiveGainAndSave tests it.
void CEffectiveGain::CalculateEffectiveFromMenu(std::int16_t index, std::int16_t row) {
    try {
        if (!store_.ParentSites()) return;
        bool may = false;
        if (KeyRows()) {
            if (row == -1) {
                row = store_.DRRow();
                may = true;
            } else if (row == -2) {
                row = store_.DIRow();
                may = true;
            } else {
                // The test for row > 0 keeps a row number of 0 from matching a keydata row that
                // the store does not have.
                may = row > 0 && (row == store_.DRRow() || row == store_.ERRow() || row == store_.DIRow() ||
                                  row == store_.EIRow());
            }
        } else {
            const std::int16_t type = store_.ColType(store_.CurrentColumn());
            may = IsGainColumnType(type) && row > 0 && (row == store_.DeliveredRow() || row == store_.EffectiveRow());
        }
        if (may) CalculateEffectiveGainAndSave(row, index);
    } catch (...) {
        ErrorReport("CVCRData:CalculateEffectiveFromMenu");
    }
}

// Gives the kind (0 rain, 1 irrigation or flood) and the pair of rows to read and write. With
// gains in their own columns the column type decides and row is ignored. In key rows either row of
// a pair will do: the effective rain row leads to the delivered rain row as well.
bool CEffectiveGain::FindGainRows(std::int16_t row, long column, int& kind, std::int16_t& delivered,
                                  std::int16_t& effective) {
    if (!keyRows_) {
        delivered = store_.DeliveredRow();
        effective = store_.EffectiveRow();
        const std::int16_t type = store_.ColType(column);
        if (type == 3) {
            kind = 0;
        } else if (type == 2 || type == 26) {
            kind = 1;
        } else {
            return false;
        }
        return delivered > 0 && effective > 0;
    }
    const bool rain = row > 0 && (row == store_.DRRow() || row == store_.ERRow());
    const bool irrigation = row > 0 && (row == store_.DIRow() || row == store_.EIRow());
    if (!rain && !irrigation) return false;
    kind = rain ? 0 : 1;
    delivered = rain ? store_.DRRow() : store_.DIRow();
    effective = rain ? store_.ERRow() : store_.EIRow();
    if (delivered <= 0 || effective <= 0) return false;
    // Key rows exist in every column, so only a filled delivered cell shows that this column has a
    // gain.
    const Variant& cell = store_.Cell(delivered, column);
    return !cell.IsNull() && !cell.IsEmpty();
}

bool CEffectiveGain::CalculateEffectiveGainAndSave(std::int16_t row, std::int16_t index) {
    try {
        const long column = store_.CurrentColumn();
        if (!store_.ParentSites()) return true;
        keyRows_ = KeyRows();
        int kind = 1;
        std::int16_t deliveredRow = 0;
        std::int16_t effectiveRow = 0;
        if (!FindGainRows(row, column, kind, deliveredRow, effectiveRow))
            return CannotCalculate("no gain at this row", true);
        if (index < 0 || index > 2) return false;
        const int col = static_cast<int>(column);
        double effective = store_.ValueD(effectiveRow, col);
        double delivered = store_.ValueD(deliveredRow, col);
        // A negative delivered amount is the mark HandleDeliveredGain leaves for a gain still to
        // be worked out: -12 means 12 delivered. The calculation needs the plain amount.
        const bool marked = delivered < 0;
        delivered = std::fabs(delivered);
        double previousRZ1 = 0;
        if (index == 0) {
            // The formula gets the present effective amount too, because a blank formula returns
            // it unchanged.
            effective = store_.CalculateEffectiveWithFormula(kind, delivered, effective);
        } else if (!CalculateEffectiveUsingDWU(column, static_cast<std::int16_t>(kind),
                                               static_cast<std::int16_t>(index - 1), effective, previousRZ1)) {
            return CannotCalculate("it needs a probe reading before and after the gain", false);
        }
        // The gain may fill the root zone only up to full: with full 100, 90 before and 25
        // effective, 10 remains. If before is already 105, the result is -5, and ApplyKeepPositive
        // receives that.
        if (UpdateSettings().ChopToFull() != 0) {
            const double full = store_.ValueD(store_.RZ1Row(), -2);
            double before = store_.ValueD(store_.RZ1Row(), col);
            if (index != 0) {
                // In key rows the column's RZ1 is the reading that closes the interval, so the
                // level at the gain is taken as the mean of both readings: 80 and 60 give 70. The
                // formula path cannot do this, since previousRZ1 is filled only by the balance.
                if (keyRows_) {
                    before = (before + previousRZ1) / 2;
                } else if (column > 1 && store_.ColType(column - 1) == kEstimate) {
                    before = store_.ValueD(store_.RZ1Row(), col - 1);
                }
            }
            if (before + effective > full) effective = full - before;
        }
        effective = UpdateSettings().ApplyKeepPositive(effective);
        store_.SetCell(effectiveRow, column, Variant(effective));
        // The mark goes last, so an exception in an earlier step leaves the gain marked for
        // working out again.
        if (marked) store_.SaveDeliveredGain(deliveredRow, column, delivered);
        return true;
    } catch (...) {
        ErrorReport("CVCRData:CalculateEffectiveGainAndSave");
        return false;
    }
}

// Solves the interval around the gain for the one unknown amount. It takes the nearest probe-like
// column before the gain and the reading that closes the interval, then adds up the other gains
// between them. The two output values are set only when both readings are found; previousRZ1 goes
// back for the limit at full.
bool CEffectiveGain::CalculateEffectiveUsingDWU(long column, std::int16_t gainType, std::int16_t useDWU,
                                                double& effective, double& previousRZ1) {
    try {
        long previous = 0;
        for (long c = column - 1; c >= 1; --c) {
            if (IsProbeLikeColumnType(store_.ColType(c))) {
                previous = c;
                break;
            }
        }
        if (previous == 0) return false;
        long next = 0;
        double others = 0;
        double value = 0;
        if (keyRows_) {
            // A key row gain shares its column with the reading that closes the interval. The sum
            // starts after the previous reading, whose own column's gains belong to the interval
            // before.
            next = column;
            for (long c = previous + 1; c <= column; ++c) {
                // Only the gain being solved for is left out. For rain in column 8, the irrigation
                // of column 8 still counts.
                if (!(c == column && gainType == 0) && store_.GetGainInKeyRow(store_.ERRow(), c, value))
                    others += value;
                if (!(c == column && gainType == 1) && store_.GetGainInKeyRow(store_.EIRow(), c, value))
                    others += value;
            }
        } else {
            for (long c = column + 1; c <= store_.RecordCount(); ++c) {
                if (IsProbeLikeColumnType(store_.ColType(c))) {
                    next = c;
                    break;
                }
            }
            if (next == 0) return false;
            for (long c = previous; c <= next; ++c) {
                // The gain's own old effective amount must stay out, or it would be counted
                // against the new one.
                if (c != column && IsGainColumnType(store_.ColType(c))) {
                    others += store_.ValueD(store_.EffectiveRow(), static_cast<int>(c));
                }
            }
        }
        const int p = static_cast<int>(previous);
        const int n = static_cast<int>(next);
        const double previousDate = store_.ValueD(store_.DateRow(), p);
        const double nextDate = store_.ValueD(store_.DateRow(), n);
        previousRZ1 = store_.ValueD(store_.RZ1Row(), p);
        const double nextRZ1 = store_.ValueD(store_.RZ1Row(), n);
        // The closing reading's column supplies the DWU, as its value covers the interval that
        // ends there.
        const double dwu = store_.ValueD(useDWU == 0 ? store_.PDwuRow() : store_.EDwuRow(), n);
        effective = AmountBalance(previousRZ1, nextRZ1, previousDate, nextDate, dwu, others);
        return true;
    } catch (...) {
        ErrorReport("CVCRData:CalculateEffectiveUsingDWU");
        return false;
    }
}

// Works on the user's column and row, not on the store's current column as the calculation does.
// When no gain is found the captions stay as they were passed in.
std::int16_t CEffectiveGain::WeHaveAGain(std::string& pdwuCaption, std::string& estimatedCaption,
                                         std::string& formulaCaption) {
    try {
        long column = store_.UserCurrentColumn();
        ISiteSource* site = store_.ParentSites();
        if (!site || column <= 0) return 0;
        bool gain = false;
        int kind = 1;
        if (site->SiteOption(SiteOptGainsInKeyRows) == 1) {
            const std::int16_t row = store_.UserRow();
            if (row > 0) {
                double value = 0;
                if (store_.GetGainInKeyRow(store_.DIRow(), column, value)) {
                    gain = store_.EIRow() > 0;
                } else if (store_.GetGainInKeyRow(store_.DRRow(), column, value)) {
                    gain = store_.ERRow() > 0;
                }
                if (gain) {
                    // The user's row, not the gain found above, sets the kind and with it the
                    // formula shown; a row outside the two pairs counts as no gain.
                    if (row == store_.DRRow() || row == store_.ERRow()) {
                        kind = 0;
                    } else if (row == store_.DIRow() || row == store_.EIRow()) {
                        kind = 1;
                    } else {
                        gain = false;
                    }
                }
            }
        } else {
            const std::int16_t type = store_.ColType(column);
            // An estimate column is offered the menu too, and like every type other than 3 it
            // shows the irrigation formula.
            gain = IsGainColumnType(type) || type == kEstimate;
            kind = type == 3 ? 0 : 1;
        }
        if (!gain) return 0;
        const std::string probe = Caption(1118, "&Probe DWU");
        const std::string estimated = Caption(1119, "&Estimated DWU");
        std::int16_t result = 1;
        // Only a probe reading gives DWU figures to show in brackets; without one the captions
        // stay bare and the result stays 1.
        if (store_.FindProbeColumn(column, 1)) {
            result = 2;
            const int c = static_cast<int>(column);
            pdwuCaption = probe + " (" + MyFormatN(Variant(store_.ValueD(store_.PDwuRow(), c)), "", 10, false) + ")";
            estimatedCaption =
                estimated + " (" + MyFormatN(Variant(store_.ValueD(store_.EDwuRow(), c)), "", 10, false) + ")";
        } else {
            pdwuCaption = probe;
            estimatedCaption = estimated;
        }
        formulaCaption = UpdateSettings().EffectiveFormula(kind);
        // Keeps the menu entry from being blank. Choosing it with an empty formula starts from the
        // present effective amount, which the limit at full and ApplyKeepPositive may still
        // change.
        if (formulaCaption.empty()) formulaCaption = "no formula";
        return result;
    } catch (...) {
        ErrorReport("CVCRData:WeHaveAGain");
        return 0;
    }
}

}  // namespace terva
