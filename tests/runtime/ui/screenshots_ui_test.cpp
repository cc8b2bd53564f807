// Pictures of the Message Log window and a file chooser as a real display
// shows them, for looking at: run with a display (xvfb-run and
// QT_QPA_PLATFORM=xcb) and TERVA_SCREENSHOT_DIR naming the folder to save to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <string>

#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/frm_show_trace.h"
#include "runtime/ui/qt_common_dialog.h"
#include "support/test_program.h"

namespace terva {
namespace {

QString ScreenshotFolder() { return qEnvironmentVariable("TERVA_SCREENSHOT_DIR"); }

bool CanTakeScreenshots() {
    return !ScreenshotFolder().isEmpty() && QGuiApplication::platformName() != QStringLiteral("offscreen");
}

// The whole screen once the window has settled.
bool SaveScreen(const QString& name) {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    return shot.save(ScreenshotFolder() + QLatin1Char('/') + name);
}

TEST(Screenshots, MessageLogWindow) {
    if (!CanTakeScreenshots()) GTEST_SKIP() << "needs a display and TERVA_SCREENSHOT_DIR";
    test::TestProgram program;
    Frm_ShowTrace window;
    window.SetFileName(program.Home() + "TRACE.TXT");
    window.show();
    window.move(40, 40);
    EXPECT_TRUE(SaveScreen(QStringLiteral("screenshot-message-log.png")));
}

TEST(Screenshots, FileChooser) {
    if (!CanTakeScreenshots()) GTEST_SKIP() << "needs a display and TERVA_SCREENSHOT_DIR";
    test::TestProgram program;
    program.WriteFile("Shared/ALLSEAS.MDB", "x");
    program.WriteFile("Shared/2024 season.mdb", "x");
    program.WriteFile("Shared/notes.txt", "x");
    QtCommonDialogUi ui;
    SetCommonDialogUi(&ui);
    bool saved = false;
    ui.beforeShow = [&](QDialog* d) {
        QTimer::singleShot(0, d, [&, d] {
            d->move(40, 40);
            saved = SaveScreen(QStringLiteral("screenshot-file-chooser.png"));
            d->reject();
        });
    };
    std::string name;
    EXPECT_FALSE(BrowseSharedFile(0, name, "Season data file", "MDB"));
    EXPECT_TRUE(saved);
    SetCommonDialogUi(nullptr);
}

}  // namespace
}  // namespace terva
