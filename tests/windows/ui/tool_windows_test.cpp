// The summary and comments windows among the main window's child windows:
// the summary's report at each new size, their "On top" boxes and their
// sizing by the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "draw/ui/qt_surfaces.h"
#include "graphs/ui/frm_summary.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_forms.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/first_start.h"
#include "windows/child_windows.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/main_window_fakes.h"
#include "windows/ui/main_window_on_one_screen.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

class ToolWindowsTest : public test::MainWindowOnOneScreenTest {
protected:
    void SetUp() override { StartMain(1024, 700); }
    static void Close(QMdiSubWindow* sub) {
        sub->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The picture as the screen shows it.
    static QImage Shown(QWidget* picture, const std::string& name) {
        QApplication::processEvents();
        const QImage image = picture->grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/summary-" + name + ".png"));
        return image;
    }
};

// While it is maximised or restored the sub-window hides its content, whose
// picture then learnt its new size only once shown again: the report stayed
// at the old size in a corner of a maximised window, and a restored one
// showed the corner of the larger drawing. Each new size shows the report
// as a fresh drawing at that size does.
TEST_F(ToolWindowsTest, TheSummaryDrawsItsReportAcrossEachNewSize) {
    QMdiSubWindow* sub = Open("Frm_Summary");
    ASSERT_NE(sub, nullptr);
    auto* summary = qobject_cast<Frm_Summary*>(sub->widget());
    ASSERT_NE(summary, nullptr);
    QWidget* picture = summary->Pic_Report;
    const int opened = picture->width();

    sub->showMaximized();
    const QImage maximised = Shown(picture, "maximised");
    ASSERT_GT(picture->width(), opened + 100);
    // The report's right-hand column stands beyond the old width.
    EXPECT_GT(test::DarkPixels(maximised, QRect(opened + 20, 0, maximised.width() - opened - 20, maximised.height())),
              0);
    summary->cmd_Refresh->click();
    EXPECT_TRUE(Shown(picture, "maximised-redrawn") == maximised) << "the report drawn at another size";

    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"restored", [&] { sub->showNormal(); }},
        {"tiled", [&] { main->MdiArea()->tileSubWindows(); }},
        {"resized", [&] { sub->resize(sub->width() - 40, sub->height() - 30); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const QImage shown = Shown(picture, step.name);
        EXPECT_EQ(shown.size(), picture->size());
        summary->cmd_Refresh->click();
        EXPECT_TRUE(Shown(picture, std::string(step.name) + "-redrawn") == shown) << "the report drawn at another size";
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The room the title bar gives its text.
int TitleRoom(QMdiSubWindow& sub) {
    QStyleOptionTitleBar bar;
    bar.initFrom(&sub);
    bar.rect = QRect(0, 0, sub.width(), sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub));
    bar.titleBarFlags = sub.windowFlags();
    bar.text = sub.windowTitle();
    return sub.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &sub).width();
}

// The title bar as drawn.
QImage TitleBar(QMdiSubWindow& sub) {
    QApplication::processEvents();
    const int height = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub);
    return sub.grab(QRect(0, 0, sub.width(), height)).toImage();
}

// Opened the first time, the summary's title names the site and its farm
// whole, where the design width cut it to "Hillside Tunnel 3 ..."; opened
// again it keeps the width the user left.
TEST_F(ToolWindowsTest, TheSummaryFirstOpensWideEnoughForItsTitle) {
    QMdiSubWindow* sub = Open("Frm_Summary");
    ASSERT_NE(sub, nullptr);
    const QString title = sub->windowTitle();
    ASSERT_NE(title.indexOf(QString::fromStdString(Seasons().Sites().RName())), -1) << title.toStdString();
    EXPECT_GE(TitleRoom(*sub), QFontMetrics(sub->font()).horizontalAdvance(title)) << title.toStdString();
    // The title's last character is drawn: the bar's title text is bold, and
    // a width measured in the plain font still cut off the site's number.
    const QImage whole = TitleBar(*sub);
    QString changed = title;
    changed.back() = changed.back() == QLatin1Char('X') ? QLatin1Char('Y') : QLatin1Char('X');
    sub->setWindowTitle(changed);
    EXPECT_NE(TitleBar(*sub), whole) << "the end of " << title.toStdString() << " is not shown";
    sub->setWindowTitle(title);
    EXPECT_LE(sub->width() * TwipsPerPixelX(), 8000 + TwipsPerPixelX());
    const int narrower = sub->width() - 30;
    sub->resize(narrower, sub->height());
    Close(sub);
    QMdiSubWindow* again = Open("Frm_Summary");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width(), narrower);
}

