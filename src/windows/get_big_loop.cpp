/*
 * Drives the dialog in which a loop over seasons and sites is chosen, from filling its controls to
 * asking the source to build the loop. Activate must run at the start of each showing: it merges
 * what the caller asked for with the saved settings and fills the lists. The click handlers then
 * keep the season and site choices compatible, and Cmd_Doit_Click saves them, builds the loop and
 * sets ok_. Handlers share busy_, which makes them ignore events that arrive while code is
 * changing the controls.
 */
#include "windows/get_big_loop.h"

#include <string>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "base/vb/variant.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/settings/settings.h"
#include "windows/window_keys.h"

namespace terva {

namespace {

// A number as the old settings held it: a blank where a minus would go.
std::string SignedText(long number) { return number < 0 ? std::to_string(number) : " " + std::to_string(number); }

// Clears busy however the handler ends.
class BusyScope {
public:
    // The destructor sets false rather than the earlier value, so an inner scope would end the
    // outer one's protection early. The click handlers test busy_ before they open a scope.
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

}  // namespace

GetBigLoopLogic::GetBigLoopLogic(const GetBigLoopControls& controls, IBigLoopSource& source)
    : c_(controls), source_(source) {}

// Returns the button's own index, not its position. With no button set the result is 0, the same
// as BigLoopAllSeasons or BigLoopAllSites.
int GetBigLoopLogic::Chosen(IOptionGroup& group) const {
    for (int i = 0; i < group.Count(); ++i)
        if (group.Value(i)) return group.Index(i);
    return 0;
}

void GetBigLoopLogic::Choose(IOptionGroup& group, int index) {
    for (int i = 0; i < group.Count(); ++i)
        if (group.Index(i) == index) group.SetValue(i, true);
}

// Only the button and the request change here; WhichSeason() keeps its old answer until a season
// click or a Copy.
void GetBigLoopLogic::SetWhichSeason(int choice) {
    Guarded("FGetBigLoop:WhichSeason", [&] {
        Choose(c_.whichSeason, choice);
        askedSeason_ = choice;
    });
}

void GetBigLoopLogic::SetWhichSite(int choice) {
    Guarded("FGetBigLoop:WhichSite", [&] {
        Choose(c_.whichSite, choice);
        askedSite_ = choice;
    });
}

// Numbers outside the three list choices also end at crops, so callers check the range first.
IListControl& GetBigLoopLogic::ListOf(int siteChoice) const {
    switch (siteChoice) {
        case BigLoopGroup: return c_.groups;
        case BigLoopFarm: return c_.farms;
        default: return c_.crops;
    }
}

void GetBigLoopLogic::Activate() {
    Guarded("FGetBigLoop:Activate", [&] {
        BusyScope busy(busy_);
        c_.status.SetText("");
        // The choice the caller set for this showing stands over the saved
        // one: a crop's copy to its sites offered every site of the season.
        const int season = askedSeason_.value_or(static_cast<int>(GetLocalSettingNumber(keys::GetBigLoopWhichSeason)));
        Choose(c_.whichSeason, season);
        // The season is read back from the buttons, because a saved number that matches no button
        // leaves the group unchanged. Loading comes before the ids are set below, which need
        // filled lists to select from.
        source_.LoadAll(Chosen(c_.whichSeason), c_);
        const int site = askedSite_.value_or(static_cast<int>(GetLocalSettingNumber(keys::GetBigLoopWhichSite)));
        Choose(c_.whichSite, site);
        const std::pair<IListControl*, const SettingKey*> lists[] = {{&c_.groups, &keys::GetBigLoopGroup},
                                                                     {&c_.farms, &keys::GetBigLoopFarm},
                                                                     {&c_.crops, &keys::GetBigLoopCrop}};
        for (const auto& [list, key] : lists) {
            const double id = GetLocalSettingNumber(*key);
            SetValue(*list, Variant(static_cast<long>(id)));
        }
        // Runs after the saved ids so that the caller's id wins, and only in its own list: site 4
        // with id 12 selects farm 12, while groups and crops keep their saved entries.
        if (askedID_ && site >= BigLoopGroup && site <= BigLoopCrop) SetValue(ListOf(site), Variant(bigLoopID_));
        // Requests serve one showing; the next falls back to the saved settings unless the caller
        // asks again.
        askedSeason_.reset();
        askedSite_.reset();
        askedID_ = false;
        ok_ = false;
    });
}

void GetBigLoopLogic::Opt_WhichSeason_Click() {
    if (busy_) return;
    Guarded("FGetBigLoop:Opt_WhichSeason", [&] {
        BusyScope busy(busy_);
        whichSeason_ = Chosen(c_.whichSeason);
        source_.LoadFarmsGroupsCrops(whichSeason_, c_);
        // The current site goes only with the current season: picking all seasons (0) while site 2
        // is set moves the site to 0. Opt_WhichSite_Click keeps the same rule from the other side.
        if (whichSeason_ != BigLoopCurrentSeason && Chosen(c_.whichSite) == BigLoopCurrentSite)
            Choose(c_.whichSite, BigLoopAllSites);
    });
}

void GetBigLoopLogic::Opt_WhichSite_Click() {
    if (busy_) return;
    Guarded("FGetBigLoop:Opt_WhichSite", [&] {
        BusyScope busy(busy_);
        whichSite_ = Chosen(c_.whichSite);
        if (whichSite_ == BigLoopCurrentSite) Choose(c_.whichSeason, BigLoopCurrentSeason);
    });
}

void GetBigLoopLogic::Cmb_Click(int siteChoice) {
    if (busy_) return;
    Guarded("FGetBigLoop:Cmb_Click", [&] { Choose(c_.whichSite, siteChoice); });
}

void GetBigLoopLogic::Lst_Seasons_ItemCheck(int index) {
    if (busy_) return;
    Guarded("FGetBigLoop:Lst_Seasons",
            [&] { source_.SeasonTicked(c_.seasons.ItemData(index), c_.seasons.Selected(index)); });
}

void GetBigLoopLogic::Tv_Sites_NodeCheck(int node) {
    if (busy_) return;
    source_.SiteNodeCheck(c_.sites, node);
}

void GetBigLoopLogic::Tv_Sites_NodeClick(int node) {
    if (busy_ || Chosen(c_.whichSeason) != BigLoopCurrentSeason) return;
    source_.SiteNodeClick(c_.sites, node);
}

void GetBigLoopLogic::Cmd_DeselectAll_Click() {
    if (busy_) return;
    BusyScope busy(busy_);
    source_.DeselectAll(c_.sites);
}

void GetBigLoopLogic::ControlsSave() {
    Guarded("FGetBigLoop:ControlsSave", [&] {
        SaveLocalSetting(keys::GetBigLoopWhichSeason, Variant(std::to_string(Chosen(c_.whichSeason))));
        SaveLocalSetting(keys::GetBigLoopWhichSite, Variant(std::to_string(Chosen(c_.whichSite))));
        // Ids carry the sign column, so 12 is stored as " 12" and -1 as "-1"; the two choices
        // above are stored without it.
        SaveLocalSetting(keys::GetBigLoopGroup, Variant(SignedText(Get_Value(c_.groups))));
        SaveLocalSetting(keys::GetBigLoopFarm, Variant(SignedText(Get_Value(c_.farms))));
        SaveLocalSetting(keys::GetBigLoopCrop, Variant(SignedText(Get_Value(c_.crops))));
    });
}

void GetBigLoopLogic::Cmd_Doit_Click(int index) {
    if (busy_) return;
    Guarded("FGetBigLoop:Command", [&] {
        if (index != 0) {
            ok_ = false;
            if (hide) hide();
            return;
        }
        ControlsSave();
        // Read again from the buttons, since a handler that moves the other group's button does
        // not update that group's field.
        whichSeason_ = Chosen(c_.whichSeason);
        whichSite_ = Chosen(c_.whichSite);
        // For choices 0 to 2 no list applies, and bigLoopID_ goes to the source with whatever
        // value it already had.
        if (whichSite_ >= BigLoopGroup) bigLoopID_ = Get_Value(ListOf(whichSite_));
        if (!source_.BigLoopCreate(whichSeason_, whichSite_, bigLoopID_)) {
            // The user is told why nothing happened rather than left guessing;
            // after a Cancel to the save question they know.
            c_.status.SetText(source_.ReadingsKept() ? "" : "No site matches this choice");
            return;
        }
        // Set before hiding, so that OK() is already true for code that runs once the dialog is
        // gone.
        ok_ = true;
        if (hide) hide();
    });
}

void GetBigLoopLogic::QueryUnload() {
    ok_ = false;
    ControlsSave();
}

}  // namespace terva
