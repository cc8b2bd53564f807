// The seasons and sites chooser: the choices it offers and keeps, and the
// loop it builds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/vb/variant.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "windows/get_big_loop.h"

namespace terva {
namespace {

using test::FakeListControl;
using test::FakeOptionGroup;

// Tests the chooser that turns a season choice and a site choice into a loop, with a fake source
// in place of the data. Activate fills the lists through the source and sets the options from the
// caller's choice, the saved one or the defaults. The click handlers keep the options consistent,
// and the copy button saves the choice and asks the source to build the loop. The fake records
// each request it gets, so the tests compare what was passed on with what the controls show.
class FakeBigLoopSource : public IBigLoopSource {
public:
    void LoadAll(int whichSeason, const GetBigLoopControls& c) override {
        loadedFor = whichSeason;
        c.seasons.Clear();
        c.seasons.SetItemData(c.seasons.AddItem("Demo season"), 7);
        // All three lists get the same IDs: index 0 carries 14 and index 1 carries 15, so an ID
        // seen later tells which row was chosen.
        for (auto* list : {&c.groups, &c.farms, &c.crops}) {
            list->Clear();
            list->SetItemData(list->AddItem("first"), 14);
            list->SetItemData(list->AddItem("second"), 15);
        }
        // Filling ticks items, which must change nothing.
        c.seasons.SetSelected(0, true);
    }
    void LoadFarmsGroupsCrops(int whichSeason, const GetBigLoopControls&) override { refilledFor = whichSeason; }
    void SeasonTicked(long seasonID, bool ticked) override { ticks.emplace_back(seasonID, ticked); }
    void SiteNodeCheck(ITreeControl&, int node) override { checked.push_back(node); }
    void SiteNodeClick(ITreeControl&, int node) override { clicked.push_back(node); }
    void DeselectAll(ITreeControl&) override { ++deselects; }
    bool BigLoopCreate(int whichSeason, int whichSite, long id) override {
        built = {whichSeason, whichSite, id};
        // Fails only when a site choice of 3 or more comes without an ID: (2, 3, -1) gives false,
        // while (2, 0, -1) gives true because that choice needs no list.
        return id != -1 || whichSite < 3;
    }

    // Starts at -1, which is no season option, so a call that never came cannot pass for season 0.
    int loadedFor = -1;
    int refilledFor = -1;
    std::vector<std::pair<long, bool>> ticks;
    std::vector<int> checked, clicked;
    int deselects = 0;
    std::tuple<int, int, long> built{-1, -1, 0};
};

class GetBigLoopTest : public test::ProgramTest {
protected:
    GetBigLoopTest() {
        logic.hide = [this] { ++hidden; };
    }

    // Gives the index of the first button that is set, or -1 when none is.
    int Chosen(const FakeOptionGroup& group) const {
        for (const auto& b : group.buttons)
            if (b.value) return b.index;
        return -1;
    }
    std::string Saved(const char* key) const {
        // The default "(none)" tells a key that was never saved from a saved "-1", which means
        // that nothing was chosen in that list.
        return GetLocalSetting("GetBigLoop", key, Variant(std::string("(none)"))).ToText();
    }

