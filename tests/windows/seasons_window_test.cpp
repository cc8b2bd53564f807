/*
 * Checks the window that lists the seasons: where its parts lie at a given size, and how the
 * chosen line, the current season and the stored setting are kept in step. The tests set up season
 * files and settings first, then drive SeasonsWindowLogic through Load, Activate and
 * SeasonClicked. A fake list takes the place of the control, and View() hands in callbacks that
 * collect the status texts and count the menu updates. Where a test needs its own wording, it
 * writes the language file before the window loads.
 */
#include "windows/seasons_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/text/line_parsing.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

TEST(LayOutSeasons, TheButtonColumnStopsAt4500Twips) {
    // The button column lies at the smaller of 4500 and width - 1200 - 120: a width of 9000 gives
    // 7680, so 4500 holds, while 5490 gives 4170. The list is 240 narrower than that position and
    // the diagnostics start 1560 past it, which at 5490 is 5730, beyond the window's right edge.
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
    // The callbacks capture this and write to the fixture's members, so the window logic must not
    // outlive the fixture. The tests keep it as a local.
    SeasonsWindowLogic::View View() {
        SeasonsWindowLogic::View view;
        view.status = [this](const std::string& text) { statuses.push_back(text); };
        view.configureAllMenus = [this] { ++menus; };
        return view;
    }
    // Reads the setting itself, so that a season which is merely current can be told from one that
    // was also stored.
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
    // The text is searched for among all statuses, as it need not be the last one shown.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "no seasons"), statuses.end());
}

TEST_F(SeasonsWindowTest, NoSeasonsReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n4035~0~aucune saison\r\n");
    ReLoadLanguage({});
    Seasons().SetDatabaseName(all);
    SeasonsWindowLogic window(list, View());
    window.Load();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "aucune saison"), statuses.end());
}

// A choice made while another window's run holds is refused in the words of
// the language file: the season clicked and the Edit Season button.
TEST_F(SeasonsWindowTest, TheBoxesDuringAnotherRunReadTheLanguageFile) {
    // 4007 is the whole answer to a click. The button's answer is put together from two entries:
    // the caption 4003 loses its ampersand and gets quotes, then 4008 follows.
    program.WriteFile("ENG.LNG", "header~\r\n4003~3~&Saison~x\r\n4007~0~La saison reste.\r\n4008~0~ne fait rien.\r\n");
    SeasonFile("A.MDB", {{1, "North", 8}});
    SeasonFile("B.MDB", {{1, "North", 8}});
    AddSeason(2, "Alpha", "A.MDB");
    AddSeason(3, "Beta", "B.MDB");
    Seasons().SetDatabaseName(all);
    SeasonsWindowLogic window(list, View());
    window.Load();
    ASSERT_EQ(list.ListCount(), 2);
    const long before = Seasons().RID();
    const int run = 0;
    // Taken after Load and kept to the end of the test, so both choices below meet the hold but
    // the loading does not.
    RunHold hold(&run, "Run", [] {});
    const struct {
        const char* what;
        std::function<void()> choose;
        std::string text;
    } cases[] = {
        {"season clicked",
         [&] {
             list.SetListIndex(1 - list.ListIndex());
             window.SeasonClicked();
         },
         "La saison reste."},
        {"Edit Season", [&] { window.Command(13); }, "\"Saison\" ne fait rien."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up across the cases, so the count of one holds only if the list starts
        // empty.
        program.Messages().shown.clear();
        c.choose();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text, c.text);
        EXPECT_EQ(Seasons().RID(), before);
    }
}

}  // namespace
}  // namespace terva
