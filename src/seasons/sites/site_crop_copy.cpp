// Copies the chosen settings of the crops object's current crop into the
// current site. The crop's CopyOptions text says what to copy: positions
// hold flags in the option-string code ("G" not copied), positions 40-41 and
// 42-43 two 16-bit masks (low byte first) over the entries of DEPTHS and
// HORIZONS, and of KEYS.
//
// Everything goes into the site record in one update, so a failure part way
// leaves the site as it was rather than half copied.
#include <string>
#include <utility>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "db/data_hooks.h"
#include "db/packed_fields.h"
#include "runtime/language/language.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr std::int32_t kNoCopyBoxesText = 25017;

constexpr int kCodeZero = 71;
constexpr int kCopyOptionsLength = 46;
constexpr int kOptionLength = 70;

// Null and Empty read as "", so a blank crop field still gives a text to copy or split.
std::string CropText(std::string_view field) {
    const Variant value = CurrentCropField(field);
    if (value.IsNull() || value.IsEmpty()) return {};
    return Trim(value.ToText());
}

// An option string as one code a position, padded with "G".
std::string OptionCodes(const Variant& field, int length) {
    std::string codes = PackedTextFromField(field);
    if (static_cast<int>(codes.size()) < length) codes.resize(static_cast<std::size_t>(length), 'G');
    return codes;
}

// Positions count from 1, and codes must be at least n long, which the padding in OptionCodes sees
// to. The unsigned cast keeps codes above 127 positive.
int CodeAt(const std::string& codes, int n) {
    return static_cast<unsigned char>(codes[static_cast<std::size_t>(n - 1)]);
}

}  // namespace

// 'G' gives 0, 'H' gives 1 and a NUL gives -71. CopyCropData must have loaded the text first; a
// position past its end throws.
int CSites::CopyOptionCode(int position) const {
    return static_cast<unsigned char>(copyOptions_.at(static_cast<std::size_t>(position - 1))) - kCodeZero;
}

// Merges two lists entry by entry: ticked entries come from the crop, the rest stay the site's. An
// empty result means no ticked entry or a failure, and CopyCropData then leaves the field out of
// the update.
std::string CSites::CopySubFields(std::string_view field, int low, int high, int count) {
    try {
        // Adding kCodeZero gives back the raw byte. Bytes 5 and 1 make 5 + 256 = 261, which is
        // bits 0, 2 and 8, so entries 1, 3 and 9 come from the crop.
        const int mask = (CopyOptionCode(low) + kCodeZero) + 256 * (CopyOptionCode(high) + kCodeZero);
        bool any = false;
        for (int n = 1; n <= count; ++n) any = any || ((mask >> (n - 1)) & 1) != 0;
        if (!any) return {};
        std::vector<std::string> crop = Split(CropText(field), '~');
        std::vector<std::string> site = Split(GetFieldS(field), '~');
        // Both lists are brought to the same length: missing entries become blank, and those past
        // count are dropped.
        crop.resize(static_cast<std::size_t>(count));
        site.resize(static_cast<std::size_t>(count));
        std::string joined;
        for (int n = 1; n <= count; ++n) {
            if (n > 1) joined += '~';
            const bool fromCrop = ((mask >> (n - 1)) & 1) != 0;
            joined += fromCrop ? crop[static_cast<std::size_t>(n - 1)] : site[static_cast<std::size_t>(n - 1)];
        }
        return joined;
    } catch (...) {
        ErrorReport("CopySubFields:" + std::string(field) + ":lo=" + std::to_string(low) +
                    ":maxitems=" + std::to_string(count));
        return {};
    }
}