    FakeOptionGroup seasonOption{{0, 1, 2}};
    FakeOptionGroup siteOption{{0, 1, 2, 3, 4, 5}};
    FakeListControl seasons{ListKind::ListBox, 1};
    test::FakeTreeControl sites;
    FakeListControl groups{ListKind::ComboBox, 2}, farms{ListKind::ComboBox, 2}, crops{ListKind::ComboBox, 2};
    test::FakeTextControl current{TextControlKind::Label, "lbl_CurrentSeason"};
    test::FakeTextControl status{TextControlKind::Label, "lbl_status"};
    FakeBigLoopSource source;
    // Takes the controls and the source declared above, so it must come after them.
    GetBigLoopLogic logic{{seasonOption, siteOption, seasons, sites, groups, farms, crops, current, status}, source};
    int hidden = 0;
};

TEST_F(GetBigLoopTest, FirstUseOffersTheCurrentSeasonAndAllSites) {
    logic.Activate();
    // With nothing saved, season option 2 (current) and site option 0 (all) are the defaults.
    EXPECT_EQ(Chosen(seasonOption), 2);
    EXPECT_EQ(Chosen(siteOption), 0);
    EXPECT_EQ(source.loadedFor, 2);
    EXPECT_EQ(groups.listIndex, -1);
    EXPECT_EQ(farms.listIndex, -1);
    EXPECT_TRUE(source.ticks.empty());
    EXPECT_FALSE(logic.OK());
    EXPECT_FALSE(logic.Busy());
    // A site choice that needs no list keeps the caller's ID.
    logic.SetBigLoopID(33);
    logic.Cmd_Doit_Click(0);
    EXPECT_EQ(source.built, std::make_tuple(2, 0, 33L));
    EXPECT_TRUE(logic.OK());
    EXPECT_EQ(hidden, 1);
}

// The crops window asks for the sites of its crop: the showing offers them,
// whatever was saved ("All" copied a crop into every site of the season),
// and a showing the caller sets nothing for offers the saved choice again.
TEST_F(GetBigLoopTest, TheCallersChoiceIsOfferedOverTheSavedOne) {
    logic.Activate();
    groups.listIndex = 0;
    logic.Cmb_Click(BigLoopGroup);
    logic.Cmd_Doit_Click(0);
    // Makes sure a different choice really is saved, or the caller's 5 below would have nothing to
    // win over.
    ASSERT_EQ(Saved("WhichSite"), "3");
    logic.SetWhichSeason(2);
    logic.SetWhichSite(5);
    // The ID is matched against the crops list, where 15 sits at index 1. It has to be set before
    // Activate, which fills and selects.
    logic.SetBigLoopID(15);
    logic.Activate();
    EXPECT_EQ(Chosen(siteOption), 5);
    EXPECT_EQ(crops.listIndex, 1);
    logic.Cmd_Doit_Click(0);
    EXPECT_EQ(source.built, std::make_tuple(2, 5, 15L));
    // None of the setters was called since the last showing, so the options come from the
    // settings.
    logic.Activate();
    EXPECT_EQ(Chosen(siteOption), 5) << "the choice just made, saved";
    EXPECT_EQ(crops.listIndex, 1);
}

TEST_F(GetBigLoopTest, OptionsKeepEachOtherConsistent) {
    logic.Activate();
    siteOption.SetValue(2, true);
    seasonOption.SetValue(0, true);
    logic.Opt_WhichSite_Click();  // site "Current" brings season "Current"
    EXPECT_EQ(Chosen(seasonOption), 2);
    seasonOption.SetValue(1, true);
    logic.Opt_WhichSeason_Click();  // season "Selected" cannot keep site "Current"
    EXPECT_EQ(Chosen(siteOption), 0);
    // Changing the season option also refills the farms, groups and crops for the new season.
    EXPECT_EQ(source.refilledFor, 1);
    farms.listIndex = 1;
    logic.Cmb_Click(BigLoopFarm);
    // Picking from a list selects the site option that goes with it: 3 for groups, 4 for farms and
    // 5 for crops.
    EXPECT_EQ(Chosen(siteOption), 4);
}

TEST_F(GetBigLoopTest, CopyWithAGroupSavesTheChoiceAndBuildsTheLoop) {
    logic.Activate();
    groups.listIndex = 0;
    logic.Cmb_Click(BigLoopGroup);
    logic.Cmd_Doit_Click(0);
    EXPECT_TRUE(logic.OK());
    // Row 0 of the groups becomes its item data, 14, not its index.
    EXPECT_EQ(logic.BigLoopID(), 14);
    EXPECT_EQ(logic.WhichSite(), 3);
    // Written as the older program wrote it, a blank for the sign.
    EXPECT_THAT(test::ReadFile(LocalSettingsFile()), ::testing::HasSubstr("Group= 14"));
    // Reading the setting back drops the blank that stands in the file.
    EXPECT_EQ(Saved("Group"), "14");
    // No farm was picked, and that is saved as -1.
    EXPECT_EQ(Saved("Farm"), "-1");
    EXPECT_EQ(Saved("WhichSite"), "3");
    // The next showing starts from that choice.
    groups.listIndex = -1;
    logic.Activate();
    EXPECT_EQ(Chosen(siteOption), 3);
    EXPECT_EQ(groups.listIndex, 0);
}

TEST_F(GetBigLoopTest, CopyMatchingNoSiteStaysOpenAndSaysSo) {
    logic.Activate();
    // The click comes with no row selected, so the site option becomes 3 while the ID is -1, and
    // the source refuses to build.
    logic.Cmb_Click(BigLoopGroup);
    logic.Cmd_Doit_Click(0);
    EXPECT_EQ(logic.BigLoopID(), -1);
    EXPECT_FALSE(logic.OK());
    // The window stays up so that the user can choose again.
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(status.text, "No site matches this choice");
    // Showing the window again clears the old message.
    logic.Activate();
    EXPECT_EQ(status.text, "");
}

TEST_F(GetBigLoopTest, CancelSavesNothingTheCloseBoxSaves) {
    logic.Activate();
    siteOption.SetValue(4, true);
    // Button 1 cancels: it hides the window without saving the changed site option.
    logic.Cmd_Doit_Click(1);
    EXPECT_FALSE(logic.OK());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Saved("WhichSite"), "(none)");
    // Closing by the box saves the options as they stand, here site 4, but OK stays false, so the
    // caller still sees no confirmed choice.
    logic.QueryUnload();
    EXPECT_EQ(Saved("WhichSite"), "4");
    EXPECT_FALSE(logic.OK());
}

TEST_F(GetBigLoopTest, TicksGoStraightToTheRegisterAndClicksOnlyForTheCurrentSeason) {
    logic.Activate();
    seasons.SetSelected(0, false);
    // The handler reads the new state from the list and passes on season ID 7 with false at once,
    // without waiting for the copy button.
    logic.Lst_Seasons_ItemCheck(0);
    EXPECT_EQ(source.ticks, (std::vector<std::pair<long, bool>>{{7, false}}));
    logic.Tv_Sites_NodeCheck(2);
    logic.Tv_Sites_NodeClick(2);
    seasonOption.SetValue(0, true);
    // Season option 0 is no longer the current season, so this click on node 3 is dropped and
    // clicked still holds only 2.
    logic.Tv_Sites_NodeClick(3);
    EXPECT_EQ(source.checked, std::vector<int>{2});
    EXPECT_EQ(source.clicked, std::vector<int>{2});
}

}  // namespace
}  // namespace terva
