/*
 * Fills the list boxes, combos, trees, grid columns and menus that show a register's sites, and
 * writes the user's ticks and chosen rows back to the site records. The loaders load the parent
 * data first, query through one common opener and walk the rows by absolute position. Each kind of
 * control carries the record's number in its own way: item data in lists, a key such as S12 in
 * trees, the tag in menus. The second half deals with a site's data rows, which have a stored name
 * and a shown name kept in two parallel lists. Menus and lists display one of these, and the saved
 * selection is translated back and forth between them.
 */
#include "seasons/site_lists.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "db/build_sql.h"
#include "db/quillon.h"
#include "formulas/global_formulas.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/forms.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/controls/unbound_grid.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr std::int32_t kDeselectAllText = 25018;

constexpr std::int32_t kWhite = RGB(255, 255, 255);

// Meant for the catch blocks here, which name their procedure and often add the SQL, the reason
// several functions declare that string outside their try.
bool Report(std::string_view procedure) { return ErrorReport("CSites:" + std::string(procedure), true, true); }

// Numbers, dates and booleans are read directly; anything else, Null and text included, is left to
// NumberOrZero.
double Num(const Variant& v) {
    if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
    return NumberOrZero(v);
}

// Null and Empty are settled as false before any conversion; otherwise every nonzero number is
// true, so a yes stored as -1 and one stored as 1 count alike.
bool Truth(const Variant& v) { return !v.IsNull() && !v.IsEmpty() && Num(v) != 0; }

// Undoes the tree keys built in LoadNavigation: "S12" gives 12. The first character is skipped
// without a check, and a key of one character or none gives 0.
long SiteOfKey(std::string_view key) { return key.size() > 1 ? static_cast<long>(Val(key.substr(1))) : 0; }

// The entries of a "~" list as the row names read them: each trimmed of
// blanks and of one leading and one trailing double quote, as a field of
// the program's line files is (the site editor shows them as stored).
std::vector<std::string> ListEntries(std::string_view text) {
    std::vector<std::string> entries = SplitList(text);
    for (std::string& entry : entries) TrimQuotes(entry);
    return entries;
}

// Opens the loaders' select queries in the sites' own database. Callers take false as nothing to
// list and do not touch rs afterwards.
bool OpenSites(CSites& sites, const std::string& sql, long& count, RecordsetPtr& rs) {
    // A register without seasons has no season file: its own file holds no
    // SITES, and the query would only report that table missing.
    if (sites.Season() == 0 && Seasons().RID() <= 0) {
        // Count and recordset are both cleared, so a caller cannot go on with rows from an earlier
        // query.
        count = 0;
        rs.reset();
        return false;
    }
    return OpenRecordset(sites.RDatabaseName().ToText(), sql, db::dbOpenDynaset, count, rs);
}

}  // namespace

// Holds a reference, so the control must outlive this object. A control that is neither list nor
// tree leaves off_ unset, and the destructor then does nothing.
RedrawOff::RedrawOff(IControl& control) : control_(control) {
    if (auto* list = dynamic_cast<IListControl*>(&control_)) {
        list->SetRedraw(false);
        off_ = true;
    } else if (auto* tree = dynamic_cast<ITreeControl*>(&control_)) {
        tree->SetRedraw(false);
        off_ = true;
    }
}

// Drawing comes back on at every way out of a load, an exception included. Nothing may escape from
// here: a second exception during unwinding would end the program.
RedrawOff::~RedrawOff() {
    if (!off_) return;
    try {
        if (auto* list = dynamic_cast<IListControl*>(&control_)) list->SetRedraw(true);
        if (auto* tree = dynamic_cast<ITreeControl*>(&control_)) tree->SetRedraw(true);
    } catch (...) {
        // A control whose window is gone has nothing left to draw.
    }
}

// ------------------------------------------------------------ navigation

