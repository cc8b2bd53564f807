// The Seasons, Farms and Sites menus and the sites pop-up: what each item
// calls, and the sites filter the farm, group and crop lists set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "support/fake_forms.h"
#include "support/test_program.h"
#include "windows/season_site_menus.h"

namespace terva {
namespace {

using test::FakeMenuArray;

// Plays both the menu target and the sites window, writing to one log so that the order of steps
// between the two can be compared.
class RecordingTarget : public ISeasonSiteTarget, public ISitesWindowCommands {
public:
    void ShowInFront(std::string_view w) override { Log("front " + std::string(w)); }
    // The prefix records addMode: "add" for a new record, "modal" for an existing one, which is
    // how the tables tell season item 2 from item 3. The entry is made before the error is raised,
    // so a failed dialog is still seen in the log.
    void ShowModal(std::string_view w, bool addMode) override {
        Log(std::string(addMode ? "add " : "modal ") + std::string(w));
        if (modalFails) Raise(vberr::InvalidCall, "cannot open");
    }
    void Show(std::string_view w) override { Log("show " + std::string(w)); }
    void RefreshSeasonList() override { Log("reload seasons"); }
    void DeleteSeason() override { Log("delete season"); }
    void SortSeasons() override { Log("sort seasons"); }
    // Flips the mark without logging, so clicking Select leaves just the "reload seasons" line and
    // the test has to look at the flag itself.
    void ToggleSeasonSelected() override { selected = !selected; }
    void DeSelectAllSeasons() override { Log("deselect seasons"); }
    void CheckAllSiteMDB(int level) override { Log("check " + std::to_string(level)); }
    void DeleteSite() override { Log("delete site"); }
    void LetWhereID(int kind, long id) override {
        Log("where " + std::to_string(kind) + " " + std::to_string(id));
        whereKind = id == 0 && kind != WhereGroup ? WhereAll : kind;
    }
    void UpdateCurrentSite() override { Log("update whole season"); }
    // Null stands for a sites window that is not open, the case the layout commands have to cope
    // with.
    ISitesWindowCommands* SitesWindow() override { return sitesOpen ? this : nullptr; }
    void SetLayout(const std::string& name) override { Log("layout " + name); }
    void ReConfigure() override { Log("reconfigure"); }
    void EditSPTFile(int column) override { Log("edit layout " + std::to_string(column)); }

    void Log(std::string line) { log.push_back(std::move(line)); }
    std::vector<std::string> log;
    bool selected = false;
    bool modalFails = false;
    bool sitesOpen = true;
    int whereKind = WhereAll;
};

class SeasonSiteMenusTest : public test::ProgramTest {
protected:
    // Empties the log as it returns it, so the lines of one table row do not run into the next.
    std::vector<std::string> Take() { return std::exchange(target.log, {}); }
    // Declared ahead of menus, which is built from it; members are initialised in the order they
    // are declared.
    RecordingTarget target;
    SeasonSiteMenus menus{target};
};

TEST_F(SeasonSiteMenusTest, EachItemCallsItsCommand) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* menu;
        int index;
        Lines expected;
    };
    // The short menu names are keys for the loop below. Commands that change the seasons reload
    // the list as their last step. The check items pass their index plus one, so item 0 asks for
    // level 1 and item 2 for level 3, while item 3 does nothing.
    const Case cases[] = {
        {"season", 0, {"front frm_Seasons"}},
        {"season", 2, {"add frm_EditSeason", "reload seasons"}},
        {"season", 3, {"modal frm_EditSeason", "reload seasons"}},
        {"season", 4, {"delete season", "reload seasons"}},
        {"season", 5, {"sort seasons", "reload seasons"}},
        {"season", 7, {"deselect seasons", "reload seasons"}},
        {"season", 1, {}},
        {"check", 0, {"check 1"}},
        {"check", 2, {"check 3"}},
        {"check", 3, {}},
        {"farms", 0, {"add frm_Farms"}},
        {"farms", 1, {"modal frm_Farms"}},
        {"sites", 2, {"add Frm_EditSite"}},
        {"sites", 3, {"modal Frm_EditSite"}},
        {"sites", 4, {"delete site"}},
        {"sites", 5, {"modal frm_SortOptions", "front frm_Sites2"}},
        {"sites", 11, {"modal Frm_Import"}},
        {"where", 0, {"where 0 0", "front frm_Sites2"}},
        {"where", 4, {"modal frm_WhereOptions", "front frm_Sites2"}},
        {"popup", 0, {"update whole season"}},
        {"popup", 1, {"show frm_Comments"}},
    };
    for (const Case& c : cases) {
        const std::string menu = c.menu;
        // The key picks the handler through these tests. A key that matches none of them calls
        // nothing and leaves the log empty, so a new row with commands needs its branch here too.
        if (menu == "season") menus.mnu_Season_Click(c.index);
        if (menu == "check") menus.mnu_CheckMDBFile_Click(c.index);
        if (menu == "farms") menus.mnu_Farms_Click(c.index);
        if (menu == "sites") menus.mnu_Sites_Click(c.index);
        if (menu == "where") menus.mnu_Where_Click(c.index);
        if (menu == "popup") menus.mnu_SitesPopUp_Click(c.index);
        EXPECT_EQ(Take(), c.expected) << c.menu << " " << c.index;
    }
}

