#pragma once
// The import window without its widgets: the current site's import settings,
// the import definition shown in the controls and taken back from them, its
// changed mark and save question, the data file's status and preview, the
// import and check runs, and the item and file commands. The window binds its
// lists, tree and option groups, copies its boxes and ticks into Values()
// before an event and shows Values() and View() after it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "intake/import/import_engine.h"
#include "intake/import/import_preview.h"
#include "options/site_option_numbers.h"
#include "runtime/controls/progress.h"

namespace terva {

class IListControl;
class IOptionGroup;
class ITreeControl;

namespace draw {
class Device;
}

// The windows above the intake layer that the import window reaches: the
// readings window takes the new columns, the graph window drops deleted
// readings, the update options show their gain tab. Set by the layers that
// own them.
struct ImportWindowHooks {
    std::function<void()> reConfigureReadings;
    std::function<void()> readingsDeleted;
    std::function<void(int tab)> showUpdateOptions;
};
ImportWindowHooks& ImportWindowHooksOf();

// What the window needs of the season register, its current site and that
// site's readings; the program's one works on Seasons().
class IImportWindowSeason {
public:
    virtual ~IImportWindowSeason() = default;
    virtual std::string SeasonFolder() = 0;
    virtual void RefreshSites() = 0;
    virtual std::string ImportDefinition() = 0;
    virtual void SetImportDefinition(std::string_view file) = 0;
    virtual std::string ImportDataFile() = 0;
    virtual void SetImportDataFile(std::string_view file) = 0;
    virtual std::string Factor2T() = 0;
    virtual void SetFactor2(std::string_view text) = 0;
    virtual int SiteOption(int option) = 0;
    virtual void SetSiteOption(int option, int value) = 0;
    virtual int IrrigationMethod() = 0;
    // The season's sites in the tree (filter 0 all, 1 ok to import, 2 import
    // problem), the current one selected.
    virtual bool LoadNavigation(ITreeControl& tree, int filter) = 0;
    virtual bool FindSite(long rid) = 0;
    // The site chosen in the tree, current for the other windows too.
    virtual bool FindSiteAndSynchronise(long rid) { return FindSite(rid); }
    // What the tree is filled from: the season and its site rows as held.
    struct SitesShown {
        long season = 0;
        std::uint64_t rows = 0;
        friend bool operator==(const SitesShown&, const SitesShown&) = default;
    };
    virtual SitesShown SiteRows() { return {}; }
    virtual long CurrentSite() { return 0; }
    // False in a season without sites: there are no settings to show.
    virtual bool HasCurrentSite() { return true; }
    // Calls follow when another window made a season or site current; an
    // empty function stops the calls.
    virtual void Follow(std::function<void()> follow) { (void)follow; }
    // The current site's readings.
    virtual bool RefreshReadings() = 0;
    virtual bool GetLastProbeDate(double& date) = 0;
    virtual long ReadingCount() = 0;
    virtual bool DeleteAllColumns(int howMany) = 0;
    // A batch over the current season: which sites 0 all, 2 the current one.
    virtual bool BigLoopCreate(int whichSites) = 0;
    virtual bool BigLoopMoveNext() = 0;
    virtual void BigLoopEnd() = 0;
    virtual void SetBigLoopProgress(CProgress* progress) = 0;
    // The batch forgets the progress object when it is still this one.
    virtual void ReleaseBigLoopProgress(CProgress* progress) = 0;
    // Lets the window's events in between sites.
    virtual void DoEvents() = 0;
    // The threshold formula's value for the current site.
    virtual double EvaluateThreshold(std::string_view formula) = 0;
};
IImportWindowSeason& ProgramImportWindowSeason();

// Tabs of SSTab1.
enum ImportTab : int {
    TabImport = 0,
    TabDataFormat = 1,
    TabItems = 2,
    TabFrequency = 3,
    TabPostGains = 4,
    TabOptions = 5
};

// The lists, tree and option groups the logic fills and reads.
struct ImportWindowControls {
    IListControl* Cmb_IPTFile = nullptr;
    IListControl* Cmb_ImportDatafile = nullptr;
    IListControl* Cmb_ParseCharacter = nullptr;
    // 1 to 6 the date columns, 7 the array-ID column.
    std::array<IListControl*, 8> Cmb_Column{};
    IListControl* Cmb_SourceField = nullptr;
    IListControl* Cmb_Destination = nullptr;
    IListControl* Cmb_ImportFormats = nullptr;
    IListControl* Cmb_ItemOption2 = nullptr;
    IListControl* Cmb_Frequency = nullptr;
    IListControl* Cmb_StartingAt = nullptr;
    IListControl* Cmb_AutomaticThresholdFormula = nullptr;
    IListControl* Cmb_WhichDWU = nullptr;
    IListControl* Cmb_DeleteColumns = nullptr;
    IListControl* Cmb_TraceLog = nullptr;
    IListControl* Lst_Items = nullptr;
    ITreeControl* TV_Sites = nullptr;
    IOptionGroup* Opt_DateStyle = nullptr;
    IOptionGroup* Opt_DoFrequency = nullptr;
    IOptionGroup* Opt_DateLimit = nullptr;
    IOptionGroup* opt_IrriType = nullptr;
    IOptionGroup* Opt_Process = nullptr;
};

// The text boxes and check boxes, as the user left them.
struct ImportWindowValues {
    int tab = TabImport;
    std::string txt_FirstDataLine;
    std::string Txt_ArrayID;
    std::string Txt_StartDate;
    std::string Txt_EndDate;
    std::string txt_Where;
    std::string Txt_ScaleFactor;
    std::string Txt_MinValue;
    std::string Txt_Comment;
    std::string Txt_Factor2 = "1.0";
    std::string Txt_DataFileExtensions;
    int Chk_LatestDate = 0;
    int Chk_SaveSameDay = 0;
    int Chk_SaveOrphan = 0;
    int Chk_AutomaticPostGain = 0;
    int chk_Estimate = 0;
    int Chk_Active = 0;
    int Chk_ItemOption1 = 0;
    int chk_AutoImportTextFile = 0;
};

// What the window shows that the user does not edit.
struct ImportWindowView {
    std::string status;
    std::string Lbl_FullFile, Lbl_FileSize, Lbl_FileDate;
    std::string Lbl_LastDate0, Lbl_LineCount0, Lbl_LastDate1, Lbl_LineCount1;
    std::string Lbl_SeasonFolder;
    std::string Lbl_ScaleFactor;
    std::string lbl_AutomaticThresholdValue;
    std::string lbl_ToolTip7;
    std::string lbl_ToolTip9;
    bool editStatusShown = false;
    // The "Which sites" choice the tree was last filled with.
    int whichSites = 0;
    // ControlsEnable.
    bool idleCommands = true;  // edit, locate, close, item New
    bool saveEnabled = false;
    bool delEnabled = false, upEnabled = false, downEnabled = false;
    bool deleteReadingsEnabled = false;
    // The tree, "Which sites" and the site's own boxes, off while a run
    // walks the sites.
    bool siteControlsEnabled = true;
    bool estimateEnabled = false, floodEnabled = false, autoImportEnabled = false;
    bool processEnabled = false;
    std::array<std::string, 3> importCaption{};
    std::array<bool, 8> columnShown{};
    std::array<std::string, 7> dateFieldLabel{};
    PreviewSwatches swatches;
    // The preview picture's scroll bars and its place in the viewport (twips).
    ScrollSteps vScroll, hScroll;
    int hValue = 0, vValue = 0;
};

// The extensions box's list ("csv, dat,txt") as the file lists' patterns
// ("csv;dat;txt"); empty entries are dropped, as they would match any file.
std::string DataFilePatterns(std::string_view extensions);

// The date style's captions: the labels of the date column lists it shows.
struct DateStyleColumns {
    const char* caption;
    std::array<const char*, 7> labels;  // 1 to 6; null: the list is hidden
};
const DateStyleColumns& DateStyleCaptions(int style);

class ImportWindowLogic {
public:
    explicit ImportWindowLogic(ImportWindowControls controls,
                               IImportWindowSeason& season = ProgramImportWindowSeason());
    ~ImportWindowLogic();

