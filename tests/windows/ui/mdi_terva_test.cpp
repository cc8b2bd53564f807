#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/paths/program_home.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "options/ui/frm_about.h"
#include "readings/ui/frm_calibrations.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/ui/frm_update.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_forms.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "windows/child_windows.h"
#include "windows/main_window_fakes.h"
#include "windows/ui/mdi_terva.h"
#include "windows/window_tiling.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

// A stand-in for a child window of a later part of the program: a label
// named as the window, with its kind.
QWidget* StandIn(const char* name, int type) {
    auto* content = new QLabel(QString::fromUtf8(name));
    content->setObjectName(QString::fromUtf8(name));
    content->setProperty("WindowType", type);
    content->setWindowTitle(QString::fromUtf8(name));
    content->setMinimumSize(40, 30);
    return content;
}

// The menu item of the array and index.
QAction* MenuItem(MDIForm_Terva& main, const char* array, int index) {
    for (QAction* a : main.findChildren<QAction*>(QString::fromUtf8(array))) {
        if (a->property("Index").toInt() == index) return a;
    }
    return nullptr;
}

class MainWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ResetMonitorsForTests();
        UseMonitors({{0, 0, 1920, 1080}});
        main = std::make_unique<MDIForm_Terva>(std::make_unique<test::RecordingServices>(log),
                                               std::make_unique<test::FakeMenuState>());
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
    QMdiSubWindow* Child(const char* name = "frm_Test", int type = 0) {
        QMdiSubWindow* sub = main->AddChild(StandIn(name, type));
        sub->show();
        return sub;
    }
    QAction* Item(const char* array, int index) { return MenuItem(*main, array, index); }

    std::vector<std::string> log;
    std::unique_ptr<MDIForm_Terva> main;
};

TEST_F(MainWindowTest, ChildWindowRoundTripsWithOneAndTwoMonitors) {
    QMdiSubWindow* child = Child();
    child->setGeometry(40, 30, 300, 200);
    WindowSaveState(child, "SEASONS");
    EXPECT_EQ(Key("SEASONS", "WindowLeft"), "40");

    UseMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    child->setGeometry(70, 60, 320, 240);
    WindowSaveState(child, "SEASONS");
    EXPECT_EQ(Key("SEASONS", "WindowLeft_2"), "70");
    child->close();

    QMdiSubWindow* reopened = Child();
    WindowLoadState(reopened, "SEASONS", 0, 0, 0);
    EXPECT_EQ(reopened->geometry(), QRect(70, 60, 320, 240));
    EXPECT_FALSE(reopened->isMaximized());

    UseMonitors({{0, 0, 1920, 1080}});
    WindowLoadState(reopened, "SEASONS", 0, 0, 0);
    EXPECT_EQ(reopened->geometry(), QRect(40, 30, 300, 200));
}

TEST_F(MainWindowTest, ChildWithoutSavedPlaceFillsNinetyPercent) {
    QMdiSubWindow* child = Child();
    WindowLoadState(child, "Sites", 0, 0, 0);
    const QSize area = Area();
    EXPECT_EQ(child->geometry(), QRect(qRound(0.05 * area.width()), qRound(0.05 * area.height()),
                                       qRound(0.9 * area.width()), qRound(0.9 * area.height())));
}

// The summary opens at its design size, which the buttons' captions outgrew:
// "On top" showed as "On tc". The window is never narrower than they need.
TEST_F(MainWindowTest, TheSummaryShowsItsButtonsWhole) {
    ChildWindows().Open("Frm_Summary");
    QApplication::processEvents();
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* w : main->MdiArea()->subWindowList()) {
        if (w->widget() && w->widget()->objectName() == "Frm_Summary") sub = w;
    }
    ASSERT_NE(sub, nullptr);
    // A caption's width with what the style draws beside it.
    auto needed = [](QAbstractButton* b) {
        const int text = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&'));
        QStyle* style = b->style();
        if (qobject_cast<QCheckBox*>(b)) {
            return text + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        }
        return text + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    };
    auto check = [&](const char* when) {
        QApplication::processEvents();
        sub->grab().save(QString::fromStdString(test::ArtefactFolder() + "/summary-" + when + ".png"));
        const QRect inside = sub->widget()->rect();
        for (QAbstractButton* b : sub->widget()->findChildren<QAbstractButton*>()) {
            EXPECT_GE(b->width(), needed(b)) << when << " " << b->text().toStdString();
            EXPECT_TRUE(inside.contains(QRect(b->mapTo(sub->widget(), QPoint(0, 0)), b->size())))
                << when << " " << b->text().toStdString();
        }
    };
    check("opened");
    sub->resize(1, 1);
    check("smallest");
    sub->close();
}

