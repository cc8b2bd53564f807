// The program's entry.
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cctype>
#include <clocale>
#include <string>
#include <vector>

#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_printer_keeper.h"
#include "options/system_options.h"
#include "runtime/text/case_text.h"
#include "runtime/vb/application.h"
#include "runtime/kernel/errors.h"
#include "runtime/kernel/message_box.h"
#include "app/program_objects.h"
#include "runtime/paths/program_home.h"
#include "runtime/system/single_instance.h"
#include "runtime/trace/trace_file.h"
#include "runtime/ui/qt_message_ui.h"
#include "windows/start_up.h"
#include "windows/ui/mdi_terva.h"

namespace {

bool HasSwitch(const std::vector<std::string>& args, const std::string& name) {
    for (const auto& a : args) {
        if (terva::UpperAscii(a) == name) return true;
    }
    return false;
}

// One running copy, then the main window; everything else starts from there.
int Main(QApplication& qapp, const std::vector<std::string>& args) {
    try {
        terva::InstanceLock lock;
        if (lock.Acquire(terva::App().Path() + "terva.lock") == terva::InstanceLock::Result::HeldElsewhere) {
            terva::MyMsgBox(terva::App().ExeName() + " is already running");
            return 0;
        }
        std::string commandLine;
        for (const auto& a : args) commandLine += (commandLine.empty() ? "" : " ") + a;
        terva::RunStartUpSequence(commandLine);
        terva::MDIForm_Terva window;
        window.Load();
        window.show();
        if (HasSwitch(args, "/X")) {
            // Leave right after start-up.
            QTimer::singleShot(0, &window, &QWidget::close);
        }
        const int code = qapp.exec();
        terva::RunShutDownSequence();
        return code;
    } catch (...) {
        terva::ErrorReport("Main:Main");
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // Qt takes the user's locale for the C library; numbers in files and
    // settings are read and written with "." whatever it is.
    std::setlocale(LC_NUMERIC, "C");

    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string home = terva::ResolveHome(args);
    terva::StartProgram(home);
    // Without a screen nobody can answer a box: messages go to stderr.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        terva::Program().SetUi(std::make_unique<terva::QtMessageUi>());
    }
    terva::Program().SetTraceSink(std::make_unique<terva::TraceFile>());
    terva::MessagesInitialise();
    if (terva::InstallResources(home, terva::ResourcesFolder()) < 0) {
        terva::MyMsgBox("The program folder " + home + " cannot be created.", terva::vbExclamation);
        terva::EndProgram();
        return 1;
    }

    // The system's printers (through CUPS when it is there) and picture files.
    terva::SetPrinterKeeper(std::make_unique<terva::QtPrinterKeeper>());
    terva::draw::SetImageCodec(std::make_unique<terva::draw::QtImageCodec>());
    const int exitCode = Main(qapp, args);
    // Printer and codec hold Qt objects: they go before the application does.
    terva::draw::SetImageCodec(nullptr);
    terva::SetPrinterKeeper(nullptr);
    // The trace file is closed last.
    terva::CloseTraceFile();
    terva::EndProgram();
    return exitCode;
}
