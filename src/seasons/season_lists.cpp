// Season lists, combos and trees, the chooser panel of the batch windows and
// the names they show.
#include <algorithm>
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/replace_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/build_sql.h"
#include "db/data_hooks.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/controls/unbound_grid.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kListNoSeasonText = 25019;
constexpr std::int32_t kListNoSiteText = 25020;

constexpr std::int32_t kListSeasonNotFoundText = 4017;

// Numbers, dates and booleans are read directly; any other kind of value, such as text or Null,
// goes through NumberOrZero.
double Num(const Variant& v) {
    if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
    return NumberOrZero(v);
}

// Null and Empty count as false before any conversion. The test is for not zero, so a True stored
// as -1 and one stored as 1 both pass.
bool Truth(const Variant& v) { return !v.IsNull() && !v.IsEmpty() && Num(v) != 0; }

// A name that becomes part of a file name: no folder, drive or parent
// references and no characters a file name cannot hold.
std::string FileNamePart(std::string text) {
    // Unwanted characters are replaced one for one, blanks included, so "Farm A/B" becomes
    // "Farm_A_B" and the length stays the same.
    for (char& c : text) {
        // A plain char may be signed: without the cast the bytes of accented letters would be
        // negative, fall under 32 and be replaced.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || std::string_view("/\\:*?\"<>| ").find(c) != std::string_view::npos) c = '_';
    }
    // Single dots inside a name survive, but a pair does not: "a..b" becomes "a_b". The separators
    // are already gone by now, so "..\x" has become ".._x" and ends as "__x".
    text = ReplaceAll(text, "..", "_");
    // A leading dot is replaced too, so ".north" becomes "_north". The empty test comes first
    // because text[0] is read and written.
    if (!text.empty() && text[0] == '.') text[0] = '_';
    return text;
}

}  // namespace

// The name follows what the batch covers: the report's own name for 0 and 1, the current site's
// name for 2, and for 3, 4 and 5 the group, farm or crop that batch_.id names. A value outside
// these, or an error, gives the bare "filename" without a date, so the caller still gets a name to
// use.
std::string CSeasons::BLPDFFileName(std::string_view reportName) {
    try {
        std::string name;
        switch (batch_.whichSites) {
            case 0:
            case 1: name = std::string(reportName); break;
            case 2: name = sites_->RName(); break;
            case 3: name = GroupName(batch_.id); break;
            case 4: name = FarmName(batch_.id); break;
            case 5: name = CropName(batch_.id); break;
            default: return "filename";
        }
        // The cleaning runs over the joined text, after the date is added. A group "North/East" on
        // 5 March 2026 gives "North_East_05Mar2026".
        return FileNamePart(name + "_" + FormatDateTime(Today(), "ddmmmyyyy"));
    } catch (...) {
        ErrorReport("BLPDFFileName");
        return "filename";
    }
}

// Only a whichSeason of 2 asks for one given season; any other value needs no move and succeeds at
// once. When a move is needed, the season is found first and the site after it.
bool CSeasons::DoCurrentSeasonSite(int whichSeason, int whichSite, long seasonID, long siteID) {
    try {
        if (whichSeason != 2) return true;
        if (seasonID == RID()) return true;
        if (!FindRID(seasonID)) return false;
        if (whichSite == 2 && siteID != sites_->CurrentRID()) {
            // The sites are refreshed before the search, so the site is looked up in the refreshed
            // set. If either step fails the call returns false, but the season has already moved
            // by then and is not moved back.
            if (!sites_->RefreshSites() || !sites_->FindRID(siteID, true)) return false;
        }
        return true;
    } catch (...) {
        ErrorReport("DoCurrentSeasonSite");
        return false;
    }
}

// The numbers 3, 4 and 5 stand for group, farm and crop, as in BLPDFFileName, though the
// parameters come in the order farms, groups, crops. The editor gets the entry chosen in the
// matching list, and only that list is filled again afterwards.
void CSeasons::EditFarmsGroupsCrops(int whichSeason, int whichSite, IListControl& farms, IListControl& groups,
                                    IListControl& crops) {
    try {
        switch (whichSite) {
            case 3:
                EditFarmGroupCrop(3, Get_Value(groups));
                LoadGroupNames(groups, whichSeason);
                break;
            case 4:
                EditFarmGroupCrop(4, Get_Value(farms));
                LoadFarmNames(farms, whichSeason);
                break;
            case 5:
                EditFarmGroupCrop(5, Get_Value(crops));
                LoadCropNames(crops, whichSeason);
                break;
            // Any other number edits and reloads nothing; the box shows the value that was passed.
            default: MyMsgBox("EditFarmsGroupsCrops:Assert!WhichSite=" + std::to_string(whichSite), vbOKOnly); break;
        }
    } catch (...) {
        ErrorReport("EditFarmsGroupsCrops:WhichSite=" + std::to_string(whichSite));
    }
}

