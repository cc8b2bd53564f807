// The calibrations window's rules over controls in memory: the serial list
// and the grid over the CALIBRATIONS table, adding and deleting, duplicates,
// the water-drum count, the options, the imports and the generation.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "options/graph_options.h"
#include "readings/calibrations.h"
#include "readings/calibrations_window.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::FakeTextControl;

// Fixture that runs the window's logic without a real window: fake controls stand in for the
// boxes, lambdas record what the logic asks of its host, and a real CALIBRATIONS table lies
// underneath. A test drives the logic by calling its click handlers, then checks the controls, the
// recorded calls, the message boxes and the table rows.
class CalibrationsWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The shared settings file lives in a folder of its own, so the folder has to exist before
        // a test saves a shared setting.
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        file = CalibrationsDatabaseName();
        // A fatal failure here keeps the test body from running, so no test works on a table that
        // could not be created.
        ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", file));
        CalibrationsControls c;
        c.lst_serial = &list;
        c.lbl_WaterDrum = &waterDrumLabel;
        c.lbl_status = &status;
        c.opt_SNOption = &options;
        c.Txt_SNThreshold = &threshold;
        c.txt_File[0] = &postFile;
        c.txt_File[1] = &databaseFile;
        c.Txt_Serial = &serial;
        c.Txt_WaterDrum = &waterDrum;
        c.Lbl_Counts = &counts;
        logic.Bind(c);
        // The row is read when the logic asks for it, not when the hook is set. A test therefore
        // picks the row to delete by assigning currentRow just before the click.
        logic.gridCurrentRow = [this] { return currentRow; };
        // The command's numeric value is the index into enabled, so that array needs an element
        // for each command the logic can switch.
        logic.enableCommand = [this](CalibrationsCommand command, bool on) { enabled[static_cast<int>(command)] = on; };
        logic.setFocus = [this](CalibrationsFocus box) { focus.push_back(box); };
        logic.hide = [this] { ++hidden; };
    }
    // Writes the row straight to the table, past the duplicate check of AddCalibrationRecord; that
    // is how tests get duplicate equations. The window learns of the row only at its next refresh.
    // std::to_string gives six decimals, so 0.0065 goes in as 0.006500 and a slope finer than
    // 0.000001 would be rounded.
    void Equation(long serialNumber, int soil, double slope, double intercept = 0) {
        ASSERT_TRUE(DoActionQuery("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (" +
                                      std::to_string(serialNumber) + ", " + std::to_string(soil) + ", " +
                                      std::to_string(slope) + ", " + std::to_string(intercept) + ")",
                                  file));
    }
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (const auto& item : list.items) texts.push_back(item.text);
        return texts;
    }
    // The grid's rows as "serial/soil type/slope/intercept".
    std::vector<std::string> GridRows() {
        std::vector<std::string> rows;
        BoundTable& grid = logic.Grid();
        for (long r = 0; r < grid.RowCount(); ++r) {
            std::string row;
            for (int c = 0; c < 4; ++c) row += (c ? "/" : "") + grid.Value(r, c).ToText();
            rows.push_back(row);
        }
        return rows;
    }
    // Setting the index and reporting the click are two steps here: the first moves the selection,
    // the second makes the logic refresh the grid, label and status for it. Index 0 is "[All]"
    // whenever the list has entries.
    void Select(int index) {
        list.SetListIndex(index);
        logic.Lst_Serial_Click();
    }
    bool Shown(std::string_view text) const { return program.Shown(text); }
    std::size_t Boxes() { return program.Messages().shown.size(); }
    // Gives an empty string when no box was shown, so a test can expect "" for silence and a
    // missing message fails the comparison instead of reading the back of an empty vector.
    std::string LastBox() { return Boxes() ? program.Messages().shown.back().text : std::string(); }
    long Rows(const std::string& where = {}) { return DCount(file, "Serial", "CALIBRATIONS", where); }
    double Slope(long serialNumber, int soil) {
        return DLookUp(file, "Slope", "CALIBRATIONS",
                       "Serial=" + std::to_string(serialNumber) + " AND SoilType=" + std::to_string(soil))
            .Number();
    }
    std::string StandardFactors(const std::string& text) { return program.WriteFile("STDCALS.TXT", text); }

    std::string file;
    CalibrationsLogic logic;
    test::FakeListControl list;
    FakeTextControl waterDrumLabel{TextControlKind::Label, "lbl_WaterDrum"};
    FakeTextControl status{TextControlKind::Label, "lbl_status"};
    test::FakeOptionGroup options{{0, 1, 2}};
    FakeTextControl threshold{TextControlKind::TextBox, "Txt_SNThreshold"};
    FakeTextControl postFile{TextControlKind::TextBox, "txt_File", "PST~Special water drum post file"};
    FakeTextControl databaseFile{TextControlKind::TextBox, "txt_File", "MDB~Calibrations file"};
    FakeTextControl serial{TextControlKind::TextBox, "Txt_Serial"};
    FakeTextControl waterDrum{TextControlKind::TextBox, "Txt_WaterDrum"};
    FakeTextControl counts{TextControlKind::Label, "Lbl_Counts"};
    long currentRow = -1;
    bool enabled[4] = {};
    std::vector<CalibrationsFocus> focus;
    int hidden = 0;
};

