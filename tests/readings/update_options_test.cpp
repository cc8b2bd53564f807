// The Update Options window's logic over fake controls: the settings into
// the controls and back, what is enabled, and what is saved.
#include "readings/update_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "base/vb/vb_date.h"
#include "draw/recording_device.h"
#include "options/graph_options.h"
#include "readings/update_settings.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::FakeListControl;
using test::FakeOptionGroup;
using test::FakeTextControl;
using test::FakeTreeControl;

// Stands in for the window by recording what the logic asks of it, keyed by box or by button
// index, so a test reads the result back from the maps. Ticks and enabled states are held apart,
// because a box can be disabled and still be ticked. Tests also write to the maps directly to set
// up a tick before calling the logic.
class FakeView : public IUpdateOptionsView {
public:
    // Uses find because the method is const and operator[] would insert an entry. A box that was
    // never ticked or unticked reads as unticked.
    bool Checked(UpdateCheck box) const override {
        auto it = checked.find(box);
        return it != checked.end() && it->second;
    }
    void SetChecked(UpdateCheck box, bool on) override { checked[box] = on; }
    void EnableCheck(UpdateCheck box, bool on) override { checkEnabled[box] = on; }
    void EnableButton(int index, bool on) override { buttonEnabled[index] = on; }
    void SetButtonCaption(int index, std::string_view caption) override { captions[index] = caption; }
    void EnableAmountBoxes(bool on) override { amountBoxes = on; }
    void Hide() override { hidden = true; }
    void PictureChanged() override { ++pictures; }

    std::map<UpdateCheck, bool> checked;
    std::map<UpdateCheck, bool> checkEnabled;
    std::map<int, bool> buttonEnabled;
    std::map<int, std::string> captions;
    bool amountBoxes = false;
    bool hidden = false;
    int pictures = 0;
};

class UpdateOptionsTest : public test::ProgramTest {
protected:
    // Builds a full set of fake controls and leaves the logic already loaded when the test body
    // starts. The settings object is handed over first, then the controls and the view, and only
    // then is Load called. A test that changes the settings afterwards has to call Controls_Load
    // itself before the controls show the change.
    UpdateOptionsTest() {
        UpdateOptionsControls c;
        c.Opt_WhichSeason = Group(3);
        c.Opt_WhichSite = Group(6);
        c.Opt_RainMethod = Group(4);
        c.Opt_IrrigationMethod = Group(4);
        c.Opt_Method = Group(3);
        c.Opt_ScheduleFrom = Group(3);
        c.opt_GainType = Group(4);
        c.Lst_Seasons = &seasons;
        c.TV_Sites = &sites;
        c.Cmb_Groups = List();
        c.Cmb_Farms = List();
        c.Cmb_Crops = List();
        c.Cmb_IrrigDWU = List();
        c.Cmb_EffectiveDWU = List();
        c.Cmb_DWULimitFormula = {List(), List()};
        c.lbl_CurrentSeason = Text(TextControlKind::Label);
        c.Txt_EffectiveFormula = {Text(), Text()};
        c.txt_MultipleUpdates = Text();
        c.Lbl_EffectiveDWU = Text(TextControlKind::Label);
        c.Lbl_CalculatedGain = {Text(TextControlKind::Label), Text(TextControlKind::Label)};
        c.Lbl_IrrigDWU = Text(TextControlKind::Label);
        c.Lbl_ProbeDWU = Text(TextControlKind::Label);
        c.Lbl_DWULimit = {Text(TextControlKind::Label), Text(TextControlKind::Label)};
        c.txt_EstimatedDWU = Text();
        c.Txt_EffectiveAMT = Text();
        c.txt_DeliveredAMT = Text();
        c.Lbl_EffectiveStatus = Text(TextControlKind::Label);
        c.Lbl_DeliveredStatus = Text(TextControlKind::Label);
        c.Txt_SeasonDate = {Text(), Text()};
        c.Pic_Demo = &picture;
        // Keeps the same pointers that go to the logic, so a test that sets a text or an option
        // here changes the very control the logic reads.
        controls = c;
        logic.UseSettings(settings);
        logic.Bind(c, view);
        logic.Load();
    }
    // Makes a group whose indexes run from 0 to count - 1, so Group(3) holds 0, 1 and 2. The
    // vector owns the fake and the caller gets a plain pointer. That pointer stays valid as more
    // groups are added, because a growing vector moves the unique_ptr and not the object behind
    // it.
    IOptionGroup* Group(int count) {
        std::vector<int> indexes;
        for (int i = 0; i < count; ++i) indexes.push_back(i);
        groups.push_back(std::make_unique<FakeOptionGroup>(indexes));
        return groups.back().get();
    }
    FakeListControl* List() {
        lists.push_back(std::make_unique<FakeListControl>(ListKind::ComboBox));
        return lists.back().get();
    }
    ITextControl* Text(TextControlKind kind = TextControlKind::TextBox) {
        texts.push_back(std::make_unique<FakeTextControl>(kind));
        return texts.back().get();
    }

