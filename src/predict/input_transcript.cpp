/*
 * Records a run's questions to the real prediction inputs as one flat list of 64-bit words, and
 * later puts the same questions again to learn whether the answers still hold. Start empties the
 * list, each recorded call is passed on and appended as question, arguments and answer, and Stop
 * decides whether the list is kept. Words between Stop's mark and EndSettings' are the settings.
 * AskAgain repeats the calls in their order and leaves the read position at the first setting for
 * SameSetting. No layout is stored with the words, so the recording and the asking side must agree
 * word for word.
 */
#include "predict/input_transcript.h"

#include <bit>
#include <cstring>

namespace terva {

// The word that opens each record. Order matters beyond the numbering: AskOne picks the answering
// function by range, up to kCropType (22), up to kScheduleDWULimit (33) and above. A new question
// must stand in the range of the function that has its case, or it falls to that function's
// default and the asking again fails. Numbering starts at 1, so a word of 0 is no question.
enum InputTranscript::Question : std::uint64_t {
    kCurrentRID = 1,
    kGetFieldN,
    kGetFieldS,
    kSaveField,
    kSaveFieldS,
    kSiteOption,
    kSetSiteOption,
    kSaveScheduleAmount,
    kDripDays,
    kIrrigationMode,
    kIrrigationDisplayUnits,
    kIrrigationDisplayFactor,
    kMaxApplicationRate,
    kRDWU,
    kSiteDWUFormula,
    kSchedulingDWUFormula,
    kScheduleWith,
    kCropDWU,
    kKeyRowDWU,
    kLocationID,
    kSeasonEnd,
    kCropType,
    kUseKSoilFile,
    kInitialiseUpdate,
    kMakeCurrentLast,
    kCalculateAllExtras,
    kExtraValue,
    kExtraValues,
    kExtraAggregate,
    kCorrectForLimits,
    kForecastDays,
    kCorrectPDWU,
    kScheduleDWULimit,
    kCheckDelivered,
    kInitialiseKSoil,
    kSetUseCorrection,
    kUseCorrection,
    kCorrectionFactor,
    kCorrectionBand,
    kInitialiseForecast,
    kSelectScenario,
    kNextRain,
    kPrepareEvaluator,
    kWholeSeasonPlot,
    kPlottingAssociated,
    kLocationName,
    kClearKSoil,
    kGraphOption,
};

namespace {
// A season's questions of a site in words: its four rows of a year's days
// and a few hundred more.
constexpr std::size_t kFirstRoom = 6144;
}  // namespace

// Doubles are kept and compared by their bits, not by ==. A NaN therefore matches the same NaN,
// while 0.0 and -0.0 count as different answers.
std::uint64_t InputTranscript::Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Begins a new recording and forgets the last one. With null there is nothing to record, so the
// Stop that follows keeps nothing.
void InputTranscript::Start(IPredictionInputs* real) {
    real_ = real;
    // Its room stays: a run again asks as many questions. A first run takes
    // room for a season's at once, where growing would copy them often.
    words_.clear();
    // The 6144 words take 48 KiB. Only an object without any room reserves them; room that
    // EndSettings has shrunk is used as it is and grows when needed.
    if (words_.capacity() == 0) words_.reserve(kFirstRoom);
    questionsEnd_ = settingsEnd_ = limit_ = at_ = 0;
    depth_ = 0;
    kept_ = threw_ = false;
    recording_ = real != nullptr;
}

// Ends the questions. They are kept only if the run was being recorded, the caller wants them and
// no Asking marked the run as spoilt. A second Stop without a Start finds recording_ false and so
// drops what the first one kept. The real_ pointer stays set, because AskAgain asks through it.
void InputTranscript::Stop(bool keep) {
    questionsEnd_ = settingsEnd_ = words_.size();
    kept_ = recording_ && keep && !threw_;
    recording_ = false;
    if (!kept_) words_.clear();
}

// Marks the end of the settings, the words added after Stop. SameSetting reads no text that starts
// at or beyond this mark.
void InputTranscript::EndSettings() {
    settingsEnd_ = words_.size();
    // Kept for the life of the object: no more room than the questions and
    // settings.
    if (words_.capacity() > words_.size() + words_.size() / 8) words_.shrink_to_fit();
}

// Stores the length in bytes, then the bytes eight to a word. A text of 10 bytes takes three
// words: the length, a full word and one with 2 bytes. An empty text takes the length alone.
void InputTranscript::PutText(std::string_view text) {
    Put(text.size());
    for (std::size_t i = 0; i < text.size(); i += 8) {
        // Zeroed for each step so that the unused bytes of the last word are always zero; SameText
        // compares whole words and would otherwise see differences that are not in the text.
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i < 8 ? text.size() - i : 8);
        Put(word);
    }
}