void CSeasons::LoadFarmsGroupsCropsCombos(int whichSeason, IListControl& farms, IListControl& groups,
                                          IListControl& crops) {
    try {
        LoadFarmNames(farms, whichSeason);
        LoadGroupNames(groups, whichSeason);
        LoadCropNames(crops, whichSeason);
    } catch (...) {
        ErrorReport("LoadFarmsGroupCropsCombos");
    }
}

// Fills the controls from the top down: the seasons, then the sites of the current season, then
// the farm, group and crop lists. Each step rests on the one before, so a failed refresh or search
// returns early and leaves the later controls as they were.
void CSeasons::LoadSeasonSitesFarmsGroupsCropsCombos(int whichSeason, ITextControl* label, IControl& seasons,
                                                     IControl& sitesControl, IListControl& farms, IListControl& groups,
                                                     IListControl& crops) {
    try {
        LoadSeasonNames(seasons, true);
        if (!RefreshSites()) return;
        // The ID is read after the refresh, because RefreshSites can load the register again and
        // so change which record is in hand. FindRID then sets currentSeason_ to that same season.
        const long id = RID();
        if (!FindRID(id)) return;
        if (auto* tree = dynamic_cast<ITreeControl*>(&seasons)) {
            // The key must be built as LoadSeasonNames builds it, "S" and the ID, so season 12 is
            // node "S12". A result of 0 or less means that the tree does not hold the season.
            const int node = tree->FindNode("S" + std::to_string(id));
            if (node > 0) {
                tree->SelectNode(node);
                tree->EnsureVisible(node);
            }
        } else {
            SetValue(seasons, Variant(id));
        }
        // The label is optional; a window without one passes null.
        if (label != nullptr) SetLabelStatus(*label, RName());
        LoadNavigation(*sites_, sitesControl, 1, true);
        LoadFarmsGroupsCropsCombos(whichSeason, farms, groups, crops);
    } catch (...) {
        ErrorReport("LoadSeasonsSitesFarmsGroupsCropsCombos");
    }
}

// Borrows the register's own site set: it moves to the wanted season, points sites_ at that
// season's datafile, fills the control and then goes back to the season that was current. The
// result tells whether the wanted season was found.
bool CSeasons::LoadSiteNames(IControl& control, long seasonID) {
    bool result = false;
    try {
        const long remembered = RID();
        if (FindRID(seasonID)) {
            sites_->SetDatabaseName(Variant(RDatabaseNameFull()));
            // The namespace must be written out: inside the class, the member of the same name
            // hides the free function.
            terva::LoadSiteNames(*sites_, control);
            result = true;
        }
        // The way back is also taken when the wanted season was not found, since the search itself
        // may have moved the recordset. The site set gets its old datafile again along with the
        // season.
        if (FindRID(remembered)) sites_->SetDatabaseName(Variant(RDatabaseNameFull()));
    } catch (...) {
        ErrorReport("LoadSiteNames");
    }
    return result;
}

// Unlike LoadSiteNames, this reads through recordsets of its own, so neither the current season
// nor sites_ is touched.
void CSeasons::LoadAllSiteNames(IListControl& control, long seasonID) {
    try {
        const std::string all = AppFullPath(databaseName_);
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(all, "SELECT DATABASENAME FROM YEARS WHERE ID=" + std::to_string(seasonID),
                           db::dbOpenSnapshot, count, rs) ||
            count < 1) {
            return;
        }
        rs->MoveFirst();
        // The datafile as the register reads it: in the data folder.
        const std::string stored = TextOrEmpty(rs->Value(0));
        // A season without a stored file name has its sites in the register's own file.
        const std::string file = stored.empty() ? all : DataFullPath(stored);
        // A list only reads: whatever file the register names is left as it is.
        RecordsetPtr sites;
        // From here on count holds the number of sites; until now it held the season rows found.
        // The list is cleared only after this opening succeeds, so a failure leaves its old
        // entries in place.
        if (!OpenRecordsetReadOnly(file, "SELECT NAME,SITE FROM SITES ORDER BY SITE", count, sites)) return;
        control.Clear();
        for (long i = 0; i < count; ++i) {
            sites->SetAbsolutePosition(i);
            const long site = static_cast<long>(Num(sites->Value(1)));
            // Site 7 named "Home" shows as "7 - Home" and carries 7 as item data, so the number
            // need not be read back from the text.
            control.SetItemData(control.AddItem(std::to_string(site) + " - " + TextOrEmpty(sites->Value(0))),
                                static_cast<std::int32_t>(site));
        }
    } catch (...) {
        ErrorReport("LoadAllSiteNames");
    }
}

