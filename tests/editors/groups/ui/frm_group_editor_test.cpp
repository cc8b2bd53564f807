// A new user opens "Edit Groups" on the demonstration season: the sites by
// grower beside "Morning round", the Compare and Options tabs, the "Today"
// rebuild, and the farm tree window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "base/paths/program_home.h"
#include "base/vb/rgb_colours.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/farms/ui/frm_test_sub_farms.h"
#include "editors/groups/frm_groups.h"
#include "editors/groups/ui/frm_group_editor.h"
#include "runtime/ui/qt_controls.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// A skip or a fatal failure in SetUp stops gtest from running the test body, so the tests below
// use the demonstration season and its language file without checking for them again.
class GroupEditorNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
    }
    static QImage Save(QWidget& widget, const std::string& name) {
        // Pending layout and paint events run first, so the grab shows the state the test has just
        // set.
        QApplication::processEvents();
        const QImage image = widget.grab().toImage();
        // The colour checks read the returned image, not this file, so they do not depend on the
        // write.
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }
    // The colour at the middle left of a list row, in the grab of the window.
    static QColor RowColour(QWidget& window, const QImage& image, QListWidget* list, int row) {
        // The item's rectangle is in viewport coordinates, so the point is mapped from the
        // viewport and not from the list, whose frame would shift it.
        const QRect r = list->visualItemRect(list->item(row));
        const QPoint p = list->viewport()->mapTo(&window, QPoint(r.left() + 2, r.center().y()));
        // The grab holds device pixels while Qt positions are logical: at a ratio of 2 the window
        // point (10, 20) is image pixel (20, 40).
        const qreal scale = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(p.x() * scale), static_cast<int>(p.y() * scale));
    }
    // The colour at a point of a child widget, in the grab of the window.
    static QColor ColourAt(QWidget& window, const QImage& image, QWidget* child, QPoint at) {
        const QPoint p = child->mapTo(&window, at);
        const qreal scale = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(p.x() * scale), static_cast<int>(p.y() * scale));
    }
    // The number keeps red in its lowest byte, then green, then blue, so 0xFE6A12 becomes
    // QColor(18, 106, 254).
    static QColor Rgb(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
    // The shipped language file has every text the window asks for.
    void CaptionsShipped(QWidget& w, const char* title) {
        EXPECT_TRUE(w.windowTitle().endsWith(title)) << w.windowTitle().toStdString();
        EXPECT_FALSE(program.Shown("Cannot find form ID"));
        // findChildren goes through the whole widget tree, so buttons on tabs that are not in
        // front are checked too.
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
        }
        for (QLabel* l : w.findChildren<QLabel*>())
            EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
    }
};