TEST_F(CalibrationsWindowTest, ANewSerialNumberAndItsEquations) {
    // Load fills the options, the threshold and the database name; Activate fills the list and the
    // grid. Tests that need just one side call just that one.
    logic.Load();
    logic.Activate();
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(logic.Grid().RowCount(), 0);
    EXPECT_EQ(databaseFile.text, file);
    EXPECT_EQ(threshold.text, "10000");
    EXPECT_TRUE(options.buttons[0].value);

    program.Messages().inputs = {std::string("2207")};
    logic.Cmd_NewSerial_Click();
    EXPECT_EQ(program.Messages().prompts, std::vector<std::string>{"New Serial Number"});
    // "[All]" appears together with the first serial number; an empty table gives an empty list.
    // The new serial is selected and starts with one equation, soil type 1 with slope and
    // intercept 0.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"[All]", "2207"}));
    EXPECT_EQ(list.listIndex, 1);
    EXPECT_EQ(GridRows(), std::vector<std::string>{"2207/1/0/0"});
    EXPECT_TRUE(enabled[static_cast<int>(CalibrationsCommand::NewCalibration)]);

    Equation(2207, 4, 0.003);
    logic.Cmd_NewCalibration_Click();
    // The new equation takes the soil type after the highest in use, not the first gap: with 1 and
    // 4 present it becomes 5, although 2 and 3 are free. The row for 4, inserted behind the
    // window's back, shows up at the same refresh.
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"2207/1/0/0", "2207/4/0.003/0", "2207/5/0/0"}));
    EXPECT_TRUE(logic.AddCalibrationRecord(2207, 3, 0.004, -1));
    EXPECT_FALSE(logic.AddCalibrationRecord(2207, 3, 0.005, -1));
    EXPECT_EQ(LastBox(), "There is already an equation for SN=2207, Equation=3");
    EXPECT_EQ(Rows(), 4);
    EXPECT_FALSE(logic.SettingUp());

    // Editing a cell writes it to the table.
    ASSERT_TRUE(logic.Grid().SetValue(1, 2, Variant("0.0042")));
    EXPECT_DOUBLE_EQ(Slope(2207, 3), 0.0042);
}

