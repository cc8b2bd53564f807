/*
 * Builds the logic of the crops window on fakes, so a test can press its buttons by number and
 * read what it shows. SetUp prepares resources, formats and units, then hands over pointers to the
 * fakes in controls and callbacks in view. A test fills the crops file, calls Start and usually
 * Activate, then works the window with Type and Click. The dialog callbacks note what they were
 * asked and return the answer the test set beforehand.
 */
#pragma once
// The crops window over fake controls, on a season of three sites and a
// crops file the test fills.
#include <memory>

#include "base/paths/program_home.h"
#include "db/table_procedures.h"
#include "editors/crops/crops_window.h"
#include "editors/crops/frm_crops.h"
#include "editors/editor_services.h"
#include "profile_fakes.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

class CropsWindowTest : public SeasonsTest, public FakeProfileBoxes {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        // The copy to sites reads the crop through the database layer's hooks.
        RegisterEditorHooks();
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadFormatCodes();
        InitialiseUnits();
        crops = program.Home() + "CROPS.MDB";
        // Boxes are kept under their own numbers, 2 to 41, so elements 0 and 1 stay null and must
        // not be passed to Type.
        for (int i = 2; i <= 41; ++i) {
            crop[i] =
                std::make_unique<FakeTextControl>(TextControlKind::TextBox, "Txt_Crop", CropsWindowLogic::BoxTag(i));
            controls.crop[i] = crop[i].get();
        }
        BindProfile(controls);
        for (int k = 0; k < 6; ++k) controls.keyRow[k] = &keyRow[k];
        for (int k = 0; k < 3; ++k) controls.associated[k] = Text(associated[k]);
        for (int k = 0; k < 3; ++k) controls.calculated[k] = Text(calculated[k]);
        controls.list = &list;
        controls.graphReport = &graphReport;
        controls.scheduleWith = &scheduleWith;
        controls.irrigationUnits = &units;
        controls.kSoilFile = &kSoil;
        controls.method = &method;
        controls.gainsSavedIn = &gains;
        controls.cropType = &cropType;
        controls.cropID = &cropID;
        controls.dwu = &dwu;
        controls.editStatus = &editStatus;
        controls.count = &count;
        controls.mdbFile = &mdbFile;
        view.hide = [this] { hidden = true; };
        view.saveAs = [this](CropSaveAs& answer) {
            // The proposed name is noted before the answer is looked at, so it can be checked even
            // when the dialog is declined. An empty saveAsAnswer stands for declining.
            proposed = answer.name;
            if (!saveAsAnswer) return false;
            answer = *saveAsAnswer;
            return true;
        };
        view.chooseBatch = [this](const CropBatchChoice& asked) {
            // The id in batchAsked stays 0 until this runs, which is how a test tells that the
            // chooser was not reached.
            batchAsked = asked;
            return batchAnswer;
        };
    }

    void Start() {
        logic = std::make_unique<CropsWindowLogic>(Seasons().Sites(), controls, view);
        // Activate is left to the test, so it can act on the loaded window before the crops are
        // first shown.
        logic->Load();
    }

    // Crops of the crops file: (CropID, 'CropName') and more columns by statement.
    void AddCrop(const std::string& values, const std::string& columns = "CropID, CropName") {
        // The values go into the statement as written, so texts must bring their own quotes.
        Run(crops, "INSERT INTO CROPS (" + columns + ") VALUES (" + values + ")");
    }

    ITextControl* Text(std::unique_ptr<FakeTextControl>& slot, const char* tag = "") {
        slot = std::make_unique<FakeTextControl>(TextControlKind::TextBox, "txt", tag);
        return slot.get();
    }
    // Types into a crop box as the user does: the change, then leaving it.
    void Type(int i, const std::string& text) {
        // Setting the text does not reach the logic by itself; it learns of the change through the
        // two handlers. A test that wants to alter a box unnoticed calls SetText alone.
        crop[i]->SetText(text);
        logic->CropChange(i);
        logic->CropLostFocus(i);
    }
    void Click(const std::string& name) {
        for (int i = 0; i < list.ListCount(); ++i) {
            if (list.List(i) == name) {
                // The selection moves before the handler runs, so a window that refuses to leave
                // the edited crop has to put it back itself.
                list.SetListIndex(i);
                logic->ListClick();
                return;
            }
        }
        ADD_FAILURE() << "no crop " << name;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < list.ListCount(); ++i) names.push_back(list.List(i));
        return names;
    }

    std::string crops;
    std::unique_ptr<FakeTextControl> crop[42];
    std::unique_ptr<FakeTextControl> associated[3], calculated[3];
    FakeListControl keyRow[6]{FakeListControl(ListKind::ComboBox, 2), FakeListControl(ListKind::ComboBox, 2),
                              FakeListControl(ListKind::ComboBox, 2), FakeListControl(ListKind::ComboBox, 2),
                              FakeListControl(ListKind::ComboBox, 2), FakeListControl(ListKind::ComboBox, 2)};
    FakeListControl list{ListKind::ListBox}, graphReport{ListKind::ComboBox, 2}, scheduleWith{ListKind::ComboBox, 2};
    FakeListControl units{ListKind::ComboBox, 2}, kSoil{ListKind::ComboBox, 0};
    FakeOptionGroup method{{0, 2}}, gains{{0, 1}}, cropType{{0, 1}};
    FakeTextControl cropID{TextControlKind::Label}, dwu{TextControlKind::Label}, editStatus{TextControlKind::Label};
    FakeTextControl count{TextControlKind::Label}, mdbFile;
    CropsControls controls;
    CropsView view;
    bool hidden = false;
    std::string proposed;
    std::optional<CropSaveAs> saveAsAnswer;
    CropBatchChoice batchAsked;
    CropBatchChoice batchAnswer;
    // Declared last, so that it is destroyed before the view, the controls and the fakes they
    // point to.
    std::unique_ptr<CropsWindowLogic> logic;
};

}  // namespace terva::test
