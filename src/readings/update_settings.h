#pragma once
// The update settings: the program-wide options that steer the update of a
// site's readings, the irrigation scheduling and the predictions, kept in
// section "Update" of the shared settings file; with them the readings
// display mode and the re-calculate flags of effective gains, which are
// never stored. The formula parser reads the limits and season dates
// through IUpdateSettings.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/kernel/program_context.h"
#include "formulas/formula_sources.h"

namespace terva {

class IListControl;

class CUpdateSettings final : public IUpdateSettings {
public:
    // Every setting at its default, nothing read yet.
    CUpdateSettings();

    // Reads every key; a key that cannot be read is reported and keeps its
    // default, the others are still read.
    void LoadUpdateSettings();
    void SaveUpdateSettings();
    // Every stored setting back to its default, then saved. The display mode
    // and the re-calculate flags stay.
    void SetDefaultUpdateSettings();

    // One key of section "Update".
    std::string GetUpdateSetting(std::string_view key, std::string_view defaultText);
    std::int16_t GetUpdateSettingInteger(std::string_view key, std::int16_t defaultValue);
    double GetUpdateSettingNumber(std::string_view key, double defaultValue);
    void SaveUpdateSetting(std::string_view key, std::string_view text);

    // --- Getters and setters; an index is 0 rain (or low), 1 irrigation (or
    // high); any other index raises Subscript.
    std::int16_t IrrigDWU() const { return irrigDWU_; }
    void SetIrrigDWU(std::int16_t v) { irrigDWU_ = v; }
    std::int16_t ChopToFull() const { return chopToFull_; }
    void SetChopToFull(std::int16_t v) { chopToFull_ = v; }
    std::int16_t KeepPositive() const { return keepPositive_; }
    void SetKeepPositive(std::int16_t v) { keepPositive_ = v; }
    std::int16_t EffectiveMethod(int index) const;
    void SetEffectiveMethod(int index, std::int16_t v);
    std::string EffectiveFormula(int index) const;
    void SetEffectiveFormula(int index, std::string_view v);
    std::int16_t EffectiveDWU(int index) const;
    void SetEffectiveDWU(int index, std::int16_t v);
    std::int16_t UseNow() const { return useNow_; }
    void SetUseNow(std::int16_t v) { useNow_ = v; }
    std::int16_t OutputNegativeAsZero() const { return outputNegativeAsZero_; }
    void SetOutputNegativeAsZero(std::int16_t v) { outputNegativeAsZero_ = v; }
    double ScheduleDeliveryLow() override { return scheduleDeliveryLow_; }
    void SetScheduleDeliveryLow(double v) { scheduleDeliveryLow_ = v; }
    std::int16_t CorrectForLimits() const { return correctForLimits_; }
    void SetCorrectForLimits(std::int16_t v) { correctForLimits_ = v; }
    std::int16_t CorrectPDWU() const { return correctPDWU_; }
    void SetCorrectPDWU(std::int16_t v) { correctPDWU_ = v; }
    std::string ScheduleDWULimitText(int index) const;
    void SetScheduleDWULimitText(int index, std::string_view text);
    std::int16_t AvailableMode() const { return availableMode_; }
    void SetAvailableMode(std::int16_t v) { availableMode_ = v; }
    // How many times an update repeats its calculation: at least once, since
    // an update that computes nothing still marks the store clean.
    std::int16_t MultipleUpdates() const { return multipleUpdates_; }
    void SetMultipleUpdates(std::int16_t v) { multipleUpdates_ = v < 1 ? std::int16_t{1} : v; }
    std::int16_t PDWUMethod() const { return pdwuMethod_; }
    void SetPDWUMethod(std::int16_t v) { pdwuMethod_ = v; }
    std::int16_t ScheduleInitialAmount() const { return scheduleInitialAmount_; }
    void SetScheduleInitialAmount(std::int16_t v) { scheduleInitialAmount_ = v; }
    std::string SeasonStartProportionText() const;
    // The text's leading number; 0 for a text that is no number.
    void SetSeasonStartProportionText(std::string_view text);
    float SeasonStartProportion() const { return seasonStartProportion_; }
    std::int16_t WholeSeasonScheduling(int index) const;
    void SetWholeSeasonScheduling(int index, std::int16_t v);
    std::int16_t ScheduleFrom() const { return scheduleFrom_; }
    std::int16_t ScheduleTo() const { return scheduleTo_; }
    double SeasonEndDate() override { return seasonEndDate_; }
    void SetSeasonEndDate(double date) { seasonEndDate_ = date; }
    double SeasonStartDate() override { return seasonStartDate_; }
    // Stores and saves the date, and formulas see it as GSeasonStart at once.
    void SetSeasonStartDate(double date);
    double ForecastDays() const { return forecastDays_; }