TEST_F(CalibrationsWindowTest, WhatIsTypedAsANewSerialNumber) {
    logic.Activate();
    struct Case {
        std::optional<std::string> typed;
        const char* box;  // "" for none
    };
    // Cancel and an empty entry both end quietly. Text that is no number gets its own message,
    // while a number that is fractional, below 1 or above the largest 32-bit signed integer gets
    // the range message; 12.5 is refused, not rounded.
    const Case cases[] = {
        {std::nullopt, ""},
        {std::string(""), ""},
        {std::string("x12"), "Must be a number"},
        {std::string("0"), "Must be a whole number from 1 to 2147483647"},
        {std::string("12.5"), "Must be a whole number from 1 to 2147483647"},
        {std::string("99999999999"), "Must be a whole number from 1 to 2147483647"},
    };
    for (const Case& c : cases) {
        program.Messages().shown.clear();
        program.Messages().inputs = {c.typed};
        logic.Cmd_NewSerial_Click();
        EXPECT_EQ(LastBox(), c.box) << c.typed.value_or("(cancel)");
    }
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(list.items.empty());
}

// The window's prompt and refusals are in the words of the language file,
// around the numbers they show.
TEST_F(CalibrationsWindowTest, ThePromptAndRefusalsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n5048~0~Deja une equation pour SN=\r\n5049~0~Equation\r\n"
                      "5050~0~Un nombre\r\n5051~0~Un entier de 1 a\r\n5054~0~Nouveau numero\r\n");
    logic.Activate();
    // The last case adds this same serial and soil type again, so the equation must be there
    // before the loop starts.
    ASSERT_TRUE(logic.AddCalibrationRecord(2207, 3, 0.004, -1));
    const struct {
        std::optional<std::string> typed;  // nullopt: the equation added again
        const char* said;
    } cases[] = {
        {std::string("x12"), "Un nombre"},
        {std::string("0"), "Un entier de 1 a 2147483647"},
        {std::nullopt, "Deja une equation pour SN=2207, Equation=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        program.Messages().shown.clear();
        program.Messages().prompts.clear();
        if (c.typed) {
            program.Messages().inputs = {c.typed};
            logic.Cmd_NewSerial_Click();
            EXPECT_EQ(program.Messages().prompts, std::vector<std::string>{"Nouveau numero"});
        } else {
            EXPECT_FALSE(logic.AddCalibrationRecord(2207, 3, 0.005, -1));
        }
        EXPECT_EQ(LastBox(), c.said);
    }
}

TEST_F(CalibrationsWindowTest, TheWaterDrumCountAnEquationImplies) {
    struct Case {
        std::vector<std::pair<int, double>> equations;  // soil type, slope
        const char* label;
    };
    // The label is 64.873 divided by the slope: 64.873 / 0.004 = 16,218 and 64.873 / 0.003 =
    // 21,624. Soil type 1 is preferred, since the first case would otherwise give 64,873 from its
    // type 2 slope; type 2 serves when there is no type 1. A slope of 0 gets a text instead of a
    // division.
    const Case cases[] = {
        {{{1, 0.004}, {2, 0.001}}, "WD= 16,218"},
        {{{2, 0.003}}, "WD= 21,624"},
        {{{1, 0}}, "Slope = 0"},
        {{{3, 0.004}}, "No soil type 1 or 2"},
    };
    long serialNumber = 100;
    for (const Case& c : cases) {
        ++serialNumber;
        for (const auto& [soil, slope] : c.equations) Equation(serialNumber, soil, slope);
    }
    logic.Activate();
    // Four serials, 101 to 104, plus "[All]" at index 0. List index i thus belongs to cases[i -
    // 1].
    ASSERT_EQ(list.ListCount(), 5);
    for (int i = 1; i <= 4; ++i) {
        Select(i);
        EXPECT_EQ(waterDrumLabel.text, cases[i - 1].label) << i;
    }
    // "[All]" and "[WaterDrum]" show none.
    Equation(1, 1, 40);
    // The row for serial 1 was inserted directly, so the list has to be reloaded to show it. It
    // sorts first among the serials and is listed as "[WaterDrum]", not as "1".
    logic.LoadListBox();
    EXPECT_EQ(list.items[1].text, "[WaterDrum]");
    for (int i : {0, 1}) {
        Select(i);
        EXPECT_EQ(waterDrumLabel.text, "");
    }
}

