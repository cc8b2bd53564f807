/*
 * Fills a chooser, either a tree or a list, with the sites a navigation source supplies, and moves
 * the selection from site to site past the heading rows between them. Load binds the control and
 * asks Calculate what has changed since its last run; the answer decides between a full rebuild, a
 * mere reselection and nothing. A rebuild records the first site, the last site and their number,
 * and Navigate, ButtonEnabled, ToolTipText and Click all work from that record, so they mean
 * something only after a Load. Positions count from 1 in a tree and from 0 in a list.
 */
#include "windows/navigate.h"

#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

// Calculate's run counter restarts at kCountWrap once it passes this, so it never grows without
// bound.
constexpr long kCountLimit = 32000;
// The owner-drawn list's paper, and the narrowest drop-down that shows a
// site's name with its farm.
constexpr std::int32_t kListBackColour = StandardBackColour;
constexpr int kDroppedWidthPixels = 220;
// Control widths come in twips but the drop-down is set in pixels: 220 pixels are 3300 twips, so
// only a list narrower than that is widened.
constexpr int kTwipsPerPixel = 15;
// The bar's texts in the language file.
constexpr std::int32_t kTextNoSites = 152;
constexpr std::int32_t kTextSites = 153;
constexpr std::int32_t kTextNoMoreSites = 154;

}  // namespace

CNavigate::CNavigate(INavigationSource& source) : source_(source) { Trace(TraceLog, "Initialize()"); }

std::string CNavigate::Tag(std::string_view procedure) const { return fmt::format("CNavigate:{}", procedure); }

// fb_TraceIDE silences tracing whatever the section admits. Calculate clears it when it completes,
// so a silence set through LetTraceSection lasts until then.
bool CNavigate::Traced(int lineType) const { return !fb_TraceIDE && TraceAdmits(fi_TraceSection, lineType); }

// The test here spares the output, not the building of the text: arguments are formatted before
// the call. Code that runs often asks Traced first, as Calculate does.
void CNavigate::Trace(int lineType, std::string_view text) {
    if (!Traced(lineType)) return;
    ProcedureTraceL(fi_TraceSection, "CNavigate:" + navigateName_, lineType, text);
}

void CNavigate::LetTraceSection(bool flag, int section) {
    fb_TraceIDE = flag;
    fi_TraceSection = section;
}

// The name sets how deep Calculate looks: 1 compares no site or reading, 2 adds the site, 3 adds
// the reading. Case is ignored, and any name other than the two tested, even an empty one, gives
// 3.
void CNavigate::Configure(std::string_view name) {
    navigateName_ = std::string(name);
    const std::string upper = UpperAscii(name);
    fi_Level = upper == "SEASONS" ? 1 : upper == "SITES" ? 2 : 3;
    Trace(TraceLog, fmt::format("Configure()={}:level={}", navigateName_, fi_Level));
}

std::string CNavigate::ChangedText() const {
    switch (fi_Changed) {
        case Changed_AllSeas: return "ALLSEAS";
        case Changed_Season: return "SEASONS.RID";
        case Changed_Site: return "SITES.RID";
        case Changed_Readings: return "READINGS.ID";
        case Changed_None: return "NO CHANGE";
        default: return fmt::format("Changed:{}", fi_Changed);
    }
}

// Valid after Calculate, which clears slots 1 to 4 on each run. Slot 1 stands for another database
// and slot 2 for another season; an index outside the array answers false.
bool CNavigate::IDChanged(int index) const {
    if (index < 0 || index >= static_cast<int>(fi_IDChanged.size())) return false;
    return fi_IDChanged[static_cast<std::size_t>(index)];
}

