#pragma once
// The sites of a season in lists, combos, trees and menus: the navigation
// lists under farm headers, the site ticks (SITES.SELECTED), the farm,
// group and crop menus, and the readings row names with their display
// names. They work on any site set, usually the current season's.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class CSites;
class IControl;
class IGridValueLists;
class IListControl;
class IMenuArray;
class ITextControl;
class ITreeControl;

// A status label shows the text on the colour (the standard back colour
// when none is given; the window's face for an empty text).
void SetLabelStatus(ITextControl& label, std::string_view text, std::int32_t colour = -1);

// Switches a list's or a tree's painting off for its lifetime and always
// back on, also when the filling fails.
class RedrawOff {
public:
    explicit RedrawOff(IControl& control);
    ~RedrawOff();
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    IControl& control_;
    bool off_ = false;
};

// --- Navigation lists and selection ------------------------------------------
// Style 0 the navigation bar (its order and filter), 1 the batch choosers
// (check boxes), 2 the site pickers. Special 1 lists only sites ready to
// import, 2 only those with an import problem. True when the sites were read.
bool LoadNavigation(CSites& sites, IControl& control, int style, bool selectCurrent, int special = 0);
void LoadSiteNames(CSites& sites, IControl& control);
void ListAll_Load(CSites& sites, IListControl& control);
void LoadFarms(CSites& sites, IListControl& control);
// The column's value list: every site number of the season, shown as itself.
void LoadGridCombo(CSites& sites, IGridValueLists& grid, int column);
// The criteria and order are the program's own texts.
void LoadNames2(CSites& sites, IListControl& control, std::string_view criteria, std::string_view order);
bool DeSelectAllSitesConfirm(CSites& sites, IControl& control);
bool DeSelectAll(CSites& sites);
void NodeClick(CSites& sites, ITreeControl& tree, int node);
// As NodeClick, and every open window and the season follow the site: a
// window whose click makes its site the current one. Refused, the tree's
// highlight is put back on the current site.
bool NodeClickAndSynchronise(CSites& sites, ITreeControl& tree, int node, std::string_view caller);
// A farm node (no key) writes its tick to each of its sites.
void NodeCheck(CSites& sites, ITreeControl& tree, int node);
void DoSiteSelected(CSites& sites, long siteID, bool selected);
void ToggleSelect(CSites& sites);
bool RSelected(CSites& sites);
void SetRSelected(CSites& sites, bool selected);
std::string SelectedRows(CSites& sites);
void SetSelectedRows(CSites& sites, std::string_view rows);

// --- Readings row names and menus --------------------------------------------
// The row names of the current site's readings and the names shown for them,
// in the same order; fieldCount is the number before the global formulas.
struct SiteRowNames {
    std::vector<std::string> real;
    std::vector<std::string> alias;
    int fieldCount = 0;
};
// Builds the names of the current site; false when there is none.
bool GenerateRowNames(CSites& sites, SiteRowNames& names);
// The site set's readings rows may be named by another routine; unset, the
// site's DEPTHS, ZONES and KEYS give them.
std::function<bool(CSites&, SiteRowNames&)>& RowNamesSource();

bool LoadGroupNamesMenu(CSites& sites, IMenuArray& menu, long groupID);
bool LoadFarmNamesMenu(CSites& sites, IMenuArray& menu, long farmID);
bool LoadCropNamesMenu(CSites& sites, IMenuArray& menu, long cropID);
// Columns: the name, the ID and the count of the season's sites.
bool LoadMenu(CSites& sites, IMenuArray& menu, std::string_view sql, std::string_view kind, long id);
bool LoadFieldNamesMenu(CSites& sites, IMenuArray& menu, bool displayNames, bool globalFormulas);
void SetSelectedFieldNamesMenu(CSites& sites, IMenuArray& menu);
// In capitals; "" when no name matches.
std::string GetRealFieldName(CSites& sites, std::string_view displayName);
std::string GetAliasFieldName(CSites& sites, std::string_view rowName);
std::string GetSelectedMenu(CSites& sites, IMenuArray& menu);
void SetSelectedMenu(CSites& sites, IMenuArray& menu);
void SetSelectedListbox(CSites& sites, IListControl& list, std::string_view rows);
void LoadSitesFieldNames(CSites& sites, IListControl& list);
void LoadFieldNames(CSites& sites, IListControl& list, bool displayNames, bool globalFormulas);

}  // namespace terva
