#pragma once
// What the calibrations window keeps and does, without the window: the probe
// serial numbers with equations, their equations in a grid bound to the
// CALIBRATIONS table, adding and deleting serial numbers and equations,
// duplicates, the calibrations database, the calibration options, the
// imports, and equations generated from standard factors and a water-drum
// count. The window's public members work without it being shown.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/quillon.h"
#include "readings/calibration_files.h"

namespace terva {

class IListControl;
class IOptionGroup;
class ITextControl;

// The commands whose state follows the selection.
enum class CalibrationsCommand { NewSerial, DeleteSerial, NewCalibration, DeleteCalibration };
// Boxes that take the focus when a generation lacks their value.
enum class CalibrationsFocus { WaterDrum, Serial };

// The window's controls the logic reads and fills; all must be set.
struct CalibrationsControls {
    IListControl* lst_serial = nullptr;
    ITextControl* lbl_WaterDrum = nullptr;
    ITextControl* lbl_status = nullptr;
    IOptionGroup* opt_SNOption = nullptr;
    ITextControl* Txt_SNThreshold = nullptr;
    // 0 the water-drum post file, 1 the calibrations database.
    ITextControl* txt_File[2] = {};
    ITextControl* Txt_Serial = nullptr;
    ITextControl* Txt_WaterDrum = nullptr;
    ITextControl* Lbl_Counts = nullptr;
};

class CalibrationsLogic {
public:
    // --- Public members, read from the settings at each call ----------------
    // Full path of GENERAL/CalibrationsMDBfile (default "VQLOCAL.MDB").
    static std::string DatabaseName();
    // Stores the name relative to the program folder where it lies inside
    // it; the calibrations read the settings again.
    static void SetDatabaseName(std::string_view file);
    // Calibrations/SNOption (default 0) and Calibrations/SNThreshold
    // (default 10000).
    static std::int16_t SNOPtion();
    static std::int32_t SNThreshold();
    // Checks the table CALIBRATIONS of the calibrations database at a check
    // mode (3 and 4 create the file and table when missing); false with the
    // problem kept for LastProblem.
    static bool CheckTable(int checkMode, int message);
    static const std::string& LastProblem();
    // The older product's calibrations file into the table; the status label
    // shows each serial.
    bool ImportCalibrations(std::string_view file);

    // --- The window's events ---------------------------------------------------
    void Bind(const CalibrationsControls& controls) { c_ = controls; }
    void Load();
    void Activate();
    void Lst_Serial_Click();
    // A double click on the list and "Check Duplicates".
    void Cmd_CheckDuplicates_Click();
    void Cmd_NewSerial_Click();
    void Cmd_DeleteSerial_Click();
    void Cmd_NewCalibration_Click();
    void Cmd_DeleteCalibration_Click();
    void Cmd_Browse_Click(int index);
    // 0 "&Close", 1 and 2 the imports, 3 "&Help".
    void Cmd_DoIt_Click(int index);
    void Cmd_Process_Click();
    void Cmd_Edit_Click();
    // 0 "&Generate", 1 "Generate for SN=1".
    void Cmd_Generate_Click(int index);
    void Unload();

    // --- What the window shows --------------------------------------------------
    // The grid's rows (the data control's record source).
    BoundTable& Grid() { return grid_; }
    bool SettingUp() const { return fi_SettingUp; }
    bool SkipNextActivation() const { return skipActivation_; }
    // Item data of the selected serial: 0 "[All]", -1 none.
    std::int32_t SelectedSerial() const;
    const std::vector<StandardFactor>& StandardFactors() const { return factors_; }

    // The grid's rows were bound anew.
    std::function<void()> gridChanged;
    // The grid's current row (from 0); -1 for none.
    std::function<long()> gridCurrentRow;
    std::function<void(CalibrationsCommand, bool)> enableCommand;
    std::function<void(CalibrationsFocus)> setFocus;
    // "&Close" hides the window.
    std::function<void()> hide;

    // --- Procedures of the window ------------------------------------------------
    void LoadAll();
    void LoadListBox();
    void ReloadSerialList();
    void RefreshCalibrationsGrid();
    void RefreshCalibrations();
    void CheckDuplicates(bool show);
    void CalculateWaterDrum();
    void EnableCommands();
    bool AddCalibrationRecord(std::int32_t serial, std::int16_t soilType, double slope, double intercept);
    // A soil type of 0 or less deletes every equation of the serial.
    bool DeleteCalibrationRecord(std::int32_t serial, std::int16_t soilType, bool ask);
    void AppendCalibrations(std::string_view file);
    void ProcessStandardCountFile();
    bool LoadStandardFactors();
    void AddEquation(std::size_t index, std::int32_t serial);
    bool CheckExist(std::int32_t serial, std::int16_t soilType);

private:
    class Filling;
    // Shows the import's messages and the new serial numbers.
    void AfterImport();
    void Status(std::string_view text);
    void Enable(CalibrationsCommand command, bool on) {
        if (enableCommand) enableCommand(command, on);
    }
    void Focus(CalibrationsFocus box) {
        if (setFocus) setFocus(box);
    }

    CalibrationsControls c_;
    BoundTable grid_;
    bool fi_SettingUp = false;
    bool skipActivation_ = false;
    // The calibrations database in use (full path).
    std::string fs_Database;
    std::vector<StandardFactor> factors_;
};

}  // namespace terva