// Follows one window through its three tabs. The counts have to agree with each other: 12 sites
// and 3 headings make the 15 rows, and the group's "[6]" is the number of rows that change colour.
TEST_F(GroupEditorNewUser, SeesTheSeasonsSitesBesideMorningRound) {
    Frm_GroupEditor w;
    w.resize(980, 620);
    w.show();
    QApplication::processEvents();
    CaptionsShipped(w, "Edit Groups");
    // The first group is chosen at once, not the season's heading above it.
    EXPECT_EQ(w.Cmb_GroupNames[0]->currentText(), " Drip sites [3]");
    EXPECT_EQ(w.Cmb_Season->currentText(), "Demo season 2025-26 [2025]");
    EXPECT_EQ(w.lbl_SitesCount->text(), "12");
    QListWidget* sites = w.odLst_Sites;
    QtOwnerDrawnList& siteRows = w.SitesList();
    ASSERT_EQ(sites->count(), 15);
    int headings = 0;
    for (int r = 0; r < sites->count(); ++r) {
        // Negative item data marks a heading; a site's row carries its site number.
        if (siteRows.ItemData(r) >= 0) continue;
        ++headings;
        EXPECT_EQ(siteRows.ItemBackColor(r), RGB(0, 128, 128));
        EXPECT_EQ(siteRows.ItemForeColor(r), RGB(255, 255, 255));
        EXPECT_TRUE(siteRows.ItemHeader(r));
    }
    EXPECT_EQ(headings, 3);

    // findText matches the whole text here, so the leading space and the bracketed site count are
    // part of the name to find. It gives -1 when nothing matches, which the next check stops on.
    const int morning = w.Cmb_GroupNames[0]->findText(" Morning round [6]");
    ASSERT_GE(morning, 0);
    w.Cmb_GroupNames[0]->setCurrentIndex(morning);
    EXPECT_EQ(w.lbl_GroupItemCount[0]->text(), "6");
    // The grab comes after the group is chosen, because the rows' colours tell which sites are in
    // that group.
    const QImage image = Save(w, "Frm_Groups_demo");
    for (int r = 0; r < sites->count(); ++r) {
        const std::int32_t site = siteRows.ItemData(r);
        if (site < 0) {
            // Headings are read from the image with no test for being in view, so at this window
            // size all three have to lie inside the list's visible part.
            EXPECT_EQ(RowColour(w, image, sites, r), Rgb(RGB(0, 128, 128))) << r;
            continue;
        }
        // The six sites of "Morning round": their rows are pale cyan, the others pale red.
        const bool in = site == 1 || site == 2 || site == 3 || site == 4 || site == 9 || site == 10;
        EXPECT_EQ(siteRows.ItemBackColor(r), in ? RGB(192, 255, 255) : RGB(255, 192, 192)) << site;
        // A row that runs below the viewport is not whole in the image, so only its stored colour
        // is checked. In a viewport 300 pixels high a row ending at 299 is read and one ending at
        // 300 is not.
        if (sites->visualItemRect(sites->item(r)).bottom() < sites->viewport()->height()) {
            EXPECT_EQ(RowColour(w, image, sites, r), Rgb(in ? RGB(192, 255, 255) : RGB(255, 192, 192))) << site;
        }
    }
    EXPECT_GT(test::DarkPixels(image, QRect(QPoint(0, 0), image.size())), 1000);

    // The other two tabs.
    w.SSTab1->setCurrentIndex(1);
    // Boxes 1 and 2 are the two sides of the comparison. The sites of box 1's group are looked up
    // in box 2's group, so both totals are out of 6, and 1 found and 5 not found account for all
    // of them.
    w.Cmb_GroupNames[1]->setCurrentIndex(w.Cmb_GroupNames[1]->findText(" Morning round [6]"));
    w.Cmb_GroupNames[2]->setCurrentIndex(w.Cmb_GroupNames[2]->findText(" Drip sites [3]"));
    EXPECT_EQ(w.lbl_Found[1]->text(), "1/6 site(s) are in Group: Drip sites");
    EXPECT_EQ(w.lbl_NotFound[1]->text(), "5/6 site(s) are NOT in Group: Drip sites");
    Save(w, "Frm_Groups_demo_compare");
    w.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(w.Txt_GroupsFile->text().toStdString(), Groups().DatabaseName());
    Save(w, "Frm_Groups_demo_options");
    w.reject();
}