TEST_F(CalibrationsWindowTest, DuplicatesAreToldAtEveryRefreshAndListedInTheOrderUsed) {
    Equation(2207, 1, 0.003);
    Equation(2207, 2, 0.004);
    Equation(2207, 1, 0.005);
    Equation(31001, 1, 0.0065);
    logic.Activate();
    // Two rows share serial 2207 and soil type 1, which counts as one duplicate: the extra row is
    // counted, not both. With "[All]" in force after Activate, the whole table is checked.
    EXPECT_EQ(LastBox(), "1 duplicate calibrations\r\n");
    EXPECT_EQ(status.text, "1 duplicate calibrations");
    // Rows sort by serial, then soil type, and duplicates keep the order of entry, so 0.003 stays
    // ahead of 0.005.
    EXPECT_EQ(GridRows(),
              (std::vector<std::string>{"2207/1/0.003/0", "2207/1/0.005/0", "2207/2/0.004/0", "31001/1/0.0065/0"}));
    program.Messages().shown.clear();
    Select(2);
    // A refresh that finds no duplicates shows no box and clears the status. The explicit check
    // below does answer, even when the count is 0.
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(status.text, "");
    logic.Cmd_CheckDuplicates_Click();
    EXPECT_EQ(LastBox(), "0 duplicate calibrations for Serial: 31001");
    Select(1);
    EXPECT_EQ(LastBox(), "1 duplicate calibrations for Serial: 2207\r\n");

    // Deleting the grid's second row leaves the first entered.
    currentRow = 1;
    logic.Cmd_DeleteCalibration_Click();
    EXPECT_NE(LastBox().find("Calibration: Serial: 2207 Equation: 1"), std::string::npos);
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"2207/1/0.003/0", "2207/2/0.004/0"}));
    EXPECT_EQ(status.text, "");
}

TEST_F(CalibrationsWindowTest, DeletingTheLastEquationOfASerialTakesItFromTheList) {
    Equation(2207, 1, 0.003);
    Equation(31001, 1, 0.0065);
    logic.Activate();
    Select(1);
    // No: nothing deleted.
    program.Messages().answers = {vbNo};
    logic.Cmd_DeleteSerial_Click();
    EXPECT_EQ(LastBox(), "You are about to delete: Calibrations (Serial = 2207)\r\n\r\nAre you sure ?");
    EXPECT_EQ(Rows(), 2);
    // The single queued vbNo was used up by the first click. With no answer queued the question is
    // accepted, so this second click deletes.
    logic.Cmd_DeleteSerial_Click();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"[All]", "31001"}));
    // Once the selected serial is gone nothing is selected: the grid is empty and deleting a
    // serial is disabled until another entry is chosen. Serial 31001 has moved up to index 1,
    // which is what the next Select picks.
    EXPECT_EQ(list.listIndex, -1);
    EXPECT_TRUE(GridRows().empty());
    EXPECT_FALSE(enabled[static_cast<int>(CalibrationsCommand::DeleteSerial)]);
    Select(1);
    currentRow = 0;
    logic.Cmd_DeleteCalibration_Click();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(GridRows().empty());
}