bool LoadNavigation(CSites& sites, IControl& control, int style, bool selectCurrent, int special) {
    bool result = false;
    // Taken before the parent data is loaded, so the selection at the end goes to the site that
    // was current on entry.
    const long remembered = sites.CurrentRID();
    auto* list = dynamic_cast<IListControl*>(&control);
    auto* tree = dynamic_cast<ITreeControl*>(&control);
    try {
        if (!sites.LoadParentData()) {
            // The control keeps what it showed.
        } else {
            if (list != nullptr && list->Kind() == ListKind::OwnerDrawnCombo) {
                if (style == 0) list->SetListStyle(2);
                if (style == 1) list->SetListStyle(7);
                if (style == 2) list->SetListStyle(4);
            }
            if (tree != nullptr) {
                ITreeControl::Look look;
                look.checkboxes = style == 1;
                look.lines = true;
                tree->SetLook(look);
                tree->Clear();
            } else if (list != nullptr) {
                list->Clear();
            }
            RedrawOff frozen(control);

            std::string order, filter;
            // Style 0 follows the list box order and filter from the options; the other styles
            // list every site in farm order. Headers are written when the farm changes from one
            // row to the next, so an order that scatters a farm's sites repeats its header.
            if (style == 0) {
                order = SystemOptions().ListBoxOrder();
                filter = SystemOptions().ListBoxWhere();
            } else {
                order = SystemOptions().FarmsSitesOrder() + ",FARM";
            }
            // The values are read by position below: 0 is SELECTED and 6 is FARMS.ID. The three
            // import fields become 7 to 9 and exist only when special is above 0, so a new field
            // must not be put in front of them.
            std::string select = "SELECTED,SITE,NAME,FARM,FarmNumber,FarmName,FARMS.ID";
            if (special > 0) select += "\r\n, Sites.Options, Sites.ImportDataFile, Sites.ImportFileName";
            std::string from = "SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID";
            // A filter that names GROUPITEMS can only run with that table in the join. The group's
            // own output order is used only when the options give no order.
            if ((FindNoCase(filter, "GROUPITEMS") != std::string_view::npos)) {
                from =
                    "(SITES INNER JOIN GROUPITEMS ON SITES.SITE = GROUPITEMS.GSITEID) LEFT JOIN FARMS ON "
                    "SITES.FARM=FARMS.ID";
                if (order.empty()) order = "GroupItems.OutputOrder";
                // Group items of other seasons name sites of their own.
                filter = "(" + filter + ") AND (GROUPITEMS.GSEASONID=" + std::to_string(sites.Season()) + ")";
            }
            long count = 0;
            RecordsetPtr rs;
            if (OpenSites(sites, BuildSQLText(select, from, filter, order), count, rs)) {
                // No farm is expected to have this number, so the first row gets its header even
                // when its farm is 0; a start at 0 would leave those sites without one.
                long lastFarm = -99;
                int farmNode = 0;
                for (long i = 0; i < count; ++i) {
                    rs->SetAbsolutePosition(i);
                    if (special > 0) {
                        std::string options = TextOrEmpty(rs->Value(7));
                        const bool automatic = GetCodedNumber(options, SiteOptAutoImport) != 0;
                        const bool filled = ValueLength(rs->Value(8)) > 0 && ValueLength(rs->Value(9)) > 0;
                        // With special 1 the automatic import sites with both file fields filled
                        // are listed, with 2 those where at least one is blank; any other positive
                        // value lists nothing. Skipping happens before the header is written, so a
                        // farm with no listed site shows no header.
                        const bool listed = special == 1   ? (automatic && filled)
                                            : special == 2 ? (automatic && !filled)
                                                           : false;
                        if (!listed) continue;
                    }
                    const Variant farm = rs->Value(3);
                    const long farmNumber = static_cast<long>(Num(farm));
                    if (farmNumber != lastFarm) {
                        lastFarm = farmNumber;
                        std::string header = TextOrEmpty(rs->Value(5));
                        // FARMS.ID is Null when the left join found no farm. A site that points to
                        // farm 7 without such a record is headed "Farm.ID=7 not found" and so
                        // stays visible.
                        if (rs->Value(6).IsNull()) {
                            // Farm 0 is the field's default: a site given no grower yet.
                            header = farm.IsNull() || farmNumber == 0
                                         ? "Farm not allocated"
                                         : "Farm.ID=" + std::to_string(farmNumber) + " not found";
                        }
                        if (tree != nullptr) {
                            // Farm nodes get an empty key. NodeClick, NodeClickAndSynchronise and
                            // NodeCheck recognise a farm by this, so a key given here would be
                            // taken for a site.
                            farmNode = tree->AddNode(0, "", header);
                            tree->SetNodeBackColor(farmNode, AccentColour);
                            tree->SetNodeForeColor(farmNode, kWhite);
                            tree->SetNodeExpanded(farmNode, true);
                        } else if (list != nullptr) {
                            const int at = list->AddItem(header);
                            // Marks a header. The selection at the end looks only for numbers
                            // above 0, so it cannot land on a header.
                            list->SetItemData(at, -1);
                            if (list->Kind() == ListKind::OwnerDrawnCombo) {
                                list->SetItemForeColor(at, kWhite);
                                list->SetItemBackColor(at, AccentColour);
                                list->SetItemHeader(at, true);
                            }
                        }
                    }
                    const long site = static_cast<long>(Num(rs->Value(1)));
                    const std::string text = TextOrEmpty(rs->Value(2)) + " [" + std::to_string(site) + "]";
                    const bool selected = Truth(rs->Value(0));
                    if (tree != nullptr) {
                        // The key ties the node to its site: FindNode looks for it here and after
                        // a refused click, and SiteOfKey reads the number back.
                        const int node = tree->AddNode(farmNode, "S" + std::to_string(site), text);
                        if (style == 1) tree->SetNodeChecked(node, selected);
                    } else if (list != nullptr) {
                        const int at = list->AddItem(text);
                        list->SetItemData(at, static_cast<std::int32_t>(site));
                        if (list->Kind() == ListKind::OwnerDrawnCombo) list->SetItemIndent(at, 5);
                        if (list->Kind() == ListKind::ListBox && list->Style() == 1 && selected)
                            list->SetSelected(at, true);
                    }
                }
                rs->Close();
                result = true;
            }
        }
        // Also runs when nothing could be loaded, and then marks the current site among the items
        // the control kept. The redraw guard has ended by now, so focus and scrolling act on a
        // control that draws again.
        if (selectCurrent && remembered > 0) {
            if (tree != nullptr) {
                const int node = tree->FindNode("S" + std::to_string(remembered));
                if (node > 0) {
                    tree->SelectNode(node);
                    tree->SetFocus();
                    tree->EnsureVisible(node);
                }
            } else if (list != nullptr) {
                SetValue(*list, Variant(remembered));
            }
        }
    } catch (...) {
        Report("LoadNavigation()");
        return false;
    }
    return result;
}

