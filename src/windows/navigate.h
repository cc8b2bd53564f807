#pragma once
// A child window's change tracker and navigation bar. As a tracker it
// remembers which all-seasons file, season, navigation filter and order,
// site and reading its window last showed, and Calculate answers the widest
// change since the last call. As a bar it fills the window's site chooser
// (sites under farm headings), moves its selection and says which of the
// first, previous, next and last buttons can move. It never makes a site
// current itself: the window reads Value.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IControl;
class IListControl;
class ITextControl;
class ITreeControl;

// Change codes of Calculate, widest first.
enum NavigateChange : int {
    Changed_AllSeas = 1,
    Changed_Season = 2,
    Changed_Site = 3,
    Changed_Readings = 4,
    Changed_None = 10,
};

// Navigation commands: the index of each button of the bar.
enum NavigateCommand : int { NavigateFirst = 1, NavigatePrevious = 2, NavigateNext = 3, NavigateLast = 4 };

// What the bar reads of the program: the program's one is ProgramNavigation;
// tests give their own.
class INavigationSource {
public:
    virtual ~INavigationSource() = default;
    // The all-seasons file's full path.
    virtual std::string DatabaseName() = 0;
    virtual long SeasonID() = 0;
    // The navigation filter and order texts of the system options.
    virtual std::string Where() = 0;
    virtual std::string Order() = 0;
    virtual long SiteID() = 0;
    // Refreshes the current site's readings; false when that fails, else
    // the user's current reading in readingID.
    virtual bool RefreshReadings(long& readingID) = 0;
    // Fills the chooser with the season's sites under farm headings,
    // selecting the current site.
    virtual bool LoadNavigation(IControl& control) = 0;
    virtual std::string SiteName() = 0;
    // Selects the site's item in the chooser.
    virtual void SelectSite(IControl& control, long siteID) = 0;
    // Counters of the changes to the seasons' and to the sites' records
    // (a season or site added, edited or deleted): a change is a change of
    // the all-seasons file or of the season for the lists that show them.
    virtual long SeasonsStamp() { return 0; }
    virtual long SitesStamp() { return 0; }
};

// Reads the register, the system options and the current site's readings.
INavigationSource& ProgramNavigation();

class CNavigate {
public:
    explicit CNavigate(INavigationSource& source = ProgramNavigation());

    void LetTraceSection(bool flag, int section);
    // Level 1 for "SEASONS", 2 for "SITES", 3 for any other name.
    void Configure(std::string_view name);
    const std::string& NavigateName() const { return navigateName_; }
    int Level() const { return fi_Level; }

    // Command 0 is the chooser's own tooltip.
    std::string ToolTipText(int command);
    bool ButtonEnabled(int command);
    bool Navigate(int command);
    // The selected site's ID; -1 for a heading of the list, 0 for none.
    long Value();
    // After a pick in the chooser: a heading moves on to the next site.
    // False when there is no site to go to.
    bool Click();
    // Puts the chooser back on the current site after a move that did not
    // happen.
    void SelectCurrentSite();
    // The same for a site of the chooser's list the caller keeps.
    void SelectSite(long siteID);
    // Expands (value not 0) or collapses every node of a bound tree; a
    // negative value follows the selection's state. Always 0.
    int Expand(int value);
    bool Initialise2(IControl& control, int style);
    void SetCurrentLabel(ITextControl* label) { f_Label = label; }

    int Changed() const { return fi_Changed; }
    std::string ChangedText() const;
    long Count() const { return fl_CalculateCount; }
    bool IDChanged(int index) const;
    int Calculate();
    // Binds the chooser and rebuilds it when the season or anything wider
    // changed; on a change of site only selects it.
    bool Load(IControl& control);

    // Site items found by the last rebuild.
    int SiteCount() const { return fi_SiteCount; }
    // Wraps the call count back to this after 32000 calls.
    static constexpr long kCountWrap = 10;

private:
    struct NavigationItem {
        std::string ItemText;
        int Ordinal = 0;
    };
    // Whether a line of the type would be written: checked before a costly text.
    bool Traced(int lineType) const;
    void Trace(int lineType, std::string_view text);
    std::string Tag(std::string_view procedure) const;
    bool Bind(IControl& control);
    bool Initialise();
    void ApplyListLook(IListControl& list);
    int NodeCountOrItems() const;
    int GetIndex() const;
    void SetIndex(int index);
    bool IsSite(int index) const;
    bool InRange(int index) const;
    int FindSite(int start, int step) const;
    int NextSite(int index) const;
    int PreviousSite(int index) const;
    std::string LabelText(int index) const;
    int Ordinal(int index) const;

    INavigationSource& source_;
    bool fb_TraceIDE = false;
    int fi_TraceSection = 12;
    std::string navigateName_;
    int fi_Level = 0;
    int fi_Style = 0;
    int fi_Kind = 0;
    ITreeControl* f_TreeView = nullptr;
    ITextControl* f_Label = nullptr;
    IListControl* f_Accelerator = nullptr;
    IListControl* f_List = nullptr;
    int fi_SiteCount = 0;
    int fi_First = -1;
    int fi_Last = -1;
    std::vector<NavigationItem> f_Items;
    int fi_Changed = 0;
    long fl_CalculateCount = 0;
    std::array<bool, 11> fi_IDChanged{};
    std::string fs_DatabaseName;
    long fl_SeasonRID = 0;
    long fl_SiteRID = 0;
    std::string fs_Where;
    std::string fs_Order;
    long fl_ReadingsID = 0;
    long fl_SeasonsStamp = 0;
    long fl_SitesStamp = 0;
};

}  // namespace terva