// Keeps the register in step with a tick in the season tree. The node's key carries the season's
// ID after one letter, as LoadSeasonNames sets it.
void CSeasons::NodeCheck(ITreeControl& tree, int node) {
    try {
        const std::string key = tree.NodeKey(node);
        // A key needs the letter and at least one digit; anything shorter names no season. For
        // "S12" the text after the letter reads as 12.
        if (key.size() < 2) return;
        DoSeasonSelected(static_cast<long>(Val(std::string_view(key).substr(1))), tree.NodeChecked(node));
    } catch (...) {
        ErrorReport("NodeCheck");
    }
}

// Season number 3 named "North" gives "3", a tab and "North" for a list box, and "North [3]" for
// trees and combos. The tab lines up with the stop that LoadSeasonNames sets.
std::string CSeasons::ListBoxText(const Variant& number, const Variant& name, bool listBox) {
    if (listBox) return number.ToText() + "\t" + name.ToText();
    return name.ToText() + " [" + number.ToText() + "]";
}

// Looks a season up by moving the shared recordset and putting it back, so currentSeason_ stays
// untouched. The failures differ: "-" when the register cannot be refreshed, an empty text when it
// has no seasons or no current record, and a text with the ID when that season is not there.
std::string CSeasons::SeasonName(long seasonID) {
    try {
        if (!RefreshSeasons()) return "-";
        if (count_ == 0 || !RecordsetOK()) return {};
        const db::Bookmark back = rs_->GetBookmark();
        rs_->FindFirst("ID=" + std::to_string(seasonID));
        std::string name = rs_->NoMatch()
                               ? "SeasonID=" + std::to_string(seasonID) + " " + GetLanguageText(kListSeasonNotFoundText)
                               : RName();
        // The bookmark is restored only after the name has been read, since the name comes from
        // the record in hand.
        rs_->SetBookmark(back);
        return name;
    } catch (...) {
        ErrorReport("SeasonName():SeasonID=" + std::to_string(seasonID));
        return {};
    }
}

// Works as SeasonName does, but falls back to the bare ID in every failing case. ID 12 with season
// number 3 and name "North" gives "North [3]"; without such a record it gives "12".
std::string CSeasons::SeasonListText(long seasonID) {
    try {
        if (!RefreshSeasons() || count_ == 0 || !RecordsetOK()) return std::to_string(seasonID);
        const db::Bookmark back = rs_->GetBookmark();
        rs_->FindFirst("ID=" + std::to_string(seasonID));
        std::string text = rs_->NoMatch() ? std::to_string(seasonID)
                                          : ListBoxText(rs_->Value("SeasonNumber"), rs_->Value("NAME"), false);
        rs_->SetBookmark(back);
        return text;
    } catch (...) {
        ErrorReport("SeasonListText():SeasonID=" + std::to_string(seasonID));
        return std::to_string(seasonID);
    }
}