    ImportWindowValues& Values() { return values_; }
    const ImportWindowView& View() const { return view_; }
    CImport& Engine() { return *f_Import; }
    ImportPreview& Preview() { return preview_; }
    CProgress& Progress() { return f_Progress; }

    // The preview picture and its viewport (twips); without a device the
    // grid is only read, not drawn.
    void SetPreviewDevice(draw::Device* device) { device_ = device; }
    void SetViewport(double widthTwips, double heightTwips) {
        viewportWidth_ = widthTwips;
        viewportHeight_ = heightTwips;
    }
    void SetPreviewFont(std::string name) { previewFont_ = std::move(name); }

    // Tells the window that the values changed by code (after a load).
    std::function<void()> refresh;

    // --- State ---------------------------------------------------------------
    bool fi_SettingUp = false;
    bool fb_IPTDirty = false;
    int CurrentItem = 0;
    int fi_Mode = 0;
    bool fb_Cancelled = false;
    bool fb_SkipActivate = false;

    // --- Load, activation, closing -------------------------------------------
    void Load();
    void Activate();
    // Another window made a season or site current: the tree and the
    // site's settings show it, as at an activation.
    void Synchronise();
    // False keeps the window open.
    bool QueryUnload();

    // --- Site settings and definition ------------------------------------------
    void LoadRecord();
    bool SaveSitesRecord();
    bool LoadImportDefinition();
    // Without Cancel where the caller cannot stay (another window moved the
    // site): Yes saves, No drops.
    bool SaveImportDefinitionIfDirty(bool cancelOffered = true);
    bool SaveImportDefinition();
    void SetIPTDirty();
    void SetIPTClean();
    void RefreshFormat();
    void ShowFileStatus();
    void ControlsLoad();
    void ControlsSave();
    bool LoadDataFileCombo();