// The season start is handed on to the look-up of the crop's critical dates. False means a
// CopyOptions text that is too short, a failure on the way or a save that did not succeed.
bool CSites::CopyCropData(double seasonStart) {
    try {
        const Variant stored = CurrentCropField("CopyOptions");
        copyOptions_ = PackedTextFromField(stored);
        // Positions up to 46 are read below, so a shorter text is refused before anything is
        // gathered.
        if (static_cast<int>(copyOptions_.size()) < kCopyOptionsLength) {
            MyMsgBox(GetLanguageText(kNoCopyBoxesText) + " [" + TextOrEmpty(stored) + "]", vbOKOnly);
            return false;
        }
        // A NUL is padding of a short text, never a ticked box.
        const auto flag = [&](int position) {
            const int code = CopyOptionCode(position) + kCodeZero;
            return code != kCodeZero && code != 0;
        };

        FieldPairs pairs;
        const auto put = [&](std::string_view field, Variant value) {
            pairs.push_back({Variant(field), std::move(value)});
        };
        const std::pair<const char*, int> lists[] = {{"DEPTHS", 40}, {"HORIZONS", 40}, {"KEYS", 42}};
        for (const auto& [field, low] : lists) {
            // With 16 entries a merged list holds 15 separators, so it is not empty even when each
            // entry is blank. Ticked blank entries therefore do clear the site's.
            std::string joined = CopySubFields(field, low, low + 1, 16);
            if (!joined.empty()) put(field, Variant(std::move(joined)));
        }

        const std::string cropOptions = OptionCodes(CurrentCropField("Options"), kOptionLength);
        std::string siteOptions = OptionCodes(GetField("OPTIONS"), kOptionLength);
        bool optionsChanged = false;
        // Changes single positions of the site's option string and leaves the others. Several
        // flags share that one string, so it is put once, after the last of them.
        const auto option = [&](std::initializer_list<int> numbers) {
            for (int n : numbers)
                siteOptions[static_cast<std::size_t>(n - 1)] = static_cast<char>(CodeAt(cropOptions, n));
            optionsChanged = true;
        };
        // A ticked box with a blank crop field puts a blank over the site's value.
        const auto text = [&](int position, std::string_view cropField, std::string_view siteField) {
            if (flag(position)) put(siteField, Variant(CropText(cropField)));
        };
        const auto date = [&](int position, int number, std::string_view siteField) {
            if (flag(position)) put(siteField, CurrentCropCriticalDate(number, seasonStart));
        };

        text(30, "CROPREPORT", "SITEREPORT");
        date(32, 0, "SeasonStart");
        date(1, 1, "PDATE");
        // Box 2 puts critical date 2 into DATE1, and so on up to box 7, which puts date 7 into
        // DATE6.
        for (int n = 2; n <= 7; ++n) date(n, n, "DATE" + std::to_string(n - 1));
        date(33, 8, "SeasonEnd");
        // Put as a number, unlike the text fields around it.
        if (flag(34)) put("MethodID", Variant(NumberOrZero(CropText("MethodID"))));
        text(12, "UPPER", "UPPER");
        text(13, "LOWER", "LOWER");
        text(8, "Area", "Area");
        text(9, "Position", "Position");
        text(10, "WaterTime", "WaterTime");
        text(11, "WaterVol", "WaterVol");
        text(14, "Factor2", "Factor2");
        text(15, "RDIFactor", "RDIFactor");
        text(16, "DripDays", "DripDays");
        text(17, "RowSpace", "RowSpace");
        text(18, "EmitSpace", "EmitSpace");
        text(19, "PlantSpace", "PlantSpace");
        text(31, "CropDWUFormula", "SiteGDWU");
        if (flag(35)) option({SiteOptScheduleWith, SiteOptKeyWaterUse});
        if (flag(44)) option({SiteOptKeyScheduleAmount});
        if (flag(38)) option({SiteOptForecastRain});
        text(36, "KSoilFile", "KSoilFile");
        if (flag(37)) option({SiteOptUseKSoil});
        if (flag(39)) option({SiteOptIrrigationDisplayUnits});
        if (flag(45)) option({SiteOptCropType});
        if (flag(46)) option({SiteOptChopToFull});
        if (flag(21))
            option({SiteOptGainsInKeyRows, SiteOptKeyDeliveredIrrigation, SiteOptKeyEffectiveIrrigation,
                    SiteOptKeyDeliveredRain, SiteOptKeyEffectiveRain});

        if (flag(22) || flag(23) || flag(24)) {
            const std::vector<std::string> crop = Split(CropText("ZONES"), '~');
            std::vector<std::string> site = Split(GetFieldS("ZONES"), '~');
            // Raised before SaveData, so the site keeps its record; the catch below reports it and
            // returns false.
            if (crop.size() < 3 || site.size() < 3) Raise(vberr::Subscript, "ZONES needs three root zones");
            for (int i = 0; i < 3; ++i) {
                // With only box 23 ticked, site zones a~b~c and crop zones x~y~z give a~y~c.
                if (flag(22 + i)) site[static_cast<std::size_t>(i)] = crop[static_cast<std::size_t>(i)];
            }
            put("ZONES", Variant(site[0] + "~" + site[1] + "~" + site[2]));
        }
        text(25, "WEATHER", "WEATHER");
        text(26, "LastYear", "LastYear");
        text(27, "ASSOCDEP", "ASSOCDEP");
        text(28, "IMPORTFILENAME", "IMPORTFILENAME");
        text(29, "CROPID", "CROPNUM");
        if (optionsChanged) put("OPTIONS", PackedTextToField(siteOptions));

        // Nothing to copy counts as success, and the record is not written.
        if (pairs.empty()) return true;
        return SaveData(pairs, static_cast<int>(pairs.size()));
    } catch (...) {
        ErrorReport("CopyCropData:" + NumberText(seasonStart));
        return false;
    }
}

}  // namespace terva