// Serves trees, list boxes and combos alike: the casts find out which kind the control is, and one
// that is neither tree nor list gets no entries. The rows come from a snapshot of its own, so
// filling a list does not move the register's current record.
void CSeasons::LoadSeasonNames(IControl& control, bool setCurrentSeason) {
    try {
        // This call also reads the sort order from the options into order_, which the query below
        // uses.
        if (!CheckParentData()) return;
        auto* list = dynamic_cast<IListControl*>(&control);
        auto* tree = dynamic_cast<ITreeControl*>(&control);
        const bool listBox = list != nullptr && list->Kind() == ListKind::ListBox;
        if (tree != nullptr) {
            ITreeControl::Look look;
            look.checkboxes = true;
            tree->SetLook(look);
            tree->SetBackColor(StandardBackColour);
            tree->Clear();
        } else if (list != nullptr) {
            list->Clear();
            list->SetBackColor(StandardBackColour);
            // A first tab stop, which stands if the query fails or finds no seasons; otherwise the
            // measured one replaces it.
            if (listBox) SetListBoxTabStop(*list, 6);
        }
        long count = 0;
        RecordsetPtr rs;
        if (OpenRecordset(AppFullPath(databaseName_),
                          BuildSQLText("ID,NAME,SELECTED,SeasonNumber", table_, where_, order_), db::dbOpenSnapshot,
                          count, rs) &&
            count > 0) {
            if (listBox) {
                // A first pass measures the season numbers, so that the names line up after the
                // widest one. Numbers "1", "12" and "2026" give a longest of 4 and a tab stop of
                // 5.
                std::size_t longest = 0;
                for (long i = 0; i < count; ++i) {
                    rs->SetAbsolutePosition(i);
                    longest = std::max(longest, TextOrEmpty(rs->Value(3)).size());
                }
                SetListBoxTabStop(*list, static_cast<std::int16_t>(longest + 1));
            }
            for (long i = 0; i < count; ++i) {
                rs->SetAbsolutePosition(i);
                const long id = static_cast<long>(Num(rs->Value(0)));
                const bool selected = Truth(rs->Value(2));
                if (tree != nullptr) {
                    const int node =
                        tree->AddNode(0, "S" + std::to_string(id), ListBoxText(rs->Value(3), rs->Value(1), false));
                    tree->SetNodeChecked(node, selected);
                } else if (list != nullptr) {
                    const int at = list->AddItem(ListBoxText(rs->Value(3), rs->Value(1), listBox));
                    // The stored selection is shown only in list boxes of style 1; a combo or
                    // another style of list box gets the entry without it.
                    if (list->Style() == 1 && listBox && selected) list->SetSelected(at, true);
                    // The item data is the ID, not the season number in the text, because the two
                    // can differ.
                    list->SetItemData(at, static_cast<std::int32_t>(id));
                }
            }
        }
        // Runs even when no rows were loaded; a tree without the node is then left with nothing
        // chosen.
        if (setCurrentSeason) {
            const long id = RID();
            if (tree != nullptr) {
                const int node = tree->FindNode("S" + std::to_string(id));
                if (node > 0) {
                    tree->SelectNode(node);
                    tree->EnsureVisible(node);
                }
            } else if (list != nullptr) {
                SetValue(*list, Variant(id));
            }
        }
    } catch (...) {
        ErrorReport("LoadNames");
    }
}

// Clearing refreshRequired_ makes RefreshSeasons load again instead of returning at once. The
// raised stamp changes ListsMark, which tells windows to fill their season lists again.
void CSeasons::Sort() {
    refreshRequired_ = 0;
    RefreshSeasons();
    ++changeStamp_;
}

// Clears the mark with one query on the file, over the whole table and without the where_ filter
// of the lists. The current record stays where it is, and changeStamp_ is not raised because no
// season list gains or loses an entry.
bool CSeasons::DeSelectAll() {
    try {
        return DoActionQuery("UPDATE DISTINCTROW " + table_ + " SET Selected = False ", AppFullPath(databaseName_));
    } catch (...) {
        ErrorReport("DeSelectAll");
        return false;
    }
}

void CSeasons::ListAll_Load(IListControl& control) {
    try {
        if (!CheckParentData()) return;
        control.Clear();
        // The first entry has item data 0, which cannot be mistaken for a season added by
        // AppendData, as NextSeasonID starts at 2.
        control.SetItemData(control.AddItem("[" + GetLanguageText(213) + "]"), 0);
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(AppFullPath(databaseName_), BuildSQLText("ID,NAME", table_, where_, order_),
                           db::dbOpenSnapshot, count, rs)) {
            return;
        }
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const long id = static_cast<long>(Num(rs->Value(0)));
            control.SetItemData(control.AddItem(std::to_string(id) + " - " + TextOrEmpty(rs->Value(1))),
                                static_cast<std::int32_t>(id));
        }
    } catch (...) {
        ErrorReport("SeasonsLoadAllList");
    }
}

// Both the stored value and the shown text are the season's ID, the first as a number and the
// second as text.
void CSeasons::LoadGridCombo(IGridValueLists& grid, int column) {
    try {
        if (!CheckParentData()) return;
        IGridValueItems& items = grid.ValueItems(column);
        // Clearing before the query means that a failed opening leaves the list empty rather than
        // with old IDs.
        items.Clear();
        long count = 0;
        RecordsetPtr rs;
        if (OpenRecordset(AppFullPath(databaseName_), BuildSQLText("ID,NAME", table_, where_, order_),
                          db::dbOpenSnapshot, count, rs)) {
            for (long i = 0; i < count; ++i) {
                rs->SetAbsolutePosition(i);
                const long id = static_cast<long>(Num(rs->Value(0)));
                items.Add(Variant(id), std::to_string(id));
            }
        }
        // The grid shows and accepts only what the list holds, even when empty.
        items.SetTranslate(true);
    } catch (...) {
        ErrorReport("LoadGridCombo");
    }
}

