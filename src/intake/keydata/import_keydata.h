#pragma once
// The "Post keydata" window without its widgets: its settings, the season
// and filter lists, the configuration, the grid's cells, the copy buttons'
// places and the Post and Cancel commands.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "intake/keydata/keydata_config.h"
#include "intake/keydata/keydata_records.h"
#include "runtime/controls/unbound_grid.h"

namespace terva {

class IListControl;

// Section "ImportKeydata" of the local settings.
struct KeydataSettings {
    int initialFilter = 0;
    int whichSite = 0;
    std::int32_t groupId = 0;
    std::int32_t farmId = 0;
    std::int32_t cropId = 0;
    std::string configurationFile = "example.kfg";
    bool postSameDay = true;
    int sortByFarm = 0;
    int sortBySite = 0;
    std::string dateFormat = "d mmm yyyy";
    bool allowSizing = false;
    std::int32_t rowHeight = 300;
    bool saveInKfg = true;
};
KeydataSettings LoadKeydataSettings(std::int32_t currentRowHeight);
// Every key but the window's place, the column widths among them.
void SaveKeydataSettings(const KeydataSettings& settings, const std::vector<int>& columnWidths);

// Where a copy button goes: above the date column (0 and 1, its halves) or
// above item column k + 3 (k = 2 to 8). Widths are those of the grid's
// columns; leftCol is the first column in view; all in one unit.
struct CopyButtonPlace {
    bool visible = false;
    int left = 0;
    int width = 0;
};
std::array<CopyButtonPlace, 9> CopyButtonPlaces(const std::vector<int>& widths, int leftCol, int gridLeft,
                                                int rowSelectorWidth, int itemCount);

class ImportKeydataLogic : public IUnboundGridOwner {
public:
    explicit ImportKeydataLogic(std::unique_ptr<IKeydataSeason> season);
    ~ImportKeydataLogic() override;

    struct Controls {
        IListControl* seasons = nullptr;
        IListControl* groups = nullptr;
        IListControl* farms = nullptr;
        IListControl* crops = nullptr;
        IListControl* configuration = nullptr;
        IUnboundGridControl* grid = nullptr;
    };
    void Bind(const Controls& controls);

    // --- What the window does -----------------------------------------------
    // The filter and sort options and check boxes from the settings.
    std::function<void()> showSettings;
    // Rebuilds the item columns: captions of items 1 to 7 and the widths.
    std::function<void()> configureGrid;
    std::function<void(const std::string& text)> status;
    std::function<void(const std::string& text)> count;
    std::function<void(const std::string& text)> caption;
    std::function<void(bool posting)> enableButtons;
    // Lets window events run during a post.
    std::function<void()> pumpEvents;
    std::function<double()> today;
    // The help page; unset, the program's help routine.
    std::function<void()> help;

    void Activate();
    void RefreshListBoxes();
    void Cmb_Seasons_Click();
    void FilterList_Click(int kind);
    void ApplyFilterAndRefresh();
    bool LoadAndConfigure();
    void SortGrid();
    void HeaderClick(int column);
    bool Copy(int index, const std::string& columnCaption);
    void Post();
    void Cancel() { cancel_ = true; }
    // A Cmd_Doit button or its menu item: 1 Post, 2 Open, 3 Save, 4 Save
    // as, 5 Help, 6 Cancel (the caller has saved the settings).
    void DoCommand(int index);
    // A configuration of the shared folder chosen and loaded.
    bool OpenConfiguration();
    // The configuration as held, into its own file or a new one that then
    // becomes the current configuration. Nothing is written for a
    // configuration that did not load.
    bool SaveConfiguration();
    bool SaveConfigurationAs();
    // False while posting: the run is asked to stop instead.
    bool QueryUnload();
    void ColumnResized();

    std::string ConfigurationPath() const;
    KeydataSettings& Settings() { return settings_; }
    KeydataSet& Records() { return set_; }
    const KeydataConfiguration& Configuration() const { return config_; }
    CUnboundGrid& Grid() { return grid_; }
    bool Posting() const { return posting_; }
    bool Loading() const { return loading_; }
    int FilterId(int kind) const;

    // IUnboundGridOwner
    bool MakeNewRow() override { return false; }
    Variant GetUserData(std::int32_t row, std::int16_t column) override;
    void StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) override;
    bool DeleteRow(std::int32_t) override { return false; }

private:
    void RefreshGrid();
    void ListConfigurations();
    // Writes the configuration to the file; the caption then names it.
    bool SaveAndSay(const std::string& path);
    // A stored group filter whose group the list no longer holds shows all
    // sites rather than none.
    void KeepUsableFilter();
    double Today() const;

    std::unique_ptr<IKeydataSeason> season_;
    Controls c_;
    KeydataSet set_;
    KeydataConfiguration config_;
    KeydataSettings settings_;
    CUnboundGrid grid_;
    bool posting_ = false;
    bool cancel_ = false;
    bool loading_ = false;
};

}  // namespace terva
