/*
 * Drives FarmsWindowLogic without a real window. The fixture hands it fake text controls,
 * recording lists and view callbacks that set flags; the tests then type, click rows and run
 * commands by index as the window's events would. The edit mode, the controls, the message boxes
 * and the rows stored in FARMS.MDB show the outcome. Rows are added by SQL before Activate, which
 * fills the list from the table. Of the command indexes, 6 starts a new farm, 7 deletes, 8 saves,
 * 9 cancels, 11 changes the sort order and 12 makes a password.
 */
#include "editors/farms/farms_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "db/table_procedures.h"
#include "editor_fixture.h"
#include "editors/farms/frm_farms.h"
#include "options/system_options.h"
#include "support/scripted_dialogs.h"

namespace terva {
namespace {

class FarmsWindowTest : public test::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The setting names the file, so it must be stored before CheckFarmsTable makes the table.
        SaveLocalSetting("GENERAL", "FarmFile", Variant("FARMS.MDB"));
        EXPECT_TRUE(Farms().CheckFarmsTable(4, 0)) << Farms().LastError();
        Farms().CloseFarmsRecordset();
        // Farms() is shared by the tests of a run, so the current farm is reset here; otherwise
        // one left by an earlier test could show in this one.
        Farms().SetCurrent(-1);
        Farms().FindFarm(0);
        for (int i = 0; i < kFarmBoxes; ++i) {
            // The fixture owns the boxes; controls holds bare pointers to them. The pointers and
            // callbacks are filled in before the logic is built from them.
            box[i] = std::make_unique<test::FakeTextControl>();
            controls.farm[i] = box[i].get();
        }
        controls.list = &list;
        controls.id = &id;
        controls.graphReport = &graphReport;
        controls.regionID = &regionID;
        controls.editStatus = &editStatus;
        controls.status = &status;
        view.enableBoxes = [this](bool on) { enabled = on; };
        view.hide = [this] { hidden = true; };
        logic = std::make_unique<FarmsWindowLogic>(controls, view);
        logic->Load();
    }
    // The values are ID, FarmNumber and FarmName, in that order. The return type is void because
    // ASSERT_TRUE returns from the function on failure. A failure here does not end the calling
    // test by itself.
    void AddFarm(const std::string& values) {
        ASSERT_TRUE(
            DoActionQuery("INSERT INTO FARMS (ID, FarmNumber, FarmName) VALUES (" + values + ")", Path("FARMS.MDB")));
    }
    // The text goes in before FarmChange is called, so the handler finds the new text in the box.
    void Type(int i, const std::string& text) {
        box[i]->SetText(text);
        logic->FarmChange(i);
    }
    void Click(int row) {
        list.SetListIndex(row);
        logic->ListClick();
    }
    // Reads the file by SQL, so it shows what was saved and not what the logic or its boxes hold.
    std::vector<std::string> Stored(const std::string& sql) { return Rows(Path("FARMS.MDB"), sql); }

    std::unique_ptr<test::FakeTextControl> box[kFarmBoxes];
    test::RecordingList list{ListKind::ListBox};
    test::RecordingList graphReport{ListKind::ComboBox, 2};
    test::FakeTextControl id, regionID, editStatus, status;
    FarmsControls controls;
    FarmsView view;
    bool enabled = true;
    bool hidden = false;
    // Declared last and so destroyed first, while the controls and flags it was given still exist.
    std::unique_ptr<FarmsWindowLogic> logic;
};

TEST_F(FarmsWindowTest, AnEmptyTableStartsANewGrowerAndItsNumberBecomesItsID) {
    logic->Activate();
    EXPECT_EQ(logic->EditMode(), kFarmNew);
    EXPECT_EQ(box[kFarmBoxName]->Text(), "New Grower");
    EXPECT_EQ(box[kFarmBoxNumber]->Text(), "1");
    EXPECT_EQ(editStatus.Text(), "New");
    // With a new farm open, save and cancel are on, while 0, new and delete are off.
    for (int i : {0, 6, 7, 8, 9}) EXPECT_EQ(logic->CommandEnabled(i), i == 8 || i == 9) << i;
    EXPECT_EQ(program.Messages().shown.size(), 1u);

    Type(kFarmBoxNumber, "7");
    Type(kFarmBoxName, "Hillside Berries");
    // Coordinates are read as far as they are a number: "abc" is stored as 0 and "147.25xyz" as
    // 147.25.
    Type(kFarmBoxLatitude, "abc");
    Type(kFarmBoxLongitude, "147.25xyz");
    logic->DoCommand(8);
    EXPECT_EQ(logic->EditMode(), kFarmViewing);
    EXPECT_EQ(id.Text(), "7");
    EXPECT_EQ(list.Texts(), std::vector<std::string>{"7\tHillside Berries"});
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(Stored("SELECT ID, FarmNumber, FarmName, FLatitude, FLongitude FROM FARMS"),
              std::vector<std::string>{"7:7:Hillside Berries:0:147.25"});
}

