/*
 * Holds the core of the forecast store: number conversion for its files and settings, start-up and
 * shut-down, the position checks, and the program-wide instance. Construction runs settings, then
 * built-in tables, then the configuration file, since each step relies on the one before;
 * Terminate writes file and settings back. The checks all exclude slot 0, and the record accessors
 * go through them or repeat their bounds. Several checks also depend on useLocation_ and
 * useScenario_, the current selection. Forecast() creates the store and then connects it to season
 * files, transfer services and weather downloads.
 */
#include "forecast/forecast.h"
#include "base/kernel/program_context.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"
#include "forecast/forecast_internal.h"
#include "forecast/forecast_keys.h"
#include "forecast/forecast_services.h"
#include "readings/seasonfiles/season_files.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace forecast_detail {

// Accepts blanks or tabs around one complete decimal number and nothing else: " -1.5e2 " gives
// -150, and "5." and ".5" pass, while "", "1e" and "12abc" fail. A text that fails the pattern
// leaves value untouched; one that fits but is too large, such as "1e999", returns false after
// value has been overwritten.
bool StrictNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    const std::string body(text.substr(i, end - i));
    std::size_t p = 0;
    if (p < body.size() && (body[p] == '+' || body[p] == '-')) ++p;
    bool digits = false;
    while (p < body.size() && std::isdigit(static_cast<unsigned char>(body[p]))) ++p, digits = true;
    if (p < body.size() && body[p] == '.') {
        ++p;
        while (p < body.size() && std::isdigit(static_cast<unsigned char>(body[p]))) ++p, digits = true;
    }
    if (!digits) return false;
    if (p < body.size() && (body[p] == 'e' || body[p] == 'E')) {
        ++p;
        if (p < body.size() && (body[p] == '+' || body[p] == '-')) ++p;
        bool exponent = false;
        while (p < body.size() && std::isdigit(static_cast<unsigned char>(body[p]))) ++p, exponent = true;
        if (!exponent) return false;
    }
    if (p != body.size()) return false;
    // The scan above has already ruled out forms strtod would take by itself, such as hexadecimal,
    // "inf" and "nan".
    value = std::strtod(body.c_str(), nullptr);
    return std::isfinite(value);
}

std::int16_t WholeInt16(double value, std::string_view field) {
    const double r = RoundHalfEven(value);
    // The range is tested after rounding, so 32767.4 still fits. The negated form also catches
    // NaN, for which every comparison is false, before the cast.
    if (!(r >= -32768.0 && r <= 32767.0))
        Raise(vberr::Overflow, "Overflow: " + std::string(field) + " is out of range");
    return static_cast<std::int16_t>(r);
}

std::int32_t WholeInt32(double value, std::string_view field) {
    const double r = RoundHalfEven(value);
    // Both limits are exact in a double, so the comparison itself adds no rounding.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        Raise(vberr::Overflow, "Overflow: " + std::string(field) + " is out of range");
    }
    return static_cast<std::int32_t>(r);
}

// Reads through Val instead of StrictNumber. A VbError from Val and a result that is not finite
// both become one Overflow error that names the field, so the caller can tell which value of a
// line was at fault.
double TolerantDouble(std::string_view text, std::string_view field) {
    double value = 0;
    try {
        value = Val(text);
    } catch (const VbError&) {
        Raise(vberr::Overflow, "Overflow: " + std::string(field) + " is out of range");
    }
    if (!std::isfinite(value)) Raise(vberr::Overflow, "Overflow: " + std::string(field) + " is out of range");
    return value;
}