    // --- Preview ---------------------------------------------------------------
    void ShowPreview();
    // True when it found a format and set the two boxes.
    bool GuessFormat();
    void ScrollTo(bool vertical, int value);

    // --- Commands ----------------------------------------------------------------
    void DoImportCommand(int command);
    void DoIPTCommand(int command);
    void EditCommand(int index);
    void UpdateItemListText();
    void LocateDataFile();
    void ShowThresholdValue();
    void EditFile(int index);
    void ShowUpdateOptions();

    // --- Layout and item record ----------------------------------------------------
    void ControlsEnable();
    void SaveItemsRecord();
    void LoadItemsRecord();
    bool LoadColumnFieldNames();
    bool RefreshAfterFileChange();
    void LoadColumnCombosFromPreview();
    static int ColumnNumber(std::string_view name) { return PreviewColumnNumber(name); }

    // --- Events ----------------------------------------------------------------------
    void Lbl_Editstatus_Click() { SetIPTClean(); }
    void Cmb_TraceLog_Click();
    void Cmd_DeleteReadings_Click();
    void Opt_WhichSites_Click(int index);
    void TV_Sites_NodeClick();
    void Cmb_ImportDatafile_LostFocus();
    void Cmb_ImportDatafile_Click();
    void chk_AutoImportTextFile_Click() { SaveSitesRecord(); }
    void Txt_Factor2_LostFocus() { SaveSitesRecord(); }
    void Cmb_IPTFile_Click();
    // Definition controls whose edit marks the definition changed.
    void DefinitionEdited() { SetIPTDirty(); }
    void Cmb_AutomaticThresholdFormula_Click();
    void Opt_DoFrequency_Click();
    void Opt_DateStyle_Click();
    void FormatEdited() { RefreshFormat(); }
    void Cmb_SourceField_Change();
    void Cmb_SourceField_Click();
    void Cmb_Destination_Change();
    void Cmb_ItemOption2_Click();
    void Lst_Items_Click();
    void Tab_Click(int tab);

private:
    bool FormErrorReport(std::string_view procedure);
    void FormTrace(std::string_view text, int lineType = 4) const;
    void ShowStatus(std::string_view text);
    void AddItem();
    void DeleteItem();
    void MoveItem(int direction);
    int DateStyle() const;
    // The tree of the current season's sites, the site's settings and the
    // season folder shown again.
    void ShowCurrentSite(bool loadTree);
    // A run walks the season's sites: the register stands on its site, not
    // on the one the window shows.
    bool Walking() const { return fi_Mode != 0 || running_; }
    void RestoreDefinition();

    // A run's loop is on the stack (fi_Mode goes to 0 on a cancel before
    // the loop has ended).
    bool running_ = false;
    // The site rows the tree was filled from and the site it showed.
    IImportWindowSeason::SitesShown shownSites_;
    long shownSite_ = -1;
    ImportWindowControls c_;
    IImportWindowSeason& season_;
    ImportWindowValues values_;
    ImportWindowView view_;
    std::unique_ptr<CImport> f_Import;
    CProgress f_Progress;
    ImportPreview preview_;
    draw::Device* device_ = nullptr;
    double viewportWidth_ = 0, viewportHeight_ = 0;
    std::string previewFont_ = "Courier New";
};

}  // namespace terva
