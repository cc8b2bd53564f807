// The program's entry.
#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/qt_program_start.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/program_home.h"
#include "base/vb/application.h"
#include "demo/demo_install.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "runtime/system/single_instance.h"
#include "runtime/ui/qt_message_ui.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/program_icon.h"

namespace {

// SIGTERM and SIGINT end the run as closing the main window does, so the
// settings of the run are saved: the handler only wakes the event loop.
int g_signalPipe[2] = {-1, -1};
// Set once a signal came; one that came in a box of the start-up ends the
// run as soon as the main window stands.
bool g_terminating = false;

void OnTerminate(int) {
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], "x", 1);
    errno = saved;
}

// The signal may come while a box or a modal window waits in its own loop,
// or while long work lets events through: the closing (databases closed,
// settings written, objects released) must not run under the command that
// is still on its way. Every loop is left instead: a box still up answers
// as its Cancel, one asked for meanwhile answers so at once, and the
// command runs to its end over open databases. The closing runs after,
// from a main loop with nothing under it.
void CatchTerminateSignals(QApplication& qapp) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &qapp);
    QObject::connect(notifier, &QSocketNotifier::activated, &qapp, [notifier] {
        char drain[16];
        while (::read(g_signalPipe[0], drain, sizeof drain) > 0) {
        }
        notifier->setEnabled(false);
        g_terminating = true;
        terva::SetProgramEnding(true);
        // A second signal while the run ends ends it at once.
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// One running copy, then the main window; everything else starts from there.
int Main(QApplication& qapp, const std::vector<std::string>& args) {
    try {
        terva::InstanceLock lock;
        const std::string lockFile = terva::App().Path() + "terva.lock";
        switch (lock.Acquire(lockFile)) {
            case terva::InstanceLock::Result::Acquired: break;
            case terva::InstanceLock::Result::HeldElsewhere:
                terva::MyMsgBox(terva::App().ExeName() + " is already running");
                return 0;
            case terva::InstanceLock::Result::Unavailable:
                // Without the lock a second copy could run over this one's files.
                terva::MyMsgBox(terva::App().ExeName() + " cannot start: the lock file " + lockFile +
                                    " cannot be opened (" + lock.Problem() + ").",
                                terva::vbExclamation);
                return 1;
        }
        std::string commandLine;
        for (const auto& a : args) commandLine += (commandLine.empty() ? "" : " ") + a;
        // The main window's load sequence starts everything else; closing
        // it ends the run (with "/X" as soon as the start is over).
        terva::MDIForm_Terva window;
        window.Load(commandLine);
        int code = g_terminating ? 0 : qapp.exec();
        if (g_terminating) {
            // Everything the signal came under has ended: the closing runs
            // at the first turn of a fresh loop, where its own questions can
            // be answered, and the run ends after it.
            // A closing that the signal cut short of its end is run again;
            // one that ended (the window gone) is not.
            QTimer::singleShot(0, &window, [&window] {
                if (window.isVisible()) {
                    terva::SettingsWriteBatch batch;
                    window.close();
                }
                QCoreApplication::exit(0);
            });
            code = qapp.exec();
        }
        return code;
    } catch (...) {
        terva::ErrorReport("Main:Main");
        return 1;
    }
}

// Qt ends a start without a screen in an abort that advises reinstalling
// the program. While the application is made, a failure to load the
// windowing system is told in one line of what the user can do, and the
// run ends with 1; the windowing system's own lines are held until then.
std::vector<std::string> g_heldPlatformLines;
QtMessageHandler g_defaultMessages = nullptr;

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QStringLiteral("platform plugin"))) {
        std::fputs(
            "terva: there is no display to show the windows on; start it under a virtual one with "
            "\"xvfb-run -a\", or without windows with QT_QPA_PLATFORM=offscreen\n",
            stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (context.category != nullptr && std::string(context.category).rfind("qt.qpa", 0) == 0) {
        g_heldPlatformLines.push_back(text.toStdString());
        return;
    }
    g_defaultMessages(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    g_defaultMessages = qInstallMessageHandler(OnStartMessage);
    QApplication qapp(argc, argv);
    qInstallMessageHandler(g_defaultMessages);
    for (const auto& line : g_heldPlatformLines) qWarning("%s", line.c_str());
    g_heldPlatformLines.clear();
    // The desktop entry's name and icon, so the desktop shows the program as its menu does.
    QGuiApplication::setDesktopFileName(QStringLiteral("terva"));
    QApplication::setWindowIcon(terva::ProgramIcon());
    CatchTerminateSignals(qapp);
    // Qt takes the user's locale for the C library; numbers in files and
    // settings are read and written with "." whatever it is.
    std::setlocale(LC_NUMERIC, "C");

    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string home = terva::ResolveHome(args);
    // Without a screen nobody can answer a box: messages go to stderr.
    std::unique_ptr<terva::IMessageUi> ui;
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) ui = std::make_unique<terva::QtMessageUi>();
    if (!terva::StartQtProgram(home, std::move(ui))) return 1;
    terva::demo::RegisterDemoInstall();
    const int exitCode = Main(qapp, args);
    terva::EndQtProgram();
    return exitCode;
}