TEST_F(FarmsWindowTest, AListClickWhileEditingSavesWithoutAsking) {
    AddFarm("3, 3, 'Hillside Berries'");
    AddFarm("4, 4, 'Valley Vines'");
    logic->Activate();
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"3\tHillside Berries", "4\tValley Vines"}));
    EXPECT_EQ(box[kFarmBoxName]->Text(), "Hillside Berries");
    Type(kFarmBoxName, "Hillside Fruit");
    // The list row follows the typing at once, before anything is saved.
    EXPECT_EQ(list.List(0), "3\tHillside Fruit");
    // 1 << 20 is 1048576 characters; the Len(Comment) below shows that the comment is stored
    // uncut.
    Type(2, std::string(1 << 20, 'c'));
    Click(1);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(box[kFarmBoxName]->Text(), "Valley Vines");
    EXPECT_EQ(logic->EditMode(), kFarmViewing);
    EXPECT_EQ(Stored("SELECT FarmName, Len(Comment) FROM FARMS WHERE ID = 3"),
              std::vector<std::string>{"Hillside Fruit:1048576"});
}

// A new farm whose number is another farm's ID, and a click on another farm:
// No creates nothing and the clicked farm shows; Cancel keeps the new farm
// to be mended; Yes stores it under the next free ID and shows it.
TEST_F(FarmsWindowTest, TheQuestionAboutATakenFarmIDDecidesWhetherTheNewFarmStays) {
    struct Case {
        const char* what;
        int answer;
        int mode;
        const char* shown;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"No", vbNo, kFarmViewing, "Hillside Berries", {"3:Hillside Berries"}},
        {"Cancel", vbCancel, kFarmNew, "Second Hillside", {"3:Hillside Berries"}},
        {"Yes", vbYes, kFarmViewing, "Second Hillside", {"3:Hillside Berries", "501:Second Hillside"}},
    };
    AddFarm("3, 3, 'Hillside Berries'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one table, so a farm stored by an earlier round is removed and each
        // round starts with farm 3 alone. The delete goes past Farms(), hence the closed recordset
        // and the new Activate.
        ASSERT_TRUE(DoActionQuery("DELETE FROM FARMS WHERE ID <> 3", Path("FARMS.MDB")));
        Farms().CloseFarmsRecordset();
        logic->Activate();
        logic->DoCommand(6);
        Type(kFarmBoxNumber, "3");
        Type(kFarmBoxName, "Second Hillside");
        program.Messages().shown.clear();
        program.Messages().answers = {c.answer};
        // The click is what sets off the save of the unsaved farm. Its number 3 is a taken ID, so
        // the question comes up, and the answer decides whether the click goes through.
        Click(0);
        EXPECT_TRUE(program.Shown("Already have Farm= 3"));
        EXPECT_EQ(logic->EditMode(), c.mode);
        EXPECT_EQ(box[kFarmBoxName]->Text(), c.shown);
        EXPECT_EQ(Stored("SELECT ID, FarmName FROM FARMS ORDER BY ID"), c.stored);
        if (c.answer == vbCancel) {
            // After Cancel the new farm is still unsaved and has no row, so the list must not show
            // the clicked farm as chosen.
            EXPECT_EQ(list.ListIndex(), -1) << "no farm of the list is chosen";
        }
    }
}

