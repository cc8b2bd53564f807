/*
 * Keeps three things in step: the selected row of a season list, the register's current season and
 * the season stored in the settings. A click moves the register, tells the other windows and then
 * stores the choice; moves made elsewhere arrive through Synchronise, where a navigation code
 * decides how much of the list is redone. While code itself fills or moves the list, settingUp_ is
 * raised so that the click handler ignores the events this causes. Until Load or Activate sets
 * loaded_, Synchronise and the list refreshers do nothing. Effects outside the list leave through
 * the View callbacks, which may be empty.
 */
#include "windows/seasons_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"
#include "windows/navigate.h"
#include "windows/window_keys.h"

namespace terva {

namespace {

constexpr std::int32_t kNoSeasonsStatus = 4035;

constexpr int kMargin = 120;
constexpr int kButtonColumnAt = 4500;

// The words of the boxes for a choice made during another window's run.
constexpr std::int32_t kEditSeasonCaption = 4003;
constexpr std::int32_t kSeasonStaysDuringRunText = 4007;
constexpr std::int32_t kEditNothingDuringRunText = 4008;

// Raises a flag for one scope and then restores its earlier value, not plain false, so a guard
// ending inside another leaves the flag raised for the outer one. Early returns and exceptions
// restore it too.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Guard() { flag_ = old_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Without an all-seasons file named there is nothing to open or to tell.
bool RefreshRegister() { return !Seasons().DatabaseName().empty() && Seasons().RefreshSeasons(); }

}  // namespace

SeasonsLayout LayOutSeasons(int scaleWidth, int scaleHeight, int w, int h, int statusHeight) {
    SeasonsLayout l;
    const int m = kMargin;
    // The button column keeps to the right edge until the window is wide enough, then stops at
    // kButtonColumnAt. With buttons 1200 wide, a width of 5490 gives min(4170, 4500) = 4170 and a
    // list 3930 wide; a width of 8000 gives 4500.
    const int x = std::min(scaleWidth - w - m, kButtonColumnAt);
    // The list ends exactly where the status strip starts: with height 4000 and a strip of 300 it
    // runs from 120 to 3580, the strip's top. The max calls keep a very small window from giving
    // negative sizes.
    l.list = {m, m, std::max(0, x - 2 * m), std::max(0, scaleHeight - 2 * m - statusHeight)};
    l.status = {m, scaleHeight - statusHeight - m, l.list.width, statusHeight};
    l.buttons[0] = {x, m, w, h};
    l.buttons[1] = {x, m + h + m, w, h};
    // An extra button height separates the first two buttons from the next two. With h = 400 the
    // tops are 120, 640, 1560 and 2080.
    l.buttons[2] = {x, l.buttons[1].top + 2 * h + m, w, h};
    l.buttons[3] = {x, l.buttons[2].top + h + m, w, h};
    // Placed from the bottom edge, so it alone among the buttons moves with the window's height.
    l.buttons[4] = {x, scaleHeight - m - h, w, h};
    l.diagnosticLeft = x + w + 3 * m;
    return l;
}

// The list is held by reference and must outlive this object. Without a source the navigator falls
// back on its own default.
SeasonsWindowLogic::SeasonsWindowLogic(IListControl& list, View view, INavigationSource* source)
    : list_(list),
      view_(std::move(view)),
      navigate_(source ? std::make_unique<CNavigate>(*source) : std::make_unique<CNavigate>()) {}

// Defined here because the header only declares CNavigate, and unique_ptr needs the whole type to
// delete it.
SeasonsWindowLogic::~SeasonsWindowLogic() = default;

void SeasonsWindowLogic::Trace(const std::string& text, int section) {
    if (loaded_) ProcedureTraceL(section, "FSeasons", TraceLog, text);
}

long StoredCurrentSeason() {
    const Variant stored = GetLocalSetting(keys::SeasonsCurrentSeason, Variant(SystemOptions().PostSeason()));
    return std::lround(NumberOrZero(stored));
}

long SeasonsWindowLogic::StoredSeason() const { return StoredCurrentSeason(); }

// Stores the register's season, not the list's selection, so it must run after the register has
// moved.
void SeasonsWindowLogic::WriteCurrentSeason() {
    SaveLocalSetting(keys::SeasonsCurrentSeason, Variant(Seasons().RID()));
}

void SeasonsWindowLogic::Caption() {
    if (view_.setCaption) view_.setCaption(AppFullPath(Seasons().DatabaseName()));
}

void SeasonsWindowLogic::Load() {
    Guarded("FSeasons:Load", [&] {
        TraceEvent("FSEASONS", "Load()");
        // Set before the work starts, since Trace writes nothing while loaded_ is false.
        loaded_ = true;
        navigate_->Configure(kName);
        // Read before the refresh, so the season in force on entry is the one looked up
        // afterwards.
        const long current = Seasons().RID();
        if (RefreshRegister()) {
            // A season made current while the window was closed (Seasons >
            // New, a posting window's box) stays current: the one stored at
            // its last showing was taken back, unseen by the other windows.
            if (current > 0 && Seasons().FindRID(current)) WriteCurrentSeason();
            // If the lookup above succeeded, this reads back the season just written: with 7
            // current and 3 stored, 3 is overwritten and 7 opens. With no current season, the
            // stored 3 is used.
            const long id = StoredSeason();
            if (!Seasons().FindRID(id)) Trace("FindRID fail:" + std::to_string(id));
        }
        ReLoadListBoxAndSetToPostSeason();
        TraceEvent("FSEASONS", "/Load()");
    });
}

void SeasonsWindowLogic::Activate() {
    Guarded("FSeasons:Activate", [&] {
        TraceEvent("FSEASONS", "Activate()");
        if (!Synchronise("ACTIVATE")) Trace("Synchronise fail");
        if (view_.configureAllMenus) view_.configureAllMenus();
        loaded_ = true;
        TraceEvent("FSEASONS", "/Activate()");
    });
}

bool SeasonsWindowLogic::Synchronise(const std::string& caller) {
    // A window that is not loaded has nothing to bring up to date, which counts as success.
    if (!loaded_) return true;
    return Guarded(
        "FSeasons:Synchronise:SeasonID=" + std::to_string(Seasons().RememberedSeason()) + " :caller=" + caller, false,
        [&] {
            if (!RefreshRegister()) return false;
            // A move made in another window becomes the stored season too, so the next Load and a
            // click refused during a run return to it.
            WriteCurrentSeason();
            ConfigureNavigation(caller);
            return true;
        });
}

int SeasonsWindowLogic::ConfigureNavigation(const std::string& caller) {
    return Guarded("FSeasons:ConfigureNavigation", 10, [&] {
        const int code = navigate_->Calculate();
        Trace("ConfigureNavigation:" + caller + ":" + std::to_string(code), TraceSynchronise);
        {
            Guard guard(settingUp_);
            // Codes up to 1 refill the list and select the season, 2 only selects, and higher
            // codes leave the list alone. The refill comes first because the row must exist before
            // it can be selected.
            if (code <= 1) Seasons().LoadSeasonNames(list_, true);
            if (code <= 2) SetValue(list_, Variant(Seasons().RID()));
        }
        Caption();
        return code;
    });
}

void SeasonsWindowLogic::ReLoadListBoxAndSetToPostSeason() {
    Guarded("FSeasons:ReLoadListBoxAndSetToPostSeason", [&] {
        if (!RefreshRegister()) return;
        {
            Guard guard(settingUp_);
            Seasons().LoadSeasonNames(list_, false);
            const long id = StoredSeason();
            // Three outcomes: the stored season is found and selected, the list is empty and the
            // status says so, or the first row is used. With 9 stored and only 3 and 5 listed in
            // that order, 3 becomes current; the setting itself is not rewritten here.
            if (Seasons().FindRidAndSynchronise(id, kName)) {
                SetValue(list_, Variant(Seasons().RID()));
            } else if (list_.ListCount() == 0) {
                if (view_.status) view_.status(GetLanguageText(kNoSeasonsStatus));
            } else {
                // The stored season is gone: the first one takes its place.
                list_.SetListIndex(0);
                if (Seasons().FindRidAndSynchronise(list_.ItemData(0), kName))
                    SetValue(list_, Variant(Seasons().RID()));
            }
        }
        Caption();
    });
}

void SeasonsWindowLogic::RefreshListBox() {
    if (!loaded_) return;
    Guarded("FSeasons:RefreshListBox", [&] {
        Guard guard(settingUp_);
        Seasons().LoadSeasonNames(list_, true);
    });
}

// Moves only the list's selection, to match the register. SeasonClicked also uses it to undo a
// click whose move was refused.
void SeasonsWindowLogic::SynchroniseCurrentRecord() {
    if (!loaded_) return;
    Guard guard(settingUp_);
    SetValue(list_, Variant(Seasons().RID()));
}

void SeasonsWindowLogic::SeasonClicked() {
    const long id = list_.ListIndex() < 0 ? -1 : list_.ItemData(list_.ListIndex());
    if (settingUp_) return;
    Guarded("FSeasons:Seasons_Click", [&] {
        // The register's season is another window's run's meanwhile: the
        // list goes back to the season the user chose last.
        if (RunHold::Busy()) {
            {
                // The inner braces end the guard before the message box opens, so the flag is not
                // left raised while the box waits.
                Guard guard(settingUp_);
                SetValue(list_, Variant(StoredSeason()));
            }
            MyMsgBox(GetLanguageText(kSeasonStaysDuringRunText), vbInformation);
            return;
        }
        if (!Seasons().FindRidAndSynchronise(id, kName)) {
            // The list stays on the season still current.
            SynchroniseCurrentRecord();
            return;
        }
        // Stored only after the move succeeded, so a refused click leaves the setting as it was.
        WriteCurrentSeason();
        // The list's tracker takes the season it now shows: the other windows
        // were told and this one was not, so a later move back elsewhere
        // would otherwise look like no change and leave the list here.
        navigate_->Calculate();
        if (view_.configureAllMenus) view_.configureAllMenus();
    });
}

// Moves the register alone, without telling other windows or storing the season. During a run it
// returns without a message, unlike a single click.
void SeasonsWindowLogic::SeasonDoubleClicked() {
    if (list_.ListIndex() < 0 || RunHold::Busy()) return;
    Guarded("FSeasons:Seasons_DblClick", [&] { Seasons().FindRID(list_.ItemData(list_.ListIndex())); });
}

void SeasonsWindowLogic::Command(int index) {
    Guarded("FSeasons:Command", [&] {
        Trace("Command:" + std::to_string(index), TraceSynchronise);
        // Edit's commands delete, copy and check the seasons a run walks.
        if (index == 13 && RunHold::Busy()) {
            // The box names the button as its caption reads.
            std::string caption;
            // In a Windows caption '&' marks the access key, but in a quoted name it would be
            // plain clutter: "&Edit" becomes "Edit".
            for (char c : GetLanguageText(kEditSeasonCaption))
                if (c != '&') caption += c;
            MyMsgBox("\"" + caption + "\" " + GetLanguageText(kEditNothingDuringRunText), vbInformation);
            return;
        }
        if (!RefreshRegister()) return;
        // Calling an empty std::function throws, so a task nobody supplied is skipped instead.
        const auto run = [](const std::function<void()>& f) {
            if (f) f();
        };
        switch (index) {
            case 16: run(view_.uploadAndPost); break;
            case 12: run(view_.showSites); break;
            case 13:
                run(view_.editSeason);
                {
                    // Editing can delete or copy seasons, so the names are read again afterwards.
                    // The guard covers only this refill, not the task before it.
                    Guard guard(settingUp_);
                    Seasons().LoadSeasonNames(list_, true);
                }
                break;
            case 10: run(view_.help); break;
            case 0: run(view_.exitProgram); break;
            case 5: run(view_.checkMonitors); break;
            case 4: run(view_.checkResources); break;
            default: break;
        }
    });
}

void SeasonsWindowLogic::Heartbeat() {
    Guarded("FSeasons:Timer", [&] {
        // In VB formats nn stands for minutes, while mm can mean the month. The main window's
        // caption takes the time only while it is minimised.
        const std::string now = Format(Now(), "d mmm yyyy hh:nn");
        if (view_.status) view_.status(now);
        if (view_.mainMinimised && view_.mainMinimised() && view_.setMainCaption) view_.setMainCaption(now);
    });
}

}  // namespace terva