// Eight words in a fixed order, which NextBand and SameBand repeat. A member added to one of the
// three must be added to all at the same place.
void InputTranscript::PutBand(const SoilCorrectionBand& b) {
    for (double v : {b.from, b.to, b.at, b.span, b.factor, b.factorRise, b.drainage, b.drainageRise}) Put(Bits(v));
}

// A question the real inputs ask back while answering one would come
// before it in the words: such a run is not kept either.
InputTranscript::Asking::Asking(InputTranscript& t) : t_(t) {
    // The depth is above zero here only when another question is still being answered.
    if (t_.depth_++ > 0) t_.threw_ = true;
}
// Runs on every way out of a question. If the real inputs threw, Answered was not reached, and the
// half-written or absent record must not be used, so the run is marked and Stop drops it.
InputTranscript::Asking::~Asking() {
    --t_.depth_;
    if (!answered_) t_.threw_ = true;
}

// The questions as the run asks them: the real answer, recorded.

template <class R, class... A, class... P>
R InputTranscript::Recorded(Question question, R (IPredictionInputs::*ask)(A...), P... args) {
    // Serves the questions whose arguments all go in by value and whose answer is one word. The
    // call comes first, so a throw leaves no words here. The comma fold then puts the arguments
    // from left to right: ExtraAggregate with three arguments makes five words, the question,
    // series, date, days and answer. Questions with texts or with arguments the callee may change
    // write their records out by hand below.
    Asking asking(*this);
    const R v = (real_->*ask)(args...);
    asking.Answered();
    Put(question);
    (Put(Word(args)), ...);
    Put(Word(v));
    return v;
}

