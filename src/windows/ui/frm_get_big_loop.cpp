/*
 * Builds a modal dialog for choosing seasons and sites, and leaves its decisions to a logic
 * object. Build makes the widgets first, then a wrapper around each one the logic works with, then
 * the logic over those wrappers, and last connects the signals, whose handlers all go through the
 * logic. Each showing runs the activation again, so one instance can be hidden and shown many
 * times. GetBigLoopDialog hands out a shared instance and makes a new one after the last was
 * destroyed.
 */
#include "windows/ui/frm_get_big_loop.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text_control.h"
#include "windows/get_big_loop.h"

namespace terva {

Frm_GetBigLoop::Frm_GetBigLoop(QWidget* parent) : QDialog(parent) { Build(ProgramBigLoop()); }

Frm_GetBigLoop::Frm_GetBigLoop(IBigLoopSource& source, QWidget* parent) : QDialog(parent) { Build(source); }

// Defaulted here because the header only forward-declares the types its unique_ptr members hold,
// and deleting them needs the full definitions. Members go in reverse order of declaration, so the
// logic goes before the wrappers it was given; the child widgets go last, with the QDialog base.
Frm_GetBigLoop::~Frm_GetBigLoop() = default;

void Frm_GetBigLoop::Build(IBigLoopSource& source) {
    setObjectName("Frm_GetBigLoop");
    setWindowTitle("Copy to which seasons and sites");
    SetTag(this, 24300);
    setModal(true);

    auto* frame1 = new QGroupBox("Which Season", this);
    Element(frame1, "Frame1", 2);
    SetTag(frame1, 24301);
    Lst_Seasons = new QListWidget(frame1);
    Lst_Seasons->setObjectName("Lst_Seasons");
    lbl_CurrentSeason = new QLabel(frame1);
    lbl_CurrentSeason->setObjectName("lbl_CurrentSeason");
    seasonGroup_ = new QButtonGroup(this);
    auto* seasonButtons = new QHBoxLayout;
    const char* seasonCaptions[] = {"All", "Selected", "Current"};
    const int seasonIDs[] = {205, 24302, 216};
    // The loop index serves as position in the arrays, control index and button group id at once,
    // so the order of captions and tags must match. For i = 1 the button reads "Selected", has tag
    // 24302 and reports id 1.
    for (int i = 0; i < 3; ++i) {
        Opt_WhichSeason[i] = new QRadioButton(seasonCaptions[i], frame1);
        Element(Opt_WhichSeason[i], "Opt_WhichSeason", i);
        SetTag(Opt_WhichSeason[i], seasonIDs[i]);
        seasonGroup_->addButton(Opt_WhichSeason[i], i);
        seasonButtons->addWidget(Opt_WhichSeason[i]);
    }
    auto* seasonLayout = new QVBoxLayout(frame1);
    seasonLayout->addLayout(seasonButtons);
    seasonLayout->addWidget(lbl_CurrentSeason);
    seasonLayout->addWidget(Lst_Seasons);

    auto* frame3 = new QGroupBox("Which Sites", this);
    frame3->setObjectName("Frame3");
    SetTag(frame3, 24303);
    Tv_Sites = new QTreeWidget(frame3);
    Tv_Sites->setObjectName("Tv_Sites");
    Tv_Sites->setHeaderHidden(true);
    // A site's name and number under its farm read whole at the smallest size.
    Tv_Sites->setMinimumWidth(Tv_Sites->fontMetrics().horizontalAdvance(QString(34, QLatin1Char('x'))));
    cmd_DeselectAll = new QPushButton("clear", frame3);
    cmd_DeselectAll->setObjectName("cmd_DeselectAll");
    SetTag(cmd_DeselectAll, 24304);
    siteGroup_ = new QButtonGroup(this);
    const char* siteCaptions[] = {"All", "Select", "Current", "Group", "Farm", "Crop"};
    const int siteIDs[] = {205, 24305, 216, 24306, 24307, 24308};
    auto* siteLayout = new QGridLayout(frame3);
    for (int i = 0; i < 6; ++i) {
        Opt_WhichSite[i] = new QRadioButton(siteCaptions[i], frame3);
        Element(Opt_WhichSite[i], "Opt_WhichSite", i);
        SetTag(Opt_WhichSite[i], siteIDs[i]);
        siteGroup_->addButton(Opt_WhichSite[i], i);
        siteLayout->addWidget(Opt_WhichSite[i], i, 0);
    }
    Cmb_Groups = new QComboBox(frame3);
    Cmb_Groups->setObjectName("Cmb_Groups");
    Cmb_Farms = new QComboBox(frame3);
    Cmb_Farms->setObjectName("Cmb_Farms");
    Cmb_Crops = new QComboBox(frame3);
    Cmb_Crops->setObjectName("Cmb_Crops");
    // The width comes from 14 characters plus an icon, not from the longest entry, so a long name
    // filled in later does not widen the dialog.
    for (QComboBox* list : {Cmb_Groups, Cmb_Farms, Cmb_Crops}) {
        list->setMinimumContentsLength(14);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    // Each list stands in the row of its own option: Group is button 3, Farm 4 and Crop 5. The
    // clear button likewise shares row 1 with "Select". Reordering siteCaptions means moving these
    // too.
    siteLayout->addWidget(Cmb_Groups, 3, 1);
    siteLayout->addWidget(Cmb_Farms, 4, 1);
    siteLayout->addWidget(Cmb_Crops, 5, 1);
    siteLayout->addWidget(cmd_DeselectAll, 1, 1);
    siteLayout->addWidget(Tv_Sites, 0, 2, 7, 1);
    siteLayout->setColumnStretch(2, 1);

    cmd_doit[0] = new QPushButton("&Copy", this);
    cmd_doit[1] = new QPushButton("Cancel", this);
    Element(cmd_doit[0], "cmd_doit", 0);
    Element(cmd_doit[1], "cmd_doit", 1);
    SetTag(cmd_doit[0], 24309);
    SetTag(cmd_doit[1], 24310);
    cmd_doit[0]->setDefault(true);
    lbl_status = new QLabel(this);
    lbl_status->setObjectName("lbl_status");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbl_status, 1);
    buttons->addWidget(cmd_doit[0]);
    buttons->addWidget(cmd_doit[1]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame3, 1);
    layout->addLayout(buttons);

    // The wrappers take widgets that must already exist, and the logic is given the wrappers by
    // dereferencing these pointers, so the order widgets, wrappers, logic has to stay.
    seasonOption_ = std::make_unique<QtOptionGroup>(seasonGroup_);
    siteOption_ = std::make_unique<QtOptionGroup>(siteGroup_);
    seasons_ = std::make_unique<QtListBox>(Lst_Seasons, true);
    sites_ = std::make_unique<QtTreeView>(Tv_Sites);
    groups_ = std::make_unique<QtComboBox>(Cmb_Groups);
    farms_ = std::make_unique<QtComboBox>(Cmb_Farms);
    crops_ = std::make_unique<QtComboBox>(Cmb_Crops);
    current_ = std::make_unique<QtTextControl>(lbl_CurrentSeason);
    status_ = std::make_unique<QtTextControl>(lbl_status);
    logic_ = std::make_unique<GetBigLoopLogic>(GetBigLoopControls{*seasonOption_, *siteOption_, *seasons_, *sites_,
                                                                  *groups_, *farms_, *crops_, *current_, *status_},
                                               source);
    // Hiding sends no close event, so neither QueryUnload nor a delete on close follows, and the
    // widgets keep their contents for the next showing.
    logic_->hide = [this] { hide(); };

    // A change of option toggles two buttons, the old one off and the new one on; the test lets
    // the handler run once. The signal also comes when code checks a button, not just on a click.
    // It is connected after logic_ is set because the handler dereferences it.
    connect(seasonGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) logic_->Opt_WhichSeason_Click();
    });
    connect(siteGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) logic_->Opt_WhichSite_Click();
    });
    // Unlike the toggles above, activated comes only from a choice by the user, even of the entry
    // already shown; filling a list or setting its index from code does not reach Cmb_Click.
    connect(Cmb_Groups, &QComboBox::activated, this, [this](int) { logic_->Cmb_Click(BigLoopGroup); });
    connect(Cmb_Farms, &QComboBox::activated, this, [this](int) { logic_->Cmb_Click(BigLoopFarm); });
    connect(Cmb_Crops, &QComboBox::activated, this, [this](int) { logic_->Cmb_Click(BigLoopCrop); });
    // itemChanged reports any change to an item's data, including one made by code, so the handler
    // can be entered while the list is being filled.
    connect(Lst_Seasons, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { logic_->Lst_Seasons_ItemCheck(Lst_Seasons->row(item)); });
    auto number = [this](QTreeWidgetItem* item) { return sites_->NumberOf(item); };
    connect(Tv_Sites, &QTreeWidget::itemChanged, this,
            [this, number](QTreeWidgetItem* item, int) { logic_->Tv_Sites_NodeCheck(number(item)); });
    // Ticking a box with the mouse raises itemChanged as well as itemClicked, so both handlers run
    // for it. Moving with the arrow keys raises no itemClicked, hence the separate hook below that
    // leads to the same handler.
    connect(Tv_Sites, &QTreeWidget::itemClicked, this,
            [this, number](QTreeWidgetItem* item, int) { logic_->Tv_Sites_NodeClick(number(item)); });
    OnCurrentMovedByKey(Tv_Sites, [this, number] { logic_->Tv_Sites_NodeClick(number(Tv_Sites->currentItem())); });
    connect(cmd_DeselectAll, &QPushButton::clicked, this, [this] { logic_->Cmd_DeselectAll_Click(); });
    connect(cmd_doit[0], &QPushButton::clicked, this, [this] { logic_->Cmd_Doit_Click(0); });
    connect(cmd_doit[1], &QPushButton::clicked, this, [this] { logic_->Cmd_Doit_Click(1); });
    // Comes last so that every widget already has its name and tag.
    LoadCaptions(this);
}

void Frm_GetBigLoop::Activate() { logic_->Activate(); }

void Frm_GetBigLoop::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// QueryUnload runs while the window and its choices still stand; the base class then hides the
// dialog.
void Frm_GetBigLoop::closeEvent(QCloseEvent* event) {
    logic_->QueryUnload();
    QDialog::closeEvent(event);
}

Frm_GetBigLoop& GetBigLoopDialog() {
    // QPointer turns null by itself when the dialog is destroyed, which is what makes the test
    // below build a new one. It does not own the dialog, and a reference returned earlier dangles
    // after that, so callers should fetch it anew for each use.
    static QPointer<Frm_GetBigLoop> dialog;
    if (!dialog) {
        dialog = new Frm_GetBigLoop();
        // The close box releases the shared chooser; Copy and Cancel only hide it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *dialog;
}

}  // namespace terva
