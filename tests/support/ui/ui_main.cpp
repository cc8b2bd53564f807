// Runs the Qt tests inside a QApplication.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// A test that opens a modal window and misses the moment to answer it (its
// timer fired before the window showed, or an assertion left the answering
// code early) would wait for ever, and the whole run with it. A window left
// up this long is closed and the test fails, naming the window.
class ModalWatchdog {
public:
    // TERVA_TEST_MODAL_LIMIT_MS shortens the wait for the watchdog's own test.
    explicit ModalWatchdog(qint64 limitMs) : limitMs_(limitMs) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(1000);
    }

private:
    void Look() {
        QWidget* shown = QApplication::activeModalWidget();
        if (shown == nullptr) shown = QApplication::activePopupWidget();
        if (shown != up_) {
            up_ = shown;
            since_.restart();
            return;
        }
        if (shown == nullptr || since_.elapsed() < limitMs_) return;
        ADD_FAILURE() << "the window \"" << shown->windowTitle().toStdString() << "\" ("
                      << shown->metaObject()->className() << ") was left open with nobody to answer it for "
                      << limitMs_ / 1000.0 << " s: closed";
        since_.restart();
        if (auto* dialog = qobject_cast<QDialog*>(shown)) {
            dialog->reject();
        } else {
            shown->close();
        }
    }

    qint64 limitMs_;
    QTimer timer_;
    QPointer<QWidget> up_;
    QElapsedTimer since_;
};

}  // namespace

int main(int argc, char** argv) {
    // Tests never need a screen, also when test discovery runs them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    bool set = false;
    const qint64 limit = qEnvironmentVariableIntValue("TERVA_TEST_MODAL_LIMIT_MS", &set);
    ModalWatchdog watchdog(set && limit > 0 ? limit : 120000);
    return RUN_ALL_TESTS();
}
