// The comments window's view of the program: the season register, its
// current site and that site's readings store.
#include "editors/comments/comments_services.h"

#include "base/paths/file_paths.h"
#include "editors/comments/standard_comments.h"
#include "editors/groups/frm_groups.h"
#include "formulas/evaluate.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/choosers.h"
#include "runtime/settings/setting_key.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// The store of the register's current site; it lives as long as the sites.
CVCRData* Store() { return StoreOfSiteReadings(Seasons().Sites().Readings()); }

// An adapter without data members: each call goes through Seasons(), Groups(), VQ() or Store()
// again, so an answer follows the site that is current at that moment. Calls on readings get their
// store from Store() and test it for null first. What they give back without a store differs from
// method to method.
class ProgramCommentsImpl : public ICommentsProgram {
public:
    long SeasonRID() override { return Seasons().RID(); }
    long SiteRID() override { return Seasons().Sites().CurrentRID(); }
    bool RefreshSites() override { return Seasons().RefreshSites(); }
    bool RefreshReadings() override { return Seasons().Sites().Readings().RefreshReadings(0); }
    void SaveCurrentSeasonSite() override { Seasons().SaveCurrentSeasonSite(); }
    bool RestoreCurrentSeasonSite() override { return Seasons().RestoreCurrentSeasonSite(); }
    bool FindYS(long season, long site) override { return Seasons().FindYS(season, site, 1); }
    bool FindRidAndSynchronise(long site, const std::string& caller) override {
        return Seasons().Sites().FindRidAndSynchronise(site, caller);
    }
    bool SynchroniseAllForms(const std::string& caller) override {
        return Seasons().Sites().SynchroniseAllForms(caller);
    }

    std::string SiteField(std::string_view name) override { return Seasons().Sites().GetFieldS(name); }
    bool SaveSiteField(std::string_view name, const std::string& value) override {
        return Seasons().Sites().SaveField(name, Variant(value));
    }
    std::string SiteFullName() override { return Seasons().Sites().RFullName().ToText(); }
    std::string SiteNameAndFarm() override { return Seasons().Sites().RNameAndFarm(); }
    void CopyCommentToReadings() override { Seasons().Sites().CopyCommentToReadings(); }
    bool RemoveFromToDoGroup(long site) override { return Groups().RemoveFromToDoGroup(site); }
    bool SendEmail(const std::string& text) override { return Seasons().Sites().SendEmail(text); }
    bool SendSMS(const std::string& text) override { return Seasons().Sites().SendSMS(text); }

    // Without a store the combo is left as it was, not emptied.
    void LoadNames(IListControl& combo, std::string_view caller) override {
        if (CVCRData* store = Store()) store->LoadNames(combo, caller);
    }
    // The 0 given without a store can go straight on to FindID, ReadingComment or
    // SaveReadingComment, which turn away IDs of 0 and below.
    long UserProfileID() override {
        CVCRData* store = Store();
        return store ? store->UserProfileID() : 0;
    }
    // The tests run from left to right, so the store is not searched for an ID of 0 or less.
    bool FindID(long id) override {
        CVCRData* store = Store();
        return store && id > 0 && store->FindID(id);
    }
    void SetUserCurrentProfile() override {
        if (CVCRData* store = Store()) store->SetUserCurrentProfile();
    }
    // An empty result has several causes: no store, an ID of 0 or less, or a comment that is
    // itself empty. A caller cannot tell them apart from the text.
    std::string ReadingComment(long id) override {
        CVCRData* store = Store();
        return store && id > 0 ? store->GetField(id, "COMMENT3").ToText() : std::string();
    }
    // False without a store or a positive ID, in which case nothing is written; otherwise the
    // store's own answer.
    bool SaveReadingComment(long id, const std::string& text) override {
        CVCRData* store = Store();
        if (!store || id <= 0) return false;
        return store->SaveField(id, "COMMENT3", Variant(text));
    }
    // Without a store the answer is true, where FindID and SaveReadingComment answer false.
    bool CheckComments(int show) override {
        CVCRData* store = Store();
        return store ? store->CheckComments(show) : true;
    }

    void PrintCurrentRecord(long site) override { PrintSiteRow(site); }
    std::string SharedSetting(const SettingKey& key) override { return GetSharedSetting(key); }
    std::string StandardCommentsPath() override { return SharedFullPath(comments::kStandardCommentsFile); }
    std::string Expand(const std::string& text) override {
        // The scope is set before each expansion, so the result does not depend on the scope an
        // earlier user of VQ() left.
        VQ().SetScope(17, "-");
        return VQ().Expand(text);
    }
    // The terva:: prefix is needed: a plain ShellEdit here would find this method first and call
    // itself without end.
    void ShellEdit(const std::string& path) override { terva::ShellEdit(path); }
};

}  // namespace

// Built on the first call and kept until the program ends. Callers get a reference to the one
// shared object and must not delete it.
ICommentsProgram& ProgramComments() {
    static ProgramCommentsImpl program;
    return program;
}

}  // namespace terva