void LoadSiteNames(CSites& sites, IControl& control) {
    auto* list = dynamic_cast<IListControl*>(&control);
    auto* tree = dynamic_cast<ITreeControl*>(&control);
    try {
        if (sites.LoadParentData()) {
            const bool listBox = list != nullptr && list->Kind() == ListKind::ListBox;
            const bool imageCombo = list != nullptr && list->ImageCombo();
            const bool ticks = listBox && list->Style() == 1;
            if (listBox) {
                SetListBoxTabStop(*list, 6);
                list->SetBackColor(StandardBackColour);
                list->Clear();
            } else if (imageCombo) {
                // The style is stored in the sites object, not just used here: it outlasts this
                // call and also decides below how the names are laid out.
                sites.SetNameListStyle(1);
                list->Clear();
            } else if (tree != nullptr) {
                sites.SetNameListStyle(1);
                tree->Clear();
            } else if (list != nullptr) {
                list->SetBackColor(StandardBackColour);
                list->Clear();
            }
            RedrawOff frozen(control);
            const std::string sql =
                "SELECT SELECTED,SITE,NAME,FARM,FarmNumber,FarmName FROM SITES LEFT JOIN FARMS ON SITES.FARM=FARMS.ID "
                "ORDER BY " +
                SystemOptions().FarmsSitesOrder() + ",FARM";
            long count = 0;
            RecordsetPtr rs;
            if (list != nullptr && OpenSites(sites, sql, count, rs)) {
                // Image combos always get farm headers; other lists get them only in name style 1,
                // where the site names are also set in by a blank.
                const bool headers = sites.NameListStyle() == 1 || imageCombo;
                Variant lastFarm(0L);
                for (long i = 0; i < count; ++i) {
                    rs->SetAbsolutePosition(i);
                    const Variant farm = rs->Value(3);
                    // lastFarm starts at 0, so unlike in LoadNavigation leading sites with farm 0
                    // get no header, and a Null farm never makes one.
                    if (headers && !farm.IsNull() && Num(farm) != Num(lastFarm)) {
                        lastFarm = farm;
                        const std::string header = TextOrEmpty(rs->Value(5)) + " [" + TextOrEmpty(rs->Value(4)) + "]";
                        if (imageCombo) {
                            list->SetItemIndent(list->AddItem(header), 0);
                        } else {
                            list->AddItem(">> " + header);
                        }
                    }
                    const long site = static_cast<long>(Num(rs->Value(1)));
                    const std::string name = TextOrEmpty(rs->Value(2));
                    // A list box shows the number, a tab and the name, lined up by the tab stop
                    // set above; other controls show the name first, as in "North [12]".
                    const std::string text =
                        listBox ? std::to_string(site) + "\t" + name : name + " [" + std::to_string(site) + "]";
                    if (imageCombo) {
                        const int at = list->AddItem(text);
                        list->SetItemIndent(at, 1);
                        list->SetItemData(at, static_cast<std::int32_t>(site));
                    } else {
                        const int at = list->AddItem(sites.NameListStyle() == 1 ? " " + text : text);
                        list->SetItemData(at, static_cast<std::int32_t>(site));
                        if (ticks && Truth(rs->Value(0))) list->SetSelected(at, true);
                    }
                }
                rs->Close();
            }
            SetValue(control, Variant(sites.CurrentRID()));
        }
    } catch (...) {
        Report("LoadSiteNames");
    }
}

