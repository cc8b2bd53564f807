/*
 * Exercises the Qt side of windows, message boxes, picture boxes, the clipboard, status displays,
 * scroll bars, the monitor map and tooltips on real widgets. Mouse and help events are sent
 * straight to the widgets, and modal boxes are answered by a zero timer queued before the call
 * that opens them. The dialog tests go round through the local settings: a place is loaded, shown,
 * saved and compared. Many expected sizes are twips turned into pixels at 15 to the pixel. Where a
 * routine reports a failure instead of raising it, the message collected by the test program is
 * checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "runtime/controls/form_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/controls/scroll_bars.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_message_ui.h"
#include "runtime/ui/qt_monitors.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_scroll_bar.h"
#include "runtime/ui/qt_tooltip.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

// A main window with one fixed-border tool window in its child area.
class ToolWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // Fixes the scale, so that the pixel sizes expected below do not depend on the display.
        SetTwipsPerPixel(15, 15);
        main.setCentralWidget(area);
        main.resize(1000, 800);
        SetMainForm(&main);
        content = new QWidget;
        content->setProperty("BorderStyle", 4);
        sub = area->addSubWindow(content);
        sub->setGeometry(10, 10, 300, 300);
        main.show();
        QApplication::processEvents();
        // What the frame adds to the content's size. It is measured after the window is shown and
        // its events have run, since the layout is not settled before that.
        borders = sub->size() - content->size();
    }
    // The main window is a member and is destroyed after this, so its registration has to go first
    // or it would be left pointing at a dead window.
    void TearDown() override { SetMainForm(nullptr); }

    // Sends a mouse event to the content widget at a position in twips.
    void Mouse(QEvent::Type type, int xTwips, int yTwips, Qt::MouseButtons buttons) {
        const QPointF local(xTwips / 15.0, yTwips / 15.0);
        // Qt reports a move with no button of its own; the buttons held down meanwhile travel in
        // the separate buttons argument, which is what makes a move a drag.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, content->mapToGlobal(local), button, buttons, Qt::NoModifier);
        // sendEvent delivers before it returns, so a test can check the effect on its next line
        // without running the event loop.
        QCoreApplication::sendEvent(content, &event);
    }
    int InnerWidthTwips() const { return content->width() * 15; }
    int InnerHeightTwips() const { return content->height() * 15; }

    QMainWindow main;
    // The main window takes this over as its central widget and deletes it; the sub-window and its
    // content go the same way through their parents.
    QMdiArea* area = new QMdiArea;
    QWidget* content = nullptr;
    QMdiSubWindow* sub = nullptr;
    QSize borders;
};

TEST_F(ToolWindowTest, MouseSizingWithinLimitsAndSnapping) {
    // Limits in twips: width from 3000 to 6000, height from 2000 to 5000. At 15 to the pixel that
    // is 200 to 400 pixels wide and 133 to 333 high.
    QtSizedWindow sizing(sub, 3000, 6000, 2000, 5000);
    ASSERT_TRUE(sizing.Initialised());
    EXPECT_TRUE(sizing.Sizer().AllowResize());

    // Near the right edge the pointer changes; a press there starts a drag.
    Mouse(QEvent::MouseMove, InnerWidthTwips() - 30, 1500, Qt::NoButton);
    EXPECT_EQ(content->cursor().shape(), Qt::SizeHorCursor);
    Mouse(QEvent::MouseButtonPress, InnerWidthTwips() - 30, 1500, Qt::LeftButton);
    // Mode 2 is a drag of the right edge; 0, seen after the release, is no drag.
    EXPECT_EQ(sizing.Sizer().DragMode(), 2);

    const int height = sub->height();
    // Far to the right: the width stops at 6000 twips (400 pixels).
    Mouse(QEvent::MouseMove, 20000, 1500, Qt::LeftButton);
    EXPECT_EQ(sub->width(), 400);
    EXPECT_EQ(sub->height(), height);
    // Far to the left: 3000 twips (200 pixels).
    Mouse(QEvent::MouseMove, 100, 1500, Qt::LeftButton);
    EXPECT_EQ(sub->width(), 200);
    // Between the limits the edge snaps back to within the hot spot of the pointer.
    Mouse(QEvent::MouseMove, 3600, 1500, Qt::LeftButton);
    // The edge lies 30 twips beyond the pointer: 3630 / 15 is 242 pixels of content, and the
    // borders bring that to the width of the whole window.
    EXPECT_EQ(sub->width(), (3600 + 30) / 15 + borders.width());
    Mouse(QEvent::MouseButtonRelease, 3600, 1500, Qt::NoButton);
    EXPECT_EQ(sizing.Sizer().DragMode(), 0);

    // Corner: both ways, the height within its own limits.
    Mouse(QEvent::MouseMove, InnerWidthTwips() - 15, InnerHeightTwips() - 15, Qt::NoButton);
    EXPECT_EQ(content->cursor().shape(), Qt::SizeFDiagCursor);
    Mouse(QEvent::MouseButtonPress, InnerWidthTwips() - 15, InnerHeightTwips() - 15, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 30000, 30000, Qt::LeftButton);
    // Both directions run into their upper limits: 6000 / 15 is 400, and 5000 / 15 is 333 with the
    // fraction dropped.
    EXPECT_EQ(sub->size(), QSize(400, 333));
    Mouse(QEvent::MouseButtonRelease, 30000, 30000, Qt::NoButton);

    // Away from the edges nothing is sized.
    Mouse(QEvent::MouseMove, 1000, 1000, Qt::NoButton);
    EXPECT_EQ(content->cursor().shape(), Qt::ArrowCursor);
    Mouse(QEvent::MouseButtonPress, 1000, 1000, Qt::LeftButton);
    // The button is down, but the press was in the middle of the window and started no drag, so
    // this move must not change the size.
    Mouse(QEvent::MouseMove, 1500, 1500, Qt::LeftButton);
    EXPECT_EQ(sub->size(), QSize(400, 333));
}

TEST_F(ToolWindowTest, SizableWindowIsHeldWithinLimitsOnResize) {
    // With this border style the window can be resized without the mouse handling above, so the
    // limits have to be applied after the fact.
    content->setProperty("BorderStyle", 2);
    QtSizedWindow sizing(sub, 3000, 6000, 2000, 5000);
    ASSERT_TRUE(sizing.Initialised());
    // 100 is below the least width of 200 and 900 is above the greatest height of 333, so each
    // side is brought to its nearest limit.
    sub->resize(100, 900);
    QApplication::processEvents();
    EXPECT_EQ(sub->size(), QSize(200, 333));
}

TEST_F(ToolWindowTest, PositionOfATopLevelWindow) {
    QWidget top;
    top.move(3, 3);
    top.resize(100, 100);
    QtForm form(&top);
    CWindow window;
    window.Position(form);
    EXPECT_EQ(top.pos(), QPoint(33, 33));
}

// A dialog that has never been closed opens over its parent; one taller than
// the screen, or saved above it, keeps its title bar on the screen.
TEST_F(ToolWindowTest, ADialogOpensOverItsParentWithItsTitleBarOnTheScreen) {
    const QRect screen = main.screen()->availableGeometry();
    main.move(screen.left() + 40, screen.top() + 30);
    main.resize(screen.width() / 2, screen.height() / 2);
    QApplication::processEvents();
    // Nothing is saved under this section, so the place has to be worked out from the parent.
    QDialog over(&main);
    WindowLoadState(&over, "OverParent", 3000, 1500, 0);
    over.show();
    QApplication::processEvents();
    // The distance across and the distance down are added together; 30 pixels in all leaves room
    // for rounding and for the frame.
    const QPoint centre = main.frameGeometry().center() - over.frameGeometry().center();
    EXPECT_LE(centre.manhattanLength(), 30) << "over the main window, not at the screen's corner";

    QDialog tall(&main);
    // The minimum leaves the dialog free to shrink to half the screen. The last check makes sure
    // that fitting it to the screen does not go below that.
    tall.setMinimumHeight(screen.height() / 2);
    tall.resize(200, screen.height() + 200);
    SaveLocalSetting("Tall", "WindowLeft", Variant(std::string("10")));
    SaveLocalSetting("Tall", "WindowTop", Variant(std::string("-40")));
    SaveLocalSetting("Tall", "WindowWidth", Variant(std::string("200")));
    // Saved 40 above the top and 200 taller than the screen, the dialog needs both its place and
    // its height corrected before the whole frame fits.
    SaveLocalSetting("Tall", "WindowHeight", Variant(std::to_string(screen.height() + 200)));
    WindowLoadState(&tall, "Tall", 0, 0, 0);
    tall.show();
    QApplication::processEvents();
    const QRect frame = tall.frameGeometry();
    EXPECT_GE(frame.top(), screen.top()) << "the title bar in sight";
    EXPECT_LE(frame.bottom(), screen.bottom());
    EXPECT_GE(tall.height(), screen.height() / 2);
}

// Closed and opened again, three times over, a dialog stays where it was.
TEST_F(ToolWindowTest, ADialogComesBackWhereItWasClosed) {
    const QRect screen = main.screen()->availableGeometry();
    const QPoint place(screen.left() + 120, screen.top() + 150);
    // The suffix is part of each setting's name, in the values stored here and in the one read
    // back below.
    const std::string monitor = MonitorSuffix();
    SaveLocalSetting("Back", "WindowState" + monitor, Variant(std::string("0")));
    SaveLocalSetting("Back", "WindowLeft" + monitor, Variant(std::to_string(place.x())));
    SaveLocalSetting("Back", "WindowTop" + monitor, Variant(std::to_string(place.y())));
    SaveLocalSetting("Back", "WindowWidth" + monitor, Variant(std::string("300")));
    SaveLocalSetting("Back", "WindowHeight" + monitor, Variant(std::string("200")));
    // Each round makes a new dialog that loads what the round before it saved. If loading and
    // saving disagreed about the frame, say by the height of the title bar, the dialog would creep
    // a little further each time.
    for (int showing = 1; showing <= 3; ++showing) {
        QDialog dialog(&main);
        WindowLoadState(&dialog, "Back", 3000, 1500, 0);
        dialog.show();
        QApplication::processEvents();
        // The place compared is the corner of the frame, title bar included, and the saved top
        // must be that same number.
        EXPECT_EQ(dialog.frameGeometry().topLeft(), place) << "showing " << showing;
        WindowSaveState(&dialog, "Back");
        EXPECT_EQ(GetLocalSetting("Back", "WindowTop" + monitor, Variant()).ToText(), std::to_string(place.y()))
            << "showing " << showing;
    }
}

// A dialog that reads its place only when it is first shown.
class LoadsWhileShowing : public QDialog {
public:
    LoadsWhileShowing(QWidget* parent, std::string section) : QDialog(parent), section_(std::move(section)) {}

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // Qt sends a show event each time a hidden dialog is shown again. The flag keeps the
        // loading to the first, so a later showing depends on what the window itself has kept.
        if (loaded_) return;
        loaded_ = true;
        WindowLoadState(this, section_, 3000, 1500, 0);
    }

private:
    std::string section_;
    bool loaded_ = false;
};

// However its place is read and however it is put away, a dialog opens
// again where it was, and its first showing is where it was asked to be.
TEST_F(ToolWindowTest, ADialogOpensAgainWhereItWas) {
    struct Case {
        const char* name;
        bool saved;         // closed somewhere before
        bool whileShowing;  // reads its place in its first showing
        bool anew;          // made anew at each opening, not hidden and shown
    };
    const Case cases[] = {
        {"never closed, read before showing", false, false, false},
        {"never closed, read while showing", false, true, false},
        {"closed before, read before showing", true, false, false},
        {"closed before, read while showing", true, true, false},
        {"closed before, read while showing, made anew", true, true, true},
    };
    const QRect screen = main.screen()->availableGeometry();
    const QPoint place(screen.left() + 120, screen.top() + 150);
    const std::string monitor = MonitorSuffix();
    // Points are compared as text, so that a failure prints readable coordinates.
    const auto at = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
    int n = 0;
    for (const Case& c : cases) {
        // A section for each case keeps the places saved by one from reaching the next; the cases
        // that were never closed depend on finding nothing.
        const std::string section = "Again" + std::to_string(++n);
        if (c.saved) {
            SaveLocalSetting(section, "WindowState" + monitor, Variant(std::string("0")));
            SaveLocalSetting(section, "WindowLeft" + monitor, Variant(std::to_string(place.x())));
            SaveLocalSetting(section, "WindowTop" + monitor, Variant(std::to_string(place.y())));
            SaveLocalSetting(section, "WindowWidth" + monitor, Variant(std::string("300")));
            SaveLocalSetting(section, "WindowHeight" + monitor, Variant(std::string("200")));
        }
        auto make = [&] {
            // A lambda takes its return type from its return statements, which must agree exactly.
            // The derived dialog is therefore wrapped as a pointer to QDialog here, to match the
            // return below.
            if (c.whileShowing) return std::unique_ptr<QDialog>(new LoadsWhileShowing(&main, section));
            auto dialog = std::make_unique<QDialog>(&main);
            WindowLoadState(dialog.get(), section, 3000, 1500, 0);
            return dialog;
        };
        std::unique_ptr<QDialog> dialog = make();
        QPoint first;
        for (int showing = 1; showing <= 3; ++showing) {
            // Only the case made anew builds another dialog and loads its place again. The others
            // show the same hidden dialog, so nothing reloads the place for them.
            if (c.anew && showing > 1) dialog = make();
            dialog->show();
            QApplication::processEvents();
            const QRect frame = dialog->frameGeometry();
            if (showing == 1) {
                // The first showing sets the mark for the later ones. With a saved place it must
                // be exactly there; without one it must be within 30 pixels of the main window's
                // centre.
                first = frame.topLeft();
                if (c.saved) {
                    EXPECT_EQ(at(first), at(place)) << c.name;
                } else {
                    const QPoint off = frame.center() - main.frameGeometry().center();
                    EXPECT_LE(off.manhattanLength(), 30) << c.name << ": over the main window";
                }
            }
            EXPECT_EQ(at(frame.topLeft()), at(first)) << c.name << ", showing " << showing;
            // Saved while still on the screen and hidden afterwards; the test with the held dialog
            // does these two steps the other way round.
            WindowSaveState(dialog.get(), section);
            dialog->hide();
            QApplication::processEvents();
        }
    }
}

// A dialog whose showing opens a box of its own, as the season editor asks
// for a new season's name, and the box stays up longer than a framed window
// is watched. Then it goes on the screen as a window manager may put a
// window shown again: its inside where its frame was to go, a title bar too
// high.
class AsksWhileShowing : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // This loop runs inside the show event, so the call to show does not return until the
        // timer ends it. Three showings therefore take about seven seconds.
        QEventLoop box;
        QTimer::singleShot(2300, &box, &QEventLoop::quit);
        box.exec();
        move(pos() - QPoint(0, style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    }
};

// Lets events run for a while, or until done says so.
bool RunEvents(
    int ms, const std::function<bool()>& done = [] { return false; }) {
    // The condition is asked after each round of events, never before the first, so waiting events
    // get a turn even if it already holds. The result is true as soon as it holds and false when
    // the time is up; with the default condition this is simply a timed wait.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
    }
    return false;
}

// A window put elsewhere as it goes on the screen is moved back once framed,
// also when a box opened by its showing kept it off the screen past the time
// a framed window is watched. Saved after it is put away and loaded again,
// it comes back to the same place at every showing.
TEST_F(ToolWindowTest, ADialogHeldBackByABoxComesBackWhereItWas) {
    const QRect screen = main.screen()->availableGeometry();
    const QPoint place(screen.left() + 160, screen.top() + 140);
    const std::string monitor = MonitorSuffix();
    SaveLocalSetting("Held", "WindowState" + monitor, Variant(std::string("0")));
    SaveLocalSetting("Held", "WindowLeft" + monitor, Variant(std::to_string(place.x())));
    SaveLocalSetting("Held", "WindowTop" + monitor, Variant(std::to_string(place.y())));
    SaveLocalSetting("Held", "WindowWidth" + monitor, Variant(std::string("300")));
    SaveLocalSetting("Held", "WindowHeight" + monitor, Variant(std::string("200")));
    const auto at = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
    // One dialog serves all three showings, but its place is loaded again before each of them.
    AsksWhileShowing dialog(&main);
    for (int showing = 1; showing <= 3; ++showing) {
        WindowLoadState(&dialog, "Held", 3000, 1500, 0);
        dialog.show();
        // show has returned by now, but the window may not be on the screen yet. Being exposed is
        // the sign that it is, and only then does the wait for its final place begin.
        ASSERT_TRUE(RunEvents(2000, [&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
        // The result is not used: if the dialog never gets there, the next check fails and prints
        // both places.
        RunEvents(500, [&] { return dialog.frameGeometry().topLeft() == place; });
        EXPECT_EQ(at(dialog.frameGeometry().topLeft()), at(place)) << "showing " << showing;
        EXPECT_EQ(dialog.size(), QSize(300, 200)) << "showing " << showing;
        dialog.hide();
        QApplication::processEvents();
        // The dialog is already hidden, so saving has to yield the place it had on the screen
        // without a visible window to measure.
        WindowSaveState(&dialog, "Held");
        EXPECT_EQ(GetLocalSetting("Held", "WindowTop" + monitor, Variant()).ToText(), std::to_string(place.y()))
            << "showing " << showing;
        EXPECT_EQ(GetLocalSetting("Held", "WindowLeft" + monitor, Variant()).ToText(), std::to_string(place.x()))
            << "showing " << showing;
    }
}

TEST(QtMenuArrayTest, MissingElementRaises) {
    QAction a(nullptr), c(nullptr);
    c.setData(QStringLiteral("2dp"));
    // The null pointer leaves a gap at element 1. The call with 0 and 2 raises error 340, while
    // the one with 2 and 2 checks the last action, whose tag is the text kept as its data.
    QtMenuArray menu({&a, nullptr, &c});
    try {
        CheckMenuArrayItem(menu, 0, 2);
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 340);
    }
    CheckMenuArrayItem(menu, 2, 2);
    EXPECT_TRUE(c.isChecked());
    EXPECT_EQ(CheckedMenuTag(menu, 2), "2dp");
}

// Pixels of a progress bar.
class ProgressPixelsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        box.resize(200, 40);
        // A range of 0 to 10 over 200 pixels makes each step 20 pixels wide, so a value of 3 gives
        // a bar of 60.
        progress.Initialise(&box, 0, 10);
    }
    QRgb At(int x, int y) const { return box.Image().pixel(x, y); }
    // The right edge of the bar colour on the bottom row (below the text).
    int BarWidth() const {
        // Counts from the left until the colour changes. The bound is tested first, so a full bar
        // stops at 200 without a pixel being read outside the image.
        int w = 0;
        while (w < box.width() && At(w, 39) == ToQColor(CProgress::BarColour).rgb()) ++w;
        return w;
    }
    QtPictureBox box;
    CProgress progress;
};

TEST_F(ProgressPixelsTest, BarWidthAndColoursForSomeValues) {
    struct Case {
        int value;
        int bar;
        std::uint32_t back;
    };
    // At 0 the room beside the bar has the empty colour; once there is progress it has the active
    // one.
    const Case cases[] = {{0, 0, CProgress::EmptyColour},
                          {3, 60, CProgress::ActiveColour},
                          {5, 100, CProgress::ActiveColour},
                          {10, 200, CProgress::ActiveColour}};
    for (const Case& c : cases) {
        progress.Status("Posting", c.value);
        EXPECT_EQ(BarWidth(), c.bar) << c.value;
        // A full bar leaves no room beside it, so the last pixel is compared only for shorter
        // ones.
        if (c.bar < 200) {
            EXPECT_EQ(At(199, 39), ToQColor(c.back).rgb()) << c.value;
        }
    }
    // A value of -1 lies outside the range and is no share of it: 40 pixels are coloured and the
    // rest has the button face colour. Clear then takes the bar away too.
    progress.Status("", -1);
    EXPECT_EQ(BarWidth(), 40);
    EXPECT_EQ(At(150, 39), ToQColor(box.ButtonFaceColour()).rgb());
    progress.Clear();
    EXPECT_EQ(At(0, 39), ToQColor(box.ButtonFaceColour()).rgb());
}

TEST_F(ProgressPixelsTest, TextIsWhiteOverTheBarAndBlackBeside) {
    // At 5 of 10 the bar ends at pixel 100, and forty wide letters reach across that point, so
    // there is text on both sides to examine.
    progress.Status(std::string(40, 'W'), 5);
    int whiteOverBar = 0;
    int blackBeside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Only pure white and pure black are counted, as smoothed letter edges can have shades
            // in between. A handful of pixels on each side is enough to show the text is there.
            if (x < 100 && At(x, y) == qRgb(255, 255, 255)) ++whiteOverBar;
            if (x >= 100 && At(x, y) == qRgb(0, 0, 0)) ++blackBeside;
            // No black text shows through the bar.
            if (x < 100) {
                EXPECT_NE(At(x, y), qRgb(0, 0, 0)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(whiteOverBar, 10);
    EXPECT_GT(blackBeside, 10);
}

TEST(PointerUiTest, HourglassNestsOverTheQtCursor) {
    test::TestProgram program;
    // The Qt interface is put in place of the test program's own, so that pointer changes reach
    // QApplication.
    Program().SetUi(std::make_unique<QtMessageUi>());
    {
        // Each object puts back, when its scope ends, the pointer it found. The outer one sets the
        // hourglass, the inner one lifts it, the inner brace brings it back and the outer brace
        // leaves no override at all.
        CMousePointer outer;
        outer.MousePointer(vbHourglass);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            CMousePointer inner;
            inner.MousePointer(vbDefault);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A box as wide as its title needs beside the window manager's icon and
// three title-bar buttons on each side of the centred title, however short
// its text; a long text still widens it.
TEST(MessageBoxTest, LeavesItsTitleRoomBesideTheTitleBarButtons) {
    test::TestProgram program;
    Program().SetUi(std::make_unique<QtMessageUi>());
    struct Case {
        const char* title;
        const char* text;
    } cases[] = {
        {"Veldamo", "Done"},
        {"Veldamo", "Posting finished"},
        {"Veldamo", "The logger did not answer: check the cable, the port and that the logger is switched on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int width = 0, textWidth = 0;
        // The box runs its own event loop and the call does not return until it closes, so the
        // timer has to be queued first. The captured locals outlive the lambda for the same
        // reason.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            // The box has other labels besides its text, such as the one for the icon, so the
            // right one is found by what it says.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == c.text) textWidth = label->width();
            box->accept();
        });
        MyMsgBox(c.text, vbInformation, c.title);
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int button = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // The title in bold, plus three buttons on each side, each taken to be as wide as the
        // title bar is high.
        EXPECT_GE(width, QFontMetrics(font).horizontalAdvance(c.title) + 2 * 3 * button);
        EXPECT_GT(textWidth, 0);
        EXPECT_GE(width, textWidth);
    }
}

// The question of a run over many sites: five buttons, each caption whole
// in its button, each answering as it says; Escape is Cancel.
TEST(MessageBoxTest, AQuestionForManyOffersYesToAllAndNoToAll) {
    test::TestProgram program;
    Program().SetUi(std::make_unique<QtMessageUi>());
    const struct {
        const char* press;
        int answer;
    } cases[] = {{"&Yes", vbYes},           {"Yes to &all", vbYesToAll}, {"&No", vbNo},
                 {"No to a&ll", vbNoToAll}, {"Cancel", vbCancel},        {"Escape", vbCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->grab().save(QString::fromStdString(test::ArtefactFolder() + "/message_box_to_all.png"));
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                captions << b->text();
                // The ampersand marks the shortcut letter and is not drawn, so it is left out when
                // the caption is measured.
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')))
                    << b->text().toStdString();
                if (b->text() == QLatin1String(c.press)) pressed = b;
            }
            if (QLatin1String(c.press) == QLatin1String("Escape")) {
                test::PressKey(*box, Qt::Key_Escape);
            } else {
                ASSERT_NE(pressed, nullptr);
                pressed->click();
            }
        });
        EXPECT_EQ(MyMsgBox("Save changes: North Block ?", vbYesNoCancelToAll + vbQuestion), c.answer);
        // The order of the buttons can differ with the platform's style, so the captions are
        // sorted before they are compared; those with a leading ampersand come first.
        captions.sort();
        EXPECT_EQ(captions.join('|').toStdString(), "&No|&Yes|Cancel|No to a&ll|Yes to &all");
    }
}

// A picture made larger or smaller keeps what was drawn where it was; new
// room takes the back colour, whatever the old picture's format.
TEST(ResizedPictureTest, KeepsTheDrawingAndFillsTheNewRoom) {
    QImage old(3, 2, QImage::Format_RGB32);
    old.fill(Qt::red);
    // One odd pixel in the far corner tells keeping from scaling: a stretched picture would move
    // or spread it.
    old.setPixel(2, 1, QColor(Qt::blue).rgb());
    struct Case {
        QImage picture;
        QSize size;
    } const cases[] = {
        {old, {5, 4}}, {old.convertToFormat(QImage::Format_ARGB32), {5, 4}}, {old, {2, 1}}, {old, {5, 1}}};
    for (const Case& c : cases) {
        const QImage out = ResizedPicture(c.picture, c.size, Qt::white);
        ASSERT_EQ(out.size(), c.size);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                // Anything outside the old 3 by 2 pixels must be white, the pixel at 2, 1 blue and
                // the rest red. The sizes 2 by 1 and 5 by 1 cut the blue pixel off, so those must
                // show none.
                const QColor want = x >= 3 || y >= 2 ? Qt::white : x == 2 && y == 1 ? Qt::blue : Qt::red;
                EXPECT_EQ(out.pixelColor(x, y), want)
                    << c.size.width() << "x" << c.size.height() << " at " << x << "," << y;
            }
        }
    }
}

using ClipboardTest = test::ProgramTest;

TEST_F(ClipboardTest, WholePictureComesBackWithItsSize) {
    QtPictureBox box;
    box.resize(100, 50);
    box.SetBackColour(CProgress::BarColour);
    // Text already on the clipboard shows that the picture replaces what was there: the last check
    // on this picture finds no text left.
    QApplication::clipboard()->setText(QStringLiteral("earlier"));
    CopyEntirePicture(&box);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Image on Clipboard");
    const QImage image = QApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(image.pixel(50, 25), ToQColor(CProgress::BarColour).rgb());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // Any widget: its inner area.
    QLabel label(QStringLiteral("x"));
    label.resize(30, 20);
    CopyEntirePicture(&label);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
}

TEST_F(ClipboardTest, EmptyPictureOrNoneIsReported) {
    QWidget window;
    auto* box = new QtPictureBox(&window);
    // With no area there is no bitmap to make, which is reported as a message. A null widget is
    // reported too, as a second message, and neither raises an error to the caller.
    box->resize(0, 0);
    CopyEntirePicture(box);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "CopyEntirePicture:failed to CreateCompatibleBitmap");
    CopyEntirePicture(nullptr);
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_THAT(program.Messages().shown[1].text, HasSubstr("CopyEntirePicture"));
}

using StatusUiTest = test::ProgramTest;

TEST_F(StatusUiTest, LabelAndPictureStatus) {
    QLabel label;
    SetLabelStatus(&label, "email sent", StatusColour(2));
    EXPECT_EQ(label.text(), QStringLiteral("email sent"));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(204, 255, 204));
    // An empty text clears the label: the colour passed with it is ignored and the background
    // returns to the button colour.
    SetLabelStatus(&label, "", StatusColour(3));
    EXPECT_EQ(label.text(), QString());
    EXPECT_EQ(label.palette().color(QPalette::Window), label.palette().color(QPalette::Button));
    // Without a colour argument the standard background is used.
    SetLabelStatus(&label, "ready");
    EXPECT_EQ(label.palette().color(QPalette::Window), ToQColor(StandardBackColour));
    // Unlike copying a picture, a missing label raises an error to the caller.
    EXPECT_THROW(SetLabelStatus(nullptr, "x"), VbError);

    QtPictureBox box;
    box.resize(120, 30);
    SetPictureStatus(box, "sent", StatusColour(2));
    // The pixel in the far corner shows that the colour fills the whole box.
    EXPECT_EQ(box.Image().pixel(119, 29), qRgb(204, 255, 204));
}

TEST_F(StatusUiTest, ScrollBarsTakeTheirChanges) {
    QScrollBar bar(Qt::Horizontal);
    QtScrollBar adapter(&bar);
    ConfigureHScroll(adapter, 0, 100);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.singleStep(), 5);
    EXPECT_EQ(bar.pageStep(), 20);
    EXPECT_TRUE(bar.isEnabled());
    // A range with no length, 5 to 5, disables the bar and leaves its old limits alone, so the
    // maximum is still 100.
    ConfigureVScroll(adapter, 5, 5);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_EQ(bar.maximum(), 100);
}

class MonitorMapTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The monitor list outlives a single test, so it is cleared before and after each one.
        ResetMonitorsForTests();
        SetTwipsPerPixel(15, 15);
        // Each rectangle is left, top, right, bottom: the second monitor runs from 1920 to 3200,
        // so it is 1280 wide and 1024 high and stands to the right of the first.
        SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}; });
        InitialiseMonitors(3);
    }
    void TearDown() override { ResetMonitorsForTests(); }
};

TEST_F(MonitorMapTest, ShowMonitorsDrawsOneLabelPerMonitor) {
    QWidget window;
    auto* picture = new QWidget(&window);
    picture->setObjectName(QStringLiteral("Pic_Virtual"));
    auto* first = new QLabel(picture);
    // Only the label for monitor 0 exists beforehand; the one for monitor 1 has to be made under
    // the same parent, with the next number in its name.
    first->setObjectName(QStringLiteral("Lbl_Monitors_0"));
    ShowMonitors(&window);
    EXPECT_TRUE(program.Messages().shown.empty());
    // 3200 x 1080 pixels at 2 twips each, 15 twips to a pixel.
    EXPECT_EQ(picture->size(), QSize(427, 144));
    auto* second = picture->findChild<QLabel*>(QStringLiteral("Lbl_Monitors_1"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("Monitor 1\n1920*1080\nScale (0, 0)-(1920, 1080)"));
    EXPECT_EQ(first->palette().color(QPalette::Window), QColor(173, 216, 230));
    EXPECT_EQ(second->palette().color(QPalette::Window), QColor(136, 155, 174));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 256, 144));
    EXPECT_EQ(second->geometry().left(), 256);
}

TEST_F(MonitorMapTest, WindowWithoutTheMapIsReported) {
    QWidget window;
    // The window has no child with the name looked for, and the message must say which one is
    // missing.
    ShowMonitors(&window);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("MExternalMonitors:EnumMonitors"));
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("Pic_Virtual"));
}

using ToolTipTest = test::ProgramTest;

TEST_F(ToolTipTest, ToolsAreAddedOnceAndTheirTextsChange) {
    QWidget window;
    auto* picture = new QWidget(&window);
    auto* other = new QWidget(&window);
    CToolTip tip;
    // Before Create nothing takes effect: the tool is refused and the width limit stays at -1,
    // meaning none.
    EXPECT_FALSE(tip.AddTool(picture, "early"));
    EXPECT_FALSE(tip.IsTool(picture));
    tip.MaxTipWidth(240);
    EXPECT_EQ(tip.MaxWidth(), -1);

    ASSERT_TRUE(tip.Create(&window));
    EXPECT_TRUE(tip.AddTool(picture, ""));
    // Adding the same widget again is refused and the first text, here empty, is kept. Texts are
    // changed with ToolText, which in turn does not add a widget that is unknown.
    EXPECT_FALSE(tip.AddTool(picture, "second"));
    EXPECT_EQ(tip.ToolTextOf(picture), QString());
    tip.ToolText(picture, "Depth 30 cm: 24.5 mm");
    EXPECT_EQ(tip.ToolTextOf(picture), QStringLiteral("Depth 30 cm: 24.5 mm"));
    tip.ToolText(other, "never added");
    EXPECT_FALSE(tip.IsTool(other));

    // Long texts after short ones, and the width limit: 0 or less is none.
    const std::string longText(300, 'x');
    tip.ToolText(picture, longText);
    EXPECT_EQ(tip.ToolTextOf(picture).size(), 300);
    tip.MaxTipWidth(0);
    EXPECT_EQ(tip.MaxWidth(), -1);
    tip.MaxTipWidth(60);
    tip.ToolText(picture, "one two three four five six seven eight");
    // A limit of 60 pixels breaks the eight words over at least three lines, hence more than one
    // line break.
    EXPECT_GT(tip.TipOf(picture).count(QChar('\n')), 1);
    tip.DelayTime(6, 20000);
    EXPECT_EQ(tip.Delay(2), 20000);
}

TEST_F(ToolTipTest, TipShowsOnHelpEventAndNotWithoutText) {
    QWidget window;
    window.resize(200, 200);
    auto* picture = new QWidget(&window);
    picture->resize(100, 100);
    window.show();
    CToolTip tip;
    ASSERT_TRUE(tip.Create(&window));
    ASSERT_TRUE(tip.AddTool(picture, ""));
    // The help event is sent by hand, so the test need not hold the pointer still and wait for the
    // tip's delay.
    QHelpEvent empty(QEvent::ToolTip, QPoint(5, 5), picture->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(picture, &empty);
    EXPECT_FALSE(QToolTip::isVisible());
    tip.ToolText(picture, "Site 12");
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), picture->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(picture, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Site 12"));
    // Qt has one tooltip for the whole application, so it is taken down before the next test
    // looks.
    QToolTip::hideText();
}

TEST_F(ToolTipTest, CreateWithoutAWindowIsReported) {
    CToolTip tip;
    // A null window gives false and one message instead of an error raised to the caller.
    EXPECT_FALSE(tip.Create(nullptr));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("CToolTip:Create"));
}

}  // namespace
}  // namespace terva
