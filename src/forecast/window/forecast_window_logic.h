#pragma once
// The forecast window without its widgets: the weather locations, their
// scenarios, the scenario types, uses and download methods of the store
// Forecast() on eight tabs; the file status of the scenario shown; the
// download command with its cancel; the download status labels and the
// problem list; copying coordinates from sites or growers; the report, the
// test file and the choice of configuration file; which scenario scheduling
// uses. Every edit goes into the store at once; the configuration file is
// written only by the store's save-if-changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/kernel/errors.h"
#include "forecast/forecast.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/progress.h"
#include "runtime/controls/text_controls.h"

namespace terva {

class IForecastWindowDownloads;

// The tabs, in the order the "Tab" setting numbers them.
enum ForecastTab : int {
    TabLocations = 0,
    TabScenarios = 1,
    TabValues = 2,
    TabDownload = 3,
    TabMethods = 4,
    TabReport = 5,
    TabFiles = 6,
    TabScheduling = 7,
};

// Where the period total and the help beside it stand, in twips: the
// total's width, and the help's top (from the total's top) and height. The
// help shares the total's row, stands a row higher when the total is wide
// and grows upwards, three rows, for an explanation.
struct PeriodTotalPlace {
    int amountWidth = 0;
    int helpTop = 0;
    int helpHeight = 0;
};
PeriodTotalPlace PlacePeriodTotal(bool wide, bool explained);

// The window's controls by name and index (-1 outside an array). A name the
// window lacks throws VbError 438.
class IForecastView {
public:
    virtual ~IForecastView() = default;
    // Text boxes, labels, buttons' captions and the text of combos.
    virtual ITextControl& Text(std::string_view name, int index = -1) = 0;
    // List boxes and combo boxes.
    virtual IListControl& List(std::string_view name, int index = -1) = 0;
    virtual bool Checked(std::string_view name, int index = -1) = 0;
    virtual void SetChecked(std::string_view name, int index, bool on) = 0;
    // The chosen button of an option group; -1 for none.
    virtual int Option(std::string_view name) = 0;
    virtual void SetOption(std::string_view name, int index) = 0;
    virtual void SetEnabled(std::string_view name, int index, bool on) = 0;
    virtual void SetVisible(std::string_view name, int index, bool on) = 0;
    virtual int Tab() = 0;
    virtual void SetTab(int tab) = 0;
    // The problem list's left edge and width, in twips, and a status label
    // placed over it.
    virtual int ProblemsLeft() = 0;
    virtual int ProblemsWidth() = 0;
    virtual void PlaceStatusLabel(int index, int left, int width) = 0;
    // Places the period total and its help label.
    virtual void PlaceAmount(const PeriodTotalPlace& place) = 0;
    // The status picture; nullptr when there is none.
    virtual IPictureBox* StatusPicture() = 0;
    // Lets the window take clicks during a download.
    virtual void PumpEvents() = 0;
    // Hides the window; it stays loaded.
    virtual void Hide() = 0;
};

class Frm_ForecastLogic : public IForecastStatus {
public:
    static constexpr std::int32_t kColourOK = 152 | (251 << 8) | (152 << 16);
    static constexpr std::int32_t kColourWarn = 240 | (230 << 8) | (140 << 16);
    static constexpr std::int32_t kColourProblem = 255 | (192 << 8) | (203 << 16);
    static constexpr std::int32_t kColourHelp = 255 | (255 << 8) | (224 << 16);
    static constexpr std::int32_t kColourPeriod = 255 | (255 << 8) | (192 << 16);
    static constexpr std::int32_t kColourList = 255 | (251 << 8) | (240 << 16);

    // The store and the downloads are the program's unless given.
    explicit Frm_ForecastLogic(IForecastView& view, CForecast* forecast = nullptr,
                               IForecastWindowDownloads* downloads = nullptr);
    ~Frm_ForecastLogic() override;
    Frm_ForecastLogic(const Frm_ForecastLogic&) = delete;
    Frm_ForecastLogic& operator=(const Frm_ForecastLogic&) = delete;

    // --- The store's parent window ---
    void Status(std::string_view as_Text) override;
    void ProgessMin(std::int32_t al_Min) override;
    void ProgessMax(std::int32_t al_Max) override;
    void ProgessStatus(std::string_view as_Text, std::int32_t al_Value) override;
    // The last status text shown.
    const std::string& LastStatus() const { return lastStatus_; }

    // --- Life ---
    void Load();
    void Activate();
    // False while a download runs: the run is asked to stop instead.
    bool QueryUnload();
    // Detaches the window from the store and the downloads.
    void Unload();
    void EditLocation(std::int32_t al_LocationID) { fl_EditLocationID = al_LocationID; }
    void LoadSettings();
    void SaveSettings();
    void LoadColumnDropdowns();
    void ShowFileStatus();
    void ShowAutomaticFilename();

    // --- Records ---
    void LoadLocationRecord();
    void LoadScenarioRecord();
    void SaveRecord();
    void LoadTypeRecord();
    void SaveTypeRecord();
    void LoadUsedRecord();
    void SaveUsedRecord();
    void LoadMethodRecord();
    void ShowDownloadFromDate();