TEST_F(CalibrationsWindowTest, CloseSavesTheOptionsAsTyped) {
    SaveSharedSetting("Calibrations", "SNOption", Variant("2"));
    SaveSharedSetting("Calibrations", "SNThreshold", Variant("8000"));
    // The settings are saved first and Initialise comes after, so that both the calculation and
    // the window start from option 2 and threshold 8000.
    Calibrations().Initialise();
    logic.Load();
    EXPECT_TRUE(options.buttons[2].value);
    EXPECT_EQ(threshold.text, "8000");
    options.SetValue(1, true);
    threshold.text = "abc";
    program.Messages().shown.clear();
    logic.Cmd_DoIt_Click(0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(GetSharedSetting("Calibrations", "SNOption", Variant("")), "1");
    // The text is stored exactly as typed even though it is no number. The threshold in use is a
    // separate value, which the failed conversion leaves at 8000.
    EXPECT_EQ(GetSharedSetting("Calibrations", "SNThreshold", Variant("")), "abc");
    EXPECT_EQ(CalibrationsLogic::SNOPtion(), 1);
    // One report; the previous threshold stays in use.
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_EQ(Calibrations().SNThreshold(), 8000);
    // The window shows the text as stored, so a second close keeps it.
    logic.Load();
    EXPECT_EQ(threshold.text, "abc");
}

TEST_F(CalibrationsWindowTest, TheWaterDrumCountFromAPostFile) {
    // Builds a file with a header line whose second field is the serial number, then the filler
    // lines, then the reading line. The logic passes over 16 lines after the header, so the
    // default count puts the reading where it is looked for.
    auto post = [this](const std::string& reading, int skipped = 16) {
        std::string text = "POST,2207,a,b,2,c\r\n";
        for (int i = 0; i < skipped; ++i) text += "x\r\n";
        text += reading;
        program.WriteFile("POST.TXT", text);
        postFile.text = "POST.TXT";
    };
    post("4,12/03/2025,1,1,18000,18004,18011\r\n");
    logic.Cmd_Process_Click();
    EXPECT_EQ(serial.text, "2207");
    // The first four fields of the reading line are not counts; the rest are averaged: (18000 +
    // 18004 + 18011) / 3 = 18005. In the next file the mean of 18000 and 18001 is 18000.5, and the
    // box shows 18000.
    EXPECT_EQ(waterDrum.text, "18005");
    EXPECT_EQ(counts.text, "Number of readings: 3");
    post("4,d,1,1,18000,18001\r\n");
    logic.Cmd_Process_Click();
    EXPECT_EQ(waterDrum.text, "18000");
    EXPECT_EQ(counts.text, "Number of readings: 2");

    // No reading line after the 16 skipped ones: the count stays, the serial
    // is still taken.
    serial.text = "";
    post("", 16);
    logic.Cmd_Process_Click();
    EXPECT_EQ(serial.text, "2207");
    EXPECT_EQ(waterDrum.text, "18000");
    EXPECT_EQ(counts.text, "Number of readings: 2");
    EXPECT_EQ(Boxes(), 0u);

    // An empty file: the standard error report.
    program.WriteFile("POST.TXT", "");
    logic.Cmd_Process_Click();
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_NE(LastBox().find("FCalibrationsProcessStandardCountFile"), std::string::npos);
    EXPECT_EQ(waterDrum.text, "18000");
}

TEST_F(CalibrationsWindowTest, GeneratingEquationsFromStandardFactors) {
    logic.Activate();
    StandardFactors("1,64.873,-2\r\n2,72,-4\r\n");
    serial.text = "2207";
    waterDrum.text = "25000";
    logic.Cmd_Generate_Click(0);
    EXPECT_EQ(LastBox(), "Generate 2 equations for\r\nSerial Number: 2207\r\nWater drum count: 25000");
    // Each slope is the standard factor divided by the water-drum count: 64.873 / 25000 =
    // 0.00259492, stored as 0.00259, and 72 / 25000 = 0.00288. That rounding is why the label
    // shows 25,047 and not 25,000: it is worked back from the stored slope.
    EXPECT_DOUBLE_EQ(Slope(2207, 1), 0.00259);
    EXPECT_DOUBLE_EQ(Slope(2207, 2), 0.00288);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"[All]", "2207"}));
    EXPECT_EQ(waterDrumLabel.text, "WD= 25,047");

    // An existing equation is told, then asked about; No keeps it.
    StandardFactors("1,70,0\r\n");
    program.Messages().shown.clear();
    // One answer for each box in turn: the generation is confirmed, the notice about the existing
    // equation is acknowledged, and its deletion is refused.
    program.Messages().answers = {vbOK, vbOK, vbNo};
    logic.Cmd_Generate_Click(0);
    ASSERT_EQ(Boxes(), 3u);
    EXPECT_EQ(program.Messages().shown[1].text, "Serial Number: 2207 Soil type: 1 already has an equation");
    EXPECT_NE(program.Messages().shown[2].text.find("Calibrations (Serial = 2207) AND (SoilType = 1)"),
              std::string::npos);
    EXPECT_DOUBLE_EQ(Slope(2207, 1), 0.00259);
    // Yes replaces it.
    logic.Cmd_Generate_Click(0);
    EXPECT_DOUBLE_EQ(Slope(2207, 1), 0.0028);
    // The old row is deleted before the new one is added, so replacing leaves one equation and no
    // duplicate. The slope is now 70 / 25000 = 0.0028.
    EXPECT_EQ(Rows("Serial=2207 AND SoilType=1"), 1);

    // Cancel generates nothing.
    serial.text = "4000";
    program.Messages().answers = {vbCancel};
    logic.Cmd_Generate_Click(0);
    EXPECT_EQ(Rows("Serial=4000"), 0);
}