    CUpdateSettings settings;
    FakeView view;
    FakeListControl seasons;
    FakeTreeControl sites;
    draw::RecordingSurface picture{"Pic_Demo", 400, 300};
    std::vector<std::unique_ptr<FakeOptionGroup>> groups;
    std::vector<std::unique_ptr<FakeListControl>> lists;
    std::vector<std::unique_ptr<FakeTextControl>> texts;
    UpdateOptionsControls controls;
    // Declared last, so it is destroyed first, while the settings, the view and the fakes it was
    // given still exist. Keep it below them.
    UpdateOptionsLogic logic;
};

// Goes round both ways: Controls_Load carries the settings to the controls, and SetUpdateGlobals
// carries the controls back to the settings.
TEST_F(UpdateOptionsTest, SettingsReachTheControlsAndComeBack) {
    settings.SetEffectiveMethod(0, 2);
    settings.SetEffectiveFormula(1, "IRRIGATION * 0.9");
    settings.SetPDWUMethod(2);
    settings.SetChopToFull(0);
    settings.SetMultipleUpdates(3);
    logic.Controls_Load();
    EXPECT_EQ(Option_Value(*controls.Opt_RainMethod), 2);
    EXPECT_EQ(controls.Txt_EffectiveFormula[1]->Text(), "IRRIGATION * 0.9");
    EXPECT_EQ(controls.txt_MultipleUpdates->Text(), "3");
    EXPECT_FALSE(view.Checked(UpdateCheck::ChopToFull));

    // The setting holds 2 at this point, so reading 1 afterwards shows that SetUpdateGlobals took
    // the value from the option group.
    Set_Option(*controls.Opt_Method, Variant(1.0));
    controls.Txt_EffectiveFormula[0]->SetText("RAIN - 2");
    // A count that is no number gives 0, which the settings hold as one pass.
    controls.txt_MultipleUpdates->SetText("abc");
    logic.SetUpdateGlobals();
    EXPECT_EQ(settings.PDWUMethod(), 1);
    EXPECT_EQ(settings.EffectiveFormula(0), "RAIN - 2");
    EXPECT_EQ(settings.MultipleUpdates(), 1);
}

TEST_F(UpdateOptionsTest, NoMethodUnticksAndDisablesItsRecalculation) {
    // Both boxes start ticked, so the two methods can be told apart: method 0 for rain must remove
    // its tick and disable the box, while method 1 for irrigation must leave its tick and keep the
    // box enabled.
    view.checked[UpdateCheck::ReCalculateRain] = true;
    view.checked[UpdateCheck::ReCalculateIrrigation] = true;
    Set_Option(*controls.Opt_RainMethod, Variant(0.0));
    Set_Option(*controls.Opt_IrrigationMethod, Variant(1.0));
    logic.Controls_Enable();
    EXPECT_FALSE(view.Checked(UpdateCheck::ReCalculateRain));
    EXPECT_FALSE(view.checkEnabled[UpdateCheck::ReCalculateRain]);
    EXPECT_TRUE(view.Checked(UpdateCheck::ReCalculateIrrigation));
    EXPECT_TRUE(view.checkEnabled[UpdateCheck::ReCalculateIrrigation]);
    EXPECT_TRUE(view.buttonEnabled[0]);
    EXPECT_EQ(view.captions[2], "&Season");
}

TEST_F(UpdateOptionsTest, WholeSeasonSchedulingEnablesItsFollowers) {
    // Box 0 leads: while it is unticked, both box 1 and SaveAllocation are disabled. Box 1 starts
    // ticked to show that disabling does not clear it.
    view.checked[UpdateCheck::WholeSeasonScheduling1] = true;
    view.checked[UpdateCheck::WholeSeasonScheduling0] = false;
    logic.Chk_WholeSeasonScheduling_Click();
    EXPECT_FALSE(view.checkEnabled[UpdateCheck::WholeSeasonScheduling1]);
    EXPECT_FALSE(view.checkEnabled[UpdateCheck::SaveAllocation]);
    // Disabled, the tick stays.
    EXPECT_TRUE(view.Checked(UpdateCheck::WholeSeasonScheduling1));
}

