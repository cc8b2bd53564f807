#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>
#include <string>
#include <vector>

#include "runtime/system/monitors.h"
#include "runtime/settings/settings.h"
#include "runtime/ui/qt_forms.h"
#include "support/test_program.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

class MainWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ResetMonitorsForTests();
        UseMonitors({{0, 0, 1920, 1080}});
        main = std::make_unique<MDIForm_Terva>();
        main->setWindowState(Qt::WindowNoState);
        main->move(0, 0);
        main->resize(1024, 700);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        main.reset();
        ResetMonitorsForTests();
    }
    void UseMonitors(std::vector<MonitorRect> list) {
        SetMonitorSource([list] { return list; });
        InitialiseMonitors(3);
    }
    QSize Area() const { return main->MdiArea()->viewport()->size(); }
    static std::string Key(const std::string& section, const std::string& key) {
        return GetLocalSetting(section, key, "").ToText();
    }

    std::unique_ptr<MDIForm_Terva> main;
};

TEST_F(MainWindowTest, ChildWindowRoundTripsWithOneAndTwoMonitors) {
    QMdiSubWindow* child = main->NewChildWindow();
    child->setGeometry(40, 30, 300, 200);
    WindowSaveState(child, "SEASONS");
    EXPECT_EQ(Key("SEASONS", "WindowLeft"), "40");

    UseMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    child->setGeometry(70, 60, 320, 240);
    WindowSaveState(child, "SEASONS");
    EXPECT_EQ(Key("SEASONS", "WindowLeft_2"), "70");
    child->close();

    QMdiSubWindow* reopened = main->NewChildWindow();
    WindowLoadState(reopened, "SEASONS", 0, 0, 0);
    EXPECT_EQ(reopened->geometry(), QRect(70, 60, 320, 240));
    EXPECT_FALSE(reopened->isMaximized());

    UseMonitors({{0, 0, 1920, 1080}});
    WindowLoadState(reopened, "SEASONS", 0, 0, 0);
    EXPECT_EQ(reopened->geometry(), QRect(40, 30, 300, 200));
}

TEST_F(MainWindowTest, ChildWithoutSavedPlaceFillsNinetyPercent) {
    QMdiSubWindow* child = main->NewChildWindow();
    WindowLoadState(child, "Sites", 0, 0, 0);
    const QSize area = Area();
    EXPECT_EQ(child->geometry(), QRect(qRound(0.05 * area.width()), qRound(0.05 * area.height()),
                                       qRound(0.9 * area.width()), qRound(0.9 * area.height())));
}

TEST_F(MainWindowTest, ChildSavedOffTheAreaIsPulledBack) {
    SaveLocalSetting("READINGS", "WindowLeft", "5000");
    SaveLocalSetting("READINGS", "WindowTop", "-300");
    SaveLocalSetting("READINGS", "WindowWidth", "300");
    SaveLocalSetting("READINGS", "WindowHeight", "200");
    QMdiSubWindow* child = main->NewChildWindow();
    WindowLoadState(child, "READINGS", 0, 0, 0);
    const QSize area = Area();
    // Negative top is applied as 0, so only the left needs pulling back.
    EXPECT_EQ(child->geometry(), QRect(qRound(0.9 * area.width()), 0, 300, 200));

    child->move(-400, -50);
    WindowCheckPosition(child);
    EXPECT_EQ(child->geometry().topLeft(), QPoint(qRound(0.05 * area.width()) - 300, qRound(0.05 * area.height())));
}

TEST_F(MainWindowTest, MaximisedChildStaysMaximised) {
    QMdiSubWindow* child = main->NewChildWindow();
    child->showMaximized();
    WindowSaveState(child, "Graphs");
    EXPECT_EQ(Key("Graphs", "WindowState"), "2");
    child->close();
    QMdiSubWindow* reopened = main->NewChildWindow();
    WindowLoadState(reopened, "Graphs", 0, 0, 0);
    EXPECT_TRUE(reopened->isMaximized());

    // A child the user maximises becomes a normal window over the child area.
    EXPECT_TRUE(HandleMaximised(reopened));
    EXPECT_FALSE(reopened->isMaximized());
    EXPECT_EQ(reopened->geometry(), QRect(QPoint(0, 0), Area()));
}

TEST_F(MainWindowTest, MainWindowRoundTripsNormalAndMaximised) {
    main->move(120, 80);
    main->resize(800, 600);
    QApplication::processEvents();
    main->close();
    EXPECT_EQ(Key("MDITerva", "WindowState"), "0");
    EXPECT_EQ(Key("MDITerva", "WindowWidth"), "800");

    MDIForm_Terva second;
    second.Load();
    second.show();
    QApplication::processEvents();
    EXPECT_FALSE(second.isMaximized());
    EXPECT_EQ(second.pos(), QPoint(120, 80));
    EXPECT_EQ(second.size(), QSize(800, 600));

    second.showMaximized();
    QApplication::processEvents();
    second.close();
    MDIForm_Terva third;
    third.Load();
    third.show();
    QApplication::processEvents();
    EXPECT_TRUE(third.isMaximized());
    // The size saved in the normal state is kept.
    EXPECT_EQ(Key("MDITerva", "WindowWidth"), "800");
}

TEST_F(MainWindowTest, FirstStartOpensMaximised) {
    MDIForm_Terva fresh;
    fresh.Load();
    fresh.show();
    QApplication::processEvents();
    EXPECT_TRUE(fresh.isMaximized());
}

TEST_F(MainWindowTest, ToolWindowWithoutOnTopIsReported) {
    QMdiSubWindow* tool = main->NewChildWindow();
    tool->widget()->setProperty("BorderStyle", 4);
    QMdiSubWindow* onTop = main->NewChildWindow();
    onTop->widget()->setProperty("BorderStyle", 1);
    onTop->widget()->setProperty("OnTop", true);
    MDIToolWindowsOnTop();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("Quillon: MDIToolWindowsOnTop"));

    tool->widget()->setProperty("OnTop", false);
    MDIToolWindowsOnTop();
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    const auto order = main->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(order.back(), onTop);
}

TEST_F(MainWindowTest, WindowMenuTilesTwoChildWindows) {
    QAction* newWindow = main->findChild<QAction*>(QStringLiteral("mnu_WindowNew"));
    QAction* tile = main->findChild<QAction*>(QStringLiteral("mnu_WindowTile"));
    ASSERT_NE(newWindow, nullptr);
    ASSERT_NE(tile, nullptr);
    newWindow->trigger();
    newWindow->trigger();
    tile->trigger();
    QApplication::processEvents();
    const auto windows = main->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
}

TEST_F(MainWindowTest, EditMenuCopiesCutsAndPastesTheFocusedText) {
    QMdiSubWindow* child = main->NewChildWindow();
    auto* edit = new QLineEdit(child->widget());
    edit->setText("one two");
    edit->show();
    QApplication::setActiveWindow(main.get());
    edit->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != edit) GTEST_SKIP() << "no keyboard focus on this platform";
    edit->setSelection(4, 3);
    main->findChild<QAction*>(QStringLiteral("mnu_EditCopy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    main->findChild<QAction*>(QStringLiteral("mnu_EditCut"))->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("one "));
    edit->setSelection(0, 3);
    main->findChild<QAction*>(QStringLiteral("mnu_EditPaste"))->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("two "));
}

}  // namespace
}  // namespace terva
