#pragma once
// The "Which Season" and "Which Site" frames of the export windows: the
// option arrays, the season list, the site tree, the group, farm and crop
// combos with their editors, and the handlers the two windows share. A
// window derives from it next to QDialog, builds the frames, places them
// and connects them.
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

#include "runtime/ui/qt_widgets_fwd.h"
#include "seasons/season_lists_mark.h"

namespace terva {

class QtComboBox;
class QtListBox;
class QtPictureBox;
class QtTextControl;
class QtTreeView;

struct SeasonSiteCaptions {
    int seasonFrameTag = 0;
    int siteFrameTag = 0;
    // Each option array's captions; their language IDs follow on from the first.
    std::array<const char*, 3> seasons{};
    int firstSeasonTag = 0;
    std::array<const char*, 6> sites{};
    int firstSiteTag = 0;
    int editTag = 0;
    int clearTag = 0;
};

// What the window's logic answers the shared handlers.
struct SeasonSiteHandlers {
    std::function<int()> whichSeason;
    std::function<bool()> loading;
    // A group (3), farm (4) or crop (5) picked in its combo.
    std::function<void(int which)> filterClick;
    // Before an editor opens from its "..." button.
    std::function<void()> beforeEdit;
    // Ticks the program itself sets while filling the tree reach the sites too.
    bool checksWhileShowing = false;
};

// The handlers of a window logic with Choices().whichSeason, Loading() and
// FilterClick; the logic outlives the window's widgets.
template <class Logic>
SeasonSiteHandlers SeasonSiteHandlersOf(Logic& logic) {
    SeasonSiteHandlers h;
    h.whichSeason = [&logic] { return logic.Choices().whichSeason; };
    h.loading = [&logic] { return logic.Loading(); };
    h.filterClick = [&logic](int which) { logic.FilterClick(which); };
    return h;
}

class SeasonSiteFrames {
public:
    SeasonSiteFrames();
    virtual ~SeasonSiteFrames();
    SeasonSiteFrames(const SeasonSiteFrames&) = delete;
    SeasonSiteFrames& operator=(const SeasonSiteFrames&) = delete;

    QGroupBox* Frame_WhichSeason = nullptr;
    QButtonGroup* Opt_WhichSeason = nullptr;
    QLabel* lbl_CurrentSeason = nullptr;
    QListWidget* Lst_Seasons = nullptr;
    QGroupBox* Frame_WhichSite = nullptr;
    QButtonGroup* Opt_WhichSite = nullptr;
    QTreeWidget* TV_Sites = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    // Indexed 3 group, 4 farm, 5 crop.
    std::array<QPushButton*, 6> cmd_EditFGC{};
    QPushButton* cmd_DeselectAll = nullptr;

protected:
    // The frames, not yet placed; option groups owned by owner.
    void BuildSeasonSiteFrames(QWidget* owner, const SeasonSiteCaptions& captions);
    void ConnectSeasonSiteFrames(QWidget* owner, SeasonSiteHandlers handlers);
    // The season list, current season, site tree and combos for the
    // which-seasons choice, the handlers resting.
    void LoadSeasonSiteLists(int whichSeason);
    // The register moved on since the lists were filled: another season is
    // current, or a season or site was added or changed.
    bool SeasonListsMoved() const;

    std::unique_ptr<QtComboBox> groups_, farms_, crops_;
    std::unique_ptr<QtListBox> seasonList_;
    std::unique_ptr<QtTreeView> siteTree_;
    std::unique_ptr<QtTextControl> currentSeason_;
    // Set while the window fills its own widgets: their handlers do nothing.
    bool showing_ = false;

private:
    SeasonSiteHandlers handlers_;
    SeasonListsMark listsMark_;
};

// The status line and the command buttons along the foot of an export
// window: button i captioned and tagged by commands[i], named as the array
// element, placed in the order given.
QHBoxLayout* CommandRow(QWidget* owner, QtPictureBox*& status, const char* name,
                        std::span<const std::pair<const char*, int>> commands, std::initializer_list<int> order,
                        std::span<QPushButton*> buttons);

}  // namespace terva
