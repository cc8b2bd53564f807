/*
 * Keeps the update options in memory and moves them to and from text in the shared settings.
 * Loading and saving both walk a table that pairs a key with a typed pointer to a field; Apply()
 * turns text into the field and Stored() turns the field back into text. Dates carry an extra
 * mark, set on loading and checked on saving, so that a stored text which did not read is not
 * overwritten by its substitute. Setters change memory only, except SetSeasonStartDate(), so a
 * caller must run SaveUpdateSettings() for a change to last.
 */
#include "readings/update_settings.h"

#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <variant>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/date_words.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "readings/readings_keys.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/settings.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr const char* kDateFormat = "d mmm yyyy";
// Marks that no date was taken in place of a stored text. It cannot be 0, since 0 already stands
// for an empty date.
constexpr double kNoDate = -32000;

// A date as stored: the day alone, in words every computer sharing the
// settings reads, whatever its language.
std::string DateText(double date) { return EnglishDateText(date); }

// Functions rather than constants, because the default moves with the day: on 10 June 2024 this
// gives 21 April 2024 and the one below 18 September 2024. Defaults() repeats the offsets of 50
// and 100 days, so the two places must change together.
std::string DefaultEndText() { return DateText(Today() - 50); }
std::string DefaultStartText() { return DateText(Today() + 100); }

// The nearest 16-bit whole number of a text's number; beyond 16 bits raises
// Overflow, as the settings' integers always have.
std::int16_t SmallInteger(std::string_view text) { return CInt(NumberOrZero(text)); }

// Numbers are written as their shortest exact text with "." as the mark,
// whatever the locale, so that they read back the same.
template <class T>
std::string PlainNumber(T value) {
    // to_chars writes no closing zero, so the text is cut at the returned end. The shortest form
    // of a double or float fits well within 48 characters. T stays float for a float: widened to
    // double first, 0.1f would come out as 0.10000000149011612.
    std::array<char, 48> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// Guards the two-element arrays, whose operator[] checks nothing. It hands the index back so that
// it can stand inside the brackets.
int Checked(int index) {
    if (index < 0 || index > 1) Raise(vberr::Subscript);
    return index;
}

// The no-op hook called after loading and saving.
void UpdateTraceEntry(std::string_view) {}

}  // namespace

CUpdateSettings::CUpdateSettings() { Defaults(); }

// Serves both the constructor and SetDefaultUpdateSettings(). Loading does not fall back on these
// figures but on the default text held by the key, so a default changed here does not reach a
// load. The display mode and the re-calculate flags are left alone.
void CUpdateSettings::Defaults() {
    irrigDWU_ = 0;
    chopToFull_ = 1;
    keepPositive_ = 1;
    effectiveMethod_ = {0, 0};
    effectiveFormula_ = {"RAIN - 5", "IRRIGATION - 3"};
    effectiveDWU_ = {1, 1};
    useNow_ = 1;
    outputNegativeAsZero_ = 1;
    scheduleDeliveryLow_ = 5;
    correctForLimits_ = 2;
    correctPDWU_ = 1;
    // Kept as text because a limit may be a formula; ScheduleDWULimit() evaluates it when asked.
    scheduleDWULimit_ = {"0.5", "10.0"};
    availableMode_ = 0;
    multipleUpdates_ = 1;
    pdwuMethod_ = 1;
    scheduleInitialAmount_ = 0;
    seasonStartProportion_ = 50;
    wholeSeasonScheduling_ = {0, 0};
    scheduleFrom_ = 2;
    scheduleTo_ = 0;
    // The day alone, as a stored date reads back.
    seasonEndDate_ = Today() - 50;
    seasonStartDate_ = Today() + 100;
    // With both marks cleared the two dates count as real values, so the next save writes them.
    seasonEndTakenFor_ = kNoDate;
    seasonStartTakenFor_ = kNoDate;
    forecastDays_ = 0;
}

// ------------------------------------------------------------ one key

std::string CUpdateSettings::GetUpdateSetting(std::string_view key, std::string_view defaultText) {
    return GetSharedSetting(keys::UpdateSection, key, Variant(defaultText));
}

// The default travels as text and is read back like a stored value. A number beyond 16 bits raises
// to the caller here; only LoadUpdateSettings() replaces it with a default.
std::int16_t CUpdateSettings::GetUpdateSettingInteger(std::string_view key, std::int16_t defaultValue) {
    return SmallInteger(GetUpdateSetting(key, std::to_string(defaultValue)));
}