// Compares the source's present state with the copy kept from the last run, then replaces the
// copy. Reading the answer therefore uses it up: a second call with nothing altered in between
// returns Changed_None. If something throws before the copy is replaced, the next call still sees
// the change.
int CNavigate::Calculate() {
    // The windows check for a change many times a second: nothing here is
    // formatted unless it is traced.
    return Guarded("CNavigate:Calculate", 0, [&] {
        Trace(TraceStart, "Calculate()");
        const std::string database = source_.DatabaseName();
        const long season = source_.SeasonID();
        const std::string where = source_.Where();
        const std::string order = source_.Order();
        long site = 0;
        long reading = 0;
        if (fi_Level >= 2) site = source_.SiteID();
        if (fi_Level >= 3 && !source_.RefreshReadings(reading)) {
            Trace(TraceDetail1, "RefreshReadings():fail");
            // A failed refresh counts as no reading, whatever it left in the variable. If the last
            // reading was 7 this run can report Changed_Readings; if the next refresh fails too, 0
            // equals 0 and nothing is reported.
            reading = 0;
        }

        // A season or site added, edited or deleted changes the lists that
        // show them as a change of file or of season would.
        const long seasonsStamp = source_.SeasonsStamp();
        const long sitesStamp = source_.SitesStamp();

        fi_Changed = Changed_None;
        for (int i = 1; i <= 4; ++i) fi_IDChanged[static_cast<std::size_t>(i)] = false;
        // The tests run from the widest change to the narrowest and the first hit wins, so a new
        // database hides a new site found in the same run. Names that differ only in case are the
        // same database.
        if (!EqualNoCase(database, fs_DatabaseName)) {
            fi_Changed = Changed_AllSeas;
            fi_IDChanged[1] = fi_IDChanged[2] = true;
        } else if (seasonsStamp != fl_SeasonsStamp) {
            fi_Changed = Changed_AllSeas;
            // The list of seasons changed but the database did not, so slot 1 stays false, and
            // slot 2 is set only if the current season is another one as well.
            fi_IDChanged[2] = season != fl_SeasonRID;
        } else if (season != fl_SeasonRID) {
            fi_Changed = Changed_Season;
            fi_IDChanged[2] = true;
        } else if (where != fs_Where || order != fs_Order || (fi_Level >= 2 && sitesStamp != fl_SitesStamp)) {
            // The season is the same but its rows or their order may not be, so the answer asks
            // for a rebuild while slot 2 stays false.
            fi_Changed = Changed_Season;
        } else if (fi_Level >= 2 && site != fl_SiteRID) {
            fi_Changed = Changed_Site;
        } else if (fi_Level >= 3 && reading != fl_ReadingsID) {
            fi_Changed = Changed_Readings;
        }

        // The count may reach 32000 itself; the run after that wraps it.
        if (++fl_CalculateCount > kCountLimit) fl_CalculateCount = kCountWrap;
        fs_DatabaseName = database;
        fl_SeasonRID = season;
        // Below these levels the local values were never read and are still 0, so they must not
        // overwrite what is stored.
        if (fi_Level >= 2) fl_SiteRID = site;
        if (fi_Level >= 3) fl_ReadingsID = reading;
        fs_Where = where;
        fs_Order = order;
        fl_SeasonsStamp = seasonsStamp;
        fl_SitesStamp = sitesStamp;
        if (Traced(TraceDetail1)) {
            Trace(TraceDetail1, fmt::format("file={}:season={}:site={}:reading={}:where={}:order={}", fs_DatabaseName,
                                            fl_SeasonRID, fl_SiteRID, fl_ReadingsID, fs_Where, fs_Order));
        }
        if (Traced(TraceExit)) Trace(TraceExit, fmt::format("Calculate()={}", ChangedText()));
        // Cleared last, so that the exit trace above is still silenced.
        fb_TraceIDE = false;
        return fi_Changed;
    });
}

// fi_Kind chooses which pointer the other methods use: 1 the tree, 2 the owner-drawn list, 3 and 4
// the plain combo and list box, which share f_List. An unsupported type returns false and leaves
// the earlier binding; a control of a supported type without the expected interface returns false
// with a null pointer.
bool CNavigate::Bind(IControl& control) {
    switch (control.Type()) {
        case ControlType::TreeView:
            fi_Kind = 1;
            f_TreeView = dynamic_cast<ITreeControl*>(&control);
            return f_TreeView != nullptr;
        case ControlType::OwnerDrawnCombo:
            fi_Kind = 2;
            f_Accelerator = dynamic_cast<IListControl*>(&control);
            return f_Accelerator != nullptr;
        case ControlType::ComboBox:
        case ControlType::ListBox:
            fi_Kind = control.Type() == ControlType::ComboBox ? 3 : 4;
            f_List = dynamic_cast<IListControl*>(&control);
            return f_List != nullptr;
        default: return false;
    }
}

void CNavigate::ApplyListLook(IListControl& list) {
    list.SetBackColor(kListBackColour);
    list.SetListStyle(2);
    if (list.WidthTwips() < kDroppedWidthPixels * kTwipsPerPixel) list.SetDroppedWidth(kDroppedWidthPixels);
}

bool CNavigate::Initialise() {
    if (fi_Kind == 2 && f_Accelerator) ApplyListLook(*f_Accelerator);
    // -1 marks that no site has been found yet; the scan in Load relies on it to recognise the
    // first one.
    fi_First = fi_Last = -1;
    fi_SiteCount = 0;
    return true;
}

