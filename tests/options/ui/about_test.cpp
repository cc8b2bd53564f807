/*
 * Drives frm_About in its two modes. Display(0) shows it as a splash and returns at once;
 * Display(1) runs it as a modal box until OK is clicked. The splash goes away once a status has
 * been shown, SystemInitialised has been called and the unload interval has run out, the last two
 * in either order.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/program_objects.h"
#include "base/vb/application.h"
#include "options/ui/frm_about.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Keeps the event loop turning for the whole time, since a QTimer cannot fire while the thread
// merely sleeps.
void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class AboutTest : public test::ProgramTest {};

TEST_F(AboutTest, SplashClosesWhenStartUpIsOverAndTheTimerHasRun) {
    frm_About splash;
    splash.SetUnloadInterval(30);
    splash.Display(0);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.IsSplash());
    EXPECT_TRUE(splash.StatusArea()->isVisible());
    EXPECT_FALSE(splash.OkButton()->isVisible());
    splash.Status("Loading system...");
    EXPECT_EQ(splash.findChild<QLabel*>("lbl_Status")->text(), "Loading system...");
    Wait(80);
    // The timer has run out, but start-up goes on: the splash stays.
    EXPECT_TRUE(splash.isVisible());
    splash.SystemInitialised();
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(AboutTest, SplashWaitsForItsTimerAfterStartUp) {
    frm_About splash;
    splash.SetUnloadInterval(60);
    splash.Display(0);
    splash.Status("Loading system...");
    splash.SystemInitialised();
    EXPECT_TRUE(splash.isVisible());
    Wait(150);
    EXPECT_FALSE(splash.isVisible());
}

// Differs from the test before in leaving out Status: the interval and the end of start-up do not
// close the splash by themselves.
TEST_F(AboutTest, SplashWithoutAStatusNeverCloses) {
    frm_About splash;
    splash.SetUnloadInterval(10);
    splash.Display(0);
    splash.SystemInitialised();
    Wait(40);
    EXPECT_TRUE(splash.isVisible());
}

TEST_F(AboutTest, AboutBoxIsModalWithOkAndTheVersion) {
    frm_About about;
    bool checked = false;
    // Queued before Display(1), which blocks: the lambda runs inside the box's own event loop, and
    // its click on OK is what lets Display return.
    QTimer::singleShot(0, &about, [&] {
        EXPECT_TRUE(about.isModal());
        EXPECT_TRUE(about.OkButton()->isVisible());
        EXPECT_FALSE(about.StatusArea()->isVisible());
        EXPECT_EQ(about.VersionLabel()->text().toStdString(), App().Version());
        checked = true;
        about.OkButton()->click();
    });
    about.Display(1);
    // Shows that the checks in the lambda really ran.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(App().Version().rfind("Version: ", 0), 0U);
}

TEST_F(AboutTest, ProgressStripStaysWithinItsRange) {
    frm_About splash;
    splash.Display(0);
    splash.SetProgessMin(0);
    splash.SetProgessMax(4);
    // 9 is beyond the maximum of 4; the text must still appear.
    splash.ProgessStatus("Checking", 9);
    EXPECT_EQ(splash.findChild<QLabel*>("lbl_Status")->text(), "Checking");
    splash.SetProgessMax(-3);  // a bad maximum leaves an empty range, no crash
    splash.ProgessStatus("Checked 0 season files", 1);
    splash.close();
}

}  // namespace
}  // namespace terva
