// The season and site choice of the column dialogs, and their runs.
#include "windows/readings/choice_panel.h"

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "windows/readings/readings_window_link.h"

namespace terva {

// One link for the whole program, built at first use. Its reConfigure callback may be unset, so
// callers test it before calling.
ReadingsWindowLink& ReadingsWindowLinkOf() {
    static ReadingsWindowLink link;
    return link;
}

ChoicePanel::ChoicePanel(CSeasons& seasons, ChoicePanelControls controls, std::string tag)
    : seasons_(seasons), c_(controls), tag_(std::move(tag)) {}

// Unbinds only what the batch still holds from this panel. If another dialog has bound its own
// display since, the pointers differ and that binding stays.
ChoicePanel::~ChoicePanel() {
    if (progress_ && seasons_.Batch().progress == progress_) seasons_.BigLoopProgress(nullptr);
    if (label_ && seasons_.Batch().statusLabel == label_) seasons_.BigLoopStatusLabel(nullptr);
    if (bar_ && seasons_.Batch().progressBar == bar_) seasons_.BigLoopProgressBar(nullptr);
}

void ChoicePanel::Report(std::string_view procedure) { ErrorReport(tag_ + ":" + std::string(procedure)); }

// Filling the controls can raise the same events as a user's click, so settingUp is held and the
// handlers return early. Holding restores the flag even when the load throws; the failure is
// reported here and does not reach the caller.
void ChoicePanel::Load() {
    Holding hold(settingUp);
    try {
        seasons_.LoadSeasonSitesFarmsGroupsCropsCombos(WhichSeason(), c_.currentSeason, *c_.seasons, *c_.sites,
                                                       *c_.farms, *c_.groups, *c_.crops);
    } catch (...) {
        Report("Load");
    }
}

std::int16_t ChoicePanel::WhichSeason() const { return Option_Value(*c_.whichSeason); }
std::int16_t ChoicePanel::WhichSite() const { return Option_Value(*c_.whichSite); }
// -1 stands for a dialog without a column choice. It never equals 0, so such a dialog does not
// count as having "Current" chosen.
std::int16_t ChoicePanel::WhichColumn() const { return c_.whichColumn ? Option_Value(*c_.whichColumn) : -1; }
void ChoicePanel::SetWhichSeason(std::int16_t which) { Set_Option(*c_.whichSeason, Variant(static_cast<int>(which))); }
void ChoicePanel::SetWhichSite(std::int16_t which) { Set_Option(*c_.whichSite, Variant(static_cast<int>(which))); }

long ChoicePanel::BatchID() { return seasons_.BigLoopID(WhichSite(), *c_.farms, *c_.groups, *c_.crops); }

void ChoicePanel::SeasonItemCheck(int item) {
    if (settingUp) return;
    try {
        seasons_.DoSeasonSelected(c_.seasons->ItemData(item), c_.seasons->Selected(item));
    } catch (...) {
        Report("Seasons_ItemCheck");
    }
}

void ChoicePanel::NodeClick(int node) {
    // A click makes a site current only under the season choice "Current"; under the others it
    // moves nothing.
    if (settingUp || WhichSeason() != SeasonCurrent) return;
    // Every open window follows, so a "Current" run and the readings window
    // name the same site; readings typed on the old one are settled first.
    if (NodeClickAndSynchronise(seasons_.Sites(), *c_.sites, node, tag_) && siteChanged) siteChanged();
}

void ChoicePanel::NodeCheck(int node) {
    if (settingUp) return;
    // The terva:: prefix reaches the free function, which this member's name hides.
    terva::NodeCheck(seasons_.Sites(), *c_.sites, node);
}

// Picking in a combo also selects the matching site option, so picking a farm passes 4, SitesFarm.
// SiteOptionClick then applies the rules for the season and column choices.
void ChoicePanel::ComboClick(int which) {
    if (settingUp) return;
    SetWhichSite(static_cast<std::int16_t>(which));
    SiteOptionClick();
}

void ChoicePanel::DeselectAll() {
    Holding hold(settingUp);
    DeSelectAllSitesConfirm(seasons_.Sites(), *c_.sites);
}

void ChoicePanel::EditFarmGroupCrop(int which) {
    // Tells the dialog's next Activate that the user comes back from an editor; the delete dialog
    // then keeps its loaded choices instead of taking the current column again.
    backFromOtherForm = true;
    Holding hold(settingUp);
    seasons_.EditFarmsGroupsCrops(WhichSeason(), which, *c_.farms, *c_.groups, *c_.crops);
}

void ChoicePanel::SeasonOptionClick() {
    if (settingUp) return;
    // Held so that the option changes below do not run SiteOptionClick, which could turn the
    // season choice back.
    Holding hold(settingUp);
    try {
        const std::int16_t which = WhichSeason();
        seasons_.LoadFarmsGroupsCropsCombos(which, *c_.farms, *c_.groups, *c_.crops);
        if (which != SeasonCurrent) {
            // Another season's "current site" means nothing.
            if (WhichSite() == SiteCurrent) SetWhichSite(SitesAll);
            if (c_.whichColumn && WhichColumn() == 0) SetWhichSite(SitesSelect);
        }
    } catch (...) {
        Report("WhichSeason");
    }
}

// Ties the other groups to the site choice. The current site implies the current season, and any
// other site choice moves a "Current" column to option 1, since a current column belongs to one
// site.
void ChoicePanel::SiteOptionClick() {
    if (settingUp) return;
    try {
        if (WhichSite() == SiteCurrent) {
            Holding hold(settingUp);
            SetWhichSeason(SeasonCurrent);
        } else if (c_.whichColumn && WhichColumn() == 0) {
            Set_Option(*c_.whichColumn, Variant(1));
            // Called with settingUp off, because the dialogs' handlers return at once while it is
            // on.
            if (columnChanged) columnChanged();
        }
    } catch (...) {
        Report("WhichSite");
    }
}

void ChoicePanel::ColumnCurrentChosen() {
    Holding hold(settingUp);
    SetWhichSite(SiteCurrent);
    SetWhichSeason(SeasonCurrent);
}

// ------------------------------------------------------------------------ runs

void ChoicePanel::BindProgress(CProgress* progress) {
    // Remembered so that the destructor can tell this panel's display from another's.
    progress_ = progress;
    seasons_.BigLoopProgress(progress);
}

void ChoicePanel::BindStatus(ITextControl* label, IProgressBar* bar) {
    label_ = label;
    bar_ = bar;
    seasons_.BigLoopStatusLabel(label);
    seasons_.BigLoopProgressBar(bar);
}

void ChoicePanel::Stop() {
    if (processing_) seasons_.BLUserCancel();
}

bool ChoicePanel::QueryClose() {
    if (!processing_) return true;
    Stop();
    // The request is refused, not postponed: nothing here closes the dialog later, so the user has
    // to ask again once the run has ended.
    return false;
}

// Opens the batch, asks the user, runs the command's work at each site and puts everything back.
// Because the walk lets events through, a second press can arrive while the first call is still on
// the stack; processing_ then turns it into a stop request instead of a nested run.
void ChoicePanel::Run(const PanelCommand& command) {
    if (processing_) {
        Stop();
        return;
    }
    // From the batch's set-up on: its walk lets events through.
    const RunHold hold(this, "Columns", [this] { seasons_.BLUserCancel(); });
    if (!hold) return;
    // Tells the code after the catch whether a batch is open, so that an exception thrown before
    // BigLoopCreate succeeded ends nothing.
    bool created = false;
    try {
        const std::int16_t whichSeason = WhichSeason();
        const std::int16_t whichSite = WhichSite();
        const long id = BatchID();
        // The batch is created before the question because BigLoopMessage supplies the question's
        // closing lines.
        if (!seasons_.BigLoopCreate(whichSeason, whichSite, id, false)) return;
        created = true;
        const std::string text = command.description + "\r\n" + seasons_.BigLoopMessage();
        ProcedureTraceL(3, tag_, TraceDetail1, "Confirm:" + text);
        const bool yes = command.areYouSure ? AskAreYouSure(text) : AskYesNo(text);
        if (!yes) {
            // The iterator moved the register to its first item: back to
            // where the user stood.
            seasons_.BigLoopEnd();
            created = false;
            return;
        }
        // Set before the callback, since the dialogs redraw their buttons and captions from
        // Processing().
        processing_ = true;
        if (command.setProcessing) command.setProcessing(true);
        CMousePointer pointer;
        pointer.MousePointer(11);
        // BigLoopCreate already stands on the first item, so the work comes before the first move.
        // With three sites the work runs three times and the third move returns false. Work that
        // returns false leaves without moving on.
        do {
            if (command.site && !command.site()) break;
        } while (seasons_.BigLoopMoveNext());
    } catch (...) {
        Report("Command");
    }
    // Placed after the catch so that a run that failed also closes its batch. It comes before the
    // callbacks below, which look at the current site again.
    if (created) seasons_.BigLoopEnd();
    if (processing_ && ReadingsWindowLinkOf().reConfigure) ReadingsWindowLinkOf().reConfigure();
    if (processing_) {
        // Cleared before the callback so that the dialog redraws as idle.
        processing_ = false;
        if (command.setProcessing) command.setProcessing(false);
    }
}

}  // namespace terva