// The summary's outer size stays within 2000 to 8000 twips both ways, and
// never below what its buttons need.
TEST_F(MainWindowTest, TheSummaryIsSizedWithinItsLimits) {
    ChildWindows().Open("Frm_Summary");
    QApplication::processEvents();
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* w : main->MdiArea()->subWindowList()) {
        if (w->widget() && w->widget()->objectName() == "Frm_Summary") sub = w;
    }
    ASSERT_NE(sub, nullptr);
    const struct {
        int width, height;
        const char* name;
    } cases[] = {{2000, 1500, "largest"}, {1, 1, "least"}, {300, 20, "low"}};
    for (const auto& c : cases) {
        sub->resize(c.width, c.height);
        QApplication::processEvents();
        const double width = sub->width() * TwipsPerPixelX();
        const double height = sub->height() * TwipsPerPixelY();
        EXPECT_LE(width, 8000) << c.name;
        EXPECT_LE(height, 8000) << c.name;
        EXPECT_GE(width, 2000) << c.name;
        EXPECT_GE(height, 2000) << c.name;
        EXPECT_GE(sub->width(), sub->minimumSizeHint().width()) << c.name;
    }
    sub->resize(2000, 1500);
    QApplication::processEvents();
    EXPECT_GT(sub->width() * TwipsPerPixelX(), 8000 - TwipsPerPixelX());
    EXPECT_GT(sub->height() * TwipsPerPixelY(), 8000 - TwipsPerPixelY());
    sub->grab().save(QString::fromStdString(test::ArtefactFolder() + "/summary-largest.png"));
    sub->close();
}

TEST_F(MainWindowTest, ChildSavedOffTheAreaIsPulledBack) {
    SaveLocalSetting("READINGS", "WindowLeft", "5000");
    SaveLocalSetting("READINGS", "WindowTop", "-300");
    SaveLocalSetting("READINGS", "WindowWidth", "300");
    SaveLocalSetting("READINGS", "WindowHeight", "200");
    QMdiSubWindow* child = Child();
    WindowLoadState(child, "READINGS", 0, 0, 0);
    const QSize area = Area();
    // Negative top is applied as 0, so only the left needs pulling back.
    EXPECT_EQ(child->geometry(), QRect(qRound(0.9 * area.width()), 0, 300, 200));

    child->move(-400, -50);
    WindowCheckPosition(child);
    EXPECT_EQ(child->geometry().topLeft(), QPoint(qRound(0.05 * area.width()) - 300, qRound(0.05 * area.height())));

    // Saved on a larger screen, larger than the whole area: it opens cut to
    // the area, its title bar and its far edges in sight; a size that fits
    // keeps its place.
    const struct {
        QRect saved;
        QRect opened;
    } sizes[] = {
        {QRect(20, 10, area.width() + 800, area.height() + 400), QRect(0, 0, area.width(), area.height())},
        {QRect(20, 10, area.width() + 800, 200), QRect(0, 10, area.width(), 200)},
        {QRect(20, 10, area.width() - 40, area.height() - 20), QRect(20, 10, area.width() - 40, area.height() - 20)},
    };
    for (const auto& c : sizes) {
        SaveLocalSetting("READINGS", "WindowLeft", std::to_string(c.saved.x()));
        SaveLocalSetting("READINGS", "WindowTop", std::to_string(c.saved.y()));
        SaveLocalSetting("READINGS", "WindowWidth", std::to_string(c.saved.width()));
        SaveLocalSetting("READINGS", "WindowHeight", std::to_string(c.saved.height()));
        WindowLoadState(child, "READINGS", 0, 0, 0);
        EXPECT_EQ(child->geometry(), c.opened) << c.saved.width() << "x" << c.saved.height();
    }
}

TEST_F(MainWindowTest, MaximisedChildStaysMaximised) {
    QMdiSubWindow* child = Child();
    child->showMaximized();
    WindowSaveState(child, "Graphs");
    EXPECT_EQ(Key("Graphs", "WindowState"), "2");
    child->close();
    QMdiSubWindow* reopened = Child();
    WindowLoadState(reopened, "Graphs", 0, 0, 0);
    EXPECT_TRUE(reopened->isMaximized());

    // A child the user maximises becomes a normal window over the child area.
    EXPECT_TRUE(HandleMaximised(reopened));
    EXPECT_FALSE(reopened->isMaximized());
    EXPECT_EQ(reopened->geometry(), QRect(QPoint(0, 0), Area()));
}

