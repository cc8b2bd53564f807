#pragma once
// What the comments window asks of the rest of the program: the season
// register and its current site, the readings store of that site, the site
// bar of the window, the sites window's row redraw and a few options. The
// program's answers are ProgramComments(); tests give their own.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace terva {

class IListControl;
struct SettingKey;

class ICommentsProgram {
public:
    virtual ~ICommentsProgram() = default;

    // --- The season register
    virtual long SeasonRID() = 0;
    virtual long SiteRID() = 0;
    virtual bool RefreshSites() = 0;
    // The current site's readings store, reloaded when stale.
    virtual bool RefreshReadings() = 0;
    virtual void SaveCurrentSeasonSite() = 0;
    virtual bool RestoreCurrentSeasonSite() = 0;
    // Makes the season and site current; says itself when it cannot.
    virtual bool FindYS(long season, long site) = 0;
    // Makes the site current everywhere: stored as the season's current
    // site, the other windows synchronised (all but the caller's), menus.
    virtual bool FindRidAndSynchronise(long site, const std::string& caller) = 0;
    virtual bool SynchroniseAllForms(const std::string& caller) = 0;

    // --- The current site
    // Trimmed; Null reads as empty.
    virtual std::string SiteField(std::string_view name) = 0;
    virtual bool SaveSiteField(std::string_view name, const std::string& value) = 0;
    // Farm name + "-" + site name.
    virtual std::string SiteFullName() = 0;
    // Site name + " (" + farm name + ") [" + site ID + "]".
    virtual std::string SiteNameAndFarm() = 0;
    virtual void CopyCommentToReadings() = 0;
    virtual bool RemoveFromToDoGroup(long site) = 0;
    // Says itself when the farm has no address.
    virtual bool SendEmail(const std::string& text) = 0;
    // The same to the farm's mobile, which it says when missing.
    virtual bool SendSMS(const std::string& text) = 0;

    // --- The readings store of the current site
    virtual void LoadNames(IListControl& combo, std::string_view caller) = 0;
    // 0 when the store has no user's current reading.
    virtual long UserProfileID() = 0;
    virtual bool FindID(long id) = 0;
    virtual void SetUserCurrentProfile() = 0;
    // COMMENT3 of the reading, untrimmed; Null reads as empty.
    virtual std::string ReadingComment(long id) = 0;
    virtual bool SaveReadingComment(long id, const std::string& text) = 0;
    virtual bool CheckComments(int show) = 0;

    // --- Elsewhere
    // The sites window redraws a site's row when it is open.
    virtual void PrintCurrentRecord(long site) = 0;
    virtual std::string SharedSetting(const SettingKey& key) = 0;
    virtual std::string StandardCommentsPath() = 0;
    // %name% placeholders replaced by the formula variables (scope 17).
    virtual std::string Expand(const std::string& text) = 0;
    // Opens the file in the text editor of the system options.
    virtual void ShellEdit(const std::string& path) = 0;
};

// The site bar of the window: its chooser and four buttons, the way the
// main window's navigation logic drives them. The window makes it.
class ICommentsSiteBar {
public:
    virtual ~ICommentsSiteBar() = default;
    // Works out what changed since the last load and refreshes the chooser.
    virtual bool Load() = 0;
    // 1 file, 2 season or its sites filter or order, 3 site, 4 reading, 10 none.
    virtual int Changed() const = 0;
    // 1 first, 2 previous, 3 next, 4 last site.
    virtual bool Navigate(int code) = 0;
    // The chosen site's ID; 0 for none.
    virtual long Value() = 0;
    // After a pick: a heading moves on to the next site; false without sites.
    virtual bool Click() = 0;
    virtual bool ButtonEnabled(int index) = 0;
    // Index 0 is the chooser's own.
    virtual std::string ToolTipText(int index) = 0;
    // The chooser back on the current site after a move that did not happen.
    virtual void SelectCurrentSite() {}
    // The chooser on the given site, which need not be the current one.
    virtual void SelectSite(long /*siteID*/) {}
};

// The program's answers, over the season register and its readings store.
ICommentsProgram& ProgramComments();

}  // namespace terva
