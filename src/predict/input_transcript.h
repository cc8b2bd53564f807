#pragma once
// Every question a prediction run asked its inputs and every answer, in
// their order, so that the next run of the same object can ask them again
// and, where each answer comes back the same to the bit, keep the results
// the run left instead of working them out again: a run's results follow
// from its answers alone. Writes are asked again too, as the run asked
// them. The run's own settings that no question reads are kept beside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "predict/predict_memory.h"
#include "predict/prediction_inputs.h"

namespace terva {

class InputTranscript : public IPredictionInputs {
public:
    // Records what the run asks of real from here, dropping what was kept.
    void Start(IPredictionInputs* real);
    // The questions end here; kept when the run was one to keep, else dropped.
    void Stop(bool keep);
    void Drop() {
        kept_ = false;
        recording_ = false;
    }
    bool Recording() const { return recording_; }
    bool Kept() const { return kept_; }
    IPredictionInputs* Real() const { return real_; }
    // The run's own settings, after the questions: Kept and the same as
    // Settings gave when the transcript was kept.
    void AddSetting(double value) { Put(Bits(value)); }
    void AddSetting(std::string_view text) { PutText(text); }
    void EndSettings();
    // Asked again, the settings are then read back from the start of theirs.
    // Asks every question again of the real inputs; true where every
    // answer came back the same. A question that throws answers no.
    bool AskAgain();
    // Whether the settings given after AskAgain (in the same order, through
    // SameSetting) are those kept.
    bool SameSetting(double value) { return at_ < settingsEnd_ && words_[at_++] == Bits(value); }
    bool SameSetting(std::string_view text);
    bool SettingsDone() const { return at_ == settingsEnd_; }

    long CurrentRID() override;
    double GetFieldN(const std::string& field) override;
    std::string GetFieldS(const std::string& field) override;
    void SaveField(const std::string& field, double value) override;
    void SaveFieldS(const std::string& field, const std::string& value) override;
    int SiteOption(int option) override;
    void SetSiteOption(int option, int value) override;
    bool SaveScheduleAmount(double amount) override;
    double DripDays() override;
    int IrrigationMode() override;
    int IrrigationDisplayUnits() override;
    double IrrigationDisplayFactor() override;
    double MaxApplicationRate() override;
    double RDWU(double date) override;
    std::string SiteDWUFormula() override;
    std::string SchedulingDWUFormula(std::string& sourceName) override;
    int ScheduleWith() override;
    double CropDWU() override;
    double KeyRowDWU() override;
    long LocationID() override;
    double SeasonEnd() override;
    int CropType() override;
    bool UseKSoilFile(std::string& file) override;
    void InitialiseUpdate() override;
    void MakeCurrentLast() override;
    bool CalculateAllExtras() override;
    double ExtraValue(int series, double date) override;
    void ExtraValues(int series, const double* dates, int count, double* values) override;
    double ExtraAggregate(int series, double date, double days) override;
    int CorrectForLimits() override;
    double ForecastDays() override;
    int CorrectPDWU() override;
    double ScheduleDWULimit(int which) override;
    bool CheckDelivered(double& deliver, std::string& message) override;
    bool InitialiseKSoil(const std::string& file, double full, double refill, int cropType) override;
    void SetUseCorrection(bool use) override;
    bool UseCorrection() override;
    SoilCorrection CorrectionFactor(double amount, double lower) override;
    bool CorrectionBand(double amount, double lower, SoilCorrectionBand& band) override;
    bool InitialiseForecast(long location, int type, double start, double days) override;
    bool SelectScenario(long location, int type) override;
    bool NextRain(double start, double end, double& date, double& amount, int& index) override;
    void PrepareEvaluator(double currentDate) override;
    bool WholeSeasonPlot() override;
    bool PlottingAssociated() override;
    std::string LocationName() override;
    void ClearKSoil() override;
    int GraphOption(int option) override;

private:
    enum Question : std::uint64_t;
    static std::uint64_t Bits(double value);
    static std::uint64_t Bits(long value) { return static_cast<std::uint64_t>(value); }
    static std::uint64_t Word(double value) { return Bits(value); }
    static std::uint64_t Word(long value) { return Bits(value); }
    static std::uint64_t Word(int value) { return Bits(long{value}); }
    static std::uint64_t Word(bool value) { return value; }
    // A question of figures asked of the real inputs, recorded as its
    // number, its arguments and its answer.
    template <class R, class... A, class... P>
    R Recorded(Question question, R (IPredictionInputs::*ask)(A...), P... args);
    void Put(std::uint64_t word) { words_.push_back(word); }
    void PutText(std::string_view text);
    void PutBand(const SoilCorrectionBand& band);
    // A question asked of the real inputs whose answer is recorded after
    // it: one that throws leaves the transcript not to be kept.
    class Asking {
    public:
        explicit Asking(InputTranscript& t);
        ~Asking();
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;
        void Answered() { answered_ = true; }

    private:
        InputTranscript& t_;
        bool answered_ = false;
    };
    // AskAgain's reading of the words, and its comparing of the answers.
    std::uint64_t Next() { return at_ < limit_ ? words_[at_++] : ~std::uint64_t{0}; }
    double NextDouble();
    std::string& NextText(std::string& into);
    bool Same(std::uint64_t word) { return Next() == word; }
    bool SameText(std::string_view text);
    bool SameBand(const SoilCorrectionBand& band);
    void NextBand(SoilCorrectionBand& band);
    bool AskOne(std::uint64_t question);
    bool AskSite(std::uint64_t question);
    bool AskRows(std::uint64_t question);
    bool AskSoil(std::uint64_t question);

    IPredictionInputs* real_ = nullptr;
    std::vector<std::uint64_t, PredictAllocator<std::uint64_t>> words_;
    std::size_t questionsEnd_ = 0, settingsEnd_ = 0, limit_ = 0, at_ = 0;
    int depth_ = 0;
    bool recording_ = false, kept_ = false, threw_ = false;
    // Texts AskAgain hands the real inputs, their memory kept.
    std::string text_, text2_;
};

}  // namespace terva