// Maximised, the summary stayed its largest size in the area's corner with
// its title taken into the main window's: it offers no maximise. Closed
// minimised or maximised (the program ended so), it came back maximised;
// it opens again where it was last closed normal, showing the current
// site's report.
TEST_F(ToolWindowsTest, TheSummaryOffersNoMaximiseAndClosedMinimisedOrMaximisedOpensAtItsPlace) {
    QMdiSubWindow* sub = Open("Frm_Summary");
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    test::DoubleClickTitle(*sub);
    EXPECT_FALSE(sub->isMaximized()) << "a double click on the title maximised it";
    // Closed normal, its place is kept for the next opening.
    sub->setGeometry(40, 30, sub->width() + 20, sub->height() + 10);
    const QRect left = sub->geometry();
    Close(sub);
    sub = Open("Frm_Summary");
    ASSERT_NE(sub, nullptr);
    const QString site = QString::fromStdString(Seasons().Sites().RNameAndFarm());
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "maximised");
        if (minimised) {
            sub->showMinimized();
        } else {
            sub->showMaximized();
        }
        QApplication::processEvents();
        Close(sub);
        ASSERT_EQ(ChildWindows().Find("Frm_Summary"), nullptr);
        sub = Open("Frm_Summary");
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->isMaximized());
        EXPECT_FALSE(sub->isMinimized());
        EXPECT_EQ(sub->geometry(), left);
        EXPECT_EQ(sub->windowTitle(), site);
        auto* summary = qobject_cast<Frm_Summary*>(sub->widget());
        ASSERT_NE(summary, nullptr);
        const QImage shown = Shown(summary->Pic_Report, minimised ? "reopened-minimised" : "reopened-maximised");
        EXPECT_GT(test::DarkPixels(shown, shown.rect()), 0) << "no report drawn";
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The fixed windows have no button to undo a maximised or minimised state
// kept from before (an older version, or the program ended so): each opens
// normal at its kept place. The seasons window came back at the area's
// first place, its kept one lost.
TEST_F(ToolWindowsTest, AKeptMinimisedOrMaximisedStateOpensAFixedWindowAtItsKeptPlace) {
    const struct {
        const char* window;
        const char* section;
    } cases[] = {{"frm_Seasons", "SEASONS"}, {"Frm_Summary", "Summary"}, {"frm_Comments", "COMMENTS"}};
    const QRect kept(40, 30, 400, 300);
    for (const auto& c : cases) {
        for (const int state : {1, 2}) {
            SCOPED_TRACE(std::string(c.window) + (state == 1 ? " minimised" : " maximised"));
            const std::pair<const char*, int> keys[] = {{"WindowState", state},
                                                        {"WindowLeft", kept.x()},
                                                        {"WindowTop", kept.y()},
                                                        {"WindowWidth", kept.width()},
                                                        {"WindowHeight", kept.height()}};
            for (const auto& [key, value] : keys) SaveLocalSetting(c.section, key, Variant(value));
            QMdiSubWindow* sub = Open(c.window);
            ASSERT_NE(sub, nullptr);
            EXPECT_FALSE(sub->isMaximized());
            EXPECT_FALSE(sub->isMinimized());
            EXPECT_EQ(sub->geometry(), kept);
            Close(sub);
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The summary's and the comments window's "On top" boxes, with the child
// window that is then activated.
struct OnTopCase {
    const char* window;
    const char* box;
};
const OnTopCase kOnTopCases[] = {{"Frm_Summary", "chk_OnTop"}, {"frm_Comments", "Chk_OnTop"}};

QMdiSubWindow* Topmost(QMdiArea* area) { return area->subWindowList(QMdiArea::StackingOrder).back(); }

// Ticked, the box keeps its window above another child window the user
// activates, which stays the active one; unticked, the activated window
// comes to the top. The choice comes back at the next opening.
TEST_F(ToolWindowsTest, OnTopKeepsTheWindowAboveAnotherActivatedOne) {
    QMdiArea* area = main->MdiArea();
    auto* label = new QLabel(QStringLiteral("another window"));
    label->setObjectName(QStringLiteral("frm_Other"));
    QMdiSubWindow* other = main->AddChild(label);
    other->setGeometry(20, 20, 500, 400);
    other->show();
    for (const OnTopCase& c : kOnTopCases) {
        SCOPED_TRACE(c.window);
        QMdiSubWindow* tool = Open(c.window);
        ASSERT_NE(tool, nullptr);
        tool->move(100, 100);
        auto* box = tool->widget()->findChild<QCheckBox*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        area->setActiveSubWindow(other);
        QApplication::processEvents();
        EXPECT_EQ(area->activeSubWindow(), other);
        EXPECT_EQ(Topmost(area), tool);
        main->grab().save(QString::fromStdString(test::ArtefactFolder() + "/on-top-" + c.window + ".png"));

        box->setChecked(false);
        area->setActiveSubWindow(tool);
        area->setActiveSubWindow(other);
        QApplication::processEvents();
        EXPECT_EQ(Topmost(area), other);

        // Closed ticked and opened again.
        box->setChecked(true);
        Close(tool);
        tool = Open(c.window);
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->widget()->findChild<QCheckBox*>(QString::fromLatin1(c.box))->isChecked());
        area->setActiveSubWindow(other);
        QApplication::processEvents();
        EXPECT_EQ(Topmost(area), tool);
        Close(tool);
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// Both ticked: the one the user activates stays above the other.
TEST_F(ToolWindowsTest, TheActivatedOfTwoOnTopWindowsStaysAboveTheOther) {
    QMdiArea* area = main->MdiArea();
    std::vector<QMdiSubWindow*> tools;
    for (const OnTopCase& c : kOnTopCases) {
        tools.push_back(Open(c.window));
        ASSERT_NE(tools.back(), nullptr);
        tools.back()->widget()->findChild<QCheckBox*>(QString::fromLatin1(c.box))->setChecked(true);
    }
    for (QMdiSubWindow* tool : tools) {
        area->setActiveSubWindow(tool);
        QApplication::processEvents();
        EXPECT_EQ(Topmost(area), tool) << tool->widget()->objectName().toStdString();
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// On the demonstration season of a first start, the summary and the
// comments window ticked "On top" stay above the graph window when the user
// activates it, alone or together; unticked, the graph window comes above.
using OnTopOverTheGraphs = FirstStartTest;

TEST_F(OnTopOverTheGraphs, TheTickedToolWindowsStayAboveTheActivatedGraphWindow) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    QMdiArea* area = main.MdiArea();
    std::vector<std::pair<QMdiSubWindow*, QCheckBox*>> tools;
    for (const OnTopCase& c : kOnTopCases) {
        ChildWindows().Open(c.window);
        QApplication::processEvents();
        QMdiSubWindow* tool = FrameNamed(main, c.window);
        ASSERT_NE(tool, nullptr) << c.window;
        auto* box = tool->widget()->findChild<QCheckBox*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr) << c.window;
        tools.emplace_back(tool, box);
    }
    const auto below = [&](QMdiSubWindow* a, QMdiSubWindow* b) {
        const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
        return order.indexOf(a) < order.indexOf(b);
    };
    // Ticked before the graph window is opened (Graphs > Show): it opens
    // under the summary.
    tools[0].second->click();
    auto* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    QMdiSubWindow* graphFrame = FrameOf(graphs);
    QApplication::processEvents();
    EXPECT_TRUE(below(graphFrame, tools[0].first)) << "the graph window opened over the summary";
    // The area raising its active window again, as it does when the main
    // window becomes active after a menu closed or the window is clicked:
    // the summary comes back above it.
    graphFrame->raise();
    QApplication::processEvents();
    EXPECT_TRUE(below(graphFrame, tools[0].first)) << "the graph window stayed over the summary";
    const auto activateGraphs = [&] {
        area->setActiveSubWindow(graphFrame);
        QApplication::processEvents();
        EXPECT_EQ(area->activeSubWindow(), graphFrame);
    };
    // Each ticked alone, then both.
    for (std::size_t ticked : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(ticked < 2 ? kOnTopCases[ticked].window : "both");
        for (std::size_t i = 0; i < tools.size(); ++i) {
            area->setActiveSubWindow(tools[i].first);
            if (tools[i].second->isChecked() != (ticked == 2 || ticked == i)) tools[i].second->click();
        }
        activateGraphs();
        for (std::size_t i = 0; i < tools.size(); ++i) {
            const bool onTop = ticked == 2 || ticked == i;
            EXPECT_EQ(below(graphFrame, tools[i].first), onTop) << kOnTopCases[i].window;
        }
    }
    main.grab().save(QString::fromStdString(test::ArtefactFolder() + "/on-top-over-graphs.png"));
    ExpectNoErrorReports();
}

// Their borders are fixed, as tool windows' are: a drag of the frame sizes
// nothing, while a drag of the inner right or bottom edge sizes the window,
// within its limits.
TEST_F(ToolWindowsTest, TheToolWindowsAreSizedByTheirInnerEdges) {
    const struct {
        const char* window;
        int minWidth, maxWidth, minHeight, maxHeight;  // twips
    } cases[] = {{"Frm_Summary", 2000, 8000, 2000, 8000}, {"frm_Comments", 3000, 8000, 4000, 8000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        QMdiSubWindow* sub = Open(c.window);
        ASSERT_NE(sub, nullptr);
        // The frame's right edge, half-way down, at the size it opened with
        // (the frame learns of a new size only some time after it).
        const QSize opened = sub->size();
        test::Drag(sub, QPoint(sub->width() - 2, sub->height() / 2), QPoint(sub->width() + 60, sub->height() / 2));
        EXPECT_EQ(sub->size(), opened);

        sub->setGeometry(10, 10, 300, 300);
        QApplication::processEvents();
        QWidget* content = sub->widget();
        const QSize before = sub->size();

        // Inside, the pointer over the right edge, the corner and the bottom edge.
        const QPoint right(content->width() - 2, content->height() / 2);
        const QPoint corner(content->width() - 2, content->height() - 2);
        const QPoint bottom(content->width() / 2, content->height() - 2);
        for (const auto& [at, shape] : {std::pair{right, Qt::SizeHorCursor}, std::pair{corner, Qt::SizeFDiagCursor},
                                        std::pair{bottom, Qt::SizeVerCursor}}) {
            test::MouseAt(content, QEvent::MouseMove, at, Qt::NoButton);
            EXPECT_EQ(content->cursor().shape(), shape) << at.x() << "," << at.y();
        }
        test::Drag(content, right, right + QPoint(60, 0));
        EXPECT_EQ(sub->size(), before + QSize(60, 0));
        test::Drag(content, bottom, bottom + QPoint(0, 40));
        EXPECT_EQ(sub->size(), before + QSize(60, 40));
        // Far out and far in the corner stops at the limits.
        test::Drag(content, QPoint(content->width() - 2, content->height() - 2), QPoint(2000, 2000));
        EXPECT_NEAR(sub->width() * TwipsPerPixelX(), c.maxWidth, TwipsPerPixelX());
        EXPECT_NEAR(sub->height() * TwipsPerPixelY(), c.maxHeight, TwipsPerPixelY());
        test::Drag(content, QPoint(content->width() - 2, content->height() - 2), QPoint(100, 100));
        EXPECT_GE(sub->width() * TwipsPerPixelX(), c.minWidth);
        EXPECT_GE(sub->height() * TwipsPerPixelY(), c.minHeight);
        EXPECT_LT(sub->width(), 300);
        // The window's sizing pointer stays off its controls.
        test::MouseAt(content, QEvent::MouseMove, QPoint(content->width() - 2, content->height() / 2), Qt::NoButton);
        ASSERT_EQ(content->cursor().shape(), Qt::SizeHorCursor);
        for (QWidget* w : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor) << w->objectName().toStdString();
        Close(sub);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Answers the pop-up the next event loop shows as a user does: keeps what
// it offers ("ticked" after a ticked item), then chooses the item of that
// caption with Return, or with none given goes with Escape.
void AnswerPopUp(std::vector<std::string>& offered, const QString& choose) {
    QTimer::singleShot(0, [&offered, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QAction* chosen = nullptr;
        for (QAction* item : menu->actions()) {
            if (!item->isVisible()) continue;
            offered.push_back(item->text().toStdString() + (item->isChecked() ? " ticked" : ""));
            if (item->text() == choose) chosen = item;
        }
        if (chosen) menu->setActiveAction(chosen);
        QKeyEvent key(QEvent::KeyPress, chosen ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &key);
    });
}

// A button pressed and released over the report.
void Click(QWidget* w, Qt::MouseButton button) {
    const QPoint at(w->width() / 2, w->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
}

// The controls Tab goes to in turn from the window's first, as the user
// meets them.
std::vector<QWidget*> TabChain(QWidget& content) {
    std::vector<QWidget*> chain;
    for (QWidget* w = content.nextInFocusChain(); w != &content; w = w->nextInFocusChain()) {
        if (content.isAncestorOf(w) && w->isVisibleTo(&content) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.push_back(w);
    }
    return chain;
}

// The summary's Tab went Refresh, Close, then "On top" to their left, and
// Escape left it open where the comments window beside it closes.
TEST_F(ToolWindowsTest, TheSummaryTabsFromLeftToRightAndEscapeClosesIt) {
    QPointer<QMdiSubWindow> sub = Open("Frm_Summary");
    ASSERT_NE(sub, nullptr);
    auto* summary = qobject_cast<Frm_Summary*>(sub->widget());
    ASSERT_NE(summary, nullptr);
    const std::vector<QWidget*> chain = TabChain(*summary);
    const std::vector<QWidget*> reading = {summary->chk_OnTop, summary->cmd_Refresh, summary->cmd_Close};
    EXPECT_EQ(chain, reading);
    const char* const from[] = {"Refresh", "On top", "the window"};
    for (const char* where : from) {
        SCOPED_TRACE(where);
        if (!sub || !sub->isVisible()) sub = Open("Frm_Summary");
        ASSERT_NE(sub, nullptr);
        summary = qobject_cast<Frm_Summary*>(sub->widget());
        ASSERT_NE(summary, nullptr);
        QWidget* target = where == from[0]   ? static_cast<QWidget*>(summary->cmd_Refresh)
                          : where == from[1] ? static_cast<QWidget*>(summary->chk_OnTop)
                                             : static_cast<QWidget*>(summary);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ChildWindows().Find("Frm_Summary"), nullptr) << "still open after Escape";
    }
}

// The right button released over the summary offers the main window's
// "OnTop" pop-up: "Always on top" turns "On top" over, "Hide" puts the
// window away until the Graphs menu shows it again; Escape and the left
// button change nothing.
TEST_F(ToolWindowsTest, TheSummarysPopUpTurnsOnTopOverAndHidesIt) {
    QMdiSubWindow* sub = Open("Frm_Summary");
    ASSERT_NE(sub, nullptr);
    auto* summary = qobject_cast<Frm_Summary*>(sub->widget());
    ASSERT_NE(summary, nullptr);
    ASSERT_FALSE(summary->chk_OnTop->isChecked());
    const struct {
        const char* step;
        Qt::MouseButton button;
        QString choose;
        std::vector<std::string> offered;
        bool onTop;
        bool shown;
    } steps[] = {
        {"left button", Qt::LeftButton, {}, {}, false, true},
        {"always on top", Qt::RightButton, "&Always on top", {"&Hide", "&Always on top"}, true, true},
        {"dismissed", Qt::RightButton, {}, {"&Hide", "&Always on top ticked"}, true, true},
        {"not on top again", Qt::RightButton, "&Always on top", {"&Hide", "&Always on top ticked"}, false, true},
        {"hide", Qt::RightButton, "&Hide", {"&Hide", "&Always on top"}, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        std::vector<std::string> offered;
        AnswerPopUp(offered, step.choose);
        Click(summary->Pic_Report, step.button);
        // A pop-up the left button showed would be shown now.
        QApplication::processEvents();
        EXPECT_EQ(offered, step.offered);
        EXPECT_EQ(summary->chk_OnTop->isChecked(), step.onTop);
        EXPECT_EQ(summary->property("OnTop").toBool(), step.onTop);
        EXPECT_EQ(sub->isVisible(), step.shown);
    }
    EXPECT_FALSE(ChildWindows().FormLoaded("Frm_Summary"));
    // Graphs > "Show Summary" brings the same window back.
    EXPECT_EQ(Open("Frm_Summary"), sub);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva
