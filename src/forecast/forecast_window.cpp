/*
 * Keeps the process-wide hooks and opener in function-local statics, made on first use and empty
 * until assigned, so a request to show the window or edit a location ends in a message box while
 * its hook is unset.
 */
#include "forecast/forecast_window.h"

#include "base/kernel/message_box.h"
#include "runtime/language/language.h"

namespace terva {

void ForecastWindowHooks::ShowModal() const {
    if (showModal) {
        showModal();
    } else {
        MyMsgBox(GetLanguageText(kForecastWindowMissingText));
    }
}

void ForecastWindowHooks::EditLocation(long location) const {
    if (editLocation) {
        editLocation(location);
    } else {
        MyMsgBox(GetLanguageText(kForecastWindowMissingText));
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