TEST_F(MainWindowTest, MainWindowRoundTripsNormalAndMaximised) {
    // A place wholly on the screen, title bar included.
    main->move(120, 80);
    main->resize(500, 400);
    QApplication::processEvents();
    // The closing saves the window's place; the recorded services do the rest.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(Key("MDITerva", "WindowState"), "0");
    EXPECT_EQ(Key("MDITerva", "WindowWidth"), "500");

    std::vector<std::string> calls;
    MDIForm_Terva second(std::make_unique<test::RecordingServices>(calls), std::make_unique<test::FakeMenuState>());
    second.Load();
    QApplication::processEvents();
    EXPECT_FALSE(second.isMaximized());
    EXPECT_EQ(second.pos(), QPoint(120, 80));
    EXPECT_EQ(second.size(), QSize(500, 400));

    second.showMaximized();
    QApplication::processEvents();
    second.close();
    MDIForm_Terva third(std::make_unique<test::RecordingServices>(calls), std::make_unique<test::FakeMenuState>());
    third.Load();
    QApplication::processEvents();
    EXPECT_TRUE(third.isMaximized());
    // The size saved in the normal state is kept, and restoring the window
    // brings it back there, not to the screen it was maximised over.
    EXPECT_EQ(Key("MDITerva", "WindowWidth"), "500");
    third.showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(third.isMaximized());
    EXPECT_EQ(third.pos(), QPoint(120, 80));
    EXPECT_EQ(third.size(), QSize(500, 400));
    third.hide();

    // Its normal place saved on a monitor since taken away: restored, the
    // window lies wholly on this screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int title = main->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    SaveLocalSetting("MDITerva", "WindowLeft", std::to_string(screen.right() + 900));
    MDIForm_Terva fourth(std::make_unique<test::RecordingServices>(calls), std::make_unique<test::FakeMenuState>());
    fourth.Load();
    QApplication::processEvents();
    ASSERT_TRUE(fourth.isMaximized());
    fourth.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(fourth.size(), QSize(500, 400));
    EXPECT_TRUE(screen.contains(QRect(fourth.pos(), fourth.size() + QSize(0, title))))
        << "at " << fourth.x() << "," << fourth.y();
    fourth.hide();
}

// A place saved on a larger screen: the next start opens the main window
// with its whole frame on this one, so its title bar buttons can be reached.
TEST_F(MainWindowTest, MainWindowSavedPastTheScreenOpensWhollyOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int title = main->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    struct Case {
        const char* what;
        QRect saved;
    };
    const Case cases[] = {
        {"larger than the screen", QRect(150, 120, screen.width() + 600, screen.height() + 250)},
        {"past the right and bottom edges", QRect(screen.right() - 100, screen.bottom() - 50, 400, 300)},
        {"on a monitor to the right, since taken away", QRect(screen.right() + 900, 200, 400, 300)},
    };
    std::vector<std::string> calls;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveLocalSetting("MDITerva", "WindowState", "0");
        SaveLocalSetting("MDITerva", "WindowLeft", std::to_string(c.saved.x()));
        SaveLocalSetting("MDITerva", "WindowTop", std::to_string(c.saved.y()));
        SaveLocalSetting("MDITerva", "WindowWidth", std::to_string(c.saved.width()));
        SaveLocalSetting("MDITerva", "WindowHeight", std::to_string(c.saved.height()));
        MDIForm_Terva started(std::make_unique<test::RecordingServices>(calls),
                              std::make_unique<test::FakeMenuState>());
        started.Load();
        QApplication::processEvents();
        ASSERT_FALSE(started.isMaximized());
        EXPECT_TRUE(screen.contains(QRect(started.pos(), started.size() + QSize(0, title))))
            << "at " << started.x() << "," << started.y() << " " << started.width() << "x" << started.height();
        // Only as far as it must: a window smaller than the screen keeps its size.
        if (c.saved.width() < screen.width()) {
            EXPECT_EQ(started.size(), c.saved.size());
        }
        started.hide();
    }
}

TEST_F(MainWindowTest, ToolWindowWithoutOnTopIsReported) {
    QMdiSubWindow* tool = Child();
    tool->widget()->setProperty("BorderStyle", 4);
    QMdiSubWindow* onTop = Child("frm_OnTop");
    onTop->widget()->setProperty("BorderStyle", 1);
    onTop->widget()->setProperty("OnTop", true);
    MDIToolWindowsOnTop();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("MDIToolWindowsOnTop"));

    tool->widget()->setProperty("OnTop", false);
    MDIToolWindowsOnTop();
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    const auto order = main->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(order.back(), onTop);
}