std::string NumberFileText(double value) {
    // Drops one leading blank, so " 2.5" is written as "2.5"; a text starting with a minus sign
    // stays as it is.
    std::string text = StrText(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// An empty text fits, and so do quotes and semicolons; only a comma or a line break would shift or
// split the stored fields.
bool FitsInField(std::string_view text) { return text.find_first_of(",\r\n") == std::string_view::npos; }

}  // namespace forecast_detail

using namespace forecast_detail;

namespace {

// A stored setting that is not a number keeps its default; the first such
// setting of a start is reported, the others traced.
struct SettingReader {
    // Kept per reader, so one SettingReader must serve a whole ReadSettings pass for the report to
    // appear once.
    bool reported = false;

    // The stored value of a number setting; the table's default when it is
    // empty, not a number or beyond T.
    template <class T>
    T Number(const SettingKey& key, const std::string& text) {
        double value = 0;
        // The table's default is itself text and goes through the same parser; if it is not a
        // number the fallback is zero.
        const T fallback = StrictNumber(key.defaultValue, value) ? static_cast<T>(value) : T{};
        // An empty setting is normal and takes the default without a report.
        if (text.empty()) return fallback;
        if (StrictNumber(text, value)) {
            // Rounded and compared as a double before the cast, because casting a value outside T
            // is undefined. For a 16-bit setting "40000" therefore drops through to the report
            // below and yields the default.
            const double r = RoundHalfEven(value);
            if (r >= static_cast<double>(std::numeric_limits<T>::min()) &&
                r <= static_cast<double>(std::numeric_limits<T>::max())) {
                return static_cast<T>(r);
            }
        }
        const std::string what = "Forecast setting " + std::string(key.key) + " is not a number: \"" + text + "\"";
        if (!reported) {
            reported = true;
            // Raised and caught on the spot, so ErrorReport runs inside a handler with the
            // mismatch as the current exception, and reading goes on with the next setting.
            try {
                Raise(vberr::TypeMismatch, "Type mismatch: " + what);
            } catch (...) {
                ErrorReport("CForecast:Initialize()", true, true);
            }
        } else {
            ProcedureTraceL(TraceForecast, "CForecast", TraceError, "Initialize():" + what);
        }
        return fallback;
    }
};

std::string Local(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

}  // namespace

// An exception while reading the settings is reported and the rest keep their initial values. The
// built-in tables must exist before LoadForecasts, which updates uses, types and methods by ID
// instead of creating them from nothing.
CForecast::CForecast() {
    try {
        ReadSettings();
    } catch (...) {
        ErrorReport("Initialize()");
    }
    FillBuiltIns();
    LoadForecasts();
    // Extra detail in the forecast window is asked for again each run.
    settings.ShowTrace = false;
}

CForecast::~CForecast() = default;

void CForecast::ReadSettings() {
    SettingReader r;
    // The inner call makes the default a full path; the outer one resolves whatever was stored
    // against the shared folder.
    forecastFile_ =
        SharedFullPath(GetLocalSetting(keys::ForecastFile, Variant(SharedFullPath(kDefaultForecastFile))).ToText());
    ForecastSettings& s = settings;
    s.NotifyEmail = r.Number<std::int16_t>(keys::ForecastNotifyEmail, Local(keys::ForecastNotifyEmail));
    s.NotifyEmailAddress = Local(keys::ForecastNotifyEmailAddress);
    // This setting and the next three come from the shared settings, the others from the local
    // ones. WriteSettings has to keep the same split, or a saved value would not be found at the
    // next start.
    s.DownloadWhen = r.Number<std::int16_t>(keys::ForecastDownloadWhen, GetSharedSetting(keys::ForecastDownloadWhen));
    s.Archive = r.Number<std::int16_t>(keys::ForecastArchive, GetSharedSetting(keys::ForecastArchive));
    s.LogDownloads = r.Number<std::int16_t>(keys::ForecastLogDownloads, GetSharedSetting(keys::ForecastLogDownloads));
    s.SaveResponse = r.Number<std::int16_t>(keys::ForecastSaveResponse, GetSharedSetting(keys::ForecastSaveResponse));
    // Read for its place in the sequence; it is off after every start.
    Local(keys::ForecastShowTrace);
    s.UseWhichLocation = r.Number<std::int16_t>(keys::ForecastUseWhichLocation, Local(keys::ForecastUseWhichLocation));
    s.UseLocationID = r.Number<std::int32_t>(keys::ForecastUseLocationID, Local(keys::ForecastUseLocationID));
    s.UseID[0] = r.Number<std::int32_t>(keys::ForecastUse0, Local(keys::ForecastUse0));
    s.UseID[1] = r.Number<std::int32_t>(keys::ForecastUse1, Local(keys::ForecastUse1));
}

void CForecast::WriteSettings() {
    const ForecastSettings& s = settings;
    // For whole numbers only: to_string gives plain digits, which StrictNumber reads back
    // unchanged.
    auto text = [](auto n) { return std::to_string(n); };
    SaveLocalSetting(keys::ForecastFile, forecastFile_);
    SaveLocalSetting(keys::ForecastNotifyEmail, text(s.NotifyEmail));
    SaveLocalSetting(keys::ForecastNotifyEmailAddress, s.NotifyEmailAddress);
    SaveSharedSetting(keys::ForecastDownloadWhen, text(s.DownloadWhen));
    SaveSharedSetting(keys::ForecastArchive, text(s.Archive));
    SaveSharedSetting(keys::ForecastLogDownloads, text(s.LogDownloads));
    SaveSharedSetting(keys::ForecastSaveResponse, text(s.SaveResponse));
    SaveLocalSetting(keys::ForecastShowTrace, TrueFalse(s.ShowTrace));
    SaveLocalSetting(keys::ForecastUseWhichLocation, text(s.UseWhichLocation));
    SaveLocalSetting(keys::ForecastUseLocationID, text(s.UseLocationID));
    SaveLocalSetting(keys::ForecastUse0, text(s.UseID[0]));
    SaveLocalSetting(keys::ForecastUse1, text(s.UseID[1]));
}

// Resets uses, types, methods and downloads to their starting contents; locations are not touched.
void CForecast::FillBuiltIns() {
    used_.assign(5, UsedRecord{});
    const char* usedNames[] = {"none", "Scheduling", "Low", "Average", "High"};
    const char* usedDescriptions[] = {"", "Schedule calculations", "Lower than average season", "Average season",
                                      "Higher than average season"};
    // Here position and ID coincide: "none" is 0 and "High" is 4.
    for (int i = 0; i <= 4; ++i) used_[i] = {i, usedNames[i], "", usedDescriptions[i]};

    // The code-186 character of the Windows code page, then "C".
    const std::string degrees =
        "\xC2\xBA"
        "C";
    types_.assign(1, TypeRecord{});
    const struct {
        const char* name;
        std::string units;
    } types[] = {{"Rain", "mm"},
                 {"ET", "mm/day"},
                 {"Temperature", degrees},
                 {"TemperatureMax", degrees},
                 {"TemperatureMin", degrees},
                 {"RH", "%"}};
    // Type IDs start at 0 but positions at 1, so Rain has ID 0 at position 1 and ET has ID 1 at
    // position 2. ScenarioType_Rain and ScenarioType_ET depend on this numbering.
    for (int i = 0; i < 6; ++i) types_.push_back({i, types[i].name, types[i].units, "", 0, ""});

    struct BuiltInMethod {
        std::int32_t id;
        const char* name;
        std::int16_t listed;
        const char* format;
        const char* url;
        std::int16_t rain, et, temperature;
    };
    // Services that take a key are reached over https, so the key never
    // crosses the network in clear.
    const BuiltInMethod methods[] = {
        {2, "IrriMax", 1, "csv", "https://www.irrimaxlive.com/api", -99, -99, 0},
        {7, "MeteoBlue", 1, "csv", "https://my.meteoblue.com/packages", -99, -99, -99},
        {8, "OpenMeteo", 1, "csv", "https://api.open-meteo.com/v1/forecast", 0, 0, 0},
        {6, "NorwayMet", 1, "json", "https://api.met.no/weatherapi/locationforecast/2.0/compact", 0, 0, 0},
        {1, "HTTP", 1, "any", "https://www.example.com/downloadfolder", -99, -99, 0},
        {3, "OpenWeather", 0, "json", "https://api.openweathermap.org/data/3.0/onecall", 0, 0, 0},
        {4, "WeatherStack", 0, "json", "https://api.weatherstack.com", 0, 0, 0},
        {5, "WeatherAPI", 0, "json", "https://api.weatherapi.com/v1/forecast.json", 0, 0, 0},
    };
    // Methods take positions in row order, not by ID: MeteoBlue, ID 7, is at position 2 and HTTP,
    // ID 1, at position 5. Look a method up by its ID before using it as an index.
    methods_.assign(1, MethodRecord{});
    for (const auto& m : methods) {
        MethodRecord r;
        r.ID = m.id;
        r.Name = m.name;
        r.Listed = m.listed;
        // Default and current value start equal, for the format as for the URL below; fields not
        // set here, such as RHColumn, stay zero.
        r.DefaultFormat = r.Format = m.format;
        r.DefaultURL = r.URL = m.url;
        r.RainColumn = m.rain;
        r.ETColumn = m.et;
        r.TemperatureColumn = m.temperature;
        methods_.push_back(std::move(r));
    }
    downloads_.assign(1, DownloadItem{});
}

void CForecast::Terminate() {
    try {
        // Saving comes before parent_ is cleared, so a status window that is still set can show
        // texts meanwhile.
        SaveForecastFileIfDirty();
        WriteSettings();
        parent_ = nullptr;
    } catch (...) {
        ErrorReport("Terminate()");
    }
}

bool CForecast::ErrorReport(std::string_view as_Procedure) const {
    // The qualification is needed: a plain ErrorReport would find this member, which hides the
    // free function.
    return terva::ErrorReport("CForecast:" + std::string(as_Procedure), true, true);
}

void CForecast::Trace(std::string_view as_Text, int ai_LineType) const {
    ProcedureTraceL(TraceForecast, "CForecast", ai_LineType, as_Text);
}

void CForecast::ShowStatus(std::string_view as_Text) {
    // Without a window the text is dropped; an exception from the window is reported here and does
    // not interrupt the caller's work.
    if (!parent_) return;
    try {
        parent_->Status(as_Text);
    } catch (...) {
        ErrorReport("Status()");
    }
}

bool CForecast::LocationOK(int ai_Location) const { return ai_Location >= 1 && ai_Location <= LocationCount(); }

bool CForecast::ScenarioOK(int ai_Scenario) const {
    // The current location is checked against the table too: it is kept as a
    // plain position that editing may leave beyond the end.
    if (!LocationOK(useLocation_)) return false;
    return ai_Scenario >= 1 && ai_Scenario <= locations_[useLocation_].ScenarioCount();
}

bool CForecast::EventOK(int ai_Event) const {
    // Checks the current location as well, and refuses a useScenario_ of -1. Event numbers start
    // at 1 while Events starts at index 0, so event n is Events[n - 1].
    if (!ScenarioOK(useScenario_)) return false;
    const auto& events = locations_[useLocation_].Scenarios[useScenario_].Events;
    return ai_Event >= 1 && static_cast<std::size_t>(ai_Event) <= events.size();
}

// The size counts slot 0, hence "less than": with the six built-in types the size is 7 and
// positions 1 to 6 pass.
bool CForecast::TypeOK(int ai_Type) const { return ai_Type >= 1 && ai_Type < static_cast<int>(types_.size()); }
bool CForecast::MethodOK(int ai_Method) const {
    return ai_Method >= 1 && ai_Method < static_cast<int>(methods_.size());
}
bool CForecast::UsedOK(int ai_Used) const { return ai_Used >= 1 && ai_Used < static_cast<int>(used_.size()); }

ScenarioRecord* CForecast::CurrentScenario(int ai_Scenario) {
    // The pointer goes into a vector, so adding or removing locations or scenarios can leave it
    // dangling; fetch it again after such edits.
    return ScenarioOK(ai_Scenario) ? &locations_[useLocation_].Scenarios[ai_Scenario] : nullptr;
}

const ScenarioRecord* CForecast::CurrentScenario(int ai_Scenario) const {
    return ScenarioOK(ai_Scenario) ? &locations_[useLocation_].Scenarios[ai_Scenario] : nullptr;
}

ScenarioRecord* CForecast::LocationScenario(int ai_Location, int ai_Scenario) {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        return nullptr;
    }
    return &locations_[ai_Location].Scenarios[ai_Scenario];
}

MethodRecord* CForecast::Method(int ai_Method) {
    // Unlike MethodOK this admits position 0, so an index of 0 from a failed lookup gives the
    // blank record, not nullptr.
    return ai_Method >= 0 && static_cast<std::size_t>(ai_Method) < methods_.size() ? &methods_[ai_Method] : nullptr;
}

std::int16_t CForecast::LocationScenarioOption(int ai_Location, int ai_Scenario, int ai_Option) {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        // Raises for a bad position, where LocationScenario returns nullptr.
        Raise(vberr::Subscript);
    }
    return static_cast<std::int16_t>(GetCodedNumber(locations_[ai_Location].Scenarios[ai_Scenario].Options, ai_Option));
}

