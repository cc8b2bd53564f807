#pragma once
// The forecast window's logic over fakes of its controls and of the weather
// downloads, on a store read from a small forecasts file.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "forecast_data_fixture.h"
#include "forecast_window_fakes.h"

namespace terva::test {

// Location "North" (ID 3) with two scenarios and "South" (ID 4) with one.
inline std::string TwoLocations() {
    ScenarioLine rain;
    rain.file = "north_rain.csv";
    ScenarioLine et;
    et.id = 2;
    et.type = 1;
    et.file = "north_et.csv";
    ScenarioLine south;
    south.file = "south.csv";
    return "LOCATION,1,3,North,-35.45,147.25\r\n" + rain.Text(1) + et.Text(2) + "LOCATION,1,4,South,-36.1,146.9\r\n" +
           south.Text(1);
}

class ForecastWindowTest : public ForecastDataTest {
protected:
    // A window loaded and shown on a store of the text.
    void Open(const std::string& text = TwoLocations()) {
        store = Load(text);
        store->SetWeatherDownloads(&downloads);
        window = std::make_unique<Frm_ForecastLogic>(view, store.get(), &run);
        window->Load();
        window->Activate();
    }
    // The window's side of the downloads; the store's is `downloads`.
    FakeWindowDownloads run;
    FakeForecastView view;
    std::unique_ptr<CForecast> store;
    std::unique_ptr<Frm_ForecastLogic> window;
};

}  // namespace terva::test
