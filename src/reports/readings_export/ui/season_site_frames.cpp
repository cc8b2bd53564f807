/*
 * Builds the season and site choice of an export window, fills it from the season register and
 * sends the user's ticks and picks back there. Building makes the widgets and then the wrappers
 * around them, so it has to come before connecting and loading, which use both. One flag,
 * showing_, is shared by the loads, the editors and the clear button, and the signal handlers
 * consult it to tell the program's own changes from the user's. A separate function lays out the
 * status box and command buttons at the window's foot.
 */
#include "reports/readings_export/ui/season_site_frames.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "readings/ui/qt_form_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

// Constructor and destructor are defined here because the unique_ptr members point to types the
// header only forward declares, and deleting them needs the full types.
SeasonSiteFrames::SeasonSiteFrames() = default;
SeasonSiteFrames::~SeasonSiteFrames() = default;

void SeasonSiteFrames::BuildSeasonSiteFrames(QWidget* owner, const SeasonSiteCaptions& captions) {
    Frame_WhichSeason = Named(new QGroupBox("Which Season"), "Frame_WhichSeason", captions.seasonFrameTag);
    auto* seasonBox = new QVBoxLayout(Frame_WhichSeason);
    auto* seasonOptions = new QHBoxLayout;
    Opt_WhichSeason = OptionButtons(owner, "Opt_WhichSeason", captions.seasons, captions.firstSeasonTag, seasonOptions);
    seasonBox->addLayout(seasonOptions);
    lbl_CurrentSeason = Named(new QLabel, "lbl_CurrentSeason");
    seasonBox->addWidget(lbl_CurrentSeason);
    Lst_Seasons = Named(new QListWidget, "Lst_Seasons");
    seasonBox->addWidget(Lst_Seasons, 1);

    Frame_WhichSite = Named(new QGroupBox("Which Site"), "Frame_WhichSite", captions.siteFrameTag);
    auto* siteBox = new QGridLayout(Frame_WhichSite);
    Opt_WhichSite = OptionButtons(owner, "Opt_WhichSite", captions.sites, captions.firstSiteTag);
    // One row an option, so that each list stands beside its own option.
    for (QAbstractButton* option : Opt_WhichSite->buttons()) siteBox->addWidget(option, Opt_WhichSite->id(option), 0);
    Cmb_Groups = Named(new QComboBox, "Cmb_Groups");
    Cmb_Farms = Named(new QComboBox, "Cmb_Farms");
    Cmb_Crops = Named(new QComboBox, "Cmb_Crops");
    // The index serves as grid row, array slot and element number at once: farms, at 4, stand in
    // row 4 beside option 4 with their button in cmd_EditFGC[4]. Slots 0 to 2 stay null.
    for (auto [combo, index] : {std::pair{Cmb_Groups, 3}, std::pair{Cmb_Farms, 4}, std::pair{Cmb_Crops, 5}}) {
        combo->setMinimumContentsLength(12);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        QPushButton*& edit = cmd_EditFGC[static_cast<std::size_t>(index)];
        edit = Element(new QPushButton("..."), "cmd_EditFGC", index, captions.editTag);
        // Push buttons in a QDialog are auto-default, so without this Enter could open an editor.
        edit->setAutoDefault(false);
        siteBox->addWidget(combo, index, 1);
        siteBox->addWidget(edit, index, 2);
    }
    TV_Sites = Named(new QTreeWidget, "TV_Sites");
    TV_Sites->setHeaderHidden(true);
    siteBox->addWidget(TV_Sites, 6, 0, 1, 3);
    siteBox->setRowStretch(6, 1);
    // The lists take the width the frame has to spare, not the "..." buttons.
    siteBox->setColumnStretch(1, 1);
    cmd_DeselectAll = Named(new QPushButton("clear"), "cmd_DeselectAll", captions.clearTag);
    cmd_DeselectAll->setAutoDefault(false);
    siteBox->addWidget(cmd_DeselectAll, 7, 2);

    groups_ = std::make_unique<QtComboBox>(Cmb_Groups);
    farms_ = std::make_unique<QtComboBox>(Cmb_Farms);
    crops_ = std::make_unique<QtComboBox>(Cmb_Crops);
    seasonList_ = std::make_unique<QtListBox>(Lst_Seasons, true);
    siteTree_ = std::make_unique<QtTreeView>(TV_Sites);
    currentSeason_ = std::make_unique<QtTextControl>(lbl_CurrentSeason);
}

