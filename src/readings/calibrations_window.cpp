/*
 * Edits the CALIBRATIONS table behind a window: a list of serial numbers picks the equations shown
 * in a bound grid, and commands add, delete, import, append or generate them. LoadAll sets
 * fs_Database, which the queries here run against, so it has to come before the commands. After a
 * change the list is refilled where needed, then the grid, the duplicate check and the water-drum
 * label, which all depend on the list's selection. fi_SettingUp mutes the list's click event while
 * code moves that selection. Conversion itself is done by the program-wide Calibrations(), which
 * is initialised again when the database or the SN settings are saved and when the window unloads.
 */
#include "readings/calibrations_window.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/table_procedures.h"
#include "options/option_keys.h"
#include "readings/calibrations.h"
#include "readings/readings_keys.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/setting_key.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/trace/trace_file.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// The threshold as the shared settings keep it: a figure typed the user's
// way ("12 000", "12,000") goes in as its plain whole number, which reads
// alike in every language, where "12 000" read back as 12. Anything else is
// kept as typed, for Initialise to report.
std::string ThresholdAsKept(const std::string& typed) {
    const std::optional<double> number = ParseLocaleNumber(Trim(typed, blanks::kSpaceTab));
    // The range is tested before the cast below, because casting a double that does not fit a long
    // long is undefined. 3000000000 is above the limit, so it comes back as typed.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 2.0e9) return typed;
    // Halves go to the even neighbour: 2.5 is kept as "2" and 3.5 as "4". The cast to a whole
    // number keeps std::to_string from writing decimals.
    return std::to_string(static_cast<long long>(RoundHalfEven(*number)));
}

constexpr const char* kTag = "FCalibrations";
constexpr const char* kTable = "CALIBRATIONS";
// The slope that standard factors give for a water-drum count of 1: the
// water-drum count an equation implies is this over its slope.
constexpr double kStandardSlope = 64.873;
constexpr const char* kStandardFactorsFile = "STDCALS.TXT";
constexpr const char* kCrLf = "\r\n";
// The words of the window's boxes and its prompt.
constexpr std::int32_t kWindowCaption = 5001;
constexpr std::int32_t kEquationExistsText = 5048;
constexpr std::int32_t kEquationText = 5049;
constexpr std::int32_t kMustBeANumberText = 5050;
constexpr std::int32_t kWholeNumberFromText = 5051;
constexpr std::int32_t kCalibrationFileText = 5052;
constexpr std::int32_t kNotCalibrationsText = 5053;
constexpr std::int32_t kNewSerialPrompt = 5054;

// Each procedure reports under the window's tag and its own name.
template <class F>
bool Run(std::string_view procedure, F&& body) {
    return Guarded(std::string(kTag) + std::string(procedure), std::forward<F>(body));
}

void Trace(int type, std::string_view text) { ProcedureTraceL(TraceReadings, kTag, type, text); }

// The problem of the last table check, kept with the program-wide objects.
struct CalibrationsTableProblem {
    std::string text;
};
// One text for the whole program. CheckTable writes it on failure and does not clear it on
// success, so it describes the last check that failed.
std::string& Problem() { return Program().Object<CalibrationsTableProblem>().text; }