long InputTranscript::CurrentRID() { return Recorded(kCurrentRID, &IPredictionInputs::CurrentRID); }
// Written out because a text takes several words. The field comes before the answer, since asking
// again needs it to make the call.
double InputTranscript::GetFieldN(const std::string& field) {
    Asking asking(*this);
    const double v = real_->GetFieldN(field);
    asking.Answered();
    Put(kGetFieldN);
    PutText(field);
    Put(Bits(v));
    return v;
}
std::string InputTranscript::GetFieldS(const std::string& field) {
    Asking asking(*this);
    std::string v = real_->GetFieldS(field);
    asking.Answered();
    Put(kGetFieldS);
    PutText(field);
    PutText(v);
    return v;
}
// A save has no answer, so its record ends with the value. AskAgain makes the save again with it
// and compares nothing.
void InputTranscript::SaveField(const std::string& field, double value) {
    Asking asking(*this);
    real_->SaveField(field, value);
    asking.Answered();
    Put(kSaveField);
    PutText(field);
    Put(Bits(value));
}
void InputTranscript::SaveFieldS(const std::string& field, const std::string& value) {
    Asking asking(*this);
    real_->SaveFieldS(field, value);
    asking.Answered();
    Put(kSaveFieldS);
    PutText(field);
    PutText(value);
}
int InputTranscript::SiteOption(int option) { return Recorded(kSiteOption, &IPredictionInputs::SiteOption, option); }
void InputTranscript::SetSiteOption(int option, int value) {
    Asking asking(*this);
    real_->SetSiteOption(option, value);
    asking.Answered();
    Put(kSetSiteOption);
    // Widened to long before it becomes a word; the asking side narrows the word to int again.
    Put(Bits(long{option}));
    Put(Bits(long{value}));
}
bool InputTranscript::SaveScheduleAmount(double amount) {
    return Recorded(kSaveScheduleAmount, &IPredictionInputs::SaveScheduleAmount, amount);
}
double InputTranscript::DripDays() { return Recorded(kDripDays, &IPredictionInputs::DripDays); }
int InputTranscript::IrrigationMode() { return Recorded(kIrrigationMode, &IPredictionInputs::IrrigationMode); }
int InputTranscript::IrrigationDisplayUnits() {
    return Recorded(kIrrigationDisplayUnits, &IPredictionInputs::IrrigationDisplayUnits);
}
double InputTranscript::IrrigationDisplayFactor() {
    return Recorded(kIrrigationDisplayFactor, &IPredictionInputs::IrrigationDisplayFactor);
}
double InputTranscript::MaxApplicationRate() {
    return Recorded(kMaxApplicationRate, &IPredictionInputs::MaxApplicationRate);
}
double InputTranscript::RDWU(double date) { return Recorded(kRDWU, &IPredictionInputs::RDWU, date); }
std::string InputTranscript::SiteDWUFormula() {
    Asking asking(*this);
    std::string v = real_->SiteDWUFormula();
    asking.Answered();
    Put(kSiteDWUFormula);
    PutText(v);
    return v;
}
std::string InputTranscript::SchedulingDWUFormula(std::string& sourceName) {
    Asking asking(*this);
    // The name goes in and comes out through one reference, so it is recorded before the call as
    // the argument and after it as part of the answer. Recording it only afterwards would ask
    // again with the changed name.
    Put(kSchedulingDWUFormula);
    PutText(sourceName);
    std::string v = real_->SchedulingDWUFormula(sourceName);
    asking.Answered();
    PutText(sourceName);
    PutText(v);
    return v;
}
int InputTranscript::ScheduleWith() { return Recorded(kScheduleWith, &IPredictionInputs::ScheduleWith); }
double InputTranscript::CropDWU() { return Recorded(kCropDWU, &IPredictionInputs::CropDWU); }
double InputTranscript::KeyRowDWU() { return Recorded(kKeyRowDWU, &IPredictionInputs::KeyRowDWU); }
long InputTranscript::LocationID() { return Recorded(kLocationID, &IPredictionInputs::LocationID); }
double InputTranscript::SeasonEnd() { return Recorded(kSeasonEnd, &IPredictionInputs::SeasonEnd); }
int InputTranscript::CropType() { return Recorded(kCropType, &IPredictionInputs::CropType); }
bool InputTranscript::UseKSoilFile(std::string& file) {
    Asking asking(*this);
    // The file is put before and after the call, as the real inputs may change it.
    Put(kUseKSoilFile);
    PutText(file);
    const bool v = real_->UseKSoilFile(file);
    asking.Answered();
    PutText(file);
    Put(v);
    return v;
}
void InputTranscript::InitialiseUpdate() {
    Asking asking(*this);
    real_->InitialiseUpdate();
    asking.Answered();
    Put(kInitialiseUpdate);
}
void InputTranscript::MakeCurrentLast() {
    Asking asking(*this);
    real_->MakeCurrentLast();
    asking.Answered();
    Put(kMakeCurrentLast);
}
bool InputTranscript::CalculateAllExtras() {
    return Recorded(kCalculateAllExtras, &IPredictionInputs::CalculateAllExtras);
}
double InputTranscript::ExtraValue(int series, double date) {
    return Recorded(kExtraValue, &IPredictionInputs::ExtraValue, series, date);
}
// Records a whole row as one question: the question, series and count, then all dates, then all
// values. For a count of 3 that is 3 + 2 * 3 = 9 words.
void InputTranscript::ExtraValues(int series, const double* dates, int count, double* values) {
    Asking asking(*this);
    real_->ExtraValues(series, dates, count, values);
    asking.Answered();
    // A count of zero or less stores no rows, but the count itself is recorded as given. AskOne's
    // case refuses a negative one, so a run with such a question does not pass AskAgain.
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0, at = words_.size();
    // Sized once and filled by block copy instead of word by word. The bytes of a double copied
    // this way are the same word that Bits would give, which is what the reading side compares
    // with.
    words_.resize(at + 3 + 2 * n);
    words_[at] = kExtraValues;
    words_[at + 1] = Bits(long{series});
    words_[at + 2] = Bits(long{count});
    if (n > 0) {
        std::memcpy(words_.data() + at + 3, dates, n * sizeof(double));
        std::memcpy(words_.data() + at + 3 + n, values, n * sizeof(double));
    }
}
double InputTranscript::ExtraAggregate(int series, double date, double days) {
    return Recorded(kExtraAggregate, &IPredictionInputs::ExtraAggregate, series, date, days);
}
int InputTranscript::CorrectForLimits() { return Recorded(kCorrectForLimits, &IPredictionInputs::CorrectForLimits); }
double InputTranscript::ForecastDays() { return Recorded(kForecastDays, &IPredictionInputs::ForecastDays); }
int InputTranscript::CorrectPDWU() { return Recorded(kCorrectPDWU, &IPredictionInputs::CorrectPDWU); }
double InputTranscript::ScheduleDWULimit(int which) {
    return Recorded(kScheduleDWULimit, &IPredictionInputs::ScheduleDWULimit, which);
}
bool InputTranscript::CheckDelivered(double& deliver, std::string& message) {
    Asking asking(*this);
    Put(kCheckDelivered);
    // Both references may be changed by the call, so their values going in are put first. The
    // record then holds the old pair, the new pair and the result.
    Put(Bits(deliver));
    PutText(message);
    const bool v = real_->CheckDelivered(deliver, message);
    asking.Answered();
    Put(Bits(deliver));
    PutText(message);
    Put(v);
    return v;
}
bool InputTranscript::InitialiseKSoil(const std::string& file, double full, double refill, int cropType) {
    Asking asking(*this);
    const bool v = real_->InitialiseKSoil(file, full, refill, cropType);
    asking.Answered();
    Put(kInitialiseKSoil);
    PutText(file);
    Put(Bits(full));
    Put(Bits(refill));
    Put(Bits(long{cropType}));
    Put(v);
    return v;
}
void InputTranscript::SetUseCorrection(bool use) {
    Asking asking(*this);
    real_->SetUseCorrection(use);
    asking.Answered();
    Put(kSetUseCorrection);
    Put(use);
}
bool InputTranscript::UseCorrection() { return Recorded(kUseCorrection, &IPredictionInputs::UseCorrection); }
SoilCorrection InputTranscript::CorrectionFactor(double amount, double lower) {
    Asking asking(*this);
    const SoilCorrection v = real_->CorrectionFactor(amount, lower);
    asking.Answered();
    // The answer is two figures, factor before drainage, and the asking side compares them in that
    // order.
    Put(kCorrectionFactor);
    Put(Bits(amount));
    Put(Bits(lower));
    Put(Bits(v.factor));
    Put(Bits(v.drainage));
    return v;
}
bool InputTranscript::CorrectionBand(double amount, double lower, SoilCorrectionBand& band) {
    Asking asking(*this);
    // A copy of the band as passed in, since the call may overwrite it. The record has 20 words:
    // the question, two amounts, eight for the band before, eight for it after and the result.
    const SoilCorrectionBand in = band;
    const bool v = real_->CorrectionBand(amount, lower, band);
    asking.Answered();
    Put(kCorrectionBand);
    Put(Bits(amount));
    Put(Bits(lower));
    PutBand(in);
    PutBand(band);
    Put(v);
    return v;
}
bool InputTranscript::InitialiseForecast(long location, int type, double start, double days) {
    return Recorded(kInitialiseForecast, &IPredictionInputs::InitialiseForecast, location, type, start, days);
}
bool InputTranscript::SelectScenario(long location, int type) {
    return Recorded(kSelectScenario, &IPredictionInputs::SelectScenario, location, type);
}
bool InputTranscript::NextRain(double start, double end, double& date, double& amount, int& index) {
    Asking asking(*this);
    // Date, amount and index carry the caller's values into the call and the answer out of it.
    // Their old values are saved here so that the ten words hold both, the three going in ahead of
    // the three coming out.
    const double dateIn = date, amountIn = amount;
    const int indexIn = index;
    const bool v = real_->NextRain(start, end, date, amount, index);
    asking.Answered();
    for (std::uint64_t w : {std::uint64_t{kNextRain}, Bits(start), Bits(end), Bits(dateIn), Bits(amountIn),
                            Bits(long{indexIn}), Bits(date), Bits(amount), Bits(long{index}), std::uint64_t{v}})
        Put(w);
    return v;
}
void InputTranscript::PrepareEvaluator(double currentDate) {
    Asking asking(*this);
    real_->PrepareEvaluator(currentDate);
    asking.Answered();
    Put(kPrepareEvaluator);
    Put(Bits(currentDate));
}
bool InputTranscript::WholeSeasonPlot() { return Recorded(kWholeSeasonPlot, &IPredictionInputs::WholeSeasonPlot); }
bool InputTranscript::PlottingAssociated() {
    return Recorded(kPlottingAssociated, &IPredictionInputs::PlottingAssociated);
}
std::string InputTranscript::LocationName() {
    Asking asking(*this);
    std::string v = real_->LocationName();
    asking.Answered();
    Put(kLocationName);
    PutText(v);
    return v;
}
void InputTranscript::ClearKSoil() {
    Asking asking(*this);
    real_->ClearKSoil();
    asking.Answered();
    Put(kClearKSoil);
}
int InputTranscript::GraphOption(int option) { return Recorded(kGraphOption, &IPredictionInputs::GraphOption, option); }

