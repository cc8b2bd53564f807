// The farm tree's line choice on the demonstration season: "Root Lines"
// gives the growers at the root their open and close signs, "Tree lines"
// keeps the signs for the nodes below them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QTreeWidget>

#include "db/quillon.h"
#include "editors/farms/ui/frm_test_sub_farms.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

class FarmTreeWindow : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::StartAsNewUser(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
    // Where the first grower's text starts: past the sign column or at the
    // tree's left edge.
    static int FirstRowLeft(Frm_TestSubFarms& w) {
        QApplication::processEvents();
        QTreeWidgetItem* first = w.tv_Navigation->topLevelItem(0);
        if (first == nullptr) {
            ADD_FAILURE() << "the tree is empty";
            return -1;
        }
        return w.tv_Navigation->visualItemRect(first).left();
    }
};

TEST_F(FarmTreeWindow, TreeLinesLeaveTheRootWithoutSignsAndRootLinesBringThemBack) {
    Frm_TestSubFarms w;
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(test::Press(w, "Refresh"));
    ASSERT_GT(w.tv_Navigation->topLevelItemCount(), 0);
    const int withSigns = FirstRowLeft(w);
    EXPECT_TRUE(w.tv_Navigation->rootIsDecorated());

    ASSERT_TRUE(test::Press(w, "Tree lines", "Tree lines"));
    EXPECT_FALSE(w.tv_Navigation->rootIsDecorated());
    EXPECT_LT(FirstRowLeft(w), withSigns) << "the growers' rows keep the room of the signs";

    ASSERT_TRUE(test::Press(w, "Tree lines", "Root Lines"));
    EXPECT_TRUE(w.tv_Navigation->rootIsDecorated());
    EXPECT_EQ(FirstRowLeft(w), withSigns);
}

// The window is not modal: back from another window that moved the current
// site, it names the site now current, where it kept the one of its opening.
TEST_F(FarmTreeWindow, BackFromAnotherWindowItNamesTheSiteNowCurrent) {
    Frm_TestSubFarms w;
    w.show();
    QWidget other;
    other.show();
    w.activateWindow();
    QApplication::processEvents();
    if (!w.isActiveWindow()) GTEST_SKIP() << "no window activation on this platform";
    const QString first = w.Lbl_CurrentSite->text();
    ASSERT_EQ(first.toStdString(), Seasons().Sites().RName());
    other.activateWindow();
    QApplication::processEvents();
    const long site = Seasons().Sites().CurrentRID() == 5 ? 6 : 5;
    ASSERT_TRUE(Seasons().FindYS(Seasons().RID(), site, 0));
    w.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w.isActiveWindow());
    EXPECT_EQ(w.Lbl_CurrentSite->text().toStdString(), Seasons().Sites().RName());
    EXPECT_NE(w.Lbl_CurrentSite->text(), first);
}

// "BigLoop" gives the nodes check boxes: building the tree ticks nothing
// and says nothing, where each node added ran a node check and the window
// showed 75 "Index out of bounds" boxes; a grower the user ticks ticks its
// sites and marks them selected.
TEST_F(FarmTreeWindow, BigLoopBuildsQuietlyAndAGrowerTickedSelectsItsSites) {
    Frm_TestSubFarms w;
    w.resize(900, 700);
    w.show();
    program.Messages().shown.clear();
    ASSERT_TRUE(test::Press(w, "Usage", "BigLoop"));
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    ASSERT_GT(w.tv_Navigation->topLevelItemCount(), 0);
    QTreeWidgetItem* grower = w.tv_Navigation->topLevelItem(0);
    ASSERT_GT(grower->childCount(), 0);
    const auto selected = [](long site) {
        RecordsetPtr rs;
        long n = 0;
        EXPECT_TRUE(OpenRecordset(Seasons().Sites().RDatabaseName().ToText(),
                                  "SELECT SELECTED FROM SITES WHERE SITE=" + std::to_string(site), 2, n, rs));
        return n > 0 && rs->Value(0).ToText() != "0" && rs->Value(0).ToText() != "False";
    };
    std::vector<long> sites;
    for (int i = 0; i < grower->childCount(); ++i) {
        const std::string key = w.Tree().NodeKey(w.NodeOf(grower->child(i)));
        ASSERT_EQ(key.front(), 'S') << key;
        sites.push_back(std::stol(key.substr(1)));
        EXPECT_EQ(grower->child(i)->checkState(0), Qt::Unchecked);
    }
    grower->setCheckState(0, Qt::Checked);
    QApplication::processEvents();
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    for (int i = 0; i < grower->childCount(); ++i) {
        EXPECT_EQ(grower->child(i)->checkState(0), Qt::Checked) << i;
        EXPECT_TRUE(selected(sites[static_cast<std::size_t>(i)])) << sites[static_cast<std::size_t>(i)];
    }
}

// A register without seasons: every form and usage leaves the tree empty,
// or with the all-seasons root alone, without a word; "Current Season" read
// the register's own file for sites and showed two database errors.
TEST_F(FarmTreeWindow, ARegisterWithoutSeasonsBuildsEveryFormQuietly) {
    const std::string registerFile = Seasons().DatabaseName();
    ASSERT_TRUE(DoActionQuery("DELETE FROM YEARS", registerFile));
    CloseAllDatabases();
    Seasons().SetDatabaseName(registerFile);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    ASSERT_LE(Seasons().RID(), 0);
    Frm_TestSubFarms w;
    w.show();
    for (int form = 0; form < 3; ++form) {
        for (int usage = 0; usage < 3; ++usage) {
            SCOPED_TRACE(std::to_string(form) + "/" + std::to_string(usage));
            program.Messages().shown.clear();
            w.opt_TervaStyle->button(form)->click();
            w.opt_Usage->button(usage)->click();
            EXPECT_EQ(w.tv_Navigation->topLevelItemCount(), form == 2 ? 1 : 0);
            EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        }
    }
}

}  // namespace
}  // namespace terva