    // Not stored: 0 at every start.
    std::int16_t DisplayMode() const { return displayMode_; }
    void SetDisplayMode(std::int16_t mode) { displayMode_ = mode; }
    std::int16_t ReCalculateEffective(int index) const;
    void SetReCalculateEffective(int index, std::int16_t v);

    // The limit evaluated as a formula (a plain number or any formula).
    double ScheduleDWULimit(int index) override;
    // That limit in the "DWU" format; withUnits adds the unit's label.
    std::string ScheduleDWULimitFormatted(int index, bool withUnits);
    // The daily water use choices of the update options lists.
    void LoadIrrigDWUCombo(IListControl& combo);
    // A small delivery becomes 0 when OutputNegativeAsZero is set: true when
    // the amount was changed, with the reason in message.
    bool CheckDelivered(double& deliver, std::string& message, std::string_view calledBy);
    // 0 for a negative value while KeepPositive is set.
    double ApplyKeepPositive(double value) const;

private:
    void Defaults();

    std::int16_t irrigDWU_ = 0;
    std::int16_t chopToFull_ = 1;
    std::int16_t keepPositive_ = 1;
    std::array<std::int16_t, 2> effectiveMethod_{};
    std::array<std::string, 2> effectiveFormula_;
    std::array<std::int16_t, 2> effectiveDWU_{};
    std::int16_t useNow_ = 1;
    std::int16_t outputNegativeAsZero_ = 1;
    double scheduleDeliveryLow_ = 5;
    std::int16_t correctForLimits_ = 2;
    std::int16_t correctPDWU_ = 1;
    std::array<std::string, 2> scheduleDWULimit_;
    std::int16_t availableMode_ = 0;
    std::int16_t multipleUpdates_ = 1;
    std::int16_t pdwuMethod_ = 1;
    std::int16_t scheduleInitialAmount_ = 0;
    float seasonStartProportion_ = 50;
    std::array<std::int16_t, 2> wholeSeasonScheduling_{};
    std::int16_t scheduleFrom_ = 2;
    std::int16_t scheduleTo_ = 0;
    double seasonEndDate_ = 0;
    double seasonStartDate_ = 0;
    // The date taken in place of a stored text that did not read; while the
    // date is still that one, saving keeps the stored text. -32000 for none.
    double seasonEndTakenFor_ = -32000;
    double seasonStartTakenFor_ = -32000;
    double forecastDays_ = 0;

    std::int16_t displayMode_ = 0;
    std::array<std::int16_t, 2> reCalculateEffective_{};
};

// The program-wide update settings.
CUpdateSettings& UpdateSettings();
// The readings display mode; 0 before the settings exist. Inline: the store
// asks at every cell it converts.
inline std::int16_t ReadingsDisplayMode() {
    ProgramContext* program = detail::currentProgram;
    const CUpdateSettings* settings = program ? program->Existing<CUpdateSettings>() : nullptr;
    return settings ? settings->DisplayMode() : std::int16_t{0};
}

// The update engine's error report: "MUpdate:" + the text, shown and traced.
bool UpdateErrorReport(std::string_view text);
// A procedure line of the update engine (section 14, name "MUpdate").
void UpdateProcedureTrace(int lineType, std::string_view text);
// Whether the trace writes update lines of the type: a line that would not
// be written is not built.
bool UpdateTracing(int lineType);

}  // namespace terva
