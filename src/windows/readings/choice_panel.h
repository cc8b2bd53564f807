#pragma once
// The season and site choice that the delete, insert and average column
// dialogs share: the rules that tie its option groups to each other and to
// the dialog's column choice, its loading, and the run of a dialog's command
// over the chosen seasons and sites. The dialogs' windows hand it their
// controls and forward the user's actions; it has no Qt.
#include <cstdint>
#include <functional>
#include <string>

namespace terva {

class CProgress;
class CSeasons;
class IListControl;
class IOptionGroup;
class IProgressBar;
class ITextControl;
class ITreeControl;

// Sets a flag for a scope and puts back what it was.
class Holding {
public:
    explicit Holding(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Holding() { flag_ = was_; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

private:
    bool& flag_;
    bool was_;
};

struct ChoicePanelControls {
    IListControl* seasons = nullptr;
    ITreeControl* sites = nullptr;
    // 0 "All", 1 "Selected", 2 "Current".
    IOptionGroup* whichSeason = nullptr;
    // 0 "All", 1 "Select", 2 "Current", 3 "Group", 4 "Farm", 5 "Crop".
    IOptionGroup* whichSite = nullptr;
    IListControl* farms = nullptr;
    IListControl* groups = nullptr;
    IListControl* crops = nullptr;
    ITextControl* currentSeason = nullptr;
    // The dialog's column choice, whose option 0 is "Current"; none in the
    // insert dialog.
    IOptionGroup* whichColumn = nullptr;
};

enum PanelSeason : std::int16_t { SeasonsAll = 0, SeasonsSelected = 1, SeasonCurrent = 2 };
enum PanelSite : std::int16_t {
    SitesAll = 0,
    SitesSelect = 1,
    SiteCurrent = 2,
    SitesGroup = 3,
    SitesFarm = 4,
    SitesCrop = 5
};

// What a dialog's command brings to the run.
struct PanelCommand {
    // The description of the command, before the batch's own lines.
    std::string description;
    // Asked as "Are you sure" (delete) rather than as a plain question.
    bool areYouSure = false;
    // The work at the register's current season and site; false ends the run.
    std::function<bool()> site;
    // Greys or restores the dialog's controls for a run.
    std::function<void(bool running)> setProcessing;
};

class ChoicePanel {
public:
    // tag: the dialog's error tag ("FDeleteColumns").
    ChoicePanel(CSeasons& seasons, ChoicePanelControls controls, std::string tag);
    // A closed dialog's progress display is never drawn into again.
    ~ChoicePanel();
    ChoicePanel(const ChoicePanel&) = delete;
    ChoicePanel& operator=(const ChoicePanel&) = delete;

    bool settingUp = false;
    bool backFromOtherForm = false;
    // The dialog's column-option handler, run when the panel moves the
    // column choice to "All".
    std::function<void()> columnChanged;
    // Run once a site clicked in the tree is the current site everywhere.
    std::function<void()> siteChanged;

    // Fills the lists, tree and combos for the season choice.
    void Load();

    // --- The user's actions --------------------------------------------------
    void SeasonItemCheck(int item);
    void NodeClick(int node);
    void NodeCheck(int node);
    // which: 3 group, 4 farm, 5 crop.
    void ComboClick(int which);
    void DeselectAll();
    void EditFarmGroupCrop(int which);
    void SeasonOptionClick();
    void SiteOptionClick();
    // The dialog's column choice became "Current".
    void ColumnCurrentChosen();

    std::int16_t WhichSeason() const;
    std::int16_t WhichSite() const;
    std::int16_t WhichColumn() const;
    void SetWhichSeason(std::int16_t which);
    void SetWhichSite(std::int16_t which);
    // The group, farm or crop chosen for the site choice; 0 otherwise.
    long BatchID();

    // --- Runs ------------------------------------------------------------------
    void BindProgress(CProgress* progress);
    void BindStatus(ITextControl* label, IProgressBar* bar);
    bool Processing() const { return processing_; }
    // Runs the command over the chosen seasons and sites after asking; a
    // press during a run asks the run to stop instead.
    void Run(const PanelCommand& command);
    // A close request: refused during a run, which is asked to stop.
    bool QueryClose();
    void Stop();

private:
    void Report(std::string_view procedure);

    CSeasons& seasons_;
    ChoicePanelControls c_;
    std::string tag_;
    bool processing_ = false;
    CProgress* progress_ = nullptr;
    ITextControl* label_ = nullptr;
    IProgressBar* bar_ = nullptr;
};

}  // namespace terva
