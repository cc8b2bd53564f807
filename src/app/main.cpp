// The program's entry.
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <string>
#include <vector>

#include "options/system_options.h"
#include "runtime/errors.h"
#include "runtime/program.h"
#include "runtime/program_home.h"
#include "runtime/trace_file.h"
#include "runtime/ui/qt_message_ui.h"
#include "windows/ui/mdi_terva.h"

namespace {

bool HasSwitch(const std::vector<std::string>& args, const std::string& name) {
    for (const auto& a : args) {
        std::string upper;
        for (char c : a) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == name) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // Qt takes the user's locale for the C library; numbers in files and
    // settings are read and written with "." whatever it is.
    std::setlocale(LC_NUMERIC, "C");

    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string home = terva::ResolveHome(args);
    terva::StartProgram(home);
    terva::Program().SetUi(std::make_unique<terva::QtMessageUi>());
    terva::Program().SetTraceSink(std::make_unique<terva::TraceFile>());
    terva::MessagesInitialise();
    if (terva::InstallResources(home, terva::ResourcesFolder()) < 0) {
        terva::MyMsgBox("The program folder " + home + " cannot be created.", terva::vbExclamation);
        return 1;
    }

    terva::SystemOptions().Initialise();

    int exitCode = 0;
    try {
        terva::MDIForm_Terva window;
        window.show();
        if (HasSwitch(args, "/X")) {
            // Leave right after start-up.
            QTimer::singleShot(0, &window, &QWidget::close);
        }
        exitCode = qapp.exec();
    } catch (...) {
        terva::ErrorReport("Main:Main");
        exitCode = 1;
    }
    terva::CloseTraceFile();
    terva::EndProgram();
    return exitCode;
}