// The field list comes from READINGS.DEF whatever the season. The season and the site are only
// checked to exist, each with a message when missing, and the list stays filled either way.
void CSeasons::GetReadingsFieldNamesAlias(IListControl& control, long seasonID, long siteID) {
    try {
        if (!RefreshSeasons()) return;
        LoadFieldList(control, "READINGS.DEF");
        if (!RecordsetOK()) return;
        const db::Bookmark back = rs_->GetBookmark();
        rs_->FindFirst("ID=" + std::to_string(seasonID));
        if (rs_->NoMatch()) {
            MyMsgBox(GetLanguageText(kListNoSeasonText) + std::to_string(seasonID), vbOKOnly);
        } else {
            long count = 0;
            RecordsetPtr rs;
            // RDatabaseNameFull reads the record in hand, so this must run while the recordset
            // stands on the wanted season and before the bookmark is restored. The message needs a
            // query that ran and found no row; a failed opening does not bring it.
            if (OpenRecordset(RDatabaseNameFull(), "SELECT KEYS FROM SITES WHERE SITE=" + std::to_string(siteID),
                              db::dbOpenSnapshot, count, rs) &&
                count == 0) {
                MyMsgBox(GetLanguageText(kListNoSiteText) + std::to_string(siteID), vbOKOnly);
            }
        }
        rs_->SetBookmark(back);
    } catch (...) {
        ErrorReport("GetReadingsFieldNamesAlias");
    }
}

// If the register cannot be refreshed, both texts are left as the caller passed them.
void CSeasons::GetSeasonSiteNames(long seasonID, long siteID, std::string& seasonName, std::string& siteName) {
    try {
        if (!RefreshSeasons()) return;
        // Both texts start as plain numbers, so they hold something when there is no record to
        // read or the season is not found.
        siteName = std::to_string(siteID);
        seasonName = std::to_string(seasonID);
        if (!RecordsetOK()) return;
        const db::Bookmark back = rs_->GetBookmark();
        rs_->FindFirst("ID=" + std::to_string(seasonID));
        if (!rs_->NoMatch()) {
            seasonName = RName();
            // The site is not looked up: site 7 becomes "Site 7" once its season is found, whether
            // or not the season holds it.
            siteName = "Site " + std::to_string(siteID);
        } else {
            MyMsgBox("GetSeasonSiteNames:cannot find SeasonsID=" + std::to_string(seasonID), vbOKOnly);
        }
        rs_->SetBookmark(back);
    } catch (...) {
        ErrorReport("GetSeasonSiteNames");
    }
}

void CSeasons::LoadNavigationControl(IListControl& combo) {
    try {
        combo.Clear();
        combo.SetBackColor(StandardBackColour);
        // Holds back redrawing while the entries are added; the guard ends with the block, on an
        // early return or an error as well.
        RedrawOff frozen(combo);
        // The left join keeps sites whose farm is missing from FARMS; an inner join would drop
        // them from the list.
        std::string from = "SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID";
        std::string where = SystemOptions().ListBoxWhere();
        // A filter that names GROUPITEMS needs that table in the query, so the join is added only
        // then. The filter is put in brackets before the season test is added: a filter F in
        // season 5 becomes "(F) AND (GROUPITEMS.GSEASONID=5)", and an OR inside F cannot reach
        // past the season.
        if (UpperAscii(where).find("GROUPITEMS") != std::string::npos) {
            // A group filter names the group's items of this season only.
            from =
                "(SITES INNER JOIN GROUPITEMS ON SITES.SITE = GROUPITEMS.GSITEID) LEFT JOIN FARMS ON SITES.FARM = "
                "FARMS.ID";
            where = "(" + where + ") AND (GROUPITEMS.GSEASONID=" + std::to_string(RID()) + ")";
        }
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(RDatabaseNameFull(),
                           BuildSQLText("SITE,NAME,FARM,FARMNAME", from, where, SystemOptions().ListBoxOrder()),
                           db::dbOpenSnapshot, count, rs)) {
            return;
        }
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const long site = static_cast<long>(Num(rs->Value(0)));
            combo.SetItemData(combo.AddItem(TextOrEmpty(rs->Value(1)) + " [" + std::to_string(site) + "]"),
                              static_cast<std::int32_t>(site));
        }
        rs->Close();
    } catch (...) {
        ErrorReport("LoadNavigationControl");
    }
}

}  // namespace terva
