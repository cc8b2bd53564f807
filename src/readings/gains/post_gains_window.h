#pragma once
// The "Enter Irrigations" window without its widgets: posts rain, irrigation
// or flood irrigation to many sites at once, from one typed entry (repeated
// at an interval if asked) to a set of sites, or from an irrigation file whose
// records go to their own seasons and sites. The run pauses, skips a site or
// record and stops through the buttons, which talk to it only through the
// posting mode while it waits in PauseForCommand. The rows editor loads,
// edits and saves irrigation files. Every choice lives in section "PostGains"
// of the local settings.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookups/lookup_text.h"
#include "readings/gains/irrigation_file.h"
#include "runtime/controls/formatted_text_box.h"
#include "runtime/controls/unbound_grid.h"

namespace terva {

class CProgress;
class IListControl;
class IPostGainsSeasons;
class ITextControl;

enum PostingModeCode : std::int16_t { PostingIdle = 0, PostingRun = 1, PostingPaused = 2, PostingSkip = 3 };

// The option groups and check boxes, as the window shows them.
struct PostGainsChoices {
    int whichSite = 0;   // 0 All .. 5 Crop
    int type = 0;        // 0 user entry, 1 file
    int gainType = 0;    // 0 rain, 1 irrigation, 2 flood irrigation
    int units = 0;       // 0 depth, 1 volume, 2 time, 3 volume per emitter
    int fileFormat = 0;  // IrrigationLayout
    int accumulate = 0;  // 0 separate, 1 total, 2 average
    bool pause = true;
    bool confirmSave = true;
    bool estimate = true;
    bool closeAfterPosting = false;
    bool postAfterDate = false;
    bool autoEffective = false;
    bool changeID = false;
    bool both = false;
    bool divide = false;
    bool fieldNames = false;
    bool logFailures = true;
};

// The window's controls the logic works through (not owned).
struct PostGainsControls {
    // Value boxes 1-9 (0 unused).
    std::array<ITextControl*, 10> txtEdit{};
    ITextControl* lblSite = nullptr;
    ITextControl* lblPostMode = nullptr;
    ITextControl* txtDateFormat = nullptr;
    ITextControl* txtSkip = nullptr;
    IListControl* lstSites = nullptr;
    IListControl* cmbSites = nullptr;
    IListControl* cmbGroups = nullptr;
    IListControl* cmbFarms = nullptr;
    IListControl* cmbCrops = nullptr;
    std::array<IListControl*, 2> cmbPostYear{};
    IListControl* cmbYear = nullptr;
    IListControl* cmbLoadGroup = nullptr;
    IListControl* cmbLastFile = nullptr;
    IListControl* cmbDelimiter = nullptr;
    // 0 lookup, 1 irrigation, 2 reject, 3 controller irrigation file.
    std::array<IListControl*, 4> cmbFile{};
    // The same boxes as text, for the file dialogs.
    std::array<ITextControl*, 4> fileText{};
    // 0 billing folder, 1 irrigation-files folder.
    std::array<IListControl*, 2> cmbFolder{};
    std::array<IListControl*, 4> cmbColumn{};
    IUnboundGridControl* grid = nullptr;
    // The status picture's progress; may be null.
    CProgress* progress = nullptr;
};

// How the window's buttons stand for a posting mode.
struct PostingButtons {
    bool post, close, skip, pause, whichSites;
};
// Mode 3 leaves them as they are: nullopt.
std::optional<PostingButtons> PostingButtonsFor(int mode);

class PostGainsLogic : public IUnboundGridOwner {
public:
    explicit PostGainsLogic(IPostGainsSeasons& seasons);
    ~PostGainsLogic() override;

    void Bind(const PostGainsControls& controls);

    // --- What the window does for the logic ----------------------------------
    // Lets window events run once (a paused run calls it until a button
    // changes the mode).
    std::function<void()> eventPump;
    // Waits for the next window event and handles it; unset, a paused run
    // pumps events instead.
    std::function<void()> waitEvents;
    // The caption of a units option, with the unit it is in.
    std::function<void(int option, const std::string& caption)> unitsCaption;
    // The choices changed: the window shows them (events suppressed).
    std::function<void()> showChoices;
    // Enables the buttons and boxes for the mode and the "Post from" choice.
    std::function<void(const PostingButtons& buttons, bool userEntry, bool dateAmountEnabled)> postingControls;
    std::function<void(int tab)> showTab;
    std::function<void()> hide;
    std::function<void(int box)> focusBox;
    // The status line.
    std::function<void(const std::string& text)> status;
    // The grid has a new row count.
    std::function<void(int rows)> gridRows;
    // The update options on a tab, modal; unset the menus' answer.
    std::function<void(int tab)> showUpdateOptions;
    // The display units window, modal.
    std::function<void()> showUnits;
    std::function<void()> showHelp;

    // --- Loading, activation and settings ------------------------------------
    void Load();
    void Activate();
    void ControlsLoad();
    void Controls_Save();
    void RefreshSitesListBox();
    void LoadFilterCombos();
    void ReadGainTypeAndUnits();
    void SetPostingControls();
    void SetJustOneSite(bool on) { justOneSite_ = on; }
    bool JustOneSite() const { return justOneSite_; }
    void SkipNextActivation() { skipActivation_ = true; }
    void ClearSkipActivation() { skipActivation_ = false; }

