#pragma once
// The migration window without its widgets: the older product's farms,
// sites and readings files into a season database, its calibrations file
// and its daily-water-use file. The window shows the values held here and
// hands edits back; the run asks the window only through the members below.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/quillon.h"
#include "intake/legacy/legacy_files.h"

namespace terva {

class IListControl;

namespace legacy {

// How the import-check dialog was left.
enum class CheckAnswer { Ok, Cancel, Skip };

// Opt_which.
enum ImportChoice : int { kFarmsSitesReadings = 0, kFarmsSites = 1, kReadings = 2, kCalibrations = 3, kDwuFile = 4 };

// The window's controls as values, named as the window names them.
struct ImportNPControls {
    int opt_File = 1;              // 0 add to existing, 1 create new
    bool createNewEnabled = true;  // "&Create new" can be chosen
    std::string txt_SeasonNumber;
    std::string Txt_SeasonName;
    std::string txt_DataBaseName;
    bool Chk_CreateSite = true;
    int Opt_which = kFarmsSitesReadings;
    // 0 the file, 1 the older settings file, 3 readings extension, 4 farm short.
    std::array<std::string, 5> txt_File{"", "", "", "NPS", "abc"};
    std::string fileTag = "ALL~Farm";  // what the browse dialog of txt_File(0) offers
    int Opt_SiteNumber = 0;            // 0 FFSS, 1 FSSS
    std::string txt_SiteTable, txt_FarmTable, txt_YearTable;
    std::string txt_stsfile, txt_npsFile;
    std::string txt_TableName = "93abc1";
    std::string Lbl_FarmNumber, lbl_SiteNumber;
    std::array<std::string, 2> lbl_status;
    bool chk_pause = false;
    std::string importCaption;
};

class ImportNPLogic {
public:
    ImportNPLogic();

    ImportNPControls c;

    // --- What the window does -------------------------------------------------
    // The controls show c again (a run changes the file, table and numbers).
    std::function<void()> showValues;
    // Buttons enabled or not while a run is under way.
    std::function<void(bool busy)> showBusy;
    // The import-check dialog, modal, over the values in c.
    std::function<CheckAnswer()> showCheck;
    // Lets pending window events run once (a click on Import stops the run).
    std::function<void()> pumpEvents;
    // The calibrations window's import of an older calibrations file.
    std::function<bool(const std::string& file)> importCalibrations;
    std::function<double()> today;

    // The season list; the register fills it.
    void Bind(IListControl* seasons) { seasons_ = seasons; }

    // --- Events -------------------------------------------------------------
    void Load();
    void LoadSeasonsCombo();
    void Controls_Load();
    void Controls_Save();
    void SetFilter();
    void Opt_which_Click(int index);
    void Cmb_Seasons_Click();
    void txt_SeasonNumber_Change();
    void txt_SeasonNumber_LostFocus();
    // Import, or the stop request of a run under way.
    void cmd_ok_Click();
    // Close: saves the settings.
    void cmd_cancel_Click() { Controls_Save(); }
    // The file dialogs of txt_File(0), txt_File(1) and of the database file.
    void cmd_browse_Click(int index);
    void cmd_browseMDB_Click();

    // --- The run --------------------------------------------------------------
    bool ConfirmDestination();
    long AddToYearTable();
    void ImportAll();
    void ShowBusy(bool busy);
    void Status(const std::string& text);

    // Farms and sites files.
    void ImportFarms(const std::string& file);
    void ImportSites(const std::string& file);
    void AddToFarmTable(long farm);
    void AddSiteRecord();
    void AddSiteForReadings();
    // Readings files.
    void ImportReadings(const std::string& file);
    // The import check before a site.
    bool ConfirmImportNames(std::string_view table);
    bool CheckExisting(std::string_view table);

    // --- State ----------------------------------------------------------------
    int fi_ImportChoice = 0;
    bool fb_Busy = false;
    bool fb_CancelImport = false;
    bool fb_SkipSite = false;
    bool fb_LoadingSeasons = false;
    bool fb_SeasonNumberChanged = false;
    std::string fs_DatabaseFile;
    long fl_SeasonID = 0;
    Database f_Database;
    std::array<std::string, 13> fs_FarmLines{};
    std::array<std::string, kSiteBlockLines> fs_SiteLines{};
    long fl_LastFarm = 0;

    // The season chosen in the list; -1 when none.
    long SelectedSeason() const;
    // The datafile of a season of the register, as a full path; "" when the
    // register has no such season.
    static std::string SeasonDataFile(long seasonID);

private:
    void SetFile(int index, const std::string& text);
    void Show();
    double Today() const;
    // The lines of an older text file; false after its warning.
    static bool ReadLines(const std::string& file, std::vector<std::string>& lines);

    IListControl* seasons_ = nullptr;
    RecordsetPtr f_SitesRecordset;
};

}  // namespace legacy
}  // namespace terva