void ListAll_Load(CSites& sites, IListControl& control) {
    std::string sql;
    try {
        control.Clear();
        control.SetBackColor(StandardBackColour);
        // Added before anything can fail, so the entry for all farms, with item data 0, is there
        // even when the parent data or the query gives nothing.
        control.SetItemData(control.AddItem("[" + GetLanguageText(205) + "]"), 0);
        if (!sites.LoadParentData()) return;
        // The inner join leaves out farms without sites. Grouping by ID keeps two farms of the
        // same name apart, and the count goes in brackets after the name, so a farm with four
        // sites ends in "[4]".
        sql = fmt::format(
            "SELECT FARMS.ID,FARMS.FARMNAME,FARMS.FARMNUMBER, Count(Sites.Site) AS SitesCount\r\n"
            "FROM FARMS INNER JOIN SITES ON SITES.FARM=FARMS.ID\r\n"
            "GROUP BY FARMS.ID,FARMS.FARMNAME,FARMS.FARMNUMBER\r\nORDER BY {}",
            SystemOptions().FarmsOrder());
        long count = 0;
        RecordsetPtr rs;
        if (!OpenSites(sites, sql, count, rs)) return;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const int at = control.AddItem(TextOrEmpty(rs->Value(1)) + " [" + TextOrEmpty(rs->Value(3)) + "]");
            control.SetItemData(at, static_cast<std::int32_t>(Num(rs->Value(0))));
        }
        rs->Close();
    } catch (...) {
        Report("ListAll_Load():SQL=" + sql);
    }
}

void LoadGridCombo(CSites& sites, IGridValueLists& grid, int column) {
    try {
        if (!sites.LoadParentData()) return;
        IGridValueItems& items = grid.ValueItems(column);
        items.Clear();
        long count = 0;
        RecordsetPtr rs;
        if (OpenSites(sites, BuildSQLText("SITE,NAME", sites.From().ToText(), "", "SITE"), count, rs)) {
            for (long i = 0; i < count; ++i) {
                rs->SetAbsolutePosition(i);
                const Variant site = rs->Value(0);
                // The stored value stays as the field gave it, so it can match the cell, while the
                // text is its whole number: site 12 shows as "12".
                items.Add(site, std::to_string(static_cast<long>(Num(site))));
            }
            rs->Close();
        }
        items.SetTranslate(true);
    } catch (...) {
        Report("LoadGridCombo");
    }
}

void LoadFarms(CSites& sites, IListControl& control) {
    std::string sql;
    try {
        control.Clear();
        control.SetBackColor(StandardBackColour);
        // Item data 0 is what the FARM field holds for a site given no farm, so this entry stands
        // for that state. It comes first and stays even if the query fails.
        control.SetItemData(control.AddItem("Not allocated"), 0);
        if (!sites.LoadParentData()) return;
        // The inner join yields a farm once for each of its sites; DISTINCTROW brings a farm with
        // five sites back to one entry.
        sql = "SELECT DISTINCTROW ID,FARMNAME,FARMNUMBER FROM FARMS INNER JOIN SITES ON SITES.FARM=FARMS.ID ORDER BY " +
              SystemOptions().FarmsOrder();
        long count = 0;
        RecordsetPtr rs;
        if (!OpenSites(sites, sql, count, rs)) return;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            control.SetItemData(control.AddItem(TextOrEmpty(rs->Value(1))),
                                static_cast<std::int32_t>(Num(rs->Value(0))));
        }
        rs->Close();
    } catch (...) {
        Report("LoadFarms():SQL=" + sql);
    }
}

void LoadNames2(CSites& sites, IListControl& control, std::string_view criteria, std::string_view order) {
    std::string sql;
    try {
        control.SetBackColor(StandardBackColour);
        control.Clear();
        if (!sites.LoadParentData()) return;
        CBuildSQL build;
        build.ClearAll();
        build.AddToSelect("SITE,NAME");
        // SITES is the only table, so the caller's criteria and order can name only its fields.
        // Both go into the SQL as they are given.
        build.AddToFrom("", "SITES");
        build.AddToWhere(criteria);
        build.AddToOrder(order);
        sql = build.SQL();
        long count = 0;
        RecordsetPtr rs;
        if (!OpenSites(sites, sql, count, rs)) return;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const long site = static_cast<long>(Num(rs->Value(0)));
            control.SetItemData(control.AddItem(std::to_string(site) + "\t" + TextOrEmpty(rs->Value(1))),
                                static_cast<std::int32_t>(site));
        }
        rs->Close();
    } catch (...) {
        Report("LoadNames2():SQL=" + sql);
    }
}

// ------------------------------------------------------------- selection

bool DeSelectAll(CSites& sites) {
    // There is no WHERE, so sites that a filter currently hides lose their tick too.
    const std::string sql = "UPDATE SITES SET SELECTED=0";
    try {
        if (!sites.LoadParentData()) return false;
        return DoActionQuery(sql, sites.RDatabaseName().ToText());
    } catch (...) {
        Report("DeSelectAll():sql=" + sql);
        return false;
    }
}

