/*
 * Turns clicks on the Probe, Import, Export, Edit and Help items into window openings, editing
 * calls or documents opened on the desktop. Command picks a handler by the control array's name,
 * and the handler picks the work by item index; an index without work does nothing. What a window
 * needs to know is put in MenuWindowArgumentsOf() before ShowModal opens it, so that order must
 * stay. The Probe, Import and Export handlers run their target calls through Guarded, while Edit
 * and Help catch exceptions themselves and show the text in a message box.
 */
#include "windows/probe_help_menus.h"

#include <cstdint>
#include <exception>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/cwindow.h"
#include "runtime/controls/forms.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/shell.h"
#include "windows/child_windows.h"

namespace terva {

namespace {

constexpr std::int32_t kNoAgronomyHelpText = 45011;

// The one window that each Probe item opens; null for an item without one.
const char* ProbeWindow(int index) {
    // Indexes 4, 6 and 7 have no case and fall to null like one out of range, and the click
    // handler then returns at once.
    switch (index) {
        case 0: return "frm_Communications";
        case 1: return "frm_PostReadingsFile";
        case 2: return "Frm_PostGains";
        case 3: return "frm_Update";
        case 5: return "frm_Calibrations";
        case 8: return "frm_International";
        case 9: return "frm_SystemOptions";
        case 10: return "Frm_Crops";
        case 11: return "Frm_GlobalFormulas";
        case 12: return "Frm_Groups";
        // A fresh season-files window each time; File > Import > "&ET..."
        // shares one.
        case 13: return "Frm_EditDWU:New";
        case 14: return "Frm_Forecast";
        case 15: return "Frm_GPS";
        default: return nullptr;
    }
}

// The desktop opens documents and addresses with the program the user chose.
void OpenFileWithDesktop(const std::string& what) {
    // The command and its argument go as separate list entries. A false result becomes an
    // exception, which mnu_Help_Click catches and shows.
    if (!MyShell3({"xdg-open", what})) Raise(vberr::FileNotFound, "Cannot open " + what);
}

}  // namespace

std::string HelpIndexAddress(std::string_view appURL) {
    std::string address(appURL);
    for (char& c : address)
        if (c == '\\') c = '/';
    // The empty test must come first, since back() on an empty string is undefined. "a\b" becomes
    // "a/b/helpindex.htm", and "a/b/" gets no second slash.
    if (!address.empty() && address.back() != '/') address += '/';
    return address + "helpindex.htm";
}

ProbeHelpMenus::ProbeHelpMenus(IProbeHelpTarget& target) : target_(target) {}

// Works in three guarded steps: open the window, show the message log, refresh the open windows. A
// step that fails ends the click there, so nothing is refreshed after a window that could not be
// opened.
void ProbeHelpMenus::mnu_Probe_Click(int index) {
    const char* window = ProbeWindow(index);
    if (window == nullptr) return;
    const bool ok = Guarded("MDI:MenuProbe(" + std::to_string(index) + ")", [&] {
        const int active = target_.ActiveWindowType();
        // From the readings or graph window the work is for the current site.
        const bool justOneSite = active == kWindowReadings || active == kWindowGraphs;
        // The flag is written on each click of its item, true or false, so a choice left by an
        // earlier click from the readings window does not carry over.
        if (index == 2) MenuWindowArgumentsOf().postGainsJustOneSite = justOneSite;
        if (index == 3) MenuWindowArgumentsOf().updateJustOneSite = justOneSite;
        target_.ShowModal(window);
    });
    if (!ok) return;
    if (!Guarded("MDI:MenuProbe(" + std::to_string(index) + ")", [&] {
            // The mark is set only when the log was really shown.
            if (target_.ShowTraceIfMessages()) target_.SetBackFromOtherForm();
        }))
        return;
    // No window to refresh is nothing to do; a refresh that fails is said.
    Guarded("MDI:MenuProbe(" + std::to_string(index) + ")", [&] { target_.RefreshOpenWindows("Main menu"); });
}

void ProbeHelpMenus::mnu_fileImport_Click(int index) {
    const char* window = index == 1   ? "frm_ImportKeydata"
                         : index == 2 ? "frm_ImportNP"
                         : index == 3 ? "Frm_EditDWU"
                                      : nullptr;
    if (window == nullptr) return;
    Guarded("MDI:FileMenu/Import:" + std::to_string(index), [&] { target_.ShowModal(window); });
}

void ProbeHelpMenus::mnu_Export_Click(int index) {
    Guarded("MDI:Export", [&] {
        switch (index) {
            case 1: target_.ShowModal("frm_ReadingsExport"); break;
            // Item 3 gives report type 1 and item 4 gives type 0, set before the window opens.
            case 3:
            case 4:
                // History and scheduling are one window with two report types.
                MenuWindowArgumentsOf().allocationReportType = index == 3 ? 1 : 0;
                target_.ShowModal("frm_Allocation");
                break;
            case 7: target_.ShowModal("Frm_ExportMDB"); break;
            default: break;
        }
    });
}

void ProbeHelpMenus::mnu_ExportOther_Click(IMenuArray& reports, int index) {
    Guarded("MDI:mnu_ExportOther", [&] {
        std::string file = SystemOptions().FullReportsPath();
        // Adds a separator only where one is missing: "reports" and the caption "a.txt" give
        // "reports/a.txt", a path ending in either slash is kept as it is, and an empty path
        // leaves the caption alone.
        if (!file.empty() && file.back() != '/' && file.back() != '\\') file += '/';
        MenuWindowArgumentsOf().exportDefinitionFile = file + reports.Caption(index);
        target_.ShowModal("frm_Export");
    });
}

void ProbeHelpMenus::mnu_Edit_Click(int index) {
    try {
        switch (index) {
            case 0: CWindow().EditCut(); break;
            case 1: CWindow().EditCopy(); break;
            case 2: CWindow().EditPaste(); break;
            // Waits until the editor is closed.
            case 5: ShellEdit(""); break;
            default: break;
        }
    } catch (const std::exception& e) {
        MyMsgBox(e.what());
    }
}

void ProbeHelpMenus::mnu_Help_Click(int index) {
    try {
        // Read inside the try, so that options which fail to load end in a message box too,
        // whichever Help item was clicked.
        const std::string agronomy = SystemOptions().AgronomyHelpFile();
        switch (index) {
            case 0:
            case 1: OpenHelpPage(HelpIndexAddress(SystemOptions().AppURL())); break;
            case 2: {
                const std::string file = AppFullPath(agronomy);
                if (!FileExistsAPI(file)) {
                    // Not shipped with every installation: nothing went wrong.
                    MyMsgBox(GetLanguageText(kNoAgronomyHelpText) + " " + file + ".", vbInformation);
                    break;
                }
                OpenFileWithDesktop(file);
                break;
            }
            case 4: target_.ShowModal("frm_About"); break;
            default: break;
        }
    } catch (const std::exception& e) {
        MyMsgBox(e.what());
    }
}

// True means that the array's name was recognised, not that anything was done: an index without
// work, or a command that failed and was reported, also gives true. Only the mnu_ExportOther
// branch uses items, for the caption of the clicked report.
bool ProbeHelpMenus::Command(std::string_view array, int index, IMenuArray& items) {
    if (array == "mnu_Probe")
        mnu_Probe_Click(index);
    else if (array == "mnu_fileImport")
        mnu_fileImport_Click(index);
    else if (array == "mnu_Export")
        mnu_Export_Click(index);
    else if (array == "mnu_ExportOther")
        mnu_ExportOther_Click(items, index);
    else if (array == "mnu_Edit")
        mnu_Edit_Click(index);
    else if (array == "mnu_Help")
        mnu_Help_Click(index);
    else
        return false;
    return true;
}

}  // namespace terva