// Asked again: the same questions, the answers compared.

double InputTranscript::NextDouble() { return std::bit_cast<double>(Next()); }

// Reads a text written by PutText into the caller's string, whose room is used again. The
// reference answered is that same string, so a second text read into it replaces the first.
std::string& InputTranscript::NextText(std::string& into) {
    const std::uint64_t size = Next();
    into.clear();
    // Checked before the resize, so a length that the words left cannot hold does not allocate.
    // With 3 words left at most 24 bytes pass. Moving to the limit leaves nothing further to read
    // as if it were a record.
    if (size > (limit_ - at_) * 8) {
        at_ = limit_;
        return into;
    }
    into.resize(size);
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t word = Next();
        std::memcpy(into.data() + i, &word, size - i < 8 ? size - i : 8);
    }
    return into;
}

// Compares against the recorded words directly, without building a string. On a difference it
// stops part of the way through the text, so the read position is then no longer at the start of a
// record.
bool InputTranscript::SameText(std::string_view text) {
    if (Next() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i < 8 ? text.size() - i : 8);
        if (Next() != word) return false;
    }
    return true;
}

// Compares the next setting with the text. The settings are read in the order they were put, and
// only after AskAgain has answered true does the position stand at the first of them.
bool InputTranscript::SameSetting(std::string_view text) { return at_ < settingsEnd_ && SameText(text); }