bool DeSelectAllSitesConfirm(CSites& sites, IControl& control) {
    try {
        if (!AskYesNo(GetLanguageText(kDeselectAllText))) return false;
        // The records are changed first and the control only afterwards, so a No or a failed
        // update leaves the ticks on screen as they were and still matching the data.
        if (!DeSelectAll(sites)) return false;
        if (auto* tree = dynamic_cast<ITreeControl*>(&control)) {
            // Tree nodes count from 1 up to and including NodeCount, list items from 0 to one
            // below ListCount. The farm nodes are cleared along with the sites.
            for (int i = 1; i <= tree->NodeCount(); ++i) tree->SetNodeChecked(i, false);
        } else if (auto* list = dynamic_cast<IListControl*>(&control)) {
            for (int i = 0; i < list->ListCount(); ++i) list->SetSelected(i, false);
        }
        return true;
    } catch (...) {
        Report("DeSelectAllSitesConfirm()");
        return false;
    }
}

void NodeClick(CSites& sites, ITreeControl& tree, int node) {
    const std::string key = tree.NodeKey(node);
    // A click on a farm node has an empty key and leaves the current site alone.
    if (!key.empty()) sites.FindRID(SiteOfKey(key), true);
}

// True only when the move to the clicked site went through. A farm node gives false as well,
// without moving the highlight.
bool NodeClickAndSynchronise(CSites& sites, ITreeControl& tree, int node, std::string_view caller) {
    const std::string key = tree.NodeKey(node);
    if (key.empty()) return false;
    if (sites.FindRidAndSynchronise(SiteOfKey(key), caller)) return true;
    // Refused (Cancel to the save question): the highlight goes back to the
    // site every window still shows.
    const int current = tree.FindNode("S" + std::to_string(sites.CurrentRID()));
    // The current site may be missing from this tree, for instance when a filter left it out; then
    // node 0 is selected instead of a wrong site.
    if (current != node) tree.SelectNode(current > 0 ? current : 0);
    return false;
}

void NodeCheck(CSites& sites, ITreeControl& tree, int node) {
    try {
        const std::string key = tree.NodeKey(node);
        const bool checked = tree.NodeChecked(node);
        if (!key.empty()) {
            // A site node's tick is saved for that site alone; its farm's tick is not adjusted.
            DoSiteSelected(sites, SiteOfKey(key), checked);
            return;
        }
        // A tick on a farm node is passed on to each site below it, in the control and in the
        // record. DoSiteSelected catches its own errors, so one site that cannot be saved does not
        // stop the others.
        for (int child = tree.FirstChild(node); child > 0; child = tree.NextSibling(child)) {
            tree.SetNodeChecked(child, checked);
            DoSiteSelected(sites, SiteOfKey(tree.NodeKey(child)), checked);
        }
    } catch (...) {
        Report("NodeCheck()");
    }
}

void DoSiteSelected(CSites& sites, long siteID, bool selected) {
    try {
        RecordsetPtr rs = sites.Recordset();
        if (!rs || rs->RecordCount() == 0) return;
        // Ticking must not change the current site, but FindFirst moves the shared recordset. The
        // place is therefore marked first and restored at the end; with a negative position there
        // is no current record to mark.
        const bool atRecord = rs->AbsolutePosition() >= 0;
        const db::Bookmark back = atRecord ? rs->GetBookmark() : db::Bookmark{};
        rs->FindFirst("SITE=" + std::to_string(siteID));
        // A site number that is not in the recordset changes nothing, and the position is still
        // restored.
        if (!rs->NoMatch()) {
            rs->Edit();
            rs->SetValue("SELECTED", Variant(selected));
            rs->Update();
        }
        if (atRecord) rs->SetBookmark(back);
    } catch (...) {
        Report("DoSiteSelected()");
    }
}

bool RSelected(CSites& sites) {
    const Variant v = sites.GetField("SELECTED");
    return Truth(v);
}

void SetRSelected(CSites& sites, bool selected) { sites.SaveField("SELECTED", Variant(selected)); }

void ToggleSelect(CSites& sites) { SetRSelected(sites, !RSelected(sites)); }

// The field holds stored row names joined by "~", such as "R1~DEFICIT", the form GetSelectedMenu
// writes and SetSelectedMenu reads.
std::string SelectedRows(CSites& sites) { return sites.GetFieldS("Rows"); }

void SetSelectedRows(CSites& sites, std::string_view rows) { sites.SaveField("Rows", Variant(rows)); }

// ------------------------------------------------------------- row names

std::function<bool(CSites&, SiteRowNames&)>& RowNamesSource() {
    // Created at the first call, so it is ready whichever file asks first. The reference lets a
    // caller install a source; while it is empty, BuildRowNames does the work.
    static std::function<bool(CSites&, SiteRowNames&)> source;
    return source;
}

