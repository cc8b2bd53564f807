#pragma once
// The seasons and sites chooser: the user picks which seasons and which
// sites an operation works through one by one; "&Copy" builds that loop in
// the season register. The last choice is kept in the local settings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace terva {

class IListControl;
class IOptionGroup;
class ITextControl;
class ITreeControl;

enum BigLoopSeasons : int { BigLoopAllSeasons = 0, BigLoopSelectedSeasons = 1, BigLoopCurrentSeason = 2 };
enum BigLoopSites : int {
    BigLoopAllSites = 0,
    BigLoopSelectedSites = 1,
    BigLoopCurrentSite = 2,
    BigLoopGroup = 3,
    BigLoopFarm = 4,
    BigLoopCrop = 5,
};

struct GetBigLoopControls {
    IOptionGroup& whichSeason;
    IOptionGroup& whichSite;
    IListControl& seasons;
    ITreeControl& sites;
    IListControl& groups;
    IListControl& farms;
    IListControl& crops;
    ITextControl& currentSeason;
    ITextControl& status;
};

// What the chooser asks of the season register; tests give their own.
class IBigLoopSource {
public:
    virtual ~IBigLoopSource() = default;
    virtual void LoadAll(int whichSeason, const GetBigLoopControls& controls) = 0;
    virtual void LoadFarmsGroupsCrops(int whichSeason, const GetBigLoopControls& controls) = 0;
    virtual void SeasonTicked(long seasonID, bool ticked) = 0;
    virtual void SiteNodeCheck(ITreeControl& tree, int node) = 0;
    virtual void SiteNodeClick(ITreeControl& tree, int node) = 0;
    virtual void DeselectAll(ITreeControl& tree) = 0;
    virtual bool BigLoopCreate(int whichSeason, int whichSite, long id) = 0;
    // The last BigLoopCreate stopped at a Cancel to the readings' save question.
    virtual bool ReadingsKept() { return false; }
};

IBigLoopSource& ProgramBigLoop();

class GetBigLoopLogic {
public:
    explicit GetBigLoopLogic(const GetBigLoopControls& controls, IBigLoopSource& source = ProgramBigLoop());

    void Activate();
    void Opt_WhichSeason_Click();
    void Opt_WhichSite_Click();
    // A pick in the group, farm or crop list, by its site choice.
    void Cmb_Click(int siteChoice);
    void Lst_Seasons_ItemCheck(int index);
    void Tv_Sites_NodeCheck(int node);
    void Tv_Sites_NodeClick(int node);
    void Cmd_DeselectAll_Click();
    // 0 "&Copy", 1 "Cancel".
    void Cmd_Doit_Click(int index);
    // The close box: the choice is kept, nothing is built.
    void QueryUnload();

    bool OK() const { return ok_; }
    int WhichSeason() const { return whichSeason_; }
    void SetWhichSeason(int choice);
    int WhichSite() const { return whichSite_; }
    void SetWhichSite(int choice);
    long BigLoopID() const { return bigLoopID_; }
    void SetBigLoopID(long id) {
        bigLoopID_ = id;
        askedID_ = true;
    }
    bool Busy() const { return busy_; }

    // The dialog hides; set by the window.
    std::function<void()> hide;

private:
    int Chosen(IOptionGroup& group) const;
    void Choose(IOptionGroup& group, int index);
    IListControl& ListOf(int siteChoice) const;
    void ControlsSave();

    GetBigLoopControls c_;
    IBigLoopSource& source_;
    bool ok_ = false;
    int whichSeason_ = BigLoopCurrentSeason;
    int whichSite_ = BigLoopAllSites;
    long bigLoopID_ = -1;
    bool busy_ = false;
    // What the caller set for the next showing, over the saved choice.
    std::optional<int> askedSeason_, askedSite_;
    bool askedID_ = false;
};

}  // namespace terva
