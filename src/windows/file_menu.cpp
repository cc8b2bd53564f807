// The File menu: opening and making all-seasons files, hiding the active
// child window, the backup, transfer, outbox and graph-report windows, the
// print setup, the end of the run, and the ten recently used files.
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "options/graph_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"
#include "windows/main_window.h"

namespace terva {

namespace {

constexpr const char* kAllSeasonsKind = "AllSeasons";
constexpr const char* kAllSeasonsPattern = "ALL*.MDB";
constexpr std::int32_t kCannotFindText = 45004;

// The windows the File menu shows modally.
constexpr const char* kBackupWindow = "Frm_Backup";
constexpr const char* kTransferWindow = "frm_Transfer";
constexpr const char* kInternetWindow = "Frm_Internet";
constexpr const char* kGraphReportsWindow = "Frm_GraphReports";

// A window that cannot be opened says so before anything is closed.
void RequireWindow(const char* name) {
    if (!ChildWindows().Find(name) && !ChildWindows().HasOpener(name)) {
        Raise(vberr::InvalidCall, std::string("The window ") + name + " is not available");
    }
}

}  // namespace

void MainWindowLogic::mnu_file_Click(int index) {
    try {
        switch (index) {
            case 0: {  // Open...
                std::string file = Seasons().DatabaseName();
                if (!BrowseFile(0, file, kAllSeasonsKind, kAllSeasonsPattern)) return;
                AllWindowsSave();
                if (!AllWindowsClose()) {
                    FormTrace("AllWindowsClose():fail", TraceError);
                    return;
                }
                if (!OpenAllSeasonsFile(file, true)) return;
                AddToRecentFilesMenu(file);
                AllWindowsRestore();
                ShowSeasonsInFront(true);
                break;
            }
            case 1: {  // New...
                std::string file;
                if (!BrowseFile(1, file, kAllSeasonsKind, kAllSeasonsPattern)) return;
                AllWindowsSave();
                if (!AllWindowsClose()) return;
                // A file that is there already is said and then opened.
                services_.CreateAllSeasons(file);
                if (OpenAllSeasonsFile(file, false)) AddToRecentFilesMenu(file);
                ShowSeasonsInFront(true);
                break;
            }
            case 2:  // Close: hides the active child window.
                if (IChildWindow* w = ChildWindows().active ? ChildWindows().active() : nullptr) w->Hide();
                break;
            case 3:  // Backup data...
                ReopenAfter(kBackupWindow);
                break;
            case 4:  // Internet...
                ChildWindows().Open(kInternetWindow);
                break;
            case 9:  // Transfer...
                ReopenAfter(kTransferWindow);
                break;
            case 12:  // Print GraphReports...
                ChildWindows().Open(kGraphReportsWindow);
                break;
            case 13:  // Print Setup...
                CommonDialogWindow().GetPrinterSetup(view_.Form().Handle());
                break;
            case 17:  // Exit: the closing may be cancelled.
                view_.Close();
                break;
            default: break;
        }
    } catch (...) {
        FormErrorReport("mnu_File");
    }
}

// The backup and transfer windows work on the files with every child window
// closed; the register is read again after them. A reading edited and not
// yet saved is saved (or asked about) first: closing the readings window
// keeps it in memory only, so the archive or the files sent would lack it.
bool MainWindowLogic::ReopenAfter(const char* window) {
    RequireWindow(window);
    AllWindowsSave();
    if (!services_.SaveReadings()) {
        FormTrace("SaveReadings():fail", TraceError);
        return false;
    }
    if (!AllWindowsClose()) {
        FormTrace("AllWindowsClose():fail", TraceError);
        return false;
    }
    ChildWindows().Open(window);
    if (!OpenAllSeasonsFile(Seasons().DatabaseName(), true)) return false;
    AllWindowsRestore();
    ShowSeasonsInFront(false);
    return true;
}

void MainWindowLogic::mnu_RecentFile_Click(int index) {
    try {
        const std::string file = AppFullPath(GOptions().RecentFiles(index));
        // A file that has gone (a drive not there) is said, not made anew
        // as an empty register.
        if (!services_.FileExists(file)) {
            MyMsgBox(GetLanguageText(kCannotFindText) + " " + file, vbExclamation);
            return;
        }
        AllWindowsSave();
        if (!AllWindowsClose()) return;
        if (!OpenAllSeasonsFile(file, false)) return;
        AddToRecentFilesMenu(file);
        AllWindowsRestore();
        ShowSeasonsInFront(true);
    } catch (...) {
        FormErrorReport("mnu_RecentFile_Click:index=" + std::to_string(index));
    }
}

void MainWindowLogic::ConfigureRecentFilesMenu() {
    try {
        IMenuArray& items = Menu("mnu_RecentFile");
        CGraphOptions& options = GOptions();
        for (int i = 1; i <= CGraphOptions::RecentFilesCount(); ++i) {
            const std::string file = options.RecentFiles(i);
            items.SetCaption(i, file);
            items.SetVisible(i, !file.empty());
        }
        items.SetVisible(0, !options.RecentFiles(1).empty());
    } catch (...) {
        FormErrorReport("ConfigureRecentFilesMenu");
    }
}

void MainWindowLogic::AddToRecentFilesMenu(const std::string& file) {
    try {
        CGraphOptions& options = GOptions();
        const int count = CGraphOptions::RecentFilesCount();
        // The same path (exactly, case and all) leaves its old place.
        for (int k = 1; k <= count; ++k) {
            if (options.RecentFiles(k) != file) continue;
            for (int j = k; j < count; ++j) options.SetRecentFiles(j, options.RecentFiles(j + 1));
            options.SetRecentFiles(count, "");
            break;
        }
        for (int i = count; i >= 2; --i) options.SetRecentFiles(i, options.RecentFiles(i - 1));
        options.SetRecentFiles(1, file);
        ConfigureRecentFilesMenu();
    } catch (...) {
        FormErrorReport("AddToRecentFilesMenu");
    }
}

}  // namespace terva
