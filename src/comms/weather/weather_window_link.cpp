// The program's weather downloads as the forecast window uses them.
#include "comms/weather/weather_window_link.h"

#include "base/kernel/program_context.h"
#include "comms/weather/weather_downloads.h"
#include "forecast/window/forecast_window_downloads.h"

namespace terva {

namespace {

// Passes each call of the window's interface straight to the downloads object and keeps no state
// of its own, so the window and other users of that object see the same settings and flags.
class ProgramDownloadsForWindow : public IForecastWindowDownloads {
public:
    explicit ProgramDownloadsForWindow(CWeatherDownloads& run) : run_(run) {}
    void SetDownloadOptions(std::int16_t always, std::int16_t test) override { run_.SetDownloadOptions(always, test); }
    int DownloadCount(int which) const override { return run_.DownloadCount(which); }
    bool Downloading() const override { return run_.Downloading(); }
    void SetDownloading(bool value) override { run_.SetDownloading(value); }
    void SetUserCancel(bool value) override { run_.SetUserCancel(value); }
    int ListBoxMode() const override { return run_.ListBoxMode(); }
    void SetListBoxMode(int mode) override { run_.SetListBoxMode(mode); }
    bool CanDownload(int location, int scenario, int option, std::string& reason) override {
        return run_.CanDownload(location, scenario, option, reason);
    }
    void SetListBoxReference(IListControl* list) override { run_.SetListBoxReference(list); }
    void SetLabelReference(int slot, ICaptionedControl* label) override { run_.SetLabelReference(slot, label); }
    // Stores the callback in the run's own field, replacing the one set before.
    void SetPumpEvents(std::function<void()> pump) override { run_.pumpEvents = std::move(pump); }
    std::int16_t DownLoadFromDate(int method) override { return run_.DownLoadFromDate(method); }
    void SetDownLoadFromDate(int method, std::int16_t value) override { run_.SetDownLoadFromDate(method, value); }
    double GetDownloadFromDate(int location, int scenario) override {
        return run_.GetDownloadFromDate(location, scenario);
    }
    void LoadDownloadFromDate(IListControl& combo) override { run_.LoadDownloadFromDate(combo); }
    bool SaveGPS(std::int32_t id, double latitude, double longitude) override {
        return run_.SaveGPS(id, latitude, longitude);
    }

private:
    // Not owned: the adapter must not be used after this object is gone.
    CWeatherDownloads& run_;
};

}  // namespace

std::unique_ptr<IForecastWindowDownloads> MakeWindowDownloads(CWeatherDownloads& a_Run) {
    return std::make_unique<ProgramDownloadsForWindow>(a_Run);
}

// Gives nullptr when there is no store, or when its downloads are absent or of another type, so
// callers must test the result. The pointer stays owned here and must not be deleted.
IForecastWindowDownloads* ProgramWindowDownloads() {
    // The store is not made here: the window may ask at the program's end.
    CForecast* store = Program().Existing<CForecast>();
    auto* run = store != nullptr ? dynamic_cast<CWeatherDownloads*>(store->WeatherDownloads()) : nullptr;
    if (run == nullptr) return nullptr;
    // One adapter per downloads object: the store may be made again.
    static CWeatherDownloads* adapted = nullptr;
    static std::unique_ptr<IForecastWindowDownloads> adapter;
    // Compares addresses, so repeated calls return the same adapter. When the downloads object
    // differs, the old adapter is destroyed and pointers handed out earlier become invalid; ask
    // again rather than keep one across a change of store.
    if (adapted != run) {
        adapter = MakeWindowDownloads(*run);
        adapted = run;
    }
    return adapter.get();
}

}  // namespace terva