// Read as the section's own figures are, so "2.5" is 2.5 under a decimal comma.
double CUpdateSettings::GetUpdateSettingNumber(std::string_view key, double defaultValue) {
    return SettingNumber(GetUpdateSetting(key, SettingNumberText(defaultValue))).value_or(0);
}

void CUpdateSettings::SaveUpdateSetting(std::string_view key, std::string_view text) {
    SaveSharedSetting(keys::UpdateSection, key, Variant(text));
}

// ------------------------------------------------------------ load and save

namespace {

// One stored setting: its key and where it lives, typed by how its text reads.
struct DateTarget {
    // The default is a function because it depends on today. takenFor points to the mark that
    // ApplyDate() sets and Stored() compares. The struct also keeps dates apart from plain double*
    // figures, which are stored as numbers and not in words.
    double* date;
    std::string (*defaultText)();
    double* takenFor;
};
using Target = std::variant<std::int16_t*, double*, float*, std::string*, DateTarget>;
// The target points into the settings object, so a table of entries is built inside the member
// function that uses it and must not outlive the object.
struct Entry {
    const SettingKey* key;
    Target target;
};

// A date's default is worked out for today; the other types take the fixed text of the key.
std::string DefaultText(const Entry& e) {
    if (const auto* d = std::get_if<DateTarget>(&e.target)) return d->defaultText();
    return std::string(e.key->defaultValue);
}

// A stored date in any language; an empty text is no date (0). A text that
// reads in none is told, and the default is used meanwhile.
void ApplyDate(const SettingKey& key, const DateTarget& target, const std::string& text) {
    *target.takenFor = kNoDate;
    // A blank text is a valid answer and is not reported. The 0 it gives is skipped by Stored(),
    // so the blank stays in the file.
    if (text.find_first_not_of(" \t") == std::string::npos) {
        *target.date = 0;
    } else if (const std::optional<double> date = ReadDateTimeInAnyLanguage(text)) {
        *target.date = *date;
    } else {
        // The substitute is read back from its own text and copied to the mark, so the two are
        // exactly equal. While they stay equal a save leaves the unread text in place; once
        // another date is set, the save replaces it.
        const std::string instead = target.defaultText();
        ReportUnreadSettingDate(true, key.section, key.key, text, instead + " is used meanwhile.");
        *target.date = ReadDateTimeInAnyLanguage(instead).value_or(0);
        *target.takenFor = *target.date;
    }
}

// A figure that does not read becomes 0 without a raise. Only a raise, such as a whole number of
// 40000, makes the caller turn to the default. The branches must be "if constexpr", since an
// assignment that suits one pointer type would not compile for another.
void Apply(const Entry& e, const std::string& text) {
    std::visit(
        [&](auto target) {
            using T = decltype(target);
            if constexpr (std::is_same_v<T, std::int16_t*>) *target = SmallInteger(text);
            // Figures are kept with a point under every language.
            else if constexpr (std::is_same_v<T, double*>)
                *target = SettingNumber(text).value_or(0);
            else if constexpr (std::is_same_v<T, float*>)
                *target = static_cast<float>(SettingNumber(text).value_or(0));
            else if constexpr (std::is_same_v<T, std::string*>)
                *target = text;
            else
                ApplyDate(*e.key, target, text);
        },
        e.target);
}

// nullopt for a date that is not to be written: the one taken in place of a
// stored text that did not read, or none at all (an empty box), so that the
// stored text stays.
std::optional<std::string> Stored(const Entry& e) {
    // The exact comparison of doubles is sound because the mark is a copy of the date, not a
    // second calculation. With the mark at -32000 an ordinary date never matches and is written.
    return std::visit(
        [](auto target) -> std::optional<std::string> {
            using T = decltype(target);
            if constexpr (std::is_same_v<T, std::int16_t*>)
                return std::to_string(*target);
            else if constexpr (std::is_same_v<T, double*>)
                return PlainNumber(*target);
            else if constexpr (std::is_same_v<T, float*>)
                return PlainNumber(*target);
            else if constexpr (std::is_same_v<T, std::string*>)
                return *target;
            else if (*target.date == *target.takenFor || *target.date == 0)
                return std::nullopt;
            else
                return DateText(*target.date);
        },
        e.target);
}

}  // namespace