// Call once, after the frames are built; a second call would make every signal act twice.
// whichSeason and loading are called untested and must be set, while filterClick and beforeEdit
// may be empty.
void SeasonSiteFrames::ConnectSeasonSiteFrames(QWidget* owner, SeasonSiteHandlers handlers) {
    handlers_ = std::move(handlers);
    const std::pair<QComboBox*, int> picks[] = {{Cmb_Groups, 3}, {Cmb_Farms, 4}, {Cmb_Crops, 5}};
    for (const auto& [combo, choice] : picks) {
        // The activated signal comes only from a user's pick, not from a change made in code. The
        // init-capture copies the number, since picks is gone by the time the handler runs.
        QObject::connect(combo, &QComboBox::activated, owner, [this, choice = choice] {
            if (!showing_ && handlers_.filterClick) handlers_.filterClick(choice);
        });
        QObject::connect(
            cmd_EditFGC[static_cast<std::size_t>(choice)], &QPushButton::clicked, owner, [this, choice = choice] {
                if (handlers_.beforeEdit) handlers_.beforeEdit();
                showing_ = true;
                Seasons().EditFarmsGroupsCrops(handlers_.whichSeason(), choice, *farms_, *groups_, *crops_);
                showing_ = false;
            });
    }
    QObject::connect(Lst_Seasons, &QListWidget::itemChanged, owner, [this](QListWidgetItem* item) {
        if (showing_ || handlers_.loading() || item == nullptr) return;
        Seasons().DoSeasonSelected(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    // A box ticks its site in the season's SITES, a grower's box all its
    // sites; the ticks a grower gives its sites are no ticks of theirs.
    QObject::connect(TV_Sites, &QTreeWidget::itemChanged, owner, [this](QTreeWidgetItem* item) {
        if (item == nullptr || (showing_ && !handlers_.checksWhileShowing)) return;
        const int node = siteTree_->NumberOf(item);
        if (node <= 0) return;
        // Ticks that NodeCheck sets on other nodes would emit itemChanged and re-enter this
        // handler; the tree's signals stay blocked until it returns.
        const QSignalBlocker block(TV_Sites);
        NodeCheck(Seasons().Sites(), *siteTree_, node);
    });
    // Shared by mouse and keyboard, and acts only while the season choice is 2. The node is looked
    // up by the key stored in the item's user role.
    const auto click = [this](QTreeWidgetItem* item) {
        if (showing_ || item == nullptr || handlers_.whichSeason() != 2) return;
        const int node = siteTree_->FindNode(item->data(0, Qt::UserRole).toString().toStdString());
        if (node > 0) NodeClickAndSynchronise(Seasons().Sites(), *siteTree_, node, "READINGSEXPORT");
    };
    QObject::connect(TV_Sites, &QTreeWidget::itemClicked, owner, click);
    OnCurrentMovedByKey(TV_Sites, [this, click] { click(TV_Sites->currentItem()); });
    QObject::connect(cmd_DeselectAll, &QPushButton::clicked, owner, [this] {
        // This silences the tree's itemChanged handler only where checksWhileShowing is false;
        // otherwise each cleared tick still goes through NodeCheck.
        showing_ = true;
        DeSelectAllSitesConfirm(Seasons().Sites(), *siteTree_);
        showing_ = false;
    });
}

void SeasonSiteFrames::LoadSeasonSiteLists(int whichSeason) {
    // The earlier state is put back rather than false, so a load made while the window is already
    // filling itself leaves the handlers resting.
    const bool was = showing_;
    showing_ = true;
    Seasons().LoadSeasonSitesFarmsGroupsCropsCombos(whichSeason, currentSeason_.get(), *seasonList_, *siteTree_,
                                                    *farms_, *groups_, *crops_);
    showing_ = was;
    // Taken after the fill, so that anything the fill itself changes in the register does not
    // count as a move.
    listsMark_ = Seasons().ListsMark();
}

// Asking does not reset the answer: it stays true until LoadSeasonSiteLists takes a new mark.
bool SeasonSiteFrames::SeasonListsMoved() const { return Seasons().ListsMark() != listsMark_; }

// Each number in order indexes both commands and buttons, so it must lie within both. With {2, 0},
// button 2 stands left of button 0 and buttons[1] is left untouched. The returned row has no
// parent until the caller puts it in a layout.
QHBoxLayout* CommandRow(QWidget* owner, QtPictureBox*& status, const char* name,
                        std::span<const std::pair<const char*, int>> commands, std::initializer_list<int> order,
                        std::span<QPushButton*> buttons) {
    status = Named(new QtPictureBox, "Pic_Status");
    status->setMinimumHeight(owner->fontMetrics().height() + 6);
    // Beside a row of buttons the box would shrink to a few letters of the
    // run's summary.
    status->setMinimumWidth(owner->fontMetrics().averageCharWidth() * 44);
    auto* row = new QHBoxLayout;
    row->addWidget(status, 1);
    for (int i : order) {
        const auto index = static_cast<std::size_t>(i);
        buttons[index] =
            Element(new QPushButton(QString::fromUtf8(commands[index].first)), name, i, commands[index].second);
        buttons[index]->setAutoDefault(false);
        row->addWidget(buttons[index]);
    }
    return row;
}

}  // namespace terva
