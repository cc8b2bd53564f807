/*
 * Stands in for the three sides that the comments logic talks to: the season's data, the site bar
 * and the window. Tests fill the sites, set the flags that make calls fail, then read back the
 * logs of writes, messages sent and synchronisations. The bar holds a reference to the program and
 * compares its season, site and reading with those of its own last load, so it notices a move made
 * by the logic or by a test. The view stores what it is given and raises no events: a test sets a
 * value and then calls the logic's handler itself.
 */
#pragma once
// A season of sites with readings in memory, a site bar over it and the
// window's controls as plain values, for the comments window's logic.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editors/comments/comments_window.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/setting_key.h"
#include "support/fake_controls.h"

namespace terva::test {

// Readings stand in a site's vector from oldest to newest: MoveTo and SaveReadingComment take the
// last one as the newest.
struct FakeReading {
    long id = 0;
    std::string comment3;
};

struct FakeCommentSite {
    std::string name;
    std::string farm;
    std::map<std::string, std::string> fields;  // SITES.COMMENT, COMMENT2, HISTORY
    std::vector<FakeReading> readings;
};

class FakeCommentsProgram : public ICommentsProgram {
public:
    long SeasonRID() override { return season; }
    long SiteRID() override { return site; }
    bool RefreshSites() override { return refreshSites; }
    bool RefreshReadings() override {
        ++refreshes;
        return refreshReadings;
    }
    // There is one slot: a second save before the restore replaces the first.
    void SaveCurrentSeasonSite() override { saved = {season, site}; }
    bool RestoreCurrentSeasonSite() override {
        // Going through MoveTo makes the newest reading of the restored site the user's, whichever
        // one was chosen before the save.
        season = saved.first;
        MoveTo(saved.second);
        return true;
    }
    bool FindYS(long s, long id) override {
        // Logged before the checks, so a refused find shows in the list too.
        finds.push_back(id);
        if (s != season || !sites.count(id) || failFind) return false;
        MoveTo(id);
        return true;
    }
    bool FindRidAndSynchronise(long id, const std::string& caller) override {
        // Logs caller and number, as in "COMMENTS:14", while SynchroniseAllForms logs the caller
        // alone, so a test can tell which of the two was called.
        synchronised.push_back(caller + ":" + std::to_string(id));
        if (!sites.count(id)) return false;
        MoveTo(id);
        return true;
    }
    bool SynchroniseAllForms(const std::string& caller) override {
        synchronised.push_back(caller);
        return true;
    }

    // Blanks at both ends are cut off and a field of blanks reads as empty, so the single blank
    // saved for a cleared comment comes back as an empty text.
    std::string SiteField(std::string_view name) override {
        std::string v = Site().fields[std::string(name)];
        const auto a = v.find_first_not_of(' ');
        if (a == std::string::npos) return {};
        return v.substr(a, v.find_last_not_of(' ') - a + 1);
    }
    // The value is stored untrimmed and logged with the site current at that moment, as in
    // "12:COMMENT2=text", so a write to the wrong site shows. With failWrites set neither the
    // field nor the log changes.
    bool SaveSiteField(std::string_view name, const std::string& value) override {
        if (failWrites) return false;
        Site().fields[std::string(name)] = value;
        writes.push_back(std::to_string(site) + ":" + std::string(name) + "=" + value);
        return true;
    }
    std::string SiteFullName() override { return Site().farm + "-" + Site().name; }
    std::string SiteNameAndFarm() override {
        return Site().name + " (" + Site().farm + ") [" + std::to_string(site) + "]";
    }
    void CopyCommentToReadings() override {}
    bool RemoveFromToDoGroup(long id) override {
        toDo.erase(id);
        return true;
    }
    bool SendSMS(const std::string& text) override {
        texted.push_back(text);
        return sendOk;
    }
    bool SendEmail(const std::string& text) override {
        mailed.push_back(text);
        return sendOk;
    }

    void LoadNames(IListControl& combo, std::string_view) override {
        combo.Clear();
        // The heading takes row 0 with -99 as its data, so the first reading is row 1: readings
        // 101, 102 and 103 give four rows, with 103 at row 3.
        combo.SetItemData(combo.AddItem("{Seas/Site=" + std::to_string(season) + "/" + std::to_string(site) + "}"),
                          -99);
        for (const FakeReading& r : Site().readings) {
            combo.SetItemData(combo.AddItem("day {" + std::to_string(r.id) + "}"), r.id);
        }
        ++namesLoaded;
    }
    long UserProfileID() override { return userReading; }
    // Works in a pair with SetUserCurrentProfile, which makes the reading found here the user's. A
    // miss leaves the earlier find in place, so the result has to be checked before that call.
    bool FindID(long id) override {
        for (const FakeReading& r : Site().readings) {
            if (r.id == id) {
                found = id;
                return true;
            }
        }
        return false;
    }
    void SetUserCurrentProfile() override { userReading = found; }
    std::string ReadingComment(long id) override {
        for (const FakeReading& r : Site().readings) {
            if (r.id == id) return r.comment3;
        }
        return {};
    }
    // Fails for a site without readings, whatever the ID. The log holds the ID that was resolved,
    // not the one passed: with readings 101 to 103, a call with -99 is logged as COMMENT3[103].
    bool SaveReadingComment(long id, const std::string& text) override {
        if (failWrites) return false;
        // As the store: an ID of 0 or less is the newest reading.
        if (id <= 0 && !Site().readings.empty()) id = Site().readings.back().id;
        for (FakeReading& r : Site().readings) {
            if (r.id == id) {
                r.comment3 = text;
                writes.push_back(std::to_string(site) + ":COMMENT3[" + std::to_string(id) + "]=" + text);
                return true;
            }
        }
        return false;
    }
    bool CheckComments(int show) override {
        checks.push_back(show);
        return true;
    }
    void PrintCurrentRecord(long id) override { printed.push_back(id); }
    std::string SharedSetting(const SettingKey& setting) override {
        return setting.key == "SMTPServer" ? smtp : std::string();
    }
    std::string StandardCommentsPath() override { return commentsFile; }
    std::string Expand(const std::string& text) override {
        std::string out = text;
        // Names are taken in the map's sorted order, so a value that mentions a later name is
        // expanded in its turn. Text between percent signs that matches no name stays as it is.
        for (const auto& [name, value] : variables) {
            const std::string key = "%" + name + "%";
            for (auto at = out.find(key); at != std::string::npos; at = out.find(key))
                out.replace(at, key.size(), value);
        }
        return out;
    }
    void ShellEdit(const std::string& path) override {
        edited.push_back(path);
        // The callback runs before the call returns, so a test can change the file there as a
        // user's editor would.
        if (editor) editor(path);
    }

