/*
 * Edits one associated-site text through a modal chooser: the text is parsed into choice_, the
 * controls are set from it, and later clicks are read back and written to the label as new text.
 * GetSeasonSiteText drives the round and waits in showModal while the handlers run. loading_ keeps
 * the control handlers quiet while code fills the lists, and ok_ carries the outcome back. The
 * register behind Seasons() is moved along the way, so its place is saved first and restored last.
 */
#include "editors/site_editor/get_season_site.h"

#include <cctype>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "layouts/field_lists.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/system/owner.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// Returns a reference to the pointer, so that the chooser can be set through this call; it is null
// until then.
GetSeasonSiteLogic*& SeasonSiteChooser() {
    static GetSeasonSiteLogic* chooser = nullptr;
    return chooser;
}

GetSeasonSiteLogic::GetSeasonSiteLogic(SeasonSiteControls controls, SeasonSiteView view)
    : c_(controls), view_(std::move(view)) {}

void GetSeasonSiteLogic::Load() {
    Guarded("FGetSeasonSite:Load", [&] {
        if (c_.seasons) Seasons().LoadSeasonNames(*c_.seasons, false);
    });
}

bool GetSeasonSiteLogic::GetSeasonSiteText(ITextControl& box, int which) {
    return Guarded("FGetSeasonSite:GetSeasonSiteText", false, [&]() -> bool {
        Seasons().SaveCurrentSeasonSite();
        // The kind and the field list must be in place before ConvertFromText, which parses the
        // text into this choice and selects an entry of that list.
        choice_.kind = which;
        if (c_.fieldList) ReadingsLoadFieldList(*c_.fieldList);
        if (c_.label) c_.label->SetText(box.Text());
        ConvertFromText();
        // Cleared before the window shows, since only Ok() sets it: leaving by Cancel, or having
        // no showModal, returns false and keeps the box as it was.
        ok_ = false;
        EnableOK();
        if (view_.showModal) view_.showModal();
        Seasons().RestoreCurrentSeasonSite();
        if (ok_ && c_.label) box.SetText(c_.label->Text());
        return ok_;
    });
}

// Goes from the label's text to the controls in the order they depend on each other: the season,
// its site tree, the site's row names, then the selection among them.
void GetSeasonSiteLogic::ConvertFromText() {
    Guarded("FGetSeasonSite:ConvertFromText", [&] {
        loading_ = true;
        site_editor::ConvertFromText(c_.label ? c_.label->Text() : std::string(), choice_);
        const int o = choice_.OffsetIndex();
        if (c_.xOffset[o]) c_.xOffset[o]->SetText(choice_.xOffset[o]);
        if (c_.yOffset[o]) c_.yOffset[o]->SetText(choice_.yOffset[o]);
        if (c_.numLatest) c_.numLatest->SetText(choice_.numLatest);
        if (view_.showOptions) view_.showOptions();
        if (c_.seasons) SetValue(*c_.seasons, Variant(choice_.season));
        const bool found =
            choice_.season > 0 && c_.seasons && c_.seasons->ListIndex() >= 0 && Seasons().FindRID(choice_.season);
        if (!found) {
            if (c_.sites) c_.sites->SelectNode(0);
        } else {
            CSites& sites = Seasons().Sites();
            if (choice_.site > 0) sites.FindRID(choice_.site, false);
            if (c_.sites) {
                LoadNavigation(sites, *c_.sites, 2, false);
                SetValue(*c_.sites, Variant(choice_.site));
            }
            if (choice_.site > 0 && c_.rowList) LoadFieldNames(sites, *c_.rowList, false, false);
            if (!choice_.Profiles()) {
                if (choice_.fieldList >= 0 && c_.fieldList) {
                    SetValue(*c_.fieldList, Variant(choice_.fieldList));
                } else if (!choice_.rows.empty() && c_.rowList) {
                    for (int i = 0; i < c_.rowList->ListCount(); ++i) c_.rowList->SetSelected(i, false);
                    // Names match without regard to case. A row that the list lacks selects
                    // nothing, so the next ReadControls drops it from the choice.
                    for (const std::string& row : choice_.rows) {
                        for (int i = 0; i < c_.rowList->ListCount(); ++i) {
                            if (SameText(c_.rowList->List(i), row)) {
                                c_.rowList->SetSelected(i, true);
                                break;
                            }
                        }
                    }
                }
            }
        }
        loading_ = false;
    });
    // Repeated outside the guard, so that the handlers do not stay blocked when the body ends
    // before its own reset.
    loading_ = false;
}

// Reads the site number from the node's key: "S12" gives 12, while node 0, a key under two
// characters or another first letter gives -1. The limit of 2.0e9 keeps the rounded value within a
// 32-bit long.
long GetSeasonSiteLogic::ChosenSite() const {
    if (!c_.sites) return -1;
    const int node = c_.sites->SelectedNode();
    const std::string key = node > 0 ? c_.sites->NodeKey(node) : std::string();
    if (key.size() < 2 || key[0] != 'S') return -1;
    const double value = NumberOrZero(key.substr(1));
    return std::fabs(value) < 2.0e9 ? std::lround(value) : -1;
}

