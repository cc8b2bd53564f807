// What the lower layers and the menus ask of the sites window, answered
// whether the window is loaded or not.
#include "base/kernel/program_context.h"
#include "base/text/case_text.h"
#include "formulas/evaluate.h"
#include "layouts/screens.h"
#include "runtime/settings/settings.h"
#include "seasons/season_keys.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_windows.h"
#include "windows/main_window_hooks.h"
#include "windows/sites/sites_window.h"

namespace terva {

namespace {

// The setting read here is the one SetLayout writes when no window is loaded, so a layout chosen
// then is what the layout editor and the main window's hook find afterwards.
std::string StoredLayout() { return GetLocalSetting(keys::SitesScreenLayoutName).ToText(); }

// Holds no state: each call asks LoadedSitesWindow() afresh, so the window may open or close
// between calls while the pointers handed out by WireSitesWindow stay the same.
class ProgramSitesWindow : public ISitesWindowCommands, public IFieldSource {
public:
    void SetLayout(const std::string& name) override {
        if (SitesWindowLogic* window = LoadedSitesWindow()) {
            window->SetLayout(name);
        } else {
            SaveLocalSetting(keys::SitesScreenLayoutName, Variant(name));
        }
    }
    void ReConfigure() override {
        if (SitesWindowLogic* window = LoadedSitesWindow()) window->ReConfigure();
    }
    void EditSPTFile(int column) override {
        if (SitesWindowLogic* window = LoadedSitesWindow()) {
            window->EditSPTFile(column);
            return;
        }
        // The editor opens on the stored layout also when the window never opened.
        if (ILayoutEditor* editor = LayoutEditor()) {
            // No grid is loaded to have a column, so the one asked for is dropped and -1
            // preselects none. The layout must be set before ShowModal.
            editor->SetCurrent(StoredLayout(), -1);
            editor->ShowModal();
        }
    }
    bool GetFieldNumber(std::string_view name, int& number) override {
        if (SitesWindowLogic* window = LoadedSitesWindow()) return window->GetFieldNumber(name, number);
        // With no window this is the one name answered, in either case: "sitegdwu" gives 999,
        // which GetFieldByNumber turns into RDWU(0). Other names return false and leave number
        // untouched; the two methods must agree on 999.
        if (!EqualNoCase(name, "SITEGDWU")) return false;
        number = 999;
        return true;
    }
    Variant GetFieldByNumber(int number) override {
        if (SitesWindowLogic* window = LoadedSitesWindow()) return window->GetFieldByNumber(number);
        return number == 999 ? Seasons().Sites().RDWU(0) : Variant();
    }
};

// A function-local static lives until the program ends, so the raw pointers stored in the command
// slot and the formula sources outlast every sites window.
ProgramSitesWindow& TheSitesWindow() {
    static ProgramSitesWindow window;
    return window;
}

}  // namespace

void WireSitesWindow() {
    SitesWindowCommands() = &TheSitesWindow();
    AddDefaultFormulaSources("sitesGrid", [](FormulaSources& sources) { sources.sitesGrid = &TheSitesWindow(); });
    // A parser made before this wiring takes the source too.
    if (CEvaluate* parser = Program().Existing<CEvaluate>()) {
        // Changing a copy of the parser's present sources and setting it back keeps the other
        // sources it already had.
        FormulaSources sources = parser->Sources();
        sources.sitesGrid = &TheSitesWindow();
        parser->SetSources(sources);
    }
    Screens().hooks.refreshSitesWindow = [](std::string_view caller) {
        if (SitesWindowLogic* window = LoadedSitesWindow()) window->MyRefresh(std::string(caller));
    };
    PrintCurrentRecordHook() = [](long site) {
        if (SitesWindowLogic* window = LoadedSitesWindow()) window->PrintCurrentRecord(site);
    };
    MainWindowHooksOf().sitesLayout = [] {
        SitesWindowLogic* window = LoadedSitesWindow();
        return window ? window->Layout() : StoredLayout();
    };
}

}  // namespace terva