// The defaults' question and box are in the words of the language file.
TEST_F(UpdateOptionsTest, TheDefaultsQuestionAndBoxReadTheLanguageFile) {
    // Makes the folder of the shared INI file. A folder that is already there is left as it is.
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    // After the header line each entry is a number, a middle field and the text, parted by "~".
    // Entry 31025 gives the question and 31026 the box shown once the defaults are set. The " ?"
    // at the end of the expected question is not in the file, so the program adds it.
    program.WriteFile("ENG.LNG",
                      "header~\r\n31025~0~Tout remettre par defaut\r\n31026~0~Valeurs par defaut remises\r\n");
    logic.Controls_Load();
    const test::SaysCase cases[] = {
        {"the question",
         [&] {
             // With the answer No the question is the last box shown. With Yes another box follows
             // it, which is why the check looks at the last box in both cases.
             program.Messages().answers = {vbNo};
             logic.Cmd_DoIt_Click(4);
         },
         "Tout remettre par defaut ?"},
        {"the defaults set",
         [&] {
             program.Messages().answers = {vbYes};
             logic.Cmd_DoIt_Click(4);
         },
         "Valeurs par defaut remises"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

TEST_F(UpdateOptionsTest, CloseSavesTheSeasonEndDateToo) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    logic.Controls_Load();
    const double end = DateSerial(2024, 4, 30);
    controls.Txt_SeasonDate[1]->SetText("30/04/2024");
    // Typing is played as the window would report it: the text is set, then Change, then
    // LostFocus, all for box 1, the end date.
    logic.Txt_SeasonDate_Change(1);
    logic.Txt_SeasonDate_LostFocus(1);
    logic.Cmd_DoIt_Click(0);
    EXPECT_TRUE(view.hidden);
    EXPECT_DOUBLE_EQ(settings.SeasonEndDate(), end) << controls.Txt_SeasonDate[1]->Text();
    // A fresh object can only get the date from the stored settings, so this proves that Close
    // wrote it and did not merely keep it in memory.
    CUpdateSettings reread;
    reread.LoadUpdateSettings();
    EXPECT_DOUBLE_EQ(reread.SeasonEndDate(), end);
}

// Dates shown and left alone are saved as they were, not as 0.
TEST_F(UpdateOptionsTest, CloseKeepsSeasonDatesNobodyTyped) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    const double start = DateSerial(2024, 9, 1);
    const double end = DateSerial(2025, 4, 30);
    settings.SetSeasonStartDate(start);
    settings.SetSeasonEndDate(end);
    logic.Controls_Load();
    // Neither Change nor LostFocus has been called, so the date boxes hold only what Controls_Load
    // put there when button 0 closes the window.
    logic.Cmd_DoIt_Click(0);
    EXPECT_DOUBLE_EQ(settings.SeasonStartDate(), start);
    EXPECT_DOUBLE_EQ(settings.SeasonEndDate(), end);
}

TEST_F(UpdateOptionsTest, ATypedDeliveredAmountRunsTheDemonstration) {
    // With rain method 1 the typed 40 comes out as an effective gain of 40. The two status labels
    // tell which amount the user entered and which one was worked out from it.
    Set_Option(*controls.Opt_RainMethod, Variant(1.0));
    controls.txt_DeliveredAMT->SetText("40");
    logic.Txt_DeliveredAMT_Change();
    logic.Txt_DeliveredAMT_LostFocus();
    EXPECT_FLOAT_EQ(logic.Demo().EffectiveGain(), 40);
    EXPECT_EQ(controls.Lbl_EffectiveStatus->Text(), "calculated");
    EXPECT_EQ(controls.Lbl_DeliveredStatus->Text(), "user entry");
    EXPECT_GT(view.pictures, 0);
    // The drawing is checked through the recorded text, not through pixels. The search text has an
    // opening quote but no closing one, so the label must start with "Full=270" and may go on
    // after it.
    EXPECT_NE(picture.Recorder().Text().find("\"Full=270"), std::string::npos);
    EXPECT_EQ(logic.Demo().DragCode(), DragNone);
}

}  // namespace
}  // namespace terva