std::string CForecast::LineItem(int n, std::string_view as_Default) const {
    // A field that is present but empty is returned as empty. If items_ holds "a", "" and "c",
    // field 2 gives "" here but the default in LineItemOrDefault; field 4 gives the default in
    // both.
    if (n >= 1 && static_cast<std::size_t>(n) <= items_.size()) return items_[n - 1];
    return std::string(as_Default);
}

std::string CForecast::LineItemOrDefault(int n, std::string_view as_Default) const {
    if (n >= 1 && static_cast<std::size_t>(n) <= items_.size() && !items_[n - 1].empty()) return items_[n - 1];
    return std::string(as_Default);
}

std::string CForecast::LogFilename() const { return ChangeLogName(3); }

namespace {

// The program's season files, as scenarios read a .DWU file.
class ProgramSeasonFiles : public ISeasonFileStore {
public:
    // Each call goes to DWUs() afresh, so the adapter has no state and one instance is enough.
    int Initialise(std::string_view name, int style) override { return DWUs().Initialise(name, style); }
    int PointCount(int index) override { return DWUs().PointCount(index); }
    double PointDate(int index, int point) override { return DWUs().DWU(index).PointDate(point); }
    double PointValue(int index, int point, int column) override { return DWUs().DWU(index).PointValue(point, column); }
};

}  // namespace