    // --- Field events ---
    void Lst_Locations_Click();
    void Lst_Scenarios_Click();
    void Lst_ScenarioTypes_Click();
    void Lst_Used_Click();
    void Lst_Methods_Click();
    void Opt_Units_Click();
    void Txt_Period_LostFocus();
    void Txt_Factor_LostFocus();
    void Txt_Headers_LostFocus();
    void Cmb_File_Change();
    void Cmb_File_LostFocus();
    // The latitude, longitude and file boxes remember what they showed on
    // entry: a status run follows only a change.
    void Coordinate_GotFocus();
    void Txt_Latitude_LostFocus();
    void Txt_Longitude_LostFocus();
    void Txt_LocationID_LostFocus();
    void Txt_LocationName_Change();
    void Txt_LocationName_LostFocus();
    void Txt_ScenarioType_Change(int ai_Index);
    void Txt_URL_Change();
    void Txt_APIKey_Change();
    void Txt_Server_LostFocus();
    void Chk_MethodOption_Click();
    void Cmb_DownloadFromDate_Click();
    // Check boxes and text boxes whose edit only saves.
    void SaveOnEdit();
    void Chk_ScenarioOption_Click();
    void Cmb_TypeOrUsed_Click();
    void Cmb_ColumnOrPeriod_Click();
    void Cmb_Aggregate_Click();
    void Cmb_ValueColumn_Click();
    void Cmb_AssociatedScenario_Click();
    void Cmb_AssociatedLocation_Click();
    void Cmb_MethodID_Click();
    void TypeFormatOrStyle_Click();
    void Chk_UsedOption_Click();
    void Txt_Used_Change(int ai_Index);
    void Chk_GlobalOption_Click();
    void SchedulingChoice_Click();
    void Chk_ShowTrace_Click();
    void Chk_DownloadAllways_Click();

    // --- Downloads ---
    void cmd_DownLoad_Click(int ai_Index);
    void RefreshDownloadStatus(std::string_view as_Caller);
    void Lbl_DownloadStatus_Click(int ai_Index);
    void Lst_Problems_Click();
    void ControlsEnable();
    void Cmd_SaveGSeasonStart_Click();
    void Cmb_ArchiveFolders_Click();
    void Cmd_ViewLog_Click();

    // --- Commands ---
    void cmd_DoLocation_Click(int ai_Index);
    void cmd_DoScenario_Click(int ai_Index);
    void cmd_DoType_Click(int ai_Index);
    void cmd_DoUsed_Click(int ai_Index);
    void cmd_CopyGPS_Click(int ai_Index);
    void Cmd_DoReport_Click();
    void Cmd_EditReport_Click();
    void Cmd_Generate_Click();
    void Cmd_AdjustDate_Click();
    void Cmd_ViewGenerateFile_Click();
    void Cmd_GetFile_Click();
    void Cmd_EditFile_Click();
    void Cmd_GetConfigureFile_Click();
    void Cmd_Save_Click();
    void cmd_Close_Click();
    void cmd_Help_Click();
    void cmd_Load_Click(int ai_Index);
    // Moves the list's selected entry one place; false at either end.
    static bool MoveListItem(IListControl& a_List, int ai_Direction);

    // --- State ---
    bool fi_Loading = false;
    int fi_TraceOn = 0;
    int fi_LoadedLocation = 0;
    int fi_LoadedScenario = 0;
    bool fi_KeepStatus = false;
    std::int32_t fl_EditLocationID = 0;
    // How many status runs the window started (each checks every scenario).
    int StatusRuns() const { return statusRuns_; }

private:
    // Runs the body; an error is reported as "FRain:" + the procedure, clears
    // the loading and downloading flags and ends it. True when it ran through.
    template <class F>
    bool Run(std::string_view as_Procedure, F&& body);
    void Trace(std::string_view as_Text, int ai_Level) const;
    IForecastWindowDownloads* Downloads() const;
    CForecast& Store() const;
    bool IsDownloading() const;
    int Selected(std::string_view as_List);
    std::int32_t SelectedData(std::string_view as_List);
    void SelectData(std::string_view as_List, std::int32_t al_Data);
    void ShowPeriodTotal();
    // Opens a file in the text editor; a missing one is named to the user instead.
    void ViewFile(const std::string& as_Path);
    void RefillTypeUseMethodLists();
    void RefillLocationCombos();
    // The location combos filled again, each keeping its choice; one that
    // chose fromID then chooses toID.
    void ShowLocationChoices(std::optional<std::int32_t> fromID, std::int32_t toID);
    void ShowTypeAndUseNames();
    void ClearShownLocation();
    bool SaveRecordBoxes();
    // The ID box holds no whole number: said, and the stored ID shown again.
    bool LocationIDRefused();
    // Stores what the boxes hold; false when the ID box's is refused.
    bool ControlsSave();
    void StopDownloading();
    // The coordinates and file name shown, to tell whether a box changed them.
    std::string StatusInputs();
    bool StatusInputsChanged();

    IForecastView& view_;
    CForecast* forecast_;
    IForecastWindowDownloads* downloads_ = nullptr;
    bool ownDownloads_ = false;
    CProgress progress_;
    std::string enteredValue_;
    std::string lastStatus_;
    int statusRuns_ = 0;
    std::unique_ptr<ICaptionedControl> labels_[4];
};

template <class F>
bool Frm_ForecastLogic::Run(std::string_view as_Procedure, F&& body) {
    for (;;) {
        try {
            body();
            return true;
        } catch (...) {
            fi_Loading = false;
            StopDownloading();
            if (!ErrorReport("FRain:" + std::string(as_Procedure))) return false;
        }
    }
}

}  // namespace terva
