/*
 * Works the crops window through its numbered commands and box handlers, and compares what the
 * fakes show, the edit mode and what the files hold afterwards. A crop is viewed, edited or new; a
 * save or a cancel brings the window back to viewing, and leaving an edited crop tries to save it
 * first. The later tests turn sites into crops and copy crops to sites, which needs a season start
 * if dates are to move, then a choice of sites, and writes site by site. Steps within a test build
 * on the mode left by the one before.
 */
#include "editors/crops/crops_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>

#include "base/dates/date_helpers.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "crops_window_fixture.h"
#include "db/packed_fields.h"
#include "db/quillon.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "runtime/controls/list_routines.h"
#include "runtime/system/run_hold.h"
#include "seasons/sites/sites.h"

namespace terva {
namespace {

using test::CropsWindowTest;

// Moves the shared recordset to the crop and leaves it there, so a test can go on reading other
// fields of the same crop from Crops(). A crop that is missing fails the check, but the read still
// takes place.
std::string Stored(const std::string& field, long cropID) {
    EXPECT_TRUE(Crops().FindRID(cropID));
    return Crops().GetFieldS(field);
}

TEST_F(CropsWindowTest, AnEmptyTableStartsTheFirstCropFromDefaultsAndSavingStoresIt) {
    Start();
    logic->Activate();
    EXPECT_TRUE(program.Shown("No crops - creating a new crop"));
    EXPECT_EQ(logic->EditMode(), kCropNew);
    EXPECT_EQ(crop[kCropBoxName]->Text(), "New Crop");
    EXPECT_EQ(editStatus.Text(), "New crop");
    // Zone boxes 1 to 3 hold the tops and 4 to 6 the bottoms. Box 1 with box 4 is 0-70, box 2 with
    // box 5 is 25-70 and box 3 with box 6 is 0-130, which is how they are stored below.
    const std::string zones[] = {"0", "25", "0", "70", "70", "130"};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(logic->ZoneValue(k).Value().ToText(), zones[k - 1]) << k;
    for (int k = 1; k <= 8; ++k) {
        // Eight depths are filled in, from 20 to 90 in steps of 10, and the ninth stays Null.
        EXPECT_EQ(logic->DepthValue(k).ValueD(), 10.0 + 10 * k) << k;
        EXPECT_EQ(horizon[k]->Text(), "1");
    }
    EXPECT_TRUE(logic->DepthValue(9).Value().IsNull());
    EXPECT_EQ(keyName[1]->Text(), "Key1");
    EXPECT_EQ(keyName[2]->Text(), "Key2");
    EXPECT_EQ(crop[28]->Text(), "Planting date");
    // The labels of the six critical dates are not in one run of boxes: the fifth and sixth are at
    // 36 and 37.
    const int labels[] = {29, 30, 31, 32, 36, 37};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(crop[labels[k]]->Text(), "Critical date " + std::to_string(k + 1));
    EXPECT_EQ(crop[14]->Text(), "FULL");
    EXPECT_EQ(crop[15]->Text(), "REFILL");
    // Empty value boxes stay empty: only a 0 takes a default.
    EXPECT_EQ(crop[19]->Text(), "");
    // A new crop can be saved, dropped or started again, but with no stored crop behind it there
    // is nothing to delete, and the window cannot be closed by its button.
    for (int i : {0, 6, 7, 8, 9}) EXPECT_EQ(logic->CommandEnabled(i), i == 6 || i == 8 || i == 9) << i;

    // Commands go by button number: in these tests 0 closes, 2 checks the table, 3 copies to
    // sites, 4 clears the copies, 5 imports, 6 starts a new crop, 7 deletes, 8 saves and 9
    // cancels.
    logic->DoCommand(8);
    EXPECT_EQ(logic->EditMode(), kCropViewing);
    EXPECT_EQ(cropID.Text(), "1");
    EXPECT_EQ(Names(), std::vector<std::string>{"New Crop"});
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(Stored("Zones", 1), "0-70~25-70~0-130");
    EXPECT_EQ(Stored("Date3Text", 1), "Critical date 3");
    EXPECT_EQ(count.Text(), "1");
}

TEST_F(CropsWindowTest, NewKeepsTheShownCropAndCancelGoesBackOrReloads) {
    AddCrop("1, 'Apples', 2.5, '0-40~0-80~40-90', 'GGGGHGG'", "CropID, CropName, Area, Zones, CopyOptions");
    AddCrop("2, 'Grapes', 7, '0-30~0-60~0-90', NULL", "CropID, CropName, Area, Zones, CopyOptions");
    Start();
    logic->Activate();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Apples", "Grapes"}));
    EXPECT_EQ(crop[kCropBoxName]->Text(), "Apples");
    EXPECT_TRUE(logic->CopyBox(5));

    // New takes the shown crop as its pattern: area, zones and copy boxes stay, while the name and
    // the ID are reset. The list has no selection meanwhile, because the new crop has no entry
    // yet.
    logic->DoCommand(6);
    EXPECT_FALSE(program.Shown("No crops"));
    EXPECT_EQ(crop[kCropBoxName]->Text(), "New Crop");
    EXPECT_EQ(cropID.Text(), "");
    EXPECT_EQ(logic->CropValue(kCropBoxArea).ValueD(), 2.5);
    EXPECT_EQ(logic->ZoneValue(6).ValueD(), 90);
    EXPECT_TRUE(logic->CopyBox(5));
    EXPECT_EQ(list.ListIndex(), -1);

    // Cancelling a new crop goes back to the crop that was shown before it, and its list entry is
    // selected again.
    logic->DoCommand(9);
    EXPECT_EQ(logic->EditMode(), kCropViewing);
    EXPECT_EQ(crop[kCropBoxName]->Text(), "Apples");
    EXPECT_EQ(list.ListIndex(), 0);

    // An edit dropped by Cancel: the stored crop comes back; the typed name
    // had renamed the list entry at once.
    Type(kCropBoxName, "Apples 'Gala' \"new\"");
    EXPECT_EQ(list.List(0), "Apples 'Gala' \"new\"");
    EXPECT_EQ(logic->EditMode(), kCropEdited);
    logic->DoCommand(9);
    EXPECT_EQ(crop[kCropBoxName]->Text(), "Apples");

    // Saved, quotes and all.
    Type(kCropBoxName, "Apples 'Gala' \"new\"");
    // The name holds both kinds of quote, so the save works only if neither ends the text early in
    // a statement.
    logic->DoCommand(8);
    EXPECT_EQ(Stored("CropName", 1), "Apples 'Gala' \"new\"");
}

TEST_F(CropsWindowTest, CopyBoxesAreStoredAsFlagsAndMasks) {
    AddCrop("1, 'Apples'");
    Start();
    logic->Activate();
    logic->CopyOptionClick(5, true);
    logic->CopyOptionClick(6, true);
    logic->CopyOptionClick(6, false);
    // Box n of a mask is bit n - 1. Depth 2 gives code 2 at position 40. Depth 12 is bit 11, which
    // falls in the high byte as code 8 at position 41. Keydata 3 gives code 4 at position 42.
    logic->CopyDepthClick(2, true);
    logic->CopyDepthClick(12, true);
    logic->CopyKeydataClick(3, true);
    EXPECT_EQ(logic->EditMode(), kCropEdited);
    logic->DoCommand(8);

    ASSERT_TRUE(Crops().FindRID(1));
    const std::string stored = PackedTextFromField(Crops().GetField("CopyOptions"));
    ASSERT_GE(stored.size(), 46u);
    struct Case {
        int position;
        int code;
    } const cases[] = {{5, 'H'}, {6, 'G'}, {1, 'G'}, {40, 2}, {41, 8}, {42, 4}, {43, 0}, {44, 'G'}};
    // The cast is needed because char may be signed, and a mask code above 127 would then compare
    // as negative.
    for (const Case& c : cases) EXPECT_EQ(static_cast<unsigned char>(stored[c.position - 1]), c.code) << c.position;

    // Loaded again, the boxes show the same.
    Click("Apples");
    EXPECT_TRUE(logic->CopyDepth(2) && logic->CopyDepth(12) && logic->CopyKeydata(3));
    EXPECT_FALSE(logic->CopyDepth(1) || logic->CopyKeydata(2) || logic->CopyBox(6));
}

TEST_F(CropsWindowTest, AShortStoredCopyTextTicksNoDepthOrKeydataBox) {
    AddCrop("1, 'Apples', 'HGGGG'", "CropID, CropName, CopyOptions");
    Start();
    logic->Activate();
    EXPECT_TRUE(logic->CopyBox(1));
    EXPECT_FALSE(logic->CopyBox(2));
    // The stored text has 5 characters, so the masks have to be filled with zeros. Filled with
    // 'G', code 71 or 64 + 4 + 2 + 1, they would tick boxes 1, 2, 3 and 7 in the low byte alone.
    for (int n = 1; n <= 16; ++n) EXPECT_FALSE(logic->CopyDepth(n) || logic->CopyKeydata(n)) << n;
    for (int n : {44, 45, 46}) EXPECT_FALSE(logic->CopyBox(n)) << n;
}

TEST_F(CropsWindowTest, AGainOrRainKeyRowChoosesKeydataItems) {
    AddCrop("1, 'Apples'");
    Start();
    logic->Activate();
    EXPECT_EQ(Option_Value(gains), 0);
    EXPECT_EQ(keyRow[2].List(0), "[None]");
    EXPECT_EQ(keyRow[2].List(3), "Key3");
    // Item 0 is "[None]", so the list index equals the number of the keydata item and can be
    // stored as it is.
    keyRow[2].SetListIndex(3);
    logic->KeyRowClick(2);
    // Choosing an item for a row also switches the gains option to 1. That is saved as option 41,
    // and the choice of item 3 in row 2 as option 44.
    EXPECT_EQ(Option_Value(gains), 1);
    EXPECT_EQ(logic->EditMode(), kCropEdited);
    logic->DoCommand(8);
    // SiteOption reads the text held in memory, so the texts are loaded from the saved record
    // first.
    Crops().LoadOptionTexts();
    EXPECT_EQ(Crops().SiteOption(41), 1);
    EXPECT_EQ(Crops().SiteOption(44), 3);
}

TEST_F(CropsWindowTest, IrrigationFiguresFromAreaTimeAndVolume) {
    AddCrop("1, 'Apples'");
    Start();
    logic->Activate();
    // In the first case 240 over 6 hours is a pumping rate of 40 an hour, and a depth of 6 over 6
    // hours is a delivery of 1 an hour. Either divisor at 0 puts a message in place of the
    // figures; when both are 0, the time is the one named.
    struct Case {
        const char *area, *time, *volume;
        std::string depth, pumping, delivery;
    } const cases[] = {
        {"4", "6:00", "240", FormatTimeOrValue(Variant(6.0), Variant("AMT"), true),
         FormatTimeOrValue(Variant(40.0), Variant("VOL"), true) + "/hr",
         FormatTimeOrValue(Variant(1.0), Variant("AMT"), true) + "/hr"},
        {"0", "6:00", "240", "Area = 0", "Area = 0", "Area = 0"},
        {"0", "0:00", "240", "Time = 0", "Time = 0", "Time = 0"},
    };
    for (const Case& c : cases) {
        Type(kCropBoxArea, c.area);
        Type(kCropBoxWaterTime, c.time);
        Type(kCropBoxWaterVol, c.volume);
        EXPECT_EQ(calculated[0]->Text(), c.depth) << c.area << " " << c.time;
        EXPECT_EQ(calculated[1]->Text(), c.pumping);
        EXPECT_EQ(calculated[2]->Text(), c.delivery);
    }
    EXPECT_NE(calculated[0]->Text().find("0"), std::string::npos);
    // A formula that does not read is reported under the calculation.
    Type(kCropBoxDwu, "1 +* (");
    EXPECT_TRUE(program.Shown("FCrops:DoCalculations()"));
}

TEST_F(CropsWindowTest, AFailedSaveKeepsTheEditAndTheWindowOpen) {
    AddCrop("1, 'Apples'");
    AddCrop("2, 'Grapes'");
    Start();
    logic->Activate();
    // Position is a number: text cannot be stored.
    Type(4, "abc");
    // Because the save fails, the crop stays in edit. Closing, by the button or the window's own
    // close box, needs a successful save and is refused too, so the typed text is not lost.
    EXPECT_FALSE(logic->SaveRecord());
    EXPECT_EQ(logic->EditMode(), kCropEdited);
    EXPECT_FALSE(logic->QueryUnload());
    logic->DoCommand(0);
    EXPECT_FALSE(hidden);
    // A click on another crop leaves the edited one shown and selected.
    Click("Grapes");
    // Click had already moved the selection to Grapes, so index 0 here shows that the window set
    // it back to the crop being edited.
    EXPECT_EQ(crop[4]->Text(), "abc");
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(Stored("Position", 1), "");

    Type(4, "3");
    // With a value that can be stored, the close request saves the edit itself; no save command
    // comes before it.
    EXPECT_TRUE(logic->QueryUnload());
    EXPECT_EQ(Stored("Position", 1), "3");
}

TEST_F(CropsWindowTest, ImportFileCropTypeAndTargetLinesAreKeptWithTheCrop) {
    AddCrop("1, 'Apples'");
    Start();
    logic->Activate();
    Type(kCropBoxImportFile, "apples.ipt");
    logic->DoCommand(8);
    EXPECT_EQ(Stored("IMPORTFILENAME", 1), "apples.ipt");

    cropType.SetValue(1, true);
    logic->CropTypeClick();
    EXPECT_EQ(logic->EditMode(), kCropEdited);
    logic->DoCommand(8);
    logic->ShadeLimitsClick(true);
    EXPECT_EQ(logic->EditMode(), kCropEdited);
    logic->DoCommand(8);
    Crops().LoadOptionTexts();
    // Both choices share option 60: crop type 1 together with the shade limits gives 11. Changing
    // one must therefore leave the other's part as it is.
    EXPECT_EQ(Crops().SiteOption(60), 11);

    // The box is emptied without calling its handler, so the crop does not count as edited. The
    // click then reloads it, and the name has to come back from the file.
    crop[kCropBoxImportFile]->SetText("");
    Click("Apples");
    EXPECT_EQ(crop[kCropBoxImportFile]->Text(), "apples.ipt");
    EXPECT_TRUE(logic->ShadeLimits());
    EXPECT_EQ(Option_Value(cropType), 1);
}

TEST_F(CropsWindowTest, ACropThatSitesUseIsNotDeleted) {
    AddCrop("1, 'Apples'");
    AddCrop("2, 'Grapes'");
    AddCrop("3, 'Pears'");
    AddSeason(1, "Season", "S1.MDB");
    // The last value of a site is its crop: North of this season is on crop 1 and West of the
    // other season on crop 3. Grapes, crop 2, is on no site.
    SeasonFile("S1.MDB", {{1, "North", 8, {}, 1}});
    // The crops file serves every season: a site of another season keeps
    // its crop too.
    AddSeason(2, "Spare season", "S2.MDB");
    SeasonFile("S2.MDB", {{1, "West", 8, {}, 3}});
    ASSERT_TRUE(Open(1));
    Start();
    logic->Activate();
    logic->DoCommand(7);
    // The refusal depends on where the site is. One in the open season is counted for this season,
    // while one elsewhere is reported with that season's name.
    EXPECT_TRUE(program.Shown("Apples is the crop of 1 site(s) of this season"));
    Click("Pears");
    logic->DoCommand(7);
    EXPECT_TRUE(
        program.Shown("Pears is the crop of 1 site(s) of the season Spare season: give them another crop first"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Apples", "Grapes", "Pears"}));

    Click("Grapes");
    logic->DoCommand(7);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Apples", "Pears"}));
    // After the delete the window moves on to the entry that followed the deleted one.
    EXPECT_EQ(crop[kCropBoxName]->Text(), "Pears");
    EXPECT_EQ(count.Text(), "2");
}

// Puts a season under the window: sites 1 and 2 are on crop 1 and site 3 has no crop. Site 1 is
// filled with values worth copying and is left as the current site.
class SiteCropTest : public CropsWindowTest {
protected:
    void SetUp() override {
        CropsWindowTest::SetUp();
        AddSeason(1, "Season", "S1.MDB");
        season =
            SeasonFile("S1.MDB", {{1, "Riverbend North Block", 8, {}, 1}, {2, "South", 8, {}, 1}, {3, "Creek", 9}});
        for (const char* table : {"R1", "R2", "R3"}) ASSERT_TRUE(CreateReadingsTable(table, season, false));
        Run(season,
            "UPDATE SITES SET Zones = '0-60~20-60~0-100', Depths = '10~20~30~40~50~60~70~80~90~100', "
            "Horizons = '1~1~2~2', KEYS = 'K1*2:Twice:2~:Rain', Upper = 'FULL', Area = 3, "
            "PDate = " +
                std::to_string(DateSerial(2025, 10, 1)) + " WHERE SITE = 1");
        AddCrop("1, 'Apples', 'GGGG'", "CropID, CropName, CopyOptions");
        // The season is opened after the statements above, so the site record loaded here already
        // holds the values they wrote.
        ASSERT_TRUE(Open(1));
        ASSERT_TRUE(Seasons().Sites().FindRID(1, true));
    }
    std::string season;
};

TEST_F(SiteCropTest, ASiteBecomesANewCropUnderTheProposedName) {
    Start();
    // The last value tells how to save: 0 makes a new crop under the name, 1 overwrites the crop
    // whose ID is in the middle. An ID of -1 means none was chosen.
    saveAsAnswer = CropSaveAs{"Copy of Riverbend North Block", -1, 0};
    EXPECT_TRUE(logic->CopyCurrentSiteAsCrop());
    EXPECT_EQ(proposed, "Copy of Riverbend North Block");
    EXPECT_EQ(logic->EditMode(), kCropViewing);
    EXPECT_EQ(Stored("CropName", 2), "Copy of Riverbend North Block");
    EXPECT_EQ(Stored("Zones", 2), "0-60~20-60~0-100");
    // The lists are filled up to full length: ten depths and six empty places make 16 entries. In
    // the same way the second key gets its missing third part, and empty keys follow.
    EXPECT_EQ(Stored("Depths", 2), "10~20~30~40~50~60~70~80~90~100~~~~~~");
    EXPECT_EQ(Stored("Keys", 2).substr(0, 22), "K1*2:Twice:2~:Rain:~::");
    EXPECT_EQ(Stored("PDateText", 2), "Planting date");
    EXPECT_EQ(Stored("Date6Text", 2), "Critical date6");
    // Stored has left the recordset on crop 2, so these two reads are of the new crop.
    EXPECT_EQ(Crops().GetFieldN("Area"), 3);
    EXPECT_EQ(DateValue(Crops().GetField("PDate")), DateSerial(2025, 10, 1));
}

TEST_F(SiteCropTest, ExistingCropKeepsItsNameAndNeedsAChosenCrop) {
    Start();
    logic->Activate();
    saveAsAnswer = CropSaveAs{"Typed name", -1, 1};
    // Overwriting without a chosen crop stops before a write: crop 1 keeps its empty zones and no
    // second crop appears.
    EXPECT_FALSE(logic->CopyCurrentSiteAsCrop());
    EXPECT_TRUE(program.Shown("Choose the crop to save the site over"));
    EXPECT_EQ(Stored("Zones", 1), "");
    EXPECT_EQ(Crops().CropCount(), 1);

    saveAsAnswer = CropSaveAs{"Typed name", 1, 1};
    // The typed name is not used when overwriting. The crop takes the site's data but stays
    // Apples, and the count stays 1.
    EXPECT_TRUE(logic->CopyCurrentSiteAsCrop());
    EXPECT_EQ(Stored("CropName", 1), "Apples");
    EXPECT_EQ(Stored("Zones", 1), "0-60~20-60~0-100");
    EXPECT_EQ(Crops().CropCount(), 1);
}

// The window's boxes are in the words of the language file, around the
// names and numbers they show.
TEST_F(SiteCropTest, TheBoxesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n54097~0~est la culture de\r\n54098~0~sites : changez-les\r\n"
                      "54099~0~Date de debut requise\r\n54104~0~Choisir la culture\r\n54105~0~Pas de culture\r\n"
                      "54106~0~Nommez la culture\r\n54107~0~Il y a une culture\r\n54108~0~deja\r\n");
    Start();
    logic->Activate();
    // The cases share one window and run in this order. The nameless save leaves crop 1 in edit,
    // so the last case cancels that before it starts a new crop.
    const test::SaysCase cases[] = {
        {"existing with none chosen",
         [&] {
             saveAsAnswer = CropSaveAs{"Typed name", -1, 1};
             logic->CopyCurrentSiteAsCrop();
         },
         "Choisir la culture"},
        {"existing that is gone",
         [&] {
             saveAsAnswer = CropSaveAs{"Typed name", 9, 1};
             logic->CopyCurrentSiteAsCrop();
         },
         "Pas de culture 9"},
        {"dates to move without a start",
         [&] {
             logic->CopyOptionClick(1, true);
             logic->DoCommand(3);
         },
         "Date de debut requise"},
        {"a crop sites use deleted", [&] { logic->DoCommand(7); }, "Apples est la culture de 2 sites : changez-les"},
        {"a crop saved without a name",
         [&] {
             Type(kCropBoxName, " ");
             logic->DoCommand(8);
         },
         "Nommez la culture"},
        {"a new crop saved under a name taken",
         [&] {
             logic->DoCommand(9);
             logic->DoCommand(6);
             // Names are compared without regard to case, so "apples" is taken. The message shows
             // the stored spelling, Apples.
             Type(kCropBoxName, "apples");
             logic->DoCommand(8);
         },
         "Il y a une culture Apples deja"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

TEST_F(CropsWindowTest, TheNoCropsBoxReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n54096~0~Aucune culture\r\n");
    Start();
    logic->Activate();
    EXPECT_TRUE(program.Shown("Aucune culture"));
}

// The table check's note, the two questions and the edit status are in the
// words of the language file, around the path they show.
TEST_F(CropsWindowTest, TheCheckQuestionsAndEditStatusReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n54013~0~Base :\r\n54014~0~Table :\r\n54015~0~verifiee\r\n"
                      "54017~0~Nouvelle culture\r\n54018~0~Modifiee\r\n54019~0~Effacer les copies\r\n"
                      "54020~0~Importer des cultures\r\n");
    AddCrop("1, 'Apples'");
    Start();
    logic->Activate();
    const std::string path = Crops().DatabasePath();
    mdbFile.SetText(path);
    // The two questions are answered No, so nothing is cleared or imported and the crop is
    // unchanged for the status checks that follow. Each case must show one box and no more.
    const test::SaysCase cases[] = {
        {"the table checked", [&] { logic->DoCommand(2); }, "Base : " + path + " Table : CROPS verifiee"},
        {"clear the copies",
         [&] {
             program.Messages().answers = {vbNo};
             logic->DoCommand(4);
         },
         "Effacer les copies ?"},
        {"import crops",
         [&] {
             program.Messages().answers = {vbNo};
             logic->DoCommand(5);
         },
         "Importer des cultures ?"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    Type(kCropBoxName, "Apples Gala");
    EXPECT_EQ(editStatus.Text(), "Modifiee");
    // The edit is cancelled first, so that New starts from a viewed crop and its status replaces
    // the one for an edited crop.
    logic->DoCommand(9);
    logic->DoCommand(6);
    EXPECT_EQ(editStatus.Text(), "Nouvelle culture");
}

TEST_F(SiteCropTest, CropDatesMoveIntoTheSeasonOfEachChosenSite) {
    Run(crops, "UPDATE CROPS SET PDate = " + std::to_string(DateSerial(2019, 11, 12)) +
                   ", Date1 = " + std::to_string(DateSerial(2020, 3, 5)) + ", Upper = 'STRESS' WHERE CropID = 1");
    // Read afresh: the site's load opened the crops already.
    Crops().CloseRecordset();
    Start();
    logic->Activate();
    // Copy flags 1, 2 and 12 select PDate, Date1 and Upper. The first two are dates, which is why
    // the copy needs a season start.
    logic->CopyOptionClick(1, true);
    logic->CopyOptionClick(2, true);
    logic->CopyOptionClick(12, true);

    // A date to move without a season start stops before the chooser.
    logic->DoCommand(3);
    EXPECT_TRUE(program.Shown("Need a start date to adjust dates"));
    // An id of 0 is the initial value, so the chooser has not been asked.
    EXPECT_EQ(batchAsked.id, 0);

    Type(kCropBoxSeasonStart, "1 Sep 2025");
    // The leading true accepts the chooser. Site 3, which is not on crop 1, must come out
    // unchanged.
    batchAnswer = {true, 2, 5, 1};
    logic->DoCommand(3);
    EXPECT_EQ(batchAsked.whichSite, 5);
    EXPECT_EQ(batchAsked.id, 1);
    EXPECT_DOUBLE_EQ(logic->StartDate(), DateSerial(2025, 9, 1));
    EXPECT_TRUE(program.Shown("Season start: 1 Sep 2025"));
    EXPECT_EQ(logic->BusyCommand(), kCropIdle);
    // Reads the rows from the season file and not from the site record in memory. From 1 September
    // 2025 the stored 12 November stays in 2025 and 5 March goes to 2026. Null dates format as
    // empty text, so an untouched site 3 reads "3:::".
    const auto rows = [&] {
        std::vector<std::string> r;
        RecordsetPtr rs;
        long n = 0;
        EXPECT_TRUE(OpenRecordset(season, "SELECT SITE, PDATE, DATE1, UPPER FROM SITES ORDER BY SITE", 2, n, rs));
        for (; n > 0 && !rs->Eof(); rs->MoveNext())
            r.push_back(rs->Value(0).ToText() + ":" + Format(rs->Value(1), "d mmm yyyy") + ":" +
                        Format(rs->Value(2), "d mmm yyyy") + ":" + rs->Value(3).ToText());
        return r;
    }();
    EXPECT_EQ(rows,
              (std::vector<std::string>{"1:12 Nov 2025:5 Mar 2026:STRESS", "2:12 Nov 2025:5 Mar 2026:STRESS", "3:::"}));
}

TEST_F(SiteCropTest, CancelStopsTheCopyAndTheCloseBoxIsRefusedMeanwhile) {
    batchAnswer = {true, 2, 5, 1};
    bool asked = false;
    // The view is built in place so that its hook can press Cancel while the copy runs. The hook
    // reaches the window through logic, which is set once make_unique returns, so it relies on the
    // constructor not calling showState.
    logic = std::make_unique<CropsWindowLogic>(Seasons().Sites(), controls, [&] {
        CropsView v = view;
        v.showState = [&] {
            // The flag is set before the commands below, since Cancel may show the state again and
            // would otherwise come back in here.
            if (asked || logic->BusyCommand() != kCropCopying) return;
            asked = true;
            EXPECT_FALSE(logic->CommandEnabled(6));
            EXPECT_TRUE(logic->CommandEnabled(9));
            EXPECT_FALSE(logic->QueryUnload());
            logic->DoCommand(9);
        };
        return v;
    }());
    logic->Load();
    logic->Activate();
    logic->CopyOptionClick(12, true);
    Type(14, "STRESS");
    // Yes to the copy; No to going on once Cancel was pressed.
    program.Messages().answers = {vbYes, vbNo};
    logic->DoCommand(3);
    EXPECT_TRUE(asked);
    EXPECT_EQ(logic->BusyCommand(), kCropIdle);
    // The first site was under way; the second was not reached.
    EXPECT_EQ(Seasons().Sites().FindRID(2, true) ? Seasons().Sites().GetFieldS("UPPER") : "?", "");
}

// Another window's run walks the sites with events let through: Copy to
// all sites chosen meanwhile asks for no sites and writes none.
TEST_F(SiteCropTest, CopyToAllSitesDuringAnotherWindowsRunAsksAndCopiesNothing) {
    Start();
    logic->Activate();
    logic->CopyOptionClick(12, true);
    Type(14, "STRESS");
    batchAnswer = {true, 2, 5, 1};
    program.Messages().shown.clear();
    {
        // The address of a local variable stands in for the other window as the holder of the run.
        // The hold ends with the block, after which the same command copies as usual.
        const int update = 0;
        const RunHold other(&update, "Update", {});
        logic->DoCommand(3);
    }
    EXPECT_EQ(batchAsked.id, 0) << "the sites were asked for";
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(logic->BusyCommand(), kCropIdle);
    // The value is looked up in the file, so a write that missed the record in memory would show
    // as well.
    EXPECT_EQ(DLookUp(season, "UPPER", "SITES", "SITE = 1").ToText(), "FULL");
    logic->DoCommand(3);
    EXPECT_EQ(DLookUp(season, "UPPER", "SITES", "SITE = 1").ToText(), "STRESS");
}

TEST_F(SiteCropTest, ASiteWhoseCommitIsRefusedKeepsNoneOfTheCopy) {
    Start();
    logic->Activate();
    logic->CopyOptionClick(12, true);
    Type(14, "STRESS");
    batchAnswer = {true, 2, 5, 1};
    const auto upper = [&] {
        return DLookUp(season, "UPPER", "SITES", "SITE = 1").ToText() + "," +
               DLookUp(season, "UPPER", "SITES", "SITE = 2").ToText();
    };

    // Another program reading the file keeps each site's commit from taking it.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(season.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // BEGIN by itself takes no lock. The SELECT takes the shared lock, and the open transaction
    // keeps it until COMMIT. With a rollback journal a writer can prepare its changes meanwhile
    // but cannot finish its commit.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM SITES;", nullptr, nullptr, nullptr), SQLITE_OK);
    program.Messages().shown.clear();
    logic->DoCommand(3);
    // The reader has to let go before the second copy below, which is expected to succeed.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_FALSE(program.Messages().shown.empty());
    // Site 1 keeps FULL and site 2 its empty value, so nothing stands after the comma.
    EXPECT_EQ(upper(), "FULL,");
    // The site record in memory holds what the file holds.
    ASSERT_TRUE(Seasons().Sites().FindRID(1, true));
    EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), "FULL");

    // The same command now goes through for both sites, so the refused commits left no open
    // transaction or busy state behind.
    logic->DoCommand(3);
    EXPECT_EQ(upper(), "STRESS,STRESS");
}

TEST_F(SiteCropTest, DecliningTheChooserCopiesNothing) {
    Start();
    logic->Activate();
    logic->CopyOptionClick(12, true);
    Type(14, "STRESS");
    // The false declines the chooser. It was asked, as the id of 1 shows, but the sites named in
    // the rest of the answer must not be used.
    batchAnswer = {false, 2, 5, 1};
    logic->DoCommand(3);
    EXPECT_EQ(batchAsked.id, 1);
    EXPECT_FALSE(logic->SkipActivate());
    EXPECT_EQ(Seasons().Sites().GetFieldS("UPPER"), "FULL");
}

}  // namespace
}  // namespace terva
