#include "base/kernel/message_box.h"
#include "editors/farms/farms_window.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "gps/gps_window.h"

namespace terva {

namespace {

void OpenGps(long growerID, long siteID) {
    if (!GpsWindowOpener()) {
        MyMsgBox("The GPS and map window is not available", vbExclamation);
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