// Gives the owner-drawn list its look before the first Load. The record of sites is left as it
// was; only Initialise and Load reset it.
bool CNavigate::Initialise2(IControl& control, int style) {
    return Guarded(Tag("Initialise2"), false, [&] {
        fi_Style = style;
        Bind(control);
        if (fi_Kind == 2 && f_Accelerator) ApplyListLook(*f_Accelerator);
        return true;
    });
}

bool CNavigate::Load(IControl& control) {
    return Guarded(Tag("Load"), false, [&] {
        Trace(TraceStart, "Load()");
        if (!Bind(control)) Raise(vberr::TypeMismatch, "The navigation chooser is neither a list nor a tree");
        const int changed = Calculate();
        bool result = true;
        // A tracker that failed (0) rebuilds as well: the chooser is then
        // at least what the register holds.
        if (changed <= Changed_Season) {
            // The old positions belong to the old rows, so they are dropped before anything can
            // fail. A failed load then leaves a count of 0, and Navigate and ButtonEnabled answer
            // false.
            fi_First = fi_Last = -1;
            fi_SiteCount = 0;
            f_Items.clear();
            if (!Initialise()) return false;
            if (fi_Kind == 1) {
                if (!source_.LoadNavigation(*f_TreeView)) {
                    Trace(TraceDetail1, "TV.LoadNavigation():fail");
                    return false;
                }
                if (f_Label) f_Label->SetText(source_.SiteName());
                const int count = f_TreeView->NodeCount();
                for (int i = 1; i <= count; ++i) {
                    // Headings are skipped but keep their node numbers, so first and last are
                    // positions in the control, not ordinals.
                    if (!IsSite(i)) continue;
                    ++fi_SiteCount;
                    if (fi_First == -1) fi_First = i;
                    fi_Last = i;
                }
            } else {
                IListControl& list = fi_Kind == 2 ? *f_Accelerator : *f_List;
                if (!source_.LoadNavigation(list)) {
                    Trace(TraceDetail1, "LoadNavigation():fail");
                    return false;
                }
                const int count = list.ListCount();
                // One entry for each row and one to spare, so an entry is found by its row number.
                // Headings keep the default entry.
                f_Items.assign(static_cast<std::size_t>(count) + 1, NavigationItem{});
                for (int i = 0; i < count; ++i) {
                    // For rows with item data -1, 12, 15, -1, 20 the sites are rows 1, 2 and 4:
                    // they get ordinals 1, 2 and 3, the first site is 1, the last 4 and the count
                    // 3.
                    if (list.ItemData(i) <= 0) continue;
                    ++fi_SiteCount;
                    if (fi_First == -1) fi_First = i;
                    fi_Last = i;
                    f_Items[static_cast<std::size_t>(i)] = {list.List(i), fi_SiteCount};
                }
            }
        } else if (changed == Changed_Site) {
            // The rows are still right, so only the selection follows the source. A change of
            // reading, or none, leaves the chooser untouched.
            source_.SelectSite(control, source_.SiteID());
        }
        Trace(TraceExit, fmt::format("Load()={}:sites={}", result, fi_SiteCount));
        return result;
    });
}

int CNavigate::GetIndex() const {
    switch (fi_Kind) {
        case 1: return f_TreeView->SelectedNode();
        case 2: return f_Accelerator->ListIndex();
        default: return 0;
    }
}

void CNavigate::SetIndex(int index) {
    switch (fi_Kind) {
        case 1:
            // A list takes -1 as it is, but a tree counts from 1, so anything below that is passed
            // on as 0. The label keeps its text in that case.
            f_TreeView->SelectNode(index < 1 ? 0 : index);
            if (index >= 1 && f_Label) f_Label->SetText(f_TreeView->NodeText(index));
            break;
        case 2: f_Accelerator->SetListIndex(index); break;
        case 3:
        case 4: f_List->SetListIndex(index); break;
        default: break;
    }
}

int CNavigate::NodeCountOrItems() const {
    switch (fi_Kind) {
        case 1: return f_TreeView->NodeCount();
        case 2: return f_Accelerator->ListCount();
        default: return 0;
    }
}

// Trees count nodes from 1, lists items from 0.
bool CNavigate::InRange(int index) const {
    return fi_Kind == 1 ? index >= 1 && index <= NodeCountOrItems() : index >= 0 && index < NodeCountOrItems();
}

