// The daily water use that schedules the current site, from the source its
// option 53 names: 0 probe, 1 estimated, 2 historical (the site's formula,
// else the global one), 3 crop, 4 keydata row (option 57), 5 forecast; the
// season start and end of the site.
#include <string>
#include <vector>

#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/keydata_items.h"
#include "seasons/sites/site_services.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Days on either side of the current date that stand in for a season date not entered.
constexpr double kHalfYear = 180;

std::string Join(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

// An entered start wins. Otherwise the season is centred on the site's current date, or on the
// present moment when that is empty too: with CRNTDATE 45000 the start is 44820 and SeasonEnd
// gives 45180. A stored 0 counts as not entered, and 0 also comes back after an error.
double CSites::SeasonStart() {
    try {
        const double start = GetFieldD("SeasonStart");
        if (start != 0) return start;
        double date = GetFieldD("CRNTDATE");
        if (date == 0) date = Now();
        return date - kHalfYear;
    } catch (...) {
        ErrorReport("SeasonStart");
        return 0;
    }
}

double CSites::SeasonEnd() {
    try {
        const double end = GetFieldD("SeasonEnd");
        if (end != 0) return end;
        double date = GetFieldD("CRNTDATE");
        if (date == 0) date = Now();
        return date + kHalfYear;
    } catch (...) {
        ErrorReport("SeasonEnd");
        return 0;
    }
}

double CSites::SeasonStartAmount() {
    try {
        // A site scheduled by its probe starts from a reading, when GetValueRC finds one in column
        // 1 of the RZ1 row. Without one it falls through to the calculated amount below.
        if (SiteScheduleFrom() == 0) {
            ISiteReadings& readings = Readings();
            double value = 0;
            if (readings.GetValueRC(readings.RZ1Row(), 1, value)) return value;
        }
        const double full = GetFieldD("FULL");
        const double refill = GetFieldD("REFILL");
        // Written as negated comparisons so that a NaN fails as well as zero and negative limits.
        // Either limit missing gives the fixed amount of 200.
        if (!(full > 0) || !(refill > 0)) return 200;
        // The proportion is a percentage of the span between refill and full, counted up from
        // refill: with REFILL 200, FULL 300 and a proportion of 50 the season starts at 200 + 50 *
        // 0.01 * 100 = 250. A text that is no number counts as 0 and gives the refill point.
        return refill + NumberOrZero(SiteSeasonStartProportionText()) * 0.01 * (full - refill);
    } catch (...) {
        ErrorReport("SeasonStartAmount");
        return 0;
    }
}

// Evaluates the historical water use at a date by setting the shared evaluator to this site and
// date, then putting back what it held. A positive date is used as given, 0 means the site's own
// current date, and a negative date leaves the evaluator's date as it stands.
Variant CSites::RDWU(double date) {
    Variant result;
    try {
        CEvaluate& vq = VQ();
        // Scope and date are read before either is changed, because the evaluator is shared and
        // later formulas would otherwise run with this site's settings.
        const int scope = vq.Scope();
        const double remembered = vq.CurrentDate();
        const std::string formula = GetFieldS("SITEGDWU");
        vq.SetScope(scope::Dictionary | scope::Site | scope::SeasonFileAtCurrentDate,
                    "Csites.RDWU(" + FormatDateOrInvalid(Variant(date), false) + ")");
        if (date > 0) {
            vq.SetCurrentDate(date);
        } else if (date == 0) {
            vq.SetCurrentDate(GetFieldD("CrntDate"));
        }
        // The site's formula comes first, then the global formula, and with neither the
        // evaluator's plain GDWU figure is taken.
        if (!formula.empty()) {
            result = Variant(vq.Evaluate(formula, false));
        } else if (!vq.GDWUFormula().empty()) {
            result = Variant(vq.Evaluate(vq.GDWUFormula(), false));
        } else {
            result = Variant(vq.GDWU());
        }
        // A remembered date of 0 or less is not put back, so the evaluator then keeps the date
        // used here.
        if (remembered > 0) vq.SetCurrentDate(remembered);
        vq.SetScope(scope, "CSites.RDWU():restore scope and date");
        return result;
    } catch (...) {
        ErrorReport("GetRDWU");
        return result;
    }
}

double CSites::CropDWU() {
    try {
        const std::string formula = GetFieldS("CropDWUFormula");
        // A crop without a formula yields 0 before the evaluator is touched.
        if (formula.empty()) return 0;
        CEvaluate& vq = VQ();
        const int scope = vq.Scope();
        vq.SetCurrentDate(GetFieldD("CRNTDATE"));
        vq.SetScope(scope::Dictionary | scope::Site, "Csites.CropDWU()");
        const double result = vq.Evaluate(formula, false);
        vq.SetScope(scope, "-");
        return result;
    } catch (...) {
        ErrorReport("CropDWU");
        return 0;
    }
}

double CSites::KeyRowDWU() {
    try {
        const int row = SiteOption(SiteOptKeyWaterUse);
        // The option holds the row number counted from 1, and rows 1 to 16 are accepted: row 3
        // reads field KEY3. An option of 0 or one out of range yields 0, the same as a row whose
        // value is 0.
        if (row <= 0 || row > 16) return 0;
        return GetFieldN("KEY" + std::to_string(row));
    } catch (...) {
        ErrorReport("KeyRowDWU");
        return 0;
    }
}

// First picks the value by source, then shapes it by style: 0 gives the bare number, 1 and 2 a
// formatted text differing in the last argument of MyFormatN, 3 a text with the source name in
// front, such as "Crop DWU (...)". A source outside 0 to 4, the forecast included, has value 0 and
// no name; an unknown style gives an empty Variant.
Variant CSites::DWU(int which, int style) {
    double value = 0;
    std::string source;
    switch (which) {
        case 0:
            value = GetFieldD("PROBEDWU");
            source = "Probe";
            break;
        case 1:
            value = GetFieldD("EstDWU");
            source = "Estimate";
            break;
        case 2:
            value = NumberOrZero(RDWU(0));
            source = "Calculated";
            break;
        case 3:
            value = CropDWU();
            source = "Crop";
            break;
        case 4:
            value = KeyRowDWU();
            source = "Keydata";
            break;
        default: break;
    }
    switch (style) {
        case 0: return Variant(value);
        case 1: return Variant(MyFormatN(Variant(value), "", FormatCodeDwu, false));
        case 2: return Variant(MyFormatN(Variant(value), "", FormatCodeDwu, true));
        case 3: return Variant(source + " DWU (" + MyFormatN(Variant(value), "", FormatCodeDwu, true) + ")");
        default: return Variant();
    }
}

std::string CSites::SiteDWUFormula() {
    try {
        const std::string own = GetFieldS("SITEGDWU");
        return own.empty() ? VQ().GDWUFormula() : own;
    } catch (...) {
        ErrorReport("SiteDWUFormula");
        return {};
    }
}

void CSites::SaveDWUFormula(std::string_view formula) {
    try {
        // A site without its own formula uses, and so edits, the global one.
        if (GetFieldS("SITEGDWU").empty()) {
            VQ().SetGDWUFormula(formula);
        } else {
            SaveField("SiteGDWU", Variant(formula));
        }
    } catch (...) {
        ErrorReport("SaveDWUFormula():" + std::string(formula));
    }
}

// Returns the formula behind the current schedule and writes a label for it into source, ending in
// the source number in braces: keydata row 2 gives "KEYROW(2){4}". The formula starts as the
// historical one, which sources 1, 2 and unknown numbers keep; the other cases replace or clear
// it.
std::string CSites::SchedulingDWUFormula(std::string& source) {
    try {
        const int s = SiteOption(SiteOptScheduleWith);
        std::string formula = SiteDWUFormula();
        switch (s) {
            case 0:
                formula.clear();
                source = "PDWU";
                break;
            case 1: source = "EDWU"; break;
            // The caller's own text stays in source here and gets the suffix "{2}" added, so what
            // it passes in matters.
            case 2: break;
            case 3:
                formula = GetFieldS("CropDWUFormula");
                source = "CROP";
                break;
            case 4: {
                const int n = SiteOption(SiteOptKeyWaterUse);
                // This call comes before rows_.keys is read. The row counts from 1 and the vector
                // from 0, so row 3 reads keys[2]; a row out of range keeps the historical formula.
                DoDepthsAndKeys();
                if (n >= 1 && n <= static_cast<int>(rows_.keys.size())) {
                    formula = ParseKeydataItem(rows_.keys[static_cast<std::size_t>(n - 1)]).formula;
                }
                source = "KEYROW(" + std::to_string(n) + ")";
                break;
            }
            case 5:
                formula = LocationName();
                source = "FORECAST";
                break;
            default: source = "UNKNOWN" + std::to_string(s); break;
        }
        source += "{" + std::to_string(s) + "}";
        return formula;
    } catch (...) {
        ErrorReport("SchedulingDWUFormula");
        return {};
    }
}

// The writing side of SchedulingDWUFormula: the formula goes to the place the current source is
// read from. Crop and keydata have their own fields, a forecast has no formula to save and returns
// false, and the remaining sources go to SaveDWUFormula.
bool CSites::SaveSchedulingDWUFormula(std::string_view formula) {
    int s = 0;
    try {
        s = SiteOption(SiteOptScheduleWith);
        if (s == 3) return SaveField("CropDWUFormula", Variant(formula));
        if (s == 4) {
            const int k = SiteOption(SiteOptKeyWaterUse) - 1;
            // KEYS is a list of items parted by '~', each with parts parted by ':', the formula
            // first. The item is taken apart, its first part replaced and the whole joined again,
            // so its other parts and the neighbouring items stay as they were: "a:1~b:2" with row
            // 2 and formula "c" becomes "a:1~c:2".
            std::vector<std::string> items = Split(GetFieldS("KEYS"), '~');
            if (k < 0 || k >= static_cast<int>(items.size())) return false;
            // The formula must not split the item or the list.
            if (!KeydataPartOk(formula)) return false;
            std::vector<std::string> parts = Split(items[static_cast<std::size_t>(k)], ':');
            parts[0] = std::string(formula);
            items[static_cast<std::size_t>(k)] = Join(parts, ':');
            return SaveField("KEYS", Variant(Join(items, '~')));
        }
        if (s == 5) return false;
        SaveDWUFormula(formula);
        return true;
    } catch (...) {
        ErrorReport("SchedulingDWUFormula: " + std::string(formula) + " ScheduleWith=" + std::to_string(s));
        return false;
    }
}

// Here and in the three methods below, a number above 9 stands for the source the site is
// scheduled with at present; 0 to 9 name a source directly.
std::string CSites::ScheduleName(int which) {
    static const char* const kNames[] = {"Probe DWU", "Estimated DWU", "Historical DWU",
                                         "Crop DWU",  "Keydata DWU",   "Forecast DWU"};
    const int source = which > 9 ? ScheduleWith() : which;
    if (source >= 0 && source <= 5) return kNames[source];
    return "unknown" + std::to_string(which);
}

double CSites::ScheduleDate(int which) {
    const int source = which > 9 ? ScheduleWith() : which;
    static const char* const kFields[] = {"PPIDATE", "EPIDATE", "GPIDATE"};
    // Sources 0 to 2 have a date field of their own; the others share ScheduleDATE. ScheduleAmount
    // follows the same split.
    return GetFieldD(source >= 0 && source <= 2 ? kFields[source] : "ScheduleDATE");
}

double CSites::ScheduleAmount(int which) {
    const int source = which > 9 ? ScheduleWith() : which;
    static const char* const kFields[] = {"PPIAMT", "EPIAMT", "GPIAMT"};
    return GetFieldD(source >= 0 && source <= 2 ? kFields[source] : "ScheduleAmt");
}

std::string CSites::ScheduleDWU(int which) {
    const int source = which > 9 ? ScheduleWith() : which;
    if (source == 0) return GetField("ProbeDWU").ToText();
    if (source == 1) return GetField("EstDWU").ToText();
    return RDWU(0).ToText();
}

}  // namespace terva