// Reads a band in PutBand's order, to pass into the call again.
void InputTranscript::NextBand(SoilCorrectionBand& b) {
    for (double* v : {&b.from, &b.to, &b.at, &b.span, &b.factor, &b.factorRise, &b.drainage, &b.drainageRise})
        *v = NextDouble();
}

// Compares all eight figures by their bits, stopping at the first that differs.
bool InputTranscript::SameBand(const SoilCorrectionBand& b) {
    for (double v : {b.from, b.to, b.at, b.span, b.factor, b.factorRise, b.drainage, b.drainageRise})
        if (!Same(Bits(v))) return false;
    return true;
}

// True when each recorded question was answered as before. The real inputs are called directly, so
// nothing is added to the words. Saves and settings are made again too, with the recorded values,
// and a false leaves those already made in effect. Without a kept recording it answers false and
// asks nothing.
bool InputTranscript::AskAgain() {
    if (!kept_ || !real_) return false;
    at_ = 0;
    limit_ = questionsEnd_;
    // An exception from the real inputs counts as a changed answer and does not reach the caller.
    try {
        while (at_ < questionsEnd_)
            if (!AskOne(Next())) return false;
    } catch (...) {
        return false;
    }
    // The settings follow.
    limit_ = settingsEnd_;
    // The reading must end exactly where the questions do. From here at_ is the first setting.
    return at_ == questionsEnd_;
}

// Splits the questions by their place in the enum: kRDWU (14) goes to AskSite, kExtraValues (28)
// to AskRows and kGraphOption (48) to AskSoil. False from any of them ends the asking.
bool InputTranscript::AskOne(std::uint64_t question) {
    if (question <= kCropType) return AskSite(question);
    if (question <= kScheduleDWULimit) return AskRows(question);
    return AskSoil(question);
}