    // --- Shared with the runs --------------------------------------------------
    void Status(const std::string& text);
    void LoadSiteInfo();
    // "Est DWU:" takes what the current site offers at the date, if anything.
    void ShowOfferedDwu(double date);
    void PauseForCommand();
    // Makes the site the run named current again, when another was chosen.
    void BackToRunSite(long season, long site);
    void ShowCurrentSite();
    void ClearCurrentSite();

    // --- Commands and events -----------------------------------------------------
    void Cmd_Doit_Click(int index);
    void Cmd_File_Click(int index);
    void Cmd_Edit_Click(int kind);
    void Cmd_GetFile_Click(int kind);
    void Cmd_GetFolder_Click(int index);
    void Cmd_SetValues_Click(int index);
    void Cmd_Now_Click();
    void Cmd_Update_Click();
    void Opt_Which_Click(int index);
    void Opt_Type_Click(int index);
    void Opt_GainType_Click(int index);
    void Opt_Units_Click(int index);
    void Opt_FileFormat_Click(int index);
    void Opt_Accumulate_Click(int index) { choices_.accumulate = index; }
    // 3 group, 4 farm, 5 crop.
    void Cmb_Filter_Click(int which);
    void Cmb_Sites_Click();
    void Cmb_PostYear_Click(int index);
    void Cmb_Year_Click();
    void Lst_Sites_ItemCheck(int item, bool ticked);
    void Txt_Edit_Change(int index);
    void Txt_Edit_LostFocus(int index);
    void Txt_DateFormat_Change();
    // False keeps the window open.
    bool QueryUnload();

    // --- Rows ----------------------------------------------------------------------
    bool MakeNewRow() override;
    Variant GetUserData(std::int32_t row, std::int16_t column) override;
    void StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) override;
    bool DeleteRow(std::int32_t row) override;
    bool LoadIrrigationFile();
    bool SaveIrrigationFile();
    bool SaveIrrigationFileAs();
    bool CheckSaveIrrigationFile();
    bool LoadFromListBox();
    void LoadFromGroup();
    // The irrigation file's full name: its box resolved against the folder box.
    std::string IrrigationFilePath() const;

    // --- Posting ---------------------------------------------------------------
    void PostGainsManual();
    void PostGainsFromFile();
    // True when the last run stopped at a save that failed.
    bool StoppedAtFailedSave() const { return saveFailed_; }

    // --- State -----------------------------------------------------------------
    PostGainsChoices& Choices() { return choices_; }
    int PostingMode() const { return postingMode_; }
    void SetPostingMode(int mode) { postingMode_ = static_cast<std::int16_t>(mode); }
    long PostedCount() const { return postedCount_; }
    long PostSeason() const { return postSeason_; }
    const std::vector<IrrigationRecord>& Rows() const { return rows_; }
    std::vector<IrrigationRecord>& MutableRows() { return rows_; }
    bool RowsChanged() const { return rowsChanged_; }
    void SetRowsChanged(bool on) { rowsChanged_ = on; }
    const std::string& RowsFileName() const { return rowsFile_; }
    CFTextBox& Box(int index) { return boxes_.at(static_cast<std::size_t>(index)); }
    bool EventsSuppressed() const { return suppressed_; }
    CUnboundGrid& GridAdapter() { return grid_; }
    int GainType() const { return gainType_; }
    int IrrigationDisplay() const { return irrigationDisplay_; }
    bool Loaded() const { return loaded_; }

private:
    friend class PostGainsFileRun;
    IrrigationLookupOptions LookupOptions() const;
    // The site the "Current" box names; 0 for none.
    long BoxSite() const;
    // "Current" is the site of the box, whatever the program had current.
    void FindBoxSite();
    int Skip() const;
    std::string Delimiter() const;
    std::string FolderOf(int kind) const;
    void ApplyPresets(int layout);
    // The units options' captions, with the units they are in.
    void ShowUnitsCaptions();
    // After the display units window: its units and date format shown here.
    void UnitsChanged();
    // The amount box as a row's amount: the figure shown, as a file holds it.
    std::string RowsAmount();
    void RowsToGrid();
    bool Fail(const char* step);
    enum class GainPosted { Posted, NotPosted, SaveFailed };
    // One gain to the current site; a save that failed ends the run with one
    // box naming the file and why.
    GainPosted PostOneGain(double date, double amount);

    IPostGainsSeasons& seasons_;
    PostGainsControls c_;
    PostGainsChoices choices_;
    std::array<CFTextBox, 10> boxes_;
    CUnboundGrid grid_;
    CLookupText lookup_;
    std::vector<IrrigationRecord> rows_;
    std::string rowsFile_ = "Untitled.IRR";
    bool rowsChanged_ = false;
    bool savingAs_ = false;
    std::int16_t postingMode_ = PostingIdle;
    long postedCount_ = 0;
    long postSeason_ = 0;
    int gainType_ = 0;
    int irrigationDisplay_ = 0;
    bool justOneSite_ = false;
    bool suppressed_ = false;
    bool skipActivation_ = false;
    bool saveFailed_ = false;
    bool loaded_ = false;
    // The stored farm, group and crop to choose when their boxes are filled.
    long filterIDs_[3] = {-1, -1, -1};
    PostingButtons buttons_{true, true, false, false, true};
};

}  // namespace terva