namespace {

// Picks the name out of a key entry by its number of colon parts: "Rain" and "Rain:mm" give
// "Rain", "1:Rain:mm" gives its middle part, also "Rain", and four or more parts give an empty
// name.
std::string KeydataName(std::string_view item) {
    if (item.empty()) return {};
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = item.find(':'); at != std::string_view::npos; at = item.find(':', start)) {
        parts.emplace_back(item.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last colon counts as a part even when it is empty, so "Rain:" has two
    // parts and still gives "Rain".
    parts.emplace_back(item.substr(start));
    if (parts.size() == 1 || parts.size() == 2) return parts[0];
    if (parts.size() == 3) return parts[1];
    return {};
}

bool BuildRowNames(CSites& sites, SiteRowNames& names) {
    if (!sites.IsCurrentRecord()) return false;
    // Only zeros at the end are dropped, and one entry is always kept: "10~20~0~0" gives R1 and
    // R2. A zero in the middle stays, so in "10~0~30" the third depth is still R3.
    std::vector<std::string> depths = ListEntries(sites.GetField("DEPTHS").ToText());
    while (depths.size() > 1 && Val(depths.back()) == 0) depths.pop_back();
    // Blank keys are treated the same way: those at the end go, while one in the middle keeps its
    // place so that K3 still means the third key.
    std::vector<std::string> keys = ListEntries(sites.GetField("KEYS").ToText());
    while (keys.size() > 1 && keys.back().empty()) keys.pop_back();
    const std::vector<std::string> zones = ListEntries(sites.GetField("ZONES").ToText());

    // Cleared only after the check for a current record, so a false return leaves the caller's
    // lists untouched. The callers here start with empty lists and then simply get no rows.
    names = {};
    // Adding through this one place keeps both lists the same length; the rest of the code uses
    // one index for both.
    auto add = [&names](std::string real, std::string alias) {
        names.real.push_back(std::move(real));
        names.alias.push_back(std::move(alias));
    };
    add("DATE", "DATE");
    if (!depths.empty()) {
        for (std::size_t i = 0; i < depths.size(); ++i) {
            add("R" + std::to_string(i + 1), FormatTimeOrValue(Variant(Val(depths[i])), Variant("DEPTH"), true));
        }
        // All three root zone rows are added whatever the site has. With two zones RZ3 gets a
        // blank shown name, which the menus hide and LoadFieldNames skips, and the rows after it
        // keep their place.
        for (std::size_t i = 0; i < 3; ++i)
            add("RZ" + std::to_string(i + 1), i < zones.size() ? FormatDepthLabel(zones[i], true) : "");
        add("DEFICIT", "DEFICIT");
        add("PDWU", "Probe DWU");
        add("EDWU", "Estimated DWU");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) add("K" + std::to_string(i + 1), KeydataName(keys[i]));
    add("HDWU", "Historical DWU");
    // Taken before the global formulas are added: with 12 rows and 4 formulas it is 12 while the
    // lists hold 16. NameCount relies on the formulas coming last.
    names.fieldCount = static_cast<int>(names.real.size());
    const int g = GlobalFormulas().Count();
    for (int i = 1; i <= g; ++i) add("G" + std::to_string(i), GlobalFormulas().Name(i));
    return true;
}

// The names with or without the global formulas' rows.
int NameCount(const SiteRowNames& names, bool globalFormulas) {
    return globalFormulas ? static_cast<int>(names.real.size()) : names.fieldCount;
}

// Loads a single item, which is enough because callers go up from 0 one index at a time. Items
// from an earlier, longer fill are reused.
void EnsureItem(IMenuArray& menu, int index) {
    if (index > menu.UBound()) menu.Load(index);
}

}  // namespace

bool GenerateRowNames(CSites& sites, SiteRowNames& names) {
    // An installed source replaces the built-in names completely, and its result is passed on
    // unchanged.
    if (RowNamesSource()) return RowNamesSource()(sites, names);
    return BuildRowNames(sites, names);
}

// ----------------------------------------------------------------- menus

bool LoadMenu(CSites& sites, IMenuArray& menu, std::string_view sql, std::string_view kind, long id) {
    try {
        if (!sites.LoadParentData()) return false;
        // Items left from a longer earlier list are hidden, not unloaded. Item 0 is only unticked,
        // as it is shown again in any case.
        for (int i = 0; i <= menu.UBound(); ++i) {
            menu.SetChecked(i, false);
            if (i > 0) menu.SetVisible(i, false);
        }
        // Written before the query, so the menu still has an entry when there are no rows; the
        // first row found overwrites it. The tag -1 marks that no record stands behind it.
        menu.SetCaption(0, "[none]");
        menu.SetTag(0, "-1");
        menu.SetVisible(0, true);
        long count = 0;
        RecordsetPtr rs;
        // Nothing to list still counts as success: the menu shows "[none]".
        if (!OpenSites(sites, std::string(sql), count, rs)) return true;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const int item = static_cast<int>(i);
            EnsureItem(menu, item);
            // The SQL must give the name, the ID and the site count as its first three columns. A
            // farm with ID 7, four sites and a blank name becomes "Farm ID=7 [4]".
            const long rowID = static_cast<long>(Num(rs->Value(1)));
            // A name cleared in its editor is stored empty: the item would
            // show only its count.
            std::string caption = rs->Value(0).IsNull() ? std::string() : rs->Value(0).ToText();
            if (Trim(caption).empty()) caption = std::string(kind) + " ID=" + std::to_string(rowID);
            caption += " [" + TextOrEmpty(rs->Value(2)) + "]";
            menu.SetCaption(item, caption);
            menu.SetTag(item, std::to_string(rowID));
            menu.SetVisible(item, true);
            menu.SetChecked(item, rowID == id);
        }
        rs->Close();
        return true;
    } catch (...) {
        Report("LoadMenu:" + std::string(kind) + ":ID=" + std::to_string(id) + ":" + std::string(sql));
        return false;
    }
}