// Each case must read exactly the words its recording wrote, arguments first. Reading one too few
// or too many would make the next question start in the middle of a record.
bool InputTranscript::AskSite(std::uint64_t question) {
    IPredictionInputs& in = *real_;
    switch (question) {
        case kCurrentRID: return Same(Bits(in.CurrentRID()));
        // The nesting sets the order: the field is read to make the call, and the recorded answer
        // is read only once the call has returned.
        case kGetFieldN: return Same(Bits(in.GetFieldN(NextText(text_))));
        case kGetFieldS: return SameText(in.GetFieldS(NextText(text_)));
        case kSaveField: {
            const std::string& field = NextText(text_);
            in.SaveField(field, NextDouble());
            return true;
        }
        case kSaveFieldS: {
            const std::string& field = NextText(text_);
            // The field still refers to text_, so the value is read into text2_; reading both into
            // one string would save the value under its own text.
            in.SaveFieldS(field, NextText(text2_));
            return true;
        }
        // Narrowing brings a negative option back: the word with all bits set becomes -1.
        case kSiteOption: return Same(Bits(long{in.SiteOption(static_cast<int>(Next()))}));
        case kSetSiteOption: {
            // Read into a local first, because C++ does not fix the order in which the arguments
            // of one call are worked out. Two reads in the same call could swap option and value.
            const auto option = static_cast<int>(Next());
            in.SetSiteOption(option, static_cast<int>(Next()));
            return true;
        }
        case kSaveScheduleAmount: return Same(in.SaveScheduleAmount(NextDouble()));
        case kDripDays: return Same(Bits(in.DripDays()));
        case kIrrigationMode: return Same(Bits(long{in.IrrigationMode()}));
        case kIrrigationDisplayUnits: return Same(Bits(long{in.IrrigationDisplayUnits()}));
        case kIrrigationDisplayFactor: return Same(Bits(in.IrrigationDisplayFactor()));
        case kMaxApplicationRate: return Same(Bits(in.MaxApplicationRate()));
        case kRDWU: return Same(Bits(in.RDWU(NextDouble())));
        case kSiteDWUFormula: return SameText(in.SiteDWUFormula());
        case kSchedulingDWUFormula: {
            // Not const: the call may change the name in place, in text_. The result is compared
            // with the name recorded after the call, then the formula follows.
            std::string& name = NextText(text_);
            const std::string formula = in.SchedulingDWUFormula(name);
            return SameText(name) && SameText(formula);
        }
        case kScheduleWith: return Same(Bits(long{in.ScheduleWith()}));
        case kCropDWU: return Same(Bits(in.CropDWU()));
        case kKeyRowDWU: return Same(Bits(in.KeyRowDWU()));
        case kLocationID: return Same(Bits(in.LocationID()));
        case kSeasonEnd: return Same(Bits(in.SeasonEnd()));
        case kCropType: return Same(Bits(long{in.CropType()}));
        default: return false;
    }
}

bool InputTranscript::AskRows(std::uint64_t question) {
    IPredictionInputs& in = *real_;
    switch (question) {
        case kUseKSoilFile: {
            std::string& file = NextText(text_);
            const bool v = in.UseKSoilFile(file);
            // File before result, as they were recorded. When the file differs the result is not
            // read, which does no harm as the asking stops.
            return SameText(file) && Same(v);
        }
        // Nothing is recorded besides the question, so the call is repeated for its effect and
        // counts as the same.
        case kInitialiseUpdate: in.InitialiseUpdate(); return true;
        case kMakeCurrentLast: in.MakeCurrentLast(); return true;
        case kCalculateAllExtras: return Same(in.CalculateAllExtras());
        case kExtraValue: {
            const auto series = static_cast<int>(Next());
            return Same(Bits(in.ExtraValue(series, NextDouble())));
        }
        case kExtraValues: {
            const auto series = static_cast<int>(Next());
            const auto count = static_cast<long>(Next());
            // Every date and every answer takes a word, so a count of 100 needs 200 words still
            // unread. Checking first keeps a count the record cannot hold from sizing the room
            // below.
            if (count < 0 || static_cast<std::size_t>(count) * 2 > limit_ - at_) return false;
            const auto n = static_cast<std::size_t>(count);
            // The dates and the rows answered, in the thread's room.
            thread_local std::vector<double> rows;
            rows.resize(2 * n);
            for (std::size_t i = 0; i < n; ++i) rows[i] = NextDouble();
            // The dates fill the first half of the room and the answers go into the second, so the
            // two do not overlap.
            in.ExtraValues(series, rows.data(), static_cast<int>(count), rows.data() + n);
            for (std::size_t i = 0; i < n; ++i)
                if (!Same(Bits(rows[n + i]))) return false;
            return true;
        }
        case kExtraAggregate: {
            const auto series = static_cast<int>(Next());
            // Kept apart from the read of the days, which leaves one read in the call and the
            // order certain.
            const double date = NextDouble();
            return Same(Bits(in.ExtraAggregate(series, date, NextDouble())));
        }
        case kCorrectForLimits: return Same(Bits(long{in.CorrectForLimits()}));
        case kForecastDays: return Same(Bits(in.ForecastDays()));
        case kCorrectPDWU: return Same(Bits(long{in.CorrectPDWU()}));
        case kScheduleDWULimit: return Same(Bits(in.ScheduleDWULimit(static_cast<int>(Next()))));
        default: return false;
    }
}

