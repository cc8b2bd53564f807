#pragma once
// The common dialogs on Qt: QFileDialog (Qt's own dialog, not the desktop's,
// so it looks the same everywhere and can be driven under any display),
// QColorDialog, QFontDialog, QPrintDialog and QPageSetupDialog, and the
// folder browser. Each dialog is modal over the active window.
#include <QStringList>
#include <functional>
#include <string>

#include "runtime/controls/common_dialog.h"

class QDialog;

namespace terva {

// The dialog's filter ("Text files (*.txt)|*.txt|...") as Qt name filters:
// each description with its patterns in brackets at the end (a description
// that already ends with them shows them once). The dialogs match patterns
// in either letter case.
QStringList QtNameFilters(const std::string& filter);

class QtCommonDialogUi : public ICommonDialogUi {
public:
    bool ShowOpen(CommonDialogControl& control) override;
    bool ShowSave(CommonDialogControl& control) override;
    bool ShowColor(CommonDialogControl& control) override;
    bool ShowFont(CommonDialogControl& control) override;
    bool ShowPrinter(PrinterDialogSettings& settings, std::intptr_t owner) override;
    bool BrowseForFolder(std::intptr_t owner, std::string_view title, std::string_view startFolder,
                         std::string& folder) override;

    // Called with each dialog just before it runs (tests drive it from here).
    std::function<void(QDialog*)> beforeShow;

private:
    bool ShowFile(CommonDialogControl& control, bool save);
};

// Installs the Qt dialogs, the Message Log window, the spelling window, the
// mail opener and the system options' buttons for this run.
void InstallQtDialogs();

}  // namespace terva