TEST_F(MainWindowTest, EditMenuFollowsTheFocusedTextBox) {
    QMdiSubWindow* child = Child();
    auto* edit = new QLineEdit(child->widget());
    edit->setText("one two");
    edit->show();
    QApplication::setActiveWindow(main.get());
    edit->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != edit) GTEST_SKIP() << "no keyboard focus on this platform";
    // Opening the menu reads the text box: a selection enables Cut and Copy;
    // a text box never enables Paste, whatever the clipboard holds.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    emit main->TitleMenu("mEdit")->aboutToShow();
    EXPECT_FALSE(Item("mnu_Edit", 0)->isEnabled());
    EXPECT_TRUE(Item("mnu_Edit", 1)->isEnabled());
    EXPECT_FALSE(Item("mnu_Edit", 2)->isEnabled());
    edit->setSelection(4, 3);
    emit main->TitleMenu("mEdit")->aboutToShow();
    ASSERT_TRUE(Item("mnu_Edit", 0)->isEnabled());
    EXPECT_FALSE(Item("mnu_Edit", 2)->isEnabled());
    Item("mnu_Edit", 1)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    Item("mnu_Edit", 0)->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("one "));
}

// Whether the item is enabled in itself; a hidden action reads as disabled.
bool EnabledInItself(QAction* a) {
    if (a->isVisible()) return a->isEnabled();
    a->setVisible(true);
    const bool enabled = a->isEnabled();
    a->setVisible(false);
    return enabled;
}

// The menu as built, in the form of the table it comes from.
std::string Dump(QMenu* menu, int depth) {
    std::string out;
    for (QAction* a : menu->actions()) {
        if (a->objectName().isEmpty()) continue;
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += a->objectName().toStdString();
        if (a->property("Index").isValid()) line += "(" + std::to_string(a->property("Index").toInt()) + ")";
        line += " \"" + (a->isSeparator() ? std::string("-") : a->text().toStdString()) + "\"";
        if (!a->shortcut().isEmpty()) line += " " + a->shortcut().toString(QKeySequence::PortableText).toStdString();
        std::vector<std::string> state;
        if (!a->isVisible()) state.push_back("hidden");
        if (!EnabledInItself(a)) state.push_back("disabled");
        for (std::size_t i = 0; i < state.size(); ++i) line += (i == 0 ? " " : ",") + state[i];
        if (a->property("Tag").isValid()) line += " ID " + a->property("Tag").toString().toStdString();
        out += line + "\n";
        if (a->menu()) out += Dump(a->menu(), depth + 1);
    }
    return out;
}

