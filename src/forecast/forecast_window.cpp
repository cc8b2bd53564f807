#include "forecast/forecast_window.h"

#include "base/kernel/message_box.h"

namespace terva {

void ForecastWindowHooks::ShowModal() const {
    if (showModal) {
        showModal();
    } else {
        MyMsgBox("The forecast window is not available.");
    }
}

void ForecastWindowHooks::EditLocation(long location) const {
    if (editLocation) {
        editLocation(location);
    } else {
        MyMsgBox("The forecast window is not available.");
    }
}

std::function<void(long)>& ForecastWindowOpener() {
    static std::function<void(long)> opener;
    return opener;
}

ForecastWindowHooks& ForecastWindow() {
    static ForecastWindowHooks hooks;
    return hooks;
}

}  // namespace terva
