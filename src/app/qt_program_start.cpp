#include "app/qt_program_start.h"

#include "app/program_objects.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/program_home.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_printer_keeper.h"
#include "runtime/trace/trace_file.h"
#include "seasons/seasons.h"
#include "seasons/ui/qt_batch_progress.h"

namespace terva {

bool StartQtProgram(const std::string& home, std::unique_ptr<IMessageUi> ui) {
    // The wiring hands hooks to the objects it finds: objects made anew
    // after a release would have none, so every start wires its own set.
    StartProgram(home);
    if (ui) Program().SetUi(std::move(ui));
    Program().SetTraceSink(std::make_unique<TraceFile>());
    MessagesInitialise();
    if (InstallResources(home, ResourcesFolder()) < 0) {
        MyMsgBox("The program folder " + home + " cannot be created.", vbExclamation);
        EndProgram();
        return false;
    }
    // The system's printers (through CUPS when it is there) and picture files.
    SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
    draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
    // Long batches over sites let the windows repaint and take a Cancel.
    InstallBatchEventPump(Seasons());
    return true;
}

void EndQtServices() {
    draw::SetImageCodec(nullptr);
    SetPrinterKeeper(nullptr);
}

void EndQtProgram() {
    EndQtServices();
    CloseTraceFile();
    EndProgram();
}

}  // namespace terva