// Reads one key at a time, each within its own try, and writes straight into the fields, past the
// setters.
void CUpdateSettings::LoadUpdateSettings() {
    const Entry entries[] = {
        {&keys::IrrigDWU, &irrigDWU_},
        {&keys::ChopToFull, &chopToFull_},
        {&keys::KeepPositive, &keepPositive_},
        {&keys::EffectiveMethodRain, &effectiveMethod_[0]},
        {&keys::EffectiveFormulaRain, &effectiveFormula_[0]},
        {&keys::EffectiveDWURain, &effectiveDWU_[0]},
        {&keys::EffectiveMethodIrrigation, &effectiveMethod_[1]},
        {&keys::EffectiveFormulaIrrigation, &effectiveFormula_[1]},
        {&keys::EffectiveDWUIrrigation, &effectiveDWU_[1]},
        {&keys::UseNow, &useNow_},
        {&keys::OutputNegativeAsZero, &outputNegativeAsZero_},
        {&keys::ScheduleDeliveryLow, &scheduleDeliveryLow_},
        {&keys::CorrectForLimits, &correctForLimits_},
        {&keys::CorrectPDWU, &correctPDWU_},
        {&keys::ScheduleDWULow, &scheduleDWULimit_[0]},
        {&keys::ScheduleDWUHigh, &scheduleDWULimit_[1]},
        {&keys::AvailableMode, &availableMode_},
        {&keys::MultipleUpdates, &multipleUpdates_},
        {&keys::PDWUMethod, &pdwuMethod_},
        {&keys::ScheduleInitialAmount, &scheduleInitialAmount_},
        {&keys::SeasonStartProportion, &seasonStartProportion_},
        {&keys::WholeSeasonScheduling0, &wholeSeasonScheduling_[0]},
        {&keys::WholeSeasonScheduling1, &wholeSeasonScheduling_[1]},
        {&keys::ScheduleFrom, &scheduleFrom_},
        {&keys::ScheduleTo, &scheduleTo_},
        {&keys::SeasonEndDate, DateTarget{&seasonEndDate_, &DefaultEndText, &seasonEndTakenFor_}},
        {&keys::SeasonStartDate, DateTarget{&seasonStartDate_, &DefaultStartText, &seasonStartTakenFor_}},
        {&keys::ForecastDays, &forecastDays_},
    };
    // A value that cannot be read (a whole number beyond 16 bits) takes the
    // key's default and the keys after it are still read: one bad value never
    // leaves the rest of the settings unread. One box, the rest traced.
    bool reported = false;
    // The fallback is made before the try because it serves twice: as the default handed to the
    // read, and as the value applied if that read or its conversion raises.
    for (const Entry& e : entries) {
        const std::string fallback = DefaultText(e);
        try {
            Apply(e, GetUpdateSetting(e.key->key, fallback));
        } catch (...) {
            const std::string what = "LoadUpdateSettings:" + std::string(e.key->key);
            // With three bad keys the first is shown to the user and the other two only go to the
            // trace.
            if (!reported) {
                UpdateErrorReport(what);
                reported = true;
            } else {
                UpdateProcedureTrace(TraceLog, what + ":default taken");
            }
            // Nothing here catches a second raise, so a default text must itself be readable for
            // its type.
            Apply(e, fallback);
        }
    }
    // Loading goes past SetMultipleUpdates(), so its lower bound is applied again here: a stored 0
    // or -3 becomes 1.
    if (multipleUpdates_ < 1) {
        UpdateProcedureTrace(TraceLog,
                             "LoadUpdateSettings():MultipleUpdates=" + std::to_string(multipleUpdates_) + " read as 1");
        multipleUpdates_ = 1;
    }
    UpdateTraceEntry("LoadUpdateSettings()");
}

