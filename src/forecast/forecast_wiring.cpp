// What the weather-scenario store hands down at start-up: itself, as the
// forecast source of the formula parser and the readings' extra rows, and
// the location names and rain-scenario key the sites read.
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "db/data_hooks.h"
#include "forecast/forecast.h"
#include "forecast/forecast_window.h"
#include "formulas/evaluate.h"
#include "readings/extra/extra_sources.h"
#include "runtime/language/language.h"
#include "seasons/sites/site_services.h"

namespace terva {

namespace {

// Reaches the store at each call: it is made on first use, after start-up.
class ForecastSource : public IForecastSource {
public:
    bool IsForecast(std::string_view name) override { return Forecast().IsForecast(name); }
    bool Initialise(long locationID, long typeID, double start, double days, std::string_view calledFrom) override {
        return Forecast().Initialise(static_cast<std::int32_t>(locationID), static_cast<std::int32_t>(typeID), start,
                                     days, 0, calledFrom);
    }
    int Points() override { return Forecast().Points(); }
    double PointDate(int point) override { return Forecast().PointDate(point); }
    double PointValue(int point) override { return Forecast().PointValue(point); }
};

// The same store as the extra rows see it.
class ExtraForecast : public IExtraForecast {
public:
    bool IsForecast(std::string_view name) override { return Forecast().IsForecast(name); }
    bool Initialise(long locationID, long typeID, double start, double days, std::string_view calledFrom) override {
        return ForecastFormulaSource().Initialise(locationID, typeID, start, days, calledFrom);
    }
    int Points() override { return Forecast().Points(); }
    double PointDate(int point) override { return Forecast().PointDate(point); }
    double PointValue(int point) override { return Forecast().PointValue(point); }
};

}  // namespace

IForecastSource& ForecastFormulaSource() {
    static ForecastSource source;
    return source;
}

namespace {

void OpenForecastWindow(long location) {
    if (ForecastWindowOpener()) {
        ForecastWindowOpener()(location);
    } else {
        MyMsgBox(GetLanguageText(kForecastWindowMissingText));
    }
}

}  // namespace

void WireForecastLayer() {
    // The menu, the schedule window and its options open it plainly; the
    // predictions and farms windows on their location.
    ForecastWindow().showModal = [] { OpenForecastWindow(0); };
    ForecastWindow().editLocation = [](long location) { OpenForecastWindow(location); };
    AddDefaultFormulaSources("forecast", [](FormulaSources& sources) { sources.forecast = &ForecastFormulaSource(); });
    ExtraHooks().forecast = []() -> IExtraForecast* {
        static ExtraForecast source;
        return &source;
    };
    SiteHooks().locationNameByID = [](long locationID) {
        return Forecast().LocationNameByID(static_cast<std::int32_t>(locationID));
    };
    Hooks().rainScenarioID = [](int which) { return static_cast<long>(CForecast::RainScenarioID(which)); };
}

}  // namespace terva
