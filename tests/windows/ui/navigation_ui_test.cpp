// A new user on the demonstration season: the navigation bar's drop-down,
// the season tree and the seasons and sites chooser, on real widgets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_picture_box.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "windows/command_window.h"
#include "windows/get_big_loop.h"
#include "windows/navigate.h"
#include "windows/season_tree.h"
#include "windows/ui/frm_command.h"
#include "windows/ui/frm_get_big_loop.h"
#include "windows/ui/qt_navigation_bar.h"

namespace terva {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Fixture for the tests that need the demonstration season loaded before their body runs. They
// share the program object inherited from ProgramTest.
class NewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so a build without the
        // season reports these tests as skipped, not failed.
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
    // The result of save is dropped, so a picture that can't be written doesn't fail the test.
    static void Save(QWidget* w, const char* name) {
        w->grab().save(QString::fromStdString(test::ArtefactFolder() + "/" + name));
    }
};

TEST_F(NewUser, StepsThroughTheSitesWithTheBar) {
    // Declared first so that it is destroyed last: it owns the layout and the combo, which the
    // chooser below still points to.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    QComboBox* combo = MakeNavigationCombo(&host);
    layout->addWidget(combo);
    combo->setFixedWidth(120);
    host.show();
    QtNavigationCombo chooser(combo);
    CNavigate bar;
    bar.Configure("READINGS");
    ASSERT_TRUE(bar.Load(chooser));

    EXPECT_EQ(bar.SiteCount(), 12);
    std::vector<std::string> headings;
    // Rows with negative item data are the grower headings; the other rows are sites.
    for (int i = 0; i < combo->count(); ++i)
        if (chooser.ItemData(i) < 0) headings.push_back(chooser.List(i));
    // Growers and their sites in name order.
    EXPECT_EQ(headings, (std::vector<std::string>{"Hillside Berries", "Riverbend Orchards", "Stony Creek Vineyard"}));
    ASSERT_EQ(combo->currentText().toStdString(), "Riverbend North Block [1]");
    EXPECT_EQ(bar.ToolTipText(0), "5/12 sites");
    EXPECT_TRUE(bar.ButtonEnabled(1));
    EXPECT_TRUE(bar.ButtonEnabled(3));
    EXPECT_EQ(bar.ToolTipText(1), "Hillside Pears [11] (Hillside Berries) [1/12]");
    EXPECT_EQ(bar.ToolTipText(3), "Riverbend Pear Row [3] (Riverbend Orchards) [6/12]");

    // Two steps go from 5/12 past Pear Row at 6/12 to South Block at 7/12. Value then gives 2, the
    // number in the site's brackets, not its position 7.
    EXPECT_TRUE(bar.Navigate(3));
    EXPECT_TRUE(bar.Navigate(3));
    EXPECT_EQ(combo->currentText().toStdString(), "Riverbend South Block [2]");
    EXPECT_EQ(bar.Value(), 2);
    EXPECT_EQ(bar.ToolTipText(0), "7/12 sites");
    EXPECT_TRUE(bar.ButtonEnabled(2));

    // The narrow box drops a list wide enough for a name and its farm, with
    // the farms as coloured bands.
    combo->showPopup();
    // The view is measured and grabbed only after showPopup, as its rows need to be laid out
    // first.
    QAbstractItemView* view = combo->view();
    EXPECT_GE(view->width(), 220);
    const QImage shot = view->grab().toImage();
    view->grab().save(QString::fromStdString(test::ArtefactFolder() + "/navigation_dropdown.png"));
    const QRect heading = view->visualRect(view->model()->index(0, 0));
    // visualRect answers in logical pixels but the grabbed image is in device pixels, so each
    // coordinate is scaled: at a ratio of 2, x = 200 is read at 400.
    const qreal ratio = shot.devicePixelRatio();
    // Sampled four pixels in from the right edge, to hit the row's background and not its text.
    const QColor band = shot.pixelColor(
        QPoint(static_cast<int>((heading.right() - 4) * ratio), static_cast<int>(heading.center().y() * ratio)));
    EXPECT_EQ(band, QColor(0, 128, 128));
    // Row 2 is a site, so the band colour must be missing here; this shows that the colour marks
    // headings and not the whole list.
    const QRect site = view->visualRect(view->model()->index(2, 0));
    const QColor paper = shot.pixelColor(
        QPoint(static_cast<int>((site.right() - 4) * ratio), static_cast<int>(site.center().y() * ratio)));
    EXPECT_NE(paper, QColor(0, 128, 128));
    combo->hidePopup();
}

TEST_F(NewUser, BrowsesTheSeasonTree) {
    QTreeWidget widget;
    widget.setHeaderHidden(true);
    widget.resize(420, 360);
    QtTreeView tree(&widget);
    CTreeView view;
    view.SetTreeView(tree);
    view.LoadNamesAndSetCurrentSeasonSite();
    widget.show();

    // One season, three growers and twelve sites make 16 nodes. Node 1 is the season and node 2
    // the first grower.
    ASSERT_EQ(tree.NodeCount(), 16);
    EXPECT_THAT(tree.NodeText(1), StartsWith("Demo season 2025-26 ["));
    EXPECT_THAT(tree.NodeKey(1), HasSubstr(" SEAS"));
    EXPECT_THAT(tree.NodeText(2), StartsWith("Hillside Berries [3]"));
    const int selected = tree.SelectedNode();
    // Stops here if nothing is selected, since the next check uses the number to look up a node.
    ASSERT_GT(selected, 0);
    EXPECT_EQ(tree.NodeText(selected), "Riverbend North Block [1]");
    long season = 0, site = 0;
    EXPECT_TRUE(view.GetSelectedNodeSeasonSite(season, site));
    EXPECT_EQ(site, 1);
    // Repeated calls for one level toggle it: the first grower is closed after the second call and
    // open after the third.
    view.ExpandLevel(3);
    view.ExpandLevel(3);
    EXPECT_FALSE(tree.NodeExpanded(2));
    view.ExpandLevel(3);
    EXPECT_TRUE(tree.NodeExpanded(2));
    Save(&widget, "season_tree.png");
}