bool InputTranscript::AskSoil(std::uint64_t question) {
    IPredictionInputs& in = *real_;
    switch (question) {
        case kCheckDelivered: {
            // Starts from the amount and message recorded before the call. Both are changed in
            // place and then compared with the pair recorded after it.
            double deliver = NextDouble();
            std::string& message = NextText(text_);
            const bool v = in.CheckDelivered(deliver, message);
            return Same(Bits(deliver)) && SameText(message) && Same(v);
        }
        case kInitialiseKSoil: {
            const std::string& file = NextText(text_);
            // The declarations in one statement are worked out from left to right, so full is read
            // before refill, unlike two arguments of one call.
            const double full = NextDouble(), refill = NextDouble();
            return Same(in.InitialiseKSoil(file, full, refill, static_cast<int>(Next())));
        }
        case kSetUseCorrection: in.SetUseCorrection(Next() != 0); return true;
        case kUseCorrection: return Same(in.UseCorrection());
        case kCorrectionFactor: {
            const double amount = NextDouble();
            const SoilCorrection c = in.CorrectionFactor(amount, NextDouble());
            return Same(Bits(c.factor)) && Same(Bits(c.drainage));
        }
        case kCorrectionBand: {
            const double amount = NextDouble(), lower = NextDouble();
            SoilCorrectionBand band;
            // The band as it was before the call is restored first, as the answer may depend on
            // it. The band is compared afterwards even when the call answers false.
            NextBand(band);
            const bool v = in.CorrectionBand(amount, lower, band);
            return SameBand(band) && Same(v);
        }
        case kInitialiseForecast: {
            const auto location = static_cast<long>(Next());
            const auto type = static_cast<int>(Next());
            const double start = NextDouble();
            return Same(in.InitialiseForecast(location, type, start, NextDouble()));
        }
        case kSelectScenario: {
            const auto location = static_cast<long>(Next());
            return Same(in.SelectScenario(location, static_cast<int>(Next())));
        }
        case kNextRain: {
            const double start = NextDouble(), end = NextDouble();
            double date = NextDouble(), amount = NextDouble();
            // The last of the five figures going in; the three that the call may change follow in
            // the record as they came out, then the result.
            auto index = static_cast<int>(Next());
            const bool v = in.NextRain(start, end, date, amount, index);
            return Same(Bits(date)) && Same(Bits(amount)) && Same(Bits(long{index})) && Same(v);
        }
        case kPrepareEvaluator: in.PrepareEvaluator(NextDouble()); return true;
        case kWholeSeasonPlot: return Same(in.WholeSeasonPlot());
        case kPlottingAssociated: return Same(in.PlottingAssociated());
        case kLocationName: return SameText(in.LocationName());
        case kClearKSoil: in.ClearKSoil(); return true;
        case kGraphOption: return Same(Bits(long{in.GraphOption(static_cast<int>(Next()))}));
        // A word above the last question ends here and makes AskAgain answer false.
        default: return false;
    }
}

}  // namespace terva