bool LoadGroupNamesMenu(CSites& sites, IMenuArray& menu, long groupID) {
    // The count covers only this season's group items that match a site, so a group with none of
    // them is not listed.
    const std::string sql = fmt::format(
        "SELECT GROUPNAMES.GName, GroupNames.ID, Count(Sites.SITE) AS SitesCount\r\n"
        "FROM (GROUPITEMS\r\nINNER JOIN SITES ON GROUPITEMS.GSITEID = SITES.SITE)\r\n"
        "INNER JOIN GROUPNAMES ON GROUPITEMS.GID = GROUPNAMES.ID\r\n"
        "WHERE (GroupItems.GSEASONID = {})\r\n"
        "GROUP BY GROUPNAMES.GName, GroupNames.ID\r\nORDER BY {}",
        sites.Season(), SystemOptions().GroupsOrder());
    return LoadMenu(sites, menu, sql, "Group", groupID);
}

bool LoadFarmNamesMenu(CSites& sites, IMenuArray& menu, long farmID) {
    // FarmNumber comes fourth, behind the three columns LoadMenu reads. Grouping by it does not
    // split a farm, because the ID is grouped as well.
    const std::string sql = fmt::format(
        "SELECT Farms.FarmName, FARMS.ID, Count(Sites.SITE) AS SitesCount, Farms.FarmNumber\r\n"
        "FROM FARMS INNER JOIN SITES ON FARMS.ID = SITES.FARM\r\n"
        "GROUP BY Farms.FarmName, Farms.FarmNumber, FARMS.ID\r\nORDER BY {}",
        SystemOptions().FarmsOrder());
    return LoadMenu(sites, menu, sql, "Farm", farmID);
}

bool LoadCropNamesMenu(CSites& sites, IMenuArray& menu, long cropID) {
    // Grouping by CropID keeps crops of the same name as separate items. Sites whose CropNum
    // matches no crop are not counted anywhere.
    const std::string sql = fmt::format(
        "SELECT CROPS.CropName, CROPS.CropID, Count(Sites.SITE) AS SitesCount\r\n"
        "FROM SITES INNER JOIN CROPS ON SITES.CropNum = CROPS.CropID\r\n"
        "GROUP BY CROPS.CropName, CROPS.CropID\r\nORDER BY {}",
        SystemOptions().CropsOrder());
    return LoadMenu(sites, menu, sql, "Crop", cropID);
}

bool LoadFieldNamesMenu(CSites& sites, IMenuArray& menu, bool displayNames, bool globalFormulas) {
    try {
        SiteRowNames names;
        GenerateRowNames(sites, names);
        for (int i = 0; i <= menu.UBound(); ++i) menu.SetVisible(i, false);
        const int count = NameCount(names, globalFormulas);
        for (int i = 0; i < count; ++i) {
            // The item index equals the row index, which SetSelectedFieldNamesMenu depends on.
            // That is why a nameless row is loaded and hidden here and not left out.
            EnsureItem(menu, i);
            const std::string& caption =
                displayNames ? names.alias[static_cast<std::size_t>(i)] : names.real[static_cast<std::size_t>(i)];
            menu.SetCaption(i, caption);
            // A root zone the site does not have is no row to sort or plot,
            // and a blank item would stand for whichever row has no name.
            menu.SetVisible(i, !caption.empty());
        }
        return true;
    } catch (...) {
        Report("LoadFieldNamesMenu");
        return false;
    }
}

void SetSelectedFieldNamesMenu(CSites& sites, IMenuArray& menu) {
    try {
        SiteRowNames names;
        GenerateRowNames(sites, names);
        // The site's saved rows go into the graph options first, because IsSelectedRow is asked of
        // those options below.
        GOptions().SetSelectedRows(SelectedRows(sites));
        GOptions().SetSelectedRows();
        // The menu may have been filled without the global formulas, or hold more items than there
        // are names; the smaller number keeps both indexes in range.
        const int count = std::min(NameCount(names, true), menu.UBound() + 1);
        for (int i = 0; i < count; ++i)
            menu.SetChecked(i, GOptions().IsSelectedRow(names.real[static_cast<std::size_t>(i)]));
    } catch (...) {
        Report("SetSelectedFieldNamesMenu");
    }
}