// An emptied box is a field with no value, as one never filled in is.
TEST_F(FarmsWindowTest, AnEmptiedBoxLeavesItsFieldWithoutAValue) {
    AddFarm("3, 3, 'Hillside Berries'");
    ASSERT_TRUE(DoActionQuery("UPDATE FARMS SET town = 'Bega', Email = 'a@b.test' WHERE ID = 3", Path("FARMS.MDB")));
    logic->Activate();
    ASSERT_EQ(box[5]->Text(), "Bega");
    // Box 5 is the town and box 13 the e-mail. Both had a text, so a save that skipped empty boxes
    // would leave the old values, and one that stored an empty text would fail IsNull.
    Type(5, "");
    Type(13, "");
    logic->DoCommand(8);
    EXPECT_EQ(logic->EditMode(), kFarmViewing);
    for (const char* field : {"town", "Email"}) {
        EXPECT_TRUE(DLookUp(Path("FARMS.MDB"), field, "FARMS", "ID=3").IsNull()) << field;
    }
    EXPECT_EQ(Stored("SELECT FarmName FROM FARMS WHERE ID = 3"), std::vector<std::string>{"Hillside Berries"});
}

TEST_F(FarmsWindowTest, SortFourTimesComesBackToTheFirstOrder) {
    AddFarm("3, 9, 'Apple Farm'");
    AddFarm("4, 1, 'Zebra Farm'");
    logic->Activate();
    // The first order is by name. Each sort command moves one step on: name descending, number,
    // number descending, and name again. The ID comes last to settle ties. With Apple numbered 9
    // and Zebra 1, the first row runs Zebra, Zebra, Apple, Apple.
    const std::vector<std::string> orders = {"FARMS.FARMNAME DESC, FARMS.ID", "FARMS.FARMNUMBER, FARMS.ID",
                                             "FARMS.FARMNUMBER DESC, FARMS.ID", "FARMS.FARMNAME, FARMS.ID"};
    const std::vector<std::string> firsts = {"1\tZebra Farm", "1\tZebra Farm", "9\tApple Farm", "9\tApple Farm"};
    for (std::size_t k = 0; k < orders.size(); ++k) {
        logic->DoCommand(11);
        EXPECT_EQ(status.Text(), orders[k]);
        EXPECT_EQ(list.List(0), firsts[k]) << k;
        // Apple changes its row as the order turns, so the selection has to follow the farm and
        // not the index.
        EXPECT_EQ(list.List(list.ListIndex()), "9\tApple Farm") << "the shown farm stays selected";
    }
}

TEST_F(FarmsWindowTest, DeletingTheOnlyFarmLeavesNoFarmAndAUsedFarmStays) {
    AddFarm("3, 3, 'Hillside Berries'");
    AddFarm("4, 4, 'Valley Vines'");
    const std::string season = Path("S1.MDB");
    ASSERT_TRUE(CheckTableAndDatabase("SITES", "SITES2.DEF", season));
    ASSERT_TRUE(DoActionQuery("INSERT INTO SITES (SITE, NAME, FARM) VALUES (1, 'North', 3)", season));
    SetSeasonFile(season);
    logic->Activate();
    // Farm 3 is shown and site 1 names it as its grower, so the delete is refused with a box and
    // both rows stay.
    logic->DoCommand(7);
    EXPECT_TRUE(program.Shown("Hillside Berries is the grower of 1 site(s) of this season"));
    EXPECT_EQ(list.ListCount(), 2);

    Click(1);
    logic->DoCommand(7);
    // Farm 4 has no sites and went at the first try. Farm 3 can go only once no site names it.
    ASSERT_TRUE(DoActionQuery("DELETE FROM SITES", season));
    logic->DoCommand(7);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(logic->EditMode(), kFarmNone);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(box[kFarmBoxName]->Text(), "");
    // Without a farm, starting a new one is the only one of these commands left on, and it turns
    // the boxes on again.
    for (int i : {0, 6, 7, 8}) EXPECT_EQ(logic->CommandEnabled(i), i == 6) << i;
    logic->DoCommand(6);
    EXPECT_TRUE(enabled);
}

