/*
 * Translates the index of a clicked Seasons, Farms or Sites menu item into calls on the target,
 * which does the actual work. Indexes without a command fall through and do nothing. Most handlers
 * run inside Guarded under a name for the failing menu; choosing a layout shows its own message
 * box, and the sites pop-up has no guard. Commands that alter the sites filter or sort order bring
 * the sites window forward afterwards, so the result is seen.
 */
#include "windows/season_site_menus.h"

#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "runtime/controls/forms.h"
#include "runtime/system/run_hold.h"
#include "windows/child_windows.h"
#include "windows/menu_tree.h"

namespace terva {

namespace {

constexpr const char* kEditSeason = "frm_EditSeason";
constexpr const char* kEditSite = "Frm_EditSite";
constexpr const char* kSortOptions = "frm_SortOptions";
constexpr const char* kWhereOptions = "frm_WhereOptions";
constexpr const char* kImport = "Frm_Import";

}  // namespace

// Returns a reference to the pointer itself so that the sites window can write its own address
// here. It is null until that happens, so callers must test it.
ISitesWindowCommands*& SitesWindowCommands() {
    static ISitesWindowCommands* window = nullptr;
    return window;
}

SeasonSiteMenus::SeasonSiteMenus(ISeasonSiteTarget& target) : target_(target) {}

void SeasonSiteMenus::mnu_Season_Click(int index) {
    // Each operation reports its own failures.
    Guarded("MDI:mnu_Season", [&] {
        switch (index) {
            // Only shows the list, so it returns past the refresh below. Items 2 to 7 break out of
            // the switch to reach it, and an operation that throws skips it.
            case 0: target_.ShowInFront(window_names::kSeasons); return;
            case 2: target_.ShowModal(kEditSeason, true); break;
            case 3: target_.ShowModal(kEditSeason, false); break;
            case 4: target_.DeleteSeason(); break;
            case 5: target_.SortSeasons(); break;
            case 6: target_.ToggleSeasonSelected(); break;
            case 7: target_.DeSelectAllSeasons(); break;
            default: return;
        }
        target_.RefreshSeasonList();
    });
}

void SeasonSiteMenus::mnu_CheckMDBFile_Click(int index) {
    if (index < 0 || index > 2) return;
    // The menu counts from 0 and the check levels from 1: item 2 asks for level 3.
    Guarded("MDI:mnu_CheckMDBFile:" + std::to_string(index), [&] { target_.CheckAllSiteMDB(index + 1); });
}

void SeasonSiteMenus::mnu_Farms_Click(int index) {
    Guarded("MDI:Farm_Menu:" + std::to_string(index), [&] {
        if (index == 0) target_.ShowModal(window_names::kFarms, true);
        if (index == 1) target_.ShowModal(window_names::kFarms, false);
    });
}

void SeasonSiteMenus::mnu_Sites_Click(int index) {
    Guarded("MDI:mnu_Sites", [&] {
        switch (index) {
            case 2: target_.ShowModal(kEditSite, true); break;
            case 3: target_.ShowModal(kEditSite, false); break;
            case 4: target_.DeleteSite(); break;
            case 5:
                target_.ShowModal(kSortOptions, false);
                target_.ShowInFront(window_names::kSites);
                break;
            case 11: target_.ShowModal(kImport, false); break;
            default: break;
        }
    });
}

void SeasonSiteMenus::mnu_Where_Click(int index) {
    if (index != 0 && index != 4) return;
    Guarded("MDI:mnu_Where", [&] {
        if (index == 4) {
            target_.ShowModal(kWhereOptions, false);
        } else {
            // ID 0 with the "all" kind removes the filter without a dialog.
            target_.LetWhereID(WhereAll, 0);
        }
        target_.ShowInFront(window_names::kSites);
    });
}

void SeasonSiteMenus::WhereList_Click(int kind, IMenuArray& list, int index, IMenuArray& where) {
    const char* name = kind == WhereFarm    ? "MDI:mnu_WhereFarm"
                       : kind == WhereGroup ? "MDI:mnu_WhereGroup"
                                            : "MDI:mnu_WhereCrop";
    Guarded(name, [&] {
        const long id = std::lround(NumberOrZero(list.Tag(index)));
        target_.LetWhereID(kind, id);
        // An ID of 0 turns the filter off, except for a group: the ticks say
        // what the register now shows.
        const bool filtered = id != 0 || kind == WhereGroup;
        where.SetChecked(0, !filtered);
        // -1 matches no item, so a farm or crop with ID 0 leaves this list without a tick while
        // item 0 of the Where menu gets one. A group with ID 0 keeps its own tick.
        TickOnly(list, filtered ? index : -1);
        target_.ShowInFront(window_names::kSites);
    });
}

void SeasonSiteMenus::mnu_SitesUseLayout_Click(IMenuArray& layouts, int index) {
    try {
        TickOnly(layouts, index);
        ISitesWindowCommands* sites = target_.SitesWindow();
        if (sites == nullptr) {
            target_.ShowInFront(window_names::kSites);
            // Asked for again because the window registers itself only once it is loaded; the
            // pointer read before opening was null.
            sites = target_.SitesWindow();
        }
        if (sites == nullptr) Raise(vberr::InvalidCall, "The sites window is not open");
        // The name must be set before ReConfigure, which rebuilds the grid from it.
        sites->SetLayout(layouts.Tag(index));
        sites->ReConfigure();
    } catch (const std::exception& e) {
        MyMsgBox(e.what());
    }
}

void SeasonSiteMenus::mnu_SitesLayoutEdit_Click(int index) {
    if (index != 0 && index != 1) return;
    Guarded("MDI:mnu_SitesLayoutEdit", [&] {
        ISitesWindowCommands* sites = target_.SitesWindow();
        // Unlike choosing a layout, editing does not open the sites window, since the editor works
        // on the layout of a grid that already exists.
        if (sites == nullptr) Raise(vberr::InvalidCall, "The sites window is not open");
        sites->EditSPTFile(0);
    });
}

void SeasonSiteMenus::mnu_SitesPopUp_Click(int index) {
    // During another window's run the current site is the run's.
    if (index == 0 && !RunHold::Busy()) target_.UpdateCurrentSite();
    if (index == 1) target_.Show(window_names::kComments);
}

}  // namespace terva