// Case does not matter, and the answer is in capitals: "probe dwu" gives "PDWU". When two rows
// share a shown name the first wins; an unknown name gives an empty string. The names are built
// anew at each call.
std::string GetRealFieldName(CSites& sites, std::string_view displayName) {
    SiteRowNames names;
    GenerateRowNames(sites, names);
    const std::string wanted = UpperAscii(displayName);
    for (std::size_t i = 0; i < names.alias.size(); ++i) {
        if (UpperAscii(names.alias[i]) == wanted) return UpperAscii(names.real[i]);
    }
    return {};
}

// The reverse way, "PDWU" to "PROBE DWU". The result is in capitals, so callers must capitalise a
// caption before comparing. Empty means either an unknown row or a row without a shown name.
std::string GetAliasFieldName(CSites& sites, std::string_view rowName) {
    SiteRowNames names;
    GenerateRowNames(sites, names);
    const std::string wanted = UpperAscii(rowName);
    for (std::size_t i = 0; i < names.real.size(); ++i) {
        if (UpperAscii(names.real[i]) == wanted) return UpperAscii(names.alias[i]);
    }
    return {};
}

std::string GetSelectedMenu(CSites& sites, IMenuArray& menu) {
    std::string rows;
    bool first = true;
    for (int i = 0; i <= menu.UBound(); ++i) {
        if (!menu.Checked(i)) continue;
        if (!first) rows += "~";
        // Captions are looked up as shown names, so the menu must have been loaded with
        // displayNames set. With "DEFICIT" and "Probe DWU" ticked this gives "DEFICIT~PDWU", in
        // menu order; with no ticks an empty selection is saved.
        rows += GetRealFieldName(sites, menu.Caption(i));
        first = false;
    }
    SetSelectedRows(sites, rows);
    return rows;
}

void SetSelectedMenu(CSites& sites, IMenuArray& menu) {
    for (int i = 0; i <= menu.UBound(); ++i) menu.SetChecked(i, false);
    for (const std::string& row : ListEntries(SelectedRows(sites))) {
        const std::string alias = GetAliasFieldName(sites, row);
        // A row without a name (a root zone the site no longer has) has no item.
        if (alias.empty()) continue;
        // Items are found by caption, not by index, so this also works on a menu in another order.
        // Only the first match is ticked.
        for (int i = 0; i <= menu.UBound(); ++i) {
            if (UpperAscii(menu.Caption(i)) == alias) {
                menu.SetChecked(i, true);
                break;
            }
        }
    }
}

// Does for a list box what SetSelectedMenu does for a menu, but with rows from the caller instead
// of the site's saved ones. Items must read exactly like the shown names, apart from case.
void SetSelectedListbox(CSites& sites, IListControl& list, std::string_view rows) {
    for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
    for (const std::string& row : ListEntries(rows)) {
        const std::string alias = GetAliasFieldName(sites, row);
        for (int i = 0; i < list.ListCount(); ++i) {
            if (UpperAscii(list.List(i)) == alias) {
                list.SetSelected(i, true);
                break;
            }
        }
    }
}

void LoadSitesFieldNames(CSites& sites, IListControl& list) {
    try {
        if (!sites.RefreshSites() || !sites.RecordsetOK("LoadSitesFieldNames()", 0)) return;
        list.Clear();
        list.SetBackColor(StandardBackColour);
        RecordsetPtr rs = sites.Recordset();
        const int n = rs->FieldCount();
        // Field 0 is left out, and the item data is the field's index in the recordset.
        for (int i = 1; i < n; ++i) list.SetItemData(list.AddItem(rs->FieldName(i)), i);
        // This field belongs to another table, so it gets the first index past the site fields:
        // with 20 fields the entries above carry 1 to 19 and this one 20.
        list.SetItemData(list.AddItem("GroupItems.OutputOrder"), n);
    } catch (...) {
        Report("LoadSitesFieldNames");
    }
}

void LoadFieldNames(CSites& sites, IListControl& list, bool displayNames, bool globalFormulas) {
    try {
        if (!sites.RefreshSites()) return;
        SiteRowNames names;
        GenerateRowNames(sites, names);
        list.Clear();
        list.SetBackColor(StandardBackColour);
        const int count = NameCount(names, globalFormulas);
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::string& name = displayNames ? names.alias[at] : names.real[at];
            // As in the menus: a root zone the site lacks has no entry; the
            // others keep their row's number.
            if (name.empty()) continue;
            // The item data is the row number counted from 1, not the place in the list. With two
            // depths and two zones, RZ3 is row 6 and is skipped in the shown names, so DEFICIT is
            // the sixth entry but carries 7.
            list.SetItemData(list.AddItem(name), i + 1);
        }
    } catch (...) {
        Report("LoadFieldNames");
    }
}

}  // namespace terva
