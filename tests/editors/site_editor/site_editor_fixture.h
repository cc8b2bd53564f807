/*
 * Builds a small season on disk, opens it, and wires an EditSiteLogic to fake controls that a test
 * can set and inspect. SetUp runs in a fixed order: resources and units, the season file and its
 * readings tables, the fakes, and last the logic and its Load. The fixture owns the fakes, while
 * the controls struct holds plain pointers to them. The helpers below SetUp drive the logic by
 * calling its event handlers directly, in the order a user's actions would.
 */
#pragma once
// The site editor over fake controls on a small season: farms 8 "Hill" and
// 9 "Vale", sites 1 and 2 on Hill and 5 on Vale, readings tables R1, R2, R5.
#include <memory>

#include "base/paths/program_home.h"
#include "db/table_procedures.h"
#include "editors/profile_fakes.h"
#include "editors/site_editor/edit_site.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "runtime/units/units.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

class SiteEditorTest : public SeasonsTest, public FakeProfileBoxes {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        // A failed ASSERT returns from SetUp at once, leaving logic null; GoogleTest then skips
        // the test body.
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadFormatCodes();
        InitialiseUnits();
        // The file name here matches the one given to SeasonFile, and the number 1 is the one
        // passed to Open below.
        AddSeason(1, "Test season", "S1.MDB");
        // Each entry is site number, name and farm number, so {5, "Creek", 9} puts site 5 on farm
        // 9.
        season = SeasonFile("S1.MDB", {{1, "North", 8}, {2, "South", 8}, {5, "Creek", 9}});
        for (const char* table : {"R1", "R2", "R5"}) ASSERT_TRUE(CreateReadingsTable(table, season, false));
        ASSERT_TRUE(Open(1));
        for (int i = 0; i < 47; ++i) {
            box[i] =
                std::make_unique<FakeTextControl>(TextControlKind::TextBox, "Txt_EditSite", EditSiteLogic::BoxTag(i));
            controls.box[i] = box[i].get();
        }
        BindProfile(controls);
        // Starts at 1, so keyResult[0] stays null; the array has 17 slots to make index 16 valid.
        for (int k = 1; k <= 16; ++k) controls.keyResult[k] = Text(keyResult[k]);
        for (int k = 0; k < 4; ++k) controls.keyRow[k] = &keyRow[k];
        for (int k = 0; k < 3; ++k) controls.associated[k] = Text(associated[k]);
        for (int k = 0; k < 9; ++k) controls.criticalLabel[k] = Text(critical[k]);
        for (int k = 0; k < 3; ++k) controls.calculated[k] = Text(calculated[k]);
        controls.farms = &farms;
        controls.crops = &crops;
        controls.graphReport = &graphReport;
        controls.tree = &tree;
        controls.method = &method;
        controls.gainsSavedIn = &gains;
        controls.create = &create;
        controls.editStatus = &editStatus;
        controls.count = &count;
        controls.status = &status;
        controls.databaseName = &databaseName;
        controls.siteTemplate = &siteTemplate;
        controls.seasonMDB = &seasonMDB;
        view.showState = [this] { ++stateShown; };
        view.hide = [this] { hidden = true; };
        logic = std::make_unique<EditSiteLogic>(Seasons().Sites(), controls, view);
        logic->Load();
    }

    // Refilling a slot destroys its previous control, so a pointer returned earlier for that slot
    // dangles.
    ITextControl* Text(std::unique_ptr<FakeTextControl>& slot, const char* tag = "") {
        slot = std::make_unique<FakeTextControl>(TextControlKind::TextBox, "txt", tag);
        return slot.get();
    }
    // Types into a field box as the user does: the change, then leaving it.
    void Type(int i, const std::string& text) {
        box[i]->SetText(text);
        logic->EditSiteChange(i);
        logic->EditSiteLostFocus(i);
    }
    // The tree node of a key, or of a farm header's text.
    int Node(const std::string& keyOrText) {
        for (int n = 1; n <= tree.NodeCount(); ++n) {
            if (tree.NodeKey(n) == keyOrText || tree.NodeText(n) == keyOrText) return n;
        }
        return 0;
    }
    void Click(const std::string& keyOrText) {
        tree.SelectNode(Node(keyOrText));
        logic->NodeClick();
    }
    // Start a new site as a copy of the shown one, without the question.
    void NewCopy() {
        // The option is chosen and warnings are turned off before the command runs, since
        // DoCommand acts at once.
        create.SetValue(0, true);
        logic->WarningsTick(false);
        logic->DoCommand(6);
    }

    std::string season;
    std::unique_ptr<FakeTextControl> box[47];
    std::unique_ptr<FakeTextControl> keyResult[17];
    std::unique_ptr<FakeTextControl> associated[3], critical[9], calculated[3];
    FakeListControl keyRow[4]{FakeListControl(ListKind::ComboBox, 2), FakeListControl(ListKind::ComboBox, 2),
                              FakeListControl(ListKind::ComboBox, 2), FakeListControl(ListKind::ComboBox, 2)};
    FakeListControl farms{ListKind::ComboBox, 2}, crops{ListKind::ComboBox, 2}, graphReport{ListKind::ComboBox, 2};
    FakeTreeControl tree;
    FakeOptionGroup method{{0, 2}}, gains{{0, 1}}, create{{0, 1}};
    FakeTextControl editStatus{TextControlKind::Label}, count{TextControlKind::Label}, status{TextControlKind::Label};
    FakeTextControl databaseName{TextControlKind::Label}, siteTemplate, seasonMDB;
    EditSiteControls controls;
    EditSiteView view;
    // Counts showState calls from SetUp onward, so compare against a value taken before the action
    // under test.
    int stateShown = 0;
    bool hidden = false;
    // Declared last so that it is destroyed first, while the fakes, controls and view still exist.
    std::unique_ptr<EditSiteLogic> logic;
};

}  // namespace terva::test