// Keys are written one after another, not as a unit: when one is refused, those before it are
// already stored. Exceptions are reported and end here, so a caller carries on and is not told of
// the failure.
void CUpdateSettings::SaveUpdateSettings() {
    // The table's order, the limits written just before ForecastDays.
    const Entry entries[] = {
        {&keys::IrrigDWU, &irrigDWU_},
        {&keys::ChopToFull, &chopToFull_},
        {&keys::KeepPositive, &keepPositive_},
        {&keys::EffectiveMethodRain, &effectiveMethod_[0]},
        {&keys::EffectiveMethodIrrigation, &effectiveMethod_[1]},
        {&keys::EffectiveFormulaRain, &effectiveFormula_[0]},
        {&keys::EffectiveFormulaIrrigation, &effectiveFormula_[1]},
        {&keys::EffectiveDWURain, &effectiveDWU_[0]},
        {&keys::EffectiveDWUIrrigation, &effectiveDWU_[1]},
        {&keys::UseNow, &useNow_},
        {&keys::OutputNegativeAsZero, &outputNegativeAsZero_},
        {&keys::ScheduleDeliveryLow, &scheduleDeliveryLow_},
        {&keys::CorrectForLimits, &correctForLimits_},
        {&keys::CorrectPDWU, &correctPDWU_},
        {&keys::AvailableMode, &availableMode_},
        {&keys::MultipleUpdates, &multipleUpdates_},
        {&keys::PDWUMethod, &pdwuMethod_},
        {&keys::ScheduleInitialAmount, &scheduleInitialAmount_},
        {&keys::SeasonStartProportion, &seasonStartProportion_},
        {&keys::WholeSeasonScheduling0, &wholeSeasonScheduling_[0]},
        {&keys::WholeSeasonScheduling1, &wholeSeasonScheduling_[1]},
        {&keys::ScheduleFrom, &scheduleFrom_},
        {&keys::ScheduleTo, &scheduleTo_},
        {&keys::SeasonEndDate, DateTarget{&seasonEndDate_, &DefaultEndText, &seasonEndTakenFor_}},
        {&keys::SeasonStartDate, DateTarget{&seasonStartDate_, &DefaultStartText, &seasonStartTakenFor_}},
        {&keys::ScheduleDWULow, &scheduleDWULimit_[0]},
        {&keys::ScheduleDWUHigh, &scheduleDWULimit_[1]},
        {&keys::ForecastDays, &forecastDays_},
    };
    try {
        for (const Entry& e : entries) {
            // No text means a date to be left as stored; the loop goes on with the next key.
            const std::optional<std::string> text = Stored(e);
            if (!text) continue;
            // A refused write was shown by the settings layer; the rest are not tried.
            if (!SaveSharedSetting(e.key->section, e.key->key, Variant(*text))) return;
        }
        UpdateTraceEntry("SaveUpdateSettings()");
    } catch (...) {
        UpdateErrorReport("SaveUpdateSettings");
    }
}

void CUpdateSettings::SetDefaultUpdateSettings() {
    try {
        const std::int16_t mode = displayMode_;
        const auto flags = reCalculateEffective_;
        // This also clears the marks of substituted dates, so the save below writes both dates,
        // even over a stored text that did not read.
        Defaults();
        displayMode_ = mode;
        reCalculateEffective_ = flags;
        SaveUpdateSettings();
    } catch (...) {
        UpdateErrorReport("SetDefaultUpdateSettings()");
    }
}

// ------------------------------------------------------------ getters and setters

std::int16_t CUpdateSettings::EffectiveMethod(int index) const { return effectiveMethod_[Checked(index)]; }
// In these accessors the index is checked before the array is touched, so a wrong one raises and
// changes nothing.
void CUpdateSettings::SetEffectiveMethod(int index, std::int16_t v) { effectiveMethod_[Checked(index)] = v; }
std::string CUpdateSettings::EffectiveFormula(int index) const { return effectiveFormula_[Checked(index)]; }
void CUpdateSettings::SetEffectiveFormula(int index, std::string_view v) { effectiveFormula_[Checked(index)] = v; }
std::int16_t CUpdateSettings::EffectiveDWU(int index) const { return effectiveDWU_[Checked(index)]; }
void CUpdateSettings::SetEffectiveDWU(int index, std::int16_t v) { effectiveDWU_[Checked(index)] = v; }
std::string CUpdateSettings::ScheduleDWULimitText(int index) const { return scheduleDWULimit_[Checked(index)]; }
void CUpdateSettings::SetScheduleDWULimitText(int index, std::string_view text) {
    scheduleDWULimit_[Checked(index)] = text;
}
std::int16_t CUpdateSettings::WholeSeasonScheduling(int index) const { return wholeSeasonScheduling_[Checked(index)]; }
void CUpdateSettings::SetWholeSeasonScheduling(int index, std::int16_t v) {
    wholeSeasonScheduling_[Checked(index)] = v;
}
std::int16_t CUpdateSettings::ReCalculateEffective(int index) const { return reCalculateEffective_[Checked(index)]; }
void CUpdateSettings::SetReCalculateEffective(int index, std::int16_t v) { reCalculateEffective_[Checked(index)] = v; }

