/*
 * Draws the quick report of the current site on a picture supplied by the window and redraws it
 * when the season register asks. A static pointer names the one loaded instance: Load sets it and
 * registers the callbacks, and QueryUnload or the destructor takes both away. The free functions
 * go through that pointer and do nothing when it is null. All drawing passes through MyRefresh,
 * which copes with window functions that were not supplied.
 */
#include "graphs/reports/summary_window.h"

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "graphs/graph_keys.h"
#include "graphs/reports/graph_reports.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Red sits in the lowest byte: 0xFF is 255, then 0xFB is 251 and 0xF0 is 240.
constexpr std::int32_t kStandardBack = 0xF0FBFF;  // RGB(255, 251, 240)

SummaryLogic*& Loaded() {
    static SummaryLogic* summary = nullptr;
    return summary;
}

void SummaryTrace(const std::string& text) { ProcedureTraceL(TraceSynchronise, "FSummary", TraceLog, text); }

}  // namespace

// The defaults look up the reports and the register only when called, so making the object does
// not touch either.
SummaryLogic::SummaryLogic() {
    drawReport = [](draw::Device& device, const std::string& name) { GReports().ProcessQuickReport(device, name); };
    siteCaption = [] { return Seasons().Sites().RNameAndFarm(); };
    siteShown = [] { return Seasons().Sites().CurrentRID() > 0; };
}

SummaryLogic::~SummaryLogic() {
    // After QueryUnload the pointer is already null, and if another instance has loaded since it
    // names that one; in both cases nothing is unregistered here.
    if (Loaded() == this) {
        Loaded() = nullptr;
        Guarded("FSummary:Unload", [] {
            Seasons().Windows().Unregister("SUMMARY");
            Seasons().Windows().summaryRefreshIfVisible = nullptr;
        });
    }
}

SummaryLogic* LoadedSummary() { return Loaded(); }

bool SummarySynchronise(const std::string& caller) {
    SummaryLogic* summary = Loaded();
    return summary ? summary->Synchronise(caller) : true;
}

void SummaryRefreshIfVisible() {
    if (SummaryLogic* summary = Loaded()) summary->RefreshIfVisible();
}

void SummaryLogic::Load() {
    Guarded("FSummary:Load", [&] {
        reportName_ = GetLocalSetting(keys::SummaryReport).ToText();
        const std::string onTop = GetLocalSetting(keys::SummaryOnTop).ToText();
        // Empty or "0" means off and any other text on; QueryUnload writes "1" or "0".
        onTop_ = !onTop.empty() && onTop != "0";
        loaded_ = true;
        Loaded() = this;
        // The callbacks capture no instance but go through the static pointer, so a late call
        // after unloading finds null instead of a dead object.
        Seasons().Windows().Register("SUMMARY", [](const std::string& caller) { return SummarySynchronise(caller); });
        // Set here, not at start: the register must not be made before every layer is wired.
        Seasons().Windows().summaryRefreshIfVisible = [] { SummaryRefreshIfVisible(); };
    });
}

void SummaryLogic::Activate() {
    MyRefresh("Activate");
    loaded_ = true;
}

void SummaryLogic::Resize() {
    if (minimised && minimised()) return;
    MyRefresh("");
}

void SummaryLogic::QueryUnload() {
    // Guarded on its own, so a setting that cannot be saved does not keep the window registered.
    Guarded("FSummary:QueryUnload", [&] { SaveLocalSetting(keys::SummaryOnTop, Variant(onTop_ ? "1" : "0")); });
    loaded_ = false;
    if (Loaded() == this) {
        Loaded() = nullptr;
        Seasons().Windows().Unregister("SUMMARY");
        Seasons().Windows().summaryRefreshIfVisible = nullptr;
    }
}

void SummaryLogic::MyRefresh(const std::string& caller) {
    // The current site is another window's run's meanwhile: the window
    // keeps showing the site it names.
    if (RunHold::Busy()) return;
    Guarded("FSummary:MyRefresh:" + caller, [&] {
        if (loaded_) SummaryTrace("MyRefresh():caller=" + caller);
        // A minimised window skips the drawing, but its caption below is still renewed.
        if (!(minimised && minimised())) {
            draw::Device* device = picture ? picture() : nullptr;
            if (device) {
                device->SetBackColor(kStandardBack);
                device->Clear();
                // Without a site the report's fields would print their own names.
                if (drawReport && (!siteShown || siteShown())) drawReport(*device, reportName_);
                if (loaded_) SummaryTrace("ProcessQuickReport():ok:name=" + reportName_);
            }
        }
        if (setCaption && siteCaption) setCaption(siteCaption());
    });
}

void SummaryLogic::MouseUp(int button) {
    if (button != 2 || !popUpOnTop) return;
    Guarded("FSummary:MouseUp", [&] {
        switch (popUpOnTop()) {
            case 0:
                if (hide) hide();
                break;
            case 1:
                // Only asks for the box to be turned over; onTop_ itself changes when the box
                // calls SetOnTop.
                if (tickOnTop) tickOnTop(!onTop_);
                break;
            default: break;
        }
    });
}

// Where no visible function is supplied, being loaded is enough.
bool SummaryLogic::FormLoaded() const { return loaded_ && (!visible || visible()); }

bool SummaryLogic::Synchronise(const std::string& caller) {
    return Guarded("FSummary:Synchronise:" + caller, false, [&] {
        // A window that is not loaded counts as success, so the register does not take it for a
        // failure.
        if (loaded_) MyRefresh("Synchronise");
        return true;
    });
}

void SummaryLogic::RefreshIfVisible() {
    if (loaded_) MyRefresh("RefreshIfVisible");
}

}  // namespace terva
