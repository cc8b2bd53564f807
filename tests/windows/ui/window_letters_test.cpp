// Alt and a letter in the child windows, where the window's own captions
// share their letters with the main window's menus: the letter acts on what
// the window being worked in shows underlined (a button pressed, a box
// chosen, the window's own menu opened), and a letter the window does not
// have opens the main window's menu.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <string>

#include "schedule/ui/frm_schedule.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "windows/child_windows.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

// Holds a button's press where the letter left it: the click that would
// follow (a print, a window opened) never comes.
class HeldDown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

std::string LetterTargetName(const QWidget* w) { return w ? w->objectName().toStdString() : std::string("nothing"); }

class WindowLettersTest : public FirstStartTest {};

// What the letter reaches: the caption of the button pressed, "box:" and the
// control given the keyboard, or the title of the menu opened with "own:"
// (the window's) or "main:" (the main window's).
TEST_F(WindowLettersTest, EachWindowsLettersReachWhatItShowsBeforeTheMainMenus) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const struct {
        const char* window;
        Qt::Key key;
        const char* letter;
        std::string reaches;
    } cases[] = {
        // The Edit, Help and Sites menus share these.
        {window_names::kSeasons, Qt::Key_E, "e", "&Edit Season"},
        {window_names::kSeasons, Qt::Key_H, "h", "&Help"},
        // The Probe, Sites and Readings menus.
        {window_names::kGraphs, Qt::Key_P, "p", "&Print"},
        {window_names::kGraphs, Qt::Key_S, "s", "&Sites"},
        {window_names::kGraphs, Qt::Key_R, "r", "main:&Readings"},
        {window_names::kGraphs, Qt::Key_G, "g", "main:&Graphs"},
        {window_names::kSchedule, Qt::Key_P, "p", "&Print"},
        {window_names::kSchedule, Qt::Key_R, "r", "&Readings"},
        {window_names::kSchedule, Qt::Key_G, "g", "&Graphs"},
        {window_names::kSchedule, Qt::Key_E, "e", "box:Cmb_Season"},
        // Its own Schedule menu has a letter of its own beside the button.
        {window_names::kSchedule, Qt::Key_S, "s", "&Sites"},
        {window_names::kSchedule, Qt::Key_D, "d", "own:Sche&dule"},
        // Its own File and Help, where the main window's had opened.
        {window_names::kSchedule, Qt::Key_F, "f", "own:&File"},
        {window_names::kSchedule, Qt::Key_H, "h", "own:&Help"},
        {window_names::kSchedule, Qt::Key_W, "w", "main:&Window"},
        {window_names::kReadings, Qt::Key_P, "p", "main:&Probe"},
        {"Frm_Import", Qt::Key_F, "f", "box:Cmb_ImportDatafile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ", Alt+" + c.letter);
        ChildWindows().Open(c.window);
        QApplication::processEvents();
        QMdiSubWindow* frame = FrameNamed(main, c.window, true);
        ASSERT_NE(frame, nullptr);
        main.MdiArea()->setActiveSubWindow(frame);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus != nullptr && frame->isAncestorOf(focus)) << "the keyboard is in " << LetterTargetName(focus);
        std::string reached;
        for (QAbstractButton* button : frame->findChildren<QAbstractButton*>()) {
            button->installEventFilter(new HeldDown(button));
            QObject::connect(button, &QAbstractButton::pressed, button,
                             [&reached, button] { reached += button->text().toStdString(); });
        }
        test::AltKey(*focus, c.key, QString::fromLatin1(c.letter));
        QApplication::processEvents();
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            const bool mains = main.menuBar()->actions().contains(menu->menuAction());
            reached += (mains ? "main:" : "own:") + menu->title().toStdString();
            menu->close();
        } else if (reached.empty() && QApplication::focusWidget() != focus) {
            reached = "box:" + LetterTargetName(QApplication::focusWidget());
        }
        EXPECT_EQ(reached, c.reaches);
        main.menuBar()->setActiveAction(nullptr);
        ChildWindows().Unload(c.window);
        QApplication::processEvents();
    }
    main.close();
}

}  // namespace
}  // namespace terva
