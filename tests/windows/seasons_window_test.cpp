#include "windows/seasons_window.h"

#include <gtest/gtest.h>

#include "base/text/line_parsing.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

TEST(LayOutSeasons, TheButtonColumnStopsAt4500Twips) {
    const struct {
        int width, height;
        int buttonLeft, listWidth, diagnosticLeft;
    } cases[] = {
        {9000, 4550, 4500, 4260, 6060},  // wide: the column holds, the diagnostics show
        {5490, 4550, 4170, 3930, 5730},  // the default size
    };
    for (const auto& c : cases) {
        const SeasonsLayout l = LayOutSeasons(c.width, c.height, 1200, 330, 255);
        EXPECT_EQ(l.buttons[0].left, c.buttonLeft) << c.width;
        EXPECT_EQ(l.list.width, c.listWidth) << c.width;
        EXPECT_EQ(l.diagnosticLeft, c.diagnosticLeft) << c.width;
        EXPECT_EQ(l.status.top, c.height - 255 - 120);
        EXPECT_EQ(l.buttons[2].top, l.buttons[1].top + 2 * 330 + 120);
        EXPECT_EQ(l.buttons[4].top + 330, c.height - 120);
    }
}

class SeasonsWindowTest : public test::SeasonsTest {
protected:
    SeasonsWindowLogic::View View() {
        SeasonsWindowLogic::View view;
        view.status = [this](const std::string& text) { statuses.push_back(text); };
        view.configureAllMenus = [this] { ++menus; };
        return view;
    }
    long Stored() { return static_cast<long>(NumberOrZero(GetLocalSetting("SEASONS", "CurrentSeason", Variant("")))); }
    test::FakeListControl list;
    std::vector<std::string> statuses;
    int menus = 0;
};

TEST_F(SeasonsWindowTest, AStoredSeasonThatIsGoneGivesWayToTheFirstLine) {
    SeasonFile("A.MDB", {{1, "North", 8}});
    SeasonFile("B.MDB", {{1, "North", 8}});
    AddSeason(2, "Alpha", "A.MDB");
    AddSeason(3, "Beta", "B.MDB");
    SaveLocalSetting("SEASONS", "CurrentSeason", Variant(9));
    Seasons().SetDatabaseName(all);
    SeasonsWindowLogic window(list, View());
    window.Load();
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(Seasons().RID(), list.ItemData(0));
    window.Activate();
    EXPECT_EQ(Stored(), Seasons().RID());
    EXPECT_EQ(menus, 1);

    // A click makes the season current and stores it; a selection made while
    // the list is set up does not reach the register.
    list.SetListIndex(1);
    window.SeasonClicked();
    EXPECT_EQ(Seasons().RID(), list.ItemData(1));
    EXPECT_EQ(Stored(), list.ItemData(1));
    window.RefreshListBox();
    EXPECT_EQ(list.ListIndex(), 1);
}

TEST_F(SeasonsWindowTest, AnEmptyRegisterSaysNoSeasons) {
    Seasons().SetDatabaseName(all);
    SeasonsWindowLogic window(list, View());
    window.Load();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "no seasons"), statuses.end());
}

}  // namespace
}  // namespace terva