// The count as the window's label writes it, "25,000", is the count typed
// plainly: it was read as 25, and the slopes came out a thousand times too
// steep. A lone comma is a decimal mark, as in the other boxes.
TEST_F(CalibrationsWindowTest, AWaterDrumCountTypedWithSeparatorsGivesItsSlopes) {
    logic.Activate();
    StandardFactors("1,64.873,-2\r\n");
    const struct {
        const char* typed;
        long serialNumber;
        double slope;
    } cases[] = {{"25000", 2207, 0.00259}, {"25,000", 2208, 0.00259}, {"2,5", 2209, 25.9492}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        serial.text = std::to_string(c.serialNumber);
        waterDrum.text = c.typed;
        logic.Cmd_Generate_Click(0);
        EXPECT_DOUBLE_EQ(Slope(c.serialNumber, 1), c.slope);
    }
}

// A factor was taken to single precision through its text: under a decimal
// comma "64,873" read back as 64, and every slope came out short.
TEST_F(CalibrationsWindowTest, GeneratedSlopesAreTheSameUnderADecimalComma) {
    const LocaleProfile before = Locale();
    // Puts the locale back when the test ends, also after a failure, so the decimal comma does not
    // reach later tests.
    const test::LocaleRestored restore(before);
    SetLocale(test::DecimalComma(before, ' '));
    logic.Activate();
    StandardFactors("1,64.873,-2.5\r\n");
    for (const auto& [number, count, slope] : {std::tuple{"2207", "25000", 0.00259}, std::tuple{"1", "", 64.873}}) {
        SCOPED_TRACE(number);
        serial.text = number;
        waterDrum.text = count;
        // The view makes this a comparison of text; two char pointers would be compared by
        // address. Serial 1 goes through the count-ratio generation, which needs no water-drum
        // count and keeps the factor 64.873 as the slope.
        logic.Cmd_Generate_Click(std::string_view(number) == "1" ? 1 : 0);
        EXPECT_DOUBLE_EQ(Slope(std::stol(number), 1), slope);
        EXPECT_DOUBLE_EQ(DLookUp(CalibrationsDatabaseName(), "Intercept", "CALIBRATIONS",
                                 std::string("Serial=") + number + " AND SoilType=1")
                             .Number(),
                         -2.5);
    }
}

