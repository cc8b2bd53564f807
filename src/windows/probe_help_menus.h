#pragma once
// What the Probe, Edit and Help menus and the File menu's Import and Print
// and Export submenus do when an item is clicked. Nearly every command opens
// a window of another area modally; the Probe commands end by showing the
// message log when messages were written and refreshing the active window.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "windows/readings_graphs_menus.h"

namespace terva {

class IMenuArray;

// What the commands call; the program's one is made by the main window.
class IProbeHelpTarget : public IMenuWindows {
public:
    // The kind of the active child window; 0 when there is none.
    virtual int ActiveWindowType() = 0;
    // Shows the message log modally when this run wrote messages; true then.
    virtual bool ShowTraceIfMessages() = 0;
    // The main window's mark that the Probe menu showed a window.
    virtual void SetBackFromOtherForm() = 0;
    // MyRefresh of every open child window, the active one last, so that
    // what the command posted or updated shows at once wherever the site
    // shows. No window, or none with MyRefresh, is nothing to do; a window
    // whose refresh fails does not stop the others, and the first failure
    // is thrown once all have had theirs.
    virtual void RefreshOpenWindows(const std::string& reason) = 0;
};

class ProbeHelpMenus {
public:
    explicit ProbeHelpMenus(IProbeHelpTarget& target);

    void mnu_Probe_Click(int index);
    void mnu_fileImport_Click(int index);
    void mnu_Export_Click(int index);
    void mnu_ExportOther_Click(IMenuArray& reports, int index);
    void mnu_Edit_Click(int index);
    void mnu_Help_Click(int index);

    // Runs the command of a control array by its name; false for an array
    // that is not one of these menus.
    bool Command(std::string_view array, int index, IMenuArray& items);

private:
    IProbeHelpTarget& target_;
};

// The program's target; the mark is the main window's.
std::unique_ptr<IProbeHelpTarget> MakeProgramProbeHelpTarget(std::function<void()> setBackFromOtherForm);

// The web help's index: the address with one "/" before "helpindex.htm",
// every "\" turned into "/"; an empty address gives the page name alone.
std::string HelpIndexAddress(std::string_view appURL);

}  // namespace terva
