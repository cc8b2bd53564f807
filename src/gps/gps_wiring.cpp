#include "base/kernel/message_box.h"
#include "editors/farms/farms_window.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "gps/gps_window.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// Said when no window can be opened for a site or grower.
constexpr std::int32_t kNotAvailableText = 49213;

void OpenGps(long growerID, long siteID) {
    if (!GpsWindowOpener()) {
        MyMsgBox(GetLanguageText(kNotAvailableText), vbExclamation);
        return;
    }
    GpsWindowOpener()(growerID, siteID);
}

}  // namespace

// The GPS layer's hooks: the farms window and the site editor open the GPS
// window, which the Qt side registers.
void WireGpsLayer() {
    SiteEditorHooksOf().showGps = [] { OpenGps(0, 0); };
    FarmsWindowHooksOf().showGps = [](long growerID, long siteID) { OpenGps(growerID, siteID); };
}

}  // namespace terva