// A number for SQL text: "." always, and the shortest text that reads back
// as the same double.
std::string SqlNumber(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer is ample and "0" is
    // only a fallback. A decimal comma here would split one figure into two entries of the VALUES
    // list.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string SerialCriteria(std::int32_t serial) { return "Serial = " + std::to_string(serial); }

// The order of the columns matters: Cmd_DeleteCalibration_Click reads the serial from column 0 and
// the soil type from column 1. An empty condition selects the whole table, as the "[All]" row
// needs.
std::string RecordSource(std::string_view where) {
    std::string sql = "SELECT Serial, SoilType, Slope, Intercept FROM CALIBRATIONS";
    if (!where.empty()) sql += " WHERE " + std::string(where);
    // Duplicates in the order entered: the calibrations use the first.
    return sql + " ORDER BY Serial, SoilType, rowid";
}

// A whole serial number a user typed, 1 and up; none otherwise.
bool SerialOfText(const std::string& text, std::int32_t& serial) {
    if (!IsNumericText(text)) return false;
    const double value = CDbl(Variant(text));
    // Tested on the double, since a cast out of range is undefined. 12.5 fails the floor test, 0
    // and -3 the lower bound, 2147483648 the upper one; the caller's serial is then left as it
    // was.
    if (value != std::floor(value) || value < 1 || value > std::numeric_limits<std::int32_t>::max()) return false;
    serial = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

// --- Public members --------------------------------------------------------------

std::string CalibrationsLogic::DatabaseName() {
    std::string name = GetLocalSetting(keys::CalibrationsFile).ToText();
    // An empty setting counts as not set and takes the default name. The setting may hold a
    // relative path, as SetDatabaseName stores it, so the full path is built at each call.
    if (name.empty()) name = std::string(keys::CalibrationsFile.defaultValue);
    return AppFullPath(name);
}

void CalibrationsLogic::SetDatabaseName(std::string_view file) {
    // Saved first, because Initialise reads the database name from the settings; the other way
    // round the converter would stay on the old file.
    SaveLocalSetting(keys::CalibrationsFile, Variant(AppRelativePath(file)));
    Calibrations().Initialise();
}

std::int16_t CalibrationsLogic::SNOPtion() {
    return Guarded(std::string(kTag) + "SNOPtion", std::int16_t{0},
                   [] { return CInt(NumberOrZero(GetSharedSetting(keys::SNOption))); });
}

// Text that is no number reads as 0 here, as does a read that fails. Load therefore fills the
// threshold box from the stored setting and not from this method.
std::int32_t CalibrationsLogic::SNThreshold() {
    return Guarded(std::string(kTag) + "SNThreshold", std::int32_t{0},
                   [] { return CLng(NumberOrZero(GetSharedSetting(keys::SNThreshold))); });
}

// Works in two steps: the file and table are checked in every mode, the table's definition against
// CALIBS.DEF only in modes 3 and 4 and only when the first step passed. Each failure copies its
// text for LastProblem; ok is set last, so an early return gives false.
bool CalibrationsLogic::CheckTable(int checkMode, int message) {
    bool ok = false;
    Run("CheckTable", [&] {
        const std::string file = DatabaseName();
        if (!CheckMDBandLocalTableOk(checkMode, kTable, file, message)) {
            Problem() = LastTableProblem();
            return;
        }
        if ((checkMode == 3 || checkMode == 4) && !CheckTableAndDatabase(kTable, "CALIBS.DEF", file, 16)) {
            Problem() = LastTableProblem();
            return;
        }
        ok = true;
    });
    return ok;
}

const std::string& CalibrationsLogic::LastProblem() { return Problem(); }

bool CalibrationsLogic::ImportCalibrations(std::string_view file) {
    // A negative result means failure; 0 equations added is still a success. The list and grid are
    // refreshed either way.
    const long added = ImportCalibrationsFile(file, [this](std::string_view text) { Status(text); });
    AfterImport();
    return added >= 0;
}

// --- Loading -----------------------------------------------------------------------

void CalibrationsLogic::Load() {
    TraceEvent("frm_Calibrations", "Load()");
    Run("Form_Load", [&] {
        // Keeps the window's events quiet while the controls get their stored values. It is
        // cleared after Run and not inside it, so a body that ends early cannot leave the window
        // mute.
        fi_SettingUp = true;
        Set_Option(*c_.opt_SNOption, Variant(static_cast<long>(SNOPtion())));
        // The threshold as stored: one that is no number must not turn into
        // 0 when the window saves it back.
        c_.Txt_SNThreshold->SetText(GetSharedSetting(keys::SNThreshold));
        c_.txt_File[1]->SetText(DatabaseName());
    });
    fi_SettingUp = false;
    TraceEvent("frm_Calibrations", "/Load():fi_SettingUp=" + TrueFalse(fi_SettingUp));
}

void CalibrationsLogic::Activate() {
    TraceEvent("frm_Calibrations", "Activate()");
    // Set by AfterImport when it has shown the trace, and good for one activation. A reload at
    // that point would put the selection back on the first row and lose the serial the user was
    // on.
    if (skipActivation_) {
        skipActivation_ = false;
    } else {
        LoadAll();
    }
    fi_SettingUp = false;
    EnableCommands();
}

void CalibrationsLogic::LoadAll() {
    Trace(TraceStart, "LoadAll()");
    fi_SettingUp = true;
    Run("LoadAll", [&] {
        // Fixed here for the methods that query the table; a new file name in the settings reaches
        // them only through another LoadAll.
        fs_Database = DatabaseName();
        grid_ = BoundTable{};
        grid_.emptyRefused = true;
        grid_.recordSource = RecordSource({});
        if (!OpenDataControl(grid_, fs_Database)) return;
        LoadListBox();
        // Row 0 is "[All]". fi_SettingUp is still true, so the click handler does nothing and the
        // grid has to be refreshed by the explicit call that follows.
        if (c_.lst_serial->ListCount() > 0) c_.lst_serial->SetListIndex(0);
        RefreshCalibrationsGrid();
    });
    fi_SettingUp = false;
    Trace(TraceExit, "/LoadAll()");
}

// Filling the list moves its selection: the window's list event waits.
class CalibrationsLogic::Filling {
public:
    explicit Filling(bool& settingUp) : settingUp_(settingUp), was_(settingUp) { settingUp_ = true; }
    // Puts back the earlier value instead of false, so that uses can nest: when LoadListBox
    // returns to ReloadSerialList or LoadAll the flag is still true, and the selection they set
    // next raises no refresh.
    ~Filling() { settingUp_ = was_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    bool& settingUp_;
    bool was_;
};

void CalibrationsLogic::LoadListBox() {
    Filling filling(fi_SettingUp);
    Run("LoadListBox", [&] {
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(fs_Database, "SELECT DISTINCT Serial FROM CALIBRATIONS ORDER BY Serial", db::dbOpenSnapshot,
                           count, rs)) {
            return;
        }
        IListControl& list = *c_.lst_serial;
        // Cleared only once the query has succeeded, so a failed one leaves the old list standing.
        list.Clear();
        bool first = true;
        for (; !rs->Eof(); rs->MoveNext()) {
            const Variant serial = rs->Value(0);
            if (serial.IsNull()) continue;
            // "[All]" is added with the first serial that is not null. A table without serials
            // thus leaves the list empty, which LoadAll and RefreshCalibrations test by ListCount.
            if (first) {
                list.SetBackColor(StandardBackColour);
                list.SetItemData(list.AddItem("[All]"), 0);
                first = false;
            }
            const std::int32_t number = CLng(serial.Number());
            // Serial 1 holds the count-ratio equations, hence its own label. The item data carries
            // the number itself, so code reads the selection from there and not from the text.
            const int index = list.AddItem(number == 1 ? std::string("[WaterDrum]") : std::to_string(number));
            list.SetItemData(index, number);
        }
        rs->Close();
    });
}

void CalibrationsLogic::ReloadSerialList() {
    Filling filling(fi_SettingUp);
    Run("ReloadSerialList", [&] {
        // Read before LoadListBox clears the list. The selection is restored by serial number
        // because rows shift: with 5, 7 and 9 listed, losing 5 moves 7 up a row.
        const std::int32_t selected = SelectedSerial();
        LoadListBox();
        SetValue(*c_.lst_serial, Variant(static_cast<long>(selected)));
    });
}

// A serial number, 0 for the "[All]" row, or -1 when there is no list control. Callers test for 0
// or for values below 1 before treating it as a serial.
std::int32_t CalibrationsLogic::SelectedSerial() const { return c_.lst_serial ? Get_Value(*c_.lst_serial) : -1; }

// --- The equations ----------------------------------------------------------------------

void CalibrationsLogic::RefreshCalibrationsGrid() {
    RefreshCalibrations();
    // false silences only the message for no duplicates. Duplicates that are found raise a box at
    // every refresh of the grid.
    CheckDuplicates(false);
    CalculateWaterDrum();
}

void CalibrationsLogic::RefreshCalibrations() {
    Run("RefreshCalibrations", [&] {
        // Starts from an empty table, so if the database does not open the grid shows nothing
        // instead of the rows of the serial selected before.
        grid_ = BoundTable{};
        grid_.emptyRefused = true;
        const IListControl& list = *c_.lst_serial;
        if (list.ListCount() > 0) {
            grid_.recordSource = RecordSource(list.ListIndex() == 0 ? std::string() : SerialCriteria(SelectedSerial()));
            Database db;
            if (OpenDatabase(fs_Database, db)) grid_.Bind(db);
        }
        // Called even when nothing was bound, so that the view drops rows that are no longer
        // there. The callback is optional.
        if (gridChanged) gridChanged();
    });
}

void CalibrationsLogic::CheckDuplicates(bool show) {
    Run("CheckDuplicates", [&] {
        const std::int32_t selected = SelectedSerial();
        std::string sql = "SELECT Serial, SoilType FROM CALIBRATIONS";
        if (selected != 0) sql += " WHERE " + SerialCriteria(selected);
        // Gives one row for each repeated pair, not for each surplus record: three records of
        // serial 1234 with soil type 1 and two with soil type 2 make two rows.
        sql += " GROUP BY Serial, SoilType HAVING Count(*) > 1";
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(fs_Database, sql, db::dbOpenSnapshot, count, rs)) return;
        rs->Close();
        std::string text = " duplicate calibrations";
        if (selected != 0) text += " for Serial: " + std::to_string(selected);
        if (count > 0) {
            text = std::to_string(count) + text;
            SetLabelStatus(*c_.lbl_status, text);
            MyMsgBox(text + kCrLf);
        } else {
            SetLabelStatus(*c_.lbl_status, "");
            if (show) MyMsgBox("0" + text);
        }
    });
}

void CalibrationsLogic::CalculateWaterDrum() {
    Run("CalculateWaterDrum", [&] {
        // Emptied first, so each early return leaves a blank label and not the figure of another
        // serial.
        c_.lbl_WaterDrum->SetText("");
        const std::int32_t selected = SelectedSerial();
        // Neither "[All]" (0) nor the count-ratio equations (1) imply one water-drum count: the
        // first mixes serials, the second is divided by each reading's own count.
        if (selected <= 1) return;
        long count = 0;
        RecordsetPtr rs;
        // Only the first row is read: soil type 1 if the serial has it, else 2, and among
        // duplicates the one entered first, which is also the one the conversion uses.
        if (!OpenRecordset(fs_Database,
                           "SELECT Slope FROM CALIBRATIONS WHERE " + SerialCriteria(selected) +
                               " AND SoilType IN (1, 2) ORDER BY SoilType, rowid",
                           db::dbOpenSnapshot, count, rs)) {
            return;
        }
        if (rs->Eof()) {
            c_.lbl_WaterDrum->SetText("No soil type 1 or 2");
        } else {
            const double slope = NumberOrZero(rs->Value(0));
            // A slope of 0.00649 gives 64.873 / 0.00649 = 9995.8, shown as "WD= 9,996". The test
            // also keeps a slope of 0, or a null read as 0, out of the division.
            c_.lbl_WaterDrum->SetText(slope > 0 ? "WD= " + Format(kStandardSlope / slope, "#,##0") : "Slope = 0");
        }
        rs->Close();
    });
}

void CalibrationsLogic::EnableCommands() {
    Run("EnableCommands", [&] {
        // Row 0 is "[All]" and -1 is no selection, so only rows above 0 stand for a serial that
        // can be deleted or given another equation.
        const bool serial = c_.lst_serial->ListIndex() > 0;
        Enable(CalibrationsCommand::NewSerial, true);
        Enable(CalibrationsCommand::DeleteSerial, serial);
        Enable(CalibrationsCommand::NewCalibration, serial);
        // The view's current row is checked against the bound table, since the view may have none
        // or one past the last record. This is why the commands are enabled after the grid is
        // refreshed.
        const long row = gridCurrentRow ? gridCurrentRow() : -1;
        Enable(CalibrationsCommand::DeleteCalibration, row >= 0 && row < grid_.RowCount());
    });
}

bool CalibrationsLogic::AddCalibrationRecord(std::int32_t serial, std::int16_t soilType, double slope,
                                             double intercept) {
    bool added = false;
    Run("AddCalibrationRecord", [&] {
        const std::string where = SerialCriteria(serial) + " AND SoilType = " + std::to_string(soilType);
        // The table can hold the same pair twice, which is what CheckDuplicates looks for, so the
        // pair is counted before the insert and a second one refused.
        if (DCount(fs_Database, "Serial", kTable, where) > 0) {
            MyMsgBox(GetLanguageText(kEquationExistsText) + std::to_string(serial) + ", " +
                     GetLanguageText(kEquationText) + "=" + std::to_string(soilType));
            return;
        }
        if (!DoActionQuery("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (" +
                               std::to_string(serial) + ", " + std::to_string(soilType) + ", " + SqlNumber(slope) +
                               ", " + SqlNumber(intercept) + ")",
                           fs_Database)) {
            return;
        }
        // Mutes the click event of the SetValue below; the grid is then refreshed once, by the
        // explicit call. The reset stands after Run so that it happens however the body ends.
        fi_SettingUp = true;
        // The first equation of a new serial number shows it in the list.
        if (soilType == 1) {
            LoadListBox();
            SetValue(*c_.lst_serial, Variant(static_cast<long>(serial)));
        }
        RefreshCalibrationsGrid();
        EnableCommands();
        added = true;
    });
    fi_SettingUp = false;
    return added;
}

// A soilType of 0 deletes every equation of the serial. Otherwise all records of the pair go,
// duplicates included. It returns false when the user declines, and AddEquation relies on that to
// keep the old equation.
bool CalibrationsLogic::DeleteCalibrationRecord(std::int32_t serial, std::int16_t soilType, bool ask) {
    bool deleted = false;
    Run("DeleteCalibrationRecord", [&] {
        std::string condition = "(" + SerialCriteria(serial) + ")";
        if (soilType > 0) condition += " AND (SoilType = " + std::to_string(soilType) + ")";
        if (ask && !AskAreYouSure("Calibrations " + condition)) return;
        if (!DoActionQuery("DELETE FROM CALIBRATIONS WHERE " + condition, fs_Database)) return;
        // The list changes only when the serial's last equation has gone. It is reloaded before
        // the grid, which takes its condition from the list's selection.
        if (DCount(fs_Database, "Serial", kTable, SerialCriteria(serial)) == 0) ReloadSerialList();
        RefreshCalibrationsGrid();
        deleted = true;
    });
    return deleted;
}

// --- Commands ----------------------------------------------------------------------------

void CalibrationsLogic::Lst_Serial_Click() {
    // A selection moved by code is ignored here; the method that moved it refreshes the grid
    // itself.
    if (fi_SettingUp) return;
    RefreshCalibrationsGrid();
    EnableCommands();
}

void CalibrationsLogic::Cmd_CheckDuplicates_Click() { CheckDuplicates(true); }

void CalibrationsLogic::Cmd_NewSerial_Click() {
    Run("cmd_NewSerial_Click", [&] {
        const std::string typed = InputBox(GetLanguageText(kNewSerialPrompt), GetLanguageText(kWindowCaption), "");
        if (typed.empty()) return;
        std::int32_t serial = 0;
        // Tested apart from the range so that the message fits: "abc" is told it must be a number,
        // while 0 or 12.5 is told the range of whole numbers.
        if (!IsNumericText(typed)) {
            MyMsgBox(GetLanguageText(kMustBeANumberText));
            return;
        }
        // 0 would stand for "[All]", and the table keeps 32-bit whole numbers.
        if (!SerialOfText(typed, serial)) {
            MyMsgBox(GetLanguageText(kWholeNumberFromText) + " " +
                     std::to_string(std::numeric_limits<std::int32_t>::max()));
            return;
        }
        // Soil type 1 makes AddCalibrationRecord put the new serial in the list and select it. The
        // equation starts with slope 0, with which no VSW can be turned back into a count.
        AddCalibrationRecord(serial, 1, 0, 0);
    });
}

void CalibrationsLogic::Cmd_DeleteSerial_Click() {
    const std::int32_t serial = SelectedSerial();
    // "[All]" reads as 0 and a missing list as -1, so neither reaches the delete. Soil type 0
    // takes all equations of the serial, after a question.
    if (serial > 0) DeleteCalibrationRecord(serial, 0, true);
    EnableCommands();
}

void CalibrationsLogic::Cmd_NewCalibration_Click() {
    Run("cmd_newcalibration_Click", [&] {
        const std::int32_t serial = SelectedSerial();
        if (serial < 1) return;
        // The new equation takes the number after the highest; gaps are not filled, so 1, 2 and 5
        // are followed by 6. The limit is checked before the cast because 32768 does not fit a
        // 16-bit soil type.
        const double highest = DMax(fs_Database, "SoilType", kTable, SerialCriteria(serial));
        if (highest >= std::numeric_limits<std::int16_t>::max()) Raise(vberr::Overflow);
        AddCalibrationRecord(serial, static_cast<std::int16_t>(highest + 1), 0, 0);
    });
}

void CalibrationsLogic::Cmd_DeleteCalibration_Click() {
    Run("cmd_deletecalibration_Click", [&] {
        const long row = gridCurrentRow ? gridCurrentRow() : -1;
        if (row < 0 || row >= grid_.RowCount()) return;
        // Both values are read before DeleteRow, as the row number no longer points at this record
        // afterwards. Only this one record goes, so a duplicate of the pair stays, unlike in
        // DeleteCalibrationRecord.
        const Variant serial = grid_.Value(row, 0);
        const Variant soilType = grid_.Value(row, 1);
        if (!AskAreYouSure("Calibration: Serial: " + serial.ToText() + " Equation: " + soilType.ToText())) return;
        if (!grid_.DeleteRow(row)) return;
        // The serial number goes from the list with its last equation.
        if (!serial.IsNull() && DCount(fs_Database, "Serial", kTable, SerialCriteria(CLng(serial.Number()))) == 0) {
            ReloadSerialList();
        }
        RefreshCalibrationsGrid();
    });
    EnableCommands();
}

void CalibrationsLogic::Cmd_Browse_Click(int index) {
    Run("cmd_browse_Click", [&] {
        // Index 0 picks the standard-count file that ProcessStandardCountFile reads, index 1 the
        // calibrations database.
        if (index == 0) {
            BrowseFileIntoControl(BrowseLocate, *c_.txt_File[0]);
            return;
        }
        if (!BrowseMDBFileIntoControl(BrowseLocate, *c_.txt_File[1], "Calibrations file")) return;
        const std::string file = c_.txt_File[1]->Text();
        // A file that is no database is told by the database layer; one
        // without the table here. Either way the database in use stays.
        Database db;
        const bool opened = OpenDatabase(file, db);
        if (!opened || !TableExistInFile(kTable, file)) {
            if (opened)
                MyMsgBox(
                    GetLanguageText(kCalibrationFileText) + " " + file + " " + GetLanguageText(kNotCalibrationsText),
                    vbExclamation);
            // Browsing has already written the chosen path into the box, so the name of the
            // database in use is put back.
            c_.txt_File[1]->SetText(DatabaseName());
            return;
        }
        // Comes before LoadAll, which takes the file from the settings.
        SetDatabaseName(file);
        LoadAll();
        EnableCommands();
    });
}

void CalibrationsLogic::Cmd_DoIt_Click(int index) {
    // 0 saves the SN settings and hides the window, 1 imports a CAL text file, 2 appends the
    // equations of another database and 3 shows help; other values do nothing.
    switch (index) {
        case 0:
            Run("cmd_DoIt_Click", [&] {
                SaveSharedSetting(keys::SNOption.section, keys::SNOption.key,
                                  Variant(static_cast<long>(Option_Value(*c_.opt_SNOption))));
                SaveSharedSetting(keys::SNThreshold.section, keys::SNThreshold.key,
                                  Variant(ThresholdAsKept(c_.Txt_SNThreshold->Text())));
                // Both settings have to be saved by now, since Initialise reads them again; it
                // also empties the cache of equations.
                Calibrations().Initialise();
                if (hide) hide();
            });
            break;
        case 1:
            Run("cmd_DoIt_Click", [&] {
                std::string file = "CALIBS.CAL";
                if (BrowseFile(BrowseLocate, file, "Calibration", "CAL")) ImportCalibrations(file);
            });
            break;
        case 2:
            Run("cmd_DoIt_Click", [&] {
                std::string file = "VQLOCAL.MDB";
                if (!BrowseFile(BrowseLocate, file, "Calibration", "MDB")) return;
                // Opened only to see that the file is a database before its table is looked for;
                // AppendCalibrations is given the path, not this connection.
                Database db;
                if (!OpenDatabase(file, db)) return;
                if (!TableExistInFile(kTable, file)) {
                    MyMsgBox(GetLanguageText(kCalibrationFileText) + " " + file + " " +
                                 GetLanguageText(kNotCalibrationsText),
                             vbExclamation);
                    return;
                }
                AppendCalibrations(file);
            });
            break;
        case 3: ShowHelp("Calibrations"); break;
        default: break;
    }
}

void CalibrationsLogic::AppendCalibrations(std::string_view file) {
    AppendCalibrationsFrom(file, [this](std::string_view text) { Status(text); });
    AfterImport();
}

void CalibrationsLogic::AfterImport() {
    if (ShowTraceIfMessages()) skipActivation_ = true;
    // The new serial numbers and equations show at once.
    ReloadSerialList();
    // Needed as a call of its own: ReloadSerialList mutes the click event that would otherwise
    // refresh the grid.
    RefreshCalibrationsGrid();
    EnableCommands();
}

void CalibrationsLogic::Cmd_Process_Click() { ProcessStandardCountFile(); }

void CalibrationsLogic::ProcessStandardCountFile() {
    Run("ProcessStandardCountFile", [&] {
        std::vector<std::string> lines;
        // The size limit allows every permitted line its full length plus two characters for the
        // line end.
        if (!ReadCalibrationTextLines(c_.txt_File[0]->Text(), lines, kWaterDrumLines * (kMaxPostFileLine + 2),
                                      kMaxPostFileLine, kWaterDrumLines)) {
            return;
        }
        WaterDrumReading reading;
        std::string problem;
        if (!ParseWaterDrumPost(lines, reading, problem)) {
            Raise(vberr::InputPastEnd, c_.txt_File[0]->Text() + ": " + problem);
        }
        // The serial is filled in even when the file has no readings; the water-drum count is
        // worked out only from at least one. Both boxes are what Cmd_Generate_Click reads next.
        if (reading.hasSerial) c_.Txt_Serial->SetText(NumberText(reading.serial));
        if (reading.count > 0) {
            c_.Txt_WaterDrum->SetText(NumberText(WaterDrumCount(reading)));
            c_.Lbl_Counts->SetText("Number of readings: " + std::to_string(reading.count));
        }
    });
}

void CalibrationsLogic::Cmd_Edit_Click() {
    Run("Cmd_Edit_Click", [&] { ShellEdit(AppFullPath(kStandardFactorsFile)); });
}

bool CalibrationsLogic::LoadStandardFactors() {
    // Emptied first and filled only after the whole file has parsed, so a failed load leaves no
    // factors, neither old ones nor half a list. The file is read at each generation, so an edit
    // made through Cmd_Edit_Click counts from the next one.
    factors_.clear();
    bool loaded = false;
    Run("LoadStandardFactors", [&] {
        std::vector<std::string> lines;
        const std::string file = AppFullPath(kStandardFactorsFile);
        if (!ReadCalibrationTextLines(file, lines)) return;
        std::string problem;
        std::vector<StandardFactor> factors;
        if (!ParseStandardFactors(lines, factors, problem)) Raise(vberr::TypeMismatch, file + ": " + problem);
        factors_ = std::move(factors);
        loaded = true;
    });
    return loaded;
}

void CalibrationsLogic::Cmd_Generate_Click(int index) {
    Run("GenerateEquations", [&] {
        // The count-ratio equations (serial 1) divide the count by the
        // reading's own water-drum count: they take the standard slopes as
        // they are, and no water-drum count is asked for them.
        const bool serialOne = index == 1;
        const std::string waterDrum = c_.Txt_WaterDrum->Text();
        if (!serialOne) {
            if (waterDrum.empty()) {
                MyMsgBox(GetLanguageText(5043));
                Focus(CalibrationsFocus::WaterDrum);
                return;
            }
            // AddEquation divides the slopes by this figure, so 0, or text that reads as 0, is
            // refused before anything is loaded or asked.
            if (TypedNumberOrZero(waterDrum) == 0) {
                MyMsgBox(GetLanguageText(5044));
                Focus(CalibrationsFocus::WaterDrum);
                return;
            }
            if (c_.Txt_Serial->Text().empty()) {
                MyMsgBox(GetLanguageText(5045));
                Focus(CalibrationsFocus::Serial);
                return;
            }
        }
        if (!LoadStandardFactors()) return;
        std::int32_t serial = 1;
        if (!serialOne) {
            const std::string text = c_.Txt_Serial->Text();
            if (!IsNumericText(text)) Raise(vberr::TypeMismatch, "Serial Number \"" + text + "\" is not a number");
            serial = CLng(CDbl(Variant(text)));
        }
        std::string question = GetLanguageText(5046) + " " + std::to_string(factors_.size()) + " " +
                               GetLanguageText(5047) + kCrLf + GetLanguageText(5037) + " " + std::to_string(serial);
        if (!serialOne && serial != 1) question += kCrLf + GetLanguageText(5030) + " " + waterDrum;
        if (MyMsgBox(question, vbOKCancel) == vbOK) {
            // Each factor stands alone: declining to replace one existing equation skips that one
            // and the loop goes on with the rest.
            for (std::size_t i = 0; i < factors_.size(); ++i) AddEquation(i, serial);
        }
    });
    // AddCalibrationRecord refills the list only for soil type 1, so a new serial whose factors
    // lack that type would not show without this.
    ReloadSerialList();
    EnableCommands();
}

// Tells the user when the pair is there, so call it only where a box is wanted. A check that ends
// early answers false.
bool CalibrationsLogic::CheckExist(std::int32_t serial, std::int16_t soilType) {
    bool exists = false;
    Run("CheckExist", [&] {
        if (DCount(fs_Database, "Serial", kTable,
                   SerialCriteria(serial) + " AND SoilType = " + std::to_string(soilType)) == 0) {
            return;
        }
        MyMsgBox(GetLanguageText(5037) + " " + std::to_string(serial) + " " + GetLanguageText(5040) + ": " +
                 std::to_string(soilType) + " " + GetLanguageText(5041));
        exists = true;
    });
    return exists;
}

void CalibrationsLogic::AddEquation(std::size_t index, std::int32_t serial) {
    Run("AddEquation", [&] {
        const StandardFactor& factor = factors_.at(index);
        // The old equation has to go first, because AddCalibrationRecord refuses a pair that
        // exists. The replacement is dropped only when the delete was declined or did not succeed.
        if (CheckExist(serial, factor.soilType) && !DeleteCalibrationRecord(serial, factor.soilType, true)) return;
        // Single-precision factors as written in the file (0.3, not 0.30000001).
        double slope = SingleAsDouble(factor.slope);
        const double intercept = SingleAsDouble(factor.intercept);
        // Serials 0 and 1 keep the standard slope. For others a factor of 64.873 and a water-drum
        // count of 10000 give 0.0064873, which the next step rounds to 0.00649.
        if (serial != 0 && serial != 1) slope /= TypedNumberOrZero(c_.Txt_WaterDrum->Text());
        // Five decimal places, as the equations have always been kept.
        slope = CDbl(Variant(Format(slope, "#.00000")));
        AddCalibrationRecord(serial, factor.soilType, slope, intercept);
    });
}

void CalibrationsLogic::Unload() {
    TraceEvent("frm_Calibrations", "/Unload()");
    // Adding or deleting a record here does not itself empty the converter's cache, so equations
    // met before the edit would go on being used without this.
    Calibrations().Initialise();
    // The loaded site's counts may read otherwise now, and no cell of it
    // changed: its next update works out every column again, not only those
    // changed since the last, so no root zone keeps the old equation's sum.
    if (CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings())) store->UpdateEveryColumnNext();
}

void CalibrationsLogic::Status(std::string_view text) {
    // Also the progress callback of the import and append routines, which may run without a status
    // label.
    if (c_.lbl_status) SetLabelStatus(*c_.lbl_status, text);
}

}  // namespace terva