TEST_F(CalibrationsWindowTest, TheCountRatioEquationsKeepTheStandardSlopes) {
    // The count is divided by the reading's water-drum count already: the
    // equations of serial 1 divided again would give soil water about
    // 20,000 times too small.
    logic.Activate();
    StandardFactors("1,64.873,-2\r\n");
    logic.Cmd_Generate_Click(1);
    EXPECT_EQ(LastBox(), "Generate 1 equations for\r\nSerial Number: 1");
    EXPECT_DOUBLE_EQ(Slope(1, 1), 64.873);
    EXPECT_TRUE(focus.empty());
    // A count of 20,000 in a drum and 10,000 in the soil: half the standard slope.
    SaveSharedSetting("Calibrations", "SNOption", Variant("1"));
    Calibrations().Initialise();
    Calibrations().SetSoilType(1, 1);
    double value = 10000;
    // The value is passed in as the count and comes back calibrated: 10000 / 20000 * 64.873 - 2 =
    // 30.4365.
    ASSERT_TRUE(Calibrations().CalibratedValue(value, Variant(20000), 1));
    EXPECT_NEAR(value, 64.873 / 2 - 2, 1e-4);
}

TEST_F(CalibrationsWindowTest, AGenerationWithoutWhatItNeedsGeneratesNothing) {
    logic.Activate();
    struct Case {
        const char* name;
        std::string waterDrum, serialText;
        bool factorsFile;
        std::string box;
        std::vector<CalibrationsFocus> focus;
    };
    const Case cases[] = {
        {"no water-drum count", "", "2207", true, "Please type the water drum count", {CalibrationsFocus::WaterDrum}},
        {"a count of 0", "0", "2207", true, "The water drum count must not be 0", {CalibrationsFocus::WaterDrum}},
        {"no serial number",
         "25000",
         "",
         true,
         "Please type the serial number to generate for",
         {CalibrationsFocus::Serial}},
        {"no standard factors file", "25000", "2207", false, "STDCALS.TXT", {}},
        {"a serial that is no number", "25000", "22x", true, "FCalibrationsGenerateEquations", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file may be left from the previous case, so it is removed first and written again
        // only where the case wants it.
        std::filesystem::remove(program.Home() + "STDCALS.TXT");
        if (c.factorsFile) StandardFactors("1,64.873,-2\r\n");
        program.Messages().shown.clear();
        focus.clear();
        waterDrum.text = c.waterDrum;
        serial.text = c.serialText;
        logic.Cmd_Generate_Click(0);
        // Exactly one box means that the refusal is the only message. Where a box on the window is
        // named as missing or zero, the focus goes to it; the file and conversion errors move no
        // focus.
        ASSERT_EQ(Boxes(), 1u);
        EXPECT_NE(LastBox().find(c.box), std::string::npos) << LastBox();
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(Rows(), 0);
    }
}

TEST_F(CalibrationsWindowTest, ImportsShowTheirSerialNumbersAtOnce) {
    logic.Activate();
    std::string cal = "2207\n";
    // The file gives a serial number on a line of its own, then one "slope,intercept" line per
    // equation. Soil types follow from the position, so 16 lines here and 2 for serial 31001 make
    // 18 rows, and no duplicates are reported.
    for (int t = 1; t <= 16; ++t) cal += "0.00" + std::to_string(t) + ",-1\n";
    cal += "31001\n0.0065,-2\n0.0072,-4\n";
    program.WriteFile("TWO.CAL", cal);
    test::ScriptedDialogs dialogs;
    test::DialogAnswer chosen;
    chosen.fileName = program.Home() + "TWO.CAL";
    dialogs.answers.push_back(chosen);
    logic.Cmd_DoIt_Click(1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].control.dialogTitle, "Locate Calibration file");
    EXPECT_EQ(Rows(), 18);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"[All]", "2207", "31001"}));
    EXPECT_EQ(status.text, "");

    // Another database: a file without the table is refused.
    Database db;
    ASSERT_TRUE(CreateDatabaseFile(program.Home() + "EMPTY.MDB", db));
    chosen.fileName = program.Home() + "EMPTY.MDB";
    dialogs.answers.push_back(chosen);
    program.Messages().shown.clear();
    logic.Cmd_DoIt_Click(2);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_NE(LastBox().find("has no table CALIBRATIONS"), std::string::npos);
    // A Jet file of the old program: the database layer's one report.
    program.WriteFile("OLD.MDB", std::string("\0\1\0\0Standard Jet DB", 19) + std::string(2000, '\0'));
    chosen.fileName = program.Home() + "OLD.MDB";
    dialogs.answers.push_back(chosen);
    program.Messages().shown.clear();
    logic.Cmd_DoIt_Click(2);
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_EQ(Rows(), 18);
}

