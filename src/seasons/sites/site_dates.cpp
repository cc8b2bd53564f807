// Critical dates 0 to 8 of the current site (season start, planting, six
// stage dates, season end), its available water as a percentage, and its
// pending comment copied into its latest reading.
#include <string>

#include "base/dates/date_helpers.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "db/data_hooks.h"
#include "db/packed_fields.h"
#include "options/system_options.h"
#include "seasons/sites/site_services.h"
#include "seasons/sites/sites.h"

namespace terva {

// The terva:: prefix picks the free function; without it this method would call itself without
// end.
std::string CSites::CriticalDateFieldname(int number) const { return terva::CriticalDateFieldname(number); }

Variant CSites::CriticalDateText(int number) {
    if (number == 0) return Variant("Season Start");
    if (number == 1) return Variant(GetFieldS("PDateText"));
    if (number >= 2 && number <= 7) {
        const std::string stage = std::to_string(number - 1);
        const std::string label = GetFieldS("Date" + stage + "Text");
        // Number 4 shows Date3Text, or "CD3" when that is blank.
        return Variant(label.empty() ? "CD" + stage : label);
    }
    if (number == 8) return Variant("Season End");
    return Variant("CD0");
}

// 0 stands for a number without a field, where GetCriticalDate gives Null.
double CSites::CriticalDate(int number) {
    const std::string field = CriticalDateFieldname(number);
    if (field.empty()) return 0;
    return NumberOrZero(AdjustDate(GetField(field), 0));
}

void CSites::SaveCriticalDate(int number, std::string_view date) {
    SaveField(CriticalDateFieldname(number), Variant(date));
}

Variant CSites::GetCriticalDate(int number, double seasonStart) {
    const std::string field = CriticalDateFieldname(number);
    if (field.empty()) return Variant::Null();
    const Variant date = AdjustDate(GetField(field), seasonStart);
    // Empty is turned into Null, so a caller has one value to test for no date.
    return date.IsEmpty() ? Variant::Null() : date;
}

// Modes 0 and 1 measure from REFILL, other modes from PWP.
double CSites::AvailableMinimum() {
    const int mode = SiteAvailableMode();
    return GetFieldN(mode == 0 || mode == 1 ? "REFILL" : "PWP");
}

double CSites::AvailableMaximum() { return GetFieldN("FULL"); }

// Modes 0 and 2 give the share left above the minimum, the others the share used below the
// maximum. With limits 100 and 200, an amount of 175 gives 75% or 25%. Amounts outside the limits
// give less than 0% or more than 100%.
std::string CSites::Available(double amount) {
    const double max = AvailableMaximum();
    const double min = AvailableMinimum();
    const double span = max - min;
    // Equal limits would divide by zero.
    if (span == 0) return "-";
    const int mode = SiteAvailableMode();
    const double fraction = mode == 0 || mode == 2 ? (amount - min) / span : (max - amount) / span;
    return Format(fraction, "#0%");
}

void CSites::CopyCommentToReadings() {
    try {
        if (SystemOptions().AutoSaveToReadings() == 0) return;
        ISiteReadings& readings = Readings();
        const long last = readings.RecordCount();
        if (last < 1) return;
        const long id = readings.ReadingID(last);
        // A comment already in the latest reading is kept.
        if (!readings.GetField(id, "COMMENT3").ToText().empty()) return;
        const std::string comment = GetFieldS("SITES.COMMENT");
        if (comment.empty()) return;
        // The site leaves the to-do group only once the comment is saved.
        if (!readings.SaveField(id, "COMMENT3", Variant(comment))) return;
        RemoveFromToDoGroup(CurrentRID());
    } catch (...) {
        ErrorReport("CopyCommentToReadings()");
    }
}

}  // namespace terva