// Typing over the group's name renames it once the box is left, unless the
// name is empty or another group's (in any case): the status line says why
// and the box shows the name kept. A second "Drip sites" went into the
// groups, and the lists could not tell the two apart.
TEST_F(GroupEditorNewUser, ARenameToAnEmptyOrTakenNameIsRefusedAndTheNameKept) {
    Frm_GroupEditor w;
    w.resize(980, 620);
    w.show();
    QApplication::processEvents();
    QComboBox* box = w.Cmb_GroupNames[0];
    ASSERT_GE(box->findText(" Drip sites [3]"), 0);
    box->setCurrentIndex(box->findText(" Morning round [6]"));
    // Stands in for a user typing and then leaving the box. QLineEdit::setText does not send
    // textEdited, so the signal is emitted by hand, and the focus event goes straight to the combo
    // box so that the result does not hang on which window has the real focus.
    const auto rename = [&](const QString& typed) {
        box->lineEdit()->setText(typed);
        emit box->lineEdit()->textEdited(typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        QApplication::processEvents();
    };
    // Counts rows with exactly this text, so a second group of the same name shows as 2 where
    // findText would stop at the first.
    const auto rows = [&](const QString& text) {
        int n = 0;
        for (int i = 0; i < box->count(); ++i) n += box->itemText(i) == text ? 1 : 0;
        return n;
    };
    struct Case {
        const char* typed;
        const char* status;
    };
    // Blanks alone count as empty, letter case does not make a name different, and a typed count
    // is not part of the name: "Drip sites [6]" is refused as "Drip sites".
    const Case refused[] = {
        {"  ", "A group needs a name"},
        {"drip SITES", "There is a group called Drip sites already: the group keeps its name"},
        {"Drip sites [6]", "There is a group called Drip sites already: the group keeps its name"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        rename(c.typed);
        EXPECT_EQ(w.lbl_status->text().toStdString(), c.status);
        EXPECT_EQ(box->currentText().toStdString(), " Morning round [6]");
        EXPECT_EQ(rows(" Drip sites [3]"), 1);
    }
    // A free name is still taken after the three refusals. The list puts the count back behind it,
    // and the old row is replaced, not joined by a second one.
    rename("Evening round");
    EXPECT_EQ(box->currentText().toStdString(), " Evening round [6]");
    EXPECT_EQ(rows(" Morning round [6]"), 0);
    w.reject();
}

TEST_F(GroupEditorNewUser, GroupItemsOrderOffersTheNumberOrdersAndReversesTheItems) {
    Frm_GroupEditor w;
    w.resize(980, 620);
    w.show();
    QApplication::processEvents();
    QComboBox* order = w.Cmb_Sort[1];
    QStringList offered;
    for (int i = 0; i < order->count(); ++i) offered << order->itemText(i);
    // The whole list is compared, so an added order or a changed sequence fails as well.
    EXPECT_EQ(offered, (QStringList{"Number 1->999", "Number 999->1"}));
    EXPECT_EQ(order->currentText(), "Number 1->999") << "a first start shows the order the items stand in";
    w.Cmb_GroupNames[0]->setCurrentIndex(w.Cmb_GroupNames[0]->findText(" Morning round [6]"));
    QtOwnerDrawnList& items = w.ItemsList(0);
    std::vector<std::int32_t> before;
    // Site rows only: the season and grower headings carry no site.
    for (int r = 0; r < items.ListCount(); ++r)
        if (items.ItemData(r) >= 0) before.push_back(items.ItemData(r));
    // Without this, two empty lists would pass as each other's reverse.
    ASSERT_EQ(before.size(), 6u);
    // Choosing the order has to refill the list at once; nothing else is pressed before it is read
    // again.
    order->setCurrentIndex(order->findText("Number 999->1"));
    std::vector<std::int32_t> after;
    for (int r = 0; r < items.ListCount(); ++r)
        if (items.ItemData(r) >= 0) after.push_back(items.ItemData(r));
    EXPECT_EQ(after, std::vector<std::int32_t>(before.rbegin(), before.rend()));
    w.reject();
}

TEST_F(GroupEditorNewUser, TodayTakesTheLastReadingDayAndLeavesTheUsersGroups) {
    Frm_GroupEditor w;
    w.show();
    QApplication::processEvents();
    // The answer is queued before the press, because the question comes up while the button's work
    // is running.
    program.Messages().answers = {vbYes};
    test::Press(w, "Today");
    // Group 2 is the automatic "Today" group. Its name is the date of the season's last readings,
    // and the user's own groups 3 and 4 stay under their IDs.
    EXPECT_EQ(Groups().GroupName(2), "Friday, 20 Feb 2026");
    EXPECT_EQ(Groups().GroupName(3), "Morning round");
    EXPECT_EQ(Groups().GroupName(4), "Drip sites");
    EXPECT_EQ(w.Cmb_GroupNames[0]->currentText(), " Friday, 20 Feb 2026 [1]");
    // The season's and the grower's headings, then site 1.
    ASSERT_EQ(w.ItemsList(0).ListCount(), 3);
    // Rows 0 and 1 are headings, so the group's single site is in row 2.
    EXPECT_EQ(w.ItemsList(0).ItemData(2), 1);
    // The second rebuild gets an answer of its own. It too must leave "Morning round" under ID 3
    // with its six sites.
    program.Messages().answers = {vbYes};
    test::Press(w, "To Do");
    EXPECT_EQ(Groups().GroupName(3), "Morning round");
    EXPECT_NE(w.Cmb_GroupNames[0]->findText(" Morning round [6]"), -1);
    w.reject();
}

TEST_F(GroupEditorNewUser, SmallestSizeShowsEveryCaption) {
    Frm_GroupEditor w;
    w.show();
    w.resize(w.minimumSizeHint());
    // Each tab is brought to the front before its check, since QTabWidget hides the pages behind
    // the current one.
    for (int tab = 0; tab < 3; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        Save(w, "Frm_Groups_smallest_" + std::to_string(tab));
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
    w.reject();
}

// The tree starts empty and Refresh fills it and draws the sample picture, so the same points are
// read before and after the click.
TEST_F(GroupEditorNewUser, FarmTreeShowsTheGrowersAndChangesSite) {
    Frm_TestSubFarms w;
    w.resize(760, 620);
    w.show();
    QApplication::processEvents();
    CaptionsShipped(w, "Demo season 2025-26");
    EXPECT_EQ(w.tv_Navigation->topLevelItemCount(), 0);
    // The first point lies on the picture's diagonal near the top-left corner, where the sample's
    // red line runs.
    const QPoint onLine(10, 10), middle(w.Pic_Graph->width() / 2, w.Pic_Graph->height() / 2);
    const QPoint leftEdge(1, w.Pic_Graph->height() / 2);
    const QImage before = Save(w, "Frm_TestSubFarms_opened");
    // The point is still background here; turning red further down proves that the click drew the
    // line.
    EXPECT_EQ(ColourAt(w, before, w.Pic_Graph, onLine), QColor(255, 255, 0));
    w.Cmd_Refresh->click();
    ASSERT_EQ(w.tv_Navigation->topLevelItemCount(), 3);
    // The sample picture: yellow, a blue box inside its edges, a red line from the top-left corner.
    const QImage drawn = Save(w, "Frm_TestSubFarms_sample");
    EXPECT_TRUE(w.Pic_Graph->isVisible());
    // A yellow middle shows that the blue box is an outline and not filled.
    EXPECT_EQ(ColourAt(w, drawn, w.Pic_Graph, middle), QColor(255, 255, 0));
    EXPECT_EQ(ColourAt(w, drawn, w.Pic_Graph, leftEdge), QColor(0, 0, 255));
    EXPECT_EQ(ColourAt(w, drawn, w.Pic_Graph, onLine), QColor(255, 0, 0));
    QTreeWidgetItem* grower = w.tv_Navigation->topLevelItem(0);
    EXPECT_EQ(grower->text(0).size(), 50);
    EXPECT_EQ(grower->childCount(), 4);
    QTreeWidgetItem* site = grower->child(1);
    // NodeOf leads from the widget's item to the node of the tree behind it, whose key names the
    // site.
    const int node = w.NodeOf(site);
    const std::string key = w.Tree().NodeKey(node);
    w.tv_Navigation->setCurrentItem(site);
    // setCurrentItem does not send itemClicked, so the click is emitted by hand.
    emit w.tv_Navigation->itemClicked(site, 0);
    // The status shows the key up to its first colon: a key "12:x" would end the text in "/12".
    EXPECT_EQ(w.Lbl_Status->text().toStdString(),
              "RID=" + std::to_string(Seasons().RID()) + "/" + key.substr(0, key.find(':')));
    Save(w, "Frm_TestSubFarms_demo");
    // The new style builds the tree from another root, so the items taken above are not used after
    // this click.
    w.opt_TervaStyle->button(1)->click();
    // All seasons: the one season at the root with its growers under it.
    ASSERT_EQ(w.tv_Navigation->topLevelItemCount(), 1);
    EXPECT_EQ(w.tv_Navigation->topLevelItem(0)->childCount(), 3);
}

}  // namespace
}  // namespace terva
