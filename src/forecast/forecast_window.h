#pragma once
// The forecast window (rain and weather forecasts), for windows below it that
// open it: shown modally by whoever set it. Unset, asking for it tells the
// user the window is not there.
#include <cstdint>
#include <functional>

namespace terva {

// The box of a forecast window not there.
inline constexpr std::int32_t kForecastWindowMissingText = 36224;

struct ForecastWindowHooks {
    std::function<void()> showModal;
    // Modal, on one weather location.
    std::function<void(long location)> editLocation;
    void ShowModal() const;
    void EditLocation(long location) const;
};

ForecastWindowHooks& ForecastWindow();

// The window itself, registered by the main window while it is open: shows
// it modally, on the location with that ID when it is above 0.
std::function<void(long location)>& ForecastWindowOpener();

}  // namespace terva