// The window's boxes are in the words of the language file, around the
// names and numbers they show.
TEST_F(FarmsWindowTest, TheBoxesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n19038~0~Pas de meteo\r\n"
                      "19039~0~Pas de carte\r\n19040~0~cultive\r\n19041~0~sites : changez-les\r\n");
    AddFarm("3, 3, 'Hillside Berries'");
    AddFarm("4, 4, 'Valley Vines'");
    const std::string season = Path("S1.MDB");
    ASSERT_TRUE(CheckTableAndDatabase("SITES", "SITES2.DEF", season));
    ASSERT_TRUE(DoActionQuery("INSERT INTO SITES (SITE, NAME, FARM) VALUES (1, 'North', 3)", season));
    SetSeasonFile(season);
    logic->Activate();
    // The number of sites stands between the texts of 19040 and 19041, and the grower's name
    // before them: "Hillside Berries", "cultive", 1, "sites : changez-les".
    const test::SaysCase cases[] = {
        {"a used grower deleted", [&] { logic->DoCommand(7); }, "Hillside Berries cultive 1 sites : changez-les"},
        {"no forecast window",
         [&] {
             // The hooks are shared, so the window opener is taken out for this one call and put
             // back, or later tests would run without it.
             const auto kept = std::exchange(FarmsWindowHooksOf().editLocation, nullptr);
             logic->EditLocation();
             FarmsWindowHooksOf().editLocation = kept;
         },
         "Pas de meteo"},
        {"no map window",
         [&] {
             const auto kept = std::exchange(FarmsWindowHooksOf().showGps, nullptr);
             logic->Gps();
             FarmsWindowHooksOf().showGps = kept;
         },
         "Pas de carte"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

// The users file parts its fields by "~" and "," and its farms by line breaks, so a value holding
// one of them is refused when the record is saved. The edit mode stays kFarmEdited, and the text
// can be mended.
TEST_F(FarmsWindowTest, WebLoginValuesTheUsersFileCannotHoldAreRefused) {
    AddFarm("3, 3, 'Hillside Berries'");
    logic->Activate();
    struct Case {
        int box;
        const char* text;
    } const cases[] = {{kFarmBoxUserName, "grower,3"},
                       {kFarmBoxPassword, "pa~ss"},
                       {kFarmBoxFolder, "g3\r\nx"},
                       {kFarmBoxOwner, "Smith, A"}};
    for (const Case& c : cases) {
        program.Messages().shown.clear();
        Type(c.box, c.text);
        EXPECT_FALSE(logic->SaveRecord()) << c.text;
        EXPECT_TRUE(program.Shown("may not hold")) << c.text;
        EXPECT_EQ(logic->EditMode(), kFarmEdited);
        // The box is put right before the next case; left as it was, it would go on blocking the
        // save and hide what the next box does.
        Type(c.box, "ok");
    }
    EXPECT_TRUE(logic->SaveRecord());

    logic->DoCommand(12);
    const std::string password = box[kFarmBoxPassword]->Text();
    EXPECT_EQ(password.size(), static_cast<std::size_t>(FarmsWindowLogic::kPasswordLength));
    EXPECT_EQ(password.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    // The made password counts as an edit like a typed one and still has to be saved.
    EXPECT_EQ(logic->EditMode(), kFarmEdited);
    // Twelve capitals allow about 9.5e16 strings, so with evenly drawn letters two equal results
    // in a row are practically ruled out.
    EXPECT_NE(FarmsWindowLogic::RandomCapitals(12), FarmsWindowLogic::RandomCapitals(12));
}

TEST_F(FarmsWindowTest, CancelOfANewFarmReturnsToTheFarmShownBefore) {
    AddFarm("3, 3, 'Hillside Berries'");
    // Add mode is a request left in Farms() before the window opens. Activate starts a new farm
    // because of it and clears it, so the next Activate does not start another.
    Farms().SetAddMode(true);
    logic->Activate();
    EXPECT_EQ(logic->EditMode(), kFarmNew);
    EXPECT_FALSE(Farms().AddMode());
    // The first farm number no farm has.
    EXPECT_EQ(box[kFarmBoxNumber]->Text(), "1");
    logic->DoCommand(9);
    // No farm was shown before this new one, so Cancel returns to none, although the table holds
    // farm 3. After the click has shown that farm, Cancel returns to it.
    EXPECT_EQ(logic->EditMode(), kFarmNone);
    Click(0);
    logic->DoCommand(6);
    logic->DoCommand(9);
    EXPECT_EQ(logic->EditMode(), kFarmViewing);
    EXPECT_EQ(box[kFarmBoxName]->Text(), "Hillside Berries");
}

}  // namespace
}  // namespace terva
