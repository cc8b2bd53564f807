// Site fields by number for the formula parser: real fields by their place
// in the sites query, and fourteen computed values at 986 to 999. A formula
// resolves a name once and reads by number at every evaluation.
#include <array>
#include <string>

#include "base/text/case_text.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

struct Pseudo {
    std::string_view name;
    int number;
};

// Tested in this order, before any real field.
constexpr std::array<Pseudo, 14> kPseudo = {{
    {"SITEGDWU", 999},
    {"CROPTYPE", 998},
    {"TARGETONTOP", 997},
    {"WetArea", 996},
    {"MaxApplicationRate", 995},
    {"ScheduleVolume", 994},
    {"ScheduleTime", 993},
    {"ScheduleQuantity", 991},
    {"ScheduleEffectiveAmount", 992},
    {"GainStatus", 990},
    {"GainStatusInformation", 989},
    {"GainInformation", 988},
    {"ScheduleDWUInformation", 986},
    {"LocationName", 987},
}};

}  // namespace

bool CSites::GetFieldNumber(std::string_view name, int& number) {
    try {
        for (const Pseudo& p : kPseudo) {
            if (EqualNoCase(name, p.name)) {
                number = p.number;
                return true;
            }
        }
        if (!RecordsetOK("GetFieldNumber", 0)) return false;
        // The first field of the name itself: not a "TABLE.COL" that only
        // the query's own look-up also takes for a plain name.
        const int i = rs_->FieldIndex(name);
        if (i < 0 || !EqualNoCase(rs_->FieldName(i), name)) return false;
        number = i;
        return true;
    } catch (...) {
        ErrorReport("GetFieldNumber: " + std::string(name));
        return false;
    }
}

Variant CSites::GetFieldByNumber(int number) {
    try {
        if (number >= 986 && number <= 999) {
            ISitePredictor* predictor = number <= 990 && number != 987 ? Readings().Predictor() : nullptr;
            switch (number) {
                case 999: return RDWU(0);
                case 998: return Variant(CropType(0));
                case 997: return Variant(CropType(1));
                case 996: return Variant(WetArea());
                case 995: return Variant(MaxApplicationRate());
                case 994: return Variant(ScheduleVolume());
                case 993: return Variant(ScheduleTime());
                case 992: return Variant(ScheduleEffectiveAmount());
                case 991: return Variant(ScheduleQuantity());
                case 990: return predictor ? Variant(predictor->GainStatus(1)) : Variant(-99);
                case 989: return Variant(predictor ? predictor->GainStatusInformation(1) : std::string());
                case 988: return Variant(predictor ? predictor->GainInformation(1) : std::string());
                case 987: return Variant(LocationName());
                default: return Variant(predictor ? predictor->ScheduleDWUInformation(99) : std::string());
            }
        }
        if (!RecordsetOK("GetFieldByNumber", 1) || !currentRecord_) return Variant();
        return rs_->Value(number);
    } catch (...) {
        ErrorReport("GetFieldByNumber: " + std::to_string(number));
        return Variant();
    }
}

}  // namespace terva
