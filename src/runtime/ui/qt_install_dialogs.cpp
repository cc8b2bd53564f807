// The Qt dialogs of this run, installed once the application exists.
#include <QDesktopServices>
#include <QUrl>

#include "comms/messages/send_email.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/frm_show_trace.h"
#include "runtime/ui/qt_common_dialog.h"
#include "runtime/ui/qt_spell_dialog.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/text_conversions.h"

namespace terva {

// Registers Qt versions of the common dialogs, message log window, spell dialog and mail opener
// with the runtime. The first is static because only its address is handed over.
void InstallQtDialogs() {
    static QtCommonDialogUi dialogs;
    SetCommonDialogUi(&dialogs);
    InstallMessageLogWindow();
    SetSpellDialog(std::make_unique<QtSpellDialog>());
    // Strict parsing leaves a malformed address an invalid QUrl instead of repairing it.
    SetMailOpener(
        [](const std::string& address) { return QDesktopServices::openUrl(QUrl(ToQt(address), QUrl::StrictMode)); });
}

}  // namespace terva