TEST_F(NewUser, ChoosesSeasonsAndSitesToCopyTo) {
    Frm_GetBigLoop dialog(ProgramBigLoop(), nullptr);
    // The id is set before the dialog is shown; the title and the button text checked below go
    // with this id.
    dialog.Logic().SetBigLoopID(3);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle().toStdString(), "Terva: Copy to which seasons and sites");
    ASSERT_EQ(dialog.Lst_Seasons->count(), 1);
    EXPECT_THAT(dialog.Lst_Seasons->item(0)->text().toStdString(), HasSubstr("Demo season 2025-26"));
    EXPECT_TRUE(dialog.Opt_WhichSeason[2]->isChecked());
    EXPECT_TRUE(dialog.Opt_WhichSite[0]->isChecked());
    // A second adapter over the dialog's own tree widget, used to count nodes. There are 15, three
    // growers and twelve sites, because this tree has no season node.
    QtTreeView sites(dialog.Tv_Sites);
    EXPECT_EQ(sites.NodeCount(), 15);
    EXPECT_EQ(dialog.Cmb_Farms->count(), 3);
    EXPECT_TRUE(dialog.cmd_doit[0]->isEnabled());
    EXPECT_EQ(dialog.cmd_doit[0]->text().toStdString(), "&Copy");
    Save(&dialog, "seasons_and_sites_chooser.png");

    test::Press(dialog, "Copy");
    // The dialog is a local object, so its answer can still be read after it has closed.
    EXPECT_TRUE(dialog.Logic().OK());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(program.Messages().shown.empty());
}

// In the chooser on the current season, the arrow keys in the site tree make
// the site they reach current, as a click does.
TEST_F(NewUser, TheArrowKeysInTheChoosersTreeMoveToTheSiteTheyReach) {
    Frm_GetBigLoop dialog(ProgramBigLoop(), nullptr);
    dialog.Logic().SetBigLoopID(3);
    dialog.show();
    ASSERT_TRUE(dialog.Opt_WhichSeason[2]->isChecked());
    QTreeWidget& tree = *dialog.Tv_Sites;
    // A key is one character followed by a number, so a key like "x7" gives 7. No item, a key of
    // one character or a rest that isn't a number gives 0, which the loop takes as "not a site".
    const auto siteOf = [](const QTreeWidgetItem* item) {
        const QString key = item != nullptr ? item->data(0, Qt::UserRole).toString() : QString();
        return key.size() > 1 ? key.mid(1).toLong() : 0L;
    };
    tree.setCurrentItem(tree.topLevelItem(0));
    // Lets events queued by setting the current item be handled before the first key arrives.
    QApplication::processEvents();
    const auto press = [&](Qt::Key key) { test::PressKey(tree, key); };
    int reached = 0;
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Down);
        const long site = siteOf(tree.currentItem());
        if (site == 0) continue;
        ++reached;
        EXPECT_EQ(Seasons().Sites().CurrentRID(), site) << tree.currentItem()->text(0).toStdString();
    }
    // Without this the test would pass even if every row had been skipped and nothing compared.
    EXPECT_GE(reached, 2);
    dialog.reject();
}

// An upload that shows a quarter done, then looks at the window.
class QuarterUpload : public ILoggerUpload {
public:
    // Keeps only a reference, so the window must outlive this object.
    explicit QuarterUpload(Frm_Command& window) : window_(window) {}
    // Everything is recorded during the call, because by the time the command ends the window has
    // closed and its status label is empty.
    bool UploadLogger(ICommandStatus& parent) override {
        parent.ProcessStatus(0.25);
        const QImage bar = window_.Pic_Status->Image();
        const qreal ratio = bar.devicePixelRatio();
        // With a quarter done, a point two logical pixels from the left edge lies in the filled
        // part and one as far from the right edge does not.
        left = bar.pixelColor(QPoint(static_cast<int>(2 * ratio), bar.height() / 2));
        right = bar.pixelColor(QPoint(bar.width() - static_cast<int>(2 * ratio), bar.height() / 2));
        status = window_.Lbl_Status->text().toStdString();
        window_.grab().save(QString::fromStdString(test::ArtefactFolder() + "/command_window.png"));
        return true;
    }
    void Cancel() override {}
    // A default QColor is invalid and equals no real colour, so the check for blue on the left
    // fails if the upload never ran.
    QColor left, right;
    std::string status;

private:
    Frm_Command& window_;
};

// Kept apart from NewUser, so this test runs even without the demonstration season.
class CommandWindowUi : public test::ProgramTest {};

TEST_F(CommandWindowUi, ShowsTheUploadsProgressThenCloses) {
    Frm_Command window;
    QuarterUpload upload(window);
    // LoggerUpload gives access to a shared pointer. It must be set before Activate, which runs
    // the upload before returning, and cleared afterwards because the upload is local to this
    // test.
    LoggerUpload() = &upload;
    window.SetCommand(CommandUploadAndPost);
    window.show();
    window.Activate();
    LoggerUpload() = nullptr;
    EXPECT_EQ(window.windowTitle().toStdString(), "Terva Command");
    EXPECT_EQ(upload.status, "Uploading...");
    EXPECT_EQ(upload.left, QColor(0, 0, 255));
    EXPECT_NE(upload.right, QColor(0, 0, 255));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Lbl_Status->text().toStdString(), "");
}

}  // namespace
}  // namespace terva