std::function<std::unique_ptr<IWeatherDownloads>(CForecast&)>& ForecastWeatherDownloads() {
    // A function-local static exists from the first call, so registration works whatever order
    // source files are initialised in. It stays empty until something is assigned through the
    // returned reference.
    static std::function<std::unique_ptr<IWeatherDownloads>(CForecast&)> source;
    return source;
}

std::function<const IFileTransferServices*()>& ForecastTransferServices() {
    static std::function<const IFileTransferServices*()> source;
    return source;
}

CForecast& Forecast() {
    return Program().Object<CForecast>([] {
        auto forecast = std::make_unique<CForecast>();
        // Static because the store keeps only a raw pointer to it.
        static ProgramSeasonFiles seasonFiles;
        forecast->SetSeasonFiles(&seasonFiles);
        // Both hooks are consulted only while the store is being made, so they must be registered
        // before the first Forecast() call. The constructor has already loaded the configuration
        // by now, without any of these services.
        if (ForecastTransferServices()) forecast->SetTransferServices(ForecastTransferServices()());
        // The factory receives the finished store, and the store then owns what it returns.
        if (ForecastWeatherDownloads()) forecast->AdoptWeatherDownloads(ForecastWeatherDownloads()(*forecast));
        return forecast;
    });
}

}  // namespace terva
