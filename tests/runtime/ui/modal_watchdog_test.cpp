// The test programs' guard against a modal window nobody answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>

namespace {

// Run only by the test below, in a program of its own: a dialog nobody answers.
TEST(ModalWatchdogProbe, DISABLED_LeavesADialogOpen) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Nobody answers"));
    // Nothing here closes the dialog or checks a result, so both the end of exec and the failure
    // must come from the guard.
    dialog.exec();
}

TEST(ModalWatchdogTest, ADialogNobodyAnswersIsClosedAndItsTestFailsNamingIt) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets a limit of 1.5 seconds, far below the 30 seconds allowed at the end of this
    // test.
    env.insert(QStringLiteral("TERVA_TEST_MODAL_LIMIT_MS"), QStringLiteral("1500"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer took;
    took.start();
    // Starts this same program again for the probe alone. Without the second argument the disabled
    // probe would be skipped and the child would exit with 0.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ModalWatchdogProbe.DISABLED_LeavesADialogOpen"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForFinished(60000)) {
        // A killed child is still waited for, so that it has ended before the QProcess is
        // destroyed.
        child.kill();
        child.waitForFinished();
        FAIL() << "the dialog was never closed";
    }
    const std::string out = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("the window \"Nobody answers\" (QDialog) was left open with nobody to answer it"),
              std::string::npos)
        << out;
    EXPECT_LT(took.elapsed(), 30000);
}

}  // namespace