// Gives 50 as "50" and 12.5 as "12.5", with a point whatever the locale.
std::string CUpdateSettings::SeasonStartProportionText() const { return PlainNumber(seasonStartProportion_); }

void CUpdateSettings::SetSeasonStartProportionText(std::string_view text) {
    // Typed into a box: "50,5" is 50.5, as other boxes read it.
    seasonStartProportion_ = static_cast<float>(ParseUserValue(Variant(std::string(text))));
}

// Unlike SetSeasonEndDate(), this writes the whole table at once and then hands the date to the
// formulas. The formulas get it even if the save failed, since SaveUpdateSettings() does not
// raise.
void CUpdateSettings::SetSeasonStartDate(double date) {
    seasonStartDate_ = date;
    SaveUpdateSettings();
    VQ().AssignValue("GSeasonStart", date, kDateFormat);
}

// ------------------------------------------------------------ computed

double CUpdateSettings::ScheduleDWULimit(int index) { return VQ().Evaluate(scheduleDWULimit_[Checked(index)]); }

std::string CUpdateSettings::ScheduleDWULimitFormatted(int index, bool withUnits) {
    return MyFormatN(Variant(ScheduleDWULimit(index)), "DWU", FormatCodeFromText("DWU"), withUnits);
}

void CUpdateSettings::LoadIrrigDWUCombo(IListControl& combo) {
    combo.Clear();
    combo.SetBackColor(StandardBackColour);
    // The number is the code of the choice, not its place in the list: the second item carries 3
    // and the third 1. Code that reads or sets the choice must go by the item data.
    const std::pair<const char*, std::int32_t> items[] = {
        {"ProbeDWU", 0}, {"ProbeDWU (if ok)", 3}, {"EstimatedDWU", 1}};
    // The code is attached at the index AddItem returns, so it stays with its text wherever the
    // list places the item.
    for (const auto& [text, data] : items) {
        const int index = combo.AddItem(text);
        combo.SetItemData(index, data);
    }
}

// Returns true only when it changed the amount; otherwise message is left as it was, so a caller
// should read it only on true.
bool CUpdateSettings::CheckDelivered(double& deliver, std::string& message, std::string_view calledBy) {
    try {
        if (outputNegativeAsZero_ == 0) return false;
        // Asked for every irrigation a prediction adds: the line is made
        // only when the trace takes it.
        if (UpdateTracing(TraceLog))
            UpdateProcedureTrace(TraceLog, "CheckDelivered():ad_Deliver=" + NumberText(deliver));
        // With a lower bound of 5, a delivery of 3 becomes 0, 5 stays because the comparison is
        // strict, and -2 also becomes 0. An amount that is already 0 is passed over, so it is not
        // reported as a change.
        if (deliver != 0 && deliver < scheduleDeliveryLow_) {
            // Built before the amount is cleared, since it quotes the old figure. If building it
            // raises, deliver is still unchanged and the false returned below holds true.
            message = std::string(calledBy) + "AddIrrigation():deliver=" + NumberText(deliver) + "<" +
                      NumberText(scheduleDeliveryLow_) + ", so set delivered=0";
            deliver = 0;
            return true;
        }
        return false;
    } catch (...) {
        UpdateErrorReport("CheckDelivered()as_CalledBy:" + std::string(calledBy));
        return false;
    }
}

// With KeepPositive set -0.4 becomes 0; with it at 0 the value passes through as -0.4.
double CUpdateSettings::ApplyKeepPositive(double value) const { return value < 0 && keepPositive_ != 0 ? 0.0 : value; }

// ------------------------------------------------------------ program-wide

CUpdateSettings& UpdateSettings() { return Program().Object<CUpdateSettings>(); }

bool UpdateErrorReport(std::string_view text) { return ErrorReport("MUpdate:" + std::string(text), true, true); }

void UpdateProcedureTrace(int lineType, std::string_view text) {
    ProcedureTraceL(TraceUpdate, "MUpdate", lineType, text);
}

// Must ask about the same section that UpdateProcedureTrace() writes to; otherwise callers would
// skip lines that are wanted or build lines that are dropped.
bool UpdateTracing(int lineType) { return Program().TraceSink().Admits(TraceUpdate, lineType); }

}  // namespace terva