// Asks the control without checking the index, so callers must keep it in range first: FindSite
// clamps and LabelText tests InRange.
bool CNavigate::IsSite(int index) const {
    switch (fi_Kind) {
        case 1: return f_TreeView->NodeKey(index).starts_with('S');
        case 2: return f_Accelerator->ItemData(index) >= 0;
        default: return false;
    }
}

// Sites all lie between the first and the last, so clamping before testing
// keeps every test inside the control: stepping past either end stays there.
int CNavigate::FindSite(int start, int step) const {
    // With sites at rows 1, 2 and 4, a start of 3 going up finds a heading and moves on to 4. The
    // step must be +1 or -1; each moves towards an end, so the loop stops.
    for (int position = start;; position += step) {
        if (position <= fi_First) return fi_First;
        if (position >= fi_Last) return fi_Last;
        if (IsSite(position)) return position;
    }
}

// From the last site it returns that site again; only an index beyond it gives -1. With sites at
// 1, 2 and 4, row 2 leads to 4 and row 4 to itself.
int CNavigate::NextSite(int index) const { return index > fi_Last ? -1 : FindSite(index + 1, +1); }

// The mirror image: the first site returns itself, and an index before it gives 0 rather than -1.
int CNavigate::PreviousSite(int index) const { return index < fi_First ? 0 : FindSite(index - 1, -1); }

// True means the command was carried out, not that the selection moved: Next on the last site
// selects the same site again. Without sites the selection is cleared and the answer is false.
bool CNavigate::Navigate(int command) {
    return Guarded(Tag(fmt::format("Navigate:{}", command)), false, [&] {
        const int index = GetIndex();
        if (fi_SiteCount <= 0) {
            SetIndex(-1);
            return false;
        }
        switch (command) {
            case NavigateFirst: SetIndex(fi_First); return true;
            case NavigatePrevious: SetIndex(PreviousSite(index)); return true;
            case NavigateNext: SetIndex(NextSite(index)); return true;
            case NavigateLast: SetIndex(fi_Last); return true;
            default: return false;
        }
    });
}

bool CNavigate::ButtonEnabled(int command) {
    return Guarded(Tag(fmt::format("ButtonEnabled:{}", command)), false, [&] {
        const int index = GetIndex();
        if (fi_SiteCount < 1) return false;
        switch (command) {
            case NavigateFirst:
            // The comparison is strict, so on the first site both backward buttons are off, and
            // with a single site selected all four are. In a list with no selection the index is
            // -1, which leaves only the forward buttons on.
            case NavigatePrevious: return fi_First < index;
            case NavigateNext:
            case NavigateLast: return index < fi_Last;
            default: return false;
        }
    });
}

// 0 stands for no number. It is the answer for every node after a tree has been loaded, because
// the entries are filled for lists only.
int CNavigate::Ordinal(int index) const {
    if (index < 0 || index >= static_cast<int>(f_Items.size())) return 0;
    return f_Items[static_cast<std::size_t>(index)].Ordinal;
}

std::string CNavigate::LabelText(int index) const {
    if (fi_Kind == 1) {
        // The range test has to come first, because IsSite reads the node's key unchecked.
        if (!InRange(index) || !IsSite(index)) return {};
        std::string text = Trim(f_TreeView->NodeText(index));
        if (const int parent = f_TreeView->ParentNode(index); parent > 0)
            text += " (" + Trim(f_TreeView->NodeText(parent)) + ")";
        return text;
    }
    if (fi_Kind != 2 || !InRange(index)) return {};
    std::string text = Trim(f_Accelerator->List(index));
    // A list has no parents, so the nearest row above with negative item data serves as the
    // heading. Site C in row 4 under heading South in row 3 becomes "C (South) [3/3]".
    for (int i = index - 1; i >= 0; --i) {
        if (f_Accelerator->ItemData(i) >= 0) continue;
        text += " (" + f_Accelerator->List(i) + ")";
        break;
    }
    return fmt::format("{} [{}/{}]", text, Ordinal(index), fi_SiteCount);
}

// The text lives outside the guarded block, so a failure before it is assigned returns an empty
// string.
std::string CNavigate::ToolTipText(int command) {
    std::string text;
    Guarded(Tag(fmt::format("ToolTipText:{}", command)), [&] {
        if (fi_SiteCount == 0) {
            text = GetLanguageText(kTextNoSites);
            return;
        }
        const int index = GetIndex();
        switch (command) {
            case 0:
                // Only the list keeps the sites' numbers.
                if (index >= 0 && index < static_cast<int>(f_Items.size()) && fi_Kind != 1)
                    text = fmt::format("{}/{} {}", Ordinal(index), fi_SiteCount, GetLanguageText(kTextSites));
                else
                    text = fmt::format("{} {}", fi_SiteCount, GetLanguageText(kTextSites));
                break;
            case NavigateFirst: text = LabelText(fi_First); break;
            case NavigatePrevious:
                // The same test as in ButtonEnabled, so a button that is off says there are no
                // more sites instead of naming one.
                text = fi_First < index ? LabelText(PreviousSite(index)) : GetLanguageText(kTextNoMoreSites);
                break;
            case NavigateNext:
                text = index < fi_Last ? LabelText(NextSite(index)) : GetLanguageText(kTextNoMoreSites);
                break;
            case NavigateLast: text = LabelText(fi_Last); break;
            default: break;
        }
    });
    return text;
}

