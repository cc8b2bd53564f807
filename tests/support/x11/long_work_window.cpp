// A window whose menu command is long work done the program's way (the
// hourglass, then two seconds that let nothing through) ending in the
// program's modal box, for the test that watches a real screen.
//   terva_long_work_window REPORT_FILE PROGRAM_FOLDER
// Its paper is green and the box magenta, so a screenshot tells them apart.
// It writes to REPORT_FILE where the open menu lies on the screen and when
// the work began and ended (milliseconds of the steady clock), a line each.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "runtime/controls/progress.h"
#include "runtime/ui/qt_message_ui.h"

namespace {

std::string g_report;

void Report(const std::string& line) {
    std::ofstream out(g_report, std::ios::app);
    out << line << "\n";
}

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Tells where the menu is once it is on its way to the screen.
class MenuPlace : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            const QRect r = static_cast<QWidget*>(watched)->geometry();
            Report("menu " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
                   " " + std::to_string(r.height()));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT_FILE PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    g_report = argv[1];
    QApplication app(argc, argv);
    terva::StartProgramContext(argv[2]);
    terva::Program().SetUi(std::make_unique<terva::QtMessageUi>());
    app.setStyleSheet(QStringLiteral("QWidget#paper { background: #00a000; } QMessageBox { background: #ff00ff; }"));

    QMainWindow window;
    auto* paper = new QWidget;
    paper->setObjectName(QStringLiteral("paper"));
    paper->setAttribute(Qt::WA_StyledBackground);
    window.setCentralWidget(paper);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Work"));
    QAction* work = menu->addAction(QStringLiteral("&Long work"));
    for (const char* item : {"Second", "Third", "Fourth", "Fifth", "Sixth"}) menu->addAction(QString::fromLatin1(item));
    menu->installEventFilter(new MenuPlace(menu));
    QObject::connect(work, &QAction::triggered, [&app] {
        Report("start " + std::to_string(NowMs()));
        {
            terva::CMousePointer pointer;
            pointer.MousePointer(terva::vbHourglass);
            QThread::msleep(2000);
        }
        Report("end " + std::to_string(NowMs()));
        terva::MyMsgBox("Send 3 files now", terva::vbYesNo | terva::vbQuestion);
        app.quit();
    });
    window.setWindowTitle(QStringLiteral("Long work"));
    window.resize(640, 480);
    window.move(40, 40);
    window.show();
    Report("shown");
    const int code = app.exec();
    terva::EndProgramContext();
    return code;
}
