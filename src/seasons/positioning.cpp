// Moving the register and its sites to a given season and site, the four
// associated-site slots, and the saved positions that work on other seasons
// restores.
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/text_helpers.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "db/data_hooks.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kPositionNotFoundText = 25021;

// Reads the number at the start of the text and rounds halves to even: "12.5" gives 12 and "13.5"
// gives 14. Text without a leading number gives 0, which the callers refuse as an ID.
long LeadingWholeNumber(std::string_view text) { return static_cast<long>(RoundHalfEven(Val(text))); }

}  // namespace

// A negative colour stands for the standard background. For an empty text the colour is ignored.
void SetLabelStatus(ITextControl& label, std::string_view text, std::int32_t colour) {
    label.SetText(text);
    // An empty status shows as the plain face of the window.
    if (text.empty()) {
        label.SetBackColor(RGB(240, 240, 240));
    } else {
        label.SetBackColor(colour >= 0 ? colour : StandardBackColour);
    }
}

// The order of the tests matters: the season is made current before the sites are refreshed,
// because the sites are those of the current season. When the site is then missing, the register
// has already moved to the season. A message of 0 keeps a failed search silent.
bool CSeasons::FindYS(long seasonID, long siteID, int message) {
    bool found = false;
    try {
        if (seasonID > 0 && RefreshSeasons() && FindRID(seasonID) && siteID > 0 && RefreshSites() &&
            sites_->FindRID(siteID, true)) {
            // Set before the readings are loaded: the result tells only that the position was
            // found, not that its readings are in the store.
            found = true;
            if (loadReadings_) sites_->Readings().RefreshReadings(0);
        }
    } catch (...) {
        ErrorReport("FindYS:SeasonID=" + std::to_string(seasonID) + ":SiteID=" + std::to_string(siteID));
        return found;
    }
    if (!found && message != 0) {
        MyMsgBox(GetLanguageText(kPositionNotFoundText) + " Season= " + std::to_string(seasonID) +
                 " Site=" + std::to_string(siteID));
    }
    return found;
}

bool CSeasons::ReturnToSeasonSite(long seasonID, long siteID, bool readings, bool justProbes) {
    if (seasonID <= 0 || siteID <= 0) return false;
    if (!FindYS(seasonID, siteID, 1)) return false;
    if (!readings) return true;
    ISiteReadings& store = sites_->Readings();
    // The store is shared: a run that loaded other sites' readings into it
    // leaves them there, and the windows of this site would show them.
    if (!store.HoldsCurrentSite() && !store.RefreshReadings(0)) return false;
    // A load, or a run's own walk over every column, leaves the walks of
    // the windows' store changed under them.
    store.SetJustProbes(justProbes);
    return true;
}

// "12:345" gives season 12 and site 345. "345" alone sets seasonID to 0 and siteID to 345 and
// returns false, as no season is looked up. A null or empty text leaves both arguments as they
// were.
bool CSeasons::FindYearSite(const Variant& text, long& seasonID, long& siteID) {
    try {
        if (IsNullOrEmpty(text)) return false;
        const std::string t = text.ToText();
        const auto colon = t.find(':');
        // A colon in first place has no season before it, so such a text is read as one without a
        // season.
        if (colon != std::string::npos && colon > 0) {
            seasonID = LeadingWholeNumber(std::string_view(t).substr(0, colon));
            siteID = LeadingWholeNumber(std::string_view(t).substr(colon + 1));
        } else {
            seasonID = 0;
            siteID = LeadingWholeNumber(t);
        }
        bool seasonFound = false;
        if (seasonID > 0) seasonFound = RefreshSeasons() && FindRID(seasonID);
        if (siteID <= 0 || !seasonFound) return false;
        // The sites must be those of the season just found, not the last one.
        if (!sites_->RefreshSites()) return false;
        return sites_->FindRID(siteID, true);
    } catch (...) {
        ErrorReport("FindYearSite");
        return false;
    }
}

bool CSeasons::FindRidAndSynchronise(long seasonID, std::string_view caller) {
    try {
        // Staying in the same season needs no saving and no refresh, so the user is not asked
        // anything.
        if (seasonID == currentSeason_) return true;
        // The readings typed in this season are settled before it is left;
        // a Cancel keeps them and the season.
        if (!sites_->Readings().SaveReadingsUnlessCancelled()) return false;
        if (!FindRID(seasonID)) return false;
        // The season has already changed here, so the answer is true even when its sites cannot be
        // refreshed; the windows are then not synchronised.
        if (!sites_->RefreshSites()) return true;
        sites_->SynchroniseAllForms(caller);
        return true;
    } catch (...) {
        ErrorReport("FindRIDAndSynchronise:" + std::to_string(seasonID) + ":caller=" + std::string(caller));
        return false;
    }
}

