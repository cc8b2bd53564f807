// The Readings and Graphs menus' view of the program: the current site's
// readings store, the site, the update settings and the child windows.
#include <cstdint>
#include <string>

#include "base/kernel/errors.h"
#include "options/graph_options.h"
#include "readings/gains/effective_gain.h"
#include "readings/site_readings_store.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"
#include "windows/child_windows.h"
#include "windows/readings_graphs_menus.h"

namespace terva {

namespace {

// Holds no data of its own: commands on the site or its readings ask Seasons() afresh, so they
// work on the site that is current when they run. Opening and refreshing windows goes to the
// child-window registry instead.
class ProgramTarget final : public IReadingsGraphsTarget {
public:
    void ShowInFront(std::string_view window) override { ChildWindows().Open(window); }
    void ShowModal(std::string_view window) override { ChildWindows().Open(window); }
    void RefreshReadings(const std::string& reason) override {
        ChildWindows().MyRefresh(window_names::kReadings, reason);
    }
    void RefreshGraphs(const std::string& reason) override { ChildWindows().MyRefresh(window_names::kGraphs, reason); }
    void UpdateReadings() override { Seasons().Sites().Readings().Update(false); }
    void SortReadings(const std::string& field) override { Store().SortReadings(field); }
    void ClearColumnPopulated() override { Store().ClearColumnPopulated(); }
    void CopyToFixed(long column, const std::string& name) override { Store().CopyToFixed(column, name); }
    void CalculateEffectiveFromMenu(int method, int row) override {
        // Method and row are narrowed to 16 bits, so a row must not exceed 32767 to arrive
        // unchanged.
        CEffectiveGain(Store()).CalculateEffectiveFromMenu(static_cast<std::int16_t>(method),
                                                           static_cast<std::int16_t>(row));
    }
    void DoProfileSelect(int which) override { Store().DoProfileSelect(which); }
    void DeSelectAllColumns() override { Store().DeSelectAllColumns(); }
    void SetDisplayMode(int mode) override { UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(mode)); }
    void SetIrrigationDisplayUnits(int units) override { Seasons().Sites().SetIrrigationDisplayUnits(units); }
    // The terva:: prefix is needed: inside the class the plain name finds this one-argument
    // member, which hides the namespace function.
    void GetSelectedMenu(IMenuArray& rows) override { terva::GetSelectedMenu(Seasons().Sites(), rows); }
    void SaveGraphOptions() override { GOptions().SaveGraphOptions(); }
    IReadingsWindowCommands* ReadingsWindow() override { return ReadingsWindowCommands(); }
    IGraphsWindowCommands* GraphsWindow() override { return GraphsWindowCommands(); }

private:
    // Looked up on each call, not kept, because the current site can change between clicks. A null
    // store becomes an error here, so the commands above can use the reference without a check of
    // their own.
    static CVCRData& Store() {
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        if (store == nullptr) Raise(vberr::InvalidCall, "No site's readings are loaded");
        return *store;
    }
};

}  // namespace

// One object, built on the first call and kept until the program ends, so the reference that
// ReadingsGraphsMenus takes as its default stays valid.
IReadingsGraphsTarget& ProgramReadingsGraphsTarget() {
    static ProgramTarget target;
    return target;
}

}  // namespace terva
