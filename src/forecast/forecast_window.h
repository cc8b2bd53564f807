#pragma once
// The forecast window (rain and weather forecasts), for windows below it that
// open it: shown modally by whoever set it. Unset, asking for it tells the
// user the window is not there.
#include <functional>

namespace terva {

struct ForecastWindowHooks {
    std::function<void()> showModal;
    // Modal, on one weather location.
    std::function<void(long location)> editLocation;
    void ShowModal() const;
    void EditLocation(long location) const;
};

ForecastWindowHooks& ForecastWindow();

}  // namespace terva