// The log is taken once at the end, so the expected list covers all four clicks: two reloads from
// Select, then the two dialogs that failed.
TEST_F(SeasonSiteMenusTest, SelectTwiceLeavesTheMarkAndAFailedStepEndsTheCommand) {
    menus.mnu_Season_Click(6);
    menus.mnu_Season_Click(6);
    EXPECT_FALSE(target.selected);
    target.modalFails = true;
    // Two answers are queued, one for each of the two failing dialogs below.
    program.Messages().answers = {vbOK, vbOK};
    menus.mnu_Farms_Click(1);
    EXPECT_THAT(program.Messages().shown.back().text, ::testing::HasSubstr("cannot open"));
    menus.mnu_Sites_Click(5);
    // The sort dialog failed: the sites window is not brought forward.
    EXPECT_EQ(Take(), (std::vector<std::string>{"reload seasons", "reload seasons", "modal frm_Farms",
                                                "modal frm_SortOptions"}));
}

TEST_F(SeasonSiteMenusTest, WhereListsFilterAndTickWhatTheRegisterShows) {
    struct Case {
        const char* what;
        int kind;
        const char* tag;
        std::string where;
        bool allTicked;
        int ticked;  // the list item ticked, -1 none
    };
    // The tag is read as a number and rounded, so "2.6" becomes 3. Text without a number and an
    // empty tag both give 0. For farms and crops 0 means no filter, so the "all" item is ticked
    // and nothing in the list. For groups 0 is a real choice and the clicked item keeps its tick.
    const Case cases[] = {
        {"farm 9", WhereFarm, "9", "where 4 9", false, 1},
        {"crop 2.6", WhereCrop, "2.6", "where 5 3", false, 1},
        {"group 0 keeps the group", WhereGroup, "0", "where 3 0", false, 1},
        {"farm without a number shows all", WhereFarm, "R&D", "where 4 0", true, -1},
        {"crop with no tag shows all", WhereCrop, "", "where 5 0", true, -1},
    };
    for (const Case& c : cases) {
        FakeMenuArray where(4);
        FakeMenuArray list(3);
        where.items[0].checked = true;
        // Both arrays start with item 0 ticked, so the test shows that an old choice is cleared
        // and not just that a new one is set.
        list.items[0].checked = true;
        list.items[1].tag = c.tag;
        menus.WhereList_Click(c.kind, list, 1, where);
        EXPECT_EQ(Take(), (std::vector<std::string>{c.where, "front frm_Sites2"})) << c.what;
        EXPECT_EQ(where.items[0].checked, c.allTicked) << c.what;
        // With ticked at -1 no index matches, so the loop then demands that the whole list is
        // unticked, the clicked item included.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(list.items[static_cast<std::size_t>(i)].checked, i == c.ticked) << c.what;
    }
}

TEST_F(SeasonSiteMenusTest, LayoutsGoToTheSitesWindow) {
    FakeMenuArray layouts(3);
    layouts.items[2].tag = "Irrigation view";
    layouts.items[0].checked = true;
    // The layout is passed on by the item's tag, "Irrigation view", and not by its index. The
    // window is reconfigured after the layout is set, so that it takes up the new one.
    menus.mnu_SitesUseLayout_Click(layouts, 2);
    EXPECT_FALSE(layouts.items[0].checked);
    EXPECT_TRUE(layouts.items[2].checked);
    menus.mnu_SitesLayoutEdit_Click(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"layout Irrigation view", "reconfigure", "edit layout 0"}));

    target.sitesOpen = false;
    program.Messages().answers = {vbOK, vbOK};
    // The command first brings the sites window to the front and then asks for it. The fake still
    // returns null, so it reports the window as not open and sends neither the layout nor the
    // reconfigure call.
    menus.mnu_SitesUseLayout_Click(layouts, 1);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "The sites window is not open");
    EXPECT_EQ(Take(), (std::vector<std::string>{"front frm_Sites2"}));
}

TEST_F(SeasonSiteMenusTest, AWindowNotBuiltIsReportedByName) {
    // Has no target passed in. Both clicks must end in a box naming the window they wanted, for
    // the add dialog of farms and for the import dialog alike.
    SeasonSiteMenus program_menus;
    program.Messages().answers = {vbOK, vbOK};
    program_menus.mnu_Farms_Click(0);
    program_menus.mnu_Sites_Click(11);
    // An assertion that stops the test, because the lines after it read the first and second box.
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::HasSubstr("The window frm_Farms is not available"));
    EXPECT_THAT(program.Messages().shown[1].text, ::testing::HasSubstr("Frm_Import"));
}

}  // namespace
}  // namespace terva