// A tree holds the ID in the node's key, "S12" giving 12; the owner-drawn list holds it as item
// data. No selection, a tree heading or another kind of control gives 0. The lambda names its
// return type because its returns mix int and long.
long CNavigate::Value() {
    return Guarded(Tag("Value"), 0L, [&]() -> long {
        if (fi_Kind == 1) {
            const int node = f_TreeView->SelectedNode();
            if (node < 1) return 0;
            const std::string key = f_TreeView->NodeKey(node);
            if (!key.starts_with('S')) return 0;
            try {
                return std::stol(key.substr(1));
            } catch (const std::exception&) {
                // A key with no digits after the S, or with a number too large for a long, ends
                // here.
                return 0;
            }
        }
        if (fi_Kind != 2) return 0;
        const int index = f_Accelerator->ListIndex();
        return index < 0 ? 0 : f_Accelerator->ItemData(index);
    });
}

void CNavigate::SelectCurrentSite() { SelectSite(source_.SiteID()); }

// Does nothing while no control is bound. The source does the selecting, since it also laid out
// the rows.
void CNavigate::SelectSite(long siteID) {
    Guarded(Tag("SelectSite"), false, [&] {
        IControl* control = nullptr;
        switch (fi_Kind) {
            case 1: control = f_TreeView; break;
            case 2: control = f_Accelerator; break;
            case 3:
            case 4: control = f_List; break;
            default: break;
        }
        if (control) source_.SelectSite(*control, siteID);
        return true;
    });
}

// Picking a heading moves the selection on to the next site: with sites at 1, 2 and 4, a click on
// row 3 selects row 4. A heading after the last site has none to move to, so the selection is
// passed on as none and the answer is false. A site is left selected and answers true.
bool CNavigate::Click() {
    return Guarded(Tag("Click"), false, [&] {
        Trace(TraceStart, fmt::format("Click():sites={}", fi_SiteCount));
        if (fi_SiteCount <= 0) {
            Trace(TraceDetail1, "--no sites at all");
            return false;
        }
        bool result = true;
        if (fi_Kind == 1) {
            const int node = f_TreeView->SelectedNode();
            if (node >= 1 && !IsSite(node)) {
                const int next = NextSite(node);
                f_TreeView->SelectNode(next < 1 ? 0 : next);
                result = next >= 1;
            }
        } else if (fi_Kind == 2) {
            const int index = f_Accelerator->ListIndex();
            // No selection at all: nothing was picked.
            if (index < 0) {
                result = false;
            } else if (!IsSite(index)) {
                const int next = NextSite(index);
                f_Accelerator->SetListIndex(next);
                result = next >= 0;
            }
        }
        Trace(TraceExit, fmt::format("Click()={}", result));
        return result;
    });
}

// Zero collapses every node and a positive value expands them. A negative value takes the present
// state of one node and gives it to all the others. The return value is 0 in every case.
int CNavigate::Expand(int value) {
    Guarded(Tag("Expand"), [&] {
        if (fi_Kind != 1 || !f_TreeView) return;
        const int count = f_TreeView->NodeCount();
        if (count < 1) return;
        const int selected = f_TreeView->SelectedNode();
        if (value < 0) {
            int reference = 1;
            if (selected >= 1) {
                const int parent = f_TreeView->ParentNode(selected);
                // A site's own state says little about its group, so its parent is read instead; a
                // selected heading is read itself, and with no selection the first node is.
                reference = IsSite(selected) && parent > 0 ? parent : selected;
            }
            value = f_TreeView->NodeExpanded(reference) ? 1 : 0;
        }
        // Created after the early returns and alive to the end of the block, so it spans the whole
        // loop over the nodes.
        RedrawOff off(*f_TreeView);
        for (int i = 1; i <= count; ++i) f_TreeView->SetNodeExpanded(i, value != 0);
    });
    return 0;
}

}  // namespace terva
