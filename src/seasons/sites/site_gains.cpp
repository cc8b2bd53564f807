// Gains into the current site's readings: rain, irrigation and flood as
// records of their own, or, for a site that keeps gains in keydata rows
// (option 41), as values in those rows of the reading of that day.
#include <cmath>
#include <optional>
#include <string>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/date_words.h"
#include "runtime/language/language.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr double kMissing = -32000;
constexpr int kTypeIrrigation = 2;
constexpr int kTypeRain = 3;
constexpr int kTypeEstimate = 14;
constexpr int kTypeFlood = 26;
constexpr double kFiveMinutes = 5.0 / 1440;

// nullopt for a text that reads as no date in any language: as day 0 the
// gain would go in on 30 Dec 1899.
std::optional<double> GainDate(const Variant& value) {
    if (value.IsDate()) return value.Number();
    if (value.IsText() && !IsPlainNumber(value.TextValue())) return ReadDateTimeInAnyLanguage(value.TextValue());
    return NumberOrZero(value);
}

// A missing amount cannot be converted from volume, time or per emitter.
double Required(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) Raise(vberr::InvalidUseOfNull);
    return NumberOrZero(value);
}

}  // namespace

bool CSites::PostGain(const Variant& date, const Variant& amount, const Variant& dwu, int kind, int units,
                      int negativeDelivered, bool estimate, bool showMessages, bool updateAndSave) {
    bool result = false;
    try {
        ISiteReadings& readings = Readings();
        // A caller that updates and saves afterwards (an import posting gains
        // as it goes) writes the site once with everything it added: a store
        // already holding the site is not saved here.
        const bool held = !updateAndSave && readings.HoldsCurrentSite();
        if (!held && !readings.RefreshReadings(0)) return false;
        const int type = kind == 0 ? kTypeRain : kind == 2 ? kTypeFlood : kTypeIrrigation;
        const bool inKeyRows = SiteOption(SiteOptGainsInKeyRows) != 0;
        if (date.IsNull()) {
            if (showMessages) MyMsgBox(GetLanguageText(12010));
            return false;
        }
        if (kind != 2 && amount.IsNull()) {
            if (showMessages) MyMsgBox(GetLanguageText(12011));
            return false;
        }
        const std::optional<double> read = GainDate(date);
        if (!read) {
            if (showMessages) ShowAndTrace("Date+Time Error with: " + date.ToText(), true, false);
            return false;
        }
        const double when = *read;
        DoAreaStuff();
        const SiteArea& a = area_;
        double mm = kMissing;
        if (units == 0) {
            mm = NumberOrZero(amount);
        } else if (a.areaFlag) {
            if (units == 1) mm = Required(amount) / (a.wetArea * 10);
            if (units == 2) mm = Required(amount) * a.pumpRate / (a.wetArea * 10);
            if (units == 3 && a.emitterFlag) mm = Required(amount) * a.emitters / 1000 / (a.wetArea * 10);
        }
        // A conversion that leaves the number range posts a missing amount,
        // never an infinity.
        if (!std::isfinite(mm)) mm = kMissing;
        Variant effective(mm);
        Variant delivered(negativeDelivered != 0 ? -mm : mm);
        if (type == kTypeFlood) {
            effective = Variant(static_cast<int>(kMissing));
            delivered = Variant(a.setDepth);
        }
        const double water = static_cast<float>(NumberOrZero(dwu));
        FieldPairs pairs = {{"DATE", when},    {"TYPE", type},    {"EDWU", water},
                            {"R1", effective}, {"R3", delivered}, {"SN", Variant::Null()}};

        // The same gain posted again (a second press, a file posted twice)
        // is the gain the readings hold already: nothing is added.
        if (!inKeyRows && readings.HaveThisGain(when, type, delivered.Number())) return true;
        if (inKeyRows) {
            result = true;
            long column = 0;
            if (!readings.HaveThisDay(when, column)) {
                if (!readings.AppendRecord(pairs, 3)) return false;
                column = readings.CurrentColumn();
            }
            const bool rain = type == kTypeRain;
            readings.SaveGainInKeyRow(rain ? readings.DRRow() : readings.DIRow(), column, delivered.Number());
            readings.SaveGainInKeyRow(rain ? readings.ERRow() : readings.EIRow(), column, effective.Number());
        } else if (readings.AppendRecord(pairs, 6)) {
            result = true;
            if (estimate) {
                pairs[0].value = Variant(when - kFiveMinutes);
                pairs[1].value = Variant(kTypeEstimate);
                pairs[3].value = Variant(0);
                pairs[4].value = Variant(0);
                result = readings.AppendRecord(pairs, 6);
            }
        }
        if (updateAndSave && result) {
            // A save that failed is no gain posted: the caller stops on it.
            result = readings.Update(false);
            if (result) result = readings.SaveReadings();
        }
        return result;
    } catch (...) {
        ErrorReport("SitesPostGain");
        return result;
    }
}

bool CSites::AddColumn(int type, double date) {
    ISiteReadings& readings = Readings();
    if (!readings.RefreshReadings(0)) return false;
    return readings.AppendRecord({{"DATE", date}, {"TYPE", type}, {"SN", Variant::Null()}}, 3);
}

}  // namespace terva