    // Indexing the map creates a blank site for a number that is not there, so a test may set a
    // site such as 7 without describing it. From then on the finds accept that number too.
    FakeCommentSite& Site() { return sites[site]; }
    // A site made current has its newest reading as the user's.
    void MoveTo(long id) {
        // Set first, because Site() on the next line looks up the current number.
        site = id;
        userReading = Site().readings.empty() ? 0 : Site().readings.back().id;
    }

    std::map<long, FakeCommentSite> sites;
    long season = 5;
    long site = 0;
    long userReading = 0;
    long found = 0;
    std::pair<long, long> saved;
    std::set<long> toDo;
    bool refreshSites = true;
    bool refreshReadings = true;
    bool failWrites = false;
    bool failFind = false;
    bool sendOk = true;
    int refreshes = 0;
    int namesLoaded = 0;
    std::string smtp;
    std::string commentsFile;
    std::map<std::string, std::string> variables;
    std::function<void(const std::string&)> editor;
    std::vector<long> finds;
    std::vector<long> printed;
    std::vector<int> checks;
    std::vector<std::string> synchronised;
    std::vector<std::string> writes;
    std::vector<std::string> mailed;
    std::vector<std::string> texted;
    std::vector<std::string> edited;
};

// Reports the widest change since its last load, as the bar does.
class FakeSiteBar : public ICommentsSiteBar {
public:
    explicit FakeSiteBar(FakeCommentsProgram& program) : program_(program) {}
    bool Load() override {
        const long season = program_.season, site = program_.site, reading = program_.userReading;
        // The widest change wins: 2 for a first load or another season, 3 for another site, 4 for
        // another reading, 10 for none. Going from 5/12/103 to 5/14/201 gives 3, although the
        // reading differs too. The comparison has to come before the remembered values are
        // replaced below.
        changed = !loaded || season != season_ ? 2 : site != site_ ? 3 : reading != reading_ ? 4 : 10;
        loaded = true;
        season_ = season;
        site_ = site;
        reading_ = reading;
        return true;
    }
    int Changed() const override { return changed; }
    bool Navigate(int code) override {
        navigations.push_back(code);
        return true;
    }
    long Value() override { return chosen; }
    bool Click() override { return chosen > 0; }
    bool ButtonEnabled(int index) override { return index != 1; }
    std::string ToolTipText(int index) override { return "bar " + std::to_string(index); }

    long chosen = 0;
    int changed = 10;
    bool loaded = false;
    std::vector<int> navigations;

private:
    FakeCommentsProgram& program_;
    long season_ = 0, site_ = 0, reading_ = 0;
};

class FakeCommentsView : public ICommentsView {
public:
    IListControl& Source() override { return source; }
    IListControl& Dates() override { return dates; }
    IListControl& Standard() override { return standard; }
    std::string EditorText() const override { return editor; }
    void SetEditorText(const std::string& text) override { editor = text; }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetStatus(const std::string& text, std::int32_t colour) override {
        // The whole sequence is kept because a later status replaces the one shown: "email sent"
        // gives way to the edit status within the same command.
        statuses.push_back(text);
        status = text;
        statusColour = colour;
    }
    void ShowEditStatus(const EditStatusLook& l) override { look = l; }
    void SetEnabled(std::string_view control, int index, bool on) override {
        // The key is the control's name with its index appended, such as "Cmd_DoCommand1"; tool
        // tips use the same form.
        enabled[std::string(control) + std::to_string(index)] = on;
    }
    void SetToolTip(std::string_view control, int index, const std::string& text) override {
        tips[std::string(control) + std::to_string(index)] = text;
    }
    void SetVisible(std::string_view, int, bool) override {}
    bool OnTopChecked() const override { return onTop; }
    void SetOnTopChecked(bool on) override { onTop = on; }
    bool Visible() const override { return visible; }
    void HideWindow() override { visible = false; }

    // A control the logic has not reported on reads as disabled, so a false result alone does not
    // show that it was switched off.
    bool Enabled(const std::string& control, int index) { return enabled[control + std::to_string(index)]; }

    FakeListControl source{ListKind::ComboBox}, dates{ListKind::ComboBox}, standard{ListKind::ComboBox};
    std::string editor, caption, status;
    std::int32_t statusColour = -1;
    std::vector<std::string> statuses;
    EditStatusLook look;
    std::map<std::string, bool> enabled;
    std::map<std::string, std::string> tips;
    bool onTop = false;
    bool visible = true;
};

}  // namespace terva::test