TEST_F(MainWindowTest, TheMenuIsThePartsTable) {
    // As built, before any activation configures it.
    std::vector<std::string> calls;
    MDIForm_Terva built(std::make_unique<test::RecordingServices>(calls), std::make_unique<test::FakeMenuState>());
    std::string dump;
    for (const char* title : {"MFile", "mEdit", "mProbe", "MSeasons", "MFarms", "MSites", "MReadings", "mGraphs",
                              "MWindow", "mHelp", "m_GraphPopUp", "m_ReadingsPopUp", "m_SitesPopUp", "m_OnTop"}) {
        QMenu* menu = built.TitleMenu(title);
        ASSERT_NE(menu, nullptr) << title;
        std::string line = std::string(title) + " \"" + menu->title().toStdString() + "\"";
        if (!menu->menuAction()->isVisible()) line += " hidden";
        if (menu->menuAction()->property("Tag").isValid()) {
            line += " ID " + menu->menuAction()->property("Tag").toString().toStdString();
        }
        dump += line + "\n" + Dump(menu, 1);
    }
    EXPECT_EQ(dump, test::ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/main_menu.txt"));
    // The menu bar holds the ten menus; the pop-ups are not on it.
    QStringList bar;
    for (QAction* a : built.menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar.join(QLatin1Char(' ')),
              QStringLiteral("&File &Edit &Probe &Seasons &Farms &Sites &Readings &Graphs &Window &Help"));
}

TEST_F(MainWindowTest, TheWindowMenuNumbersItsWindows) {
    for (int i = 0; i < 11; ++i) Child(("frm_Test" + std::to_string(i)).c_str());
    QMenu* menu = main->TitleMenu("MWindow");
    emit menu->aboutToShow();
    QStringList numbered;
    for (QAction* a : menu->actions()) {
        if (a->isCheckable()) numbered << a->text();
    }
    ASSERT_EQ(numbered.size(), 11);
    EXPECT_EQ(numbered.front(), QStringLiteral("&1 frm_Test0"));
    EXPECT_EQ(numbered[8], QStringLiteral("&9 frm_Test8"));
    // Past nine the windows are listed without a number.
    EXPECT_EQ(numbered[9], QStringLiteral("frm_Test9"));
}

TEST_F(MainWindowTest, CaptionsComeFromTheLanguageFile) {
    std::vector<std::string> calls;
    MDIForm_Terva loaded(std::make_unique<test::RecordingServices>(calls), std::make_unique<test::FakeMenuState>());
    loaded.Load();
    EXPECT_EQ(loaded.windowTitle().toStdString(), "Veldamo");
    for (QAction* a : loaded.findChildren<QAction*>()) {
        EXPECT_FALSE(a->text().startsWith(QStringLiteral("NT"))) << a->objectName().toStdString();
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(MainWindowTest, AChildWindowJoinsTheSetWhileItIsThere) {
    QMdiSubWindow* readings = Child("Frm_Readings", kWindowReadings);
    QMdiSubWindow* farms = Child("R&D farms", kWindowOther);
    main->MdiArea()->setActiveSubWindow(readings);
    ASSERT_NE(ChildWindows().Find("Frm_Readings"), nullptr);
    EXPECT_TRUE(ChildWindows().FormLoaded("Frm_Readings"));
    EXPECT_EQ(main->Logic().ActiveWindowType(), 3);

    // The Window menu lists them, the active one ticked, names as they are.
    QMenu* window = main->TitleMenu("MWindow");
    emit window->aboutToShow();
    QStringList listed;
    for (QAction* a : window->actions()) {
        if (a->objectName().isEmpty() && !a->isSeparator()) listed << a->text() + (a->isChecked() ? "*" : "");
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 Frm_Readings*"), QStringLiteral("&2 R&&D farms")}));

    // File > Close hides the active window; it stays in the set.
    Item("mnu_file", 2)->trigger();
    EXPECT_FALSE(ChildWindows().FormLoaded("Frm_Readings"));
    EXPECT_NE(ChildWindows().Find("Frm_Readings"), nullptr);
    EXPECT_TRUE(ChildWindows().Unload("R&D farms"));
    QApplication::processEvents();
    EXPECT_EQ(ChildWindows().Find("R&D farms"), nullptr);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
    (void)farms;
}

// A refusing content widget keeps its window, and the program.
class Stubborn : public QLabel {
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (refuse) {
            e->ignore();
        } else {
            QLabel::closeEvent(e);
        }
    }
};

TEST_F(MainWindowTest, ClosingCanBeCancelledAndThenGoesThrough) {
    auto* content = new Stubborn;
    content->setObjectName(QStringLiteral("Frm_Readings"));
    main->AddChild(content);
    content->show();
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_THAT(log, ::testing::Contains("g_Printer.RestoreOriginalPrinter"));
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("CloseAllDatabases")));
    content->refuse = false;
    log.clear();
    EXPECT_TRUE(main->close());
    EXPECT_EQ(log.back(), "CloseTraceFile");
}

// A close asked for while the start runs (the splash lets events through)
// waits for the end of the start, then closes through the closing.
TEST_F(MainWindowTest, ACloseDuringTheStartComesAfterIt) {
    struct ClosingEarly : test::RecordingServices {
        using RecordingServices::RecordingServices;
        void CheckAllSiteMDB(IProgessHost* splash) override {
            RecordingServices::CheckAllSiteMDB(splash);
            if (window) window->close();
        }
        QWidget* window = nullptr;
    };
    std::vector<std::string> calls;
    auto services = std::make_unique<ClosingEarly>(calls);
    ClosingEarly* early = services.get();
    MDIForm_Terva starting(std::move(services), std::make_unique<test::FakeMenuState>());
    early->window = &starting;
    starting.Load();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SaveReadings"), 0);
    EXPECT_TRUE(starting.isVisible());
    QApplication::processEvents();
    EXPECT_EQ(calls.back(), "CloseTraceFile");
    EXPECT_FALSE(starting.isVisible());
}

TEST_F(MainWindowTest, TheTitleComesBackWhenTheMinimisedWindowIsRestored) {
    const QString title = main->windowTitle();
    main->showMinimized();
    QApplication::processEvents();
    main->setWindowTitle("17 Dec 2026 23:40");  // the heartbeat's caption while minimised
    main->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(main->windowTitle(), title);
}

TEST_F(MainWindowTest, DataCaptionsKeepTheirAmpersands) {
    IMenuArray& farms = main->Menu("mnu_WhereFarm");
    farms.Load(3);
    farms.SetCaption(3, "R&D [2]");
    EXPECT_EQ(Item("mnu_WhereFarm", 3)->text(), QStringLiteral("R&&D [2]"));
    EXPECT_EQ(farms.Caption(3), "R&D [2]");
    // A fixed item keeps its accelerator.
    EXPECT_EQ(main->Menu("mnu_file").Caption(0), "&Open...");
    EXPECT_FALSE(main->Menu("mnu_file").Exists(6));
    // A separator reads as "-" and draws no text; an unticked item no box.
    EXPECT_EQ(main->Menu("mnu_file").Caption(7), "-");
    EXPECT_TRUE(Item("mnu_file", 7)->text().isEmpty());
    farms.SetChecked(3, false);
    EXPECT_FALSE(Item("mnu_WhereFarm", 3)->isCheckable());
    farms.SetChecked(3, true);
    EXPECT_TRUE(Item("mnu_WhereFarm", 3)->isChecked());
}

// ---------------------------------------------------------------- a new user's first look

class FirstLook : public test::ProgramTest {
protected:
    void SetUp() override {
        ResetMonitorsForTests();
        // The files the program ships, as at every start.
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        if (!test::UseDemoSeason(program)) GTEST_SKIP();
        // One grower's name as people write it.
        ASSERT_TRUE(
            DoActionQuery("UPDATE FARMS SET FarmName = 'R&D ' || FarmName WHERE ID = (SELECT MIN(ID) FROM FARMS)",
                          program.Home() + "ALLSEAS.MDB"));
        CloseAllDatabases();
        for (auto [name, type] :
             {std::pair{"frm_Seasons", 1}, {"frm_Sites2", 2}, {"Frm_Readings", 3}, {"frm_Graphs", 4}}) {
            const char* n = name;
            const int t = type;
            ChildWindows().SetOpener(n, [this, n, t] {
                QMdiSubWindow* sub = main->AddChild(StandIn(n, t));
                sub->setGeometry(20, 20, 300, 120);
                sub->show();
            });
        }
    }
    void TearDown() override {
        main.reset();
        ResetMonitorsForTests();
    }
    QAction* Item(const char* array, int index) { return MenuItem(*main, array, index); }
    static void Save(QWidget* w, const char* name) {
        w->grab().save(QString::fromStdString(test::ArtefactFolder() + "/" + name));
    }
    std::unique_ptr<MDIForm_Terva> main;
};

TEST_F(FirstLook, TheDemonstrationSeasonOpensWithItsWindowsTiledAndItsGrowersInTheMenu) {
    // The last run left the sites, readings and graph windows open.
    for (const char* key : {"SitesLoaded", "ReadingsLoaded", "GraphsLoaded"}) SaveLocalSetting("General", key, "-1");
    // Two layouts of the sites grid in the reports folder.
    {
        std::filesystem::create_directories(SystemOptions().FullReportsPath());
        std::ifstream in(std::string(TERVA_TEST_DATA_DIR) + "/layouts/golden.spt", std::ios::binary);
        std::ofstream out(SystemOptions().FullReportsPath() + "/GOLDEN.SPT", std::ios::binary);
        out << in.rdbuf();
        ASSERT_TRUE(out.good());
    }
    main = std::make_unique<MDIForm_Terva>();
    main->Load();
    main->setWindowState(Qt::WindowNoState);
    main->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(Seasons().RName(), "Demo season 2025-26");
    EXPECT_EQ(Seasons().Sites().Count(), 12);
    // The seasons window ends on top.
    const auto stack = main->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stack.size(), 4);
    EXPECT_EQ(stack.back()->widget()->objectName(), QStringLiteral("frm_Seasons"));

    // Sites > Show... > Farm: the three growers.
    emit main->TitleMenu("MSites")->aboutToShow();
    QStringList growers;
    for (int i = 0; i <= main->Menu("mnu_WhereFarm").UBound(); ++i) {
        if (main->Menu("mnu_WhereFarm").Visible(i))
            growers << QString::fromStdString(main->Menu("mnu_WhereFarm").Caption(i));
    }
    EXPECT_EQ(growers.size(), 3) << growers.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(growers.filter(QStringLiteral("R&D ")).size(), 1) << growers.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->Menu("mnu_Where").Caption(0), "All   [12]");
    // Sites > Layout: one item per layout of the reports folder, the shipped
    // sites layout among them.
    QStringList layouts;
    for (int i = 1; i <= main->Menu("mnu_SitesUseLayout").UBound(); ++i) {
        if (main->Menu("mnu_SitesUseLayout").Visible(i))
            layouts << QString::fromStdString(main->Menu("mnu_SitesUseLayout").Caption(i));
    }
    EXPECT_EQ(layouts, QStringList({QStringLiteral("Main"), QStringLiteral("Schedule"), QStringLiteral("Scheduling"),
                                    QStringLiteral("SchedulingPrinter"), QStringLiteral("SitesFull")}))
        << layouts.join(QLatin1Char('|')).toStdString();
    QMenu* farmMenu = main->findChild<QMenu*>(QStringLiteral("mnu_Where_Menu"));
    ASSERT_NE(farmMenu, nullptr);
    farmMenu->popup(main->mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    Save(farmMenu, "mdi_farm_menu.png");
    farmMenu->hide();

    // Window > Tile: the windows where the tiling puts them.
    QAction* tile = nullptr;
    for (QAction* a : main->findChildren<QAction*>(QStringLiteral("mnu_Window"))) {
        if (a->property("Index").toInt() == 1) tile = a;
    }
    ASSERT_NE(tile, nullptr);
    tile->trigger();
    QApplication::processEvents();
    auto sub = [&](const char* name) {
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) {
            if (s->widget()->objectName() == QLatin1String(name)) return s;
        }
        return static_cast<QMdiSubWindow*>(nullptr);
    };
    // The area as the tiling measures it, without the bars that a window
    // reaching past its edge brings.
    const QSize area = main->MdiArea()->contentsRect().size();
    TileInput in;
    in.width = static_cast<std::int32_t>(std::lround(area.width() * TwipsPerPixelX()));
    in.height = static_cast<std::int32_t>(std::lround(area.height() * TwipsPerPixelY()));
    const QRect seasons = sub("frm_Seasons")->geometry();
    in.seasonsBottom = static_cast<std::int32_t>(std::lround(seasons.y() * TwipsPerPixelY()) +
                                                 std::lround(seasons.height() * TwipsPerPixelY()));
    const TileLayout t = WindowsTile(in);
    auto pixels = [](const TwipRect& r) {
        return QRect(static_cast<int>(std::lround(r.left / TwipsPerPixelX())),
                     static_cast<int>(std::lround(r.top / TwipsPerPixelY())),
                     static_cast<int>(std::lround(r.width / TwipsPerPixelX())),
                     static_cast<int>(std::lround(r.height / TwipsPerPixelY())));
    };
    // Each where the tiling puts it; one that cannot be as small as its
    // place takes its least size, growing right and down from the place,
    // past the area's edge where it must, where the area's bars reach it.
    const std::pair<const char*, TwipRect> places[] = {
        {"frm_Sites2", t.sites}, {"Frm_Readings", t.readings}, {"frm_Graphs", t.graphs}};
    // Those that keep a least size bigger than their place may cover another.
    std::vector<QMdiSubWindow*> enlarged;
    for (const auto& [name, place] : places) {
        QMdiSubWindow* window = sub(name);
        const QWidget* content = window->widget();
        const QSize least = content->minimumSize().grownBy(window->contentsMargins());
        const QRect tiled = pixels(place);
        if (least.width() <= tiled.width() && least.height() <= tiled.height()) {
            EXPECT_EQ(window->geometry(), tiled) << name;
        } else {
            enlarged.push_back(window);
            EXPECT_EQ(window->pos(), tiled.topLeft()) << name;
            const QScrollBar& across = *main->MdiArea()->horizontalScrollBar();
            const QScrollBar& down = *main->MdiArea()->verticalScrollBar();
            const QSize viewport = main->MdiArea()->viewport()->size();
            EXPECT_TRUE(QRect(-across.value(), -down.value(), viewport.width() + across.maximum(),
                              viewport.height() + down.maximum())
                            .contains(window->geometry()))
                << name;
            EXPECT_GE(window->width(), std::min(least.width(), area.width())) << name;
            EXPECT_GE(window->height(), std::min(least.height(), area.height())) << name;
        }
    }
    // What the grab shows at the middle of each window is that window.
    const QImage shot = main->grab().toImage();
    Save(main.get(), "mdi_tiled.png");
    EXPECT_FALSE(shot.isNull());
    for (const char* name : {"frm_Sites2", "Frm_Readings", "frm_Graphs"}) {
        const QRect shown = sub(name)->geometry().intersected(main->MdiArea()->viewport()->rect());
        QWidget* at = main->MdiArea()->viewport()->childAt(shown.center());
        ASSERT_NE(at, nullptr) << name;
        const auto shows = [at](QMdiSubWindow* w) { return at == w || w->isAncestorOf(at); };
        EXPECT_TRUE(shows(sub(name)) || std::any_of(enlarged.begin(), enlarged.end(), shows)) << name;
    }

    // File: recent file 1 is the demonstration register.
    QMenu* file = main->TitleMenu("MFile");
    file->popup(main->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    Save(file, "mdi_file_menu.png");
    file->hide();
    EXPECT_EQ(main->Menu("mnu_RecentFile").Caption(1), program.Home() + "ALLSEAS.MDB");
    EXPECT_TRUE(main->Menu("mnu_RecentFile").Visible(1));
    EXPECT_TRUE(main->Menu("mnu_RecentFile").Visible(0));

    // Probe > Calibrations: the calibrations window, modal, with the
    // demonstration probe's serial number.
    QStringList serials;
    bool modal = false;
    // Looks until the window is up, then closes it; whatever else is modal
    // after a while is closed too, so a fault cannot hang the test.
    QTimer look;
    int tries = 0;
    QObject::connect(&look, &QTimer::timeout, main.get(), [&] {
        QWidget* up = QApplication::activeModalWidget();
        auto* w = qobject_cast<frm_Calibrations*>(up);
        if (w && w->isVisible()) {
            look.stop();
            modal = w->isModal();
            for (int i = 0; i < w->lst_serial->count(); ++i) serials << w->lst_serial->item(i)->text();
            Save(w, "mdi_calibrations.png");
            w->reject();
        } else if (++tries > 500 && up) {
            up->close();
        }
    });
    look.start(10);
    QAction* calibrations = Item("mnu_Probe", 5);
    ASSERT_NE(calibrations, nullptr);
    calibrations->trigger();
    look.stop();
    EXPECT_TRUE(modal);
    EXPECT_EQ(serials, QStringList({QStringLiteral("[All]"), QStringLiteral("31001")}));

    // Probe > Update... and Probe > Season files...: their windows, modal.
    for (const auto& [index, title] : {std::pair{3, "Update Options"}, std::pair{13, "Edit Season Files"}}) {
        QString shown;
        tries = 0;
        QObject::disconnect(&look, nullptr, nullptr, nullptr);
        QObject::connect(&look, &QTimer::timeout, main.get(), [&] {
            QWidget* up = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QDialog*>(up);
            if (dialog && dialog->isVisible()) {
                look.stop();
                shown = dialog->windowTitle();
                Save(dialog, index == 3 ? "mdi_update.png" : "mdi_season_files.png");
                dialog->reject();
            } else if (++tries > 500 && up) {
                up->close();
            }
        });
        look.start(10);
        QAction* item = Item("mnu_Probe", index);
        ASSERT_NE(item, nullptr);
        item->trigger();
        look.stop();
        EXPECT_TRUE(shown.endsWith(QString::fromLatin1(title))) << shown.toStdString();
    }

    // Enter Irrigations' "Update" button: the update options on their gain tab.
    {
        int tab = -1;
        tries = 0;
        QTimer inner;
        QObject::connect(&inner, &QTimer::timeout, main.get(), [&] {
            auto* update = qobject_cast<frm_Update*>(QApplication::activeModalWidget());
            if (update && update->isVisible()) {
                inner.stop();
                tab = update->SSTab1->currentIndex();
                update->reject();
            } else if (++tries > 500) {
                inner.stop();
                if (QWidget* up = QApplication::activeModalWidget()) up->close();
            }
        });
        QObject::disconnect(&look, nullptr, nullptr, nullptr);
        QObject::connect(&look, &QTimer::timeout, main.get(), [&] {
            auto* gains = qobject_cast<Frm_PostGains*>(QApplication::activeModalWidget());
            if (!gains || !gains->isVisible()) return;
            look.stop();
            inner.start(10);
            // Clicked from the loop, not from this slot, so the timers go on in the update window.
            QTimer::singleShot(0, gains->Cmd_Update, &QPushButton::click);
            QTimer::singleShot(0, gains, [gains, &inner] {
                if (!inner.isActive()) gains->reject();
            });
        });
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, main.get(), [&] {
            auto* gains = qobject_cast<Frm_PostGains*>(QApplication::activeModalWidget());
            if (gains && !inner.isActive() && !look.isActive()) gains->reject();
        });
        look.start(10);
        closer.start(50);
        ChildWindows().Open("Frm_PostGains");
        look.stop();
        closer.stop();
        EXPECT_EQ(tab, 1);
    }
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

}  // namespace
}  // namespace terva
