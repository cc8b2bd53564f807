// The sites, readings and graph windows maximised: each becomes a normal
// window over the main window's whole child area, its content laid out to
// that size; a window the user only sizes keeps the size given.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/system/monitors.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "windows/child_windows.h"
#include "windows/main_window_fakes.h"
#include "windows/ui/main_window_on_one_screen.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

class MaximisedWindowsTest : public test::MainWindowOnOneScreenTest {
protected:
    void SetUp() override { StartMain(1100, 760); }
};

// The control that takes the room a window has beyond its buttons.
QWidget* Filler(QWidget* content, const char* name, int index) {
    for (QWidget* w : content->findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (index < 0 || w->property("Index").toInt() == index) return w;
    }
    return nullptr;
}

// The title bar's own "Maximize".
QAction* TitleBarMaximise(QMdiSubWindow* sub) {
    for (QAction* a : sub->systemMenu()->actions())
        if (a->text().remove('&') == QLatin1String("Maximize")) return a;
    return nullptr;
}

TEST_F(MaximisedWindowsTest, AMaximisedWindowBecomesANormalOneOverTheChildArea) {
    const struct {
        const char* window;
        const char* filler;
        int index;
    } cases[] = {
        {"frm_Sites2", "MSHFlexGrid_Sites", -1}, {"Frm_Readings", "Pic_ViewPort", 1}, {"frm_Graphs", "pct_Graph", -1}};
    QMdiArea* area = main->MdiArea();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        QMdiSubWindow* sub = Open(c.window);
        ASSERT_NE(sub, nullptr);
        QWidget* content = sub->widget();
        QWidget* filler = Filler(content, c.filler, c.index);
        ASSERT_NE(filler, nullptr);
        // Sized by the user, not maximised: left as it is.
        const QRect sized(sub->geometry().adjusted(0, 0, 20, 10));
        sub->setGeometry(sized);
        QApplication::processEvents();
        EXPECT_EQ(sub->geometry(), sized);

        const struct {
            const char* how;
            std::function<void()> maximise;
        } ways[] = {{"showMaximized", [sub] { sub->showMaximized(); }}, {"title bar", [sub] {
                                                                             QAction* maximise = TitleBarMaximise(sub);
                                                                             ASSERT_NE(maximise, nullptr);
                                                                             maximise->trigger();
                                                                         }}};
        for (const auto& way : ways) {
            SCOPED_TRACE(way.how);
            sub->setGeometry(sized);
            QApplication::processEvents();
            const QSize before = filler->size();
            way.maximise();
            QApplication::processEvents();
            EXPECT_FALSE(sub->isMaximized());
            EXPECT_TRUE(sub->isVisible());
            const QRect whole(QPoint(0, 0), area->viewport()->size());
            EXPECT_EQ(sub->geometry(), whole);
            EXPECT_EQ(area->viewport()->size(), area->contentsRect().size()) << "no scroll bars";
            EXPECT_EQ(content->geometry(), sub->contentsRect());
            // The content takes the new width and height, as a window given
            // this size by its border does.
            const QRect laidOut = filler->geometry();
            const int slack = content->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
            EXPECT_GE(filler->mapTo(content, QPoint(laidOut.width(), 0)).x(), content->width() - slack);
            EXPECT_GT(laidOut.height(), before.height());
            sub->setGeometry(sized);
            QApplication::processEvents();
            sub->setGeometry(whole);
            QApplication::processEvents();
            EXPECT_EQ(filler->geometry(), laidOut);
            main->grab().save(QString::fromStdString(test::ArtefactFolder() + "/maximised-" + c.window + ".png"));
        }
        sub->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

}  // namespace
}  // namespace terva
