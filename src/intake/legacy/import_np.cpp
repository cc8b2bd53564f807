/*
 * Moves farms, sites and readings from the older product's text files into a season database.
 * cmd_ok_Click confirms the target, opens or creates the database and hands over to ImportAll;
 * from there a farms file leads to one sites file per farm, and a confirmed site to its readings
 * file and table. The methods pass values on through the control values in c and the last blocks
 * read into fs_FarmLines and fs_SiteLines, so the order of the calls matters. Cancelling is a flag
 * that the loops look at between blocks. Calibration and water-use files are dealt with before any
 * season database is touched.
 */
#include "intake/legacy/import_np.h"

#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/season_files.h"
#include "db/table_procedures.h"
#include "editors/farms/frm_farms.h"
#include "intake/intake_keys.h"
#include "intake/legacy/legacy_readings.h"
#include "platform/db/recordset.h"
#include "platform/ini/safe_file.h"
#include "readings/calibration_files.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/trace/trace_file.h"
#include "seasons/seasons.h"

namespace terva::legacy {

namespace {

constexpr const char* kCrLf = "\r\n";
// Where the older product kept its settings.
constexpr const char* kOlderSettingsFile = "C:\\VQ41\\VQ4.INI";

std::string Lang(int id) { return GetLanguageText(id); }

void Trace(const std::string& text) { ProcedureTraceL(TraceImport, "Import", TraceLog, text); }

// A whole number typed or read; nullopt when the text is no number.
std::optional<long> WholeNumber(const std::string& text) {
    // Text that passes the numeric test may still fail to convert; that error also ends as
    // nullopt, so callers have one case to handle.
    if (!IsNumericText(text)) return std::nullopt;
    try {
        return CLng(CDbl(Variant(text)));
    } catch (const VbError&) {
        return std::nullopt;
    }
}

std::string NumberText(double number) { return Format(number, "0"); }

// A table name from the older files or a box; false after saying why not.
bool TableNameAccepted(const std::string& name) {
    const std::string problem = TableNameProblem(name);
    if (problem.empty()) return true;
    MyMsgBox(Lang(17046) + " '" + name + "': " + problem, vbExclamation);
    return false;
}

}  // namespace

ImportNPLogic::ImportNPLogic() {
    // The default hook counts any result of zero or more as success and sends the progress texts
    // to the first status line. It holds this, so it must not be called after the object is gone.
    importCalibrations = [this](const std::string& file) {
        return ImportCalibrationsFile(file, [this](std::string_view text) { Status(std::string(text)); }) >= 0;
    };
}

double ImportNPLogic::Today() const { return today ? today() : terva::Today(); }

void ImportNPLogic::Show() {
    // Methods here change c first and call this afterwards, so the screen gets a finished set of
    // values. With no hook set the logic still runs, only unseen.
    if (showValues) showValues();
}

void ImportNPLogic::Status(const std::string& text) {
    c.lbl_status[0] = text;
    Show();
}

long ImportNPLogic::SelectedSeason() const { return seasons_ ? Get_Value(*seasons_) : -1; }

std::string ImportNPLogic::SeasonDataFile(long seasonID) {
    const std::string all = AppFullPath(Seasons().DatabaseName());
    const std::string criteria = "ID=" + std::to_string(seasonID);
    // The count separates two cases: an ID without a row in YEARS gives an empty path, which
    // ConfirmDestination treats as a missing file, while a row with a blank name is still a valid
    // season.
    if (DCount(all, "ID", "YEARS", criteria) < 1) return {};
    const Variant found = DLookUp(all, "DatabaseName", "YEARS", criteria);
    // As the register's own: an empty name is the all-seasons file itself.
    return DataFullPath(IsNullOrEmpty(found) ? Seasons().DatabaseName() : found.ToText());
}

// ------------------------------------------------------------------ loading

void ImportNPLogic::Load() {
    Guarded("FImportNP:Load", [&] {
        Seasons().RefreshSeasons();
        LoadSeasonsCombo();
        Controls_Load();
        SetFilter();
        ShowBusy(false);
    });
}

void ImportNPLogic::LoadSeasonsCombo() {
    if (!seasons_) return;
    // Filling the list and selecting in it may count as a click, and Cmb_Seasons_Click would then
    // set opt_File to 0. The flag prevents that, also when AddToYearTable reloads the list during
    // a run into a new database.
    fb_LoadingSeasons = true;
    const long remembered = Get_Value(*seasons_);
    Seasons().LoadSeasonNames(*seasons_, true);
    if (remembered >= 0) SetValue(*seasons_, Variant(remembered));
    fb_LoadingSeasons = false;
}

void ImportNPLogic::Controls_Load() {
    fb_LoadingSeasons = true;
    c.txt_YearTable = "YEARS";
    c.txt_FarmTable = "FARMS";
    c.txt_SiteTable = "SITES";
    c.txt_SeasonNumber = std::to_string(Year(Today()));
    c.Txt_SeasonName = "Season " + c.txt_SeasonNumber;
    c.txt_DataBaseName = c.txt_SeasonNumber + "DATA.MDB";
    c.txt_File[0] = GetLocalSetting(keys::ImportVQ41FarmsFile).ToText();
    // Only an empty box gets the default, so a path already chosen survives another load.
    if (c.txt_File[1].empty()) c.txt_File[1] = kOlderSettingsFile;
    c.Opt_SiteNumber = NumberOrZero(GetLocalSetting(keys::ImportVQ41SiteNumber)) != 0 ? 1 : 0;
    c.Chk_CreateSite = GetLocalSettingFlag(keys::ImportVQ41CreateSite) != 0;
    c.opt_File = NumberOrZero(GetLocalSetting(keys::ImportVQ41Database)) != 0 ? 1 : 0;
    // Controls_Save writes -1 when no season is selected; such a value leaves the list as it is.
    const long season = static_cast<long>(NumberOrZero(GetLocalSetting(keys::ImportVQ41Season)));
    if (seasons_ && season >= 0) SetValue(*seasons_, Variant(season));
    fb_LoadingSeasons = false;
    Show();
}

void ImportNPLogic::Controls_Save() {
    Guarded("FImportNP:Controls_Save", [&] {
        SaveLocalSetting(keys::ImportVQ41FarmsFile, Variant(c.txt_File[0]));
        SaveLocalSetting(keys::ImportVQ41SiteNumber, Variant(std::to_string(c.Opt_SiteNumber)));
        SaveLocalSetting(keys::ImportVQ41CreateSite, Variant(c.Chk_CreateSite ? "1" : "0"));
        SaveLocalSetting(keys::ImportVQ41Database, Variant(std::to_string(c.opt_File)));
        SaveLocalSetting(keys::ImportVQ41Season, Variant(std::to_string(SelectedSeason())));
    });
}

void ImportNPLogic::SetFilter() {
    // The tag holds an extension and a description parted by a tilde, which cmd_browse_Click
    // splits again. Sites alone and readings alone go into an existing season, so these two also
    // force opt_File to 0 and turn off the choice of a new database.
    switch (c.Opt_which) {
        case kFarmsSitesReadings:
            c.fileTag = "ALL~Farm";
            c.createNewEnabled = true;
            break;
        case kFarmsSites:
        case kReadings:
            c.fileTag = c.Opt_which == kFarmsSites ? "STS~Sites" : c.txt_File[3] + "~Readings";
            c.opt_File = 0;
            c.createNewEnabled = false;
            break;
        case kCalibrations: c.fileTag = "CAL~Calibration"; break;
        default: c.fileTag = "DWU~Daily Water Use"; break;
    }
    Show();
}

void ImportNPLogic::Opt_which_Click(int index) {
    if (fb_Busy) return;
    c.Opt_which = index;
    SetFilter();
}

void ImportNPLogic::Cmb_Seasons_Click() {
    // Picking a season by hand means importing into that season's existing file, hence opt_File 0.
    // Selections made by the loading code or during a run must not change the choice.
    if (fb_LoadingSeasons || fb_Busy) return;
    c.opt_File = 0;
    Show();
}

void ImportNPLogic::txt_SeasonNumber_Change() { fb_SeasonNumberChanged = true; }

void ImportNPLogic::txt_SeasonNumber_LostFocus() {
    // The names are derived only after the number was edited, so names typed by hand are not
    // overwritten by merely passing through the box. With 2003 they become 2003DATA.MDB and Season
    // 2003.
    if (!fb_SeasonNumberChanged) return;
    c.txt_DataBaseName = c.txt_SeasonNumber + "DATA.MDB";
    c.Txt_SeasonName = "Season " + c.txt_SeasonNumber;
    fb_SeasonNumberChanged = false;
    Show();
}

void ImportNPLogic::cmd_browse_Click(int index) {
    Guarded("FImportNP:cmd_browse_Click", [&] {
        const std::size_t i = index == 1 ? 1 : 0;
        std::string extension = "INI", kind = "VQ4 settings";
        if (i == 0) {
            // STS~Sites gives the extension STS and the kind Sites. Without a tilde the whole tag
            // is the extension, since substr up to npos takes everything, and the kind stays
            // empty.
            const std::size_t tilde = c.fileTag.find('~');
            extension = c.fileTag.substr(0, tilde);
            kind = tilde == std::string::npos ? std::string() : c.fileTag.substr(tilde + 1);
        }
        if (BrowseFile(0, c.txt_File[i], kind, extension)) Show();
    });
}

void ImportNPLogic::cmd_browseMDB_Click() {
    Guarded("FImportNP:cmd_browseMDB_Click", [&] {
        if (BrowseFile(c.opt_File == 1 ? 1 : 0, c.txt_DataBaseName, "Season data", "MDB")) Show();
    });
}

void ImportNPLogic::ShowBusy(bool busy) {
    c.importCaption = Lang(busy ? 108 : 17003);
    if (showBusy) showBusy(busy);
    Show();
}

// ---------------------------------------------------------------- the run

void ImportNPLogic::cmd_ok_Click() {
    // While the import runs, the same button means stop. It only raises the flag and returns; the
    // run further up the call stack sees it later and asks the user.
    if (fb_Busy) {
        fb_CancelImport = true;
        return;
    }
    // It writes a season's file and lets events through while it goes.
    const RunHold hold(this, "ImportNP", [this] { fb_CancelImport = true; });
    // Without the hold nothing has been changed yet, so leaving here needs no cleanup. The
    // callback handed to the hold raises the same flag as a second click.
    if (!hold) return;
    try {
        fb_CancelImport = false;
        // The choice is copied once and the run goes by the copy. Calibrations and the water-use
        // file return from this first part: they open no season database and never set fb_Busy, so
        // they can pass by the cleanup at the end.
        fi_ImportChoice = c.Opt_which;
        const std::string file = c.txt_File[0];
        if (fi_ImportChoice == kCalibrations) {
            if (MyMsgBox(Lang(17040) + " '" + file + "'", vbOKCancel) == vbOK && importCalibrations) {
                importCalibrations(file);
            }
            return;
        }
        if (fi_ImportChoice == kDwuFile) {
            const std::string target = AppFullPath(FileNameOfPath(file));
            if (MyMsgBox("Copy: " + file + kCrLf + "To: " + target, vbYesNo + vbQuestion) == vbYes &&
                FileExistsOrWarn(file)) {
                const auto copied = ini::ReplaceFileWithCopy(NativePath(file), NativePath(target));
                if (!copied)
                    MyMsgBox(target + " cannot be written: " + ini::WriteErrorText(copied.error), vbExclamation);
            }
            return;
        }
    } catch (...) {
        FImportNP("Importing");
        return;
    }
    try {
        bool run = true;
        if ((fi_ImportChoice == kFarmsSites || fi_ImportChoice == kReadings) && c.opt_File == 1) {
            MyMsgBox(Lang(17041));
            run = false;
        }
        // An older file that is not there is said before a season or its
        // database is made for it: the run would end at once and leave both.
        if (run) run = FileExistsOrWarn(c.txt_File[0]);
        if (run) run = ConfirmDestination();
        // fs_DatabaseFile was filled by ConfirmDestination just before, for both ways. fl_SeasonID
        // is set only once the database is open, and AddSiteRecord later writes it into the Year
        // field of the new sites.
        if (run && c.opt_File == 0) {
            c.lbl_status[1] = fs_DatabaseFile + ": " + Lang(17053);
            Show();
            run = CheckVQDataBase(fs_DatabaseFile, 1, 2) && OpenDatabase(fs_DatabaseFile, f_Database);
            if (run) fl_SeasonID = SelectedSeason();
        } else if (run) {
            c.lbl_status[1] = fs_DatabaseFile + ": " + Lang(17052);
            Show();
            run = CreateVQDataBaseDB(fs_DatabaseFile, f_Database, 1);
            // The season is registered after its file has been made, so a failed creation leaves
            // no season row without a database.
            if (run) fl_SeasonID = AddToYearTable();
        }
        if (run) {
            ImportAll();
            CloseDatabaseDB(f_Database);
            c.lbl_status[1] = Lang(17051);
            Show();
            std::string done = Lang(17051);
            if (fi_ImportChoice == kFarmsSitesReadings) {
                done += kCrLf + Lang(17042) + kCrLf + Lang(17043) + kCrLf + Lang(17044);
            }
            MyMsgBox(done, vbInformation);
        }
    } catch (...) {
        FImportNP("Importing");
    }
    // Reached by finished and refused runs alike, so the database is closed only if it is still
    // open. ImportAll sets fb_Busy but leaves clearing it to this place; until then the button
    // would go on meaning stop.
    if (f_Database) CloseDatabaseDB(f_Database);
    c.lbl_status = {};
    ShowTraceIfMessages();
    fb_Busy = false;
    ShowBusy(false);
}

bool ImportNPLogic::ConfirmDestination() {
    // The two ways have opposite conditions: an existing season's datafile must be there, a new
    // database's file must not. fs_DatabaseFile is set only after the user has agreed, so a false
    // result leaves it as it was.
    const long season = SelectedSeason();
    if (c.opt_File == 0 && season < 0) {
        MyMsgBox("Which " + Lang(200) + " ?");
        return false;
    }
    if (c.Opt_which == kReadings && c.Chk_CreateSite) {
        MyMsgBox(Lang(10746));
        return false;
    }
    const std::string p = AppFullPath(c.txt_DataBaseName);
    // The sites are registered under the chosen season, so its datafile is
    // the one they go into (not the register's current season's).
    const std::string s = season >= 0 ? SeasonDataFile(season) : std::string();
    // SeasonDataFile answers with an empty path for an unknown season, and that has to count as
    // not there without asking the file system.
    auto exists = [](const std::string& f) { return !f.empty() && FileExistsAPI(f); };
    const std::string seasonText = seasons_ ? seasons_->Text() : std::string();
    const std::string lineN = "File: '" + p + "' " + " " + Lang(exists(p) ? 138 : 139);
    const std::string lineS = seasonText + " " + Lang(116) + ":'" + s + "' " + " " + Lang(exists(s) ? 138 : 139);
    const std::string body = seasonText + kCrLf + lineS + kCrLf + lineN + kCrLf + kCrLf;
    if (c.opt_File == 0) {
        if (!exists(s)) {
            MyMsgBox(Lang(10747) + kCrLf + kCrLf + body + Lang(10749));
            return false;
        }
        if (MyMsgBox(Lang(10747) + kCrLf + kCrLf + body + Lang(10748) + "'" + seasonText + "'", vbOKCancel) != vbOK) {
            return false;
        }
        fs_DatabaseFile = s;
        return true;
    }
    if (exists(p)) {
        MyMsgBox(Lang(17052) + " " + Lang(200) + kCrLf + body + Lang(10752));
        return false;
    }
    if (MyMsgBox(Lang(17052) + " " + Lang(200) + kCrLf + body + kCrLf + Lang(10753), vbOKCancel) != vbOK) return false;
    fs_DatabaseFile = p;
    return true;
}

// Returns the new row's ID because the list cannot supply it: LoadSeasonsCombo puts the earlier
// selection back, so SelectedSeason would still name the season chosen before.
long ImportNPLogic::AddToYearTable() {
    return Guarded("FImportNP:AddToYearTable", 0L, [&] {
        const FieldPairs pairs = {
            {"SEASONNUMBER", Variant(c.txt_SeasonNumber)},
            {"NAME", Variant(c.Txt_SeasonName)},
            {"Comment", Variant("Imported from VQ41 on: " + Format(Variant::Date(Today()), "d mmm yyyy"))},
            {"DatabaseName", Variant(fs_DatabaseFile)},
            {"From", Variant(c.txt_SiteTable)},
            {"ScreenDefinitionID", Variant(2L)},
        };
        const long id = Seasons().AppendData(pairs, static_cast<int>(pairs.size()));
        LoadSeasonsCombo();
        return id;
    });
}

void ImportNPLogic::ImportAll() {
    Guarded("FImportNP:ImportAll", [&] {
        // From here a click on the import button cancels, and Opt_which_Click and
        // Cmb_Seasons_Click ignore their events, so the choice of import and target stays put
        // while records are written.
        fb_Busy = true;
        CMousePointer hourglass;
        hourglass.MousePointer(vbHourglass);
        ShowBusy(true);
        const std::string file = c.txt_File[0];
        switch (fi_ImportChoice) {
            case kFarmsSitesReadings: ImportFarms(file); break;
            case kFarmsSites: ImportSites(file); break;
            case kReadings:
                c.txt_npsFile = file;
                // A skipped site also makes ConfirmImportNames return true, so the skip flag needs
                // its own test here.
                if (ConfirmImportNames("") && !fb_SkipSite) {
                    ImportReadings(file);
                    // ConfirmDestination refuses a readings run that starts with this box ticked.
                    // A tick found here was set later, as the check dialog can do when it writes
                    // its boxes back.
                    if (c.Chk_CreateSite) AddSiteForReadings();
                }
                break;
            default: break;
        }
        Status(Lang(17051));
    });
}

// ------------------------------------------------------- farms and sites

bool ImportNPLogic::ReadLines(const std::string& file, std::vector<std::string>& lines) {
    // The whole file is in memory before the first block is used, so it is not held open while
    // dialogs wait for the user. Either way of failing tells the user why before false is
    // returned.
    if (!FileExistsOrWarn(file)) return false;
    std::string why;
    if (whole_file::ReadTextLines(NativePath(file), kMaxTextFileBytes, lines, why)) return true;
    MyMsgBox(file + ": " + why, vbExclamation);
    return false;
}

void ImportNPLogic::ImportFarms(const std::string& file) {
    std::vector<std::string> lines;
    if (!Guarded("FImportNP:ImportFarms", [&] { return ReadLines(file, lines); })) return;
    std::size_t next = 0;
    // Block 0 is the file's heading: it fills the lines and boxes but starts no import. The first
    // farm is therefore block 1, from line index kFarmBlockLines on.
    for (int block = 0; next < lines.size(); ++block) {
        for (int i = 0; i < kFarmBlockLines && next < lines.size(); ++i)
            fs_FarmLines[static_cast<std::size_t>(i)] = lines[next++];
        c.txt_File[4] = fs_FarmLines[2];
        c.Lbl_FarmNumber = fs_FarmLines[3];
        if (block >= 1) {
            c.txt_stsfile = SitesFileName(fs_FarmLines[4], fs_FarmLines[2], c.txt_File[1]);
            Show();
            ImportSites(c.txt_stsfile);
        }
        // ImportSites leaves the flag set when the user stops there, so this second question
        // decides about the remaining farms. The flag must be cleared to go on, or the next farm
        // would be stopped as well.
        if (fb_CancelImport) {
            // No goes on with the next farm.
            if (AskYesNo(Lang(17045))) break;
            fb_CancelImport = false;
        }
    }
}

void ImportNPLogic::ImportSites(const std::string& file) {
    const std::string procedure = "FImportNP:ImportSites";
    std::vector<std::string> lines;
    // The table name comes from a box and is checked before it is used to open anything. The
    // recordset then stays open for the whole site loop, as AddSiteRecord writes through it, and
    // every later way out closes and resets it.
    bool opened = Guarded(procedure, false, [&] {
        if (!TableNameAccepted(c.txt_SiteTable)) return false;
        f_SitesRecordset = db::Recordset::Open(f_Database, c.txt_SiteTable, db::dbOpenTable);
        return true;
    });
    if (!opened) return;
    if (!ReadLines(file, lines)) {
        // An unreadable sites file counts as a cancel, so that ImportFarms asks whether to go on
        // with the next farm.
        fb_CancelImport = true;
        f_SitesRecordset->Close();
        f_SitesRecordset.reset();
        return;
    }
    // Without a farm number no site number can be formed: said once, not per site.
    const auto farm = WholeNumber(c.Lbl_FarmNumber);
    // Unlike an unreadable file this does not raise the cancel flag: the farm is passed over and
    // ImportFarms takes the next one without asking.
    if (!farm) {
        MyMsgBox(Lang(17047) + " '" + c.Lbl_FarmNumber + "': " + file, vbExclamation);
        f_SitesRecordset->Close();
        f_SitesRecordset.reset();
        return;
    }
    std::size_t next = 0;
    // As in the farms file, block 0 is a heading and the first site is block 1.
    for (int block = 0; next < lines.size(); ++block) {
        for (int i = 0; i < kSiteBlockLines && next < lines.size(); ++i)
            fs_SiteLines[static_cast<std::size_t>(i)] = lines[next++];
        if (block >= 1) {
            Guarded(procedure, [&] {
                const std::string& siteLine = fs_SiteLines[1];
                c.txt_TableName = ReadingsTableName(c.txt_SeasonNumber, file, siteLine);
                // Read again for each site because the check dialog can change the farm number,
                // and the change then holds for the following sites too. If the box no longer
                // holds a number, the one the file started with is used.
                const auto shownFarm = WholeNumber(c.Lbl_FarmNumber);
                c.lbl_SiteNumber = NumberText(
                    SiteNumber(static_cast<double>(shownFarm.value_or(*farm)), siteLine, c.Opt_SiteNumber == 1));
                c.txt_npsFile =
                    ReadingsFileName(fs_FarmLines[4], fs_FarmLines[2], siteLine, c.txt_File[3], c.txt_File[1]);
                Show();
                // Cancel makes the first test fail and Skip the second; both leave before a farm,
                // site or table is written for this block.
                if (!ConfirmImportNames(c.txt_TableName) || fb_SkipSite) return;
                // The dialog may have changed the farm, site and table.
                AddToFarmTable(WholeNumber(c.Lbl_FarmNumber).value_or(*farm));
                // The farm is in place before its site is added. Without the box ticked no site
                // record is made, but the readings are still loaded.
                if (c.Chk_CreateSite) AddSiteRecord();
                c.txt_npsFile =
                    ReadingsFileName(fs_FarmLines[4], fs_FarmLines[2], siteLine, c.txt_File[3], c.txt_File[1]);
                Show();
                ImportReadings(c.txt_npsFile);
            });
        }
        if (fb_CancelImport) {
            if (AskYesNo(Lang(17049))) break;
            fb_CancelImport = false;
        }
    }
    f_SitesRecordset->Close();
    f_SitesRecordset.reset();
}

void ImportNPLogic::AddToFarmTable(long farm) {
    Guarded("FImportNP:AddToFarmTable FarmNumber: " + std::to_string(farm), [&] {
        // This runs once per site, so a farm is usually met again. For a farm with five sites the
        // first call creates it and notes it in fl_LastFarm; the other four find it there and
        // write no trace.
        if (Farms().FarmIDExists(farm)) {
            if (farm != fl_LastFarm) Trace("Farm: " + std::to_string(farm) + " already exists so new farm not created");
            fl_LastFarm = farm;
            return;
        }
        auto line = [&](int i) { return NullIfEmpty(Variant(fs_FarmLines[static_cast<std::size_t>(i)])); };
        const std::vector<std::pair<std::string, Variant>> pairs = {
            {"FARMNUMBER", Variant(farm)}, {"FARMNAME", line(1)}, {"ADDRESS1", line(5)},
            {"ADDRESS2", line(6)},         {"TOWN", line(7)},     {"POSTCODE", line(9)},
            {"COUNTRY", line(8)},          {"TEL", line(10)},
        };
        if (Farms().AddFarm(Variant(farm), pairs)) Trace("Farm: " + std::to_string(farm) + " created");
        fl_LastFarm = farm;
    });
}

void ImportNPLogic::AddSiteRecord() {
    Guarded("FImportNP:AddSiteRecord", [&] {
        // Needs f_SitesRecordset open, which ImportSites and AddSiteForReadings see to before
        // calling.
        db::Recordset& rs = *f_SitesRecordset;
        const auto& l = fs_SiteLines;
        auto text = [&](int i) { return Variant(l[static_cast<std::size_t>(i)]); };
        auto number = [&](int i) { return MyVal2(l[static_cast<std::size_t>(i)]); };
        auto date = [&](int i) { return MyValDate(l[static_cast<std::size_t>(i)]); };
        // The older files write a decimal point whatever the computer's language.
        auto pointNumber = [&](int i) {
            // A missing number becomes 0 here, whereas the fields filled by number() keep their
            // Null.
            const Variant v = number(i);
            return Variant(v.IsNull() ? 0.0 : v.Number());
        };
        // Divided by 1440 when stored, so 720 in the file becomes 0.5; Null is passed on without
        // the division.
        const Variant watertime = number(6);
        // From takes the name of the readings table, which ties the site to its readings. Name and
        // Crop get a blank added, so that an empty line is not stored as empty text.
        const std::vector<std::pair<const char*, Variant>> fields = {
            {"Year", Variant(fl_SeasonID)},
            {"Farm", Variant(static_cast<double>(WholeNumber(c.Lbl_FarmNumber).value_or(0)))},
            {"From", Variant(c.txt_TableName)},
            {"Site", Variant(static_cast<double>(WholeNumber(c.lbl_SiteNumber).value_or(0)))},
            {"Name", Variant(l[2] + " ")},
            {"Crop", Variant(l[3] + " ")},
            {"Area", number(4)},
            {"Position", number(5)},
            {"watertime", watertime.IsNull() ? watertime : Variant(watertime.Number() / 1440.0)},
            {"watervol", pointNumber(7)},
            {"Zones", Variant(FixRootZones(l[8]))},
            {"depths", text(9)},
            {"keys", text(10)},
            {"lirrdate", date(11)},
            {"lirramt", number(12)},
            {"Refill", number(13)},
            {"Full", number(14)},
            {"lprbdate", date(15)},
            {"lprbamt", number(16)},
            {"probedwu", number(17)},
            {"ppidate", date(18)},
            {"EstDWU", number(19)},
            {"epidate", date(20)},
            {"crntamt", number(21)},
            {"CrntDate", date(22)},
            {"gpidate", date(23)},
            {"pdate", date(24)},
            {"PWP", number(25)},
        };
        rs.AddNew();
        try {
            for (const auto& [name, value] : fields) rs.SetValue(name, value);
            // A crop line with a dot goes into a second field as well, there without the added
            // blank: X1.DAT is stored in both, WHEAT only in Crop.
            if (l[3].find('.') != std::string::npos) rs.SetValue("sitegdwu", text(3));
            rs.SetValue("TGRAPH", text(27));
            rs.SetValue("DGRAPH", text(28));
            rs.SetValue("prevamt", number(29));
            rs.SetValue("prevdate", date(30));
            rs.SetValue("horizons", text(32));
            rs.SetValue("VQ41file", Variant(c.txt_npsFile));
            rs.Update();
        } catch (...) {
            // The new record stays unsaved.
            rs.CancelUpdate();
            // The error goes on after the cleanup, so it is still reported under this method's
            // name.
            throw;
        }
    });
}

void ImportNPLogic::AddSiteForReadings() {
    Guarded("FImportNP:AddSiteForReadings", [&] {
        // A readings run never passes through ImportSites, so no sites recordset is open yet; this
        // opens one just for the single record.
        long count = 0;
        if (!OpenRecordset(fs_DatabaseFile, "SELECT * FROM SITES", db::dbOpenDynaset, count, f_SitesRecordset)) return;
        AddSiteRecord();
        f_SitesRecordset->Close();
        f_SitesRecordset.reset();
    });
}

// ----------------------------------------------------------------- readings

void ImportNPLogic::ImportReadings(const std::string& file) {
    Guarded("FImportNP:ImportReadings", [&] {
        const std::string table = c.txt_TableName;
        c.lbl_status[0] = "File: " + file;
        c.lbl_status[1] = "Table: " + table;
        Show();
        // The last check before the name is used to create a table, whichever way it got into the
        // box.
        if (!TableNameAccepted(table)) return;
        // An existing table is replaced only when the user agrees, in every
        // run: it may hold a season's readings or those of an earlier site.
        if (!CreateReadingsTable(table, fs_DatabaseFile, true)) return;
        LoadReading(f_Database, table, file);
    });
}

// --------------------------------------------------------------- the check

bool ImportNPLogic::ConfirmImportNames(std::string_view table) {
    return Guarded("FImportNP:ConfirmImportNames", false, [&] {
        // Cleared at each call, so Skip holds for one site only.
        fb_SkipSite = false;
        // A failed check forces the dialog open even in a run without pauses. The box stays ticked
        // afterwards, so the following sites pause too until it is cleared.
        if (!CheckExisting(table)) c.chk_pause = true;
        if (c.chk_pause) {
            // The normal pointer over the dialog; the previous one comes back after it.
            CMousePointer pointer;
            pointer.MousePointer(vbDefault);
            Show();
            // With no dialog to ask, the answer is Cancel: names that need confirming are never
            // taken as confirmed.
            const CheckAnswer answer = showCheck ? showCheck() : CheckAnswer::Cancel;
            if (answer == CheckAnswer::Cancel) {
                fb_CancelImport = true;
            } else if (answer == CheckAnswer::Skip) {
                fb_SkipSite = true;
            }
        }
        // Lets a waiting click on the import button through, which may raise the cancel flag. The
        // result is therefore read after this call, not before.
        if (pumpEvents) pumpEvents();
        return !fb_CancelImport;
    });
}

bool ImportNPLogic::CheckExisting(std::string_view) {
    // A name that cannot be a table is corrected in the dialog, in every run.
    if (!TableNameAccepted(c.txt_TableName)) return false;
    // Readings alone need a valid table name but no site number, so the checks below do not apply
    // to them.
    if (fi_ImportChoice == kReadings) return true;
    const auto n = WholeNumber(c.lbl_SiteNumber);
    if (!n) {
        MyMsgBox(Lang(17048) + " '" + c.lbl_SiteNumber + "'", vbExclamation);
        return false;
    }
    const std::string number = std::to_string(*n);
    // If site 105 exists and is to be created, that is a clash and the dialog must settle it. If
    // it is missing and not to be created, the run goes on with only a warning in the trace. The
    // other two combinations pass silently.
    const bool exists = NumberExists(fs_DatabaseFile, "SITES", "SITE", static_cast<double>(*n));
    if (exists && c.Chk_CreateSite) {
        MyMsgBox(Lang(17050) + ": " + number + " " + Lang(138));
        return false;
    }
    if (!exists && !c.Chk_CreateSite) TraceLine("Warning " + Lang(17050) + ": " + number + " " + Lang(139));
    return true;
}

}  // namespace terva::legacy
