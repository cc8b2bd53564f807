// The farm tree's line choice on the demonstration season: "Root Lines"
// gives the growers at the root their open and close signs, "Tree lines"
// keeps the signs for the nodes below them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QTreeWidget>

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

}  // namespace
}  // namespace terva