// Brings choice_ up to date with the controls; a season or field list without a current entry
// gives -1. The options are not read here, because the click handlers set them as they happen.
void GetSeasonSiteLogic::ReadControls() {
    choice_.season = c_.seasons && c_.seasons->ListIndex() >= 0 ? Get_Value(*c_.seasons) : -1;
    choice_.site = ChosenSite();
    choice_.rows.clear();
    if (c_.rowList) {
        for (int i = 0; i < c_.rowList->ListCount(); ++i) {
            if (c_.rowList->Selected(i)) choice_.rows.push_back(c_.rowList->List(i));
        }
    }
    choice_.fieldList = c_.fieldList && c_.fieldList->ListIndex() >= 0 ? Get_Value(*c_.fieldList) : -1;
    const int o = choice_.OffsetIndex();
    if (c_.xOffset[o]) choice_.xOffset[o] = c_.xOffset[o]->Text();
    if (c_.yOffset[o]) choice_.yOffset[o] = c_.yOffset[o]->Text();
    if (c_.numLatest) choice_.numLatest = c_.numLatest->Text();
}

void GetSeasonSiteLogic::ConvertToText() {
    if (loading_) return;
    ReadControls();
    const std::string text = site_editor::ConvertToText(choice_);
    if (c_.label) c_.label->SetText(text);
}

// Tests a copy, so choice_ stays as it is until ConvertToText reads the controls. The row list
// counts by its current entry here, not by its selected rows.
void GetSeasonSiteLogic::EnableOK() {
    if (!view_.enableOk) return;
    site_editor::SeasonSiteChoice now = choice_;
    now.season = c_.seasons && c_.seasons->ListIndex() >= 0 ? Get_Value(*c_.seasons) : -1;
    now.site = ChosenSite();
    if (c_.numLatest) now.numLatest = c_.numLatest->Text();
    now.fieldList = c_.fieldList && c_.fieldList->ListIndex() >= 0 ? Get_Value(*c_.fieldList) : -1;
    const bool rowCurrent = c_.rowList && c_.rowList->ListIndex() >= 0;
    view_.enableOk(site_editor::CanTakeChoice(now, rowCurrent));
}

void GetSeasonSiteLogic::CheckClick(int position, bool on) {
    if (loading_) return;
    choice_.SetOption(position, on ? 1 : 0);
    ConvertToText();
}

// Index 1 stands for rows and 2 for a field list, as RowClicked and FieldListChosen set them.
// Taking 2 with no list selected picks the entry of value 0, so that the text has a field list to
// name.
void GetSeasonSiteLogic::RowChoiceClick(int index) {
    if (loading_) return;
    choice_.SetOption(site_editor::kOptRowChoice, index);
    if (index == 2 && c_.fieldList && c_.fieldList->ListIndex() < 0) SetValue(*c_.fieldList, Variant(0));
    ConvertToText();
    EnableOK();
}

void GetSeasonSiteLogic::ProfileChoiceClick(int index) {
    if (loading_) return;
    choice_.SetOption(site_editor::kOptProfileChoice, index);
    ConvertToText();
    EnableOK();
}

void GetSeasonSiteLogic::LatestChanged() {
    if (loading_) return;
    ConvertToText();
    EnableOK();
}

void GetSeasonSiteLogic::FieldListChosen() {
    if (loading_) return;
    choice_.SetOption(site_editor::kOptRowChoice, 2);
    if (view_.showOptions) view_.showOptions();
    ConvertToText();
    EnableOK();
}

void GetSeasonSiteLogic::RowClicked() {
    if (loading_) return;
    choice_.SetOption(site_editor::kOptRowChoice, 1);
    if (view_.showOptions) view_.showOptions();
    ConvertToText();
    EnableOK();
}

// Refills the tree for the new season but leaves the label alone; the text follows when a node or
// another choice is clicked, or at Ok.
void GetSeasonSiteLogic::SeasonChosen() {
    if (loading_ || !c_.seasons || c_.seasons->ListIndex() < 0) return;
    Guarded("FGetSeasonSite:SeasonChosen", [&] {
        loading_ = true;
        if (Seasons().FindRID(Get_Value(*c_.seasons)) && c_.sites)
            LoadNavigation(Seasons().Sites(), *c_.sites, 2, false);
        loading_ = false;
        EnableOK();
    });
    loading_ = false;
}

void GetSeasonSiteLogic::NodeClicked() {
    if (loading_) return;
    Guarded("FGetSeasonSite:NodeClick", [&] {
        // The row list names the chosen site's rows, so that "Rows" can be
        // taken for a site other than the one the text named; rows of the
        // same names stay chosen.
        const long site = ChosenSite();
        // A farm header or a site not found only leaves the lambda: the row list stays, and the
        // text and the OK state below are still brought up to date.
        if (site <= 0 || !c_.rowList || !Seasons().Sites().FindRID(site, false)) return;
        loading_ = true;
        std::vector<std::string> chosen;
        for (int i = 0; i < c_.rowList->ListCount(); ++i) {
            if (c_.rowList->Selected(i)) chosen.push_back(c_.rowList->List(i));
        }
        LoadFieldNames(Seasons().Sites(), *c_.rowList, false, false);
        for (int i = 0; i < c_.rowList->ListCount(); ++i) {
            for (const std::string& row : chosen) {
                if (SameText(c_.rowList->List(i), row)) c_.rowList->SetSelected(i, true);
            }
        }
        loading_ = false;
    });
    loading_ = false;
    ConvertToText();
    EnableOK();
}

void GetSeasonSiteLogic::Ok() {
    Guarded("FGetSeasonSite:DoIt:1", [&] {
        // Reads the controls once more, so that the test below sees the present selection.
        ConvertToText();
        // A farm header or no site leaves nothing to point at.
        if (choice_.season <= 0 || choice_.site <= 0) return;
        ok_ = true;
        if (view_.hide) view_.hide();
    });
}

void GetSeasonSiteLogic::Cancel() {
    ok_ = false;
    if (view_.hide) view_.hide();
}

}  // namespace terva