// True only when the season really changed. Asking for the current season, or for one not found,
// leaves the four lists alone, but the label is still written with the current season's name.
bool CSeasons::SetCurrentSeasonZ(long seasonID, int selector, ITextControl* label, IControl& sites, IListControl& farms,
                                 IListControl& groups, IListControl& crops) {
    bool result = false;
    try {
        if (seasonID != RID() && FindRID(seasonID)) {
            LoadNavigation(*sites_, sites, 1, true);
            LoadFarmNames(farms, selector);
            LoadGroupNames(groups, selector);
            LoadCropNames(crops, selector);
            if (windowHooks_.synchroniseCurrentRecord) windowHooks_.synchroniseCurrentRecord();
            result = true;
        }
        if (label != nullptr) SetLabelStatus(*label, RName(), -1);
    } catch (...) {
        ErrorReport("SetCurrentSeason");
    }
    return result;
}

// Each slot remembers the season and site it holds, so asking again for the same pair reloads
// nothing. The slot number indexes these arrays directly and must be in their range.
bool CSeasons::FindAssociatedYS(long seasonID, long siteID, int slot, bool message) {
    const long remembered = currentSeason_;
    bool result = false;
    try {
        // Both IDs are read before FindRID moves the register; the caption below compares the
        // requested pair with them.
        const long rid = RID();
        const long site = sites_->CurrentRID();
        if (CheckParentData() && seasonID > 0 && siteID > 0) {
            CSites& associated = AssociatedSite(slot);
            const auto index = static_cast<std::size_t>(slot);
            if (assocSeason_[index] == seasonID && assocSite_[index] == siteID) {
                result = true;
            } else {
                // The slot is marked empty before loading, so a load that fails halfway is not
                // taken for a held pair next time. Since only IDs above 0 get here, -1 never
                // matches.
                assocSeason_[index] = -1;
                assocSite_[index] = -1;
                if (FindRID(seasonID)) {
                    associated.SetParentSeasons(this);
                    // The slot's sites are limited to the one wanted before they are refreshed,
                    // instead of opening the whole season.
                    associated.SetWhere("SITE=" + std::to_string(siteID));
                    if (associated.RefreshSites() && associated.FindRID(siteID, true) &&
                        associated.Readings().RefreshReadings(0)) {
                        result = true;
                        assocSeason_[index] = seasonID;
                        assocSite_[index] = siteID;
                        std::string caption;
                        // The caption names only what differs from the current position. From
                        // season 4, site 10: season 4, site 12 shows the site's name; season 3,
                        // site 10 shows the season number; season 3, site 12 shows both. The
                        // season number is read while the register still stands on the slot's
                        // season.
                        if (seasonID == rid) {
                            caption = associated.GetFieldS("Name");
                        } else if (siteID == site) {
                            caption = GetFieldS("SEASONNUMBER");
                        } else {
                            caption = associated.GetFieldS("Name") + ":" + GetFieldS("SEASONNUMBER");
                        }
                        associated.Readings().SetSeasonSite(caption);
                    }
                }
            }
        }
    } catch (...) {
        ErrorReport("FindAssociatedYS");
        return result;
    }
    // The lookup moved the register to the slot's season; the season that was current before is
    // put back, whether or not the site was found.
    currentSeason_ = remembered;
    if (!result && message) {
        MyMsgBox(GetLanguageText(kPositionNotFoundText) + " SeasonID: " + std::to_string(seasonID) +
                 " SiteID: " + std::to_string(siteID));
    }
    return result;
}

// There is one place for the saved season, so a second save replaces the first. It is zeroed
// beforehand, so that a failed refresh leaves nothing to restore rather than an older season.
bool CSeasons::SaveCurrentSeason() {
    currentSeason1_ = 0;
    if (RefreshSeasons()) currentSeason1_ = RID();
    return currentSeason1_ > 0;
}

// False when nothing was saved, unlike RestoreCurrentSeasonSite, which returns true then. The
// refresh's own result is not used, as Open() and the count are tested straight after it.
bool CSeasons::RestoreCurrentSeason() {
    if (currentSeason1_ < 1) return false;
    RefreshSeasons();
    if (!Open() || count_ <= 0) return false;
    rs_->FindFirst("ID=" + std::to_string(currentSeason1_));
    return !rs_->NoMatch();
}

// Kept in fields apart from those of SaveCurrentSeason, so the two saves do not overwrite each
// other. The result speaks for the season only: the site stays 0 when the sites cannot be
// refreshed.
bool CSeasons::SaveCurrentSeasonSite() {
    currentSeason2_ = 0;
    currentSite2_ = 0;
    readingsLoaded2_ = false;
    if (RefreshSeasons()) currentSeason2_ = RID();
    if (sites_->RefreshSites()) {
        currentSite2_ = sites_->CurrentRID();
        readingsLoaded2_ = sites_->Readings().Loaded();
    }
    return currentSeason2_ > 0;
}

// Restores as much as was saved, season before site and site before readings, each step relying on
// the one before. With no site saved, reaching the season is enough, and readings are loaded again
// only if they were loaded at the save.
bool CSeasons::RestoreCurrentSeasonSite() {
    if (currentSeason2_ <= 0) return true;
    RefreshSeasons();
    if (!FindRID(currentSeason2_)) return false;
    if (currentSite2_ <= 0) return true;
    sites_->RefreshSites();
    if (!sites_->FindRID(currentSite2_, true)) return false;
    return readingsLoaded2_ ? sites_->Readings().RefreshReadings(0) : true;
}

}  // namespace terva