// A database without the table, appended from, is refused in the language
// file's words.
TEST_F(CalibrationsWindowTest, TheRefusalOfAnotherDatabaseReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n5052~0~Le fichier\r\n10755~0~n'a pas de table CALIBRATIONS\r\n");
    ReLoadLanguage({});
    Database db;
    ASSERT_TRUE(CreateDatabaseFile(program.Home() + "EMPTY.MDB", db));
    program.Messages().shown.clear();
    // A negative result marks the refusal, which keeps it apart from a count of 0 or more.
    EXPECT_LT(AppendCalibrationsFrom(program.Home() + "EMPTY.MDB"), 0);
    EXPECT_EQ(LastBox(), "Le fichier " + program.Home() + "EMPTY.MDB n'a pas de table CALIBRATIONS");
}

TEST_F(CalibrationsWindowTest, AnotherCalibrationsDatabaseIsCheckedBeforeItIsUsed) {
    Equation(2207, 1, 0.003);
    logic.Load();
    logic.Activate();
    test::ScriptedDialogs dialogs;
    test::DialogAnswer chosen;
    Database db;
    ASSERT_TRUE(CreateDatabaseFile(program.Home() + "EMPTY.MDB", db));
    chosen.fileName = program.Home() + "EMPTY.MDB";
    dialogs.answers.push_back(chosen);
    logic.Cmd_Browse_Click(1);
    EXPECT_NE(LastBox().find("has no table CALIBRATIONS"), std::string::npos);
    // The refused choice changes neither the box nor the database in use.
    EXPECT_EQ(databaseFile.text, file);
    EXPECT_EQ(CalibrationsLogic::DatabaseName(), file);

    const std::string second = program.Home() + "Cals/SECOND.MDB";
    std::filesystem::create_directories(program.Home() + "Cals");
    ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", second));
    ASSERT_TRUE(
        DoActionQuery("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (5, 1, 0.1, 0)", second));
    chosen.fileName = second;
    dialogs.answers.push_back(chosen);
    logic.Cmd_Browse_Click(1);
    // Kept relative to the program folder.
    EXPECT_EQ(GetLocalSetting("GENERAL", "CalibrationsMDBfile", Variant("")).ToText(), "Cals/SECOND.MDB");
    EXPECT_EQ(Calibrations().DatabaseName(), second);
    // Accepting the file also refreshes the list, which now shows the second database's serial 5
    // and no longer 2207.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"[All]", "5"}));
}

TEST_F(CalibrationsWindowTest, TheTableCheckCreatesANewDatabase) {
    CalibrationsLogic::SetDatabaseName(program.Home() + "NEW.MDB");
    // With 1 the table is just checked: the missing file gives false and a problem text naming it.
    // With 4 the database and table are created, after which the same check succeeds.
    EXPECT_FALSE(CalibrationsLogic::CheckTable(1, 0));
    EXPECT_NE(CalibrationsLogic::LastProblem().find("NEW.MDB"), std::string::npos);
    EXPECT_TRUE(CalibrationsLogic::CheckTable(4, 0));
    EXPECT_TRUE(TableExistInFile("CALIBRATIONS", program.Home() + "NEW.MDB"));
    EXPECT_TRUE(CalibrationsLogic::CheckTable(1, 0));
}

}  // namespace
}  // namespace terva
